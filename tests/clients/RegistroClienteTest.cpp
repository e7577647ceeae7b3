// The client record without its window: load, defaults, checks, the save
// with its main address, other addresses and articles, and deletion, each
// read back from the company database row by row.
#include "clients/RegistroCliente.h"
#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "session/Sesion.h"
#include "support/ScriptedPresenter.h"
#include "support/SesionEmpresa.h"
#include "support/UnificacionPrueba.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Test fixture shared by the record tests. gtest builds a fresh one for each test. Members are
// built in declaration order, so the company session and the scripted presenter already exist when
// the RegistroCliente is constructed.
class PruebaCliente : public ::testing::Test {
public:
    PruebaCliente()
    {
        cli.Acceso = Sesion::TodosLosDerechos;
        cli.prepara();
    }

    // Single-value query against the test company. cuenta and texto below convert its result, so a
    // NULL reads as 0 or as an empty string.
    QVariant valor(const QString& sql) { return empresa.valor(sql); }
    // QVariant::toInt gives 0 for a NULL or non-numeric result, so a missing row and a count of
    // zero look the same here.
    int cuenta(const QString& sql) { return valor(sql).toInt(); }
    QString texto(const QString& sql) { return valor(sql).toString(); }
    // The ID is assigned first because carga() loads whatever client cli.ID names at the time it
    // is called.
    void carga(int id)
    {
        cli.ID = id;
        cli.carga();
    }
    // A new client that passes every check.
    void nuevoValido(const QString& nombre)
    {
        // nuevo() resets the record to its defaults. The name and address parts set after it are
        // the minimum the checks in valida() need.
        cli.nuevo();
        cli.Datos.nombre = nombre;
        // The six parts are street name, exterior number, interior number, colonia, población and
        // referencia, in that order. This order matches the columns read back after a save.
        cli.Datos.dir.partes = {QStringLiteral("Juárez"), QStringLiteral("10"), {}, QStringLiteral("Centro"), {}, {}};
        // calle is recomposed from the parts so both stay consistent. With these parts it becomes
        // "Juárez 10\r\nCentro\r\n", which a later test reads back from dirs_clientes.
        cli.Datos.dir.calle = cli.Datos.dir.partes.compuesto();
    }
    // Wraps cli.guarda() so an unexpected failure prints the record's own error text. Tests that
    // expect a failed save call cli.guarda() directly so they avoid this ADD_FAILURE.
    bool guarda()
    {
        const bool ok = cli.guarda();
        // fallo() is checked before dereferencing because a false result is not guaranteed to come
        // with an error.
        if (!ok && cli.fallo())
            ADD_FAILURE() << "save failed: " << cli.fallo()->texto.toStdString();
        return ok;
    }
    // Returns the internal row, not the cursor position, of the first article whose ArtArticulo
    // equals articulo. It returns -1 when none matches. Callers turn the row back into a position
    // with positionOf before moving the cursor.
    int renglonArticulo(int articulo)
    {
        // Positions run 0..recordCount()-1 in display order, and rowAt maps each one to the row
        // index that asInteger expects.
        for (int pos = 0; pos < cli.mArtCliente.recordCount(); ++pos) {
            const int row = cli.mArtCliente.rowAt(pos);
            if (cli.mArtCliente.asInteger(row, RegistroCliente::ArtArticulo) == articulo)
                return row;
        }
        return -1;
    }

    SesionEmpresa empresa;
    ScriptedPresenter mensajes;
    RegistroCliente cli;
};

} // namespace

// Table-driven check of RFCValido. Upper case, Ñ, & and hyphen-separated groups are accepted.
// Lower case, comma, pipe, month 13, day 32, a two-letter prefix and the empty string are
// rejected.
TEST(RFCCliente, ElPatronNoAdmiteSeparadoresEnLasClasesDeCaracteres)
{
    const struct {
        const char* rfc;
        bool valido;
    } casos[] = {
        {"FEC950101AB1", true},   {"GOTL7805124T2", true}, {"ÑAÑ010101AAA", true},  {"A&B010101AAA", true},
        {"AAA-010101-AA1", true}, {"abc010101xyz", false}, {"A,B010101AAA", false}, {"AAA010101A|1", false},
        {"AAA011301AA1", false},  {"AAA010132AA1", false}, {"AA010101AA1", false},  {"", false},
    };
    // fromUtf8 keeps the Ñ case intact. The failing RFC is streamed so the broken row is named in
    // the output.
    for (const auto& c : casos)
        EXPECT_EQ(RFCValido(QString::fromUtf8(c.rfc)), c.valido) << c.rfc;
}

TEST(RFCCliente, LaCalleSeComponeEnTresRenglones)
{
    // With no interior number and no población the result is "street number", then colonia, each
    // ending in CRLF, with an empty third line.
    EXPECT_EQ(ComponeCalle("Juárez", "10", "", "Centro", "", ""), QStringLiteral("Juárez 10\r\nCentro\r\n"));
    // A non-empty interior number is appended to the exterior one with a hyphen: "10-B".
    EXPECT_EQ(ComponeCalle("Juárez", "10", "B", "Centro", "", ""), QStringLiteral("Juárez 10-B\r\nCentro\r\n"));
    // A población is appended to the colonia line after ", ", and the referencia fills the third
    // line without a trailing CRLF.
    EXPECT_EQ(ComponeCalle("Juárez", "10", "", "Centro", "León", "x"),
              QStringLiteral("Juárez 10\r\nCentro, León\r\nx"));
}

