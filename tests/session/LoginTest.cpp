// A whole login through the dialogs, driven from the test, against a copy of
// the fixture installation opened with the embedded engine (which takes any
// password; wrong passwords are tried against the server in tests/server).
#include "ventanas/TfConecta.h"

#include "platform/Registry.h"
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

// Fixture built on PruebaDeLogin, which supplies the session s, the installation copy inst, the
// scripted dialogs and messages, and helpers such as tecleaLogin and eligeEmpresa; the two helpers
// here read the system database through a connection of their own, apart from the session's.
class LoginTest : public PruebaDeLogin {
protected:
    // The company a user's registry node in the system database remembers.
    QString empresaRecordada(const QString& usuario)
    {
        // Walks the registry tree from the user's root node (padre_id=0), through its fixed child
        // node, to the 'Empresa' value; that value is cast to an integer empresa_id and joined to
        // empresas to give the short name. The name is substituted as given, so the match is exact
        // on case and callers pass the upper-case name the node is stored under.
        FbDatabase config = inst.openConfig();
        return FbTestDb::value(config, QStringLiteral("select e.nombre_corto from registry v join empresas e on "
                                            "e.empresa_id=cast(v.valor as integer) where v.nombre='Empresa' and "
                                            "v.padre_id=(select elemento_id from registry where nombre='Microsip' "
                                            "and padre_id=(select elemento_id from registry where nombre='%1' "
                                            "and padre_id=0))")
                                 .arg(usuario))
            .toString();
    }
    // Numeric id of a short company name, read from the database rather than written as a literal,
    // so the checks follow whatever ids the fixture holds.
    int empresaId(const QString& corto)
    {
        FbDatabase config = inst.openConfig();
        return FbTestDb::value(config, QStringLiteral("select empresa_id from empresas where nombre_corto='%1'").arg(corto))
            .toInt();
    }
};

} // namespace

// Administrator login: the script expects all three companies with FERREMAX preselected and
// answers with row 2, SURTIDORA, so every later check is on the company the user chose rather than
// the one remembered.
TEST_F(LoginTest, AdministradorEligeEmpresa)
{
    TfConecta dlg(s);
    dialogos.expect(QStringLiteral("TfEmpresas"),
                    eligeEmpresa({"FERREMAX", "PRUEBAS", "SURTIDORA"}, QStringLiteral("FERREMAX"), 2));
    // Showing the dialog fills the connection and user from the fixture's saved defaults before
    // anything is typed.
    dlg.show();
    EXPECT_EQ(dlg.vConexiones->currentText(), "Local");
    EXPECT_EQ(dlg.vUsuario->text(), "SYSDBA");
    dlg.vPass->setText(QStringLiteral("masterkey"));
    // OK is enabled only with a user, a password and a current connection (see TfConectaTest), so
    // this is asserted before the click.
    ASSERT_TRUE(dlg.bOk->isEnabled());
    // The click runs the whole login before returning: system database, scripted company dialog,
    // then the company and metadata databases, all checked below.
    dlg.bOk->click();

    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // No message box was shown at any step.
    EXPECT_EQ(mensajes.count(), 0);
    EXPECT_TRUE(s.fbConfig.isConnected());
    EXPECT_TRUE(s.fbDatabase.isConnected());
    EXPECT_TRUE(s.fbMetadatos.isConnected());
    EXPECT_EQ(s.fbConfig.databaseName(), inst.configDb());
    EXPECT_EQ(s.fbMetadatos.databaseName(), inst.metadataDb());
    EXPECT_EQ(s.fbDatabase.databaseName(), inst.companyDb(QStringLiteral("SURTIDORA")));
    // All three connections get the same parameter list, password and role included.
    const QStringList parametros{"lc_ctype=None", "user_name=SYSDBA", "password=masterkey",
                                 "sql_role_name=SRHFHHI_JMSSYRQF"};
    EXPECT_EQ(s.fbConfig.params(), parametros);
    EXPECT_EQ(s.fbDatabase.params(), parametros);
    EXPECT_EQ(s.fbMetadatos.params(), parametros);
    EXPECT_EQ(dlg.userid, "SYSDBA");
    EXPECT_EQ(dlg.Empresa, "SURTIDORA");
    EXPECT_EQ(dlg.EmpresaID, empresaId(QStringLiteral("SURTIDORA")));

    // Written back: the company in the system database, user and connection
    // in the user's ProgramData.xml (never the password).
    EXPECT_EQ(empresaRecordada(QStringLiteral("SYSDBA")), "SURTIDORA");
    // The connection element is written as Conexi_n, where the registry value further down is
    // named "Conexión".
    const QString xml = leeTexto(inst.userXml());
    EXPECT_TRUE(xml.contains(QStringLiteral("<Usuario>SYSDBA</Usuario>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<Conexi_n>Local</Conexi_n>")));
    EXPECT_FALSE(xml.contains(QStringLiteral("masterkey")));
    // The password must not reach the registry file either.
    EXPECT_FALSE(leeTexto(inst.registryFile()).contains(QStringLiteral("masterkey")));

    // The session set up on what the login opened.
    s.IniciaSesion(dlg.userid);
    EXPECT_EQ(s.NomEmp, "Surtidora de Abarrotes La Central, S.A. de C.V.");
    // The administrator holds this value in every slot but slot 0 (see SesionTest).
    EXPECT_EQ(s.Permisos[91], 0x00FFFFFFu);
}

