#pragma once
// Number display patterns in the style the program's grids use:
//   "0" a digit always shown, "#" a digit shown when significant,
//   "," anywhere before the point: thousands separated by ",",
//   "." the decimal point, other characters (e.g. "$") copied as they are,
//   ";" separates the positive, negative and zero sections
//   (",0.00##;-,0.00##", "$#,##0.00"). A negative number without its own
//   section gets a leading "-". Money rounds half away from zero; floating
//   point rounds as its binary value prints.
#include "platform/Currency.h"

#include <QString>

QString formatNumber(const QString& pattern, double value);
QString formatMoney(const QString& pattern, Currency value); // exact: no binary rounding
