#pragma once
// What the client and supplier editors share about an address: its street
// parts, the street text composed from them, and the RFC pattern.

#include <QString>

// The street text composed from its parts: "street number[-inside]",
// "neighbourhood[, locality]" and the reference, on three lines (CR LF).
QString ComponeCalle(const QString& calle, const QString& numExterior, const QString& numInterior,
                     const QString& colonia, const QString& poblacion, const QString& referencia);

// The street parts of an address.
struct Domicilio {
    QString nombreCalle, numExterior, numInterior, colonia, poblacion, referencia;
    QString compuesto() const
    {
        return ComponeCalle(nombreCalle, numExterior, numInterior, colonia, poblacion, referencia);
    }
};

// The RFC (upper case, without blanks): three or four letters (A to Z, Ñ,
// &), an optional separator, the date (year, month, day), another optional
// separator and three letters or digits.
bool RFCValido(const QString& rfc);