// Reads fixture client 20001 and checks the header fields, the main address, the lists held in
// memory and the free attributes.
TEST_F(PruebaCliente, CargaElClienteConSuDireccionPrincipalOtrasDireccionesArticulosYAtributos)
{
    carga(20001);
    const DatosCliente& c = cli.Datos;
    EXPECT_EQ(c.nombre, "FERRETERIA EL CLAVO");
    EXPECT_EQ(c.contacto1, "Martín Aguirre");
    EXPECT_EQ(c.estatus, "A");
    EXPECT_EQ(c.limiteCredito, Currency::fromDouble(50000));
    EXPECT_EQ(c.moneda, 1);
    EXPECT_EQ(c.condPago, 2);
    EXPECT_EQ(c.cuentaCxc, "1105-001");
    EXPECT_EQ(c.cuentaAnticipos, "2110-001");
    EXPECT_EQ(c.notas, "Cliente desde 2015.");
    EXPECT_EQ(c.rfc, "FEC950101AB1");
    EXPECT_EQ(c.dir.partes.nombreCalle, "Av. Juárez");
    EXPECT_EQ(c.dir.partes.referencia, "Frente al jardín principal");
    EXPECT_EQ(c.dir.ciudad, 13);
    EXPECT_EQ(c.dir.codigoPostal, "37000");
    EXPECT_EQ(c.dir.email, "compras@elclavo.com.mx");
    EXPECT_EQ(c.dir.embarque, 2);
    // Only the non-main address is named here. Yet mDir holds two records, the same number of
    // dirs_clientes rows this client has in the database.
    EXPECT_EQ(cli.otrasDirecciones(), QStringList {QStringLiteral("BODEGA EL CLAVO")});
    EXPECT_EQ(cli.mDir.recordCount(), 2);
    EXPECT_EQ(cli.mArtCliente.recordCount(), 2);
    EXPECT_EQ(cli.mClaves.recordCount(), 1);
    EXPECT_EQ(cli.iRolPal, 1);
    ASSERT_FALSE(cli.atributos().vacia());
    // The first free attribute is the one stored in libres_clientes.giro, as the save test below
    // shows.
    EXPECT_EQ(cli.atributos().lista().front().Valor.toString(), "Ferretería");
    EXPECT_GT(cli.mCuentas.recordCount(), 0);
}

// A record started with nuevo() has ID 0 and the defaults checked here. No address rows are loaded
// yet.
TEST_F(PruebaCliente, UnClienteNuevoTieneLosValoresPorDefecto)
{
    cli.nuevo();
    const DatosCliente& c = cli.Datos;
    EXPECT_EQ(cli.ID, 0);
    EXPECT_EQ(c.estatus, "A");
    EXPECT_EQ(c.receptor, "GENERICO");
    EXPECT_TRUE(c.cobrarImpuestos);
    EXPECT_TRUE(c.generarIntereses);
    EXPECT_TRUE(c.emitirEdoCta);
    EXPECT_FALSE(c.retieneImpuestos);
    EXPECT_FALSE(c.sujetoIEPS);
    // The default currency is the one flagged es_predet = 'S'. When none is flagged, it is the
    // first by name. The same query shape gives the default payment condition.
    EXPECT_EQ(
        c.moneda,
        cuenta("select first 1 moneda_id from monedas order by case when es_predet='S' then 0 else 1 end, nombre"));
    EXPECT_EQ(c.condPago,
              cuenta("select first 1 cond_pago_id from condiciones_pago order by case when es_predet='S' then 0 else 1 "
                     "end, nombre"));
    EXPECT_EQ(cli.mDir.recordCount(), 0);
    EXPECT_EQ(cli.atributos().lista().back().Valor.toBool(), true); // "Factura electrónica" defaults to S
}

// Each case breaks one field of an otherwise valid client. It then checks the message, the dialog
// title, the page to open and the control to focus that valida() returns.
TEST_F(PruebaCliente, CadaComprobacionDiceSuMensajeSuPaginaYSuControl)
{
    const struct {
        const char* caso;
        std::function<void(RegistroCliente&)> cambia;
        const char* mensaje;
        QString pagina;
        const char* foco;
    } casos[] = {
        {"nombre", [](RegistroCliente& r) { r.Datos.nombre = " \r\n "; }, "Debe especificar un nombre para el cliente",
         PaginaCliente::General, "vNombre"},
        {"rfc", [](RegistroCliente& r) { r.Datos.rfc = "abc010101xyz"; }, "El RFC está incorrecto",
         PaginaCliente::General, "vRFC"},
        {"cxc", [](RegistroCliente& r) { r.Datos.cuentaCxc = "9999"; },
         "La cuenta contable no se encuentra registrada en el catálogo.", PaginaCliente::General, "vCXP"},
        {"anticipos", [](RegistroCliente& r) { r.Datos.cuentaAnticipos = "9999"; },
         "La cuenta contable no se encuentra registrada en el catálogo.", PaginaCliente::General, "vAnticipos"},
        {"cxc con subcuentas", [](RegistroCliente& r) { r.Datos.cuentaCxc = "1105"; },
         "La cuenta contable de \"Cuentas por cobrar\" debe ser de último nivel, es decir no debe tener subcuentas.",
         PaginaCliente::General, "vCXP"},
        {"anticipos con subcuentas", [](RegistroCliente& r) { r.Datos.cuentaAnticipos = "21 10"; },
         "La cuenta contable de \"Anticipos\" debe ser de último nivel, es decir no debe tener subcuentas.",
         PaginaCliente::General, "vAnticipos"},
        {"calle", [](RegistroCliente& r) { r.Datos.dir.partes.nombreCalle.clear(); },
         "Debe especificar la calle de la dirección", PaginaCliente::Direcciones, "btnDomicilio"},
        {"ciudad", [](RegistroCliente& r) { r.Datos.dir.ciudad = -1; }, "Debe especificar la ciudad de la dirección",
         PaginaCliente::Direcciones, "vCiudad"},
        {"embarque", [](RegistroCliente& r) { r.Datos.dir.embarque = -1; }, "Debe especificar la vía de embarque",
         PaginaCliente::Direcciones, "vEmbarque"},
        {"estatus", [](RegistroCliente& r) { r.Datos.estatus.clear(); }, "Debe especificar el estatus del cliente",
         PaginaCliente::General, "vEstatus"},
        {"moneda", [](RegistroCliente& r) { r.Datos.moneda = -1; }, "Debe especificar la moneda del cliente",
         PaginaCliente::General, "vMoneda"},
        {"condicion", [](RegistroCliente& r) { r.Datos.condPago = -1; },
         "Debe especificar la condición de pago del cliente", PaginaCliente::General, "vConPag"},
        {"nombre repetido", [](RegistroCliente& r) { r.Datos.nombre = "  PUBLICO EN GENERAL "; },
         "Otro cliente ya tiene el mismo nombre (ID = 20009)", PaginaCliente::General, "vNombre"},
        {"dos principales",
         [](RegistroCliente& r) {
             // Adds a second key carrying the principal role, so the record ends up with more than
             // one principal key.
             r.mClaves.appendRecord({QVariant(), QStringLiteral("OTRA"), r.iRolPal});
         },
         "Solo debe haber una clave principal", PaginaCliente::General, "cxGridClaves"},
    };
    // Client 20003 is reloaded for every case, so one case's change never leaks into the next.
    for (const auto& c : casos) {
        carga(20003);
        // The untouched record must pass first; otherwise the message checked below could come
        // from some other field.
        ASSERT_FALSE(cli.valida().has_value()) << c.caso;
        c.cambia(cli);
        const auto a = cli.valida();
        ASSERT_TRUE(a.has_value()) << c.caso;
        EXPECT_EQ(a->texto, QString::fromUtf8(c.mensaje)) << c.caso;
        EXPECT_EQ(a->titulo, "Aviso del sistema") << c.caso;
        EXPECT_EQ(a->pagina, c.pagina) << c.caso;
        EXPECT_EQ(a->foco, c.foco) << c.caso;
    }
}

