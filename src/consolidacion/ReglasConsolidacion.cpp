/*
 * Parses the merge-rules text into one ReglaTabla per line and then checks the rules against the
 * company database's catalogue. lee works line by line, strips '#' comments and throws ErrorReglas
 * with the 1-based line for a malformed line, an unknown verb, a bad name, a repeated column or a
 * second rule for a table. instaladas reads the installed file or parses the shipped defaults.
 * revisa, run on a transaction afterwards, drops rules of missing tables and refuses bad columns;
 * de then finds a table's rule.
 */
#include "consolidacion/ReglasConsolidacion.h"

#include "consolidacion/EsquemaReferencias.h"
#include "consolidacion/ReglasPredeterminadas.h"
#include "platform/Firebird.h"
#include "platform/Folders.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace {

const QString Forma = QStringLiteral("se esperaba «TABLA: suma COLUMNA, COLUMNA...»");

bool nombreValido(const QString& n)
{
    // Only an ASCII letter followed by letters, digits, '_' or '$' passes, so quoted names and
    // names with spaces are refused.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return re.match(n).hasMatch();
}

// The catalogue's field types that hold numbers: smallint, integer, float,
// bigint (and numeric or decimal stored in it), decfloat, int128, double.
bool tipoNumerico(int tipo)
{
    switch (tipo) {
    case 7:
    case 8:
    case 10:
    case 16:
    case 24:
    case 25:
    case 26:
    case 27:
        return true;
    default:
        return false;
    }
}

} // namespace

// A line of 0 marks a problem of the whole file, and the message then names no line.
ErrorReglas::ErrorReglas(const QString& archivo, int linea, const QString& problema)
    : std::runtime_error((linea > 0
                              ? QStringLiteral("Línea %1 del archivo de reglas de consolidación %2: %3")
                                    .arg(linea)
                                    .arg(archivo, problema)
                              : QStringLiteral("Archivo de reglas de consolidación %1: %2").arg(archivo, problema))
                             .toStdString())
    , m_linea(linea)
{
}

ReglasConsolidacion ReglasConsolidacion::lee(const QString& texto, const QString& archivo)
{
    ReglasConsolidacion r;
    r.m_archivo = archivo;
    const QStringList lineas = texto.split(u'\n');
    for (int n = 0; n < lineas.size(); ++n) {
        const int linea = n + 1;
        QString t = lineas[n];
        // The '#' cut comes before trimming: "SALDOS: suma A # note" keeps "SALDOS: suma A".
        if (const qsizetype c = t.indexOf(u'#'); c >= 0)
            t.truncate(c);
        t = t.trimmed();
        if (t.isEmpty())
            continue;
        auto falla = [&](const QString& problema) { return ErrorReglas(archivo, linea, problema); };
        const qsizetype dosPuntos = t.indexOf(u':');
        if (dosPuntos < 0)
            throw falla(Forma);
        const QString tabla = t.left(dosPuntos).trimmed();
        if (!nombreValido(tabla))
            throw falla(tabla.isEmpty() ? Forma : QStringLiteral("«%1» no es un nombre de tabla válido").arg(tabla));
        const QString resto = t.mid(dosPuntos + 1).trimmed();
        // The verb is the text up to the first space, compared without case: "Suma UNIDADES" gives
        // verbo "Suma" and lista "UNIDADES".
        const QString verbo = resto.section(u' ', 0, 0);
        if (verbo.isEmpty())
            throw falla(Forma);
        if (verbo.compare(QLatin1String("suma"), Qt::CaseInsensitive) != 0)
            throw falla(QStringLiteral("la regla «%1» no existe (la que hay es «suma»)").arg(verbo));
        ReglaTabla regla {tabla.toUpper(), {}, linea};
        const QString lista = resto.mid(verbo.size()).trimmed();
        if (lista.isEmpty())
            throw falla(QStringLiteral("faltan las columnas que se suman"));
        // An empty piece from a doubled or trailing comma fails with the expected form.
        for (QString c : lista.split(u',')) {
            c = c.trimmed();
            if (!nombreValido(c))
                throw falla(c.isEmpty() ? Forma : QStringLiteral("«%1» no es un nombre de columna válido").arg(c));
            // Upper-casing makes "unidades" and "UNIDADES" the same column, as the catalogue holds
            // unquoted names.
            c = c.toUpper();
            if (regla.suma.contains(c))
                throw falla(QStringLiteral("la columna %1 está dos veces").arg(c));
            regla.suma << c;
        }
        // A later rule for the same table is refused, naming the line of the first one.
        for (const ReglaTabla& otra : r.m_reglas)
            if (otra.tabla == regla.tabla)
                throw falla(
                    QStringLiteral("la tabla %1 ya tiene una regla en la línea %2").arg(regla.tabla).arg(otra.linea));
        r.m_reglas.push_back(std::move(regla));
    }
    return r;
}

