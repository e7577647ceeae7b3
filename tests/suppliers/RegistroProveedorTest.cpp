// The supplier record without its window: load with the three kinds of
// discount policies, defaults, checks, the save of every field and policy,
// merging and deletion, each read back from the company database row by row.
#include "suppliers/RegistroProveedor.h"
#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "session/Sesion.h"
#include "support/ScriptedPresenter.h"
#include "support/SesionEmpresa.h"
#include "support/UnificacionPrueba.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Members are constructed in declaration order. The company session and the scripted message
// presenter therefore exist before the constructor body grants full rights and calls prepara.
class PruebaProveedor : public ::testing::Test {
public:
    PruebaProveedor()
    {
        // The rights are granted before prepara, so every test works with a record that may do
        // everything.
        prov.Acceso = Sesion::TodosLosDerechos;
        prov.prepara();
    }

    QVariant valor(const QString& sql) { return empresa.valor(sql); }
    int cuenta(const QString& sql) { return valor(sql).toInt(); }
    QString texto(const QString& sql) { return valor(sql).toString(); }
    QStringList filas(const QString& sql) { return empresa.filas(sql); }
    // carga reads the supplier named by ID, so ID has to be set first.
    void carga(int id)
    {
        prov.ID = id;
        prov.carga();
    }
    // Turns a reported failure into a test failure that shows its text, and still answers the
    // result so callers can ASSERT on it.
    bool guarda()
    {
        const bool ok = prov.guarda();
        if (!ok && prov.fallo())
            ADD_FAILURE() << "save failed: " << prov.fallo()->texto.toStdString();
        return ok;
    }
    // A new supplier that passes every check.
    void nuevoValido(const QString& nombre)
    {
        prov.nuevo();
        prov.Datos.nombre = nombre;
        prov.Datos.partes = {QStringLiteral("Hidalgo"), QStringLiteral("7"), {}, QStringLiteral("Centro"), {}, {}};
        prov.componeDomicilio();
    }
    // The stored rows of a memory table, field values joined with "|".
    static QStringList renglones(const MemTable& t, const std::vector<int>& campos)
    {
        QStringList r;
        for (int pos = 0; pos < t.recordCount(); ++pos) {
            QStringList v;
            for (int c : campos)
                v << t.asString(t.rowAt(pos), c);
            r << v.join('|');
        }
        r.sort();
        return r;
    }

    SesionEmpresa empresa;
    ScriptedPresenter mensajes;
    RegistroProveedor prov;
};

} // namespace

// Supplier 30001 has one policy of each kind, so loading fills every policy table of
// PoliticasProveedor.
TEST_F(PruebaProveedor, CargaElProveedorConSusPoliticasDeLosTresTipos)
{
    carga(30001);
    const DatosProveedor& p = prov.Datos;
    EXPECT_EQ(p.nombre, "ACEROS Y PERFILES DEL NORTE SA DE CV");
    EXPECT_EQ(p.contacto1, "Ing. Carlos Garza");
    EXPECT_EQ(p.partes.nombreCalle, "Av. Ruiz Cortines");
    EXPECT_EQ(p.partes.numExterior, "2450");
    EXPECT_EQ(p.partes.poblacion, "Monterrey");
    // The address text is composed from its parts: street and exterior number on one line, then
    // colony and town, each line ended by CRLF.
    EXPECT_EQ(p.calle, "Av. Ruiz Cortines 2450\r\nIndustrial, Monterrey\r\n");
    EXPECT_EQ(p.ciudad, 29);
    EXPECT_EQ(p.estado, 19);
    EXPECT_EQ(p.pais, 1);
    EXPECT_EQ(p.codigoPostal, "64400");
    EXPECT_EQ(p.email, "ventas@apnorte.com.mx");
    EXPECT_EQ(p.rfc, "APN891010QW2");
    EXPECT_EQ(p.embarque, 4);
    EXPECT_EQ(p.estatus, "N");
    EXPECT_TRUE(p.cargaImpuestos);
    EXPECT_FALSE(p.extranjero);
    EXPECT_EQ(p.limiteCredito, Currency::fromDouble(300000));
    EXPECT_EQ(p.moneda, 1);
    EXPECT_EQ(p.condPago, 2);
    EXPECT_EQ(p.tipoProv, 1);
    EXPECT_EQ(p.notas, "Entrega en camión propio los martes.");
    EXPECT_EQ(p.cuentaCxp, "2105-001");
    EXPECT_EQ(p.cuentaAnticipos, "1120-001");
    EXPECT_EQ(p.conceptoBa, 4);
    EXPECT_EQ(p.actividad, "85");
    // With no suspension date stored, the loaded date is today's.
    EXPECT_EQ(p.fechaSusp, QDate::currentDate()); // none stored
    EXPECT_EQ(prov.mClaves.recordCount(), 1);
    EXPECT_EQ(prov.iRolPal, 1);
    // The test guards against an empty attribute list before reading the first attribute, whose
    // stored value is "Acero".
    ASSERT_FALSE(prov.atributos().vacia());
    EXPECT_EQ(prov.atributos().lista().front().Valor.toString(), "Acero");

    const PoliticasProveedor& t = prov.Politicas;
    using namespace CampoPolitArt;
    // The header row carries the name of its price list, LISTA GENERAL. The detail rows below
    // point back to header 32001 through their policy field.
    EXPECT_EQ(renglones(t.mPolitArt, {Id, Nombre, Proveedor, PrecioProv, NombrePrecio, Permanente, Creador}),
              QStringList {"32001|DESCUENTO ACERO 2024|30001|31001|LISTA GENERAL|S|SYSDBA"});
    EXPECT_EQ(renglones(t.mAGrupo, {0, 1, 2, 3, 4}), QStringList {"2|Materiales de construcción|3|32001|33001"});
    EXPECT_EQ(renglones(t.mALineas, {0, 1, 2, 3, 4}), QStringList {"5|Acero de refuerzo|2|32001|33002"});
    EXPECT_EQ(renglones(t.mAArts, {0, 2, 3, 4, 6}), QStringList {"10015|1.5|32001|VAR-038|33003"});
    EXPECT_EQ(renglones(t.mPolitPromo, {0, 1, 3, 6, 7, 8}),
              QStringList {"34001|PROMOCION FIN DE AÑO|8|N|15/11/2024|31/12/2024"});
    EXPECT_EQ(renglones(t.mPGrupo, {0, 3, 4}), QStringList {"2|34001|35001"});
    // Promotional lines and articles come without their own identifiers.
    EXPECT_EQ(renglones(t.mPLineas, {0, 3, 4}), QStringList {"5|34001|"});
    EXPECT_EQ(renglones(t.mPArts, {0, 3, 4, 6}), QStringList {"10016|34001|ALA-016|"});
    EXPECT_EQ(renglones(t.mPolitVol, {0, 1, 5}), QStringList {"36001|VOLUMEN VARILLA|S"});
    // A volume policy can have several global rows: here 100 units give 2 and 500 units give 4,
    // both under 36001.
    EXPECT_EQ(renglones(t.mGlobal, {0, 1, 2, 3}), (QStringList {"100|2|36001|37001", "500|4|36001|37002"}));
    EXPECT_EQ(renglones(t.mVGrupos, {0, 1, 3, 4, 5}), QStringList {"2|200|36001|Materiales de construcción|37004"});
    EXPECT_EQ(renglones(t.mVLineas, {0, 1, 3, 4, 5}), QStringList {"5|300|36001|Acero de refuerzo|37005"});
    // The volume article rows show the article's principal key.
    EXPECT_EQ(renglones(t.mVArts, {0, 3, 5, 6, 7}),
              (QStringList {"10015|VAR-038|1000|36001|37006", "10015|VAR-038|2000|36001|37007"}));
    // The supplier's only price list, with its name and its internal identifier.
    EXPECT_EQ(renglones(t.mPrecios, {0, 1}), QStringList {"LISTA GENERAL|LG"});
}

