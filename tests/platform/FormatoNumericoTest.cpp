/*
 * Checks that FijaFormatoNumerico makes the default QLocale use a point for decimals, a comma for
 * groups and a dollar sign, even when the default was German. It then restores the previous
 * default so later tests are not affected.
 */
#include "platform/FormatoNumerico.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(FormatoNumerico, DollarCommaAndPointWhateverTheRegionalSettings)
{
    const QLocale previo;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // "1.234,50 €"
    FijaFormatoNumerico();
    const QLocale l;
    EXPECT_EQ(l.decimalPoint(), QStringLiteral("."));
    EXPECT_EQ(l.groupSeparator(), QStringLiteral(","));
    EXPECT_EQ(l.currencySymbol(), QStringLiteral("$"));
    EXPECT_EQ(l.toString(1234567.5, 'f', 2), QStringLiteral("1,234,567.50"));
    bool ok = false;
    EXPECT_DOUBLE_EQ(l.toDouble(QStringLiteral("1,234.25"), &ok), 1234.25);
    EXPECT_TRUE(ok);
    QLocale::setDefault(previo);
}
