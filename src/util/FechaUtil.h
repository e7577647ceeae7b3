#pragma once
// Dates as the program shows and bounds them.

#include <QDate>
#include <QString>

#include <array>

// Month abbreviations, index 1 to 12 ("Ene" ... "Dic"); index 0 is empty.
extern const std::array<const char*, 13> MesesCortos;
// Days per month in a common year, index 1 to 12; index 0 is 0.
extern const std::array<int, 13> DiasMes;

// "05/Ene/2020": two-digit day, month abbreviation, four-digit year. Empty
// for an invalid date.
QString FechaTexto(const QDate& Fecha);
QDate PrimerDiaMes(const QDate& Fecha);
// From the days-per-month table, February with 29 days in leap years.
QDate UltimoDiaMes(const QDate& Fecha);
bool EsBisiesto(int Anio);
