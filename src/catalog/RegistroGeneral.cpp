/*
 * Holds the part of a catalogue record that clients and suppliers share. The constructor defines
 * the keys table's three columns and the accounts table's columns. prepara must run before any
 * check, because it fills the principal role, the shipping-way and IEPS flags and the accounts
 * that compruebaGenerales and the account lists read. compruebaGenerales cleans the editor's texts
 * through the references in CamposGenerales and adds one notice for each rule that fails.
 * guardaGenerales writes the keys, then the attribute values, through the same GuardaDatos query.
 */
#include "catalog/RegistroGeneral.h"

#include "catalog/CuentasContables.h"
#include "catalog/Domicilio.h"
#include "catalog/ValoresRegistro.h"
#include "platform/Firebird.h"
#include "util/Util.h"

RegistroGeneral::RegistroGeneral(const DefinicionEditor& def, DestinosGenerales destinos)
    : RegistroCatalogo(def, mClaves)
    , m_destinos(std::move(destinos))
{
    // The column order is identifier, key, role; the key text holds up to 20 characters.
    mClaves.addField(def.Claves.CampoId, FieldType::Integer);
    mClaves.addField(def.Claves.CampoClave, FieldType::String, 20);
    mClaves.addField(def.Claves.CampoRol, FieldType::Integer);
    mClaves.open();
    // Only the columns are defined here; cargaCuentas in prepara loads the rows.
    defineCuentas(mCuentas);
}

void RegistroGeneral::prepara()
{
    FbQuery& q = lectura();
    atributos().construye(q);
    iRolPal = leeRolPrincipal();
    // Any row at all makes the shipping way a required field in compruebaGenerales.
    HayEmbarques = cuenta(QStringLiteral("SELECT COUNT(*) FROM vias_embarque")) >= 1;
    HayIEPS = hayIEPS();
    cargaCuentas(q, mCuentas);
}

void RegistroGeneral::guardaGenerales(GuardaDatos& g)
{
    // The keys are written before the attribute values.
    g.paso(PasoDatos::Claves);
    claves().guarda(g.query(), ID, m_destinos.paginaGeneral, QStringLiteral("cxGridClaves"));
    g.paso(PasoDatos::Guardado);
    // A catalogue with no attributes writes nothing for them.
    if (!atributos().vacia())
        atributos().guarda(g.query(), ID);
}

void RegistroGeneral::compruebaGenerales(std::vector<AvisoEditor>& problemas, const CamposGenerales& c)
{
    const DestinosGenerales& d = m_destinos;
    using ValoresRegistro::aviso;
    // CamposGenerales holds references, so although c is const these lines trim the editor's own
    // texts.
    c.nombre = c.nombre.trimmed();
    c.contacto1 = c.contacto1.trimmed();
    c.contacto2 = c.contacto2.trimmed();
    c.rfc = QuitaEspacios(c.rfc);
    c.cuenta = QuitaEspacios(c.cuenta);
    c.anticipos = QuitaEspacios(c.anticipos);
    // It is built after the cleaning, so the two accounts are checked without their spaces.
    const RevisionCuentas cuentas(lectura(), c.cuenta, c.anticipos);

    const QString& singular = definicion().Textos.Singular;
    const QString& general = d.paginaGeneral;
    if (EsVacio(c.nombre))
        problemas.push_back(aviso(QStringLiteral("Debe especificar un nombre para el %1").arg(singular), general,
                                  QStringLiteral("vNombre")));
    if (!EsVacio(c.rfc) && !RFCValido(c.rfc))
        problemas.push_back(aviso(QStringLiteral("El RFC está incorrecto"), general, QStringLiteral("vRFC")));
    if (auto a = cuentas.aviso(d.nombreCuenta, general))
        problemas.push_back(*a);
    if (EsVacio(c.nombreCalle))
        problemas.push_back(aviso(QStringLiteral("Debe especificar la calle de la dirección"), d.paginaDireccion,
                                  QStringLiteral("btnDomicilio")));
    if (c.ciudad < 0)
        problemas.push_back(aviso(QStringLiteral("Debe especificar la ciudad de la dirección"), d.paginaDireccion,
                                  QStringLiteral("vCiudad")));
    // This needs prepara first: until then HayEmbarques is false and the way is never required.
    if (c.embarque < 0 && HayEmbarques)
        problemas.push_back(aviso(QStringLiteral("Debe especificar la vía de embarque"), d.paginaDireccion,
                                  QStringLiteral("vEmbarque")));
    if (c.estatus.trimmed().isEmpty())
        problemas.push_back(aviso(QStringLiteral("Debe especificar el estatus del %1").arg(singular), general,
                                  QStringLiteral("vEstatus")));
    if (c.moneda < 0)
        problemas.push_back(aviso(QStringLiteral("Debe especificar la moneda del %1").arg(singular), general,
                                  QStringLiteral("vMoneda")));
    if (c.condPago < 0)
        problemas.push_back(aviso(QStringLiteral("Debe especificar la condición de pago del %1").arg(singular), general,
                                  QStringLiteral("vConPag")));
    if (!Unificado) {
        // In a merge the records being joined may share the name, so the check is skipped.
        if (const int otro = otroConNombre(c.nombre); otro > 0)
            problemas.push_back(
                aviso(QStringLiteral("Otro %1 ya tiene el mismo nombre (ID = %2)").arg(singular).arg(otro), general,
                      QStringLiteral("vNombre")));
    }
    // Only more than one principal key is reported; a record with none passes.
    if (claves().principales(iRolPal) > 1)
        problemas.push_back(
            aviso(d.clavePrincipal, general, QStringLiteral("cxGridClaves"), definicion().Claves.CampoRol));
}