// valida() also normalises Datos in place. Names and accounts lose surrounding spaces and line
// breaks, and the RFC loses its inner spaces before its pattern is checked.
TEST_F(PruebaCliente, LaValidacionLimpiaLosTextosYUnRFCConEspaciosPasa)
{
    carga(20003);
    cli.Datos.nombre = "  CONSTRUCTORA DEL BAJIO SA DE CV  ";
    cli.Datos.rfc = "AAA 010101 AA1";
    cli.Datos.cuentaCxc = " 1105-001\r\n";
    EXPECT_FALSE(cli.valida().has_value());
    EXPECT_EQ(cli.Datos.nombre, "CONSTRUCTORA DEL BAJIO SA DE CV");
    EXPECT_EQ(cli.Datos.rfc, "AAA010101AA1");
    EXPECT_EQ(cli.Datos.cuentaCxc, "1105-001");
}

// Changes every header field of client 20003, adds an address and an article, saves, and reads
// each column back with SQL.
TEST_F(PruebaCliente, GuardarEscribeCadaCampoDireccionYArticuloYSeLeeDeRegreso)
{
    carga(20003);
    DatosCliente& c = cli.Datos;
    c.nombre = "CONSTRUCTORA DEL BAJIO";
    c.contacto1 = "Ing. Salinas";
    c.contacto2 = "";
    c.estatus = "C";
    c.causaSusp = "Revisión de crédito";
    c.fechaSusp = QDate(2025, 3, 4);
    c.cobrarImpuestos = false;
    c.retieneImpuestos = true;
    c.generarIntereses = false;
    c.emitirEdoCta = false;
    c.limiteCredito = Currency::fromDouble(1234.5);
    c.condPago = 1;
    c.tipoCliente = 2;
    c.zona = 1;
    c.cobrador = 1;
    c.vendedor = 2;
    c.notas = "Nota nueva";
    c.cuentaCxc = "1105-002";
    c.cuentaAnticipos = "2110-001";
    c.receptor = "LevicomCoppel";
    c.noProv = "";
    c.rfc = "CDB030415HT6";
    c.dir.partes = {"Calle Uno", "5", "A", "Norte", "Silao", "Junto al río"};
    c.dir.calle = c.dir.partes.compuesto();
    c.dir.ciudad = 13;
    c.dir.codigoPostal = "36100";
    c.dir.telefono1 = "111";
    c.dir.telefono2 = "222";
    c.dir.fax = "333";
    c.dir.email = "a@b.mx";
    c.dir.embarque = 1;
    // The first attribute's value is what later appears as libres_clientes.giro.
    cli.atributos().lista().front().Valor = QStringLiteral("Obra civil");

    // Another address, and an article added by its key.
    const int aux = cli.nuevaDireccion();
    // nuevaDireccion() returns -1 here. The new row is then filled through mDir's current-record
    // fields and posted.
    EXPECT_EQ(aux, -1);
    cli.mDir.field(RegistroCliente::DirConsig).setString("OBRA NUEVA");
    cli.mDir.field(RegistroCliente::DirNombreCalle).setString("Av. Nueva");
    cli.mDir.field(RegistroCliente::DirCalle).setString("Av. Nueva 1\r\n\r\n");
    cli.mDir.field(RegistroCliente::DirCiudad).setInteger(14);
    cli.mDir.field(RegistroCliente::DirContacto).setString("Residente");
    // An embarque of 0 is written as NULL, as the read-back of the other address shows.
    cli.mDir.field(RegistroCliente::DirEmbarque).setInteger(0);
    ASSERT_TRUE(cli.mDir.post());
    // Appends an article row and fills it from an article key. An empty QString from
    // asignaClaveArticulo means the key was accepted.
    cli.mArtCliente.append();
    ASSERT_EQ(
        cli.asignaClaveArticulo(texto("select first 1 clave_articulo from claves_articulos where articulo_id = 10001")),
        QString());
    cli.mArtCliente.field(RegistroCliente::ArtClaveCliente).setString("TOR-CDB");
    // Left pending: the save posts it.
    ASSERT_TRUE(cli.posteaPendientes());
    // The checks are run before the save, as the window would. guarda() itself is then expected to
    // succeed.
    ASSERT_TRUE(cli.valida() == std::nullopt);
    ASSERT_TRUE(guarda());
    // The ID is unchanged, so the save updated the existing row instead of inserting one.
    EXPECT_EQ(cli.ID, 20003);

    const QString w = " from clientes where cliente_id = 20003";
    EXPECT_EQ(texto("select nombre" + w), "CONSTRUCTORA DEL BAJIO");
    EXPECT_EQ(texto("select contacto1" + w), "Ing. Salinas");
    // An empty contacto2 is stored as NULL, not as an empty string. num_prov_cliente behaves the
    // same way below.
    EXPECT_TRUE(valor("select contacto2" + w).isNull());
    EXPECT_EQ(texto("select estatus" + w), "C");
    EXPECT_EQ(texto("select causa_susp" + w), "Revisión de crédito");
    EXPECT_EQ(valor("select fecha_susp" + w).toDate(), QDate(2025, 3, 4));
    // The five flags are concatenated: cobrar false gives N, retiene true gives S, sujeto_ieps was
    // not touched and stays N, and generar and emitir false give N. The result is "NSNNN".
    EXPECT_EQ(
        texto("select cobrar_impuestos || retiene_impuestos || sujeto_ieps || generar_intereses || emitir_edocta" + w),
        "NSNNN");
    EXPECT_DOUBLE_EQ(valor("select cast(limite_credito as double precision)" + w).toDouble(), 1234.5);
    // moneda was not changed and keeps the loaded 1. The rest are the values set above: condition
    // 1, type 2, zone 1, collector 1, seller 2.
    EXPECT_EQ(
        texto("select moneda_id || '/' || cond_pago_id || '/' || tipo_cliente_id || '/' || zona_cliente_id || '/' || "
              "cobrador_id || '/' || vendedor_id"
              + w),
        "1/1/2/1/1/2");
    EXPECT_EQ(texto("select notas" + w), "Nota nueva");
    EXPECT_EQ(texto("select cuenta_cxc || ' ' || cuenta_anticipos" + w), "1105-002 2110-001");
    EXPECT_EQ(texto("select receptor_cfd" + w), "LevicomCoppel");
    EXPECT_TRUE(valor("select num_prov_cliente" + w).isNull());
    // An update fills usuario_ult_modif. A fresh insert leaves it NULL, as the next test checks.
    EXPECT_FALSE(valor("select usuario_ult_modif" + w).isNull());
    EXPECT_EQ(texto("select giro from libres_clientes where cliente_id = 20003"), "Obra civil");

    // The main address is the row with es_dir_ppal = 'S'. There must be exactly one.
    const QString p = " from dirs_clientes where cliente_id = 20003 and es_dir_ppal = 'S'";
    EXPECT_EQ(cuenta("select count(*)" + p), 1);
    // The main address keeps its id 21004, so it was updated in place rather than replaced.
    EXPECT_EQ(cuenta("select dir_cli_id" + p), 21004);
    // The composed street from the six parts is "Calle Uno 5-A", then "Norte, Silao", then "Junto
    // al río", joined by CRLF.
    EXPECT_EQ(texto("select calle" + p), "Calle Uno 5-A\r\nNorte, Silao\r\nJunto al río");
    EXPECT_EQ(
        texto("select nombre_calle || '|' || num_exterior || '|' || num_interior || '|' || colonia || '|' || poblacion "
              "|| '|' || referencia"
              + p),
        "Calle Uno|5|A|Norte|Silao|Junto al río");
    // The test never sets estado or país. They come back as 11 and 1 next to city 13 and the new
    // postal code.
    EXPECT_EQ(texto("select ciudad_id || '/' || estado_id || '/' || pais_id || '/' || codigo_postal" + p),
              "13/11/1/36100");
    EXPECT_EQ(texto("select telefono1 || telefono2 || fax || email" + p), "111222333a@b.mx");
    // The client's RFC is also stored on its main address row, in rfc_curp.
    EXPECT_EQ(texto("select rfc_curp" + p), "CDB030415HT6");
    EXPECT_EQ(cuenta("select via_embarque_id" + p), 1);

    const QString o = " from dirs_clientes where cliente_id = 20003 and nombre_consig = 'OBRA NUEVA'";
    EXPECT_EQ(cuenta("select count(*)" + o), 1);
    EXPECT_GT(cuenta("select dir_cli_id" + o), 0);
    // A newly added extra address is saved as not main, used for shipping and used for invoicing:
    // "NSS".
    EXPECT_EQ(texto("select es_dir_ppal || usar_para_envios || usar_para_facturar" + o), "NSS");
    EXPECT_TRUE(valor("select via_embarque_id" + o).isNull());
    EXPECT_EQ(texto("select contacto" + o), "Residente");
    // 20003 starts with three addresses: the main one, OBRA LOS OLIVOS and OBRA PLAZA MAYOR. OBRA
    // NUEVA makes four.
    EXPECT_EQ(cuenta("select count(*) from dirs_clientes where cliente_id = 20003"), 4);

    // 20003 starts with two article rows; the one added by key makes three.
    EXPECT_EQ(cuenta("select count(*) from articulos_clientes where cliente_id = 20003"), 3);
    EXPECT_EQ(texto("select clave_art_cli from articulos_clientes where cliente_id = 20003 and articulo_id = 10001"),
              "TOR-CDB");
    // The addenda data the ERP stored is carried through.
    EXPECT_EQ(texto("select campos_addenda from articulos_clientes where cliente_id = 20003 and articulo_id = 10015"),
              "<Addenda><NumProveedor>CDB-0042</NumProveedor></Addenda>");

    // The rows just written are read back with their identifiers.
    for (int pos = 0; pos < cli.mDir.recordCount(); ++pos)
        EXPECT_GT(cli.mDir.asInteger(cli.mDir.rowAt(pos), RegistroCliente::DirId), 0);
    // After the save, every in-memory row carries the identifier the database gave it, so a second
    // save updates instead of inserting.
    for (int pos = 0; pos < cli.mArtCliente.recordCount(); ++pos)
        EXPECT_GT(cli.mArtCliente.asInteger(cli.mArtCliente.rowAt(pos), RegistroCliente::ArtId), 0);
}