TEST_F(PruebaProveedor, UnProveedorNuevoTieneLosValoresPorDefecto)
{
    // Loading 30001 first shows that nuevo clears everything carga filled, keys and policies
    // included.
    carga(30001);
    prov.nuevo();
    const DatosProveedor& p = prov.Datos;
    EXPECT_EQ(prov.ID, 0);
    EXPECT_TRUE(p.nombre.isEmpty());
    EXPECT_EQ(p.estatus, "N");
    EXPECT_EQ(p.actividad, "85");
    EXPECT_FALSE(p.cargaImpuestos || p.sujetoIEPS || p.retenerImpuestos || p.extranjero);
    EXPECT_EQ(p.moneda, 1);
    EXPECT_EQ(p.condPago, 2);
    EXPECT_EQ(p.tipoProv, 1);
    EXPECT_EQ(p.embarque, 1);
    EXPECT_GT(p.ciudad, 0);
    // The company integrates banks: its default concept for payments.
    EXPECT_TRUE(prov.IntegracionBancos);
    EXPECT_EQ(p.conceptoBa, 4);
    EXPECT_EQ(prov.mClaves.recordCount(), 0);
    // Every policy table starts empty except the price lists. Those offer one entry, the
    // purchase's last price, with the internal identifier U.
    for (MemTable* t : prov.Politicas.todas())
        if (t != &prov.Politicas.mPrecios)
            EXPECT_EQ(t->recordCount(), 0) << t->objectName().toStdString();
    EXPECT_EQ(renglones(prov.Politicas.mPrecios, {0, 1}), QStringList {"Precio de última compra|U"});
    // New policy identifiers are negative and count down per header table. PolitArt gives -1 and
    // then -2, while PolitVol starts again at -1.
    EXPECT_EQ(prov.Politicas.nuevoIdPolitica(TablaPoliticas::PolitArt), -1);
    EXPECT_EQ(prov.Politicas.nuevoIdPolitica(TablaPoliticas::PolitArt), -2);
    EXPECT_EQ(prov.Politicas.nuevoIdPolitica(TablaPoliticas::PolitVol), -1);
    ASSERT_FALSE(prov.atributos().vacia());
    EXPECT_DOUBLE_EQ(prov.atributos().lista()[2].Valor.toDouble(), 3); // "Días de entrega" defaults to 3
}

// Each case begins from a freshly loaded, valid supplier and makes one change. It then expects the
// warning text, its title, the page to show and the control to focus.
TEST_F(PruebaProveedor, CadaComprobacionDiceSuMensajeSuPaginaYSuControl)
{
    const QString general = PaginaProveedor::General, direccion = PaginaProveedor::Direccion;
    const struct {
        const char* caso;
        std::function<void(RegistroProveedor&)> cambia;
        const char* mensaje;
        QString pagina;
        const char* foco;
    } casos[] = {
        {"nombre", [](RegistroProveedor& r) { r.Datos.nombre = " \r\n "; },
         "Debe especificar un nombre para el proveedor", general, "vNombre"},
        {"rfc", [](RegistroProveedor& r) { r.Datos.rfc = "apn891010qw2"; }, "El RFC está incorrecto", general, "vRFC"},
        {"cxp", [](RegistroProveedor& r) { r.Datos.cuentaCxp = "9999"; },
         "La cuenta contable no se encuentra registrada en el catálogo.", general, "vCXP"},
        {"anticipos", [](RegistroProveedor& r) { r.Datos.cuentaAnticipos = "9999"; },
         "La cuenta contable no se encuentra registrada en el catálogo.", general, "vAnticipos"},
        {"cxp con subcuentas", [](RegistroProveedor& r) { r.Datos.cuentaCxp = "2105"; },
         "La cuenta contable de \"Cuentas x pagar\" debe ser de último nivel, es decir no debe tener subcuentas.",
         general, "vCXP"},
        {"anticipos con subcuentas", [](RegistroProveedor& r) { r.Datos.cuentaAnticipos = "11 20"; },
         "La cuenta contable de \"Anticipos\" debe ser de último nivel, es decir no debe tener subcuentas.", general,
         "vAnticipos"},
        {"calle", [](RegistroProveedor& r) { r.Datos.partes.nombreCalle = "  "; },
         "Debe especificar la calle de la dirección", direccion, "btnDomicilio"},
        {"ciudad", [](RegistroProveedor& r) { r.Datos.ciudad = -1; }, "Debe especificar la ciudad de la dirección",
         direccion, "vCiudad"},
        {"embarque", [](RegistroProveedor& r) { r.Datos.embarque = -1; }, "Debe especificar la vía de embarque",
         direccion, "vEmbarque"},
        {"estatus", [](RegistroProveedor& r) { r.Datos.estatus.clear(); }, "Debe especificar el estatus del proveedor",
         general, "vEstatus"},
        {"moneda", [](RegistroProveedor& r) { r.Datos.moneda = -1; }, "Debe especificar la moneda del proveedor",
         general, "vMoneda"},
        {"condicion", [](RegistroProveedor& r) { r.Datos.condPago = -1; },
         "Debe especificar la condición de pago del proveedor", general, "vConPag"},
        {"nombre repetido", [](RegistroProveedor& r) { r.Datos.nombre = " FLETES RAPIDOS DE LEON "; },
         "Otro proveedor ya tiene el mismo nombre (ID = 30009)", general, "vNombre"},
        {"dos principales",
         [](RegistroProveedor& r) {
             // 30001 already has a principal key, so one more key with the principal role iRolPal
             // makes two.
             r.mClaves.appendRecord({QVariant(), QStringLiteral("OTRA"), r.iRolPal});
         },
         "Sólo debe haber una clave principal", general, "cxGridClaves"},
    };
    for (const auto& c : casos) {
        carga(30001);
        // The first validation must pass, so each failure below is caused only by the case's own
        // change.
        const auto bien = prov.valida();
        // The message after << is built only when the assertion fails. In that case bien holds a
        // value, so bien->texto can be read.
        ASSERT_FALSE(bien.has_value()) << c.caso << ": " << bien->texto.toStdString();
        c.cambia(prov);
        const auto a = prov.valida();
        ASSERT_TRUE(a.has_value()) << c.caso;
        EXPECT_EQ(a->texto, QString::fromUtf8(c.mensaje)) << c.caso;
        EXPECT_EQ(a->titulo, "Aviso del sistema") << c.caso;
        EXPECT_EQ(a->pagina, c.pagina) << c.caso;
        EXPECT_EQ(a->foco, c.foco) << c.caso;
    }
    // Without shipping ways the shipping way is not asked for.
    carga(30001);
    // Without shipping ways, validation skips the shipping-way check, and embarque -1 passes.
    prov.HayEmbarques = false;
    prov.Datos.embarque = -1;
    EXPECT_FALSE(prov.valida().has_value());
}

// Validation rewrites the fields while it checks them. Names and contacts are trimmed, the RFC
// loses its inner spaces ("DEO 010203 FG5" becomes "DEO010203FG5"), and the account loses
// surrounding blanks and CRLF.
TEST_F(PruebaProveedor, LaValidacionLimpiaLosTextosYUnRFCConEspaciosPasa)
{
    carga(30004);
    prov.Datos.nombre = "  DISTRIBUIDORA ELECTRICA DE OCCIDENTE ";
    prov.Datos.contacto1 = " Raúl ";
    prov.Datos.rfc = "DEO 010203 FG5";
    prov.Datos.cuentaCxp = " 2105-001\r\n";
    EXPECT_FALSE(prov.valida().has_value());
    EXPECT_EQ(prov.Datos.nombre, "DISTRIBUIDORA ELECTRICA DE OCCIDENTE");
    EXPECT_EQ(prov.Datos.contacto1, "Raúl");
    EXPECT_EQ(prov.Datos.rfc, "DEO010203FG5");
    EXPECT_EQ(prov.Datos.cuentaCxp, "2105-001");
}

namespace {

// Appends a policy header (a new one: negative identifier) and answers its
// identifier.
int agregaPolitica(PoliticasProveedor& p, TablaPoliticas cabecera, const QVariantList& valores)
{
    // The identifier comes from the header table's own negative counter and is prepended, because
    // a header's first field is its Id.
    const int id = p.nuevoIdPolitica(cabecera);
    QVariantList v = valores;
    v.prepend(id);
    // Detail rows are linked to this header by putting the returned identifier in their policy
    // field.
    p.tabla(cabecera).appendRecord(v);
    return id;
}

} // namespace

