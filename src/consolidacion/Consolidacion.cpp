/*
 * Merges catalogue records: consolida keeps one record and, for each absorbed id, points every row
 * that refers to it at the kept record, then deletes it. The references come from the database's
 * foreign keys plus the keyless ones the catalogue declares; when a move would break a unique
 * rule, the absorbed side's twin rows are themselves merged into the kept side's, recursively,
 * with a table rule's columns summed first. All work runs on the caller's transaction through
 * prepared statements cached by their SQL, and Firebird errors come out as ErrorConsolidacion
 * naming table and columns. An optional observer hears each move, delete and change; vistaPrevia
 * uses one on a transaction it rolls back.
 */
#include "consolidacion/Consolidacion.h"

#include "consolidacion/EsquemaReferencias.h"
#include "consolidacion/FilaConsulta.h"
#include "consolidacion/RecolectorVistaPrevia.h"
#include "platform/Firebird.h"

#include <algorithm>
#include <set>

namespace {

// Firebird's row locator, used for tables without a primary key; columna leaves it unquoted, as
// quoting would turn it into an ordinary column name.
const QString DbKey = QStringLiteral("RDB$DB_KEY");

// References to references to ... a dropped row: deeper than this is a cycle.
constexpr int ProfundidadMaxima = 32;

// Quotes the name and prefixes the alias when there is one: ("a", X) gives a. and the quoted X,
// ("", RDB$DB_KEY) gives RDB$DB_KEY as it is.
QString columna(const QString& alias, const QString& nombre)
{
    const QString c = nombre == DbKey ? nombre : fbQuoteIdentifier(nombre);
    return alias.isEmpty() ? c : alias + u'.' + c;
}

// "a.X = :p0 and a.Y = :p1" over the columns, with the parameters prefijo0,
// prefijo1... (joined by ", " for a set clause).
QString iguales(const QString& alias, const QStringList& columnas, const QString& prefijo,
                const QString& separador = QStringLiteral(" and "))
{
    // Example: iguales("k", {A, B}, "h") gives k.A = :h0 and k.B = :h1, with A and B quoted.
    // Parameter names follow column positions, so asigna with the same prefix must get the values
    // in the same order.
    QStringList partes;
    for (qsizetype i = 0; i < columnas.size(); ++i)
        partes << columna(alias, columnas[i]) + QStringLiteral(" = :") + prefijo + QString::number(i);
    return partes.join(separador);
}

void asigna(FbQuery& q, const QString& prefijo, const QVariantList& valores)
{
    // Sets prefijo0, prefijo1... by position; an empty list sets nothing.
    for (qsizetype i = 0; i < valores.size(); ++i)
        q.paramByName(prefijo + QString::number(i)).setValue(valores[i]);
}

bool tieneNulos(const QVariantList& valores)
{
    // Any null means the key cannot match a referring row.
    return std::any_of(valores.begin(), valores.end(), [](const QVariant& v) { return v.isNull(); });
}

// columnasFiltro and valoresFiltro split the filter pairs in the same order, so the f0, f1...
// parameters line up with their columns.
QStringList columnasFiltro(const std::vector<std::pair<QString, QVariant>>& filtro)
{
    QStringList c;
    for (const auto& f : filtro)
        c << f.first;
    return c;
}

QVariantList valoresFiltro(const std::vector<std::pair<QString, QVariant>>& filtro)
{
    QVariantList v;
    for (const auto& f : filtro)
        v << f.second;
    return v;
}

} // namespace

// --- results -----------------------------------------------------------------------

qint64 ResultadoConsolidacion::totalMovidas() const
{
    // Each total sums its count over every table and column entry.
    qint64 n = 0;
    for (const auto& t : tablas)
        n += t.movidas;
    return n;
}

qint64 ResultadoConsolidacion::totalDescartadas() const
{
    qint64 n = 0;
    for (const auto& t : tablas)
        n += t.descartadas;
    return n;
}

qint64 ResultadoConsolidacion::totalSumadas() const
{
    qint64 n = 0;
    for (const auto& t : tablas)
        n += t.sumadas;
    return n;
}

// Linear search; null when the pair has no entry, which after consolida includes every pair whose
// counts were all zero.
const MovimientoReferencias* ResultadoConsolidacion::de(const QString& tabla, const QString& columna) const
{
    for (const auto& t : tablas)
        if (t.tabla == tabla && t.columna == columna)
            return &t;
    return nullptr;
}