// Saving a new client inserts the header and a main address built from Datos.dir, and stores the
// key typed for it.
TEST_F(PruebaCliente, UnClienteNuevoSeGuardaConSuDireccionPrincipal)
{
    nuevoValido("CLIENTE NUEVO DE PRUEBA");
    cli.Datos.rfc = "CNP010101AB1";
    cli.Datos.dir.telefono1 = "477 000 0000";
    // The record is a null id, the key text and the principal role, so the key gets its id on
    // save.
    cli.mClaves.appendRecord({QVariant(), QStringLiteral("c-nueva"), cli.iRolPal});
    ASSERT_FALSE(cli.valida().has_value());
    ASSERT_TRUE(guarda());
    ASSERT_GT(cli.ID, 0);
    const QString id = QString::number(cli.ID);
    EXPECT_EQ(texto("select nombre from clientes where cliente_id = " + id), "CLIENTE NUEVO DE PRUEBA");
    EXPECT_TRUE(valor("select formatos_email from clientes where cliente_id = " + id).isNull());
    EXPECT_TRUE(valor("select campos_addenda from clientes where cliente_id = " + id).isNull());
    EXPECT_FALSE(valor("select usuario_creador from clientes where cliente_id = " + id).isNull());
    // An insert fills usuario_creador and leaves usuario_ult_modif NULL.
    EXPECT_TRUE(valor("select usuario_ult_modif from clientes where cliente_id = " + id).isNull());
    const QString d = " from dirs_clientes where cliente_id = " + id;
    EXPECT_EQ(cuenta("select count(*)" + d), 1);
    EXPECT_EQ(texto("select es_dir_ppal" + d), "S");
    // The main address of a new client gets the consignee name "Dirección principal".
    EXPECT_EQ(texto("select nombre_consig" + d), "Dirección principal");
    EXPECT_EQ(texto("select calle" + d), "Juárez 10\r\nCentro\r\n");
    EXPECT_EQ(texto("select rfc_curp" + d), "CNP010101AB1");
    EXPECT_EQ(texto("select telefono1" + d), "477 000 0000");
    // nuevoValido() never sets a city, so this compares with whatever city nuevo() chose.
    EXPECT_EQ(cuenta("select ciudad_id" + d), cli.Datos.dir.ciudad);
    // Keys of clients are stored as typed.
    EXPECT_EQ(texto("select clave_cliente from claves_clientes where cliente_id = " + id), "c-nueva");
}

