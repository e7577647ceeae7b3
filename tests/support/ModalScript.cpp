/*
 * Stands in for the program's modal dialog runner during a test. The constructor installs a hook
 * that sends each modal dialog to run(), which checks it against the front of the queue filled by
 * expect(). A matching dialog goes to its handler; any other dialog fails the test and is
 * rejected. The destructor restores the previous hook and then reports any expected dialogs that
 * never came.
 */
#include "support/ModalScript.h"

#include <gtest/gtest.h>

#include <QMetaObject>

namespace {

// Matches either the objectName or any class in the dialog's inheritance chain, so the key
// "QDialog" matches every dialog.
bool isA(const QDialog& dialog, const QString& key)
{
    if (dialog.objectName() == key)
        return true;
    for (const QMetaObject* m = dialog.metaObject(); m; m = m->superClass())
        if (key == QLatin1String(m->className()))
            return true;
    return false;
}

QString nameOf(const QDialog& dialog)
{
    const QString cls = QString::fromLatin1(dialog.metaObject()->className());
    // Gives "Class/objectName", or just the class name when no objectName is set.
    return dialog.objectName().isEmpty() ? cls : cls + QLatin1Char('/') + dialog.objectName();
}

}

ModalScript::ModalScript()
    : m_previous(setModalHook([this](QDialog& dialog) { return run(dialog); }))
{
}

ModalScript::~ModalScript()
{
    // The previous hook is restored before verify, so dialogs opened after this point no longer
    // come here.
    setModalHook(std::move(m_previous));
    verify();
}

ModalScript& ModalScript::expect(const QString& key, Handler handler)
{
    m_expected.append({key, std::move(handler)});
    return *this;
}

namespace {
ModalScript::Handler closing(std::function<void(QDialog&)> fill, bool accept)
{
    // Runs the optional fill, then closes the dialog through its own accept() or reject(). It
    // returns the result that call leaves.
    return [fill = std::move(fill), accept](QDialog& dialog) {
        if (fill)
            fill(dialog);
        if (accept)
            dialog.accept();
        else
            dialog.reject();
        return dialog.result();
    };
}
}

ModalScript::Handler ModalScript::accept(std::function<void(QDialog&)> fill)
{
    return closing(std::move(fill), true);
}

ModalScript::Handler ModalScript::reject(std::function<void(QDialog&)> fill)
{
    return closing(std::move(fill), false);
}

int ModalScript::wrongClass(QDialog& dialog, const char* expected)
{
    ADD_FAILURE() << "dialog " << nameOf(dialog).toStdString() << " is not a " << expected;
    dialog.reject();
    return QDialog::Rejected;
}

void ModalScript::verify()
{
    // Every pending dialog is reported, then the queue is cleared, so a later verify or the
    // destructor does not report it again.
    for (const Expected& e : m_expected)
        ADD_FAILURE() << "expected dialog not shown: " << e.key.toStdString();
    m_expected.clear();
}

int ModalScript::run(QDialog& dialog)
{
    // Each dialog is recorded before matching, so shown() also lists unexpected ones.
    m_shown.append(nameOf(dialog));
    if (m_expected.isEmpty() || !isA(dialog, m_expected.front().key)) {
        ADD_FAILURE() << "unexpected dialog " << nameOf(dialog).toStdString()
                      << (m_expected.isEmpty() ? std::string()
                                               : ", expected " + m_expected.front().key.toStdString());
        dialog.reject();
        return QDialog::Rejected;
    }
    // Taken off the queue first: the handler may open further dialogs.
    const Handler handler = m_expected.takeFirst().handler;
    return handler(dialog);
}
