// mervane-consolida on a copy of the fixture company, run in process.

#include "ProgramaConsolida.h"

#include "articles/RegistroArticulo.h"
#include "clients/RegistroCliente.h"
#include "consolidacion/HistorialConsolidaciones.h"
#include "platform/FbTestDb.h"
#include "platform/Settings.h"
#include "session/Sesion.h"
#include "shared/Tfdatos.h"
#include "support/Installation.h"
#include "support/ScopedEnv.h"
#include "support/SesionEmpresa.h"
#include "support/VolcadoEmpresa.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The fixture runs the consolidation tool in process against the Installation that each test
// object owns. It captures the tool's output and error text and counts how often a password is
// asked for. Tests check the exit status, the text and the rows read back through fresh
// connections.
class ConsolidaToolTest : public ::testing::Test {
protected:
    // One run's result: the exit status, the standard output text and the error text.
    struct Salida {
        int estado;
        QString resumen;
        QString errores;
    };

    // Calls consolida::ejecuta with the program name put in front as the first argument and both
    // streams writing into local strings. The password callback counts each call in m_preguntas
    // and answers the fixed password, or an empty string when conClave is false.
    Salida corre(QStringList argumentos, bool conClave = true)
    {
        argumentos.prepend(QStringLiteral("mervane-consolida"));
        QString resumen, errores;
        QTextStream out(&resumen), err(&errores);
        consolida::Entorno entorno;
        entorno.salida = &out;
        entorno.errores = &err;
        // The callback captures conClave and the counter by reference; it is used only during this
        // call.
        entorno.pideClave = [&] {
            ++m_preguntas;
            return conClave ? QStringLiteral("masterkey") : QString();
        };
        const int estado = consolida::ejecuta(argumentos, entorno);
        return {estado, resumen, errores};
    }

    // Every call writes the same file name, truncating it, so each CSV replaces the previous one;
    // the returned path goes after --grupos.
    QString csv(const QString& texto)
    {
        const QString ruta = m_dir.filePath(QStringLiteral("grupos.csv"));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(texto.toUtf8());
        return ruta;
    }

    // Tests rely on the positions in this list: index 1 is the catalogue name, index 3 the
    // database path and index 5 the user.
    QStringList base() const
    {
        return {QStringLiteral("--catalogo"), QStringLiteral("articulos"), QStringLiteral("--base"), inst.companyDb(),
                QStringLiteral("--usuario"),  QStringLiteral("sysdba")};
    }

    // Each call opens its own connection, so it sees only what the tool has committed.
    QVariant valor(const QString& select)
    {
        FbDatabase db = inst.openCompany();
        return FbTestDb::value(db, select);
    }

    Installation inst;
    QTemporaryDir m_dir;
    int m_preguntas = 0;
};

TEST_F(ConsolidaToolTest, ReadsGroupsFromCsv)
{
    const auto g = consolida::leeGrupos("conserva;absorbe\n# comentario\n10012;10051\n\n10010, 10011 ,10002\n"
                                        "10001\nx,2\n");
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[0].linea, 3);
    EXPECT_EQ(g[0].conservado, 10012);
    EXPECT_EQ(g[0].absorbidos, std::vector<qint64>({10051}));
    EXPECT_EQ(g[1].absorbidos, std::vector<qint64>({10011, 10002}));
    EXPECT_TRUE(g[1].error.isEmpty());
    EXPECT_FALSE(g[2].error.isEmpty()); // nothing to absorb
    EXPECT_FALSE(g[3].error.isEmpty()); // not a number
}

// Three groups, the second failing (its kept article does not exist): the
// other two are merged, the failed one leaves everything as it was, and the
// exit status says that something failed.
TEST_F(ConsolidaToolTest, CsvOfGroupsWithOneFailing)
{
    ScopedEnv clave(consolida::VariableClave, QStringLiteral("masterkey"));
    const QString archivo = csv("conserva,absorbe\n10012,10051\n99999,10002\n10010,10011\n");
    // Counted before the merge, so 10011's sale lines can later be found under 10010.
    const int lineas11 = valor("select count(*) from doctos_ve_det where articulo_id = 10011").toInt();
    ASSERT_GT(lineas11, 0);

    // The preview reports and changes nothing.
    Salida vista = corre(base() << QStringLiteral("--grupos") << archivo << QStringLiteral("--vista-previa"));
    // The preview already reports the group whose kept article is missing as failed, so it ends
    // with status 1 although nothing is written.
    EXPECT_EQ(vista.estado, 1);
    EXPECT_TRUE(vista.resumen.contains(QStringLiteral("vista previa"))) << vista.resumen.toStdString();
    // All three absorbed articles still exist after the preview.
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id in (10051, 10011, 10002)").toInt(), 3);

    Salida s = corre(base() << QStringLiteral("--grupos") << archivo);
    // Status 1 means some groups failed while others merged; status 0 (all merged) and 2 (refused
    // arguments) appear in the other tests.
    EXPECT_EQ(s.estado, 1) << s.errores.toStdString();
    EXPECT_EQ(m_preguntas, 0); // the password came from the environment
    EXPECT_TRUE(s.resumen.contains(QStringLiteral("DOCTOS_VE_DET"))) << s.resumen.toStdString();
    EXPECT_TRUE(s.resumen.contains(QStringLiteral("Grupos: 3, consolidados: 2, con error: 1")))
        << s.resumen.toStdString();
    EXPECT_TRUE(s.resumen.contains(QStringLiteral("99999"))) << s.resumen.toStdString();

    // 10051 and 10011 are gone, while 10002 was named only by the failed group and keeps both its
    // article and its one sale line.
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id in (10051, 10011)").toInt(), 0);
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id = 10002").toInt(), 1);
    EXPECT_EQ(valor("select count(*) from doctos_ve_det where articulo_id = 10002").toInt(), 1);
    EXPECT_EQ(valor("select count(*) from doctos_ve_det where articulo_id in (10051, 10011)").toInt(), 0);
    EXPECT_GE(valor("select count(*) from doctos_ve_det where articulo_id = 10010").toInt(), lineas11 + 1);
    EXPECT_EQ(valor("select count(*) from capas_costos where articulo_id = 10012").toInt(), 2);
    // The merges' replication marks are cleared, as the article save clears them.
    EXPECT_EQ(valor("select count(*) from exp_sync_id where exp_origen = -4").toInt(), 0);
}

TEST_F(ConsolidaToolTest, PasswordIsAskedWhenTheEnvironmentHasNone)
{
    // ScopedEnv remembers the current value so it can be restored at the end. The unset that
    // follows leaves the variable absent rather than empty during the runs.
    ScopedEnv sinClave(consolida::VariableClave, QString());
    qunsetenv(consolida::VariableClave);
    Salida s = corre(base() << QStringLiteral("--conserva") << QStringLiteral("10001") << QStringLiteral("--absorbe")
                            << QStringLiteral("10002"));
    EXPECT_EQ(s.estado, 0) << s.errores.toStdString() << s.resumen.toStdString();
    // One run asks exactly once.
    EXPECT_EQ(m_preguntas, 1);
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id = 10002").toInt(), 0);

    m_preguntas = 0;
    // The same run without a password answer must stop with status 2 before touching 10011.
    Salida sin = corre(base() << QStringLiteral("--conserva") << QStringLiteral("10010") << QStringLiteral("--absorbe")
                              << QStringLiteral("10011"),
                       false);
    EXPECT_EQ(sin.estado, 2);
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id = 10011").toInt(), 1);
}

