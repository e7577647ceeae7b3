#pragma once
// Small conversions every catalogue record uses between its fields and the
// database's columns, and the notice of a failed check.

#include "catalog/GuardaDatos.h"

#include <QString>
#include <QVariant>

class MemTable;

namespace ValoresRegistro {

// S or N of a flag column.
QString bandera(bool b);
bool esS(const QString& s);
// Null for a blank text (spaces, carriage returns and line feeds only).
QVariant textoONulo(const QString& s);
// A detail row's identifier field, 0 when null.
int idDe(const MemTable& t, int row, int campo);
// A failed check: "Aviso del sistema", the information icon, and where.
AvisoEditor aviso(const QString& texto, const QString& pagina, const QString& foco, const QString& campo = {},
                  int renglon = -1);

} // namespace ValoresRegistro