// A name typed in lower case with surrounding blanks: the blanks are dropped, userid keeps the
// case, and the registry and session use the upper-case form.
TEST_F(LoginTest, UsuarioConEspaciosYEmpresasVinculadas)
{
    TfConecta dlg(s);
    // Only the companies linked to JPEREZ; the one remembered preselected.
    dialogos.expect(QStringLiteral("TfEmpresas"),
                    eligeEmpresa({"FERREMAX", "SURTIDORA"}, QStringLiteral("SURTIDORA"), 0));
    // Fills the user and password boxes; the blanks are part of the typed text.
    tecleaLogin(dlg, QStringLiteral(" jperez "), QStringLiteral("clave123"));
    dlg.bOk->click();

    // ASSERT, as every later check needs an accepted login.
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.userid, "jperez");
    EXPECT_TRUE(s.fbConfig.params().contains(QStringLiteral("user_name=jperez")));
    // Row 0 of the scripted dialog picks FERREMAX over the remembered SURTIDORA, and that choice
    // is what gets written back.
    EXPECT_EQ(s.fbDatabase.databaseName(), inst.companyDb(QStringLiteral("FERREMAX")));
    // The registry node is the upper-case one that was already there.
    EXPECT_EQ(empresaRecordada(QStringLiteral("JPEREZ")), "FERREMAX");
    FbDatabase config = inst.openConfig();
    // No lower-case node was added beside the upper-case one.
    EXPECT_EQ(FbTestDb::value(config, QStringLiteral("select count(*) from registry where nombre='jperez'")).toInt(), 0);
    EXPECT_TRUE(leeTexto(inst.userXml()).contains(QStringLiteral("<Usuario>jperez</Usuario>")));

    s.IniciaSesion(dlg.userid);
    EXPECT_EQ(s.UsuarioActual, "JPEREZ");
    // Slot 0 is 1 for every user; slot 7 stays 0 for a user without rights.
    EXPECT_EQ(s.Permisos[0], 1u);
    EXPECT_EQ(s.Permisos[7], 0u);
}

TEST_F(LoginTest, UnaSolaEmpresaSinDialogo)
{
    // MLOPEZ may open SURTIDORA only and has no company remembered: no
    // company dialog (the script expects none), and the nodes are created.
    TfConecta dlg(s);
    tecleaLogin(dlg, QStringLiteral("MLopez"), QStringLiteral("x"));
    dlg.bOk->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // The script answered no dialog at all, so the single company was taken without asking.
    EXPECT_EQ(dialogos.shown().size(), 0);
    EXPECT_EQ(dlg.Empresa, "SURTIDORA");
    EXPECT_EQ(s.fbDatabase.databaseName(), inst.companyDb(QStringLiteral("SURTIDORA")));
    // The lookup reaches the company, which proves the root node, its child and the 'Empresa'
    // value were all created.
    EXPECT_EQ(empresaRecordada(QStringLiteral("MLOPEZ")), "SURTIDORA");
}