QString ReglasConsolidacion::rutaInstalada()
{
    return commonAppDataFolder() + QStringLiteral("/Nalvex/Mervane/reglas_consolidacion.txt");
}

QString ReglasConsolidacion::textoPredeterminado()
{
    return QString::fromUtf8(reglasPredeterminadas);
}

ReglasConsolidacion ReglasConsolidacion::instaladas()
{
    const QString ruta = rutaInstalada();
    QFile f(ruta);
    if (!f.exists())
        return lee(textoPredeterminado(), QStringLiteral("predeterminado"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ErrorReglas(ruta, 0, QStringLiteral("no se pudo leer (") + f.errorString() + u')');
    return lee(QString::fromUtf8(f.readAll()), ruta);
}

void ReglasConsolidacion::revisa(FbDatabase& db, FbTransaction& tr)
{
    FbQuery q(db, tr);
    q.setSql({QStringLiteral("select rf.rdb$field_name, f.rdb$field_type"),
              QStringLiteral("from rdb$relation_fields rf"),
              QStringLiteral("join rdb$fields f on (f.rdb$field_name = rf.rdb$field_source)"),
              QStringLiteral("where rf.rdb$relation_name = :tabla")});
    EsquemaReferencias& esquema = EsquemaReferencias::de(db);
    std::vector<ReglaTabla> vigentes;
    // For each rule, the column types are read into a map keyed by catalogue name; a table that
    // returns no fields counts as missing.
    for (ReglaTabla& regla : m_reglas) {
        std::map<QString, int> tipos;
        q.close();
        q.paramByName(QStringLiteral("tabla")).setString(regla.tabla);
        q.execQuery();
        for (; !q.eof(); q.next())
            tipos[nombreCatalogo(q.asString(0))] = q.asInteger(1);
        q.close();
        if (tipos.empty())
            continue; // this database has no such table
        // All columns of the primary key and of each unique key are gathered, so a rule cannot add
        // up a column that identifies the row.
        QStringList llaves = esquema.llavePrimaria(regla.tabla, tr);
        for (const LlaveUnica& u : esquema.llavesUnicas(regla.tabla, tr))
            llaves << u.columnas;
        for (const QString& c : regla.suma) {
            const auto it = tipos.find(c);
            if (it == tipos.end())
                throw ErrorReglas(m_archivo, regla.linea,
                                  QStringLiteral("la tabla %1 no tiene la columna %2").arg(regla.tabla, c));
            if (!tipoNumerico(it->second))
                throw ErrorReglas(m_archivo, regla.linea,
                                  QStringLiteral("la columna %1 de la tabla %2 no es numérica: no se puede sumar")
                                      .arg(c, regla.tabla));
            if (llaves.contains(c))
                throw ErrorReglas(
                    m_archivo, regla.linea,
                    QStringLiteral("la columna %1 es parte de una llave de la tabla %2: no se puede sumar")
                        .arg(c, regla.tabla));
        }
        vigentes.push_back(std::move(regla));
    }
    // Only the rules that passed every check remain, in file order.
    m_reglas = std::move(vigentes);
}

const ReglaTabla* ReglasConsolidacion::de(const QString& tabla) const
{
    // Linear search by exact name, so tabla must already be upper case, as the rules store it.
    const auto it
        = std::find_if(m_reglas.begin(), m_reglas.end(), [&](const ReglaTabla& r) { return r.tabla == tabla; });
    return it == m_reglas.end() ? nullptr : &*it;
}