TEST_F(PruebaProveedor, GuardarEscribeCadaCampoYCadaTipoDePoliticaYSeLeeDeRegreso)
{
    // Every field of 30004 is changed below, so each column read back afterwards proves that the
    // save wrote it.
    carga(30004);
    DatosProveedor& p = prov.Datos;
    p.nombre = "DISTRIBUIDORA ELECTRICA DE OCCIDENTE SA";
    p.contacto1 = "Raúl Medina R.";
    p.contacto2 = "Compras";
    p.rfc = "DEO010203FG6";
    p.limiteCredito = Currency::fromDouble(91234.5);
    p.condPago = 3;
    p.tipoProv = 2;
    p.conceptoBa = 3;
    p.cargaImpuestos = false;
    p.sujetoIEPS = true;
    p.retenerImpuestos = true;
    p.extranjero = true;
    p.actividad = "06";
    p.cuentaCxp = "2105-002";
    p.cuentaAnticipos = "1120-001";
    p.estatus = "S";
    p.fechaSusp = QDate(2025, 2, 3);
    p.causaSusp = "Revisión";
    p.partes = {"Calle Dos", "8", "B", "Jardines", "Zapopan", "Esquina"};
    prov.componeDomicilio();
    // Only the city is set. The save derives state 11 and country 1 from it, as the read-back
    // shows.
    p.ciudad = 13; // León: state 11, country 1
    p.codigoPostal = "45000";
    p.telefono1 = "111";
    p.telefono2 = "222";
    // An empty fax is stored as NULL, not as an empty string.
    p.fax = "";
    p.email = "x@y.mx";
    p.embarque = 2;
    p.notas = "Notas nuevas";
    prov.atributos().lista().front().Valor = QStringLiteral("Eléctrico");
    // A second key with role 2 is added. Both keys are read back, the stored principal key and
    // this one.
    prov.mClaves.appendRecord({QVariant(), QStringLiteral("P-0003B"), 2});

    // A policy of each kind, with rows on every detail table.
    PoliticasProveedor& t = prov.Politicas;
    // A new price list in memory. The article policy below names it in its NombrePrecio field, and
    // the save has to create the precios_prov row it refers to.
    t.mPrecios.appendRecord({QStringLiteral("LISTA NUEVA"), QStringLiteral("LN")});
    // After the id, the header holds: name, supplier, an empty field, discount, three S/N flags
    // (read back as es_dscto_exclusivo, habilitada, es_permanente), start date, end date and price
    // list name.
    const int art
        = agregaPolitica(t, TablaPoliticas::PolitArt,
                         {"ARTICULO 2025", 30004, QVariant(), QVariant::fromValue(Currency::fromDouble(2.5)), "S", "S",
                          "N", QDate(2025, 1, 1), QDate(2025, 6, 30), "LISTA NUEVA", QVariant(), QVariant()});
    // Each detail row names its header through the negative identifier and leaves its own
    // identifier, the last field, empty for the save to assign.
    t.mAGrupo.appendRecord({3, "Eléctrico", QVariant::fromValue(Currency::fromDouble(1)), art, QVariant()});
    t.mALineas.appendRecord({5, "Acero de refuerzo", QVariant::fromValue(Currency::fromDouble(2)), art, QVariant()});
    t.mAArts.appendRecord(
        {10027, "Cable", QVariant::fromValue(Currency::fromDouble(3)), art, "CAB-012", "A", QVariant()});
    const int promo = agregaPolitica(t, TablaPoliticas::PolitPromo,
                                     {"PROMO 2025", 30004, QVariant::fromValue(Currency::fromDouble(4)), "N", "N", "S",
                                      QVariant(), QVariant(), QVariant(), QVariant()});
    t.mPGrupo.appendRecord({1, "Ferretería", QVariant::fromValue(Currency::fromDouble(5)), promo, QVariant()});
    t.mPLineas.appendRecord({5, "Acero", QVariant::fromValue(Currency::fromDouble(6)), promo, QVariant()});
    t.mPArts.appendRecord(
        {10028, "Cable 2", QVariant::fromValue(Currency::fromDouble(7)), promo, "CAB-014", "A", QVariant()});
    const int vol
        = agregaPolitica(t, TablaPoliticas::PolitVol,
                         {"VOLUMEN 2025", 30004, "N", "S", "S", QVariant(), QVariant(), QVariant(), QVariant()});
    // The global row holds units (50), discount (1.5) and its volume policy.
    t.mGlobal.appendRecord({50.0, QVariant::fromValue(Currency::fromDouble(1.5)), vol, QVariant()});
    t.mVGrupos.appendRecord({3, 10.0, QVariant::fromValue(Currency::fromDouble(2.5)), vol, "Eléctrico", QVariant()});
    // Units given as the text "20" are stored as 20, as the read-back shows.
    t.mVLineas.appendRecord({5, "20", QVariant::fromValue(Currency::fromDouble(3.5)), vol, "Acero", QVariant()});
    t.mVArts.appendRecord(
        {10027, "Cable", QVariant::fromValue(Currency::fromDouble(4.5)), "CAB-012", "A", 30.0, vol, QVariant()});
    // A row typed in a dialog but never completed belongs to no policy.
    t.mVArts.appendRecord(
        {10028, "Cable 2", QVariant::fromValue(Currency::fromDouble(9)), "", "A", 1.0, QVariant(), QVariant()});

    // Validation must pass, or the save would be tested on data the checks reject.
    ASSERT_FALSE(prov.valida().has_value());
    ASSERT_TRUE(guarda());
    EXPECT_EQ(prov.ID, 30004);

    const QString w = " from proveedores where proveedor_id = 30004";
    // Joining columns with '|' lets one string compare several columns at once.
    EXPECT_EQ(texto("select nombre || '|' || contacto1 || '|' || contacto2 || '|' || rfc_curp" + w),
              "DISTRIBUIDORA ELECTRICA DE OCCIDENTE SA|Raúl Medina R.|Compras|DEO010203FG6");
    EXPECT_EQ(texto("select calle" + w), "Calle Dos 8-B\r\nJardines, Zapopan\r\nEsquina");
    EXPECT_EQ(texto("select nombre_calle || '|' || num_exterior || '|' || num_interior || '|' || colonia || '|' || "
                    "poblacion || '|' || referencia"
                    + w),
              "Calle Dos|8|B|Jardines|Zapopan|Esquina");
    // State and country follow the city.
    EXPECT_EQ(texto("select ciudad_id || '/' || estado_id || '/' || pais_id || '/' || codigo_postal" + w),
              "13/11/1/45000");
    EXPECT_EQ(texto("select telefono1 || '|' || telefono2 || '|' || email" + w), "111|222|x@y.mx");
    EXPECT_TRUE(valor("select fax" + w).isNull());
    EXPECT_EQ(texto("select via_embarque_id || '|' || estatus || '|' || causa_susp || '|' || fecha_susp" + w),
              "2|S|Revisión|2025-02-03");
    // The flags come back in column order: carga_impuestos false gives N, and the three set to
    // true give S.
    EXPECT_EQ(texto("select carga_impuestos || retener_impuestos || sujeto_ieps || extranjero" + w), "NSSS");
    EXPECT_DOUBLE_EQ(valor("select cast(limite_credito as double precision)" + w).toDouble(), 91234.5);
    EXPECT_EQ(texto("select moneda_id || '|' || cond_pago_id || '|' || tipo_prov_id || '|' || concepto_ba_id" + w),
              "1|3|2|3");
    EXPECT_EQ(texto("select notas || '|' || cuenta_cxp || '|' || cuenta_anticipos || '|' || actividad_principal" + w),
              "Notas nuevas|2105-002|1120-001|06");
    // The save records the session user as the last modifier and leaves usuario_aut_modif NULL.
    EXPECT_EQ(texto("select usuario_ult_modif" + w), "SYSDBA");
    EXPECT_TRUE(valor("select usuario_aut_modif" + w).isNull());
    EXPECT_EQ(texto("select giro from libres_proveedor where proveedor_id = 30004"), "Eléctrico");
    // The expected keys are listed in string order. "P-0003B" comes before "P-0003|" because 'B'
    // sorts before '|'.
    EXPECT_EQ(filas("select clave_prov || '|' || rol_clave_prov_id as x from claves_proveedores where proveedor_id "
                    "= 30004"),
              (QStringList {"P-0003B|2", "P-0003|1"}));

    // The new price list, and each policy under a fresh identifier.
    EXPECT_EQ(texto("select id_interno from precios_prov where proveedor_id = 30004 and nombre = 'LISTA NUEVA'"), "LN");
    const QString pa = " from politicas_precios_prov where proveedor_id = 30004";
    ASSERT_EQ(cuenta("select count(*)" + pa), 1);
    // The -1 used in memory has been replaced by a positive identifier generated on save, which
    // the detail queries below then use.
    const int idArt = cuenta("select politica_precios_prov_id" + pa);
    EXPECT_GT(idArt, 0);
    EXPECT_EQ(texto("select p.nombre || '|' || l.nombre || '|' || cast(p.descuento as numeric(9,2)) || '|' || "
                    "es_dscto_exclusivo || habilitada || es_permanente || '|' || fecha_ini_vigencia || '|' || "
                    "fecha_fin_vigencia || '|' || p.usuario_creador as x from politicas_precios_prov p join "
                    "precios_prov l on l.precio_prov_id = p.precio_prov_id where p.proveedor_id = 30004"),
              "ARTICULO 2025|LISTA NUEVA|2.50|SSN|2025-01-01|2025-06-30|SYSDBA");
    const QString pol = QString::number(idArt);
    EXPECT_EQ(filas("select grupo_linea_id || '|' || cast(descuento as numeric(9,2)) as x from dsctos_artpro_grupos "
                    "where politica_precios_prov_id = "
                    + pol),
              QStringList {"3|1.00"});
    EXPECT_EQ(filas("select linea_articulo_id || '|' || cast(descuento as numeric(9,2)) as x from "
                    "dsctos_artpro_lineas where politica_precios_prov_id = "
                    + pol),
              QStringList {"5|2.00"});
    EXPECT_EQ(filas("select articulo_id || '|' || clave_articulo || '|' || cast(descuento as numeric(9,2)) as x from "
                    "dsctos_artpro_arts where politica_precios_prov_id = "
                    + pol),
              QStringList {"10027|CAB-012|3.00"});

    const QString pp = " from politicas_dsctos_promo_prov where proveedor_id = 30004";
    ASSERT_EQ(cuenta("select count(*)" + pp), 1);
    const QString polP = texto("select pol_dscto_promo_prov_id" + pp);
    EXPECT_EQ(texto("select nombre || '|' || cast(descuento as numeric(9,2)) || '|' || es_dscto_exclusivo || "
                    "habilitada || es_permanente"
                    + pp),
              "PROMO 2025|4.00|NNS");
    // A promotion saved without dates keeps both dates NULL.
    EXPECT_TRUE(valor("select fecha_ini_vigencia" + pp).isNull());
    EXPECT_TRUE(valor("select fecha_fin_vigencia" + pp).isNull());
    EXPECT_EQ(filas("select 'G' || grupo_linea_id || '|' || cast(descuento as numeric(9,2)) as x from "
                    "dsctos_promo_prov_grupos where pol_dscto_promo_prov_id = "
                    + polP
                    + " union all select 'L' || linea_articulo_id || '|' || cast(descuento as numeric(9,2)) "
                      "from dsctos_promo_prov_lineas where pol_dscto_promo_prov_id = "
                    + polP
                    + " union all select 'A' || articulo_id || '|' || clave_articulo from "
                      "dsctos_promo_prov_arts where pol_dscto_promo_prov_id = "
                    + polP),
              (QStringList {"A10028|CAB-014", "G1|5.00", "L5|6.00"}));

    const QString pv = " from politicas_dsctos_vol_prov where proveedor_id = 30004";
    ASSERT_EQ(cuenta("select count(*)" + pv), 1);
    const QString polV = texto("select pol_dscto_vol_prov_id" + pv);
    EXPECT_EQ(texto("select nombre || '|' || es_dscto_exclusivo || habilitada || es_permanente" + pv),
              "VOLUMEN 2025|NSS");
    // Each detail table is tagged by a letter, so the four tables can be compared as one sorted
    // list. The T row shows units 50 and discount 1.50.
    EXPECT_EQ(filas("select 'T' || cast(unidades as integer) || '|' || cast(descuento as numeric(9,2)) as x from "
                    "dsctos_vol_prov_glob where pol_dscto_vol_prov_id = "
                    + polV
                    + " union all select 'G' || grupo_linea_id || '|' || cast(unidades as integer) from "
                      "dsctos_vol_prov_grupos where pol_dscto_vol_prov_id = "
                    + polV
                    + " union all select 'L' || linea_articulo_id || '|' || cast(unidades as integer) from "
                      "dsctos_vol_prov_lineas where pol_dscto_vol_prov_id = "
                    + polV
                    + " union all select 'A' || articulo_id || '|' || cast(unidades as integer) from "
                      "dsctos_vol_prov_arts where pol_dscto_vol_prov_id = "
                    + polV),
              (QStringList {"A10027|30", "G3|10", "L5|20", "T50|1.50"}));
    // The row that belonged to no policy was not written.
    EXPECT_EQ(cuenta("select count(*) from dsctos_vol_prov_arts where articulo_id = 10028"), 0);

    // Read back: stored identifiers in memory, nothing negative left.
    EXPECT_EQ(t.mPolitArt.asInteger(t.mPolitArt.rowAt(0), CampoPolitArt::Id), idArt);
    EXPECT_EQ(t.mPolitArt.asString(t.mPolitArt.rowAt(0), CampoPolitArt::NombrePrecio), "LISTA NUEVA");
    // The row that had no policy is dropped from memory as well, leaving one volume article row.
    EXPECT_EQ(t.mVArts.recordCount(), 1);
    // The last field of each detail table holds the row's own identifier. It is positive only once
    // the row has been stored.
    for (MemTable* m : {&t.mAGrupo, &t.mALineas, &t.mAArts, &t.mGlobal, &t.mVGrupos, &t.mVLineas, &t.mVArts})
        EXPECT_GT(m->asInteger(m->rowAt(0), m->fieldCount() - 1), 0) << m->objectName().toStdString();

    // A second save keeps every stored identifier of headers and rows.
    const QString antes = texto("select list(dscto_vol_prov_art_id) from dsctos_vol_prov_arts where "
                                "pol_dscto_vol_prov_id = "
                                + polV);
    ASSERT_TRUE(guarda());
    EXPECT_EQ(cuenta("select politica_precios_prov_id" + pa), idArt);
    EXPECT_EQ(texto("select pol_dscto_vol_prov_id" + pv), polV);
    EXPECT_EQ(
        texto("select list(dscto_vol_prov_art_id) from dsctos_vol_prov_arts where pol_dscto_vol_prov_id = " + polV),
        antes);
    EXPECT_EQ(cuenta("select count(*) from precios_prov where proveedor_id = 30004 and nombre = 'LISTA NUEVA'"), 1);
}

