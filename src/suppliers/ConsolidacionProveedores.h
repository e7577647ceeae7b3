#pragma once
// What the supplier catalogue adds to the merge engine. A price list of an
// absorbed supplier whose name the kept one already has is dropped and
// whatever used it (purchase prices, policies) moves to the kept one's list
// of that name; only such colliding rows are dropped, any other refusal rolls
// the merge back.

#include "consolidacion/Consolidacion.h"

namespace proveedores {

inline const QString Tabla = QStringLiteral("PROVEEDORES");
inline const QString ColumnaId = QStringLiteral("PROVEEDOR_ID");

ParticularesCatalogo particulares();

}