// A second guarda() on the same record must update what the first one inserted, not add another
// client, address or article.
TEST_F(PruebaCliente, GuardarDosVecesEnLaMismaVentanaNoRepiteRenglones)
{
    nuevoValido("CLIENTE DOS VECES");
    cli.nuevaDireccion();
    cli.mDir.field(RegistroCliente::DirConsig).setString("SUCURSAL");
    cli.mDir.field(RegistroCliente::DirNombreCalle).setString("Norte");
    ASSERT_TRUE(cli.mDir.post());
    // agregaArticulo takes an article id and its key, and returns an empty QString when the row
    // was added.
    ASSERT_EQ(cli.agregaArticulo(10001, "TOR-038"), QString());
    cli.mArtCliente.edit();
    cli.mArtCliente.field(RegistroCliente::ArtClaveCliente).setString("K1");
    ASSERT_TRUE(cli.mArtCliente.post());
    ASSERT_TRUE(guarda());
    // The ID returned by the first save is kept, and the second save must keep it.
    const int id = cli.ID;
    cli.Datos.contacto1 = "Segunda vez";
    ASSERT_TRUE(guarda());
    EXPECT_EQ(cli.ID, id);
    const QString w = QString::number(id);
    EXPECT_EQ(cuenta("select count(*) from clientes where nombre = 'CLIENTE DOS VECES'"), 1);
    // Two addresses: the main one plus SUCURSAL, each written once across both saves.
    EXPECT_EQ(cuenta("select count(*) from dirs_clientes where cliente_id = " + w), 2);
    EXPECT_EQ(cuenta("select count(*) from dirs_clientes where es_dir_ppal = 'S' and cliente_id = " + w), 1);
    EXPECT_EQ(cuenta("select count(*) from articulos_clientes where cliente_id = " + w), 1);
    EXPECT_EQ(texto("select contacto1 from clientes where cliente_id = " + w), "Segunda vez");
}

TEST_F(PruebaCliente, LasDireccionesYArticulosQuitadosSeBorranAlGuardar)
{
    carga(20003);
    // Extra addresses are removed by consignee name. The main one is refused and stays.
    ASSERT_TRUE(cli.eliminaDireccion("OBRA LOS OLIVOS"));
    EXPECT_FALSE(cli.eliminaDireccion("Dirección principal")); // never the main address
    const int row = renglonArticulo(10016);
    ASSERT_GE(row, 0);
    cli.mArtCliente.setPosition(cli.mArtCliente.positionOf(row));
    // Called while the cursor is still on the article row, before deleteRecord() removes it from
    // mArtCliente.
    cli.recuerdaArticuloBorrado();
    cli.mArtCliente.deleteRecord();
    ASSERT_TRUE(guarda());
    EXPECT_EQ(cuenta("select count(*) from dirs_clientes where dir_cli_id = 21006"), 0);
    // Three addresses minus OBRA LOS OLIVOS leaves two.
    EXPECT_EQ(cuenta("select count(*) from dirs_clientes where cliente_id = 20003"), 2);
    EXPECT_EQ(cuenta("select count(*) from articulos_clientes where cliente_id = 20003 and articulo_id = 10016"), 0);
    EXPECT_EQ(cuenta("select count(*) from articulos_clientes where cliente_id = 20003"), 1);
    carga(20003);
    EXPECT_EQ(cli.otrasDirecciones(), QStringList {QStringLiteral("OBRA PLAZA MAYOR")});
}

