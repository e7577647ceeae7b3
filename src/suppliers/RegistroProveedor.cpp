/*
 * Loads, defaults, checks and saves one supplier for the editor. prepara reads the company
 * preferences once. carga, or cargaUnificada for a merge, fills Datos, FormatosEmail, the keys,
 * the policies, the price lists and the attributes, all through the shared read query. nuevo sets
 * a new supplier's defaults. The save runs guardaRenglon for the main row, then guardaDetalles for
 * keys and policies on the session's update transaction, then despuesDeGuardar, which rereads the
 * details. Columnas and the Columna enum must stay in step, because the load reads each field by
 * its position.
 */
#include "suppliers/RegistroProveedor.h"

#include "catalog/ValoresRegistro.h"
#include "platform/Firebird.h"
#include "session/Sesion.h"
#include "suppliers/ConsolidacionProveedores.h"
#include "util/Util.h"

using namespace ValoresRegistro;

namespace {

// The supplier's columns, in the order the load reads them.
const QStringList Columnas = {QStringLiteral("nombre"),
                              QStringLiteral("contacto1"),
                              QStringLiteral("contacto2"),
                              QStringLiteral("calle"),
                              QStringLiteral("nombre_calle"),
                              QStringLiteral("num_exterior"),
                              QStringLiteral("num_interior"),
                              QStringLiteral("colonia"),
                              QStringLiteral("poblacion"),
                              QStringLiteral("referencia"),
                              QStringLiteral("ciudad_id"),
                              QStringLiteral("estado_id"),
                              QStringLiteral("codigo_postal"),
                              QStringLiteral("pais_id"),
                              QStringLiteral("telefono1"),
                              QStringLiteral("telefono2"),
                              QStringLiteral("fax"),
                              QStringLiteral("email"),
                              QStringLiteral("rfc_curp"),
                              QStringLiteral("via_embarque_id"),
                              QStringLiteral("estatus"),
                              QStringLiteral("causa_susp"),
                              QStringLiteral("fecha_susp"),
                              QStringLiteral("carga_impuestos"),
                              QStringLiteral("retener_impuestos"),
                              QStringLiteral("sujeto_ieps"),
                              QStringLiteral("extranjero"),
                              QStringLiteral("limite_credito"),
                              QStringLiteral("moneda_id"),
                              QStringLiteral("cond_pago_id"),
                              QStringLiteral("tipo_prov_id"),
                              QStringLiteral("notas"),
                              QStringLiteral("cuenta_cxp"),
                              QStringLiteral("cuenta_anticipos"),
                              QStringLiteral("concepto_ba_id"),
                              QStringLiteral("formatos_email"),
                              QStringLiteral("actividad_principal")};

// Each value is the index of its column in Columnas, and leeRenglon reads the row by these
// indexes. A column added to one list must be added at the same place in the other, or every later
// field is read from the wrong column.
enum Columna {
    Nombre,
    Contacto1,
    Contacto2,
    Calle,
    NombreCalle,
    NumExterior,
    NumInterior,
    Colonia,
    Poblacion,
    Referencia,
    Ciudad,
    Estado,
    CodigoPostal,
    Pais,
    Telefono1,
    Telefono2,
    Fax,
    Email,
    RFC,
    Embarque,
    Estatus,
    CausaSusp,
    FechaSusp,
    CargaImpuestos,
    RetenerImpuestos,
    SujetoIEPS,
    Extranjero,
    LimiteCredito,
    Moneda,
    CondPago,
    TipoProv,
    Notas,
    CuentaCxp,
    CuentaAnticipos,
    ConceptoBa,
    FormatosCorreo,
    Actividad
};

// What both statements write: formatos_email only in the insert (the ERP's
// value survives an update).
const QStringList ColumnasGuardadas = [] {
    // A copy of Columnas without formatos_email, so 37 columns become 36. guardaRenglon adds
    // formatos_email back to the insert only.
    QStringList c = Columnas;
    c.removeAll(QStringLiteral("formatos_email"));
    return c;
}();

// Reads one value under the PreferenciasEmpresa node, the root child with padre_id 0. %1 is the
// preference's name and is spliced into the text, not bound, so it is meant for the fixed names
// prepara passes.
const QString PreferenciaEmpresa
    = QStringLiteral("SELECT valor FROM registry WHERE nombre='%1' AND padre_id=(select elemento_id from registry "
                     "where nombre='PreferenciasEmpresa' and padre_id=0)");

} // namespace

bool DatosProveedor::suspendido() const
{
    // Trims first, so a padded status such as "S " still counts as suspended; N, D or empty does
    // not.
    const QString e = estatus.trimmed();
    return e == QLatin1String("R") || e == QLatin1String("S") || e == QLatin1String("B");
}