// An entry with the same table and column has its three counts added, a new one is appended, and
// the list is re-sorted by table then column, the order consolida leaves. Deleted records add up,
// and rows and warnings are appended.
void ResultadoConsolidacion::suma(const ResultadoConsolidacion& otro)
{
    for (const auto& t : otro.tablas) {
        auto it = std::find_if(tablas.begin(), tablas.end(), [&](const MovimientoReferencias& m) {
            return m.tabla == t.tabla && m.columna == t.columna;
        });
        if (it == tablas.end()) {
            tablas.push_back(t);
        } else {
            it->movidas += t.movidas;
            it->descartadas += t.descartadas;
            it->sumadas += t.sumadas;
        }
    }
    std::sort(tablas.begin(), tablas.end(), [](const MovimientoReferencias& a, const MovimientoReferencias& b) {
        return a.tabla != b.tabla ? a.tabla < b.tabla : a.columna < b.columna;
    });
    eliminados += otro.eliminados;
    filas.insert(filas.end(), otro.filas.begin(), otro.filas.end());
    avisos << otro.avisos;
}

// With an empty table the message is just the base text; otherwise it is prefixed by the table and
// column, with "\r" before the base text. The pieces and the Firebird codes are also kept apart.
ErrorConsolidacion::ErrorConsolidacion(const QString& tabla, const QString& columna, const QString& textoBase,
                                       std::vector<long> codigos)
    : std::runtime_error((tabla.isEmpty() ? textoBase
                                          : QStringLiteral("No se pudieron pasar las referencias de la tabla ") + tabla
                                  + QStringLiteral(" (") + columna + QStringLiteral("):\r") + textoBase)
                             .toStdString())
    , m_tabla(tabla)
    , m_columna(columna)
    , m_textoBase(textoBase)
    , m_codigos(std::move(codigos))
{
}

// The full message built by the constructor.
QString ErrorConsolidacion::texto() const
{
    return QString::fromStdString(what());
}

// --- the engine ----------------------------------------------------------------------

// One row, by its primary key or, in a table without one, by its db_key.
struct Consolidador::Fila {
    // Columns and values pair by position; a db_key value is held as bytes.
    QStringList columnas;
    QVariantList valores;
};

// One way of referring to a table: a foreign key, or a table of the catalogue's own.
struct Consolidador::Referencia {
    QString tabla;
    QStringList columnas;        // in the referring table
    QStringList columnasDestino; // in the referred table, paired by position
    // Fixed column values the referring rows must also have, as NOM_TABLA in datosAdicionales.
    std::vector<std::pair<QString, QVariant>> filtro;
    std::vector<QStringList> unicas; // beyond the table's unique indexes
    QString etiqueta() const { return columnas.join(QStringLiteral(", ")); }
};

// The schema comes from EsquemaReferencias::de(db); consolida refreshes it before each merge.
Consolidador::Consolidador(FbDatabase& db, FbTransaction& tr, const QString& tabla, const QString& columnaId,
                           ParticularesCatalogo particulares)
    : m_db(db)
    , m_tr(tr)
    , m_tabla(tabla)
    , m_columnaId(columnaId)
    , m_particulares(std::move(particulares))
    , m_esquema(EsquemaReferencias::de(db))
{
}

Consolidador::~Consolidador() = default;

// Statements are cached by their SQL joined with newlines, so the same text reuses its prepared
// query; each call closes it first and counts one use in m_sentencias. Every caller of that SQL
// gets the same FbQuery, so a caller must be done with it before the same SQL is asked for again;
// descartaGemelas reads all its pairs and closes before recursing.
FbQuery& Consolidador::sentencia(const QStringList& sql)
{
    const QString clave = sql.join(u'\n');
    auto it = m_sentenciasPreparadas.find(clave);
    if (it == m_sentenciasPreparadas.end()) {
        auto q = std::make_unique<FbQuery>(m_db, m_tr);
        q->setSql(sql);
        it = m_sentenciasPreparadas.emplace(clave, std::move(q)).first;
    }
    it->second->close();
    ++m_sentencias;
    return *it->second;
}

// Finds or adds the entry with zero counts. The reference points into m_resultado.tablas, which an
// added entry can move, so it is used at once and not held across another call.
MovimientoReferencias& Consolidador::cuenta(const QString& tabla, const QString& columna)
{
    for (auto& t : m_resultado.tablas)
        if (t.tabla == tabla && t.columna == columna)
            return t;
    m_resultado.tablas.push_back({tabla, columna, 0, 0});
    return m_resultado.tablas.back();
}

