#pragma once
// A message presenter for tests. While it lives it replaces the program's
// presenter: it records every message and answers from a script.
//
//   ScriptedPresenter messages;
//   messages.expect("¿Desea eliminar", "Eliminar", Msg::Question, Msg::Yes);
//   ... code that asks ...
//   EXPECT_EQ(messages.count(), 1);
//
// Each message is checked against the next expectation in order; a message
// that was not expected fails the test (unless allowAny() was called), and
// expectations still pending when the presenter goes away fail it too.

#include "platform/MessagePresenter.h"

#include <QList>
#include <QString>
#include <QStringList>

class ScriptedPresenter final : public MessagePresenter {
public:
    struct Message {
        QString text;
        QString title;
        int kind = 0;   // the style as given to Mensaje
        int answer = 0; // what the presenter answered
    };

    ScriptedPresenter();
    ~ScriptedPresenter() override;
    ScriptedPresenter(const ScriptedPresenter&) = delete;
    ScriptedPresenter& operator=(const ScriptedPresenter&) = delete;

    // The next message must contain `text` (any text when empty), have the
    // title `title` (any when empty) and the kind `kind` (any when 0). It is
    // answered with `answer`, or with its default button when 0.
    ScriptedPresenter& expect(const QString& text, const QString& title = QString(), int kind = 0, int answer = 0);
    // The next message, whatever it is, is answered with `answer`.
    ScriptedPresenter& answerNext(int answer);
    // Messages that match no expectation are accepted (with their default
    // answer) instead of failing the test.
    ScriptedPresenter& allowAny(bool allow = true);

    const QList<Message>& messages() const { return m_messages; }
    qsizetype count() const { return m_messages.size(); }
    const Message& last() const; // fails the test when nothing was shown
    QStringList texts() const;
    // Whether some message contained `text`.
    bool shown(const QString& text) const;
    qsizetype pending() const { return m_expected.size(); }
    // Fails the test for every expectation not met yet, and forgets them.
    void verify();

    int show(const QString& text, const QString& title, int style) override;

private:
    struct Expected {
        QString text;
        QString title;
        int kind = 0;
        int answer = 0;
    };

    static bool matches(const Expected& e, const QString& text, const QString& title, int style);

    MessagePresenter* m_previous = nullptr;
    QList<Expected> m_expected;
    QList<Message> m_messages;
    bool m_allowAny = false;
};

// Prints a message as "[title] text (kind)" in failure output.
QString describe(const ScriptedPresenter::Message& message);
