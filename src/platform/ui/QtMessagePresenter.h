#pragma once
// The message presenter of the running program: a QMessageBox with the icon,
// buttons and default button that the style asks for, Spanish button texts,
// modal to the whole application.

#include "platform/MessagePresenter.h"

class QMessageBox;

class QtMessagePresenter final : public MessagePresenter {
public:
    int show(const QString& text, const QString& title, int style) override;

    // Builds the box without showing it; the buttons carry their answer in
    // the "answer" property. Separate so that tests can look at it.
    static void setUp(QMessageBox& box, const QString& text, const QString& title, int style);
    // The answer of the button the user pressed (or of the escape button when
    // the box was closed another way).
    static int answerOf(const QMessageBox& box);
};