// A table without a primary key is located by its db_key.
QStringList Consolidador::localizador(const QString& tabla)
{
    const QStringList& pk = m_esquema.llavePrimaria(tabla, m_tr);
    return pk.isEmpty() ? QStringList {DbKey} : pk;
}

// Reads the locator of tabla from the query's fields starting at desde: with a key of two columns
// and desde 2, fields 2 and 3.
Consolidador::Fila Consolidador::filaPorLlave(const QString& tabla, FbQuery& q, int desde)
{
    Fila f;
    f.columnas = localizador(tabla);
    for (qsizetype i = 0; i < f.columnas.size(); ++i) {
        const int campo = desde + int(i);
        f.valores << (f.columnas[i] == DbKey ? QVariant(q.asBytes(campo)) : q.asVariant(campo));
    }
    return f;
}

// Every foreign key pointing at tabla, and, for the merged table only, the declared keyless
// references, each pairing its column with m_columnaId. Duplicates by table and column list are
// dropped with the first kept, so a declared reference matching a foreign key loses its filter and
// extra rules. The stable sort by table then columns gives a fixed order.
std::vector<Consolidador::Referencia> Consolidador::referenciasDe(const QString& tabla)
{
    std::vector<Referencia> refs;
    std::set<std::pair<QString, QString>> vistas;
    auto agrega = [&](Referencia r) {
        if (vistas.insert({r.tabla, r.etiqueta()}).second)
            refs.push_back(std::move(r));
    };
    for (const LlaveForanea& fk : m_esquema.referenciasA(tabla, m_tr))
        agrega({fk.tabla, fk.columnas, fk.columnasDestino, {}, {}});
    if (tabla == m_tabla)
        for (const ReferenciaSinLlave& r : m_particulares.referenciasSinLlave)
            agrega({r.tabla, {r.columna}, {m_columnaId}, r.filtro, r.unicas});
    std::stable_sort(refs.begin(), refs.end(), [](const Referencia& a, const Referencia& b) {
        return a.tabla != b.tabla ? a.tabla < b.tabla : a.etiqueta() < b.etiqueta();
    });
    return refs;
}

// Columns equal to the row's locator need no read; others are selected from the row, as a unique
// column a foreign key refers to instead of the primary key. An empty list means the row is gone.
QVariantList Consolidador::valores(const QString& tabla, const Fila& fila, const QStringList& columnas)
{
    if (columnas == fila.columnas)
        return fila.valores;
    QStringList lista;
    for (const QString& c : columnas)
        lista << columna({}, c);
    FbQuery& q = sentencia({QStringLiteral("select ") + lista.join(QStringLiteral(", ")),
                            QStringLiteral("from ") + fbQuoteIdentifier(tabla),
                            QStringLiteral("where ") + iguales({}, fila.columnas, QStringLiteral("l"))});
    asigna(q, QStringLiteral("l"), fila.valores);
    q.execQuery();
    QVariantList v;
    if (!q.eof())
        for (int i = 0; i < columnas.size(); ++i)
            v << q.asVariant(i);
    q.close();
    return v;
}

// The kept id must exist, each absorbed id other than the kept one must too, and at least one must
// remain; a repeated absorbed id passes here and consolida skips it. These errors carry no table,
// so their message is the bare text.
void Consolidador::compruebaRegistros(qint64 conservado, const std::vector<qint64>& absorbidos)
{
    auto existe = [this](qint64 id) {
        try {
            FbQuery& q = sentencia({QStringLiteral("select 1 from ") + fbQuoteIdentifier(m_tabla),
                                    QStringLiteral("where ") + iguales({}, {m_columnaId}, QStringLiteral("id"))});
            q.paramByName(QStringLiteral("id0")).setInt64(id);
            q.execQuery();
            const bool hay = !q.eof();
            q.close();
            return hay;
        } catch (const FbError& e) {
            throw ErrorConsolidacion(m_tabla, m_columnaId, e.text(), e.codes());
        }
    };
    if (!existe(conservado))
        throw ErrorConsolidacion(
            {}, m_columnaId, QStringLiteral("El registro que se conserva (ID = %1) ya no existe").arg(conservado), {});
    bool alguno = false;
    for (qint64 id : absorbidos) {
        if (id == conservado)
            continue;
        if (!existe(id))
            throw ErrorConsolidacion({}, m_columnaId,
                                     QStringLiteral("El registro que se absorbe (ID = %1) no existe").arg(id), {});
        alguno = true;
    }
    if (!alguno)
        throw ErrorConsolidacion({}, m_columnaId,
                                 QStringLiteral("No hay nada que absorber: el único registro es el que se conserva "
                                                "(ID = %1)")
                                     .arg(conservado),
                                 {});
}