// Two new policies name the same list, which does not exist yet. The save must create it once and
// point both policies at it.
TEST_F(PruebaProveedor, DosPoliticasSobreUnaListaNuevaLaCreanUnaVez)
{
    // A supplier without lists is offered the purchase's last price.
    carga(30005);
    ASSERT_EQ(renglones(prov.Politicas.mPrecios, {0, 1}), QStringList {"Precio de última compra|U"});
    for (const char* nombre : {"PRIMERA", "SEGUNDA"})
        agregaPolitica(prov.Politicas, TablaPoliticas::PolitArt,
                       {nombre, 30005, QVariant(), QVariant::fromValue(Currency::fromDouble(1)), "N", "S", "S",
                        QVariant(), QVariant(), "Precio de última compra", QVariant(), QVariant()});
    ASSERT_TRUE(guarda());
    EXPECT_EQ(filas("select nombre || '|' || id_interno as x from precios_prov where proveedor_id = 30005"),
              QStringList {"Precio de última compra|U"});
    EXPECT_EQ(cuenta("select count(distinct precio_prov_id) from politicas_precios_prov where proveedor_id = 30005"),
              1);
    EXPECT_EQ(cuenta("select count(*) from politicas_precios_prov where proveedor_id = 30005"), 2);
}

// Politicas.guarda writes through the caller's transaction and leaves it open. The new row is
// visible inside that transaction and disappears on rollback.
TEST_F(PruebaProveedor, LasPoliticasSeEscribenEnLaTransaccionDadaSinConfirmarla)
{
    carga(30005);
    const int id = agregaPolitica(prov.Politicas, TablaPoliticas::PolitPromo,
                                  {"PROMO SIN CONFIRMAR", 30005, QVariant::fromValue(Currency::fromDouble(1)), "N", "S",
                                   "S", QVariant(), QVariant(), QVariant(), QVariant()});
    prov.Politicas.mPGrupo.appendRecord(
        {1, "Ferretería", QVariant::fromValue(Currency::fromDouble(2)), id, QVariant()});
    Sesion& s = empresa.sesion();
    FbTransaction tr(s.fbDatabase);
    tr.start();
    // The transaction must still be active afterwards; a commit here would leave the rollback
    // below nothing to undo.
    prov.Politicas.guarda(s.fbDatabase, tr, 30005);
    EXPECT_TRUE(tr.isActive());
    FbQuery q(s.fbDatabase, tr);
    q.setSql({QStringLiteral("select count(*) from politicas_dsctos_promo_prov where proveedor_id = 30005")});
    q.execQuery();
    EXPECT_EQ(q.asInteger(0), 1);
    q.close();
    tr.rollback();
    EXPECT_EQ(cuenta("select count(*) from politicas_dsctos_promo_prov where proveedor_id = 30005"), 0);
}