// The company reached through the ERP's connection list, as the login does.
TEST_F(ConsolidaToolTest, CompanyByConnectionName)
{
    ScopedEnv clave(consolida::VariableClave, QStringLiteral("masterkey"));
    // The installation's environment is applied so that the connection name and company name can
    // be resolved without --base.
    inst.applyEnvironment();
    Salida s = corre({"--catalogo", "articulos", "--conexion", "Local", "--empresa", "FERREMAX", "--usuario", "SYSDBA",
                      "--conserva", "10012", "--absorbe", "10051", "--vista-previa"});
    EXPECT_EQ(s.estado, 0) << s.errores.toStdString();
    // The preview lists the price table and leaves 10051 in place.
    EXPECT_TRUE(s.resumen.contains(QStringLiteral("PRECIOS_ARTICULOS"))) << s.resumen.toStdString();
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id = 10051").toInt(), 1);
    Salida otra = corre({"--catalogo", "articulos", "--conexion", "Remota", "--empresa", "FERREMAX", "--usuario",
                         "SYSDBA", "--conserva", "10012", "--absorbe", "10051"});
    // An unknown connection name is reported as an argument error, status 2, with its own message.
    EXPECT_EQ(otra.estado, 2);
    EXPECT_TRUE(otra.errores.contains(QStringLiteral("No existe la conexión Remota"))) << otra.errores.toStdString();
}

TEST_F(ConsolidaToolTest, BadArgumentsDoNothing)
{
    ScopedEnv clave(consolida::VariableClave, QStringLiteral("masterkey"));
    // Each case breaks one rule: a catalogue the tool does not take, no user, no group, no
    // database, and --clave given while still naming no group. Every case must print the usage
    // with status 2. None reaches the nonexistent x.fdb.
    const QStringList casos[] = {
        {"--catalogo", "marcas", "--base", "x.fdb", "--usuario", "sysdba", "--conserva", "1", "--absorbe", "2"},
        {"--catalogo", "articulos", "--base", "x.fdb", "--conserva", "1", "--absorbe", "2"},
        {"--catalogo", "articulos", "--base", "x.fdb", "--usuario", "sysdba"},
        {"--catalogo", "articulos", "--usuario", "sysdba", "--conserva", "1", "--absorbe", "2"},
        {"--catalogo", "articulos", "--base", "x.fdb", "--usuario", "sysdba", "--clave", "masterkey"},
    };
    for (const QStringList& c : casos) {
        Salida s = corre(c);
        EXPECT_EQ(s.estado, 2) << c.join(' ').toStdString();
        EXPECT_TRUE(s.errores.contains(QStringLiteral("Uso:"))) << s.errores.toStdString();
    }
}

} // namespace

// The same pair merged by the tool on one copy of the fixture and through the
// editor's record on another leaves the same rows: the tool enriches and
// writes the kept article as the window does.
TEST_F(ConsolidaToolTest, ToolAndEditorLeaveTheSameRows)
{
    ScopedEnv clave(consolida::VariableClave, QStringLiteral("masterkey"));
    Salida s = corre(base() << QStringLiteral("--conserva") << QStringLiteral("10012") << QStringLiteral("--absorbe")
                            << QStringLiteral("10051"));
    ASSERT_EQ(s.estado, 0) << s.resumen.toStdString() << s.errores.toStdString();

    // SesionEmpresa builds its own Installation, so the editor's merge runs on a second copy with
    // the same starting rows as the tool's.
    SesionEmpresa ventana;
    {
        // The scope ends the record and its data before the queries compare the two copies.
        Tfdatos datos;
        RegistroArticulo art {datos};
        art.Acceso = Sesion::TodosLosDerechos;
        art.prepara();
        // The selection, with the kept id first, and the merge flag are set before cargaUnificada
        // loads the merge.
        art.Seleccion = {10012, 10051};
        art.Unificado = true;
        art.cargaUnificada();
        // What the user does when the check refuses two principal keys.
        art.claves().dejaUnaPrincipal(art.iRolPal(), 2);
        // When the save fails, its failure text is printed with the assertion.
        ASSERT_TRUE(art.guarda()) << (art.fallo() ? art.fallo()->texto.toStdString() : std::string());
    }
    FbDatabase herramienta = inst.openCompany();
    // Each query orders its rows, so the texts of the two copies compare directly. The document
    // detail tables are compared as line counts per article rather than row by row.
    const char* const consultas[] = {
        "select articulo_id, nombre, unidad_venta, unidad_compra, notas_ventas, notas_compras, imprimir_notas_ventas,"
        " imprimir_notas_compras, estatus, linea_articulo_id from articulos order by 1",
        "select clave_articulo_id, clave_articulo, articulo_id, rol_clave_art_id from claves_articulos order by 1",
        "select precio_articulo_id, articulo_id, precio_empresa_id, precio, moneda_id, margen, fecha_hora_ult_modif"
        " from precios_articulos order by 1",
        "select * from niveles_articulos order by 1",
        "select * from impuestos_articulos order by 1",
        "select * from libres_articulos order by 1",
        "select datos_adicionales_id, nom_tabla, elem_id, tipo_reg, clave from datos_adicionales order by 1",
        "select articulo_id, count(*) from doctos_ve_det group by 1 order by 1",
        "select articulo_id, count(*) from doctos_cm_det group by 1 order by 1",
        "select articulo_id, count(*) from doctos_in_det group by 1 order by 1",
        "select * from capas_costos order by 1",
        "select * from articulos_discretos order by 1",
    };
    for (const char* c : consultas) {
        SCOPED_TRACE(c);
        const QString enVentana = FbTestDb::rows(ventana.sesion().fbDatabase, QString::fromLatin1(c));
        // A non-empty result stops two empty, and therefore equal, results from passing.
        EXPECT_FALSE(enVentana.isEmpty());
        EXPECT_EQ(FbTestDb::rows(herramienta, QString::fromLatin1(c)), enVentana);
    }
    // On the tool's copy the absorbed article no longer exists.
    EXPECT_EQ(FbTestDb::value(herramienta, "select count(*) from articulos where articulo_id = 10051").toInt(), 0);
}