ResultadoConsolidacion Consolidador::consolida(qint64 conservado, const std::vector<qint64>& absorbidos)
{
    // State from a former call is cleared before anything runs.
    m_resultado = {};
    m_sentencias = 0;
    // The catalogue is read afresh for every merge: a foreign key added
    // since the last one is followed (it is cheap next to the merge).
    m_esquema.renueva();
    compruebaRegistros(conservado, absorbidos);

    // Rules are checked before anything moves.
    aplicaReglas();
    // Read once and reused for every absorbed id.
    const std::vector<Referencia> refs = referenciasDe(m_tabla);
    const Fila kept {{m_columnaId}, {QVariant(conservado)}};
    // Ids already done, starting with the kept one, are skipped: with kept 5 and absorbed {7, 7,
    // 9}, 7 runs with m_orden 1 and 9 with 2.
    std::set<qint64> hechos {conservado};
    m_orden = 0;
    // Runs the optional start or end step on the merge's transaction, turning a Firebird error
    // into ErrorConsolidacion.
    auto alrededor = [this](const std::function<void(FbDatabase&, FbTransaction&)>& paso) {
        if (!paso)
            return;
        try {
            paso(m_db, m_tr);
        } catch (const FbError& e) {
            throw ErrorConsolidacion(m_tabla, m_columnaId, e.text(), e.codes());
        }
    };
    alrededor(m_particulares.alEmpezar);
    for (qint64 absorbido : absorbidos) {
        if (!hechos.insert(absorbido).second)
            continue;
        ++m_orden;
        if (m_particulares.antesDeMover) {
            try {
                m_particulares.antesDeMover(m_db, m_tr, conservado, absorbido, m_orden);
            } catch (const FbError& e) {
                throw ErrorConsolidacion(m_tabla, m_columnaId, e.text(), e.codes());
            }
        }
        fusionaFila(m_tabla, kept, Fila {{m_columnaId}, {QVariant(absorbido)}}, refs, 0);
    }
    alrededor(m_particulares.alTerminar);
    // Sorted by table then column, as suma also leaves it, and entries with no count are dropped.
    std::sort(m_resultado.tablas.begin(), m_resultado.tablas.end(),
              [](const MovimientoReferencias& a, const MovimientoReferencias& b) {
                  return a.tabla != b.tabla ? a.tabla < b.tabla : a.columna < b.columna;
              });
    std::erase_if(m_resultado.tablas,
                  [](const MovimientoReferencias& m) { return !m.movidas && !m.descartadas && !m.sumadas; });
    return m_resultado;
}

// For each reference the referred columns are read on both rows: an absorbed row without values is
// skipped, a kept row without them stops the merge, and equal values need no move. Then the
// observer hears of the delete and the absorbed row is deleted. Only at depth 0, the catalogue
// record itself, is a missing row an error and the delete counted in eliminados.
void Consolidador::fusionaFila(const QString& tabla, const Fila& conservada, const Fila& absorbida,
                               const std::vector<Referencia>& referencias, int profundidad)
{
    // Each level of twins adds one; past 32 the references are taken to form a cycle.
    if (profundidad > ProfundidadMaxima)
        throw ErrorConsolidacion(tabla, absorbida.columnas.join(QStringLiteral(", ")),
                                 QStringLiteral("Las referencias entre tablas forman un ciclo"), {});
    for (const Referencia& ref : referencias) {
        QVariantList desde, hacia;
        try {
            desde = valores(tabla, absorbida, ref.columnasDestino);
            if (desde.isEmpty() || tieneNulos(desde))
                continue; // nothing can refer through a null key
            hacia = valores(tabla, conservada, ref.columnasDestino);
        } catch (const FbError& e) {
            throw ErrorConsolidacion(tabla, ref.columnasDestino.join(QStringLiteral(", ")), e.text(), e.codes());
        }
        if (hacia.isEmpty() || tieneNulos(hacia))
            throw ErrorConsolidacion(ref.tabla, ref.etiqueta(),
                                     QStringLiteral("La fila que se conserva en ") + tabla
                                         + QStringLiteral(" no tiene valor en ")
                                         + ref.columnasDestino.join(QStringLiteral(", ")),
                                     {});
        if (desde != hacia)
            mueveReferencia(ref, desde, hacia, profundidad);
    }
    try {
        if (m_observador) {
            FilaConsolidacion repetida;
            // A twin merged below the top has its kept row passed as the repeated one: whole when
            // located by db_key, else its key; at depth 0 it stays empty.
            if (profundidad > 0)
                repetida = conservada.columnas == QStringList {DbKey}
                    ? filaCompleta(tabla, conservada)
                    : FilaConsolidacion {conservada.columnas, conservada.valores};
            // The absorbed row is read whole before the delete below removes it.
            m_observador->borra(tabla, filaCompleta(tabla, absorbida), repetida);
        }
        FbQuery& q = sentencia({QStringLiteral("delete from ") + fbQuoteIdentifier(tabla),
                                QStringLiteral("where ") + iguales({}, absorbida.columnas, QStringLiteral("l"))});
        asigna(q, QStringLiteral("l"), absorbida.valores);
        q.execQuery();
        if (profundidad == 0) {
            const qint64 borrados = q.rowsAffected();
            // Gone since it was checked (another user merged it first): this
            // merge moved nothing of it and must not count as one.
            if (borrados == 0)
                throw ErrorConsolidacion({}, m_columnaId,
                                         QStringLiteral("El registro que se absorbe (ID = %1) no existe")
                                             .arg(absorbida.valores.value(0).toLongLong()),
                                         {});
            m_resultado.eliminados += int(borrados);
        }
    } catch (const FbError& e) {
        throw ErrorConsolidacion(tabla, absorbida.columnas.join(QStringLiteral(", ")), e.text(), e.codes());
    }
}

