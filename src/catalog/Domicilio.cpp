#include "catalog/Domicilio.h"

#include <QRegularExpression>

QString ComponeCalle(const QString& calle, const QString& numExterior, const QString& numInterior,
                     const QString& colonia, const QString& poblacion, const QString& referencia)
{
    QString s = calle + QLatin1Char(' ') + numExterior;
    if (!numInterior.isEmpty())
        s += QLatin1Char('-') + numInterior;
    s += QStringLiteral("\r\n") + colonia;
    if (!poblacion.isEmpty())
        s += QStringLiteral(", ") + poblacion;
    s += QStringLiteral("\r\n") + referencia;
    return s;
}

bool RFCValido(const QString& rfc)
{
    // The character classes hold no separators: a comma or a bar is not a
    // letter of an RFC.
    static const QRegularExpression patron(
        QStringLiteral("^([A-ZÑ&]{3,4}.?([0-9]{2})(0[1-9]|1[0-2])(0[1-9]|1[0-9]|2[0-9]|3[0-1]).?[A-Z\\d]{3})$"));
    return !rfc.isEmpty() && patron.match(rfc).hasMatch();
}
