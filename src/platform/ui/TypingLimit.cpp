#include "platform/ui/TypingLimit.h"

#include <QLineEdit>

#include <algorithm>

TypingLimit::TypingLimit(QLineEdit* edit, int limit)
    : QObject(edit)
    , m_edit(edit)
    , m_limit(limit)
    , m_last(edit->text())
{
    edit->setMaxLength(32767);
    // What the box shows (a change put back inside the edit's own signals
    // still reports its text afterwards).
    connect(edit, &QLineEdit::textChanged, this, [this] {
        const QString now = m_edit->text();
        if (now != m_last) {
            m_beforeLast = m_last;
            m_last = now;
        }
    });
    // Only the user's changes come here, never the program's.
    connect(edit, &QLineEdit::textEdited, this, &TypingLimit::edited);
}

void TypingLimit::edited(const QString& text)
{
    // Whichever of the two signals came first, the text before the edit.
    const QString previous = text == m_last ? m_beforeLast : m_last;
    if (text.size() <= m_limit || text.size() <= previous.size())
        return;
    const int cursor = m_edit->cursorPosition() - int(text.size() - previous.size());
    m_edit->setText(previous);
    m_edit->setCursorPosition(std::max(0, cursor));
}

void limitTyping(QLineEdit* edit, int limit)
{
    new TypingLimit(edit, limit);
}
