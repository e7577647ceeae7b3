#include "app/Consolidaciones.h"

#include "articles/RegistroArticulo.h"
#include "catalog/CargaDuplicados.h"
#include "catalog/ConsolidacionRegistro.h"
#include "clients/RegistroCliente.h"

void registraConsolidaciones()
{
    registraFabricaRegistro(catalogoArticulos().Nombre, registroArticuloSinVentana);
    registraFabricaRegistro(catalogoClientes().Nombre, registroSinVentana<RegistroCliente>);
}
