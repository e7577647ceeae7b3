/*
 * Handles a catalogue's custom attributes in three steps. construye reads the values table's
 * declared columns from Firebird's rdb$relation_fields, then keeps the definitions whose kind is
 * known and whose column exists, excluding the owner column. carga fills each attribute's Valor
 * from the record's row, falling back to defaults. guarda writes every attribute with one UPDATE
 * OR INSERT matched on the owner column. carga and guarda do nothing until construye has found at
 * least one attribute.
 */
#include "catalog/AtributosCatalogo.h"

#include "platform/Firebird.h"
#include "util/Util.h"

#include <QHash>

namespace {

double numero(const QString& texto)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// The value a column holds, as the attribute's kind shows it.
QVariant valorDe(const Atributo& a, FbQuery& q, int campo)
{
    switch (a.Tipo.unicode()) {
    case 'N':
        return q.asDouble(campo);
    case 'S':
        // A yes/no column counts as true only when its trimmed text is exactly "S".
        return q.asString(campo).trimmed() == QLatin1String("S");
    case 'F':
        return q.asDate(campo);
    default:
        return q.asString(campo);
    }
}

} // namespace

QString Atributo::etiqueta() const
{
    return QuitaEspacios(Nombre).startsWith(QLatin1Char(':')) ? Nombre : Nombre + QLatin1Char(':');
}

bool Atributo::vacio() const
{
    switch (Tipo.unicode()) {
    case 'N':
        return Valor.toDouble() == 0;
    case 'S':
        return !Valor.toBool();
    case 'F':
        return !Valor.toDate().isValid();
    // For text, "0" counts as empty just as blank text does, so a stored "0" is treated like an
    // unfilled field.
    default: {
        const QString t = Valor.toString().trimmed();
        return t.isEmpty() || t == QLatin1String("0");
    }
    }
}

QVariant Atributo::valorDefecto() const
{
    switch (Tipo.unicode()) {
    case 'N':
        return numero(Defecto);
    case 'S':
        return Defecto.trimmed() == QLatin1String("S");
    case 'F':
        // A date attribute ignores Defecto and always starts with no date.
        return QDate();
    default:
        return Defecto;
    }
}

AtributosCatalogo::AtributosCatalogo(const DefinicionAtributos& def)
    : m_def(def)
{
}

void AtributosCatalogo::construye(FbQuery& q)
{
    m_lista.clear();
    // The values table's declared columns, by upper-case name.
    q.close();
    q.setSql({QStringLiteral("select rdb$field_name from rdb$relation_fields"),
              QStringLiteral("where rdb$relation_name = :t")});
    // The table name is upper-cased because Firebird stores unquoted names in upper case. Names
    // read back are trimmed because the system table pads them with blanks.
    q.paramByName(QStringLiteral("t")).setString(m_def.Tabla.toUpper());
    q.execQuery();
    QHash<QString, QString> columnas;
    for (; !q.eof(); q.next()) {
        const QString c = q.asString(0).trimmed();
        // Keys are upper case so lookups ignore case; values keep the declared spelling, which is
        // what the SQL uses.
        columnas.insert(c.toUpper(), c);
    }
    q.close();
    // If the owner column is found, its declared name is used; otherwise the upper-cased
    // configured name is used.
    m_dueno = columnas.value(m_def.CampoDueno.toUpper(), m_def.CampoDueno.toUpper());

    q.setSql({QStringLiteral("SELECT nombre, nombre_columna, posicion, tipo, longitud, escala, valor_minimo,"),
              QStringLiteral("valor_maximo, valor_default_numerico, valor_default_caracter,"),
              QStringLiteral("descripcion"), QStringLiteral("FROM atributos"),
              QStringLiteral("WHERE clave_objeto = :clave_objeto"), QStringLiteral("ORDER BY 3")});
    q.paramByName(QStringLiteral("clave_objeto")).setString(m_def.ClaveObjeto);
    q.execQuery();
    for (; !q.eof(); q.next()) {
        Atributo a;
        a.Nombre = q.asString(0);
        const QString tipo = q.asString(3).trimmed().toUpper();
        // An empty kind becomes a null QChar, which the check below rejects along with any letter
        // other than C, F, N or S.
        a.Tipo = tipo.isEmpty() ? QChar() : tipo.at(0);
        if (a.Tipo != QLatin1Char('C') && a.Tipo != QLatin1Char('F') && a.Tipo != QLatin1Char('N')
            && a.Tipo != QLatin1Char('S'))
            continue;
        // A definition naming a column the table lacks could never be
        // saved: it is not shown, so nothing typed into it is lost.
        const auto c = columnas.constFind(q.asString(1).trimmed().toUpper());
        // The owner column is skipped, so guarda never lists it twice in the same statement.
        if (c == columnas.constEnd() || c.key() == m_dueno.toUpper())
            continue;
        a.Columna = c.value();
        a.Longitud = q.asInteger(4);
        a.Escala = q.asInteger(5);
        a.Minimo = int(q.asDouble(6));
        a.Maximo = int(q.asDouble(7));
        // valor_default_caracter is used when present, otherwise valor_default_numerico read as
        // text; valorDefecto then parses it for number attributes.
        a.Defecto = q.isNull(9) ? q.asString(8) : q.asString(9);
        a.Valor = a.valorDefecto();
        m_lista.push_back(a);
    }
    q.close();
}

