/*
 * Formats dates and finds a month's first and last day from the month-name and day-count tables,
 * both indexed by month 1 to 12.
 */
#include "util/FechaUtil.h"

const std::array<const char*, 13> MesesCortos = {
    "", "Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};

const std::array<int, 13> DiasMes = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

QString FechaTexto(const QDate& Fecha)
{
    if (!Fecha.isValid())
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(Fecha.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(MesesCortos[Fecha.month()]))
        .arg(Fecha.year(), 4, 10, QLatin1Char('0'));
}

QDate PrimerDiaMes(const QDate& Fecha)
{
    return Fecha.isValid() ? QDate(Fecha.year(), Fecha.month(), 1) : QDate();
}

QDate UltimoDiaMes(const QDate& Fecha)
{
    if (!Fecha.isValid())
        return {};
    const int month = Fecha.month();
    // For 10 Feb 2024: DiasMes[2] is 28 and 2024 is leap, so the last day is 29.
    const int days = DiasMes[month] + (month == 2 && EsBisiesto(Fecha.year()) ? 1 : 0);
    return QDate(Fecha.year(), month, days);
}

bool EsBisiesto(int Anio)
{
    // 1900 is not leap (divisible by 100); 2000 is (divisible by 400).
    return (Anio % 4 == 0 && Anio % 100 != 0) || Anio % 400 == 0;
}