// The client catalogue through the client's record, as the editor merges:
// the absorbed client's documents and advances move, its main address
// arrives as a further one named as the editor names it, and the kept
// client takes what it lacked (blank fields, keys, articles); the rows are
// those the editor's record leaves on another copy, and the history holds
// the merge with its counts.
TEST_F(ConsolidaToolTest, MergesClientsEnrichingTheKeptOne)
{
    QStringList args = base();
    // Index 1 of base() is the catalogue name.
    args[1] = QStringLiteral("clientes");
    args << QStringLiteral("--conserva") << QStringLiteral("20001") << QStringLiteral("--absorbe")
         << QStringLiteral("20002");
    ScopedEnv clave("MERVANE_CLAVE", QStringLiteral("masterkey"));
    // The user's application data points into this test's installation.
    ScopedEnv datosLocales("MERVANE_LOCAL_APPDATA", inst.localAppData());
    const Salida s = corre(args);
    ASSERT_EQ(s.estado, 0) << s.errores.toStdString() << s.resumen.toStdString();
    EXPECT_EQ(valor("select count(*) from clientes where cliente_id = 20002").toInt(), 0);
    // The absorbed client's document 50002 and advance 53001 now belong to the kept client.
    EXPECT_EQ(valor("select cliente_id from doctos_ve where docto_ve_id = 50002").toInt(), 20001);
    EXPECT_EQ(valor("select cliente_id from anticipos_cc where anticipo_cc_id = 53001").toInt(), 20001);
    // Only one main address remains for the kept client after the merge.
    EXPECT_EQ(valor("select count(*) from dirs_clientes where es_dir_ppal = 'S' and cliente_id = 20001").toInt(), 1);
    // The advance-payment trigger the merge switched is active again.
    EXPECT_EQ(
        valor("select rdb$trigger_inactive from rdb$triggers where rdb$trigger_name = 'ANTICIPOS_CC_BEFUPD_0'").toInt(),
        0);

    FbDatabase herramienta = inst.openCompany();
    // What the kept client lacked, taken from the absorbed one.
    EXPECT_EQ(FbTestDb::rows(herramienta,
                             "select contacto1, contacto2, num_prov_cliente, notas from clientes"
                             " where cliente_id = 20001"),
              QStringLiteral("Martín Aguirre|Sonia Ruiz|PROV-8812|Cliente desde 2015."));
    EXPECT_EQ(FbTestDb::rows(herramienta,
                             "select clave_cliente, rol_clave_cli_id from claves_clientes"
                             " where cliente_id = 20001 order by 1"),
              QStringLiteral("C-0001|1;C-0107|2;FEC-ANT|2"));
    // Ordered by consignee name: the absorbed main address arrives as a non-main one whose name
    // carries a suffix.
    EXPECT_EQ(FbTestDb::rows(herramienta,
                             "select es_dir_ppal, nombre_consig from dirs_clientes"
                             " where cliente_id = 20001 order by 2"),
              QStringLiteral("N|BODEGA EL CLAVO;S|Dirección principal;N|Dirección principal (Otra 1)"));
    EXPECT_EQ(FbTestDb::rows(herramienta,
                             "select clave_articulo, clave_art_cli from articulos_clientes"
                             " where cliente_id = 20001 order by 1"),
              QStringLiteral("CEM-050|CEM-CL-01;PEG-001|PEG-BCO;TOR-038|TOR-CLAVO"));

    // The history read from the tool's copy holds the catalogue, the origin label, the kept
    // record's id, key and name, and the absorbed id.
    const std::vector<Consolidacion> h = HistorialConsolidaciones(herramienta).lista();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].Catalogo, QStringLiteral("clientes"));
    EXPECT_EQ(h[0].Origen, QStringLiteral("Línea de comandos"));
    EXPECT_EQ(h[0].Conservado,
              (RegistroConsolidado {20001, QStringLiteral("C-0001"), QStringLiteral("FERRETERIA EL CLAVO")}));
    ASSERT_EQ(h[0].Absorbidos.size(), 1u);
    EXPECT_EQ(h[0].Absorbidos[0].Id, 20002);
    // The client's own merge step counts too.
    const auto ve = std::find_if(h[0].Conteos.begin(), h[0].Conteos.end(),
                                 [](const MovimientoReferencias& c) { return c.tabla == QLatin1String("DOCTOS_VE"); });
    ASSERT_NE(ve, h[0].Conteos.end());
    EXPECT_EQ(ve->movidas, 1);

    SesionEmpresa ventana;
    {
        // The same merge on the second copy through the client record, then every query below must
        // give the same rows on both copies.
        RegistroCliente cliente;
        cliente.Acceso = Sesion::TodosLosDerechos;
        cliente.prepara();
        cliente.Seleccion = {20001, 20002};
        cliente.Unificado = true;
        cliente.cargaUnificada();
        cliente.claves().dejaUnaPrincipal(cliente.iRolPal, 2);
        ASSERT_TRUE(cliente.guarda()) << (cliente.fallo() ? cliente.fallo()->texto.toStdString() : std::string());
    }
    // These queries order by several columns where one does not identify a row, so both sides list
    // rows alike.
    const char* const consultas[] = {
        "select cliente_id, nombre, contacto1, contacto2, estatus, limite_credito, moneda_id, cond_pago_id,"
        " tipo_cliente_id, zona_cliente_id, cobrador_id, vendedor_id, cuenta_cxc, cuenta_anticipos, receptor_cfd,"
        " num_prov_cliente, notas from clientes order by 1",
        "select clave_cliente, cliente_id, rol_clave_cli_id from claves_clientes order by 1, 2",
        "select cliente_id, nombre_consig, calle, ciudad_id, codigo_postal, telefono1, rfc_curp, es_dir_ppal"
        " from dirs_clientes order by 1, 2",
        "select clave_articulo, articulo_id, cliente_id, clave_art_cli from articulos_clientes order by 1, 3",
        "select * from libres_clientes order by 1",
        "select docto_ve_id, cliente_id from doctos_ve order by 1",
        "select anticipo_cc_id, cliente_id from anticipos_cc order by 1",
        "select nom_tabla, elem_id, tipo_reg, clave from datos_adicionales order by 1, 2, 3",
    };
    for (const char* c : consultas) {
        SCOPED_TRACE(c);
        const QString enVentana = FbTestDb::rows(ventana.sesion().fbDatabase, QString::fromLatin1(c));
        EXPECT_FALSE(enVentana.isEmpty());
        EXPECT_EQ(FbTestDb::rows(herramienta, QString::fromLatin1(c)), enVentana);
    }
}

// --buscar: the finder's groups of each catalogue with their evidence and
// scores, in Spanish and in the same order every time; nothing changes.
TEST_F(ConsolidaToolTest, BuscarMuestraLosGruposConSusPruebas)
{
    ScopedEnv clave(consolida::VariableClave, QStringLiteral("masterkey"));
    ScopedEnv datosLocales("MERVANE_LOCAL_APPDATA", inst.localAppData());
    FbDatabase db = inst.openCompany();
    // A snapshot of the articles, to show that searching changes nothing.
    const QString antes = FbTestDb::rows(db, "select articulo_id, nombre from articulos order by 1");
    QStringList args = base();
    // Prepending moves the catalogue name from index 1 to index 2 for the switches below.
    args.prepend(QStringLiteral("--buscar"));
    const Salida s = corre(args);
    ASSERT_EQ(s.estado, 0) << s.errores.toStdString();
    // The whole text is compared exactly, so group order, scores, evidence lines and column widths
    // are all part of the tested format.
    EXPECT_EQ(s.resumen,
              QString::fromUtf8("Posibles duplicados en artículos: 3 grupos entre 55 registros\n"
                                "\n"
                                "Grupo 1: CEMENTO GRIS 50 KG (2 registros, certeza 95 %)\n"
                                "  Por qué: Mismo nombre\n"
                                "  Pruebas:\n"
                                "    Mismo nombre: 10012 y 10051\n"
                                "  ID        Clave               Nombre\n"
                                "  10012     CEM-050             CEMENTO GRIS 50 KG\n"
                                "  10051     CEM50               CEMENTO GRIS 50KG\n"
                                "\n"
                                "Grupo 2: PEGAMENTO BLANCO 1 LT (2 registros, certeza 95 %)\n"
                                "  Por qué: Mismo nombre\n"
                                "  Pruebas:\n"
                                "    Mismo nombre: 10010 y 10011\n"
                                "  ID        Clave               Nombre\n"
                                "  10010     PEG-001             PEGAMENTO BLANCO 1 LT\n"
                                "  10011     RES-1000            PEGAMENTO BLANCO 1 LT\n"
                                "\n"
                                "Grupo 3: TORNILLO 3/8 (2 registros, certeza 92 %)\n"
                                "  Por qué: Nombre parecido (TORNILLO / TORNILO, 87 %)\n"
                                "  Pruebas:\n"
                                "    Nombre parecido: 10001 y 10002 (TORNILLO / TORNILO, 87 %)\n"
                                "  ID        Clave               Nombre\n"
                                "  10001     TOR-038             TORNILLO 3/8\n"
                                "  10002     T38                 TORNILO 3/8\n"))
        << s.resumen.toStdString();
    // A second run must give the same text, which checks that the order is stable from run to run.
    EXPECT_EQ(corre(args).resumen, s.resumen);
    EXPECT_EQ(FbTestDb::rows(db, "select articulo_id, nombre from articulos order by 1"), antes);

    // The same arguments, with index 2 switched to the client catalogue.
    args[2] = QStringLiteral("clientes");
    const Salida c = corre(args);
    ASSERT_EQ(c.estado, 0) << c.errores.toStdString();
    EXPECT_EQ(c.resumen,
              QString::fromUtf8("Posibles duplicados en clientes: 1 grupo entre 15 registros\n"
                                "\n"
                                "Grupo 1: FERRETERIA EL CLAVO (2 registros, certeza 98 %)\n"
                                "  Por qué: Mismo RFC (FEC950101AB1); Mismo nombre\n"
                                "  Pruebas:\n"
                                "    Mismo RFC: 20001 y 20002 (FEC950101AB1)\n"
                                "    Mismo nombre: 20001 y 20002\n"
                                "  ID        Clave               Nombre\n"
                                "  20001     C-0001              FERRETERIA EL CLAVO\n"
                                "  20002     C-0107              FERRETERIA EL CLAVO\n"))
        << c.resumen.toStdString();

    // For suppliers only the heading is checked.
    args[2] = QStringLiteral("proveedores");
    const Salida prov = corre(args);
    ASSERT_EQ(prov.estado, 0) << prov.errores.toStdString();
    EXPECT_TRUE(prov.resumen.startsWith(QStringLiteral("Posibles duplicados en proveedores: ")))
        << prov.resumen.toStdString();
    // Back to clients for the checks below.
    args[2] = QStringLiteral("clientes");

    // A group marked "No son duplicados" in the company's history is not proposed.
    HistorialConsolidaciones(db).marcaNoDuplicados(QStringLiteral("clientes"), {20001, 20002},
                                                   QStringLiteral("SYSDBA"));
    // Marking the pair as not duplicates removes the only client group, so the count drops to 0
    // out of the same 15 records.
    EXPECT_EQ(corre(args).resumen, QStringLiteral("Posibles duplicados en clientes: 0 grupos entre 15 registros\n"));

    // Searching takes no groups, and consolidating is not searching.
    EXPECT_EQ(corre(QStringList(args) << QStringLiteral("--conserva") << QStringLiteral("1")).estado, 2);
    args[2] = QStringLiteral("marcas");
    EXPECT_EQ(corre(args).estado, 2);
}

