/*
 * Tests of the date helpers: FechaTexto writes a date as two-digit day, three-letter month
 * abbreviation and year padded to four digits, and an invalid date as an empty string;
 * PrimerDiaMes and UltimoDiaMes move a date to the first and last day of its month, and EsBisiesto
 * applies the leap-year rule by four, one hundred and four hundred.
 */
#include "util/FechaUtil.h"

#include <gtest/gtest.h>

namespace {

TEST(FechaTexto, DayMonthAbbreviationYear)
{
    const struct {
        QDate fecha;
        const char* esperado;
    } casos[] = {
        {QDate(2020, 1, 5), "05/Ene/2020"},
        {QDate(1999, 12, 31), "31/Dic/1999"},
        {QDate(2024, 8, 15), "15/Ago/2024"},
        {QDate(987, 6, 1), "01/Jun/0987"},
        {QDate(), ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FechaTexto(c.fecha), QString::fromUtf8(c.esperado)) << c.esperado;
}

TEST(FechaTexto, EveryMonthHasItsAbbreviation)
{
    const QStringList meses{"Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(FechaTexto(QDate(2021, m, 10)), QStringLiteral("10/%1/2021").arg(meses[m - 1]));
}

TEST(PrimerDiaMes, FirstDayOfTheMonth)
{
    EXPECT_EQ(PrimerDiaMes(QDate(2024, 2, 17)), QDate(2024, 2, 1));
    EXPECT_EQ(PrimerDiaMes(QDate(2024, 12, 1)), QDate(2024, 12, 1));
    // An invalid date gives an invalid result rather than some date.
    EXPECT_FALSE(PrimerDiaMes(QDate()).isValid());
}

TEST(UltimoDiaMes, FromTheTableWithLeapFebruary)
{
    const struct {
        QDate fecha;
        QDate esperado;
    } casos[] = {
        {QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {QDate(2100, 2, 10), QDate(2100, 2, 28)},
        {QDate(2000, 2, 10), QDate(2000, 2, 29)},
        {QDate(2023, 2, 28), QDate(2023, 2, 28)},
        {QDate(2023, 4, 2), QDate(2023, 4, 30)},
        {QDate(2023, 12, 31), QDate(2023, 12, 31)},
        {QDate(2023, 1, 1), QDate(2023, 1, 31)},
    };
    // 2100 is divisible by 100 but not by 400, so its February ends on day 28; 2000 is divisible
    // by 400 and gets day 29.
    for (const auto& c : casos)
        EXPECT_EQ(UltimoDiaMes(c.fecha), c.esperado) << c.fecha.toString(Qt::ISODate).toStdString();
}

TEST(EsBisiesto, DivisibleByFourButNotByAHundredUnlessByFourHundred)
{
    EXPECT_TRUE(EsBisiesto(2024));
    EXPECT_TRUE(EsBisiesto(2000));
    EXPECT_TRUE(EsBisiesto(1600));
    EXPECT_FALSE(EsBisiesto(2100));
    EXPECT_FALSE(EsBisiesto(1900));
    EXPECT_FALSE(EsBisiesto(2023));
}

}
