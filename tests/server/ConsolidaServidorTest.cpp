// mervane-consolida against the private server, which checks passwords: a
// refused login reads in Spanish, as the program's login says it, with the
// server's own text after it, and nothing is merged.
#include "ProgramaConsolida.h"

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
