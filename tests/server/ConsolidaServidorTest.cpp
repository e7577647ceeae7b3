// mervane-consolida against the private server, which checks passwords: a
// refused login reads in Spanish, as the program's login says it, with the
// server's own text after it, and nothing is merged. A plain path opens
// through the server while other users work, and the program's own tables
// are the administrator's to write and everybody's to read.
#include "ProgramaConsolida.h"

#include "consolidacion/HistorialConsolidaciones.h"

#include "platform/FbTestDb.h"
#include "support/Installation.h"
#include "support/ScopedEnv.h"
#include "support/ServidorPrueba.h"

#include <QTextStream>

#include <gtest/gtest.h>

TEST(ConsolidaServidor, ContrasenaIncorrectaEnEspanolConElTextoDelServidor)
{
    ASSERT_FALSE(puertoServidor().isEmpty()) << "no Firebird server running in " << MERVANE_SERVER_DIR;
    Installation inst;
    ScopedEnv clave(consolida::VariableClave, QStringLiteral("incorrecta"));
    ScopedEnv datosLocales("MERVANE_LOCAL_APPDATA", inst.localAppData());
    const QString base = porServidor(inst.companyDb());
    QString resumen, errores;
    QTextStream out(&resumen), err(&errores);
    consolida::Entorno entorno;
    entorno.salida = &out;
    entorno.errores = &err;
    const int estado = consolida::ejecuta({"mervane-consolida", "--catalogo", "articulos", "--base", base, "--usuario",
                                           "sysdba", "--conserva", "10012", "--absorbe", "10051"},
                                          entorno);
    EXPECT_EQ(estado, 2);
    EXPECT_TRUE(errores.startsWith(QStringLiteral("No se pudo abrir ") + base
                                   + QStringLiteral(": El nombre de usuario o contraseña no es válido (")))
        << errores.toStdString();
    // The server's own words follow, in its language.
    EXPECT_TRUE(errores.contains(QStringLiteral("user name and password"), Qt::CaseInsensitive))
        << errores.toStdString();
    EXPECT_TRUE(resumen.isEmpty());
    FbDatabase db = inst.openCompany();
    EXPECT_EQ(FbTestDb::value(db, "select count(*) from articulos where articulo_id = 10051").toInt(), 1);
}

namespace {

// The tool on a copy of the fixture, with this test's server as the
// machine's own: plain paths go through it, as the program opens them.
class ConsolidaPorServidor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(puertoServidor().isEmpty()) << "no Firebird server in " << MERVANE_SERVER_DIR;
    }

    struct Salida {
        int estado;
        QString resumen, errores;
    };
    Salida corre(const QString& usuario, const QString& clave, const QStringList& argumentos)
    {
        ScopedEnv conClave(consolida::VariableClave, clave);
        QString resumen, errores;
        QTextStream out(&resumen), err(&errores);
        consolida::Entorno entorno;
        entorno.salida = &out;
        entorno.errores = &err;
        const int estado = consolida::ejecuta(
            QStringList {"mervane-consolida", "--base", inst.companyDb(), "--usuario", usuario} + argumentos, entorno);
        return {estado, resumen, errores};
    }
    Salida consolida(const QString& conserva, const QString& absorbe)
    {
        return corre(QStringLiteral("sysdba"), QStringLiteral("masterkey"),
                     {"--catalogo", "articulos", "--conserva", conserva, "--absorbe", absorbe});
    }
    // A user of the ERP connected through the server with the ERP's role.
    void soloLeen();
    FbDatabase conecta(const QString& usuario, const QString& clave)
    {
        FbDatabase db;
        db.setDatabaseName(porServidor(inst.companyDb()));
        db.setParams({"lc_ctype=None", "user_name=" + usuario, "password=" + clave, "sql_role_name=SRHFHHI_JMSSYRQF"});
        db.connect();
        return db;
    }

    Installation inst;
    ScopedEnv datosLocales {"MERVANE_LOCAL_APPDATA", inst.localAppData()};
    ScopedEnv servidor {"MERVANE_LOCAL_SERVER", QStringLiteral("127.0.0.1/") + puertoServidor()};
};

// The program's own tables, each with a column an update can set.
const std::pair<const char*, const char*> TablasDelPrograma[] = {
    {"MERVANE_CONSOLIDACIONES", "NUMERO"},
    {"MERVANE_CONS_ABSORBIDOS", "NUMERO"},
    {"MERVANE_CONS_CONTEOS", "NUMERO"},
    {"MERVANE_NO_DUPLICADOS", "CATALOGO"},
};

QStringList contenido(FbDatabase& db)
{
    QStringList filas;
    for (const auto& [tabla, columna] : TablasDelPrograma)
        filas << FbTestDb::rowList(db, QStringLiteral("select * from %1 order by 1, 2").arg(QLatin1StringView(tabla)));
    return filas;
}

} // namespace