// Switching a saved article row to another article updates the same art_cli_id row instead of
// deleting it and inserting a new one.
TEST_F(PruebaCliente, CambiarLaClaveDeUnArticuloGuardadoConservaSuRenglon)
{
    carga(20001);
    const int row = renglonArticulo(10001);
    ASSERT_GE(row, 0);
    const int artCli = cli.mArtCliente.asInteger(row, RegistroCliente::ArtId);
    cli.mArtCliente.setPosition(cli.mArtCliente.positionOf(row));
    cli.mArtCliente.edit();
    // Assigned while the row is in edit mode; the row is posted right after.
    ASSERT_EQ(
        cli.asignaClaveArticulo(texto("select first 1 clave_articulo from claves_articulos where articulo_id = 10010")),
        QString());
    ASSERT_TRUE(cli.mArtCliente.post());
    ASSERT_TRUE(guarda());
    // Same art_cli_id, now pointing at article 10010. The client still has two article rows.
    EXPECT_EQ(cuenta("select articulo_id from articulos_clientes where art_cli_id = " + QString::number(artCli)),
              10010);
    EXPECT_EQ(cuenta("select count(*) from articulos_clientes where cliente_id = 20001"), 2);
}

// A posted article row that lacks either the client's key or a valid article makes guarda() fail.
// The failure names the page, the field and the row, and neither the header change nor the row
// reaches the database.
TEST_F(PruebaCliente, UnArticuloAMedioCapturarDetieneElGuardadoSinEscribirNada)
{
    const struct {
        const char* caso;
        bool conArticulo;
        const char* claveCliente;
        const char* mensaje;
        const char* campo;
    } casos[] = {
        {"sin clave del cliente", true, "", "La clave de artículo del cliente no ha sido indicado.", "CLAVE_ART_CLI"},
        {"sin artículo", false, "SOLO-CLAVE", "La clave del artículo tecleado no existe.", "CLAVE_ARTICULO"},
    };
    for (const auto& c : casos) {
        carga(20005);
        cli.Datos.contacto1 = "No debe quedar";
        cli.mArtCliente.append();
        // Only the first case fills the article. The second leaves it empty and sets only the
        // client key.
        if (c.conArticulo)
            ASSERT_EQ(cli.asignaClaveArticulo("TOR-038"), QString()) << c.caso;
        cli.mArtCliente.field(RegistroCliente::ArtClaveCliente).setString(c.claveCliente);
        ASSERT_TRUE(cli.mArtCliente.post());
        EXPECT_FALSE(cli.guarda()) << c.caso;
        ASSERT_TRUE(cli.fallo().has_value());
        EXPECT_EQ(cli.fallo()->texto, QString::fromUtf8(c.mensaje)) << c.caso;
        EXPECT_EQ(cli.fallo()->pagina, PaginaCliente::Articulos) << c.caso;
        EXPECT_EQ(cli.fallo()->campo, c.campo) << c.caso;
        // Client 20005 has no stored articles, so the appended row is the first one, row 0.
        EXPECT_EQ(cli.fallo()->renglon, 0) << c.caso;
        // The header change made in the same save is not written, so the save does all or nothing.
        EXPECT_EQ(texto("select contacto1 from clientes where cliente_id = 20005"), "Luis Fernando Gómez") << c.caso;
        EXPECT_EQ(cuenta("select count(*) from articulos_clientes where cliente_id = 20005"), 0) << c.caso;
    }
}

// A key that does not exist, or that belongs to a discontinued article, returns an error text and
// leaves the row's fields empty.
TEST_F(PruebaCliente, UnaClaveInexistenteODadaDeBajaNoLlenaElRenglon)
{
    carga(20005);
    cli.mArtCliente.append();
    EXPECT_EQ(cli.asignaClaveArticulo("NO-EXISTE-XYZ"), "La clave del artículo tecleado no existe.");
    EXPECT_TRUE(cli.mArtCliente.field(RegistroCliente::ArtArticulo).isNull());
    const QString baja = texto("select first 1 c.clave_articulo from claves_articulos c join articulos a on "
                               "a.articulo_id = c.articulo_id where a.estatus = 'B'");
    // This part runs only if the fixture has some key of an article with estatus 'B'.
    if (!baja.isEmpty()) {
        EXPECT_EQ(cli.asignaClaveArticulo(baja), "El artículo está dado de baja");
        EXPECT_TRUE(cli.mArtCliente.field(RegistroCliente::ArtClave).asString().isEmpty());
    }
    // Article id 0 is treated like an unknown key.
    EXPECT_EQ(cli.agregaArticulo(0, "X"), "La clave del artículo tecleado no existe.");
}

// formatos_email is set directly in the database before loading. A later save of other fields
// leaves it as it was.
TEST_F(PruebaCliente, FormatosEmailSobreviveAUnaActualizacion)
{
    empresa.ejecuta({"update clientes set formatos_email = 'FACTURA;REMISION' where cliente_id = 20005"});
    carga(20005);
    cli.Datos.contacto1 = "Otro contacto";
    ASSERT_TRUE(guarda());
    EXPECT_EQ(texto("select formatos_email from clientes where cliente_id = 20005"), "FACTURA;REMISION");
    EXPECT_EQ(texto("select contacto1 from clientes where cliente_id = 20005"), "Otro contacto");
}

// Another connection deletes the loaded client. The save then inserts a new client with a new ID
// and gives it a main address, instead of failing.
TEST_F(PruebaCliente, UnClienteBorradoPorOtroUsuarioSeInsertaDeNuevo)
{
    carga(20011);
    empresa.ejecuta({"delete from clientes where cliente_id = 20011"});
    cli.Datos.contacto1 = "Regresa";
    ASSERT_TRUE(guarda());
    EXPECT_NE(cli.ID, 20011);
    EXPECT_EQ(texto("select contacto1 from clientes where cliente_id = " + QString::number(cli.ID)), "Regresa");
    EXPECT_EQ(cuenta("select count(*) from dirs_clientes where es_dir_ppal = 'S' and cliente_id = "
                     + QString::number(cli.ID)),
              1);
}

