#pragma once
// A limit on what the user types into a line edit, in place of its maximum
// length (which cuts whatever the program puts in the box too): a text set
// by the program is shown whole, and the user may make it shorter, or type
// up to the limit, but never make it longer than both. The box keeps its
// own validator.

#include <QObject>
#include <QString>

class QLineEdit;

class TypingLimit : public QObject {
    Q_OBJECT
public:
    TypingLimit(QLineEdit* edit, int limit);

private:
    void edited(const QString& text);

    QLineEdit* m_edit;
    int m_limit;
    QString m_last, m_beforeLast; // the box's last two texts
};

// Puts the limit on edit (owned by it).
void limitTyping(QLineEdit* edit, int limit);
