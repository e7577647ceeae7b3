#include "clients/ConsolidacionClientes.h"

namespace clientes {

ParticularesCatalogo particulares()
{
    ParticularesCatalogo p;
    p.referenciasSinLlave = {datosAdicionales(Tabla)};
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