// Gathers the unique rules holding a moved column: the database's unique keys and the declared
// ones, the reference's own and the catalogue's. With none, or only database ones, the update is
// tried first; a refusal is rethrown when there are no rules, else the twins are dropped and the
// update runs again. A declared rule on a moved column has its twins dropped before any update.
void Consolidador::mueveReferencia(const Referencia& ref, const QVariantList& desde, const QVariantList& hacia,
                                   int profundidad)
{
    try {
        // The rules a moved row could break: those that hold a moved column.
        auto tocaColumna = [&](const QStringList& u) {
            return std::any_of(u.begin(), u.end(), [&](const QString& c) { return ref.columnas.contains(c); });
        };
        std::vector<QStringList> unicas;
        for (const LlaveUnica& u : m_esquema.llavesUnicas(ref.tabla, m_tr))
            if (tocaColumna(u.columnas))
                unicas.push_back(u.columnas);
        std::vector<QStringList> declaradas = ref.unicas;
        for (QStringList& u : unicasDeclaradas(ref.tabla))
            declaradas.push_back(std::move(u));
        // True when no declared rule holds a moved column, so the database alone enforces the
        // rules that do.
        const bool soloDeLaBase = std::none_of(declaradas.begin(), declaradas.end(), tocaColumna);
        for (const QStringList& u : declaradas)
            if (tocaColumna(u))
                unicas.push_back(u);

        // Rules the database enforces itself are checked by the move: most
        // moves meet no twin, and a refused one is undone as a whole (every
        // statement is atomic) and tried again once the twins are dropped,
        // whatever refused it (a trigger may guard a rule before its index
        // does). Rules only the catalogue knows of are looked at first.
        if (unicas.empty() || soloDeLaBase) {
            try {
                mueveFilas(ref, desde, hacia, profundidad);
                return;
            } catch (const FbError&) {
                if (unicas.empty())
                    throw;
                // Twins or not, the second move below says what the refusal was.
            }
        }
        descartaGemelas(ref, unicas, desde, hacia, profundidad);
        mueveFilas(ref, desde, hacia, profundidad);
    } catch (const FbError& e) {
        throw ErrorConsolidacion(ref.tabla, ref.etiqueta(), e.text(), e.codes());
    }
}

