/*
 * Supplies the article catalogue's merge particulars and its deletion definition. The merge
 * particulars list the tables that reference articles without a declared key, plus the
 * additional-data rows.
 */
#include "articles/ConsolidacionArticulos.h"

namespace articulos {

ParticularesCatalogo particulares()
{
    ParticularesCatalogo p;
    p.referenciasSinLlave = {{QStringLiteral("CAPAS_COSTOS"), ColumnaId, {}, {}},
                             {QStringLiteral("ARTICULOS_DISCRETOS"), ColumnaId, {}, {}},
                             datosAdicionales(Tabla)};
    return p;
}

const DefinicionEliminacion& eliminacion()
{
    // This function-local static is built on the first call, and the same object is returned every
    // time.
    static const DefinicionEliminacion d {QStringLiteral("articulos"), QStringLiteral("articulo_id"), Tabla,
                                          QStringLiteral("¿Desea eliminar el artículo?"), Catalogo::Articulos};
    return d;
}

}
