// The login dialog on its own: what discovery puts in it, the OK switch, the
// Enter key and the location of the system database. Logins against real
// databases are in LoginTest.cpp.
#include "ventanas/TfConecta.h"

#include "session/Sesion.h"
#include "ventanas/TfEmpresas.h"
#include "support/EntornoSesion.h"
#include "support/ScriptedPresenter.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Folders for the "prueba" profile, the name that usuario() nests in the user's XML, plus the
// shared test application.
class Entorno : public CarpetasMicrosip {
public:
    Entorno() : CarpetasMicrosip(QStringLiteral("prueba")) { testApplication(); }
};

// Three connections whose element names are wrapped in underscores; the dialog lists them without
// them, sorted ignoring case, as Bodega, matriz, Zacatecas.
const QString kMaquina = QStringLiteral(
    "<ProgramData><LocalMachine><Software><Microsip><Conexiones>"
    "<_Zacatecas_><Directorio_de_datos>/z/</Directorio_de_datos></_Zacatecas_>"
    "<_matriz_><Nombre_del_servidor>srv</Nombre_del_servidor>"
    "<Directorio_de_datos>C:\\Datos\\</Directorio_de_datos></_matriz_>"
    "<_Bodega_><Nombre_del_servidor>srv</Nombre_del_servidor>"
    "<Directorio_de_datos>/datos/</Directorio_de_datos></_Bodega_>"
    "</Conexiones></Microsip></Software></LocalMachine></ProgramData>");

// Wraps the given elements in the current user's path for the "prueba" profile.
QString usuario(const QString& barra)
{
    return QStringLiteral("<ProgramData><CurrentUser><prueba><Software><Microsip><Barra_Microsip>") + barra
        + QStringLiteral("</Barra_Microsip></Microsip></Software></prueba></CurrentUser></ProgramData>");
}