// A client with movements cannot be deleted, and its header and both addresses remain. Client
// 20011 can be deleted, and its addresses go with it.
TEST_F(PruebaCliente, NoSeEliminaUnClienteConMovimientos)
{
    carga(20001);
    EXPECT_FALSE(cli.elimina());
    ASSERT_TRUE(cli.fallo().has_value());
    EXPECT_EQ(cli.fallo()->texto, "No se puede eliminar el cliente porque tiene movimientos capturados");
    EXPECT_EQ(cli.fallo()->titulo, "Error de datos");
    EXPECT_EQ(cuenta("select count(*) from clientes where cliente_id = 20001"), 1);
    EXPECT_EQ(cuenta("select count(*) from dirs_clientes where cliente_id = 20001"), 2);

    carga(20011);
    EXPECT_TRUE(cli.elimina());
    EXPECT_EQ(cuenta("select count(*) from clientes where cliente_id = 20011"), 0);
    EXPECT_EQ(cuenta("select count(*) from dirs_clientes where cliente_id = 20011"), 0);
}

// A key appended with no role stops the save on the General page. The header change made alongside
// it is not written.
TEST_F(PruebaCliente, UnaClaveSinRolDetieneElGuardadoYNadaQueda)
{
    carga(20005);
    cli.Datos.contacto1 = "No debe quedar";
    cli.mClaves.appendRecord({QVariant(), QStringLiteral("SIN-ROL"), QVariant()});
    EXPECT_FALSE(cli.guarda());
    ASSERT_TRUE(cli.fallo().has_value());
    EXPECT_EQ(cli.fallo()->texto, "Debe seleccionar el rol de la clave");
    EXPECT_EQ(cli.fallo()->pagina, PaginaCliente::General);
    EXPECT_EQ(texto("select contacto1 from clientes where cliente_id = 20005"), "Luis Fernando Gómez");
}

namespace {

// Fixture for merging clients 20001 (kept) and 20002 (absorbed), built on PruebaCliente's session
// and record.
class PruebaUnificacion : public PruebaCliente {
protected:
    // Runs after the PruebaCliente constructor, so the session and the prepared record already
    // exist when these rows are changed.
    PruebaUnificacion()
    {
        // The kept client lacks a line of business that the absorbed one has,
        // and the absorbed one has a consignee besides its main address.
        empresa.ejecuta({"update libres_clientes set giro = null where cliente_id = 20001",
                         "update libres_clientes set giro = 'Mayoreo' where cliente_id = 20002",
                         "insert into dirs_clientes (dir_cli_id, cliente_id, nombre_consig, nombre_calle, es_dir_ppal) "
                         "values (-1, 20002, 'SUCURSAL NORTE', 'Norte', 'N')"});
    }
    bool unifica()
    {
        // Both had a principal key: the absorbed one's becomes a former key.
        return guardaUnificacion(cli, {20001, 20002}, QStringLiteral("C-0107"), 2,
                                 QStringLiteral("Solo debe haber una clave principal"));
    }
    // Returns many rows of a query. The checks below compare the whole returned list, in the order
    // filas gives.
    QStringList filas(const QString& sql) { return empresa.filas(sql); }
};

} // namespace

// After the merge, 20002 no longer exists. Its documents, applied advance, addresses, articles,
// keys and free attributes belong to 20001.
TEST_F(PruebaUnificacion, DosClientesSeUnenConDocumentosDireccionesArticulosYAnticipos)
{
    // Kept only to confirm at the end that the two clients had documents to merge.
    const QString antesDocs = texto("select list(docto_ve_id) from doctos_ve where cliente_id in (20001, 20002)");
    ASSERT_TRUE(unifica());
    EXPECT_EQ(cuenta("select count(*) from clientes where cliente_id = 20002"), 0);
    EXPECT_EQ(cuenta("select count(*) from doctos_ve where cliente_id = 20002"), 0);
    // Every document of both clients now belongs to 20001: three in all.
    EXPECT_EQ(cuenta("select count(*) from doctos_ve where cliente_id = 20001"), 3);
    // The applied advance moves with its amount (the fixture's trigger stamps it).
    EXPECT_EQ(texto("select cliente_id || '|' || cast(importe as integer) || '|' || aplicado from anticipos_cc "
                    "where anticipo_cc_id = 53001"),
              "20001|5000|S");
    // The absorbed main address joins as a non-main one named "Dirección principal (Otra 1)". The
    // kept client still has one main address, and SUCURSAL NORTE comes across as it was.
    EXPECT_EQ(filas("select nombre_consig || '|' || es_dir_ppal as x from dirs_clientes where cliente_id = 20001"),
              (QStringList {"BODEGA EL CLAVO|N", "Dirección principal (Otra 1)|N", "Dirección principal|S",
                            "SUCURSAL NORTE|N"}));
    EXPECT_EQ(cuenta("select cliente_id from dirs_clientes where dir_cli_id = 21003"), 20001);
    EXPECT_EQ(filas("select clave_art_cli as x from articulos_clientes where cliente_id = 20001"),
              (QStringList {"CEM-CL-01", "PEG-BCO", "TOR-CLAVO"}));
    EXPECT_EQ(filas("select clave_cliente as x from claves_clientes where cliente_id = 20001"),
              (QStringList {"C-0001", "C-0107", "FEC-ANT"}));
    // The kept giro was NULL, so the absorbed client's "Mayoreo" fills it. The absorbed client's
    // libres_clientes row is then gone.
    EXPECT_EQ(texto("select giro from libres_clientes where cliente_id = 20001"), "Mayoreo");
    EXPECT_EQ(cuenta("select count(*) from libres_clientes where cliente_id = 20002"), 0);
    // The kept client's own values stay; what it lacked comes from the other.
    EXPECT_EQ(texto("select contacto2 from clientes where cliente_id = 20001"), "Sonia Ruiz");
    EXPECT_EQ(texto("select num_prov_cliente from clientes where cliente_id = 20001"), "PROV-8812");
    EXPECT_EQ(cuenta("select cond_pago_id from clientes where cliente_id = 20001"), 2);
    EXPECT_FALSE(antesDocs.isEmpty());
}