// One volume line gets units the database cannot store. The whole save must fail and undo
// everything: the contact change, the policy headers and the detail line.
TEST_F(PruebaProveedor, UnaPoliticaQueLaBaseRechazaDeshaceTodoElGuardado)
{
    carga(30001);
    const QStringList antes = filas("select pol_dscto_vol_prov_id || '|' || nombre as x from "
                                    "politicas_dsctos_vol_prov where proveedor_id = 30001");
    prov.Datos.contacto1 = "No debe quedar";
    MemTable& lineas = prov.Politicas.mVLineas;
    lineas.first();
    lineas.edit();
    lineas.field(CampoVolumen::Unidades).setString("muchas");
    // The memory table accepts the text, so the rejection can only come from the database during
    // the save.
    ASSERT_TRUE(lineas.post());
    EXPECT_FALSE(prov.guarda());
    ASSERT_TRUE(prov.fallo().has_value());
    EXPECT_EQ(prov.fallo()->titulo, "Error de datos");
    // The database's rejection is reported with a text that starts with "Error " under the title
    // "Error de datos".
    EXPECT_TRUE(prov.fallo()->texto.startsWith("Error ")) << prov.fallo()->texto.toStdString();
    EXPECT_EQ(texto("select contacto1 from proveedores where proveedor_id = 30001"), "Ing. Carlos Garza");
    EXPECT_EQ(filas("select pol_dscto_vol_prov_id || '|' || nombre as x from politicas_dsctos_vol_prov where "
                    "proveedor_id = 30001"),
              antes);
    EXPECT_EQ(cuenta("select count(*) from dsctos_vol_prov_lineas where pol_dscto_vol_prov_id = 36001"), 1);
}

// 30006 is suspended with a date and a cause. Once the status is set back to N, the save writes
// both as NULL.
TEST_F(PruebaProveedor, UnaSuspensionLevantadaGuardaFechaYCausaNulas)
{
    carga(30006); // status R
    EXPECT_EQ(prov.Datos.fechaSusp, QDate(2024, 6, 15));
    EXPECT_EQ(prov.Datos.causaSusp, "Factura en disputa");
    prov.Datos.estatus = "N";
    ASSERT_TRUE(guarda());
    EXPECT_TRUE(valor("select fecha_susp from proveedores where proveedor_id = 30006").isNull());
    EXPECT_TRUE(valor("select causa_susp from proveedores where proveedor_id = 30006").isNull());
}

// A stored promotion with a start date and no end date must stay open after a save. A new volume
// policy saved without an end date is also stored with a NULL end.
TEST_F(PruebaProveedor, UnaPoliticaSinFechaFinalLaConservaAbierta)
{
    carga(30003);
    const MemTable& pr = prov.Politicas.mPolitPromo;
    const int pos = pr.findPosition(QStringLiteral("NOMBRE"), {QStringLiteral("PROMOCION ABIERTA")});
    ASSERT_GE(pos, 0);
    EXPECT_EQ(pr.asDate(pr.rowAt(pos), CampoPolitPromo::FechaIni), QDate(2024, 6, 1));
    EXPECT_TRUE(pr.isNull(pr.rowAt(pos), CampoPolitPromo::FechaFin));
    // And a new one, open from the start.
    const int id = agregaPolitica(
        prov.Politicas, TablaPoliticas::PolitVol,
        {"VOLUMEN ABIERTO", 30003, "N", "S", "N", QDate(2025, 1, 1), QVariant(), QVariant(), QVariant()});
    prov.Politicas.mGlobal.appendRecord({10.0, QVariant::fromValue(Currency::fromDouble(1)), id, QVariant()});
    ASSERT_TRUE(guarda());
    EXPECT_EQ(texto("select fecha_ini_vigencia || '|' || es_permanente from politicas_dsctos_promo_prov where "
                    "pol_dscto_promo_prov_id = 34003"),
              "2024-06-01|N");
    EXPECT_TRUE(
        valor("select fecha_fin_vigencia from politicas_dsctos_promo_prov where pol_dscto_promo_prov_id = 34003")
            .isNull());
    EXPECT_EQ(texto("select fecha_ini_vigencia from politicas_dsctos_vol_prov where proveedor_id = 30003"),
              "2025-01-01");
    EXPECT_TRUE(valor("select fecha_fin_vigencia from politicas_dsctos_vol_prov where proveedor_id = 30003").isNull());
}

// A stored policy with no price list must survive a save with its list NULL, which the query shows
// as 0, and keep its article rows. No list with an empty name is created for it.
TEST_F(PruebaProveedor, UnaPoliticaSinListaDePreciosSobreviveAlGuardar)
{
    carga(30003);
    const MemTable& pa = prov.Politicas.mPolitArt;
    const int pos = pa.findPosition(QStringLiteral("NOMBRE"), {QStringLiteral("DESCUENTO SIN LISTA")});
    ASSERT_GE(pos, 0);
    EXPECT_TRUE(pa.asString(pa.rowAt(pos), CampoPolitArt::NombrePrecio).isEmpty());
    prov.Datos.contacto2 = "Guardado";
    ASSERT_TRUE(guarda());
    EXPECT_EQ(texto("select nombre || '|' || proveedor_id || '|' || coalesce(precio_prov_id, 0) from "
                    "politicas_precios_prov where politica_precios_prov_id = 32003"),
              "DESCUENTO SIN LISTA|30003|0");
    EXPECT_EQ(texto("select articulo_id || '|' || clave_articulo from dsctos_artpro_arts where "
                    "politica_precios_prov_id = 32003"),
              "10012|CEM-050");
    // No list with an empty name was made for it.
    EXPECT_EQ(cuenta("select count(*) from precios_prov where proveedor_id = 30003"), 1);
}

// Removing the only promotion from memory must delete it and its article rows from the database.
// Other suppliers' promotions, snapshotted beforehand, must stay as they were.
TEST_F(PruebaProveedor, UnaPoliticaQuitadaSeBorraYLasDeOtrosNoSeTocan)
{
    const QStringList otros = filas("select pol_dscto_promo_prov_id || '|' || proveedor_id as x from "
                                    "politicas_dsctos_promo_prov where proveedor_id <> 30001");
    carga(30001);
    MemTable& pr = prov.Politicas.mPolitPromo;
    ASSERT_EQ(pr.recordCount(), 1);
    pr.first();
    pr.deleteRecord();
    ASSERT_TRUE(guarda());
    EXPECT_EQ(cuenta("select count(*) from politicas_dsctos_promo_prov where proveedor_id = 30001"), 0);
    EXPECT_EQ(cuenta("select count(*) from dsctos_promo_prov_arts where pol_dscto_promo_prov_id = 34001"), 0);
    EXPECT_EQ(filas("select pol_dscto_promo_prov_id || '|' || proveedor_id as x from politicas_dsctos_promo_prov "
                    "where proveedor_id <> 30001"),
              otros);
}