// A plain path opens through the server that answers here, as the program
// opens it: with a user of the ERP connected meanwhile the tool merges, the
// server checks the password, and the user sees the merge once committed.
TEST_F(ConsolidaPorServidor, UnaRutaSinServidorPasaPorElServidorDeLaMaquina)
{
    FbDatabase jperez = conecta(QStringLiteral("JPEREZ"), QStringLiteral("clave123"));
    EXPECT_EQ(FbTestDb::value(jperez, "select count(*) from articulos where articulo_id = 10051").toInt(), 1);

    const Salida mala = corre(QStringLiteral("sysdba"), QStringLiteral("incorrecta"),
                              {"--catalogo", "articulos", "--conserva", "10012", "--absorbe", "10051"});
    EXPECT_EQ(mala.estado, 2);
    EXPECT_TRUE(mala.errores.contains(QStringLiteral("El nombre de usuario o contraseña no es válido")))
        << mala.errores.toStdString();

    const Salida s = consolida(QStringLiteral("10012"), QStringLiteral("10051"));
    ASSERT_EQ(s.estado, 0) << s.errores.toStdString() << s.resumen.toStdString();
    EXPECT_EQ(FbTestDb::value(jperez, "select count(*) from articulos where articulo_id = 10051").toInt(), 0);
    EXPECT_EQ(FbTestDb::value(jperez, "select count(*) from mervane_consolidaciones").toInt(), 1);
    EXPECT_EQ(FbTestDb::value(jperez, "select max(conservado_id) from mervane_consolidaciones").toInt(), 10012);
}

// The ERP's users read the program's tables and never write them: every
// insert, update and delete of JPEREZ (through the ERP's role) is refused by
// the database and the tables read back as they were, while the
// administrator's merges still record.
void ConsolidaPorServidor::soloLeen()
{
    ASSERT_EQ(consolida(QStringLiteral("10012"), QStringLiteral("10051")).estado, 0);
    FbDatabase admin = conecta(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    HistorialConsolidaciones(admin).marcaNoDuplicados(QStringLiteral("articulos"), {10001, 10002},
                                                      QStringLiteral("SYSDBA"));
    const QStringList antes = contenido(admin);
    ASSERT_GE(antes.size(), 4); // an entry, its absorbed record, its counts, a group

    FbDatabase jperez = conecta(QStringLiteral("JPEREZ"), QStringLiteral("clave123"));
    EXPECT_EQ(contenido(jperez), antes);
    QStringList escrituras;
    for (const auto& [tabla, columna] : TablasDelPrograma) {
        const QLatin1StringView t(tabla), c(columna);
        escrituras << QStringLiteral("insert into %1 select * from %1").arg(t)
                   << QStringLiteral("update %1 set %2 = %2").arg(t, c) << QStringLiteral("delete from %1").arg(t);
    }
    escrituras << QStringLiteral("select gen_id(mervane_gen_consolidacion, 1) from rdb$database");
    for (const QString& sql : escrituras) {
        SCOPED_TRACE(sql.toStdString());
        const FbError e = fbErrorOf([&] { FbTestDb::exec(jperez, {sql}); });
        EXPECT_TRUE(e.hasCode(335544352)) << e.text().toStdString(); // no permission
    }
    EXPECT_EQ(contenido(admin), antes);
    EXPECT_EQ(FbTestDb::value(admin, "select gen_id(mervane_gen_consolidacion, 0) from rdb$database").toInt(), 1);

    const Salida otra = consolida(QStringLiteral("10010"), QStringLiteral("10011"));
    EXPECT_EQ(otra.estado, 0) << otra.errores.toStdString() << otra.resumen.toStdString();
    EXPECT_EQ(
        FbTestDb::rowList(jperez, "select numero, conservado_id, usuario from mervane_consolidaciones order by 1"),
        QStringList({"1|10012|SYSDBA", "2|10010|SYSDBA"}));
}

TEST_F(ConsolidaPorServidor, LosUsuariosDelErpLeenLasTablasDelProgramaSinEscribirlas)
{
    soloLeen();
}

// The rights an older version gave the role on the program's tables are
// taken back by the administrator's next merge.
TEST_F(ConsolidaPorServidor, LosDerechosQueDabaUnaVersionAnteriorSeRetiran)
{
    {
        FbDatabase db = inst.openCompany();
        TablasPropias::prepara(db);
        QStringList viejos;
        for (const auto& [tabla, columna] : TablasDelPrograma)
            viejos << QStringLiteral("grant all on %1 to role srhfhhi_jmssyrqf").arg(QLatin1StringView(tabla));
        viejos << QStringLiteral("grant usage on sequence mervane_gen_consolidacion to role srhfhhi_jmssyrqf")
               << QStringLiteral("grant delete on mervane_consolidaciones to public");
        FbTestDb::exec(db, viejos);
    }
    soloLeen();
}
