/*
 * Builds a QMessageBox from a text, a title and a style word whose bit fields pick the button set,
 * the icon and the default button. Each button carries its Msg answer in a dynamic property, which
 * answerOf reads back after exec().
 */
#include "platform/ui/QtMessagePresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct ButtonDef {
    int answer;
    const char* text;
    QMessageBox::ButtonRole role;
};

const ButtonDef OkButton{Msg::Ok, "Aceptar", QMessageBox::AcceptRole};
const ButtonDef CancelButton{Msg::Cancel, "Cancelar", QMessageBox::RejectRole};
const ButtonDef AbortButton{Msg::Abort, "Anular", QMessageBox::RejectRole};
const ButtonDef RetryButton{Msg::Retry, "Reintentar", QMessageBox::AcceptRole};
const ButtonDef IgnoreButton{Msg::Ignore, "Omitir", QMessageBox::AcceptRole};
const ButtonDef YesButton{Msg::Yes, "Sí", QMessageBox::YesRole};
const ButtonDef NoButton{Msg::No, "No", QMessageBox::NoRole};

// The button field picks one of five sets; 0 and any unknown value give a lone OK button.
QList<ButtonDef> buttonsOf(int style)
{
    switch (style & Msg::ButtonsMask) {
    case 1: return {OkButton, CancelButton};
    case 2: return {AbortButton, RetryButton, IgnoreButton};
    case 3: return {YesButton, NoButton, CancelButton};
    case 4: return {YesButton, NoButton};
    case 5: return {RetryButton, CancelButton};
    default: return {OkButton};
    }
}

QMessageBox::Icon iconOf(int style)
{
    // Unknown icon bits give no icon.
    switch (style & Msg::IconMask) {
    case 0x10: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case 0x30: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

const char* const AnswerProperty = "answer";

}

void QtMessagePresenter::setUp(QMessageBox& box, const QString& text, const QString& title, int style)
{
    // The program's texts break lines with a carriage return.
    QString shown = text;
    // Example: "a\r\nb\rc" becomes "a\nb\nc"; "\r\n" is replaced first so it does not turn into
    // two line breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setTextFormat(Qt::PlainText);
    box.setText(shown);
    box.setWindowTitle(title);
    box.setIcon(iconOf(style));
    box.setWindowModality(Qt::ApplicationModal);

    const QList<ButtonDef> defs = buttonsOf(style);
    QList<QPushButton*> buttons;
    for (const ButtonDef& def : defs) {
        QPushButton* button = box.addButton(QString::fromUtf8(def.text), def.role);
        button->setProperty(AnswerProperty, def.answer);
        buttons.append(button);
        // Escape answers Cancel in every set that has it; a one-button box escapes to its only
        // button.
        if (def.answer == Msg::Cancel)
            box.setEscapeButton(button);
    }
    if (defs.size() == 1)
        box.setEscapeButton(buttons.front());

    const int defaultIndex = (style & Msg::DefaultMask) >> 8;
    // The default field shifted down by 8 is a button position: 1 picks the second button, and a
    // position past the last button falls back to the first.
    box.setDefaultButton(buttons.value(defaultIndex, buttons.front()));
}

int QtMessagePresenter::answerOf(const QMessageBox& box)
{
    // The property holds the answer set in setUp, so the answer does not depend on the button's
    // text.
    if (QAbstractButton* clicked = box.clickedButton())
        return clicked->property(AnswerProperty).toInt();
    if (QAbstractButton* escape = box.escapeButton())
        return escape->property(AnswerProperty).toInt();
    return Msg::Cancel;
}

int QtMessagePresenter::show(const QString& text, const QString& title, int style)
{
    QMessageBox box(QApplication::activeWindow());
    setUp(box, text, title, style);
    box.exec();
    return answerOf(box);
}
