/*
 * Registers the three catalogue list windows under ribbon module numbers 7, 91 and 92, then their
 * record editors and the windowless merge records, all through one call that the program and the
 * tests share.
 */
#include "app/Catalogos.h"

#include "app/Consolidaciones.h"
#include "articles/ui/Tfcat_articulos.h"
#include "articles/ui/Tfcat_articulos_lista.h"
#include "clients/ui/Tfcat_clientes.h"
#include "clients/ui/Tfcat_clientes_lista.h"
#include "suppliers/ui/Tfcat_proveedores.h"
#include "suppliers/ui/Tfcat_proveedores_lista.h"
#include "ventanas/MForm.h"

void registraCatalogos()
{
    registraModulo<Tfcat_articulos_lista>(7, QStringLiteral("Tfcat_articulos_lista"));
    registraModulo<Tfcat_clientes_lista>(91, QStringLiteral("Tfcat_clientes_lista"));
    registraModulo<Tfcat_proveedores_lista>(92, QStringLiteral("Tfcat_proveedores_lista"));
    registraEditorArticulos();
    registraEditorClientes();
    registraEditorProveedores();
    registraConsolidaciones();
}
