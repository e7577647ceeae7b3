// Logins through the private Firebird server (started by the fbserver test
// fixture): passwords are checked and the connection goes by "host/port:dir".
#include "ventanas/TfConecta.h"

#include "session/Sesion.h"
#include "support/EntornoSesion.h"
#include "support/ModalScript.h"
#include "support/ScriptedPresenter.h"
#include "support/TestApplication.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

QString servidor()
{
    const QString puerto = leeTexto(QStringLiteral(MERVANE_SERVER_DIR "/port")).trimmed();
    return puerto.isEmpty() ? QString() : QStringLiteral("127.0.0.1/") + puerto;
}

class LoginServidor : public PruebaDeLogin {
protected:
    // Replaces the installation's machine XML with a single server connection naming this server
    // and the copy's data directory, so every login in these tests goes through the server.
    void SetUp() override
    {
        ASSERT_FALSE(servidor().isEmpty()) << "no Firebird server running in " << MERVANE_SERVER_DIR;
        QFile f(inst.machineXml());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The element names in this XML are read by the login dialog, so they must stay exactly as
        // written.
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProgramData><LocalMachine><Software>"
                               "<Microsip><Conexiones><_Servidor_><Nombre_del_servidor>%1</Nombre_del_servidor>"
                               "<Directorio_de_datos>%2</Directorio_de_datos><Protocolo>0</Protocolo>"
                               "</_Servidor_></Conexiones></Microsip></Software></LocalMachine></ProgramData>\n")
                    .arg(servidor(), inst.dataDir())
                    .toUtf8());
    }

    // Changes to the copy are made with the embedded engine before the
    // server opens the files.
    void enElSistema(const QStringList& sentencias)
    {
        FbDatabase config = inst.openConfig();
        FbTestDb::exec(config, sentencias);
    }
};

} // namespace

// A wrong password must produce exactly one error message, leave the dialog open and not accepted,
// and leave the configuration database disconnected; the same dialog must then log in once the
// password is corrected.
TEST_F(LoginServidor, ContrasenaIncorrecta)
{
    TfConecta dlg(s);
    mensajes.expect(QStringLiteral("El nombre de usuario o contraseña no es válido"),
                    QStringLiteral("Error de datos"), 16);
    tecleaLogin(dlg, QStringLiteral("SYSDBA"), QStringLiteral("incorrecta"));
    // "Servidor" is the only connection, the one SetUp wrote.
    EXPECT_EQ(dlg.vConexiones->currentText(), "Servidor");
    dlg.bOk->click();
    ASSERT_EQ(mensajes.count(), 1);
    EXPECT_EQ(mensajes.last().text, "El nombre de usuario o contraseña no es válido");
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(s.fbConfig.isConnected());

    // Corrected, the same dialog logs in.
    dialogos.expect(QStringLiteral("TfEmpresas"),
                    eligeEmpresa({"FERREMAX", "PRUEBAS", "SURTIDORA"}, QStringLiteral("FERREMAX"), 0));
    dlg.vPass->setText(QStringLiteral("masterkey"));
    dlg.bOk->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(s.fbConfig.databaseName(), servidor() + QLatin1Char(':') + inst.dataDir() + "System/Config.fdb");
    EXPECT_EQ(s.fbMetadatos.databaseName(), servidor() + QLatin1Char(':') + inst.dataDir() + "System/Metadatos.fdb");
    EXPECT_EQ(s.fbDatabase.databaseName(), servidor() + QLatin1Char(':') + inst.dataDir() + "FERREMAX.fdb");
    EXPECT_TRUE(s.fbMetadatos.isConnected());
    // Still one message, so a successful login shows none of its own.
    EXPECT_EQ(mensajes.count(), 1);
}

TEST_F(LoginServidor, UsuarioSinFilaVeTodasLasEmpresas)
{
    // With the user's row gone, the company dialog still lists all three companies.
    enElSistema({QStringLiteral("delete from usuarios where nombre='JPEREZ'")});
    TfConecta dlg(s);
    // All of them; the remembered company still counts, it is among them.
    dialogos.expect(QStringLiteral("TfEmpresas"),
                    eligeEmpresa({"FERREMAX", "PRUEBAS", "SURTIDORA"}, QStringLiteral("SURTIDORA"), 1));
    // The name is typed in lower case with spaces around it, yet the session connects as JPEREZ,
    // so the name is trimmed and upper-cased before connecting.
    tecleaLogin(dlg, QStringLiteral(" jperez "), QStringLiteral("clave123"));
    dlg.bOk->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Empresa, "PRUEBAS");

    // Connected as JPEREZ with the ERP's role; the session sees no rights.
    EXPECT_EQ(FbTestDb::value(s.fbDatabase, QStringLiteral("select current_user from rdb$database")).toString(), "JPEREZ");
    EXPECT_EQ(FbTestDb::value(s.fbDatabase, QStringLiteral("select current_role from rdb$database")).toString(),
              "SRHFHHI_JMSSYRQF");
    // IniciaSesion loads the company name and the permission table for the user id that the dialog
    // returned.
    s.IniciaSesion(dlg.userid);
    EXPECT_EQ(s.NomEmp, "Nalvex Soluciones");
    EXPECT_EQ(s.Permisos[92], 0u);
    EXPECT_EQ(s.Permisos[0], 1u);
}

