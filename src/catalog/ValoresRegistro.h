#pragma once
// Small conversions every catalogue record uses between its fields and the
// database's columns, and the notice of a failed check.

#include "catalog/GuardaDatos.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

class FbQuery;
class MemTable;

namespace ValoresRegistro {

// S or N of a flag column.
QString bandera(bool b);
bool esS(const QString& s);
// Null for a blank text (spaces, carriage returns and line feeds only).
QVariant textoONulo(const QString& s);
// Null for an identifier that is not above 0 (nothing chosen in a list).
QVariant idONulo(int id);
// A merge fills what the kept record left blank: valor goes in only while
// destino is blank.
void llenaVacio(QString& destino, const QString& valor);
// A list's identifier read at column i: -1 (nothing chosen) when null.
int idDeLista(const FbQuery& q, int i);
// A merge: each blank text takes its column's value, each list with nothing
// chosen (below 0) its column's identifier.
void llenaVacios(const FbQuery& q, std::initializer_list<std::pair<QString*, int>> textos);
void llenaVacios(const FbQuery& q, std::initializer_list<std::pair<int*, int>> listas);
// The suspension date read at column i: today when null or not a real date.
QDate fechaSuspension(const FbQuery& q, int i);
// causa_susp and fecha_susp: stored only while the record is suspended.
void ligaSuspension(FbQuery& q, bool suspendido, const QString& causa, const QDate& fecha);
// The first column of the first row of sql as a number (0 when there is
// none); c, when given, is the value of the parameter :c.
int enteroDeConsulta(FbQuery& q, const QString& sql, const QVariant& c = {});
// A detail row's identifier field, 0 when null.
int idDe(const MemTable& t, int row, int campo);
// A failed check: "Aviso del sistema", the information icon, and where.
AvisoEditor aviso(const QString& texto, const QString& pagina, const QString& foco, const QString& campo = {},
                  int renglon = -1);

} // namespace ValoresRegistro