// aplicaConceptoBancario fills the concept only when none is set. 30003's stored concept 1 stays,
// while 30004, which has none (-1), gets the company's concept 4.
TEST_F(PruebaProveedor, ElConceptoBancarioGuardadoNoLoReemplazaElDeLaEmpresa)
{
    // A stored concept stays, through the window's mode changes and saves.
    carga(30003);
    EXPECT_EQ(prov.Datos.conceptoBa, 1);
    prov.aplicaConceptoBancario();
    EXPECT_EQ(prov.Datos.conceptoBa, 1);
    ASSERT_TRUE(guarda());
    prov.aplicaConceptoBancario();
    EXPECT_EQ(cuenta("select concepto_ba_id from proveedores where proveedor_id = 30003"), 1);
    // One without a concept takes the company's.
    carga(30004);
    EXPECT_EQ(prov.Datos.conceptoBa, -1);
    prov.aplicaConceptoBancario();
    EXPECT_EQ(prov.Datos.conceptoBa, 4);
}

// A new supplier gets a positive identifier, the defaults, NULL email formats, the session user as
// creator, and its key.
TEST_F(PruebaProveedor, UnProveedorNuevoSeGuardaYUnoBorradoPorOtroSeInsertaDeNuevo)
{
    nuevoValido("PROVEEDOR NUEVO DE PRUEBA");
    prov.mClaves.appendRecord({QVariant(), QStringLiteral("P-NUEVO"), prov.iRolPal});
    ASSERT_TRUE(guarda());
    const int id = prov.ID;
    EXPECT_GT(id, 0);
    const QString w = " from proveedores where proveedor_id = " + QString::number(id);
    EXPECT_EQ(texto("select nombre || '|' || estatus || '|' || actividad_principal || '|' || concepto_ba_id" + w),
              "PROVEEDOR NUEVO DE PRUEBA|N|85|4");
    EXPECT_TRUE(valor("select formatos_email" + w).isNull());
    EXPECT_EQ(texto("select usuario_creador" + w), "SYSDBA");
    EXPECT_EQ(texto("select clave_prov from claves_proveedores where proveedor_id = " + QString::number(id)),
              "P-NUEVO");

    // Another user deletes it; the next save stores it again, as a new one.
    empresa.ejecuta({"delete from proveedores where proveedor_id = " + QString::number(id)});
    prov.Datos.contacto1 = "Otra vez";
    ASSERT_TRUE(guarda());
    EXPECT_NE(prov.ID, id);
    EXPECT_EQ(texto("select contacto1 from proveedores where proveedor_id = " + QString::number(prov.ID)), "Otra vez");
}

// The record never sets the email formats, and a save of other fields must leave the stored
// 'F1;F2' unchanged.
TEST_F(PruebaProveedor, FormatosEmailSobreviveAUnaActualizacion)
{
    empresa.ejecuta({"update proveedores set formatos_email = 'F1;F2' where proveedor_id = 30005"});
    carga(30005);
    prov.Datos.contacto2 = "X";
    ASSERT_TRUE(guarda());
    EXPECT_EQ(texto("select formatos_email from proveedores where proveedor_id = 30005"), "F1;F2");
}

// An empty keys table does not mean the keys were removed. The stored keys APN-2 and P-0045
// remain.
TEST_F(PruebaProveedor, SinRenglonesDeClavesLasGuardadasSeConservan)
{
    carga(30002);
    prov.mClaves.emptyTable();
    prov.Datos.contacto2 = "Y";
    ASSERT_TRUE(guarda());
    EXPECT_EQ(filas("select clave_prov as x from claves_proveedores where proveedor_id = 30002"),
              (QStringList {"APN-2", "P-0045"}));
}

// A key without a role stops the save with a message on the General page. Nothing is written:
// neither the contact nor the volume header added straight into memory with id -1.
TEST_F(PruebaProveedor, UnaClaveSinRolDetieneElGuardadoYNadaQueda)
{
    carga(30005);
    prov.Datos.contacto1 = "No debe quedar";
    prov.Politicas.mPolitVol.appendRecord(
        {-1, "NO DEBE QUEDAR", 30005, "N", "S", "S", QVariant(), QVariant(), QVariant(), QVariant()});
    prov.mClaves.appendRecord({QVariant(), QStringLiteral("SIN-ROL"), QVariant()});
    EXPECT_FALSE(prov.guarda());
    ASSERT_TRUE(prov.fallo().has_value());
    EXPECT_EQ(prov.fallo()->texto, "Debe seleccionar el rol de la clave");
    EXPECT_EQ(prov.fallo()->pagina, PaginaProveedor::General);
    EXPECT_EQ(texto("select contacto1 from proveedores where proveedor_id = 30005"), "Ana Luisa Prado");
    EXPECT_EQ(cuenta("select count(*) from politicas_dsctos_vol_prov where proveedor_id = 30005"), 0);
}

// P-0001 is already the key of 30001, so this save fails and 30005 keeps its single stored key.
TEST_F(PruebaProveedor, DosProveedoresConLaMismaClaveNoSeGuardan)
{
    carga(30005);
    prov.mClaves.appendRecord({QVariant(), QStringLiteral("P-0001"), 2});
    EXPECT_FALSE(prov.guarda());
    ASSERT_TRUE(prov.fallo().has_value());
    EXPECT_EQ(prov.fallo()->texto, "Hay otro proveedor con la misma clave, no puede repetirla");
    EXPECT_EQ(prov.fallo()->titulo, "Error de datos");
    EXPECT_EQ(cuenta("select count(*) from claves_proveedores where proveedor_id = 30005"), 1);
}

// 30003 has captured movements, so deletion is refused and its supplier row and policy stay.
// 30009, which has none, is deleted.
TEST_F(PruebaProveedor, NoSeEliminaUnProveedorConMovimientos)
{
    carga(30003);
    EXPECT_FALSE(prov.elimina());
    ASSERT_TRUE(prov.fallo().has_value());
    EXPECT_EQ(prov.fallo()->texto, "No se puede eliminar el proveedor porque tiene movimientos capturados");
    EXPECT_EQ(prov.fallo()->titulo, "Error de datos");
    EXPECT_EQ(cuenta("select count(*) from proveedores where proveedor_id = 30003"), 1);
    EXPECT_EQ(cuenta("select count(*) from politicas_precios_prov where proveedor_id = 30003"), 1);

    carga(30009);
    EXPECT_TRUE(prov.elimina());
    EXPECT_EQ(cuenta("select count(*) from proveedores where proveedor_id = 30009"), 0);
}

namespace {

class PruebaUnificacionProveedor : public PruebaProveedor {
protected:
    // Merges 30002 into 30001. It passes the absorbed supplier's principal key P-0045, role 2, and
    // the text of the one-principal-key warning.
    bool unifica()
    {
        // Both had a principal key: the absorbed one's becomes a former key.
        return guardaUnificacion(prov, {30001, 30002}, QStringLiteral("P-0045"), 2,
                                 QStringLiteral("Sólo debe haber una clave principal"));
    }
    // Everything a failed merge must leave as it was.
    QStringList foto()
    {
        // Tags each row of every table a merge touches with a letter, so one comparison covers
        // documents, lists, purchase prices, policies and keys.
        return filas("select 'P' || proveedor_id || nombre as x from proveedores union all "
                     "select 'C' || docto_cm_id || '-' || proveedor_id from doctos_cm union all "
                     "select 'L' || precio_prov_id || '-' || proveedor_id || nombre from precios_prov union all "
                     "select 'D' || precio_compra_det_id || '-' || precio_prov_id from precios_compra_det union all "
                     "select 'A' || politica_precios_prov_id || '-' || proveedor_id || '-' || coalesce(precio_prov_id, "
                     "0) from politicas_precios_prov union all "
                     "select 'R' || pol_dscto_promo_prov_id || '-' || proveedor_id from politicas_dsctos_promo_prov "
                     "union all select 'V' || pol_dscto_vol_prov_id || '-' || proveedor_id from "
                     "politicas_dsctos_vol_prov union all "
                     "select 'K' || clave_prov || '-' || proveedor_id from claves_proveedores");
    }
};

} // namespace

