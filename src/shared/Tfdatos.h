#pragma once
// The reference data of the article editor: the lists its boxes and grids
// choose from (lines, key roles, taxes, currencies, price lists, warehouses,
// statuses, import modes) and the working tables of the one article being
// edited (keys, prices, taxes, inventory levels). Memory tables only: the
// editor binds its controls to them.

#include "platform/MemTable.h"

#include <QObject>

#include <memory>

class FbQuery;

class Tfdatos : public QObject {
    Q_OBJECT
public:
    explicit Tfdatos(QObject* parent = nullptr);
    ~Tfdatos() override;

    // Reference lists.
    MemTable mLineas;         // linea_id, nombre, predeterminado
    MemTable mRolesClaves;    // ID, Nombre, Principal
    MemTable mImpuestos;      // ID, Nombre
    MemTable mMonedas;        // ID, Nombre
    MemTable mPreciosEmpresa; // ID, Nombre
    MemTable mAlmacenes;      // ID, Nombre
    MemTable mEstatus;        // ID, Nombre (fixed)
    MemTable mPedimentos;     // ID, Nombre (fixed)

    // The article being edited.
    MemTable mClaves;            // clave_articulo_id, clave, rol_id
    MemTable mPrecios;           // PrecioArticuloID, PrecioEmpresaID, Precio, Moneda, Margen, UltCambio
    MemTable mImpuestosArt;      // ID, impuesto_id
    MemTable mNivelesInventario; // ID, articulo_id, almacen_id, localizacion, inv_maximo, p_reorden, inv_minimo

    // The first price list read, 0 when there is none.
    int iPrecioEmpresaID = 0;
    // Defaults found while loading (0 when no row carries the flag).
    int LineaPredeterminada() const { return m_linea; }
    int RolPrincipal() const { return m_rol; }
    int ImpuestoPredeterminado() const { return m_impuesto; }
    int MonedaPredeterminada() const { return m_moneda; }

    void precios_empresa();
    void CargaAlmacenes();
    void CargaLineas();
    void CargaRolesClaves();
    void CargaImpuestos();
    void CargaMonedas();
    void CargaEstatus();
    void CargaPedimentos();
    // Every reference list, in the editor's order: warehouses, lines, key
    // roles, taxes, currencies, price lists, statuses, import modes.
    void CargaReferencias();

    // The query on the company database's reading transaction.
    FbQuery& Query();

private:
    // Every row of the select into t (emptied first); the identifier of the
    // last row whose third column is "S" (0 when none).
    int cargaConDefecto(MemTable& t, const QStringList& sql);

    std::unique_ptr<FbQuery> m_query;
    int m_linea = 0;
    int m_rol = 0;
    int m_impuesto = 0;
    int m_moneda = 0;
};

// The session's data module, made on first use; setDatos installs another
// (tests), null puts the session's own back.
Tfdatos& datos();
void setDatos(Tfdatos* d);
