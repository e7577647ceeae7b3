/*
 * Reads from the Firebird system tables, for a table, the foreign keys that refer to it, its
 * primary key columns and its unique indexes, and keeps each answer per table.
 * EsquemaReferencias::de hands out one object per connection and database name, created on first
 * request and kept in a program-wide list until olvida drops that connection's entries. Each query
 * method reads the catalogue once, through recuerda, on the transaction passed in, and returns a
 * reference into the object's maps. renueva empties those maps so the next calls read the
 * catalogue again.
 */
#include "consolidacion/EsquemaReferencias.h"

#include "platform/Firebird.h"

#include <memory>

namespace {

// The connection's address and the database name it had when the schema was created; together they
// pick the entry in de.
struct Entrada {
    FbDatabase* db;
    QString nombre;
    std::unique_ptr<EsquemaReferencias> esquema;
};

std::vector<Entrada>& cache()
{
    // Built on first use; entries live until olvida removes them or the program ends.
    static std::vector<Entrada> c;
    return c;
}

// Runs a select on the catalogue with the table's name as its one parameter.
template <typename F>
void leeCatalogo(FbDatabase& db, FbTransaction& tr, const QStringList& sql, const QString& tabla, F porFila)
{
    FbQuery q(db, tr);
    q.setSql(sql);
    q.paramByName(QStringLiteral("tabla")).setString(tabla);
    q.execQuery();
    for (; !q.eof(); q.next())
        porFila(q);
}

// What map holds for tabla, read by lee the first time.
template <typename T, typename F> const T& recuerda(std::map<QString, T>& map, const QString& tabla, F lee)
{
    // std::map keeps element addresses across later inserts, so the reference returned stays valid
    // while other tables are added, until renueva clears the map.
    auto it = map.find(tabla);
    if (it == map.end())
        it = map.emplace(tabla, lee()).first;
    return it->second;
}

} // namespace

QString nombreCatalogo(const QString& nombre)
{
    // Catalogue names are held in fixed-width CHAR columns padded with blanks; only trailing
    // blanks are cut, and a name of only blanks becomes empty.
    qsizetype fin = nombre.size();
    while (fin > 0 && nombre[fin - 1] == u' ')
        --fin;
    return nombre.left(fin);
}

EsquemaReferencias& EsquemaReferencias::de(FbDatabase& db)
{
    // Keyed by the connection and its database: a connection object reused for
    // another database gets a cache of its own.
    const QString nombre = db.databaseName();
    for (Entrada& e : cache())
        if (e.db == &db && e.nombre == nombre)
            return *e.esquema;
    cache().push_back({&db, nombre, std::unique_ptr<EsquemaReferencias>(new EsquemaReferencias(db))});
    return *cache().back().esquema;
}

void EsquemaReferencias::olvida(FbDatabase& db)
{
    // Drops every entry for the connection, whatever database name it was keyed with; references
    // de gave out for it must not be used after this.
    std::erase_if(cache(), [&](const Entrada& e) { return e.db == &db; });
}

void EsquemaReferencias::renueva()
{
    // References returned earlier by the three query methods point into these maps and must not be
    // used after this.
    m_referencias.clear();
    m_primarias.clear();
    m_unicas.clear();
}

const std::vector<LlaveForanea>& EsquemaReferencias::referenciasA(const QString& tabla, FbTransaction& tr)
{
    return recuerda(m_referencias, tabla, [&] { return leeReferencias(tabla, tr); });
}

