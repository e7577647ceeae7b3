// mervane-consolida on a copy of the fixture company, run in process.

#include "ProgramaConsolida.h"

#include "articles/RegistroArticulo.h"
#include "platform/FbTestDb.h"
#include "session/Sesion.h"
#include "shared/Tfdatos.h"
#include "support/Installation.h"
#include "support/ScopedEnv.h"
#include "support/SesionEmpresa.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class ConsolidaToolTest : public ::testing::Test {
protected:
    struct Salida {
        int estado;
        QString resumen;
        QString errores;
    };

    Salida corre(QStringList argumentos, bool conClave = true)
    {
        argumentos.prepend(QStringLiteral("mervane-consolida"));
        QString resumen, errores;
        QTextStream out(&resumen), err(&errores);
        consolida::Entorno entorno;
        entorno.salida = &out;
        entorno.errores = &err;
        entorno.pideClave = [&] {
            ++m_preguntas;
            return conClave ? QStringLiteral("masterkey") : QString();
        };
        const int estado = consolida::ejecuta(argumentos, entorno);
        return {estado, resumen, errores};
    }

    QString csv(const QString& texto)
    {
        const QString ruta = m_dir.filePath(QStringLiteral("grupos.csv"));
        QFile f(ruta);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(texto.toUtf8());
        return ruta;
    }

    QStringList base() const
    {
        return {QStringLiteral("--catalogo"), QStringLiteral("articulos"), QStringLiteral("--base"), inst.companyDb(),
                QStringLiteral("--usuario"),  QStringLiteral("sysdba")};
    }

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
    const int lineas11 = valor("select count(*) from doctos_ve_det where articulo_id = 10011").toInt();
    ASSERT_GT(lineas11, 0);

    // The preview reports and changes nothing.
    Salida vista = corre(base() << QStringLiteral("--grupos") << archivo << QStringLiteral("--vista-previa"));
    EXPECT_EQ(vista.estado, 1);
    EXPECT_TRUE(vista.resumen.contains(QStringLiteral("vista previa"))) << vista.resumen.toStdString();
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id in (10051, 10011, 10002)").toInt(), 3);

    Salida s = corre(base() << QStringLiteral("--grupos") << archivo);
    EXPECT_EQ(s.estado, 1) << s.errores.toStdString();
    EXPECT_EQ(m_preguntas, 0); // the password came from the environment
    EXPECT_TRUE(s.resumen.contains(QStringLiteral("DOCTOS_VE_DET"))) << s.resumen.toStdString();
    EXPECT_TRUE(s.resumen.contains(QStringLiteral("Grupos: 3, consolidados: 2, con error: 1")))
        << s.resumen.toStdString();
    EXPECT_TRUE(s.resumen.contains(QStringLiteral("99999"))) << s.resumen.toStdString();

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
    ScopedEnv sinClave(consolida::VariableClave, QString());
    qunsetenv(consolida::VariableClave);
    Salida s = corre(base() << QStringLiteral("--conserva") << QStringLiteral("10001") << QStringLiteral("--absorbe")
                            << QStringLiteral("10002"));
    EXPECT_EQ(s.estado, 0) << s.errores.toStdString() << s.resumen.toStdString();
    EXPECT_EQ(m_preguntas, 1);
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id = 10002").toInt(), 0);

    m_preguntas = 0;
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
    inst.applyEnvironment();
    Salida s = corre({"--catalogo", "articulos", "--conexion", "Local", "--empresa", "FERREMAX", "--usuario", "SYSDBA",
                      "--conserva", "10012", "--absorbe", "10051", "--vista-previa"});
    EXPECT_EQ(s.estado, 0) << s.errores.toStdString();
    EXPECT_TRUE(s.resumen.contains(QStringLiteral("PRECIOS_ARTICULOS"))) << s.resumen.toStdString();
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id = 10051").toInt(), 1);
    Salida otra = corre({"--catalogo", "articulos", "--conexion", "Remota", "--empresa", "FERREMAX", "--usuario",
                         "SYSDBA", "--conserva", "10012", "--absorbe", "10051"});
    EXPECT_EQ(otra.estado, 2);
    EXPECT_TRUE(otra.errores.contains(QStringLiteral("No existe la conexión Remota"))) << otra.errores.toStdString();
}

TEST_F(ConsolidaToolTest, BadArgumentsDoNothing)
{
    ScopedEnv clave(consolida::VariableClave, QStringLiteral("masterkey"));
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

    SesionEmpresa ventana;
    {
        Tfdatos datos;
        RegistroArticulo art {datos};
        art.Acceso = Sesion::TodosLosDerechos;
        art.prepara();
        art.Seleccion = {10012, 10051};
        art.Unificado = true;
        art.cargaUnificada();
        // What the user does when the check refuses two principal keys.
        art.claves().dejaUnaPrincipal(art.iRolPal(), 2);
        ASSERT_TRUE(art.guarda()) << (art.fallo() ? art.fallo()->texto.toStdString() : std::string());
    }
    FbDatabase herramienta = inst.openCompany();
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
        EXPECT_FALSE(enVentana.isEmpty());
        EXPECT_EQ(FbTestDb::rows(herramienta, QString::fromLatin1(c)), enVentana);
    }
    EXPECT_EQ(FbTestDb::value(herramienta, "select count(*) from articulos where articulo_id = 10051").toInt(), 0);
}

// The client catalogue: the absorbed client's documents, advances and
// addresses move (its main address as a further one), and it is deleted.
TEST_F(ConsolidaToolTest, MergesClients)
{
    QStringList args = base();
    args[1] = QStringLiteral("clientes");
    args << QStringLiteral("--conserva") << QStringLiteral("20001") << QStringLiteral("--absorbe")
         << QStringLiteral("20002");
    ScopedEnv clave("MERVANE_CLAVE", QStringLiteral("masterkey"));
    const Salida s = corre(args);
    EXPECT_EQ(s.estado, 0) << s.errores.toStdString();
    EXPECT_EQ(valor("select count(*) from clientes where cliente_id = 20002").toInt(), 0);
    EXPECT_EQ(valor("select cliente_id from doctos_ve where docto_ve_id = 50002").toInt(), 20001);
    EXPECT_EQ(valor("select cliente_id from anticipos_cc where anticipo_cc_id = 53001").toInt(), 20001);
    EXPECT_EQ(valor("select es_dir_ppal || nombre_consig from dirs_clientes where dir_cli_id = 21003").toString(),
              "NDirección principal 1");
    EXPECT_EQ(valor("select count(*) from dirs_clientes where es_dir_ppal = 'S' and cliente_id = 20001").toInt(), 1);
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
    EXPECT_EQ(valor("select count(*) from precios_prov where precio_prov_id = 31002").toInt(), 0);
    EXPECT_EQ(valor("select proveedor_id from precios_prov where precio_prov_id = 31003").toInt(), 30001);
    EXPECT_EQ(valor("select count(*) from precios_compra_det where precio_prov_id = 31001").toInt(), 4);
    for (const char* tabla : {"politicas_precios_prov", "politicas_dsctos_promo_prov", "politicas_dsctos_vol_prov"})
        EXPECT_EQ(valor(QStringLiteral("select count(*) from %1 where proveedor_id = 30001").arg(tabla)).toInt(), 2)
            << tabla;
    EXPECT_EQ(valor("select rol_clave_prov_id from claves_proveedores where clave_prov = 'P-0045'").toInt(), 2);
    EXPECT_EQ(
        valor("select count(*) from claves_proveedores where proveedor_id = 30001 and rol_clave_prov_id = 1").toInt(),
        1);
}