TEST_F(LoginTest, EmpresaRecordadaQueNoEstaEnLaLista)
{
    {
        FbDatabase config = inst.openConfig();
        // Rewrites every 'Empresa' value holding SURTIDORA's id to PRUEBAS's id, a company this
        // user is not linked to; the braces end the connection before the login starts.
        FbTestDb::exec(config, {QStringLiteral("update registry set valor='%1' where nombre='Empresa' and valor='%2'")
                             .arg(empresaId(QStringLiteral("PRUEBAS")))
                             .arg(empresaId(QStringLiteral("SURTIDORA")))});
    }
    TfConecta dlg(s);
    dialogos.expect(QStringLiteral("TfEmpresas"),
                    eligeEmpresa({"FERREMAX", "SURTIDORA"}, QStringLiteral("FERREMAX"), -1));
    tecleaLogin(dlg, QStringLiteral("JPEREZ"), QStringLiteral("clave123"));
    dlg.bOk->click();

    // Cancelled: nothing more is connected and the login stays open.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(s.fbDatabase.isConnected());
    EXPECT_FALSE(s.fbMetadatos.isConnected());
    EXPECT_EQ(dlg.EmpresaID, 0);
    EXPECT_EQ(mensajes.count(), 0);
    // A cancelled login writes nothing back: the remembered company is still the rewritten one.
    EXPECT_EQ(empresaRecordada(QStringLiteral("JPEREZ")), "PRUEBAS");
}

TEST_F(LoginTest, SinEmpresasSoloSePuedeCancelar)
{
    {
        FbDatabase config = inst.openConfig();
        // Removes the company links of usuario_id 2, the user typed below, leaving the dialog an
        // empty list.
        FbTestDb::exec(config, {QStringLiteral("delete from empresas_usuarios where usuario_id=2")});
    }
    TfConecta dlg(s);
    // Empty list, nothing preselected and a cancel, which is the only way out.
    dialogos.expect(QStringLiteral("TfEmpresas"), eligeEmpresa({}, {}, -1));
    tecleaLogin(dlg, QStringLiteral("JPEREZ"), QStringLiteral("clave123"));
    dlg.bOk->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.isVisible());
}

// The company file is deleted, so the company connection fails after the system database opened;
// the error comes as a message, the login stays open and a second attempt in the same dialog must
// succeed.
TEST_F(LoginTest, BaseDeLaEmpresaQueFalta)
{
    QFile::remove(inst.companyDb(QStringLiteral("SURTIDORA")));
    TfConecta dlg(s);
    // The presenter script expects the error code first, then a carriage return, with this title
    // and flag.
    mensajes.expect(QStringLiteral("Error 335544344\r"), QStringLiteral("Error de datos"), 16);
    tecleaLogin(dlg, QStringLiteral("MLOPEZ"), QStringLiteral("x"));
    dlg.bOk->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(s.fbDatabase.isConnected());
    EXPECT_EQ(mensajes.count(), 1);

    // The user corrects the entries and tries again: another user this time.
    dialogos.expect(QStringLiteral("TfEmpresas"),
                    eligeEmpresa({"FERREMAX", "PRUEBAS", "SURTIDORA"}, QStringLiteral("FERREMAX"), 0));
    // Only the user changes; the password typed earlier is kept and the second click starts a
    // fresh attempt.
    dlg.vUsuario->setText(QStringLiteral("SYSDBA"));
    dlg.bOk->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.Empresa, "FERREMAX");
    EXPECT_TRUE(s.fbMetadatos.isConnected());
}