// The supplier catalogue, through the supplier record: documents, price
// lists and policies move to the kept supplier (the absorbed one's list of a
// name the kept one has is dropped, its purchase prices moving to the kept
// list), the absorbed keys stay as former keys, and the supplier is deleted.
TEST_F(ConsolidaToolTest, MergesSuppliers)
{
    QStringList args = base();
    args[1] = QStringLiteral("proveedores");
    args << QStringLiteral("--conserva") << QStringLiteral("30001") << QStringLiteral("--absorbe")
         << QStringLiteral("30002");
    ScopedEnv clave("MERVANE_CLAVE", QStringLiteral("masterkey"));
    const Salida s = corre(args);
    EXPECT_EQ(s.estado, 0) << s.errores.toStdString() << s.resumen.toStdString();
    EXPECT_EQ(valor("select count(*) from proveedores where proveedor_id = 30002").toInt(), 0);
    EXPECT_EQ(valor("select proveedor_id from doctos_cm where docto_cm_id = 51002").toInt(), 30001);
    // List 31002 is gone and its purchase prices end up in the kept list 31001; list 31003 moves
    // to the kept supplier.
    EXPECT_EQ(valor("select count(*) from precios_prov where precio_prov_id = 31002").toInt(), 0);
    EXPECT_EQ(valor("select proveedor_id from precios_prov where precio_prov_id = 31003").toInt(), 30001);
    EXPECT_EQ(valor("select count(*) from precios_compra_det where precio_prov_id = 31001").toInt(), 4);
    // Each of the three policy tables must show 2 rows for the kept supplier.
    for (const char* tabla : {"politicas_precios_prov", "politicas_dsctos_promo_prov", "politicas_dsctos_vol_prov"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 where proveedor_id = 30001").arg(tabla)).toInt(), 2)
            << tabla;
    // The absorbed key P-0045 stays with role 2, and the kept supplier still has exactly one key
    // with role 1.
    EXPECT_EQ(valor("select rol_clave_prov_id from claves_proveedores where clave_prov = 'P-0045'").toInt(), 2);
    EXPECT_EQ(
        valor("select count(*) from claves_proveedores where proveedor_id = 30001 and rol_clave_prov_id = 1").toInt(),
        1);
}

namespace {

// The tool's answers to what it must refuse or say, each with the rows and
// the history read back: nothing refused reaches the database or the history.
class ConsolidaToolRechazos : public ConsolidaToolTest {
protected:
    // The base class, and with it inst, is built before these members, so inst.localAppData() is
    // ready here. The password and local data variables hold for the whole test, so no run
    // prompts.
    ConsolidaToolRechazos()
        : clave(consolida::VariableClave, QStringLiteral("masterkey"))
        , datosLocales("MERVANE_LOCAL_APPDATA", inst.localAppData())
    {
    }
    // Every article row and every document line's article, as one text.
    QString foto()
    {
        FbDatabase db = inst.openCompany();
        // Three tables' rows as one text: any change to articles, to sale-line articles or to
        // article keys makes it differ.
        return FbTestDb::rows(db, "select articulo_id, nombre, notas_ventas from articulos order by 1")
            + FbTestDb::rows(db, "select docto_ve_det_id, articulo_id from doctos_ve_det order by 1")
            + FbTestDb::rows(db, "select clave_articulo_id, articulo_id from claves_articulos order by 1");
    }
    size_t entradasHistorial()
    {
        FbDatabase db = inst.openCompany();
        // Read through a new connection, so it counts only committed entries.
        return HistorialConsolidaciones(db).lista().size();
    }
    Salida unGrupo(const QString& conserva, const QString& absorbe)
    {
        // A single group given by options on base(): the kept id, then the absorbed ids.
        return corre(base() << QStringLiteral("--conserva") << conserva << QStringLiteral("--absorbe") << absorbe);
    }

    // These are destroyed before inst, so the variables are restored while the installation still
    // exists.
    ScopedEnv clave;
    ScopedEnv datosLocales;
};

} // namespace

// An identifier outside the column's range (a 64-bit number that would wrap
// onto another record), zero, negative or not a number is refused before
// connecting: the database named need not even exist, and a real one is left
// as it was.
TEST_F(ConsolidaToolRechazos, IdentificadoresFueraDeRangoSeRechazanAntesDeConectar)
{
    const QString antes = foto();
    // 4294977347 is 2^32 + 10051: read as a 32-bit number it is article 10051.
    const struct {
        const char* conserva;
        const char* absorbe;
        // The part the error must quote back, for example "abc" out of "10051,abc".
        const char* malo;
    } casos[] = {
        {"10012", "4294977347", "4294977347"},
        {"4294977356", "10051", "4294977356"},
        {"10012", "2147483648", "2147483648"},
        {"0", "10051", "0"},
        {"10012", "-10051", "-10051"},
        {"10012", "10051,abc", "abc"},
        {"10012", "12.5", "12.5"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.conserva) + " / " + c.absorbe);
        QStringList sinBase = base();
        // Index 3 of base() is the database path, replaced by a file that does not exist. The
        // check for "No se pudo abrir" below shows the ids are refused before any connection is
        // tried.
        sinBase[3] = m_dir.filePath(QStringLiteral("no-existe.fdb"));
        const Salida s = corre(sinBase << QStringLiteral("--conserva") << QString::fromLatin1(c.conserva)
                                       << QStringLiteral("--absorbe") << QString::fromLatin1(c.absorbe));
        EXPECT_EQ(s.estado, 2);
        // The message gives the accepted range, 1 to 2147483647, the largest signed 32-bit value.
        EXPECT_TRUE(s.errores.contains(QStringLiteral("identificador no válido: \"%1\" (debe ser un número entero de 1 "
                                                      "a 2147483647)")
                                           .arg(QString::fromLatin1(c.malo))))
            << s.errores.toStdString();
        EXPECT_FALSE(s.errores.contains(QStringLiteral("No se pudo abrir"))) << s.errores.toStdString();
        EXPECT_TRUE(s.resumen.isEmpty());
        // The same ids against the real database must also end with status 2.
        EXPECT_EQ(unGrupo(QString::fromLatin1(c.conserva), QString::fromLatin1(c.absorbe)).estado, 2);
    }
    // After every case, the rows are unchanged and the history has no entry.
    EXPECT_EQ(foto(), antes);
    EXPECT_EQ(entradasHistorial(), 0u);
}

// --help (and -h, --ayuda) print the usage on the standard output and end
// with status 0; nothing is asked and nothing is opened.
TEST_F(ConsolidaToolRechazos, AyudaMuestraElUsoYTerminaBien)
{
    for (const char* opcion : {"--help", "-h", "--ayuda"}) {
        SCOPED_TRACE(opcion);
        // Each help option is given alone, with no database or user.
        const Salida s = corre({QString::fromLatin1(opcion)});
        EXPECT_EQ(s.estado, 0);
        // Help prints the usage to standard output with status 0, while an argument error prints
        // it to the error text with status 2.
        EXPECT_TRUE(s.resumen.startsWith(QStringLiteral("Uso: mervane-consolida"))) << s.resumen.toStdString();
        EXPECT_TRUE(s.errores.isEmpty()) << s.errores.toStdString();
    }
    EXPECT_EQ(m_preguntas, 0);
}

// A group that absorbs nothing is an error of its line and leaves no trace:
// an absorbed record that does not exist, a group naming the kept record
// twice, and the same group run a second time (its absorbed record is gone,
// as for the second of two tools merging it at once).
TEST_F(ConsolidaToolRechazos, UnGrupoQueNoAbsorbeNadaEsUnErrorYNoSeAnota)
{
    const QString antes = foto();
    // An absorbed id that does not exist fails its group with status 1 and is counted as an error.
    const Salida noExiste = unGrupo(QStringLiteral("10012"), QStringLiteral("99999"));
    EXPECT_EQ(noExiste.estado, 1);
    EXPECT_TRUE(noExiste.resumen.contains(QStringLiteral("error: El registro que se absorbe (ID = 99999) no existe")))
        << noExiste.resumen.toStdString();
    EXPECT_TRUE(noExiste.resumen.contains(QStringLiteral("consolidados: 0, con error: 1")))
        << noExiste.resumen.toStdString();

    // Two lines: 10001 naming only itself, and 10012 naming 99999 and itself. Both fail, so the
    // summary shows 0 merged and 2 errors.
    const Salida mismo = corre(base() << QStringLiteral("--grupos") << csv("10001,10001\n10012,99999,10012\n"));
    EXPECT_EQ(mismo.estado, 1);
    EXPECT_TRUE(mismo.resumen.contains(
        QStringLiteral("error: no hay nada que absorber: el grupo solo nombra el registro que se conserva")))
        << mismo.resumen.toStdString();
    EXPECT_TRUE(mismo.resumen.contains(QStringLiteral("Grupos: 2, consolidados: 0, con error: 2")))
        << mismo.resumen.toStdString();
    EXPECT_EQ(foto(), antes);
    EXPECT_EQ(entradasHistorial(), 0u);

    // After a real merge, running the same group again finds the absorbed id gone. It fails
    // without changing rows or adding a history entry.
    ASSERT_EQ(unGrupo(QStringLiteral("10012"), QStringLiteral("10051")).estado, 0);
    const QString despues = foto();
    EXPECT_EQ(entradasHistorial(), 1u);
    const Salida otraVez = unGrupo(QStringLiteral("10012"), QStringLiteral("10051"));
    EXPECT_EQ(otraVez.estado, 1);
    EXPECT_TRUE(otraVez.resumen.contains(QStringLiteral("error: El registro que se absorbe (ID = 10051) no existe")))
        << otraVez.resumen.toStdString();
    EXPECT_EQ(foto(), despues);
    EXPECT_EQ(entradasHistorial(), 1u);
}

// What the tool says: one wording for a missing kept record wherever the
// group comes from, no doubled prefix, the empty first field of a CSV line
// read as the missing kept record, and columns that long identifiers do not
// run into.
TEST_F(ConsolidaToolRechazos, LosMensajesDeLaHerramienta)
{
    // The same wording must appear whether the group comes from options or from a CSV line.
    const QString falta = QStringLiteral("error: El registro que se conserva (ID = 99999) ya no existe");
    const Salida porOpcion = unGrupo(QStringLiteral("99999"), QStringLiteral("10051"));
    EXPECT_EQ(porOpcion.estado, 1);
    EXPECT_TRUE(porOpcion.resumen.contains(falta)) << porOpcion.resumen.toStdString();
    // The line ",10012" has an empty kept field, which is reported as a missing kept identifier.
    const Salida porArchivo = corre(base() << QStringLiteral("--grupos") << csv("99999,10051\n,10012\n"));
    EXPECT_EQ(porArchivo.estado, 1);
    EXPECT_TRUE(porArchivo.resumen.contains(falta)) << porArchivo.resumen.toStdString();
    EXPECT_TRUE(porArchivo.resumen.contains(QStringLiteral("error: falta el identificador que se conserva")))
        << porArchivo.resumen.toStdString();
    // Neither source may show a doubled "error: Error" or a not-found wording.
    for (const Salida* s : {&porOpcion, &porArchivo}) {
        EXPECT_FALSE(s->resumen.contains(QStringLiteral("error: Error"))) << s->resumen.toStdString();
        EXPECT_FALSE(s->resumen.contains(QStringLiteral("No se encontró"))) << s->resumen.toStdString();
    }

    // A failure inside the merge reads once, without a second "Error".
    {
        FbDatabase db = inst.openCompany();
        // An exception raised by a before-update trigger on CAPAS_COSTOS makes the merge fail
        // while it moves that table's references. The connection closes at the end of the scope,
        // before the tool runs.
        FbTestDb::exec(db,
                       {QStringLiteral("create exception ex_no_mover 'No se mueve'"),
                        QStringLiteral("create trigger no_mover for capas_costos before update as begin "
                                       "exception ex_no_mover; end")});
    }
    // A snapshot taken with the trigger in place; after the failed merge nothing may differ from
    // it.
    const QString conDisparador = foto();
    const Salida fallo = unGrupo(QStringLiteral("10012"), QStringLiteral("10051"));
    EXPECT_EQ(fallo.estado, 1);
    EXPECT_TRUE(fallo.resumen.contains(QStringLiteral("error: No se pudieron pasar las referencias de la tabla "
                                                      "CAPAS_COSTOS")))
        << fallo.resumen.toStdString();
    EXPECT_FALSE(fallo.resumen.contains(QStringLiteral("error: Error"))) << fallo.resumen.toStdString();
    EXPECT_EQ(foto(), conDisparador);

    // Long identifiers keep a blank between the columns.
    const Salida largos
        = corre(base() << QStringLiteral("--grupos") << csv("2147483647,2147483646,2147483645,2147483644\n"));
    EXPECT_EQ(largos.estado, 1);
    const QStringList lineas = largos.resumen.split(u'\n');
    ASSERT_GE(lineas.size(), 2);
    // Splitting on spaces with empty parts dropped gives: the line number, the kept id, the
    // absorbed list, '-' in place of a history number for this failed group, then the result text.
    const QStringList columnas = lineas[1].split(u' ', Qt::SkipEmptyParts);
    ASSERT_GE(columnas.size(), 5) << lineas[1].toStdString();
    EXPECT_EQ(columnas[0], QStringLiteral("1"));
    EXPECT_EQ(columnas[1], QStringLiteral("2147483647"));
    EXPECT_EQ(columnas[2], QStringLiteral("2147483646,2147483645,2147483644"));
    EXPECT_EQ(columnas[3], QStringLiteral("-"));
    // The "Absorbe" heading starts in the same column as the absorbed list, so the heading's
    // position follows the widest value.
    EXPECT_EQ(lineas[0].indexOf(QStringLiteral("Absorbe")), lineas[1].indexOf(QStringLiteral("2147483646")));
    EXPECT_EQ(entradasHistorial(), 0u);
}

// The summary gives each merged group its number in the history, and
// --deshacer NUMERO undoes it: --vista-previa shows what will be restored and
// changes nothing; the undo leaves the database as before the merge; an undo
// refused (done already, no such merge) ends with a non-zero status.
TEST_F(ConsolidaToolTest, CadaGrupoLlevaSuNumeroYSeDeshaceConDeshacer)
{
    ScopedEnv clave(consolida::VariableClave, QStringLiteral("masterkey"));
    VolcadoEmpresa antes;
    {
        FbDatabase db = inst.openCompany();
        // The dump's connection closes at the end of the scope, before the tool runs.
        antes = vuelcaEmpresa(db);
    }
    const Salida s = corre(base() << QStringLiteral("--grupos") << csv("10012,10051\n10010,10011\n"));
    ASSERT_EQ(s.estado, 0) << s.errores.toStdString() << s.resumen.toStdString();
    const QStringList lineas = s.resumen.split(u'\n');
    ASSERT_GE(lineas.size(), 3);
    EXPECT_TRUE(lineas[0].contains(QStringLiteral("Número"))) << lineas[0].toStdString();
    // Each summary line holds the CSV line, the kept id, the absorbed id and the history number;
    // the two groups get numbers 1 and 2 in file order.
    EXPECT_TRUE(lineas[1].contains(QRegularExpression(QStringLiteral("^1\\s+10012\\s+10051\\s+1\\s"))))
        << lineas[1].toStdString();
    EXPECT_TRUE(lineas[2].contains(QRegularExpression(QStringLiteral("^2\\s+10010\\s+10011\\s+2\\s"))))
        << lineas[2].toStdString();

    // The undo arguments name no catalogue; adding --catalogo is refused further down.
    auto deshacer = [this](const QString& numero) {
        return QStringList {QStringLiteral("--deshacer"), numero,
                            QStringLiteral("--base"),     inst.companyDb(),
                            QStringLiteral("--usuario"),  QStringLiteral("sysdba")};
    };
    VolcadoEmpresa consolidado;
    {
        FbDatabase db = inst.openCompany();
        consolidado = vuelcaEmpresa(db);
    }
    // The undo preview reports the one absorbed record it would restore, and the dump afterwards
    // must still equal the merged one.
    const Salida vista = corre(deshacer(QStringLiteral("2")) << QStringLiteral("--vista-previa"));
    EXPECT_EQ(vista.estado, 0) << vista.errores.toStdString();
    EXPECT_TRUE(vista.resumen.contains(QStringLiteral("se recuperarán 1 registros absorbidos")))
        << vista.resumen.toStdString();
    {
        FbDatabase db = inst.openCompany();
        EXPECT_EQ(diferencias(consolidado, vuelcaEmpresa(db)), QString());
    }
    // Entry 2 is undone first, then entry 1; after both the database must equal the dump taken
    // before any merge.
    for (const char* n : {"2", "1"}) {
        const Salida d = corre(deshacer(QString::fromLatin1(n)));
        EXPECT_EQ(d.estado, 0) << d.errores.toStdString();
        EXPECT_TRUE(d.resumen.contains(QStringLiteral("Consolidación número %1 deshecha").arg(n)))
            << d.resumen.toStdString();
    }
    {
        FbDatabase db = inst.openCompany();
        EXPECT_EQ(diferencias(antes, vuelcaEmpresa(db)), QString());
    }
    // A second undo of 1 and an undo of a number with no entry end with status 1; a non-number and
    // --catalogo with --deshacer end with status 2.
    const Salida otraVez = corre(deshacer(QStringLiteral("1")));
    EXPECT_EQ(otraVez.estado, 1);
    EXPECT_TRUE(otraVez.errores.contains(QStringLiteral("La consolidación número 1 ya se deshizo")))
        << otraVez.errores.toStdString();
    const Salida ninguna = corre(deshacer(QStringLiteral("99")));
    EXPECT_EQ(ninguna.estado, 1);
    EXPECT_TRUE(ninguna.errores.contains(QStringLiteral("No existe la consolidación número 99")))
        << ninguna.errores.toStdString();
    EXPECT_EQ(corre(deshacer(QStringLiteral("x"))).estado, 2);
    EXPECT_EQ(
        corre(deshacer(QStringLiteral("1")) << QStringLiteral("--catalogo") << QStringLiteral("articulos")).estado, 2);
}

// An old client record that today's checks would refuse: a check the kept
// client already failed before the merge (no city) does not stop it and is
// reported with the group; one the merge breaks (the absorbed client's bad
// RFC taken into the blank one) stops it, and nothing is written or recorded.
TEST_F(ConsolidaToolTest, OldRecordsMergeWithTheirReportAndWhatTheMergeBreaksStopsIt)
{
    // Each case holds the statements run on its copy before the merge, the expected status and the
    // text that ends the group's summary line.
    struct Caso {
        const char* nombre;
        QStringList datos;
        int estado;
        QString resultado;
    };
    // Clears the city of address 21001 before the merge.
    const QString sinCiudad = "update dirs_clientes set ciudad_id = null where dir_cli_id = 21001";
    const Caso casos[] = {
        {"ya sin ciudad", {sinCiudad}, 0, "se consolidó; el registro conservado sigue sin ciudad"},
        {"sin ciudad ni vía de embarque",
         {sinCiudad, "update dirs_clientes set via_embarque_id = null where dir_cli_id in (21001, 21003)"},
         0,
         "se consolidó; el registro conservado sigue sin ciudad; el registro conservado sigue sin vía de embarque"},
        {"la unión rompe el RFC",
         {sinCiudad, "update dirs_clientes set rfc_curp = null where dir_cli_id = 21001",
          "update dirs_clientes set rfc_curp = 'MAL' where dir_cli_id = 21003"},
         1,
         "error: El RFC está incorrecto"},
    };
    const char* const consultas[] = {
        "select cliente_id, nombre, contacto1, contacto2, notas from clientes order by 1",
        "select dir_cli_id, cliente_id, nombre_consig, ciudad_id, via_embarque_id, rfc_curp, es_dir_ppal"
        " from dirs_clientes order by 1",
        "select clave_cliente, cliente_id, rol_clave_cli_id from claves_clientes order by 1, 2",
        "select art_cli_id, cliente_id, articulo_id, clave_art_cli from articulos_clientes order by 1",
        "select docto_ve_id, cliente_id from doctos_ve order by 1",
    };
    ScopedEnv clave(consolida::VariableClave, QStringLiteral("masterkey"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case gets its own Installation and its own local data, so one case's merge does not
        // carry over into the next.
        Installation otra;
        ScopedEnv datosLocales("MERVANE_LOCAL_APPDATA", otra.localAppData());
        FbDatabase db = otra.openCompany();
        FbTestDb::exec(db, c.datos);
        QStringList antes;
        // The rows before the run, compared only in the case that fails.
        for (const char* q : consultas)
            antes << FbTestDb::rows(db, QString::fromLatin1(q));

        const Salida s = corre({QStringLiteral("--catalogo"), QStringLiteral("clientes"), QStringLiteral("--base"),
                                otra.companyDb(), QStringLiteral("--usuario"), QStringLiteral("sysdba"),
                                QStringLiteral("--conserva"), QStringLiteral("20001"), QStringLiteral("--absorbe"),
                                QStringLiteral("20002")});
        EXPECT_EQ(s.estado, c.estado) << s.errores.toStdString() << s.resumen.toStdString();
        const QString linea = s.resumen.section(u'\n', 1, 1);
        EXPECT_TRUE(linea.startsWith("0     20001     20002")) << linea.toStdString();
        // The result text follows the columns after two spaces.
        EXPECT_TRUE(linea.endsWith("  " + c.resultado)) << linea.toStdString();
        const std::vector<Consolidacion> h = HistorialConsolidaciones(db).lista();
        // A merged case must drop 20002, move its document, leave address 21001 without a city and
        // write one history entry. A refused case must leave every table as it was and the history
        // empty.
        if (c.estado == 0) {
            EXPECT_EQ(FbTestDb::value(db, "select count(*) from clientes where cliente_id = 20002").toInt(), 0);
            EXPECT_EQ(FbTestDb::value(db, "select cliente_id from doctos_ve where docto_ve_id = 50002").toInt(), 20001);
            // The kept record is saved as it was: still without a city.
            EXPECT_EQ(FbTestDb::rows(db, "select ciudad_id from dirs_clientes where dir_cli_id = 21001"), "null");
            EXPECT_EQ(h.size(), 1u);
        } else {
            QStringList despues;
            for (const char* q : consultas)
                despues << FbTestDb::rows(db, QString::fromLatin1(q));
            EXPECT_EQ(despues, antes);
            EXPECT_TRUE(h.empty());
        }
    }
}

// --vista-previa --tabla: the rows behind a table's line, the two June
// balances of the general warehouse beside their sum and the months that
// move; nothing changes.
TEST_F(ConsolidaToolTest, PreviewShowsTheRowsOfATable)
{
    ScopedEnv clave(consolida::VariableClave, QStringLiteral("masterkey"));
    FbDatabase db = inst.openCompany();
    const QString saldos = "select * from saldos_articulos order by 1";
    const QString antes = FbTestDb::rows(db, saldos);
    // The id of the kept article's balance row for the month this query picks in warehouse 1. It
    // must appear in the preview's before and after lines.
    const QString junio = FbTestDb::rows(db,
                                         "select saldo_art_id from saldos_articulos where articulo_id = 10012 "
                                         "and almacen_id = 1 and ano = 2024 and mes = 6");
    const Salida s
        = corre(base() << QStringLiteral("--conserva") << QStringLiteral("10012") << QStringLiteral("--absorbe")
                       << QStringLiteral("10051") << QStringLiteral("--vista-previa") << QStringLiteral("--tabla")
                       << QStringLiteral("saldos_articulos"));
    ASSERT_EQ(s.estado, 0) << s.errores.toStdString() << s.resumen.toStdString();
    // Everything after the first "Renglones de" heading, one entry per line.
    const QStringList lineas = s.resumen.section(QStringLiteral("Renglones de "), 1).split(u'\n');
    ASSERT_GE(lineas.size(), 7) << s.resumen.toStdString();
    // The page heading: rows 1 to 3 of 3, on a single page.
    EXPECT_EQ(lineas[0], "SALDOS_ARTICULOS: 1 a 3 de 3 (página 1 de 1)");
    EXPECT_TRUE(lineas[1].startsWith("Qué pasa            SALDO_ART_ID  ARTICULO_ID    ALMACEN_ID  ANO   MES"))
        << lineas[1].toStdString();
    // Columns are separated by at least two spaces, so splitting on two spaces keeps values such
    // as "Conservado después" whole.
    const auto campos = [&](int i) { return lineas[i].split(QStringLiteral("  "), Qt::SkipEmptyParts); };
    // Trims the single space left over when a gap has an odd number of spaces.
    const auto limpio = [](QStringList l) {
        for (QString& c : l)
            c = c.trimmed();
        return l;
    };
    // The lines in order: the summed row, the kept row before, the kept row after with all its
    // values, then a moved row.
    EXPECT_EQ(limpio(campos(2)).mid(0, 1), QStringList({"Se suma"}));
    EXPECT_EQ(limpio(campos(3)).value(0), "Conservado antes");
    EXPECT_EQ(limpio(campos(3)).value(1), junio);
    EXPECT_EQ(limpio(campos(4)),
              QStringList({"Conservado después", junio, "10012", "1", "2024", "6", "220", "75", "41110", "14025",
                           "28/06/2024"}));
    EXPECT_EQ(limpio(campos(5)).mid(0, 1), QStringList({"Se mueve"}));
    // The moved row's third field shows its article changing from the absorbed id to the kept id.
    EXPECT_EQ(limpio(campos(5)).value(2), "10051 → 10012");
    EXPECT_EQ(FbTestDb::rows(db, saldos), antes);

    // A table the merge does not touch says so.
    const Salida nada
        = corre(base() << QStringLiteral("--conserva") << QStringLiteral("10012") << QStringLiteral("--absorbe")
                       << QStringLiteral("10051") << QStringLiteral("--vista-previa") << QStringLiteral("--tabla")
                       << QStringLiteral("MONEDAS"));
    // A table the merge leaves alone gets a single closing sentence instead of rows.
    EXPECT_TRUE(nada.resumen.endsWith("La consolidación no cambia renglones de la tabla MONEDAS\n"))
        << nada.resumen.toStdString();
    // --tabla is for the preview only.
    EXPECT_EQ(corre(base() << QStringLiteral("--conserva") << QStringLiteral("10012") << QStringLiteral("--absorbe")
                           << QStringLiteral("10051") << QStringLiteral("--tabla") << QStringLiteral("MONEDAS"))
                  .estado,
              2);
    // Neither the previews nor the refused run changed the balances.
    EXPECT_EQ(FbTestDb::rows(db, saldos), antes);
}

// Merging and undoing are the administrator's alone (the machine-wide
// setting): anyone else is refused in Spanish before a password is asked or
// anything is read, whether the merge is previewed, read from a file or
// undone, and nothing reaches the database or the history. The user the
// setting names merges, whoever that is.
TEST_F(ConsolidaToolRechazos, SoloElAdministradorConsolidaYDeshace)
{
    // A first merge by the default administrator creates the history entry 1 that the undo cases
    // below aim at.
    ASSERT_EQ(unGrupo(QStringLiteral("10012"), QStringLiteral("10051")).estado, 0);
    VolcadoEmpresa antes;
    {
        FbDatabase db = inst.openCompany();
        antes = vuelcaEmpresa(db);
    }
    // Only the number and the undone flag are compared, to show that refused runs leave the
    // history as it was.
    const QString historial = QStringLiteral("select numero, deshecha from mervane_consolidaciones order by 1");
    QString entradas;
    {
        FbDatabase db = inst.openCompany();
        entradas = FbTestDb::rows(db, historial);
    }
    const QString grupos = csv("10010,10011\n");
    const QString consolidar = QStringLiteral(
        "Solo el administrador puede consolidar registros; el usuario JPEREZ no es el administrador.\n");
    const QString deshacer = QStringLiteral(
        "Solo el administrador puede deshacer consolidaciones; el usuario JPEREZ no es el administrador.\n");
    // Every way into merging or undoing: a single group, its preview, a CSV file, the client
    // catalogue, an undo, an undo preview, and an undo that accepts conflicts.
    const struct {
        QStringList argumentos;
        QString aviso;
    } casos[] = {
        {{"--catalogo", "articulos", "--conserva", "10010", "--absorbe", "10011"}, consolidar},
        {{"--catalogo", "articulos", "--conserva", "10010", "--absorbe", "10011", "--vista-previa"}, consolidar},
        {{"--catalogo", "articulos", "--grupos", grupos}, consolidar},
        {{"--catalogo", "clientes", "--conserva", "20001", "--absorbe", "20002"}, consolidar},
        {{"--deshacer", "1"}, deshacer},
        {{"--deshacer", "1", "--vista-previa"}, deshacer},
        {{"--deshacer", "1", "--acepta-conflictos"}, deshacer},
    };
    // As before, the variable is absent for these runs and restored afterwards, so a prompt would
    // be counted.
    ScopedEnv sinClave(consolida::VariableClave, QString());
    qunsetenv(consolida::VariableClave);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        m_preguntas = 0;
        // The database and another user come first, then the case's arguments. The refusal must be
        // the only output, with no prompt.
        const Salida s = corre(QStringList {"--base", inst.companyDb(), "--usuario", "jperez"} + c.argumentos);
        EXPECT_EQ(s.estado, 2);
        EXPECT_EQ(s.errores, c.aviso);
        EXPECT_TRUE(s.resumen.isEmpty()) << s.resumen.toStdString();
        EXPECT_EQ(m_preguntas, 0);
    }
    {
        FbDatabase db = inst.openCompany();
        EXPECT_EQ(diferencias(antes, vuelcaEmpresa(db)), QString());
        EXPECT_EQ(FbTestDb::rows(db, historial), entradas);
    }

    // The administrator named by the setting merges and undoes; SYSDBA, no
    // longer the administrator, is refused. The program's tables are still
    // SYSDBA's: the new administrator is told so until given the right to
    // write them.
    ScopedEnv maquina("MERVANE_COMMON_APPDATA", inst.commonAppData());
    // The machine-wide folder points into this installation, so naming the new administrator
    // writes the test's own common settings.
    setAdministrador(QStringLiteral("jperez"));
    // The runs below answer with this password.
    ScopedEnv clave(consolida::VariableClave, QStringLiteral("clave123"));
    const Salida sysdba = unGrupo(QStringLiteral("10010"), QStringLiteral("10011"));
    EXPECT_EQ(sysdba.estado, 2);
    EXPECT_EQ(sysdba.errores,
              QStringLiteral(
                  "Solo el administrador puede consolidar registros; el usuario SYSDBA no es el administrador.\n"));
    QStringList jperez = base();
    // Index 5 of base() is the user.
    jperez[5] = QStringLiteral("jperez");
    const Salida sinDerecho = corre(jperez << "--conserva"
                                           << "10010"
                                           << "--absorbe"
                                           << "10011");
    // The named administrator passes the check but cannot write the program's tables: status 1,
    // the article kept and the history unchanged.
    EXPECT_EQ(sinDerecho.estado, 1);
    EXPECT_TRUE(sinDerecho.resumen.contains(QStringLiteral("son del usuario SYSDBA, y el usuario JPEREZ no tiene "
                                                           "derecho a escribir en ellas")))
        << sinDerecho.resumen.toStdString();
    FbDatabase db = inst.openCompany();
    EXPECT_EQ(FbTestDb::value(db, "select count(*) from articulos where articulo_id = 10011").toInt(), 1);
    EXPECT_EQ(FbTestDb::rows(db, historial), entradas);
    // Grants on the four program tables and on the history number sequence let the new
    // administrator write them.
    QStringList concede;
    for (const char* t :
         {"MERVANE_CONSOLIDACIONES", "MERVANE_CONS_ABSORBIDOS", "MERVANE_CONS_CONTEOS", "MERVANE_NO_DUPLICADOS"})
        concede << QStringLiteral("grant all on %1 to user jperez").arg(QString::fromLatin1(t));
    concede << QStringLiteral("grant usage on sequence mervane_gen_consolidacion to user jperez");
    FbTestDb::exec(db, concede);
    const Salida fusion = corre(jperez);
    EXPECT_EQ(fusion.estado, 0) << fusion.errores.toStdString() << fusion.resumen.toStdString();
    const Salida undo = corre({"--base", inst.companyDb(), "--usuario", "jperez", "--deshacer", "1"});
    EXPECT_EQ(undo.estado, 0) << undo.errores.toStdString() << undo.resumen.toStdString();
    // Entry 1, SYSDBA's first merge, is now undone, and entry 2 is the new administrator's merge.
    EXPECT_EQ(FbTestDb::rowList(db, "select numero, usuario, deshecha from mervane_consolidaciones order by 1"),
              QStringList({"1|SYSDBA|S", "2|JPEREZ|N"}));
    // The undo brought 10051 back and the new merge removed 10011, so exactly one of the two
    // exists.
    EXPECT_EQ(FbTestDb::value(db, "select count(*) from articulos where articulo_id in (10011, 10051)").toInt(), 1);
}

// The history's numbers are 64-bit: --deshacer takes any of them, and refuses
// only what is no number of the history at all.
TEST_F(ConsolidaToolRechazos, DeshacerTomaNumerosDe64Bits)
{
    ASSERT_EQ(unGrupo(QStringLiteral("10012"), QStringLiteral("10051")).estado, 0);
    {
        FbDatabase db = inst.openCompany();
        // After the restart the next history number, 3000000001, is beyond the 32-bit range.
        FbTestDb::exec(db, {QStringLiteral("alter sequence mervane_gen_consolidacion restart with 3000000000")});
    }
    const Salida s = unGrupo(QStringLiteral("10010"), QStringLiteral("10011"));
    ASSERT_EQ(s.estado, 0) << s.errores.toStdString();
    // The new number appears in the summary as a separate word.
    EXPECT_TRUE(s.resumen.contains(QRegularExpression(QStringLiteral("\\s3000000001\\s")))) << s.resumen.toStdString();
    auto deshacer = [this](const QString& numero) {
        return corre({"--deshacer", numero, "--base", inst.companyDb(), "--usuario", "sysdba"});
    };
    const Salida d = deshacer(QStringLiteral("3000000001"));
    EXPECT_EQ(d.estado, 0) << d.errores.toStdString();
    EXPECT_TRUE(d.resumen.contains(QStringLiteral("Consolidación número 3000000001 deshecha")))
        << d.resumen.toStdString();
    EXPECT_EQ(valor("select deshecha from mervane_consolidaciones where numero = 3000000001").toString(),
              QStringLiteral("S"));
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id = 10011").toInt(), 1);

    // The largest signed 64-bit value is read as a number that has no entry, so it gets status 1,
    // not 2.
    const Salida mayor = deshacer(QStringLiteral("9223372036854775807"));
    EXPECT_EQ(mayor.estado, 1);
    EXPECT_TRUE(mayor.errores.contains(QStringLiteral("No existe la consolidación número 9223372036854775807")))
        << mayor.errores.toStdString();
    // One past that maximum, zero, a negative number, a plus sign, an exponent and a thousands
    // separator are all refused as numbers, with status 2.
    for (const char* malo : {"9223372036854775808", "0", "-1", "+2", "1e3", "1,000"}) {
        SCOPED_TRACE(malo);
        const Salida m = deshacer(QString::fromLatin1(malo));
        EXPECT_EQ(m.estado, 2);
        EXPECT_TRUE(
            m.errores.startsWith(QStringLiteral("Número de consolidación no válido: ") + QString::fromLatin1(malo)))
            << m.errores.toStdString();
    }
    // Entry 1 is still not undone after all of this.
    EXPECT_EQ(valor("select deshecha from mervane_consolidaciones where numero = 1").toString(), QStringLiteral("N"));
}

// Merge rules that do not fit the database (the shipped rule adds up a column
// this company's balances lack) refuse the merge before anything is written
// or created: no rows moved, and not even the program's tables made.
TEST_F(ConsolidaToolRechazos, LasReglasQueNoCuadranRechazanSinCrearLasTablasDelPrograma)
{
    {
        FbDatabase db = inst.openCompany();
        // The error below must name this dropped column.
        FbTestDb::exec(db, {QStringLiteral("alter table saldos_articulos drop costo_salida")});
    }
    const QString antes = foto();
    const Salida s = unGrupo(QStringLiteral("10012"), QStringLiteral("10051"));
    EXPECT_EQ(s.estado, 1);
    EXPECT_TRUE(s.resumen.contains(QStringLiteral("COSTO_SALIDA"))) << s.resumen.toStdString();
    EXPECT_EQ(foto(), antes);
    // Neither a program table nor a program generator exists afterwards, so the rules were checked
    // before anything was created.
    EXPECT_EQ(valor("select count(*) from rdb$relations where rdb$relation_name starting with 'MERVANE_'").toInt(), 0);
    EXPECT_EQ(valor("select count(*) from rdb$generators where rdb$generator_name starting with 'MERVANE_'").toInt(),
              0);
}