// The kept supplier is the first of Seleccion. Its blank fields take the absorbed one's values,
// while its filled ones stay.
TEST_F(PruebaUnificacionProveedor, LaCargaAgregaLoQueFaltaYLasPoliticasDeAmbos)
{
    prov.Unificado = true;
    prov.Seleccion = {30001, 30002};
    prov.cargaUnificada();
    const DatosProveedor& p = prov.Datos;
    EXPECT_EQ(p.nombre, "ACEROS Y PERFILES DEL NORTE SA DE CV");
    EXPECT_EQ(p.telefono1, "81 8351 2000");
    EXPECT_EQ(p.telefono2, "81 8351 2010"); // blank in the kept one
    EXPECT_EQ(p.partes.numInterior, "A");   // blank in the kept one
    EXPECT_EQ(p.condPago, 2);               // the kept one's
    EXPECT_EQ(p.limiteCredito, Currency::fromDouble(300000));
    // Keys from both: 30001's P-0001, plus 30002's APN-2 and P-0045.
    EXPECT_EQ(prov.mClaves.recordCount(), 3);
    EXPECT_EQ(prov.Politicas.mPolitArt.recordCount(), 2);
    EXPECT_EQ(prov.Politicas.mPolitPromo.recordCount(), 2);
    EXPECT_EQ(prov.Politicas.mPolitVol.recordCount(), 2);
    EXPECT_EQ(prov.Politicas.mAArts.recordCount(), 2);
    EXPECT_EQ(prov.Politicas.mGlobal.recordCount(), 3);
    // Lists are merged by name. LISTA GENERAL exists in both and appears once, and LISTA MAYOREO
    // comes from the absorbed supplier.
    EXPECT_EQ(renglones(prov.Politicas.mPrecios, {0}), (QStringList {"LISTA GENERAL", "LISTA MAYOREO"}));
}

TEST_F(PruebaUnificacionProveedor, DosProveedoresSeUnenConDocumentosListasYPoliticas)
{
    // These are the purchase prices on the absorbed supplier's list 31002, which has the same name
    // as the kept list 31001.
    const QStringList comprasAbsorbidas
        = filas("select precio_compra_det_id as x from precios_compra_det where precio_prov_id = 31002");
    ASSERT_EQ(comprasAbsorbidas.size(), 2);
    ASSERT_TRUE(unifica());
    EXPECT_EQ(prov.ID, 30001);
    // A successful merge clears Unificado, so a later save of the record is an ordinary update.
    EXPECT_FALSE(prov.Unificado);
    EXPECT_EQ(cuenta("select count(*) from proveedores where proveedor_id = 30002"), 0);
    EXPECT_EQ(filas("select docto_cm_id || '|' || proveedor_id as x from doctos_cm where docto_cm_id in (51001, "
                    "51002, 51004)"),
              (QStringList {"51001|30001", "51002|30001", "51004|30001"}));
    // Only the list whose name the kept one has is dropped; its purchase
    // prices move to the kept list of that name; the other list moves.
    EXPECT_EQ(filas("select precio_prov_id || '|' || nombre as x from precios_prov where proveedor_id = 30001"),
              (QStringList {"31001|LISTA GENERAL", "31003|LISTA MAYOREO"}));
    for (const QString& id : comprasAbsorbidas)
        EXPECT_EQ(cuenta("select precio_prov_id from precios_compra_det where precio_compra_det_id = " + id), 31001);
    // The policies of both, under the kept one, with their rows.
    EXPECT_EQ(filas("select politica_precios_prov_id || '|' || precio_prov_id as x from politicas_precios_prov "
                    "where proveedor_id = 30001"),
              (QStringList {"32001|31001", "32002|31001"}));
    EXPECT_EQ(filas("select pol_dscto_promo_prov_id as x from politicas_dsctos_promo_prov where proveedor_id = 30001"),
              (QStringList {"34001", "34002"}));
    EXPECT_EQ(filas("select pol_dscto_vol_prov_id as x from politicas_dsctos_vol_prov where proveedor_id = 30001"),
              (QStringList {"36001", "36002"}));
    EXPECT_EQ(filas("select dscto_artpro_art_id || '|' || politica_precios_prov_id as x from dsctos_artpro_arts "
                    "where politica_precios_prov_id in (32001, 32002)"),
              (QStringList {"33003|32001", "33004|32002"}));
    EXPECT_EQ(cuenta("select count(*) from dsctos_vol_prov_glob where pol_dscto_vol_prov_id = 36002"), 1);
    EXPECT_EQ(cuenta("select count(*) from dsctos_promo_prov_arts where pol_dscto_promo_prov_id = 34002"), 1);
    EXPECT_EQ(filas("select clave_prov || '|' || rol_clave_prov_id as x from claves_proveedores where proveedor_id "
                    "= 30001"),
              (QStringList {"APN-2|2", "P-0001|1", "P-0045|2"}));
    EXPECT_EQ(texto("select telefono2 from proveedores where proveedor_id = 30001"), "81 8351 2010");
    EXPECT_EQ(cuenta("select count(*) from libres_proveedor where proveedor_id = 30002"), 0);
    // The consolidation reports, per table and column, what the merge did. For PRECIOS_PROV it
    // reports one list dropped (31002, same name) and one list moved (31003).
    const ResultadoConsolidacion& r = prov.consolidacion();
    ASSERT_NE(r.de("PRECIOS_PROV", "PROVEEDOR_ID"), nullptr);
    EXPECT_EQ(r.de("PRECIOS_PROV", "PROVEEDOR_ID")->descartadas, 1);
    EXPECT_EQ(r.de("PRECIOS_PROV", "PROVEEDOR_ID")->movidas, 1);
}

TEST_F(PruebaUnificacionProveedor, CualquierOtroRechazoDeshaceTodaLaUnion)
{
    // A trigger refuses to change the supplier of any purchase document, so the merge fails
    // partway. The error text names DOCTOS_CM.
    empresa.ejecuta({"create exception ex_compra_cerrada 'La compra está cerrada'",
                     "create trigger doctos_cm_cerrada for doctos_cm before update as begin "
                     "if (new.proveedor_id <> old.proveedor_id) then exception ex_compra_cerrada; end"});
    const QStringList antes = foto();
    EXPECT_FALSE(unifica());
    ASSERT_TRUE(prov.fallo().has_value());
    EXPECT_TRUE(prov.fallo()->texto.contains("DOCTOS_CM")) << prov.fallo()->texto.toStdString();
    // An identical snapshot shows that every step taken before the rejection was rolled back.
    EXPECT_EQ(foto(), antes);
    EXPECT_EQ(prov.ID, 30001);
    // The merge is still pending: the window can save it again.
    EXPECT_TRUE(prov.Unificado);
}

TEST_F(PruebaUnificacionProveedor, UnProveedorCreadoDespuesDeUnirNoSobrescribeAlConservado)
{
    // After a successful merge, a new supplier in the same window must be inserted as its own row
    // and must leave the kept supplier 30001 untouched.
    ASSERT_TRUE(unifica());
    const QString conservado = texto("select nombre || '|' || coalesce(contacto1, '') from proveedores where "
                                     "proveedor_id = 30001");
    const int proveedores = cuenta("select count(*) from proveedores");
    // "Guardar y nuevo": a new supplier in the same window.
    nuevoValido("PROVEEDOR DESPUES DE UNIR");
    // nuevo leaves no merge pending and no selection, so the save cannot reach 30001.
    EXPECT_FALSE(prov.Unificado);
    EXPECT_TRUE(prov.Seleccion.empty());
    ASSERT_TRUE(guarda());
    EXPECT_NE(prov.ID, 30001);
    EXPECT_EQ(cuenta("select count(*) from proveedores"), proveedores + 1);
    EXPECT_EQ(texto("select nombre || '|' || coalesce(contacto1, '') from proveedores where proveedor_id = 30001"),
              conservado);
    EXPECT_EQ(texto("select nombre from proveedores where proveedor_id = " + QString::number(prov.ID)),
              "PROVEEDOR DESPUES DE UNIR");
}

