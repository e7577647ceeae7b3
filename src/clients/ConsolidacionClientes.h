#pragma once
// What the client catalogue adds to the merge engine: the absorbed clients'
// addresses arrive as further addresses, named by the merge's counter, and
// the advance-payment trigger is switched off around the transfer (SYSDBA).

#include "consolidacion/Consolidacion.h"

namespace clientes {

inline const QString Tabla = QStringLiteral("CLIENTES");
inline const QString ColumnaId = QStringLiteral("CLIENTE_ID");

ParticularesCatalogo particulares();

}
