#include "platform/FormatoNumerico.h"

#include <QLocale>

void FijaFormatoNumerico()
{
    // Mexican Spanish writes numbers that way and keeps Spanish month and
    // day names; a Qt without that locale falls back to US English.
    QLocale formato(QLocale::Spanish, QLocale::Mexico);
    if (formato.decimalPoint() != QLatin1String(".") || formato.groupSeparator() != QLatin1String(",")
        || formato.currencySymbol() != QLatin1String("$"))
        formato = QLocale(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(formato);
}
