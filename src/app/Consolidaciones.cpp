/*
 * Pairs each catalogue's name with the factory that builds its record without a window: articles
 * use their own function, clients and suppliers the registroSinVentana template.
 */
#include "app/Consolidaciones.h"

#include "articles/RegistroArticulo.h"
#include "clients/RegistroCliente.h"
#include "depuracion/CargaDuplicados.h"
#include "depuracion/ConsolidacionRegistro.h"
#include "suppliers/RegistroProveedor.h"

void registraConsolidaciones()
{
    registraFabricaRegistro(catalogoArticulos().Nombre, registroArticuloSinVentana);
    registraFabricaRegistro(catalogoClientes().Nombre, registroSinVentana<RegistroCliente>);
    registraFabricaRegistro(catalogoProveedores().Nombre, registroSinVentana<RegistroProveedor>);
}
