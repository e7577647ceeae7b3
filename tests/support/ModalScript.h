#pragma once
// Drives the program's modal dialogs from a test. While it lives, runModal
// hands each dialog to the next scripted handler instead of showing it.
//
//   ModalScript dialogs;
//   dialogs.expect("TfEmpresas", [](QDialog& d) {
//       ... pick an entry ...
//       return int(QDialog::Accepted);
//   });
//   dialogs.expect<QInputDialog>(ModalScript::reject());
//
// A dialog is matched by its class name or its objectName. A dialog that was
// not expected (or not the next one expected) fails the test and is rejected;
// handlers still pending when the script goes away fail it too.

#include "platform/ui/ModalRunner.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ModalScript {
public:
    using Handler = std::function<int(QDialog&)>;

    ModalScript();
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // `key`: a class name (as its metaObject gives it) or an objectName.
    ModalScript& expect(const QString& key, Handler handler);
    // Expects a dialog of class D; `handler` takes a D& (or a QDialog&).
    template<class D, class F>
    ModalScript& expect(F handler)
    {
        return expect(QString::fromLatin1(D::staticMetaObject.className()),
                      Handler([handler = std::move(handler)](QDialog& dialog) mutable {
                          D* typed = qobject_cast<D*>(&dialog);
                          if (!typed)
                              return wrongClass(dialog, D::staticMetaObject.className());
                          return int(handler(*typed));
                      }));
    }

    // Ready-made handlers: optionally fill the dialog, then accept (through
    // the dialog's own accept()) or reject it.
    static Handler accept(std::function<void(QDialog&)> fill = {});
    static Handler reject(std::function<void(QDialog&)> fill = {});

    // Class name (or objectName when set) of every dialog that came, in order.
    const QStringList& shown() const { return m_shown; }
    qsizetype pending() const { return m_expected.size(); }
    void verify();

private:
    struct Expected {
        QString key;
        Handler handler;
    };
    int run(QDialog& dialog);
    static int wrongClass(QDialog& dialog, const char* expected);

    ModalHook m_previous;
    QList<Expected> m_expected;
    QStringList m_shown;
};