TEST_F(LoginServidor, UnaEmpresaNoMuestraElDialogo)
{
    // Removing user 2's link to SURTIDORA leaves only FERREMAX, so the login picks it without
    // showing the company dialog.
    enElSistema({QStringLiteral("delete from empresas_usuarios where usuario_id=2 and empresa_id="
                                "(select empresa_id from empresas where nombre_corto='SURTIDORA')")});
    TfConecta dlg(s);
    tecleaLogin(dlg, QStringLiteral("JPEREZ"), QStringLiteral("clave123"));
    dlg.bOk->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dialogos.shown().isEmpty());
    EXPECT_EQ(dlg.Empresa, "FERREMAX");
    EXPECT_EQ(s.fbDatabase.databaseName(), servidor() + QLatin1Char(':') + inst.dataDir() + "FERREMAX.fdb");
    const QString id = QStringLiteral("select empresa_id from empresas where nombre_corto='FERREMAX'");
    // The dialog's company id must match the one in the configuration database that the server
    // opened.
    EXPECT_EQ(dlg.EmpresaID, FbTestDb::value(s.fbConfig, id).toInt());
    // Remembered for the next login, through the server.
    const QString recordada = QStringLiteral(
        "select valor from registry where nombre='Empresa' and padre_id="
        "(select elemento_id from registry where nombre='Microsip' and padre_id="
        "(select elemento_id from registry where nombre='JPEREZ' and padre_id=0))");
    EXPECT_EQ(FbTestDb::value(s.fbConfig, recordada).toInt(), dlg.EmpresaID);
}

// Only a data directory is configured, and MERVANE_LOCAL_SERVER names a server that answers. After
// the failed attempt the configuration name is the bare path; after success every name carries the
// server prefix.
TEST_F(LoginServidor, RutaLocalPasaPorElServidorQueResponde)
{
    // The data directory alone, as a local installation gives it; a server
    // answers on this machine, so it opens the files and checks the password.
    escribeTexto(inst.machineXml(),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProgramData><LocalMachine><Software>"
                                "<Microsip><Conexiones><_Local_><Directorio_de_datos>%1</Directorio_de_datos>"
                                "</_Local_></Conexiones></Microsip></Software></LocalMachine></ProgramData>\n")
                     .arg(inst.dataDir()));
    const ScopedEnv local("MERVANE_LOCAL_SERVER", servidor());
    TfConecta dlg(s);
    mensajes.expect(QStringLiteral("El nombre de usuario o contraseña no es válido"),
                    QStringLiteral("Error de datos"), Msg::Error);
    tecleaLogin(dlg, QStringLiteral("SYSDBA"), QStringLiteral("incorrecta"));
    dlg.bOk->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(s.fbConfig.isConnected());
    EXPECT_EQ(s.fbConfig.databaseName(), inst.configDb());

    dialogos.expect(QStringLiteral("TfEmpresas"),
                    eligeEmpresa({"FERREMAX", "PRUEBAS", "SURTIDORA"}, QStringLiteral("FERREMAX"), 0));
    dlg.vPass->setText(QStringLiteral("masterkey"));
    dlg.bOk->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(s.fbConfig.databaseName(), servidor() + QLatin1Char(':') + inst.configDb());
    EXPECT_EQ(s.fbDatabase.databaseName(), servidor() + QLatin1Char(':') + inst.companyDb(QStringLiteral("FERREMAX")));
    EXPECT_EQ(s.fbMetadatos.databaseName(), servidor() + QLatin1Char(':') + inst.metadataDb());
    EXPECT_EQ(mensajes.count(), 1);
}

// Sixteen Ñ are 32 bytes in UTF-8 and are refused with an information message before any
// connection. Fifteen Ñ are 30 bytes and reach the server, which refuses them like any unknown
// user. The final SYSDBA login shows the server still answers.
TEST_F(LoginServidor, NombreDemasiadoLargoNoLlegaAlServidor)
{
    TfConecta dlg(s);
    // 16 Ñ fit in the box but take 32 bytes: refused before connecting.
    mensajes.expect(QStringLiteral("El nombre de usuario es demasiado largo"), QStringLiteral("Aviso del sistema"),
                    Msg::Info);
    tecleaLogin(dlg, QString(16, u'Ñ'), QStringLiteral("x"));
    dlg.bOk->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(s.fbConfig.isConnected());

    // 15 fit: the server answers, as for any unknown user.
    mensajes.expect(QStringLiteral("El nombre de usuario o contraseña no es válido"),
                    QStringLiteral("Error de datos"), Msg::Error);
    dlg.vUsuario->setText(QString(15, u'Ñ'));
    dlg.bOk->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);

    // And it is still up for everybody.
    dialogos.expect(QStringLiteral("TfEmpresas"),
                    eligeEmpresa({"FERREMAX", "PRUEBAS", "SURTIDORA"}, QStringLiteral("FERREMAX"), 0));
    dlg.vUsuario->setText(QStringLiteral("SYSDBA"));
    dlg.vPass->setText(QStringLiteral("masterkey"));
    dlg.bOk->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Two messages: the length warning and the server's refusal; the successful login adds none.
    EXPECT_EQ(mensajes.count(), 2);
}
