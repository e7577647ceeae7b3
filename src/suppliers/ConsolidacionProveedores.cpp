/*
 * Gives the merge engine the supplier catalogue's particulars: a single keyless reference, built
 * by datosAdicionales from the supplier table's name.
 */
#include "suppliers/ConsolidacionProveedores.h"

namespace proveedores {

ParticularesCatalogo particulares()
{
    ParticularesCatalogo p;
    p.referenciasSinLlave = {datosAdicionales(Tabla)};
    return p;
}

}
