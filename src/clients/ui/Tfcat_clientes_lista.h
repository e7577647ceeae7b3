#pragma once
// The client list (module 91), also the client editor's navigator.

#include "catalog/ui/TfListaCatalogo.h"

#include <functional>
#include <memory>

class Tfcat_clientes_lista : public ListaConEditor<Tfcat_clientes_lista> {
    Q_OBJECT
public:
    // Fields of mCliente, in order; the grid shows them in another order.
    enum Campo {
        cliente_id, clave_cliente, nombre, contacto1, contacto2, estatus, limite_credito, moneda_id, moneda,
        cond_pago_id, condicion, tipo_cliente_id, tipo, zona_cliente_id, zona, cobrador_id, cobrador, vendedor_id,
        vendedor, telefono1, telefono2, email, rfc_curp
    };

    explicit Tfcat_clientes_lista(QWidget* parent = nullptr);

    MemTable& mCliente;
    MemField mClientecliente_id;

    void CargaClientes() { Carga(); }

protected:
    QStringList Consulta() override;
};