RegistroProveedor::RegistroProveedor()
    : RegistroGeneral(definicionEditor(Catalogo::Proveedores),
                      {PaginaProveedor::General, PaginaProveedor::Direccion, QStringLiteral("Cuentas x pagar"),
                       QStringLiteral("Sólo debe haber una clave principal")})
{
}

void RegistroProveedor::prepara()
{
    RegistroGeneral::prepara();
    FbQuery& q = lectura();
    // True when tipos_prov has at least one row.
    HayTiposProv = cuenta(QStringLiteral("SELECT COUNT(*) FROM tipos_prov")) >= 1;
    IntegracionBancos = esS(ConsultaPreferencia(q, QStringLiteral("INTEG_BA_CP")));
    const QString concepto = ConsultaPreferencia(q, QStringLiteral("CONCEPTO_BA_ID_CP")).trimmed();
    // A missing, non-numeric, zero or negative preference becomes -1. For example "" or "abc"
    // gives -1 and " 7 " gives 7. aplicaConceptoBancario uses only values above 0.
    bool ok = false;
    ConceptoBancarioEmpresa = concepto.toInt(&ok);
    if (!ok || ConceptoBancarioEmpresa <= 0)
        ConceptoBancarioEmpresa = -1;
}

QString RegistroProveedor::ConsultaPreferencia(FbQuery& q, const QString& nombre)
{
    // The query is closed before and after, so the caller's shared query is free again. A
    // preference with no row gives an empty string.
    q.close();
    q.setSql({PreferenciaEmpresa.arg(nombre)});
    q.execQuery();
    const QString valor = q.eof() ? QString() : q.asString(0);
    q.close();
    return valor;
}

void RegistroProveedor::leeRenglon(qint64 proveedor, bool agrega)
{
    DatosProveedor& p = Datos;
    // abreRenglon leaves the supplier's row open on lectura(), which the branches below read by
    // Columna position.
    if (!abreRenglon(Columnas, proveedor)) {
        // A supplier deleted meanwhile loads empty; the save inserts it again.
        if (!agrega) {
            // The defaults are replaced, then estatus and actividad are cleared over the struct's
            // N and 85. If the save still finds actividad blank, it writes 85.
            p = DatosProveedor();
            p.estatus.clear();
            p.actividad.clear();
            p.fechaSusp = QDate::currentDate();
            FormatosEmail.clear();
        }
        return;
    }
    // The same query abreRenglon opened; it is closed at the end so the policy and key loads can
    // reuse it.
    FbQuery& q = lectura();
    if (!agrega) {
        p.nombre = q.asString(Nombre);
        p.contacto1 = q.asString(Contacto1);
        p.contacto2 = q.asString(Contacto2);
        p.calle = q.asString(Calle);
        // Six parts in Domicilio's aggregate order: street name, outside number, inside number,
        // colonia, poblacion, referencia.
        p.partes = {q.asString(NombreCalle), q.asString(NumExterior), q.asString(NumInterior),
                    q.asString(Colonia),     q.asString(Poblacion),   q.asString(Referencia)};
        p.ciudad = idDeLista(q, Ciudad);
        p.estado = q.asInteger(Estado);
        p.codigoPostal = q.asString(CodigoPostal);
        p.pais = q.asInteger(Pais);
        p.telefono1 = q.asString(Telefono1);
        p.telefono2 = q.asString(Telefono2);
        p.fax = q.asString(Fax);
        p.email = q.asString(Email);
        p.rfc = q.asString(RFC);
        p.embarque = idDeLista(q, Embarque);
        // Trimmed so that suspendido and the checks see the status without padding.
        p.estatus = q.asString(Estatus).trimmed();
        p.causaSusp = q.asString(CausaSusp);
        p.fechaSusp = fechaSuspension(q, FechaSusp);
        p.cargaImpuestos = esS(q.asString(CargaImpuestos));
        p.retenerImpuestos = esS(q.asString(RetenerImpuestos));
        p.sujetoIEPS = esS(q.asString(SujetoIEPS));
        p.extranjero = esS(q.asString(Extranjero));
        p.limiteCredito = q.asMoney(LimiteCredito);
        p.moneda = idDeLista(q, Moneda);
        p.condPago = idDeLista(q, CondPago);
        p.tipoProv = idDeLista(q, TipoProv);
        p.notas = q.asString(Notas);
        p.cuentaCxp = q.asString(CuentaCxp);
        p.cuentaAnticipos = q.asString(CuentaAnticipos);
        p.conceptoBa = idDeLista(q, ConceptoBa);
        // Kept outside Datos. It is not in ColumnasGuardadas, so an update never overwrites the
        // stored value.
        FormatosEmail = q.asString(FormatosCorreo);
        p.actividad = q.asString(Actividad).trimmed();
    } else {
        // A later supplier of a merge fills only what the kept one left
        // blank; city, status, flags, currency, terms and type stay.
        llenaVacios(q,
                    {std::pair {&p.nombre, int(Nombre)},
                     {&p.contacto1, int(Contacto1)},
                     {&p.contacto2, int(Contacto2)},
                     {&p.codigoPostal, int(CodigoPostal)},
                     {&p.telefono1, int(Telefono1)},
                     {&p.telefono2, int(Telefono2)},
                     {&p.fax, int(Fax)},
                     {&p.email, int(Email)},
                     {&p.rfc, int(RFC)},
                     {&p.notas, int(Notas)},
                     {&p.cuentaCxp, int(CuentaCxp)},
                     {&p.cuentaAnticipos, int(CuentaAnticipos)},
                     {&p.calle, int(Calle)},
                     {&p.partes.nombreCalle, int(NombreCalle)},
                     {&p.partes.numExterior, int(NumExterior)},
                     {&p.partes.numInterior, int(NumInterior)},
                     {&p.partes.colonia, int(Colonia)},
                     {&p.partes.poblacion, int(Poblacion)},
                     {&p.partes.referencia, int(Referencia)}});
        // A limit still equal to Currency(), the default zero, takes the absorbed supplier's
        // limit; a nonzero limit stays.
        if (p.limiteCredito == Currency())
            p.limiteCredito = q.asMoney(LimiteCredito);
        // The shipping way and the bank concept are filled the same way: only a value left
        // unchosen takes the absorbed supplier's.
        llenaVacios(q, {std::pair {&p.embarque, int(Embarque)}, {&p.conceptoBa, int(ConceptoBa)}});
    }
    q.close();
}