// For each rule, joins the absorbed record's rows (alias a, columns equal to desde plus the
// filter) to the kept record's (alias k, equal to hacia, same filter) that agree on the rule's
// other columns. With unique (CLIENTE_ID, ARTICULO_ID) and CLIENTE_ID moving 7 to 5, row (7, 30)
// pairs with (5, 30). Each absorbed twin is summed into its pair when the table has a rule, merged
// into it one level deeper, and counted as summed or dropped.
void Consolidador::descartaGemelas(const Referencia& ref, const std::vector<QStringList>& unicas,
                                   const QVariantList& desde, const QVariantList& hacia, int profundidad)
{
    const QStringList filtro = columnasFiltro(ref.filtro);
    const QStringList loc = localizador(ref.tabla);
    const QString tablaSql = fbQuoteIdentifier(ref.tabla);
    std::vector<Referencia> referenciasFila;
    bool leidas = false;
    for (const QStringList& unica : unicas) {
        // Rows of the absorbed record with a twin among the kept record's rows.
        QStringList enlace {iguales(QStringLiteral("k"), ref.columnas, QStringLiteral("h"))};
        // Rule columns among the moved ones are already matched through the h parameters.
        for (const QString& c : unica)
            if (!ref.columnas.contains(c))
                enlace << columna(QStringLiteral("k"), c) + QStringLiteral(" = ") + columna(QStringLiteral("a"), c);
        QStringList donde {iguales(QStringLiteral("a"), ref.columnas, QStringLiteral("d"))};
        if (!filtro.isEmpty()) {
            enlace << iguales(QStringLiteral("k"), filtro, QStringLiteral("f"));
            donde << iguales(QStringLiteral("a"), filtro, QStringLiteral("f"));
        }
        // The a locator comes first and the k locator after, where filaPorLlave reads them: at 0
        // and at loc.size().
        QStringList campos;
        for (const QString& c : loc)
            campos << columna(QStringLiteral("a"), c);
        for (const QString& c : loc)
            campos << columna(QStringLiteral("k"), c);
        FbQuery& q = sentencia({QStringLiteral("select ") + campos.join(QStringLiteral(", ")),
                                QStringLiteral("from ") + tablaSql + QStringLiteral(" a"),
                                QStringLiteral("join ") + tablaSql + QStringLiteral(" k on (")
                                    + enlace.join(QStringLiteral(" and ")) + u')',
                                QStringLiteral("where ") + donde.join(QStringLiteral(" and "))});
        asigna(q, QStringLiteral("h"), hacia);
        asigna(q, QStringLiteral("d"), desde);
        asigna(q, QStringLiteral("f"), valoresFiltro(ref.filtro));
        q.execQuery();
        std::vector<std::pair<Fila, Fila>> pares;
        for (; !q.eof(); q.next())
            pares.emplace_back(filaPorLlave(ref.tabla, q, 0), filaPorLlave(ref.tabla, q, int(loc.size())));
        q.close();
        if (pares.empty())
            continue;
        // The twin table's own references are read once per call, and only if some twin turns up.
        if (!leidas) {
            referenciasFila = referenciasDe(ref.tabla);
            leidas = true;
        }
        const ReglaTabla* regla = m_reglasVigentes.de(ref.tabla);
        for (const auto& [absorbida, conservada] : pares) {
            // Summing runs before the merge, since its subquery reads the absorbed row the merge
            // deletes.
            if (regla)
                sumaFila(ref.tabla, *regla, conservada, absorbida);
            fusionaFila(ref.tabla, conservada, absorbida, referenciasFila, profundidad + 1);
            ++(regla ? cuenta(ref.tabla, ref.etiqueta()).sumadas : cuenta(ref.tabla, ref.etiqueta()).descartadas);
        }
    }
}

// Sets the moved columns to hacia, plus at depth 0 any extra assignments the catalogue gives for
// this table and m_orden, where the columns equal desde and the filter holds. For one column C and
// one extra X: set C = :h0, X = :e0 where C = :d0.
void Consolidador::mueveFilas(const Referencia& ref, const QVariantList& desde, const QVariantList& hacia,
                              int profundidad)
{
    Asignaciones extra;
    if (profundidad == 0 && m_particulares.asignaciones)
        extra = m_particulares.asignaciones(ref.tabla, m_orden);
    QStringList columnasExtra;
    QVariantList valoresExtra;
    for (const auto& [c, v] : extra) {
        columnasExtra << c;
        valoresExtra << v;
    }
    QStringList sets {iguales({}, ref.columnas, QStringLiteral("h"), QStringLiteral(", "))};
    if (!columnasExtra.isEmpty())
        sets << iguales({}, columnasExtra, QStringLiteral("e"), QStringLiteral(", "));
    const QStringList filtro = columnasFiltro(ref.filtro);
    QStringList donde {iguales({}, ref.columnas, QStringLiteral("d"))};
    if (!filtro.isEmpty())
        donde << iguales({}, filtro, QStringLiteral("f"));
    FbQuery& u = sentencia({QStringLiteral("update ") + fbQuoteIdentifier(ref.tabla),
                            QStringLiteral("set ") + sets.join(QStringLiteral(", ")),
                            QStringLiteral("where ") + donde.join(QStringLiteral(" and "))});
    asigna(u, QStringLiteral("h"), hacia);
    asigna(u, QStringLiteral("e"), valoresExtra);
    asigna(u, QStringLiteral("d"), desde);
    asigna(u, QStringLiteral("f"), valoresFiltro(ref.filtro));
    // The rows are read before the update, and told only once it has run:
    // a refused update (twins to drop first) moved nothing.
    std::vector<FilaConsolidacion> filas;
    if (m_observador)
        filas = filasAMover(ref, donde, desde, valoresFiltro(ref.filtro));
    u.execQuery();
    if (m_observador)
        avisaMovidas(ref, filas, ref.columnas + columnasExtra, hacia + valoresExtra);
    // Counts the rows the update reports, creating the entry only when there is at least one.
    if (const qint64 n = u.rowsAffected())
        cuenta(ref.tabla, ref.etiqueta()).movidas += n;
}

