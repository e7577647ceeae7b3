#pragma once
// The supplier being edited, without widgets: its fields and address, its
// keys and discount policies (memory tables the window binds its grids and
// lists to), the load (also a merge's), the defaults of a new supplier, the
// checks before a save and the save's statements. The window Tfcat_proveedores
// binds to it as the client window binds to RegistroCliente.

#include "catalog/Domicilio.h"
#include "catalog/RegistroGeneral.h"
#include "platform/Currency.h"
#include "suppliers/PoliticasProveedor.h"

#include <QDate>
#include <QString>

// Pages and controls the checks send the user to.
namespace PaginaProveedor {
inline const QString General = QStringLiteral("tabDatos");
inline const QString Direccion = QStringLiteral("tabDireccion");
inline const QString Descuentos = QStringLiteral("tabDescuentos");
inline const QString Notas = QStringLiteral("tabNotas");
inline const QString Atributos = QStringLiteral("tabLibres");
} // namespace PaginaProveedor

struct DatosProveedor {
    QString nombre, contacto1, contacto2;
    QString rfc;
    Currency limiteCredito;
    int moneda = -1, condPago = -1, tipoProv = -1, conceptoBa = -1; // -1: nothing chosen
    bool cargaImpuestos = false, sujetoIEPS = false, retenerImpuestos = false, extranjero = false;
    QString actividad = QStringLiteral("85"); // actividad_principal: 03, 06, 85
    QString cuentaCxp, cuentaAnticipos;
    QString estatus = QStringLiteral("N"); // N, D, R, S, B
    QDate fechaSusp;
    QString causaSusp;
    // The address ("Dirección" page): the composed text (Dcalle), its parts,
    // the city and what the save derives from it.
    QString calle;
    Domicilio partes;
    int ciudad = -1;
    int estado = 0, pais = 0; // as read; the save derives them from the city
    QString codigoPostal, telefono1, telefono2, fax, email;
    int embarque = -1;
    QString notas;

    // Suspension date and cause are shown and stored only for R, S and B.
    bool suspendido() const;
};

class RegistroProveedor : public RegistroGeneral {
public:
    RegistroProveedor();

    PoliticasProveedor Politicas;

    DatosProveedor Datos;
    bool HayTiposProv = false;        // tipos_prov has rows ("Tipo de proveedor" enabled)
    bool IntegracionBancos = false;   // the company's preference INTEG_BA_CP is S
    int ConceptoBancarioEmpresa = -1; // its CONCEPTO_BA_ID_CP (-1: none)

    void prepara() override;
    void carga() override;
    void nuevo() override;
    // The first selected supplier, then what each later one adds: blank
    // texts and address parts, a credit limit of 0, a shipping way or bank
    // concept not chosen; their keys and policies appended.
    void cargaUnificada() override;
    void revisa(std::vector<AvisoEditor>& problemas) override;
    std::vector<MemTable*> tablasDetalle() override;

    // With the bank integration on, the company's default concept goes to a
    // new supplier or one without a stored concept; a stored one stays.
    void aplicaConceptoBancario();
    // The address's parts changed (street dialog): the composed text follows.
    void componeDomicilio();

protected:
    ParticularesCatalogo particularesConsolidacion() const override;
    std::vector<TablaDelRegistro> tablasPropias() const override;
    void guardaRenglon(GuardaDatos& g) override;
    void guardaDetalles(GuardaDatos& g) override;
    void despuesDeGuardar() override;

private:
    // A company preference (PreferenciasEmpresa in the settings tree).
    QString ConsultaPreferencia(FbQuery& q, const QString& nombre);
    // The row of `proveedor`: the whole of it, or (agrega) what the kept
    // one left blank.
    void leeRenglon(qint64 proveedor, bool agrega);
};