void RegistroProveedor::carga()
{
    leeRenglon(ID, false);
    // A pending edit on the key table is dropped before the table is reloaded, so it is not posted
    // into the freshly loaded rows.
    if (mClaves.isEditing())
        mClaves.cancel();
    claves().carga(lectura(), ID);
    Politicas.carga(lectura(), ID);
    Politicas.cargaPrecios(lectura(), ID);
    // New policies created after this load number again from -1 for each kind.
    Politicas.ID_aux_PolArt = Politicas.ID_aux_PolProm = Politicas.ID_aux_PolVol = -1;
    atributos().carga(lectura(), ID, false);
}

void RegistroProveedor::cargaUnificada()
{
    // The base load comes first, so Datos holds the kept supplier before each absorbed one fills
    // its gaps and appends its keys, policies and price lists.
    RegistroCatalogo::cargaUnificada();
    for (qint64 id : absorbidos()) {
        const qint64 otro = id;
        leeRenglon(otro, true);
        claves().carga(lectura(), otro, true);
        Politicas.carga(lectura(), otro, true);
        Politicas.cargaPrecios(lectura(), otro, true);
        // Attribute values the kept supplier lacks come from the absorbed ones.
        atributos().carga(lectura(), otro, false, true);
        // Each absorbed supplier's identifier is recorded in ListaIDs.
        ListaIDs.push_back(otro);
    }
    // Puts the key table back on its first row after the appends.
    mClaves.first();
}

void RegistroProveedor::nuevo()
{
    // ID 0 marks a supplier not yet stored; aplicaConceptoBancario below relies on ID <= 0.
    ID = 0;
    // Nothing of a merge saved before is carried into the new supplier.
    terminaConsolidacion();
    DatosProveedor p;
    p.fechaSusp = QDate::currentDate();
    p.moneda = predeterminado(QStringLiteral("monedas"), QStringLiteral("moneda_id"), true);
    p.condPago = predeterminado(QStringLiteral("condiciones_pago_cp"), QStringLiteral("cond_pago_id"), true);
    p.tipoProv = predeterminado(QStringLiteral("tipos_prov"), QStringLiteral("tipo_prov_id"), true);
    p.embarque = predeterminado(QStringLiteral("vias_embarque"), QStringLiteral("via_embarque_id"), true);
    p.ciudad = predeterminado(QStringLiteral("lista_ciudades"), QStringLiteral("ciudad_id"), false);
    Datos = p;
    FormatosEmail.clear();
    vaciaDetalles();
    Politicas.vacia();
    // No stored supplier has identifier 0, so this gives mPrecios only the offered default list.
    Politicas.cargaPrecios(lectura(), 0);
    aplicaConceptoBancario();
}