// Every column of the row, or an empty row if it is gone.
FilaConsolidacion Consolidador::filaCompleta(const QString& tabla, const Fila& fila)
{
    FbQuery& q = sentencia({QStringLiteral("select * from ") + fbQuoteIdentifier(tabla),
                            QStringLiteral("where ") + iguales({}, fila.columnas, QStringLiteral("l"))});
    asigna(q, QStringLiteral("l"), fila.valores);
    q.execQuery();
    const FilaConsolidacion f = q.eof() ? FilaConsolidacion {} : filaDe(q);
    q.close();
    return f;
}

// The rows the update of mueveFilas is about to move, whole, read with the
// same condition on the same transaction just before it runs.
std::vector<FilaConsolidacion> Consolidador::filasAMover(const Referencia& ref, const QStringList& donde,
                                                         const QVariantList& desde, const QVariantList& filtro)
{
    // Uses the update's own condition with the same d and f parameters, so it reads the same rows.
    FbQuery& q = sentencia({QStringLiteral("select * from ") + fbQuoteIdentifier(ref.tabla),
                            QStringLiteral("where ") + donde.join(QStringLiteral(" and "))});
    asigna(q, QStringLiteral("d"), desde);
    asigna(q, QStringLiteral("f"), filtro);
    q.execQuery();
    std::vector<FilaConsolidacion> filas;
    for (; !q.eof(); q.next())
        filas.push_back(filaDe(q));
    q.close();
    return filas;
}

// For each moved row the observer gets its primary key values, or the whole row without a key,
// then the moved columns' values before and after. toma picks columns by name from the row, null
// where the row has none.
void Consolidador::avisaMovidas(const Referencia& ref, const std::vector<FilaConsolidacion>& filas,
                                const QStringList& columnas, const QVariantList& despues)
{
    const QStringList& pk = m_esquema.llavePrimaria(ref.tabla, m_tr);
    auto toma = [](const FilaConsolidacion& f, const QStringList& nombres) {
        FilaConsolidacion r;
        for (const QString& n : nombres) {
            const qsizetype i = f.columnas.indexOf(n);
            r.columnas << n;
            r.valores << (i >= 0 ? f.valores[i] : QVariant());
        }
        return r;
    };
    for (const FilaConsolidacion& f : filas)
        m_observador->mueve(ref.tabla, pk.isEmpty() ? f : toma(f, pk), toma(f, columnas),
                            FilaConsolidacion {columnas, despues});
}

// Runs a whole merge on a transaction of its own with a collecting observer and rolls it back, so
// the result and rows describe the merge without keeping it. The inner block ends the merger and
// collector before the rollback.
ResultadoConsolidacion Consolidador::vistaPrevia(FbDatabase& db, const QString& tabla, const QString& columnaId,
                                                 const ParticularesCatalogo& particulares, qint64 conservado,
                                                 const std::vector<qint64>& absorbidos)
{
    FbTransaction tr(db);
    tr.start();
    ResultadoConsolidacion r;
    {
        RecolectorVistaPrevia recolector(db, tr);
        Consolidador c(db, tr, tabla, columnaId, particulares);
        c.setObservador(&recolector);
        r = c.consolida(conservado, absorbidos);
        r.filas = recolector.filas();
    }
    tr.rollback();
    return r;
}

// --- rules per table -----------------------------------------------------------------

// The rules of this merge: given, or the installation's, checked against
// the database (a bad rule stops the merge before anything moves).
void Consolidador::aplicaReglas()
{
    // A rule set given to this merger is copied, otherwise the installation's is used; revisa
    // checks it against the database.
    m_reglasVigentes = m_reglas ? *m_reglas : ReglasConsolidacion::instaladas();
    try {
        m_reglasVigentes.revisa(m_db, m_tr);
    } catch (const FbError& e) {
        throw ErrorConsolidacion(m_tabla, m_columnaId, e.text(), e.codes());
    }
}

