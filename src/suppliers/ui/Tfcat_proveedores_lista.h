/*
 * Declares the supplier list window: the Campo enum numbering mProv's fields, the table and ID
 * field bound in the constructor, and the query override.
 */
#pragma once
// The supplier list (module 92).

#include "catalog/ui/TfListaCatalogo.h"

#include <functional>
#include <memory>

class Tfcat_proveedores_lista : public ListaConEditor<Tfcat_proveedores_lista> {
    Q_OBJECT
public:
    // Fields of mProv, in order.
    enum Campo {
        proveedor_id, clave_prov, nombre, contacto1, contacto2, telefono1, telefono2, email, rfc_curp, estatus,
        moneda, tipo
    };

    explicit Tfcat_proveedores_lista(QWidget* parent = nullptr);

    MemTable& mProv;
    MemField mProvproveedor_id;

    void CargaProveedores() { Carga(); }

protected:
    QStringList Consulta() override;
};
