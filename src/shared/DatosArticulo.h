#pragma once
// The name and status of one article, as the windows that take an article by
// its key or from the picker read them. (Not DatosArticulo: the article
// record has a type of that name.)

#include <QString>

class FbQuery;

struct ArticuloLeido {
    bool existe = false;
    QString nombre;
    QString estatus; // trimmed; "B" for a discontinued article
    bool deBaja() const { return estatus == QLatin1String("B"); }
};

// Reads the article in Query (closed first; null: the session's qQuery).
// Database errors go to the caller.
ArticuloLeido LeeDatosArticulo(int Articulo, FbQuery* Query = nullptr);