// Runs the same check without merging, leaving m_reglasVigentes set.
void Consolidador::compruebaReglas()
{
    aplicaReglas();
}

// The declared unique rules of one table.
std::vector<QStringList> Consolidador::unicasDeclaradas(const QString& tabla) const
{
    std::vector<QStringList> r;
    for (const UnicaDeclarada& u : m_particulares.unicas)
        if (u.tabla == tabla)
            r.push_back(u.columnas);
    return r;
}

// A row of running totals that repeats a kept row: the rule's columns are
// added to the kept row's (by the database, in the columns' own types)
// before the absorbed row goes. The observer hears the kept row's change.
void Consolidador::sumaFila(const QString& tabla, const ReglaTabla& regla, const Fila& conservada,
                            const Fila& absorbida)
{
    const QString tablaSql = fbQuoteIdentifier(tabla);
    // Subquery for the absorbed row's value, keyed by parameters a0, a1...; coalesce makes a
    // missing or null value 0. With kept 10 and absorbed null the result is 10; with kept null and
    // absorbed 4 it is 4.
    auto deLaAbsorbida = [&](const QString& c) {
        return QStringLiteral("coalesce((select ") + columna(QStringLiteral("a"), c) + QStringLiteral(" from ")
            + tablaSql + QStringLiteral(" a where ")
            + iguales(QStringLiteral("a"), absorbida.columnas, QStringLiteral("a")) + QStringLiteral("), 0)");
    };
    try {
        // With an observer the same sums are selected first, before and after side by side, so the
        // change told matches the update below.
        if (m_observador) {
            QStringList campos;
            for (const QString& c : regla.suma)
                campos << columna({}, c);
            for (const QString& c : regla.suma)
                campos << QStringLiteral("coalesce(") + columna({}, c) + QStringLiteral(", 0) + ") + deLaAbsorbida(c);
            FbQuery& q = sentencia({QStringLiteral("select ") + campos.join(QStringLiteral(", ")),
                                    QStringLiteral("from ") + tablaSql,
                                    QStringLiteral("where ") + iguales({}, conservada.columnas, QStringLiteral("k"))});
            asigna(q, QStringLiteral("k"), conservada.valores);
            asigna(q, QStringLiteral("a"), absorbida.valores);
            q.execQuery();
            FilaConsolidacion antes {regla.suma, {}}, despues {regla.suma, {}};
            for (int i = 0; i < regla.suma.size(); ++i) {
                antes.valores << q.asVariant(i);
                despues.valores << q.asVariant(int(regla.suma.size()) + i);
            }
            q.close();
            const FilaConsolidacion llave = conservada.columnas == QStringList {DbKey}
                ? filaCompleta(tabla, conservada)
                : FilaConsolidacion {conservada.columnas, conservada.valores};
            m_observador->cambia(tabla, llave, antes, despues);
        }
        QStringList sets;
        for (const QString& c : regla.suma)
            sets << columna({}, c) + QStringLiteral(" = coalesce(") + columna({}, c) + QStringLiteral(", 0) + ")
                    + deLaAbsorbida(c);
        FbQuery& u
            = sentencia({QStringLiteral("update ") + tablaSql, QStringLiteral("set ") + sets.join(QStringLiteral(", ")),
                         QStringLiteral("where ") + iguales({}, conservada.columnas, QStringLiteral("k"))});
        asigna(u, QStringLiteral("k"), conservada.valores);
        asigna(u, QStringLiteral("a"), absorbida.valores);
        u.execQuery();
    } catch (const FbError& e) {
        throw ErrorConsolidacion(tabla, regla.suma.join(QStringLiteral(", ")), e.text(), e.codes());
    }
}

// Every field of the current row by name and value, in select order.
FilaConsolidacion filaDe(const FbQuery& q)
{
    FilaConsolidacion f;
    for (int i = 0; i < q.fieldCount(); ++i) {
        f.columnas << q.fieldName(i);
        f.valores << q.asVariant(i);
    }
    return f;
}

// A keyless reference: ELEM_ID refers to the merged record only in rows whose NOM_TABLA is
// nomTabla, and the unique rule makes twin rows of the two records merge before the move.
ReferenciaSinLlave datosAdicionales(const QString& nomTabla)
{
    // One row per table, record and kind, whether or not the database says so.
    return {QStringLiteral("DATOS_ADICIONALES"),
            QStringLiteral("ELEM_ID"),
            {{QStringLiteral("NOM_TABLA"), nomTabla}},
            {{QStringLiteral("NOM_TABLA"), QStringLiteral("ELEM_ID"), QStringLiteral("TIPO_REG")}}};
}
