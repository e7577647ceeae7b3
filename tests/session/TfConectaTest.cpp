// The login dialog on its own: what discovery puts in it, the OK switch, the
// Enter key and the location of the system database. Logins against real
// databases are in LoginTest.cpp.
#include "session/ui/TfConecta.h"

#include "session/Sesion.h"
#include "session/ui/TfEmpresas.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedPresenter.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Entorno {
public:
    Entorno()
        : comun("MERVANE_COMMON_APPDATA", m_dir.filePath(QStringLiteral("common"))),
          local("MERVANE_LOCAL_APPDATA", m_dir.filePath(QStringLiteral("local"))),
          logon("MERVANE_LOGON_USER", QStringLiteral("prueba"))
    {
        testApplication();
        QDir(m_dir.path()).mkpath(QStringLiteral("common/Microsip"));
        QDir(m_dir.path()).mkpath(QStringLiteral("local/Microsip"));
    }
    void escribe(const char* cual, const QString& texto)
    {
        QFile f(m_dir.filePath(QString::fromLatin1(cual) + QStringLiteral("/Microsip/ProgramData.xml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }

private:
    QTemporaryDir m_dir;
    ScopedEnv comun, local, logon;
    TempRegistry registro;
};

const QString kMaquina = QStringLiteral(
    "<ProgramData><LocalMachine><Software><Microsip><Conexiones>"
    "<_Zacatecas_><Directorio_de_datos>/z/</Directorio_de_datos></_Zacatecas_>"
    "<_matriz_><Nombre_del_servidor>srv</Nombre_del_servidor><Directorio_de_datos>C:\\Datos\\</Directorio_de_datos></_matriz_>"
    "<_Bodega_><Nombre_del_servidor>srv</Nombre_del_servidor><Directorio_de_datos>/datos/</Directorio_de_datos></_Bodega_>"
    "</Conexiones></Microsip></Software></LocalMachine></ProgramData>");

QString usuario(const QString& barra)
{
    return QStringLiteral("<ProgramData><CurrentUser><prueba><Software><Microsip><Barra_Microsip>") + barra
        + QStringLiteral("</Barra_Microsip></Microsip></Software></prueba></CurrentUser></ProgramData>");
}

QStringList elementos(const QComboBox* c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

void tecla(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(TfConecta, ConexionesOrdenadasYUltimaElegida)
{
    Entorno entorno;
    entorno.escribe("common", kMaquina);
    entorno.escribe("local", usuario(QStringLiteral("<Usuario>jperez</Usuario><Conexi_n>Bodega</Conexi_n>")));
    Sesion s;
    TfConecta dlg(s);
    ScriptedPresenter mensajes;
    dlg.show();

    EXPECT_EQ(dlg.windowTitle(), "Nalvex Soluciones");
    EXPECT_EQ(dlg.size(), QSize(351, 205));
    EXPECT_EQ(elementos(dlg.vConexiones), (QStringList{"Bodega", "matriz", "Zacatecas"}));
    EXPECT_EQ(dlg.vConexiones->currentText(), "Bodega");
    EXPECT_EQ(dlg.vUsuario->text(), "jperez");
    EXPECT_TRUE(dlg.vPass->text().isEmpty());
    EXPECT_EQ(dlg.focusWidget(), dlg.vPass);
    EXPECT_FALSE(dlg.bOk->isEnabled());
    EXPECT_EQ(mensajes.count(), 0);
}

TEST(TfConecta, SinUltimaConexionLaPrimera)
{
    Entorno entorno;
    entorno.escribe("common", kMaquina);
    entorno.escribe("local", usuario(QStringLiteral("<Conexi_n>Borrada</Conexi_n>")));
    Sesion s;
    TfConecta dlg(s);
    dlg.show();
    EXPECT_EQ(dlg.vConexiones->currentText(), "Bodega");
    EXPECT_TRUE(dlg.vUsuario->text().isEmpty());
    EXPECT_EQ(dlg.focusWidget(), dlg.vUsuario);
}

TEST(TfConecta, ArchivoDelUsuarioIlegible)
{
    Entorno entorno;
    entorno.escribe("common", kMaquina);
    entorno.escribe("local", QStringLiteral("<ProgramData>"));
    Sesion s;
    TfConecta dlg(s);
    ScriptedPresenter mensajes;
    mensajes.expect(QStringLiteral("No fue posible cargar la configuración de Microsip\rDebe loguearse en "
                                   "Microsip para después poder entrar a este sistema"),
                    QStringLiteral("Aviso del sistema"), 64);
    dlg.show();
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_EQ(dlg.vConexiones->count(), 3);
}

TEST(TfConecta, SinFuentesNoHayConexionNiAceptar)
{
    Entorno entorno;
    Sesion s;
    TfConecta dlg(s);
    ScriptedPresenter mensajes;
    dlg.show();
    EXPECT_EQ(dlg.vConexiones->count(), 0);
    dlg.vUsuario->setText(QStringLiteral("SYSDBA"));
    dlg.vPass->setText(QStringLiteral("masterkey"));
    EXPECT_FALSE(dlg.bOk->isEnabled());
    EXPECT_EQ(mensajes.count(), 0);
}

TEST(TfConecta, AceptarSoloConUsuarioContrasenaYConexion)
{
    Entorno entorno;
    entorno.escribe("common", kMaquina);
    entorno.escribe("local", usuario({}));
    Sesion s;
    TfConecta dlg(s);
    dlg.show();
    struct Caso {
        const char* usuario;
        const char* pass;
        bool ok;
    };
    const Caso casos[] = {
        {"jperez", "x", true}, {" \r\n ", "x", false}, {"jperez", "", false}, {"", "x", false}, {"a", " ", true},
    };
    for (const Caso& c : casos) {
        dlg.vUsuario->setText(QString::fromUtf8(c.usuario));
        dlg.vPass->setText(QString::fromUtf8(c.pass));
        EXPECT_EQ(dlg.bOk->isEnabled(), c.ok) << c.usuario << "/" << c.pass;
    }
    dlg.vConexiones->setCurrentIndex(-1);
    EXPECT_FALSE(dlg.bOk->isEnabled());
}

TEST(TfConecta, EnterMueveElFoco)
{
    Entorno entorno;
    entorno.escribe("common", kMaquina);
    entorno.escribe("local", usuario({}));
    Sesion s;
    TfConecta dlg(s);
    dlg.show();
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
            EXPECT_EQ(f.vEmpresas->item(0)->text(), "abarrotes");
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
    tecla(f.vEmpresas, Qt::Key_Return);
    EXPECT_EQ(f.focusWidget(), f.bOk);
    EXPECT_TRUE(f.isVisible());

    f.vEmpresas->setCurrentRow(1);
    Q_EMIT f.vEmpresas->itemDoubleClicked(f.vEmpresas->item(1));
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.seleccionada(), "Uno");
}