void RegistroProveedor::aplicaConceptoBancario()
{
    // Example: integration on and company concept 4. A new supplier gets 4, a stored one with
    // concept 9 keeps 9, and a stored one with -1 gets 4. With the integration off or no company
    // concept, nothing changes.
    if (IntegracionBancos && ConceptoBancarioEmpresa > 0 && (ID <= 0 || Datos.conceptoBa <= 0))
        Datos.conceptoBa = ConceptoBancarioEmpresa;
}

void RegistroProveedor::componeDomicilio()
{
    // Recomposes the shown address text from its parts. The parts are also saved column by column.
    Datos.calle = Datos.partes.compuesto();
}

std::vector<MemTable*> RegistroProveedor::tablasDetalle()
{
    // mClaves first, then the thirteen policy tables from todas(). mPrecios is left out, giving
    // fourteen tables in all.
    std::vector<MemTable*> t {&mClaves};
    for (MemTable* p : Politicas.todas())
        if (p != &Politicas.mPrecios)
            t.push_back(p);
    return t;
}

void RegistroProveedor::revisa(std::vector<AvisoEditor>& problemas)
{
    DatosProveedor& p = Datos;
    // The values checked before a save: names, contacts, RFC, accounts, street name, city,
    // shipping way, status, currency and payment terms.
    compruebaGenerales(problemas,
                       {p.nombre, p.contacto1, p.contacto2, p.rfc, p.cuentaCxp, p.cuentaAnticipos, p.partes.nombreCalle,
                        p.ciudad, p.embarque, p.estatus, p.moneda, p.condPago});
}

ParticularesCatalogo RegistroProveedor::particularesConsolidacion() const
{
    return proveedores::particulares();
}

std::vector<TablaDelRegistro> RegistroProveedor::tablasPropias() const
{
    // Each entry pairs a table with the condition selecting this supplier's rows; :id is the
    // supplier.
    const QString delProveedor = QStringLiteral("PROVEEDOR_ID = :id");
    std::vector<TablaDelRegistro> t {{QStringLiteral("PRECIOS_PROV"), delProveedor},
                                     {QStringLiteral("PRECIOS_COMPRA_DET"),
                                      QStringLiteral("PRECIO_PROV_ID IN (SELECT PRECIO_PROV_ID FROM PRECIOS_PROV "
                                                     "WHERE PROVEEDOR_ID = :id)")}};
    // Each kind of discount policy: its headers, then their details.
    const std::vector<std::pair<QString, std::pair<QString, QStringList>>> politicas {
        {QStringLiteral("POLITICAS_PRECIOS_PROV"),
         {QStringLiteral("POLITICA_PRECIOS_PROV_ID"),
          {QStringLiteral("DSCTOS_ARTPRO_GRUPOS"), QStringLiteral("DSCTOS_ARTPRO_LINEAS"),
           QStringLiteral("DSCTOS_ARTPRO_ARTS")}}},
        {QStringLiteral("POLITICAS_DSCTOS_PROMO_PROV"),
         {QStringLiteral("POL_DSCTO_PROMO_PROV_ID"),
          {QStringLiteral("DSCTOS_PROMO_PROV_GRUPOS"), QStringLiteral("DSCTOS_PROMO_PROV_LINEAS"),
           QStringLiteral("DSCTOS_PROMO_PROV_ARTS")}}},
        {QStringLiteral("POLITICAS_DSCTOS_VOL_PROV"),
         {QStringLiteral("POL_DSCTO_VOL_PROV_ID"),
          {QStringLiteral("DSCTOS_VOL_PROV_GLOB"), QStringLiteral("DSCTOS_VOL_PROV_GRUPOS"),
           QStringLiteral("DSCTOS_VOL_PROV_LINEAS"), QStringLiteral("DSCTOS_VOL_PROV_ARTS")}}}};
    // For each kind, the header table comes first, then each detail table reached through the
    // header's identifier. For example: POLITICA_PRECIOS_PROV_ID IN (SELECT
    // POLITICA_PRECIOS_PROV_ID FROM POLITICAS_PRECIOS_PROV WHERE PROVEEDOR_ID = :id). That gives
    // 13 policy entries after the 2 price entries.
    for (const auto& [cabecera, detalle] : politicas) {
        t.push_back({cabecera, delProveedor});
        for (const QString& tabla : detalle.second)
            t.push_back(
                {tabla,
                 QStringLiteral("%1 IN (SELECT %1 FROM %2 WHERE PROVEEDOR_ID = :id)").arg(detalle.first, cabecera)});
    }
    return t;
}

