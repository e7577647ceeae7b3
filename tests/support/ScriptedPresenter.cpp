/*
 * The presenter installs itself as the message presenter when built, remembering the previous one,
 * and puts that back and checks pending expectations when destroyed. show() compares each message
 * only with the front of the expectation queue. A match consumes the expectation and may replace
 * the default answer; a mismatch fails the test unless allowAny is on. Every message, matched or
 * not, is recorded with the answer given, and last(), texts() and shown() read that record back.
 */
#include "support/ScriptedPresenter.h"

#include <gtest/gtest.h>

namespace {

QString describe(const QString& text, const QString& title, int kind)
{
    return QStringLiteral("[%1] \"%2\" (%3)").arg(title, text).arg(kind);
}

}

QString describe(const ScriptedPresenter::Message& message)
{
    return describe(message.text, message.title, message.kind);
}

ScriptedPresenter::ScriptedPresenter()
    : m_previous(setMessagePresenter(this))
{
}

ScriptedPresenter::~ScriptedPresenter()
{
    setMessagePresenter(m_previous);
    // verify runs after the previous presenter is back, so expectations still pending are reported
    // when the presenter's life ends.
    verify();
}

ScriptedPresenter& ScriptedPresenter::expect(const QString& text, const QString& title, int kind, int answer)
{
    m_expected.append({text, title, kind, answer});
    return *this;
}

ScriptedPresenter& ScriptedPresenter::answerNext(int answer)
{
    // Empty text, empty title and kind 0 each act as a wildcard in matches, so this expectation
    // accepts any message and only sets the answer.
    return expect(QString(), QString(), 0, answer);
}

ScriptedPresenter& ScriptedPresenter::allowAny(bool allow)
{
    m_allowAny = allow;
    return *this;
}

const ScriptedPresenter::Message& ScriptedPresenter::last() const
{
    // A static empty Message lets last() return a reference after reporting the failure, even when
    // nothing was shown.
    static const Message none;
    if (m_messages.isEmpty()) {
        ADD_FAILURE() << "no message was shown";
        return none;
    }
    return m_messages.last();
}

QStringList ScriptedPresenter::texts() const
{
    QStringList result;
    for (const Message& m : m_messages)
        result.append(m.text);
    return result;
}

bool ScriptedPresenter::shown(const QString& text) const
{
    for (const Message& m : m_messages)
        if (m.text.contains(text))
            return true;
    return false;
}

void ScriptedPresenter::verify()
{
    for (const Expected& e : m_expected)
        ADD_FAILURE() << "expected message not shown: " << describe(e.text, e.title, e.kind).toStdString();
    // Clearing lets a test call verify itself without the destructor reporting the same
    // expectations a second time.
    m_expected.clear();
}

bool ScriptedPresenter::matches(const Expected& e, const QString& text, const QString& title, int style)
{
    // Text matches by substring and title exactly; kind 0 accepts any style. For example, the
    // expectation text "eliminar" matches the message "¿Desea eliminar el registro?" whatever its
    // title.
    return (e.text.isEmpty() || text.contains(e.text)) && (e.title.isEmpty() || title == e.title)
           && (e.kind == 0 || style == e.kind);
}

int ScriptedPresenter::show(const QString& text, const QString& title, int style)
{
    // The answer starts as the style's default; an expectation with a non-zero answer overrides
    // it.
    int answer = Msg::defaultAnswer(style);
    // Only the front expectation is tried, so a message out of order fails instead of skipping
    // ahead, and that expectation stays pending for a later message.
    if (!m_expected.isEmpty() && matches(m_expected.front(), text, title, style)) {
        if (m_expected.front().answer != 0)
            answer = m_expected.front().answer;
        m_expected.removeFirst();
    } else if (!m_allowAny) {
        if (m_expected.isEmpty())
            ADD_FAILURE() << "unexpected message " << describe(text, title, style).toStdString();
        else
            ADD_FAILURE() << "unexpected message " << describe(text, title, style).toStdString() << ", expected "
                          << describe(m_expected.front().text, m_expected.front().title, m_expected.front().kind)
                                 .toStdString();
    }
    // Unexpected messages are recorded too, so count() and texts() include them.
    m_messages.append({text, title, style, answer});
    return answer;
}
