/*
 * Tests for Currency, a fixed-point amount kept as a qint64 raw count of ten-thousandths (raw
 * 12345 is 1.2345). It covers conversion from scaled integers, strings and doubles, rounding half
 * away from zero, std::overflow_error when the raw value would not fit, text output, arithmetic
 * and comparison. It also checks QVariant conversions, which work only after registerConversions.
 */
#include "platform/Currency.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

TEST(Currency, FromScaledAndBack)
{
    struct Case {
        qint64 value;
        int scale;
        qint64 raw;
    };
    // fromScaled(value, scale) means value × 10^scale. So {12345, -2} is 123.45, raw 1234500, and
    // {7, 0} is raw 70000. {123456, -6} is 0.123456, which rounds half away to raw 1235, while
    // {123449, -6} rounds down to 1234.
    const Case cases[] = {
        {12345, -4, 12345},     {12345, -2, 1234500},  {-12345, -2, -1234500}, {7, 0, 70000},
        {123456, -6, 1235},     {123449, -6, 1234},    {-123450, -6, -1235},   {5, -5, 1},
        {-5, -5, -1},           {4, -5, 0},            {0, -18, 0},
        {std::numeric_limits<qint64>::max(), -4, std::numeric_limits<qint64>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Currency::fromScaled(c.value, c.scale).raw(), c.raw) << c.value << "e" << c.scale;
        // Only scales of -4 or coarser go back exactly; finer scales lost digits when they were
        // made raw.
        if (c.scale >= -4) {
            EXPECT_EQ(Currency::fromRaw(c.raw).scaledTo(c.scale), c.value) << c.value << "e" << c.scale;
        }
    }
    EXPECT_EQ(Currency::fromRaw(12355).scaledTo(-2), 124); // 1.2355 -> 1.24
    EXPECT_EQ(Currency::fromRaw(-12355).scaledTo(-2), -124);
    // Raw 12345 is 1.2345, which is exactly 1234500 millionths, so scaling to a finer unit needs
    // no rounding.
    EXPECT_EQ(Currency::fromRaw(12345).scaledTo(-6), 1234500);
    EXPECT_THROW(Currency::fromScaled(std::numeric_limits<qint64>::max(), 0), std::overflow_error);
    // 10^15 whole units would need a raw value of 10^19, which is above the qint64 maximum of
    // about 9.22 × 10^18.
    EXPECT_THROW(Currency::fromScaled(1000000000000000, 0), std::overflow_error);
}

TEST(Currency, ToStringRoundsHalfAwayFromZero)
{
    struct Case {
        qint64 raw;
        int decimals;
        const char* text;
    };
    // Raw 99995 is 9.9995, which rounds to "10.00". Raw -4 is -0.0004, which rounds to zero and
    // prints without a sign. The qint64 minimum prints all of its digits exactly.
    const Case cases[] = {
        {12345000, 4, "1234.5000"}, {12345000, 2, "1234.50"}, {12345, 2, "1.23"},  {12355, 2, "1.24"},
        {-12355, 2, "-1.24"},       {99995, 2, "10.00"},      {99995, 0, "10"},    {-4, 2, "0.00"},
        {-1, 4, "-0.0001"},         {5000, 0, "1"},           {-5000, 0, "-1"},    {0, 4, "0.0000"},
        {std::numeric_limits<qint64>::min(), 4, "-922337203685477.5808"},
        {123, 9, "0.0123"}, // decimals are clamped to 0..4
    };
    for (const Case& c : cases)
        EXPECT_EQ(Currency::fromRaw(c.raw).toString(c.decimals), c.text) << c.raw << "/" << c.decimals;
    // toPlainString drops trailing zeros, and the point too when no digit is left after it.
    EXPECT_EQ(Currency::fromRaw(12345000).toPlainString(), "1234.5");
    EXPECT_EQ(Currency::fromRaw(-2500).toPlainString(), "-0.25");
    EXPECT_EQ(Currency::fromRaw(70000).toPlainString(), "7");
}

TEST(Currency, FromStringAndFromDouble)
{
    // Surrounding spaces, a sign and a leading point are accepted. A fifth decimal rounds half
    // away from zero: "1.23449" gives 1.2345 and "-1.23445" gives -1.2345, both raw ±12345.
    const std::pair<const char*, qint64> good[] = {
        {"12", 120000}, {"-1234.5", -12345000}, {" .25 ", 2500}, {"+0.00005", 1},
        {"1.23449", 12345}, {"-1.23445", -12345}, {"0", 0},
    };
    for (const auto& [text, raw] : good) {
        const auto c = Currency::fromString(text);
        ASSERT_TRUE(c.has_value()) << text;
        EXPECT_EQ(c->raw(), raw) << text;
    }
    // These are rejected: an empty string, a lone sign or point, a comma, two points, trailing
    // letters, and a value whose raw form does not fit in qint64.
    for (const char* bad : {"", "-", ".", "1,5", "1.2.3", "12a", "99999999999999999999"})
        EXPECT_FALSE(Currency::fromString(bad).has_value()) << bad;

    // Doubles land on the nearest ten-thousandth, as the results show: 1.005 gives 10050 and 0.1 +
    // 0.2 gives 3000. A value too large to fit, or NaN, throws.
    EXPECT_EQ(Currency::fromDouble(1.005).raw(), 10050);
    EXPECT_EQ(Currency::fromDouble(-0.00005).raw(), -1);
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).raw(), 3000);
    EXPECT_THROW(Currency::fromDouble(1e300), std::overflow_error);
    EXPECT_THROW(Currency::fromDouble(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
}

TEST(Currency, ArithmeticAndVariants)
{
    const Currency a = Currency::fromRaw(15000), b = Currency::fromRaw(2500);
    EXPECT_EQ((a + b).raw(), 17500);
    EXPECT_EQ((a - b).raw(), 12500);
    EXPECT_EQ((-a).raw(), -15000);
    EXPECT_LT(b, a);
    EXPECT_DOUBLE_EQ(a.toDouble(), 1.5);

    // Registration comes first because QVariant can only convert or compare a Currency after it.
    // toString gives the plain form, so 1.5 prints as "1.5".
    Currency::registerConversions();
    const QVariant v = QVariant::fromValue(a);
    EXPECT_DOUBLE_EQ(v.toDouble(), 1.5);
    EXPECT_EQ(v.toString(), "1.5");
    EXPECT_EQ(v, QVariant::fromValue(Currency::fromRaw(15000)));
    EXPECT_NE(v, QVariant::fromValue(b));
}