std::vector<LlaveForanea> EsquemaReferencias::leeReferencias(const QString& tabla, FbTransaction& tr)
{
    // The referring key's columns are paired with the referenced key's by
    // their position in the two indexes.
    std::vector<LlaveForanea> llaves;
    leeCatalogo(
        m_db, tr,
        {QStringLiteral("select a.rdb$constraint_name, a.rdb$relation_name, e.rdb$field_name, d.rdb$field_name"),
         QStringLiteral("from rdb$ref_constraints b"),
         QStringLiteral("join rdb$relation_constraints a on (a.rdb$constraint_name = b.rdb$constraint_name)"),
         QStringLiteral("join rdb$relation_constraints c on (b.rdb$const_name_uq = c.rdb$constraint_name)"),
         QStringLiteral("join rdb$index_segments d on (c.rdb$index_name = d.rdb$index_name)"),
         QStringLiteral("join rdb$index_segments e on (a.rdb$index_name = e.rdb$index_name"),
         QStringLiteral("  and e.rdb$field_position = d.rdb$field_position)"),
         QStringLiteral("where a.rdb$constraint_type = 'FOREIGN KEY'"),
         QStringLiteral("and c.rdb$relation_name = :tabla"),
         QStringLiteral("order by a.rdb$relation_name, a.rdb$constraint_name, e.rdb$field_position")},
        tabla, [&](FbQuery& q) {
            const QString nombre = nombreCatalogo(q.asString(0));
            // Rows come ordered by referring table and constraint name, so a constraint's columns
            // arrive together and a new name starts a new key; for a two-column key each row adds
            // one referring column and its paired referenced column, keeping columnas and
            // columnasDestino in step.
            if (llaves.empty() || llaves.back().nombre != nombre)
                llaves.push_back({nombre, nombreCatalogo(q.asString(1)), {}, {}});
            llaves.back().columnas << nombreCatalogo(q.asString(2));
            llaves.back().columnasDestino << nombreCatalogo(q.asString(3));
        });
    return llaves;
}

const QStringList& EsquemaReferencias::llavePrimaria(const QString& tabla, FbTransaction& tr)
{
    return recuerda(m_primarias, tabla, [&] { return leePrimaria(tabla, tr); });
}

QStringList EsquemaReferencias::leePrimaria(const QString& tabla, FbTransaction& tr)
{
    QStringList columnas;
    leeCatalogo(m_db, tr,
                {QStringLiteral("select s.rdb$field_name"), QStringLiteral("from rdb$relation_constraints c"),
                 QStringLiteral("join rdb$index_segments s on (s.rdb$index_name = c.rdb$index_name)"),
                 QStringLiteral("where c.rdb$relation_name = :tabla"),
                 QStringLiteral("and c.rdb$constraint_type = 'PRIMARY KEY'"),
                 QStringLiteral("order by s.rdb$field_position")},
                tabla, [&](FbQuery& q) { columnas << nombreCatalogo(q.asString(0)); });
    return columnas;
}

const std::vector<LlaveUnica>& EsquemaReferencias::llavesUnicas(const QString& tabla, FbTransaction& tr)
{
    return recuerda(m_unicas, tabla, [&] { return leeUnicas(tabla, tr); });
}

std::vector<LlaveUnica> EsquemaReferencias::leeUnicas(const QString& tabla, FbTransaction& tr)
{
    // Every active unique index: those of primary keys and unique constraints
    // and those created on their own. Expression indexes have no segments and
    // so stay out; a collision under one fails the move like any refusal.
    std::vector<LlaveUnica> llaves;
    leeCatalogo(m_db, tr,
                {QStringLiteral("select i.rdb$index_name, s.rdb$field_name"), QStringLiteral("from rdb$indices i"),
                 QStringLiteral("join rdb$index_segments s on (s.rdb$index_name = i.rdb$index_name)"),
                 QStringLiteral("where i.rdb$relation_name = :tabla"), QStringLiteral("and i.rdb$unique_flag = 1"),
                 QStringLiteral("and coalesce(i.rdb$index_inactive, 0) = 0"),
                 QStringLiteral("order by i.rdb$index_name, s.rdb$field_position")},
                tabla, [&](FbQuery& q) {
                    const QString nombre = nombreCatalogo(q.asString(0));
                    // Same grouping as the foreign keys: rows ordered by index name keep each
                    // index's columns together, in segment order.
                    if (llaves.empty() || llaves.back().nombre != nombre)
                        llaves.push_back({nombre, {}});
                    llaves.back().columnas << nombreCatalogo(q.asString(1));
                });
    return llaves;
}