QStringList textos(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

void tecla(QWidget* w, int key)
{
    // Sent straight to the widget, whether or not it has focus.
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class TfConectaTest : public ::testing::Test {
protected:
    // Writes the ProgramData.xml files given (null: none) and shows the login.
    TfConecta& abre(const QString& maquina, const QString& delUsuario)
    {
        if (!maquina.isNull())
            escribeTexto(entorno.maquina(), maquina);
        if (!delUsuario.isNull())
            escribeTexto(entorno.usuario(), delUsuario);
        dlg = std::make_unique<TfConecta>(s);
        dlg->show();
        return *dlg;
    }

    Entorno entorno;
    Sesion s;
    ScriptedPresenter mensajes;
    std::unique_ptr<TfConecta> dlg;
};

} // namespace

TEST_F(TfConectaTest, ConexionesOrdenadasYUltimaElegida)
{
    TfConecta& dlg = abre(kMaquina, usuario(QStringLiteral("<Usuario>jperez</Usuario><Conexi_n>Bodega</Conexi_n>")));

    EXPECT_EQ(dlg.windowTitle(), "Nalvex Soluciones");
    // The dialog has this fixed size.
    EXPECT_EQ(dlg.size(), QSize(351, 205));
    EXPECT_EQ(textos(dlg.vConexiones), (QStringList{"Bodega", "matriz", "Zacatecas"}));
    EXPECT_EQ(dlg.vConexiones->currentText(), "Bodega");
    EXPECT_EQ(dlg.vUsuario->text(), "jperez");
    EXPECT_TRUE(dlg.vPass->text().isEmpty());
    // With a remembered user, focus starts on the password; without one, on the user box (see the
    // next test).
    EXPECT_EQ(dlg.focusWidget(), dlg.vPass);
    // OK stays disabled while the password is empty.
    EXPECT_FALSE(dlg.bOk->isEnabled());
    EXPECT_EQ(mensajes.count(), 0);
}

TEST_F(TfConectaTest, UltimaConexionSinDistinguirMayusculas)
{
    // The ERP writes the name with either case.
    for (const char* ultima : {"BODEGA", "Matriz", "zacatecas"}) {
        // The dialog is rebuilt each time; the remembered connection matches ignoring case.
        TfConecta& dlg = abre(kMaquina, usuario(QStringLiteral("<Conexi_n>%1</Conexi_n>").arg(ultima)));
        EXPECT_EQ(dlg.vConexiones->currentText().toUpper(), QString::fromLatin1(ultima).toUpper()) << ultima;
    }
}

TEST_F(TfConectaTest, SinUltimaConexionLaPrimera)
{
    // An unknown remembered connection leaves the first listed one current, and with no user the
    // focus goes to the user box.
    TfConecta& dlg = abre(kMaquina, usuario(QStringLiteral("<Conexi_n>Borrada</Conexi_n>")));
    EXPECT_EQ(dlg.vConexiones->currentText(), "Bodega");
    EXPECT_TRUE(dlg.vUsuario->text().isEmpty());
    EXPECT_EQ(dlg.focusWidget(), dlg.vUsuario);
}

TEST_F(TfConectaTest, ArchivoDelUsuarioIlegible)
{
    mensajes.expect(QStringLiteral("No fue posible cargar la configuración de Microsip\rDebe loguearse en "
                                   "Microsip para después poder entrar a este sistema"),
                    QStringLiteral("Aviso del sistema"), 64);
    // A malformed user file gives the message, yet the connections still load from the machine
    // file.
    TfConecta& dlg = abre(kMaquina, QStringLiteral("<ProgramData>"));
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_EQ(dlg.vConexiones->count(), 3);
}

TEST_F(TfConectaTest, SinFuentesNoHayConexionNiAceptar)
{
    // With neither file there is no connection, so OK stays off even with a user and a password.
    TfConecta& dlg = abre({}, {});
    EXPECT_EQ(dlg.vConexiones->count(), 0);
    dlg.vUsuario->setText(QStringLiteral("SYSDBA"));
    dlg.vPass->setText(QStringLiteral("masterkey"));
    EXPECT_FALSE(dlg.bOk->isEnabled());
    EXPECT_EQ(mensajes.count(), 0);
}

TEST_F(TfConectaTest, AceptarSoloConUsuarioContrasenaYConexion)
{
    TfConecta& dlg = abre(kMaquina, usuario({}));
    struct Caso {
        const char* usuario;
        const char* pass;
        bool ok;
    };
    // A user of only blanks and line breaks counts as empty, while a password of one blank counts
    // as given.
    const Caso casos[] = {
        {"jperez", "x", true}, {" \r\n ", "x", false}, {"jperez", "", false}, {"", "x", false}, {"a", " ", true},
    };
    for (const Caso& c : casos) {
        dlg.vUsuario->setText(QString::fromUtf8(c.usuario));
        dlg.vPass->setText(QString::fromUtf8(c.pass));
        EXPECT_EQ(dlg.bOk->isEnabled(), c.ok) << c.usuario << "/" << c.pass;
    }
    // No current connection disables OK whatever is typed.
    dlg.vConexiones->setCurrentIndex(-1);
    EXPECT_FALSE(dlg.bOk->isEnabled());
}

// Enter moves focus from user to connection to password, and from there to OK only once OK is
// enabled; Enter never accepts the dialog here.
TEST_F(TfConectaTest, EnterMueveElFoco)
{
    TfConecta& dlg = abre(kMaquina, usuario({}));
    // Made the active window so setFocus and the moves apply to this dialog.
    QApplication::setActiveWindow(&dlg);

    dlg.vUsuario->setFocus();
    tecla(dlg.vUsuario, Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.vConexiones);
    tecla(dlg.vConexiones, Qt::Key_Enter);
    EXPECT_EQ(dlg.focusWidget(), dlg.vPass);
    // OK cannot take the focus yet: it stays.
    tecla(dlg.vPass, Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.vPass);
    EXPECT_TRUE(dlg.isVisible());

    dlg.vUsuario->setText(QStringLiteral("jperez"));
    dlg.vPass->setText(QStringLiteral("clave"));
    tecla(dlg.vPass, Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.bOk);
    EXPECT_TRUE(dlg.isVisible());
}

TEST(TfConecta, UbicacionDeLasBasesDelSistema)
{
    // System\Config.fdb or System\Metadatos.fdb is appended with the location's own separator:
    // "srv:/datos/" with metadatos true gives "srv:/datos/System/Metadatos.fdb", a location with
    // backslashes keeps backslashes.
    const std::tuple<const char*, bool, const char*> casos[] = {
        {"srv:C:\\Datos\\", false, "srv:C:\\Datos\\System\\Config.fdb"},
        {"srv:/datos/", false, "srv:/datos/System/Config.fdb"},
        {"srv:/datos/", true, "srv:/datos/System/Metadatos.fdb"},
        {"\\\\srv\\D:\\Microsip\\", true, "\\\\srv\\D:\\Microsip\\System\\Metadatos.fdb"},
        {"/var/microsip/", false, "/var/microsip/System/Config.fdb"},
    };
    for (const auto& [ubicacion, metadatos, archivo] : casos)
        EXPECT_EQ(TfConecta::ArchivoSistema(QString::fromUtf8(ubicacion), metadatos), archivo) << ubicacion;
}

// The list is sorted ignoring case; the remembered company is preselected ignoring case, otherwise
// the first sorted one; an empty list selects nothing and disables OK; the list always has focus.
TEST(TfEmpresas, ListaOrdenadaYPreseleccion)
{
    testApplication();
    struct Caso {
        QStringList empresas;
        QString recordada;
        QString elegida;  // empty: none
        bool ok;
    };
    const Caso casos[] = {
        {{"Ferreteria", "abarrotes", "Pruebas"}, "Pruebas", "Pruebas", true},
        {{"Ferreteria", "abarrotes", "Pruebas"}, "Borrada", "abarrotes", true},
        {{"Ferreteria", "abarrotes", "Pruebas"}, "", "abarrotes", true},
        {{}, "Pruebas", "", false},
        // The ERP writes the short name with either case.
        {{"FERRETERIA", "ABARROTES", "PRUEBAS"}, "pruebas", "PRUEBAS", true},
        {{"Ferreteria", "abarrotes", "Pruebas"}, "FERRETERIA", "Ferreteria", true},
    };
    for (const Caso& c : casos) {
        TfEmpresas f;
        f.setEmpresas(c.empresas);
        f.Empresa = c.recordada;
        f.show();
        EXPECT_EQ(f.windowTitle(), "Seleccione una empresa");
        EXPECT_EQ(f.seleccionada(), c.elegida) << c.recordada.toStdString();
        EXPECT_EQ(f.bOk->isEnabled(), c.ok);
        EXPECT_EQ(f.focusWidget(), f.vEmpresas);
        if (!c.empresas.isEmpty()) {
            // Whatever the given order, sorting puts abarrotes first.
            EXPECT_EQ(f.vEmpresas->item(0)->text().toLower(), "abarrotes");
        }
    }
}

TEST(TfEmpresas, DobleClicYEnter)
{
    testApplication();
    TfEmpresas f;
    f.setEmpresas({"Uno", "Dos"});
    f.show();
    QApplication::setActiveWindow(&f);
    // Enter in the list moves focus to OK without accepting.
    tecla(f.vEmpresas, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.bOk);
    EXPECT_TRUE(f.isVisible());

    // After sorting, "Dos" is row 0 and "Uno" row 1, so the double-click accepts "Uno".
    f.vEmpresas->setCurrentRow(1);
    Q_EMIT f.vEmpresas->itemDoubleClicked(f.vEmpresas->item(1));
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.seleccionada(), "Uno");
}

TEST(TfEmpresas, SinEmpresaElegidaNoSeAcepta)
{
    testApplication();
    TfEmpresas f;
    f.setEmpresas({"Uno", "Dos"});
    f.show();
    // With no current item, OK and a double-click on null both leave the dialog open; row 0 is
    // then "Dos".
    f.vEmpresas->clearSelection();
    f.vEmpresas->setCurrentItem(nullptr);
    ASSERT_TRUE(f.seleccionada().isEmpty());
    f.bOk->click();
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_TRUE(f.isVisible());
    Q_EMIT f.vEmpresas->itemDoubleClicked(nullptr);
    EXPECT_NE(f.result(), QDialog::Accepted);

    f.vEmpresas->setCurrentRow(0);
    f.bOk->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.seleccionada(), "Dos");
}
