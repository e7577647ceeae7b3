#pragma once
// What the article catalogue adds to the merge engine and to deletion.

#include "catalog/EliminacionCatalogo.h"
#include "consolidacion/Consolidacion.h"

namespace articulos {

inline const QString Tabla = QStringLiteral("ARTICULOS");
inline const QString ColumnaId = QStringLiteral("ARTICULO_ID");

// Cost layers and serial or lot units refer to articles without a declared
// key; the additional-data rows by table name and value.
ParticularesCatalogo particulares();

const DefinicionEliminacion& eliminacion();

}