TEST_F(LoginTest, SinXmlDeLaMaquinaLeeElRegistro)
{
    // Without the machine's XML file the connections come from the registry, so the keys are
    // written first.
    QFile::remove(inst.machineXml());
    {
        RegistryKey c;
        ASSERT_TRUE(
            c.open(RegistryHive::LocalMachine, QStringLiteral("SOFTWARE\\Microsip\\Conexiones\\Oficina"), true));
        c.writeString(QStringLiteral("Directorio de datos"), inst.dataDir());
        c.writeInteger(QStringLiteral("Protocolo"), 0);
        // Both keys leave scope before the dialog is built.
        RegistryKey b;
        ASSERT_TRUE(b.open(RegistryHive::CurrentUser, QStringLiteral("Software\\Microsip\\Barra Microsip"), true));
        b.writeString(QStringLiteral("Usuario"), QStringLiteral("MLOPEZ"));
        b.writeString(QStringLiteral("Conexión"), QStringLiteral("Oficina"));
    }
    TfConecta dlg(s);
    dlg.show();
    EXPECT_EQ(dlg.vConexiones->currentText(), "Oficina");
    EXPECT_EQ(dlg.vUsuario->text(), "MLOPEZ");
    // Retyped in lower case: the registry keeps that case, while the company lookup below still
    // uses the upper-case node.
    dlg.vUsuario->setText(QStringLiteral("mlopez"));
    dlg.vPass->setText(QStringLiteral("x"));
    dlg.bOk->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);

    RegistryKey b;
    ASSERT_TRUE(b.open(RegistryHive::CurrentUser, QStringLiteral("Software\\Microsip\\Barra Microsip")));
    EXPECT_EQ(b.readString(QStringLiteral("Usuario")), "mlopez");
    EXPECT_EQ(b.readString(QStringLiteral("Conexión")), "Oficina");
    EXPECT_EQ(empresaRecordada(QStringLiteral("MLOPEZ")), "SURTIDORA");
}

// A name typed in double quotes, checked to keep the quotes in userid but use the server's form
// everywhere else.
TEST_F(LoginTest, UsuarioEntreComillasEsElQueDiceElServidor)
{
    // The engine takes "JPEREZ" as JPEREZ: the companies, the remembered one
    // and the registry node are JPEREZ's, never those of the typed text.
    TfConecta dlg(s);
    dialogos.expect(QStringLiteral("TfEmpresas"),
                    eligeEmpresa({"FERREMAX", "SURTIDORA"}, QStringLiteral("SURTIDORA"), 0));
    tecleaLogin(dlg, QStringLiteral("\"JPEREZ\""), QStringLiteral("clave123"));
    dlg.bOk->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // userid keeps the text as typed; UsuarioServidor holds the name the server reports.
    EXPECT_EQ(dlg.userid, "\"JPEREZ\"");
    EXPECT_EQ(dlg.UsuarioServidor, "JPEREZ");
    EXPECT_EQ(empresaRecordada(QStringLiteral("JPEREZ")), "FERREMAX");
    FbDatabase config = inst.openConfig();
    // No registry node name contains a double quote.
    EXPECT_EQ(FbTestDb::value(config, QStringLiteral("select count(*) from registry where nombre like '%\"%'")).toInt(),
              0);

    s.IniciaSesion(dlg.UsuarioServidor);
    EXPECT_EQ(s.UsuarioActual, "JPEREZ");
    EXPECT_EQ(s.Permisos[7], 0u);
}

// The limit is 31 bytes: 16 Ñ make 32 bytes and 32 A make 32 bytes, so both are refused before any
// connection, while 15 Ñ (30 bytes) and 31 A (31 bytes) give no warning.
TEST_F(LoginTest, NombreDeUsuarioDemasiadoLargoNoSeEnvia)
{
    TfConecta dlg(s);
    tecleaLogin(dlg, QString(), QStringLiteral("clave123"));
    // The box counts characters; the server, bytes.
    dlg.vUsuario->setMaxLength(64);
    for (const QString& nombre : {QString(16, u'Ñ'), QString(32, u'A')}) {
        dlg.vUsuario->setText(nombre);
        mensajes.expect(QStringLiteral("El nombre de usuario es demasiado largo: admite hasta 31 caracteres, y cada "
                                       "letra acentuada o ñ cuenta como dos."),
                        QStringLiteral("Aviso del sistema"), Msg::Info);
        dlg.bOk->click();
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        // Refused before connecting: the system database stays closed.
        EXPECT_FALSE(s.fbConfig.isConnected());
    }
    EXPECT_EQ(mensajes.count(), 2);
    EXPECT_EQ(avisoNombreDeUsuario(QString(15, u'Ñ')), QString());
    EXPECT_EQ(avisoNombreDeUsuario(QString(31, u'A')), QString());
}
