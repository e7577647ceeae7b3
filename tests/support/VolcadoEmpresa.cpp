/*
 * vuelcaEmpresa reads the user tables and their columns from the system catalog inside one
 * read-only transaction. It then selects every row of each table and turns the rows into a sorted
 * list of '|'-joined texts. diferencias compares two such dumps table by table. Both sides are
 * sorted text, so rows compare by content whatever order the engine returns them in. The single
 * transaction gives every table the same snapshot.
 */
#include "support/VolcadoEmpresa.h"

#include "platform/Firebird.h"

#include <algorithm>
#include <set>

namespace {

// These columns record who last wrote a row and when, so they are dropped to keep a write followed
// by its undo from showing as a difference.
const QStringList ColumnasAuditoria {QStringLiteral("USUARIO_CREADOR"), QStringLiteral("FECHA_HORA_CREACION"),
                                     QStringLiteral("USUARIO_ULT_MODIF"), QStringLiteral("FECHA_HORA_ULT_MODIF")};

QString texto(const FbQuery& q, int i)
{
    // A marker unlike any empty string, so a null and '' compare as different.
    if (q.isNull(i))
        return QStringLiteral("<nulo>");
    return q.asString(i);
}

} // namespace

VolcadoEmpresa vuelcaEmpresa(FbDatabase& db)
{
    // Concurrency isolation gives one snapshot for all tables; nowait makes a lock conflict fail
    // at once instead of waiting.
    FbTransaction tr(db, {QStringLiteral("read"), QStringLiteral("concurrency"), QStringLiteral("nowait")});
    tr.start();
    std::map<QString, QStringList> columnas;
    {
        FbQuery q(db, tr);
        q.setTrimTrailing(true);
        // System relations are skipped by their flag and views by their BLR. Ordering by field
        // position keeps each table's columns in table order.
        q.setSql({QStringLiteral("select trim(r.rdb$relation_name), trim(f.rdb$field_name)"),
                  QStringLiteral("from rdb$relations r join rdb$relation_fields f"),
                  QStringLiteral("  on f.rdb$relation_name = r.rdb$relation_name"),
                  QStringLiteral("where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null"),
                  QStringLiteral("order by 1, f.rdb$field_position")});
        q.execQuery();
        for (; !q.eof(); q.next()) {
            const QString tabla = q.asString(0), columna = q.asString(1);
            // The program's own tables and the replication table are excluded by name before their
            // columns are collected.
            if (tabla.startsWith(QLatin1String("MERVANE_")) || tabla == QLatin1String("EXP_SYNC_ID"))
                continue;
            if (!ColumnasAuditoria.contains(columna))
                columnas[tabla] << columna;
            else
                columnas[tabla]; // a table with only audit columns still counts its rows
        }
    }
    VolcadoEmpresa v;
    for (const auto& [tabla, cols] : columnas) {
        QStringList lista;
        for (const QString& c : cols)
            lista << fbQuoteIdentifier(c);
        FbQuery q(db, tr);
        q.setTrimTrailing(true);
        // With no compared column the select yields the constant 1. A table with only audit
        // columns and three rows therefore dumps as ["1", "1", "1"], and a change in its row count
        // still shows.
        q.setSql({QStringLiteral("select ") + (lista.isEmpty() ? QStringLiteral("1") : lista.join(u',')),
                  QStringLiteral("from ") + fbQuoteIdentifier(tabla)});
        q.execQuery();
        QStringList filas;
        for (; !q.eof(); q.next()) {
            QStringList f;
            for (int i = 0; i < q.fieldCount(); ++i)
                f << texto(q, i);
            // One line per row: the values in column order joined by '|', for example
            // "10012|CEMENTO|<nulo>".
            filas << f.join(u'|');
        }
        filas.sort();
        v[tabla] = filas;
    }
    return v;
}

QString diferencias(const VolcadoEmpresa& antes, const VolcadoEmpresa& despues)
{
    // The union of both sides' table names, so a table that exists on one side only lists all its
    // rows.
    std::set<QString> tablas;
    for (const auto& [t, f] : antes)
        tablas.insert(t);
    for (const auto& [t, f] : despues)
        tablas.insert(t);
    QStringList r;
    for (const QString& t : tablas) {
        const auto a = antes.find(t), d = despues.find(t);
        // A table missing on one side counts as having no rows there.
        const QStringList fa = a == antes.end() ? QStringList() : a->second;
        const QStringList fd = d == despues.end() ? QStringList() : d->second;
        if (fa == fd)
            continue;
        r << t + u':';
        for (const QString& f : fa)
            if (!fd.contains(f))
                r << QStringLiteral("  - ") + f;
        for (const QString& f : fd)
            if (!fa.contains(f))
                r << QStringLiteral("  + ") + f;
    }
    // Example: table T with ["1|a"] before and ["1|b"] after gives "T:\n  - 1|a\n  + 1|b". Equal
    // dumps give an empty string.
    return r.join(u'\n');
}