// Detail tables refuse a repeated row within one policy. mAArts reports it through the post-error
// handler, and post answers false.
TEST(PoliticasProveedorTablas, UnRenglonRepetidoDeUnaPoliticaSeRechaza)
{
    PoliticasProveedor p;
    int rechazos = 0;
    p.mAArts.setOnPostError([&rechazos](MemTable&, const MemTableError&) { ++rechazos; });
    p.mAArts.appendRecord({10015, "Varilla", QVariant::fromValue(Currency::fromDouble(1)), -1, "VAR-038", "A", 0});
    // The same article in another policy is fine; in the same one it is not.
    p.mAArts.appendRecord({10015, "Varilla", QVariant::fromValue(Currency::fromDouble(1)), -2, "VAR-038", "A", 0});
    p.mAArts.append();
    p.mAArts.field(CampoArticulo::Articulo).setInteger(10015);
    p.mAArts.field(CampoArticulo::Politica).setInteger(-1);
    EXPECT_FALSE(p.mAArts.post());
    EXPECT_EQ(rechazos, 1);
    // cancel drops the rejected append, so only the two accepted rows remain.
    p.mAArts.cancel();
    EXPECT_EQ(p.mAArts.recordCount(), 2);
    // In a volume policy the same article may come once per number of units.
    p.mVArts.appendRecord({10015, "Varilla", QVariant::fromValue(Currency::fromDouble(1)), "", "A", 10.0, -1, 0});
    p.mVArts.appendRecord({10015, "Varilla", QVariant::fromValue(Currency::fromDouble(1)), "", "A", 50.0, -1, 0});
    // In mVArts the same article is allowed once per number of units in a policy. Repeating 10
    // units throws MemTableError from appendRecord, and the table keeps 2 rows.
    EXPECT_THROW(
        p.mVArts.appendRecord({10015, "Varilla", QVariant::fromValue(Currency::fromDouble(1)), "", "A", 10.0, -1, 0}),
        MemTableError);
    EXPECT_EQ(p.mVArts.recordCount(), 2);
}

TEST(PoliticasProveedorTablas, CopiarUnaTablaFiltradaLlevaTodosSusRenglones)
{
    PoliticasProveedor editor, dialogo;
    editor.mAGrupo.appendRecord({1, "A", QVariant::fromValue(Currency::fromDouble(1)), -1, QVariant()});
    editor.mAGrupo.appendRecord({2, "B", QVariant::fromValue(Currency::fromDouble(2)), 32001, 33001});
    // copiaTabla replaces the target's rows and copies the source's filter state. The dialog ends
    // up filtered, showing only the new row.
    copiaTabla(editor.mAGrupo, dialogo.mAGrupo);
    dialogo.mAGrupo.setFilter(QStringLiteral("politica_precios_prov_id"), -1);
    dialogo.mAGrupo.setFiltered(true);
    EXPECT_EQ(dialogo.mAGrupo.recordCount(), 1);
    // Copying back from the filtered table brings every row, not just the visible one. The editor
    // ends up with 2 rows, not 1 or 4, and the dialog stays filtered.
    copiaTabla(dialogo.mAGrupo, editor.mAGrupo);
    EXPECT_EQ(editor.mAGrupo.recordCount(), 2);
    EXPECT_TRUE(dialogo.mAGrupo.isFiltered());
    EXPECT_EQ(nombreTabla(TablaPoliticas::VLineas), "mVLineas");
    // campoPolitica answers a detail table's link field as written, uppercase for Global. Header
    // tables have no link field.
    EXPECT_EQ(campoPolitica(TablaPoliticas::AGrupo), "politica_precios_prov_id");
    EXPECT_EQ(campoPolitica(TablaPoliticas::PArts), "pol_dscto_promo_prov_id");
    EXPECT_EQ(campoPolitica(TablaPoliticas::Global), "POL_DSCTO_VOL_PROV_ID");
    EXPECT_TRUE(campoPolitica(TablaPoliticas::PolitArt).isEmpty());
    // detallesDe lists a header's detail tables in this order. A detail table has none.
    EXPECT_EQ(detallesDe(TablaPoliticas::PolitVol),
              (std::vector<TablaPoliticas> {TablaPoliticas::Global, TablaPoliticas::VGrupos, TablaPoliticas::VLineas,
                                            TablaPoliticas::VArts}));
    EXPECT_TRUE(detallesDe(TablaPoliticas::AGrupo).empty());
}

TEST_F(PruebaProveedor, UnRenglonBloqueadoPorOtraConexionNoSeGuardaYNadaQueda)
{
    carga(30001);
    // A second connection updates volume policy 36001 and holds the row uncommitted until the
    // rollback below.
    FbDatabase otra = empresa.instalacion().openCompany();
    FbTransaction tr(otra);
    tr.start();
    FbQuery q(otra, tr);
    q.setSql({QStringLiteral("update politicas_dsctos_vol_prov set nombre = 'Otro usuario' where "
                             "pol_dscto_vol_prov_id = 36001")});
    q.execQuery();
    prov.Datos.contacto1 = "No debe quedar";
    EXPECT_FALSE(prov.guarda());
    ASSERT_TRUE(prov.fallo().has_value());
    // Depending on when the database detects the clash, it is reported either as a lock or as a
    // conflict.
    EXPECT_TRUE(prov.fallo()->texto == "Bloqueo de datos, vuelva a guardar en un momento"
                || prov.fallo()->texto == "Conflicto de datos, vuelva a guardar en un momento")
        << prov.fallo()->texto.toStdString();
    EXPECT_EQ(prov.fallo()->titulo, "Error de datos");
    tr.rollback();
    // The failed save leaves the database unchanged: the old contact and the single article
    // policy.
    EXPECT_EQ(texto("select contacto1 from proveedores where proveedor_id = 30001"), "Ing. Carlos Garza");
    EXPECT_EQ(cuenta("select count(*) from politicas_precios_prov where proveedor_id = 30001"), 1);
    // Once the other user lets go, the same save goes through, policies included.
    EXPECT_TRUE(guarda());
    EXPECT_EQ(texto("select contacto1 from proveedores where proveedor_id = 30001"), "No debe quedar");
    EXPECT_EQ(texto("select nombre from politicas_dsctos_vol_prov where pol_dscto_vol_prov_id = 36001"),
              "VOLUMEN VARILLA");
}

// In a merge, an attribute the kept supplier never stored (no values row, or
// a null column: its default is shown) counts as blank and takes the
// absorbed supplier's stored value; one it stored stays. Read back from the
// kept supplier's values row after each merge.
TEST_F(PruebaUnificacionProveedor, UnAtributoQueElConservadoNuncaGuardoTomaElDelAbsorbido)
{
    // One merge per case. Each case uses a different pair of suppliers, because the fixture is
    // shared and the first case already absorbs 30002.
    struct Caso {
        const char* nombre;
        int conservado, absorbido;
        QString clave; // the absorbed one's principal key
        QStringList prepara;
        QString fila; // dias_entrega|certificado of the kept one after the merge
    };
    const Caso casos[] = {
        {"sin renglón",
         30001,
         30002,
         QStringLiteral("P-0045"),
         {QStringLiteral("delete from libres_proveedor where proveedor_id = 30001")},
         QStringLiteral("7|N")},
        {"columna nula",
         30003,
         30004,
         QStringLiteral("P-0003"),
         {QStringLiteral("insert into libres_proveedor (proveedor_id, dias_entrega, certificado) values (30003, "
                         "null, 'S')"),
          QStringLiteral("insert into libres_proveedor (proveedor_id, dias_entrega, certificado) values (30004, 9, "
                         "'N')")},
         QStringLiteral("9|S")},
        {"valor propio",
         30005,
         30006,
         QStringLiteral("P-0005"),
         {QStringLiteral("insert into libres_proveedor (proveedor_id, dias_entrega, certificado) values (30005, 4, "
                         "'S')"),
          QStringLiteral("insert into libres_proveedor (proveedor_id, dias_entrega, certificado) values (30006, 9, "
                         "'N')")},
         QStringLiteral("4|S")},
        // Nothing stored on either side: the defaults, as any save writes them.
        {"ninguno guardado", 30007, 30008, QStringLiteral("P-0007"), {}, QStringLiteral("3|N")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The rows of libres_proveedor are set up in the database before the merge. With no rows
        // on either side, the last case relies on the defaults.
        if (!c.prepara.isEmpty())
            empresa.ejecuta(c.prepara);
        ASSERT_TRUE(guardaUnificacion(prov, {c.conservado, c.absorbido}, c.clave, 2,
                                      QStringLiteral("Sólo debe haber una clave principal")));
        // The kept supplier's values row after the merge: 30001 takes 7|N from 30002, 30003 takes
        // 9 and keeps S, and 30005 keeps 4|S.
        EXPECT_EQ(filas("select dias_entrega || '|' || certificado as x from libres_proveedor where proveedor_id = "
                        + QString::number(c.conservado)),
                  QStringList {c.fila});
        // The absorbed supplier's values row is deleted along with the supplier.
        EXPECT_EQ(cuenta("select count(*) from libres_proveedor where proveedor_id = " + QString::number(c.absorbido)),
                  0);
        EXPECT_EQ(cuenta("select count(*) from proveedores where proveedor_id = " + QString::number(c.absorbido)), 0);
    }
}