void RegistroProveedor::guardaRenglon(GuardaDatos& g)
{
    DatosProveedor& p = Datos;
    // State and country follow the city.
    p.estado = p.ciudad > 0 ? estadoDeCiudad(p.ciudad) : 0;
    p.pais = paisDeEstado(p.estado);
    const auto nulo = QStringLiteral("NULL");
    // The audited main row over ColumnasGuardadas, used for both the insert and the update.
    RenglonPrincipal r = RenglonPrincipal::auditado(ColumnasGuardadas);
    // formatos_email is stored as NULL on insert only, so an update never touches it.
    r.alInsertar.insert(r.alInsertar.begin(), {QStringLiteral("formatos_email"), nulo});
    r.alInsertar.push_back({QStringLiteral("usuario_aut_creacion"), nulo});
    r.alInsertar.push_back({QStringLiteral("usuario_aut_modif"), nulo});
    r.alActualizar.push_back({QStringLiteral("usuario_aut_modif"), nulo});
    // The lambda binds each parameter by its column name. textoONulo and idONulo turn blank texts
    // and unchosen identifiers into null values.
    escribeRenglon(g, r, [&p](FbQuery& q) {
        auto v = [&q](const char* nombre) -> FbParam& { return q.paramByName(QString::fromLatin1(nombre)); };
        v("nombre").setString(p.nombre);
        v("contacto1").setValue(textoONulo(p.contacto1));
        v("contacto2").setValue(textoONulo(p.contacto2));
        v("calle").setValue(textoONulo(p.calle));
        v("nombre_calle").setValue(textoONulo(p.partes.nombreCalle));
        v("num_exterior").setValue(textoONulo(p.partes.numExterior));
        v("num_interior").setValue(textoONulo(p.partes.numInterior));
        v("colonia").setValue(textoONulo(p.partes.colonia));
        v("poblacion").setValue(textoONulo(p.partes.poblacion));
        v("referencia").setValue(textoONulo(p.partes.referencia));
        v("ciudad_id").setInt(p.ciudad);
        v("estado_id").setInt(p.estado);
        v("codigo_postal").setValue(textoONulo(p.codigoPostal));
        v("pais_id").setInt(p.pais);
        v("telefono1").setValue(textoONulo(p.telefono1));
        v("telefono2").setValue(textoONulo(p.telefono2));
        v("fax").setValue(textoONulo(p.fax));
        v("email").setValue(textoONulo(p.email));
        v("rfc_curp").setString(p.rfc);
        v("via_embarque_id").setValue(idONulo(p.embarque));
        v("estatus").setString(p.estatus);
        // Suspension cause and date are bound by ligaSuspension, using the trimmed status test.
        ligaSuspension(q, p.suspendido(), p.causaSusp, p.fechaSusp);
        v("carga_impuestos").setString(bandera(p.cargaImpuestos));
        v("retener_impuestos").setString(bandera(p.retenerImpuestos));
        v("sujeto_ieps").setString(bandera(p.sujetoIEPS));
        v("extranjero").setString(bandera(p.extranjero));
        v("limite_credito").setMoney(p.limiteCredito);
        v("moneda_id").setInt(p.moneda);
        v("cond_pago_id").setInt(p.condPago);
        v("tipo_prov_id").setValue(idONulo(p.tipoProv));
        v("notas").setValue(textoONulo(p.notas));
        v("cuenta_cxp").setValue(textoONulo(p.cuentaCxp));
        v("cuenta_anticipos").setValue(textoONulo(p.cuentaAnticipos));
        v("concepto_ba_id").setValue(idONulo(p.conceptoBa));
        // A blank activity is saved as 85, the struct's default.
        v("actividad_principal").setString(p.actividad.trimmed().isEmpty() ? QStringLiteral("85") : p.actividad);
    });
}

void RegistroProveedor::guardaDetalles(GuardaDatos& g)
{
    // Keys and the other general details are written first.
    guardaGenerales(g);
    // The shared query is closed before the policies write their own statements on the same
    // transaction.
    g.query().close();
    Sesion& s = sesion();
    // Writes the policies on the session's update transaction and never commits; the commit or
    // rollback stays with the caller.
    Politicas.guarda(s.fbDatabase, s.fbUpdateTrans, ID);
}

void RegistroProveedor::despuesDeGuardar()
{
    // What was written with -1 or a temporary identifier is read back with
    // the identifiers the database gave it.
    releeDetalles([this] {
        // The same three loads as carga, so temporary negative policy identifiers are replaced by
        // stored ones.
        claves().carga(lectura(), ID);
        Politicas.carga(lectura(), ID);
        Politicas.cargaPrecios(lectura(), ID);
    });
}
