#include "clients/ConsolidacionClientes.h"

#include "platform/Firebird.h"

namespace {

// Only SYSDBA may switch the advance-payment trigger; inside the merge's
// transaction the switch takes effect at the commit, so a refusal of the
// trigger still rolls the whole merge back (nothing of an advance payment is
// ever lost).
void cambiaTriggerAnticipos(FbDatabase& db, FbTransaction& tr, bool activo)
{
    FbQuery q(db, tr);
    q.setTrimTrailing(true);
    q.setSql({QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE")});
    q.execQuery();
    const bool sysdba = q.asString(0).trimmed().toUpper() == QLatin1String("SYSDBA");
    q.close();
    if (!sysdba)
        return;
    q.setSql({QStringLiteral("alter trigger anticipos_cc_befupd_0 ")
              + (activo ? QStringLiteral("active") : QStringLiteral("inactive"))});
    q.execQuery();
    q.close();
}

} // namespace

namespace clientes {

ParticularesCatalogo particulares()
{
    ParticularesCatalogo p;
    p.referenciasSinLlave = {datosAdicionales(Tabla)};
    // A client's own key for an article is unique by a trigger alone (no
    // index says so): a key the kept client already uses for another
    // article is a collision like any other.
    p.unicas
        = {{QStringLiteral("ARTICULOS_CLIENTES"), {QStringLiteral("CLIENTE_ID"), QStringLiteral("CLAVE_ART_CLI")}}};
    p.alEmpezar = [](FbDatabase& db, FbTransaction& tr) { cambiaTriggerAnticipos(db, tr, false); };
    p.alTerminar = [](FbDatabase& db, FbTransaction& tr) { cambiaTriggerAnticipos(db, tr, true); };
    p.asignaciones = [](const QString& tabla, int orden) {
        Asignaciones a;
        if (tabla == QLatin1String("DIRS_CLIENTES"))
            a = {{QStringLiteral("ES_DIR_PPAL"), QStringLiteral("N")},
                 {QStringLiteral("NOMBRE_CONSIG"), QStringLiteral("Dirección principal ") + QString::number(orden)}};
        return a;
    };
    return p;
}

}
