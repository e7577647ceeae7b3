/*
 * Runs a document merge in a single database transaction for the batch tests. When a merge is to
 * be recorded, it first reads the kept and absorbed articles for the history. Then, for each
 * absorbed article, it moves the rows of four line tables to the kept article and deletes the
 * absorbed one, adding up the rows moved per table. The history entry is written in the same
 * transaction, and the transaction is rolled back for a preview or committed otherwise.
 */
#include "support/FusionPrueba.h"

#include "consolidacion/HistorialConsolidaciones.h"
#include "depuracion/ConsolidacionLote.h"
#include "platform/Firebird.h"

namespace {

// The principal key first, as the history shows it.
RegistroConsolidado registroHistorial(FbDatabase& db, FbTransaction& tr, qint64 id)
{
    // Reads the kept or absorbed article's id, one of its keys and its name. Trailing blanks are
    // trimmed from the text columns.
    FbQuery q(db, tr);
    q.setTrimTrailing(true);
    // The subquery takes one key: keys whose role has es_ppal set sort first, and ties go to the
    // alphabetically lowest key.
    q.setSql({QStringLiteral("SELECT (SELECT FIRST 1 k.clave_articulo FROM claves_articulos k"),
              QStringLiteral("   JOIN roles_claves_articulos r ON r.rol_clave_art_id = k.rol_clave_art_id"),
              QStringLiteral("   WHERE k.articulo_id = a.articulo_id ORDER BY r.es_ppal DESC, k.clave_articulo),"),
              QStringLiteral(" a.nombre FROM articulos a WHERE a.articulo_id = :id")});
    q.paramByName(QStringLiteral("id")).setInt64(id);
    q.execQuery();
    return {id, q.asString(0), q.asString(1)};
}

} // namespace

ResultadoConsolidacion fusionaDocumentos(FbDatabase& db, qint64 conservado, const std::vector<qint64>& absorbidos,
                                         bool vistaPrevia, const QString& origenHistorial)
{
    // History is written only for a real merge that names an origin; a preview or an empty origin
    // records nothing.
    const bool registra = !vistaPrevia && !origenHistorial.isEmpty();
    if (registra)
        TablasPropias::prepara(db);
    // With nowait, a lock conflict raises at once instead of waiting. Read_committed with
    // rec_version reads the latest committed row versions.
    FbTransaction tr(db,
                     {QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("read_committed"),
                      QStringLiteral("rec_version")});
    tr.start();
    Consolidacion entrada;
    if (registra) {
        entrada.Usuario = QStringLiteral("SYSDBA");
        entrada.Empresa = EmpresaHistorial(db);
        entrada.Catalogo = QStringLiteral("articulos");
        entrada.Origen = origenHistorial;
        // The history records are read before the updates and deletions, while the absorbed
        // articles still exist.
        entrada.Conservado = registroHistorial(db, tr, conservado);
        for (qint64 x : absorbidos)
            entrada.Absorbidos.push_back(registroHistorial(db, tr, x));
    }
    ResultadoConsolidacion conteos;
    for (qint64 x : absorbidos) {
        for (const char* t : {"DOCTOS_VE_DET", "DOCTOS_CM_DET", "DOCTOS_IN_DET", "CAPAS_COSTOS"}) {
            FbQuery q(db, tr);
            q.setSql(
                {QStringLiteral("UPDATE %1 SET articulo_id = :k WHERE articulo_id = :x").arg(QLatin1StringView(t))});
            q.paramByName(QStringLiteral("k")).setInt64(conservado);
            q.paramByName(QStringLiteral("x")).setInt64(x);
            q.execQuery();
            ResultadoConsolidacion r;
            // Each statement's affected-row count goes in as a one-table result and is added to
            // the running totals through suma.
            r.tablas = {{QString::fromLatin1(t), QStringLiteral("ARTICULO_ID"), q.rowsAffected(), 0}};
            conteos.suma(r);
        }
        FbQuery d(db, tr);
        d.setSql({QStringLiteral("DELETE FROM articulos WHERE articulo_id = :x")});
        d.paramByName(QStringLiteral("x")).setInt64(x);
        d.execQuery(); // a remaining reference throws; the transaction rolls back as it goes
    }
    if (registra) {
        entrada.Conteos = conteos.tablas;
        // The entry is written through tr, so a rollback or a failed deletion also undoes the
        // history record.
        conteos.numero = HistorialConsolidaciones(db).registra(tr, entrada);
    }
    // A preview still runs every statement, so the counts show what would move, but nothing is
    // kept.
    if (vistaPrevia)
        tr.rollback();
    else
        tr.commit();
    return conteos;
}