// Without SoloVacios, every value is first reset to its default and marked as not stored. With
// SoloVacios, current values are kept. For example, a stored "red" stays, while an unstored
// default or a blank takes the row's value.
void AtributosCatalogo::carga(FbQuery& q, qint64 id, bool Nuevo, bool SoloVacios)
{
    if (m_lista.empty())
        return;
    if (!SoloVacios)
        for (Atributo& a : m_lista) {
            a.Valor = a.valorDefecto();
            a.Guardado = false;
        }
    // A new record stops here, with defaults (or, under SoloVacios, with its values unchanged).
    if (Nuevo)
        return;
    q.close();
    q.setSql({QStringLiteral("SELECT *"), QStringLiteral("FROM ") + m_def.Tabla,
              QStringLiteral("WHERE %1=:id").arg(fbQuoteIdentifier(m_dueno))});
    q.paramByName(QStringLiteral("id")).setInt64(id);
    q.execQuery();
    // When no row exists, values stay as they were after the reset above.
    if (!q.eof()) {
        for (Atributo& a : m_lista) {
            const int campo = q.fieldIndex(a.Columna);
            // An attribute whose column is missing from the row is skipped.
            if (campo < 0 || (SoloVacios && a.Guardado && !a.vacio()))
                continue;
            // A null column gives the default and leaves Guardado as it was; only a non-null value
            // marks the attribute as stored.
            if (q.isNull(campo)) {
                a.Valor = a.Tipo == QLatin1Char('F') ? QVariant(QDate()) : a.valorDefecto();
            } else {
                a.Valor = valorDe(a, q, campo);
                a.Guardado = true;
            }
        }
    }
    q.close();
}

// Parameters P0, P1, … follow each attribute's position in m_lista. With two attributes the
// statement reads (owner,col0,col1) VALUES (:dueno,:P0,:P1) MATCHING (owner), which updates the
// row if one exists and inserts it otherwise.
void AtributosCatalogo::guarda(FbQuery& q, qint64 id)
{
    if (m_lista.empty())
        return;
    QStringList columnas {fbQuoteIdentifier(m_dueno)};
    QString valores = QStringLiteral("VALUES (:dueno");
    for (size_t i = 0; i < m_lista.size(); ++i) {
        columnas << fbQuoteIdentifier(m_lista[i].Columna);
        valores += QStringLiteral(",:P") + QString::number(i);
    }
    q.close();
    q.setSql({QStringLiteral("UPDATE OR INSERT INTO ") + m_def.Tabla,
              QLatin1Char('(') + columnas.join(QLatin1Char(',')) + QLatin1Char(')'), valores + QLatin1Char(')'),
              QStringLiteral("MATCHING (") + fbQuoteIdentifier(m_dueno) + QLatin1Char(')')});
    q.paramByName(QStringLiteral("dueno")).setInt64(id);
    for (size_t i = 0; i < m_lista.size(); ++i) {
        const Atributo& a = m_lista[i];
        FbParam& p = q.paramByName(QStringLiteral("P") + QString::number(i));
        switch (a.Tipo.unicode()) {
        case 'N':
            p.setDouble(a.Valor.toDouble());
            break;
        case 'S':
            // Yes/no values are written as "S" or "N", the same letters valorDe reads back.
            p.setString(a.Valor.toBool() ? QStringLiteral("S") : QStringLiteral("N"));
            break;
        case 'F':
            // No date is written as NULL, which carga reads back as an invalid date.
            if (a.Valor.toDate().isValid())
                p.setDate(a.Valor.toDate());
            else
                p.setNull();
            break;
        default:
            p.setString(a.Valor.toString());
            break;
        }
    }
    q.execQuery();
    q.close();
}
