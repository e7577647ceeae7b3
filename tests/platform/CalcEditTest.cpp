/*
 * Tests for CalcEdit, a numeric line edit. setValue writes the number with the set decimals (two
 * unless setDecimals changes it) and value reads it back. clear returns it to zero and emits
 * valueChanged once. Typed keys pass through the widget's own key handling, which keeps only what
 * forms a number and ignores everything while read-only.
 */
#include "platform/ui/CalcEdit.h"

#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

// Each character goes as a KeyPress with key code 0 and only its text, so what reaches the edit
// depends on how the widget treats the text, not on key codes.
void teclea(QWidget& w, const QString& texto)
{
    for (const QChar c : texto) {
        QKeyEvent tecla(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&w, &tecla);
    }
}

} // namespace

TEST(CalcEdit, ShowsAndReadsNumbers)
{
    testApplication();
    CalcEdit edit;
    EXPECT_EQ(edit.value(), 0.0);
    edit.setValue(12.5);
    EXPECT_EQ(edit.text(), QStringLiteral("12.50"));
    EXPECT_DOUBLE_EQ(edit.value(), 12.5);
    edit.setDecimals(4);
    edit.setValue(-0.125);
    EXPECT_EQ(edit.text(), QStringLiteral("-0.1250"));

    int cambios = 0;
    QObject::connect(&edit, &CalcEdit::valueChanged, [&] { ++cambios; });
    edit.clear();
    EXPECT_EQ(edit.value(), 0.0);
    EXPECT_EQ(cambios, 1);
}

TEST(CalcEdit, TypingTakesOnlyANumber)
{
    testApplication();
    CalcEdit edit;
    // From "1a2,5.75x" only 1, 2, 5, the point, 7 and 5 remain, giving "125.75"; the letters and
    // the comma are dropped.
    teclea(edit, QStringLiteral("1a2,5.75x"));
    EXPECT_EQ(edit.text(), QStringLiteral("125.75"));
    EXPECT_DOUBLE_EQ(edit.value(), 125.75);
    edit.setReadOnly(true);
    teclea(edit, QStringLiteral("9"));
    EXPECT_EQ(edit.text(), QStringLiteral("125.75"));
}
