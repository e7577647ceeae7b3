/*
 * Conversions between catalogue fields and Firebird columns: S/N flags, nulls for blank texts and
 * unchosen identifiers, merge filling of blank fields, the suspension parameters, single-number
 * queries and the editor's notice of a failed check.
 */
#include "catalog/ValoresRegistro.h"

#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "platform/MessagePresenter.h"
#include "util/Util.h"

namespace ValoresRegistro {

QString bandera(bool b)
{
    return b ? QStringLiteral("S") : QStringLiteral("N");
}

bool esS(const QString& s)
{
    // Surrounding spaces are ignored; anything else, lowercase s included, is false.
    return s.trimmed() == QLatin1String("S");
}

QVariant textoONulo(const QString& s)
{
    return EsVacio(s) ? QVariant() : QVariant(s);
}

QVariant idONulo(int id)
{
    // 0 and negative identifiers both become null.
    return id > 0 ? QVariant(id) : QVariant();
}

void llenaVacio(QString& destino, const QString& valor)
{
    if (EsVacio(destino))
        destino = valor;
}

int idDeLista(const FbQuery& q, int i)
{
    return q.isNull(i) ? -1 : q.asInteger(i);
}

void llenaVacios(const FbQuery& q, std::initializer_list<std::pair<QString*, int>> textos)
{
    for (const auto& [destino, i] : textos)
        llenaVacio(*destino, q.asString(i));
}

void llenaVacios(const FbQuery& q, std::initializer_list<std::pair<int*, int>> listas)
{
    // Only negatives count as nothing chosen here; an identifier of 0 stays.
    for (const auto& [destino, i] : listas)
        if (*destino < 0)
            *destino = idDeLista(q, i);
}

QDate fechaSuspension(const FbQuery& q, int i)
{
    const QDate fecha = q.asDate(i);
    // A null column, or a date on or before 30/12/1899, gives today.
    return (q.isNull(i) || fecha <= QDate(1899, 12, 30)) ? QDate::currentDate() : fecha;
}

void ligaSuspension(FbQuery& q, bool suspendido, const QString& causa, const QDate& fecha)
{
    if (suspendido) {
        q.paramByName(QStringLiteral("causa_susp")).setValue(textoONulo(causa));
        q.paramByName(QStringLiteral("fecha_susp")).setDate(fecha);
    } else {
        q.paramByName(QStringLiteral("causa_susp")).setNull();
        q.paramByName(QStringLiteral("fecha_susp")).setNull();
    }
}

int enteroDeConsulta(FbQuery& q, const QString& sql, const QVariant& c)
{
    // The query may already be in use, so it is closed before the new SQL and closed again after
    // reading, leaving it free for the next caller.
    q.close();
    q.setSql({sql});
    if (c.isValid())
        q.paramByName(QStringLiteral("c")).setValue(c);
    q.execQuery();
    // No rows gives 0.
    const int n = q.eof() ? 0 : q.asInteger(0);
    q.close();
    return n;
}

int idDe(const MemTable& t, int row, int campo)
{
    // A null identifier reads as 0, not -1 as in idDeLista.
    return t.isNull(row, campo) ? 0 : t.asInteger(row, campo);
}

AvisoEditor aviso(const QString& texto, const QString& pagina, const QString& foco, const QString& campo, int renglon)
{
    return {texto, QStringLiteral("Aviso del sistema"), Msg::Info, pagina, foco, campo, renglon};
}

} // namespace ValoresRegistro
