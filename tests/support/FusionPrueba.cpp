#include "support/FusionPrueba.h"

#include "depuracion/ConsolidacionLote.h"
#include "platform/Firebird.h"

ResultadoConsolidacion fusionaDocumentos(FbDatabase& db, int conservado, const std::vector<int>& absorbidos,
                                         bool vistaPrevia)
{
    FbTransaction tr(db,
                     {QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("read_committed"),
                      QStringLiteral("rec_version")});
    tr.start();
    ResultadoConsolidacion conteos;
    for (int x : absorbidos) {
        for (const char* t : {"DOCTOS_VE_DET", "DOCTOS_CM_DET", "DOCTOS_IN_DET", "CAPAS_COSTOS"}) {
            FbQuery q(db, tr);
            q.setSql(
                {QStringLiteral("UPDATE %1 SET articulo_id = :k WHERE articulo_id = :x").arg(QLatin1StringView(t))});
            q.paramByName(QStringLiteral("k")).setInt(conservado);
            q.paramByName(QStringLiteral("x")).setInt(x);
            q.execQuery();
            ResultadoConsolidacion r;
            r.tablas = {{QString::fromLatin1(t), QStringLiteral("ARTICULO_ID"), q.rowsAffected(), 0}};
            conteos.suma(r);
        }
        FbQuery d(db, tr);
        d.setSql({QStringLiteral("DELETE FROM articulos WHERE articulo_id = :x")});
        d.paramByName(QStringLiteral("x")).setInt(x);
        d.execQuery(); // a remaining reference throws; the transaction rolls back as it goes
    }
    if (vistaPrevia)
        tr.rollback();
    else
        tr.commit();
    return conteos;
}