// A trigger that forbids changing an advance's client makes the merge fail. Every table the merge
// touches must end up as it was before.
TEST_F(PruebaUnificacion, UnDisparadorQueRechazaElCambioDeClienteDeshaceTodaLaUnion)
{
    empresa.ejecuta({"create exception ex_anticipo_cliente 'No se puede cambiar el cliente de un anticipo'",
                     "alter trigger anticipos_cc_befupd_0 as begin "
                     "if (new.cliente_id <> old.cliente_id) then exception ex_anticipo_cliente; end"});
    // Snapshot of clients, advances, addresses, documents and keys as one list of tagged strings,
    // so two snapshots can be compared whole.
    const auto foto = [this] {
        return filas(
            "select 'C' || cliente_id || nombre as x from clientes where cliente_id in (20001, 20002) union all "
            "select 'A' || anticipo_cc_id || '-' || cliente_id from anticipos_cc union all "
            "select 'D' || dir_cli_id || '-' || cliente_id || nombre_consig || es_dir_ppal from dirs_clientes union "
            "all "
            "select 'V' || docto_ve_id || '-' || cliente_id from doctos_ve union all "
            "select 'K' || clave_cliente || '-' || cliente_id from claves_clientes");
    };
    const QStringList antes = foto();
    EXPECT_FALSE(unifica());
    ASSERT_TRUE(cli.fallo().has_value());
    // The failure text names the table whose update was refused.
    EXPECT_TRUE(cli.fallo()->texto.contains("ANTICIPOS_CC")) << cli.fallo()->texto.toStdString();
    EXPECT_EQ(foto(), antes);
    EXPECT_EQ(cuenta("select count(*) from clientes where cliente_id = 20002"), 1);
    // The record still points at the kept client after the failed merge.
    EXPECT_EQ(cli.ID, 20001);
}

// Another connection holds an uncommitted update on the same client row. The save then fails with
// a lock or conflict message and writes nothing.
TEST_F(PruebaCliente, UnRenglonBloqueadoPorOtraConexionNoSeGuardaYNadaQueda)
{
    carga(20005);
    // A second, independent connection to the same company database.
    FbDatabase otra = empresa.instalacion().openCompany();
    FbTransaction tr(otra);
    tr.start();
    FbQuery q(otra, tr);
    q.setSql({QStringLiteral("update clientes set contacto2 = 'Otro usuario' where cliente_id = 20005")});
    q.execQuery();
    cli.Datos.contacto1 = "No debe quedar";
    EXPECT_FALSE(cli.guarda());
    ASSERT_TRUE(cli.fallo().has_value());
    // Either message is accepted; the test does not fix which of the two the lock produces.
    EXPECT_TRUE(cli.fallo()->texto == "Bloqueo de datos, vuelva a guardar en un momento"
                || cli.fallo()->texto == "Conflicto de datos, vuelva a guardar en un momento")
        << cli.fallo()->texto.toStdString();
    EXPECT_EQ(cli.fallo()->titulo, "Error de datos");
    // Rolling back the other transaction releases the row, so the retried save below can write it.
    tr.rollback();
    EXPECT_EQ(texto("select contacto1 from clientes where cliente_id = 20005"), "Luis Fernando Gómez");
    // Once the other user lets go, the same save goes through.
    EXPECT_TRUE(guarda());
    EXPECT_EQ(texto("select contacto1 from clientes where cliente_id = 20005"), "No debe quedar");
}

// Rows the ERP stored without the article's key text are written back as
// they were read, by a save of the client and by a merge that takes them;
// only a row the user left half typed stops a save.
TEST_F(PruebaCliente, LosArticulosGuardadosSinClaveSeEscribenComoSeLeyeron)
{
    // Two article rows whose clave_articulo is NULL and empty. They are inserted directly, so they
    // never pass through the record's checks.
    empresa.ejecuta(
        {"insert into articulos_clientes (art_cli_id, clave_articulo, articulo_id, cliente_id, clave_art_cli) "
         "values (-1, null, 10001, 20005, 'SIN-CLAVE')",
         "insert into articulos_clientes (art_cli_id, clave_articulo, articulo_id, cliente_id, clave_art_cli) "
         "values (-1, '', 10010, 20005, 'CLAVE-VACIA')"});
    // coalesce makes a NULL key visible as "<nula>", so NULL and '' stay distinguishable when the
    // rows are compared.
    const QString de = QStringLiteral(
        "select art_cli_id || '|' || cliente_id || '|' || coalesce(clave_articulo, '<nula>') || '|' || articulo_id "
        "|| '|' || clave_art_cli as x from articulos_clientes where clave_art_cli in ('SIN-CLAVE', 'CLAVE-VACIA')");
    const QStringList antes = empresa.filas(de);
    ASSERT_EQ(antes.size(), 2);

    carga(20005);
    cli.Datos.contacto1 = QStringLiteral("Contacto nuevo");
    // A save that loaded these rows must not stop on them. It must also not change them, as the
    // comparison with antes checks.
    ASSERT_TRUE(guarda());
    EXPECT_EQ(empresa.filas(de), antes);
    EXPECT_EQ(texto("select contacto1 from clientes where cliente_id = 20005"), "Contacto nuevo");

    // Merged into another client, they move as they are.
    ASSERT_TRUE(guardaUnificacion(cli, {20006, 20005}, QStringLiteral("C-0004"), 2,
                                  QStringLiteral("Solo debe haber una clave principal")));
    // The expected rows after the merge differ from the originals only in the client id, 20005
    // becoming 20006.
    QStringList movidas = antes;
    for (QString& f : movidas)
        f.replace(QStringLiteral("|20005|"), QStringLiteral("|20006|"));
    EXPECT_EQ(empresa.filas(de), movidas);
    EXPECT_EQ(cuenta("select count(*) from clientes where cliente_id = 20005"), 0);
}
