// The main window's start-up against a copy of the fixture installation: the
// splash, the login dialogs driven from the test, the caption and the rights.
#include "session/VentanasPrueba.h"

#include "platform/FbTestDb.h"
#include "platform/ui/Ribbon.h"
#include "ventanas/TfConecta.h"
#include "ventanas/TfEmpresas.h"
#include "support/Installation.h"
#include "support/ModalScript.h"
#include "support/ScriptedPresenter.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The constructor runs before SetUp, so the test application and the installation's environment
// are in place before creaMainDePrueba builds the window that reads them.
class MainLogin : public ::testing::Test {
protected:
    MainLogin()
    {
        testApplication();
        inst.applyEnvironment();
    }

    void SetUp() override { main = creaMainDePrueba(terminado); }
    void TearDown() override { cierraMainDePrueba(main); }

    // Splash, then the login as `usuario`, choosing `empresa` when asked.
    void esperaLogin(const QString& usuario, const QString& pass, const QString& empresa)
    {
        // Expectations are queued in the order the dialogs appear: the splash, then the connection
        // dialog. The company picker is armed only inside the connection handler, just before OK
        // is clicked, so it can only be met after a login attempt.
        dialogos.expect("TfPresentacion", ModalScript::accept());
        dialogos.expect<TfConecta>([this, usuario, pass, empresa](TfConecta& dlg) {
            dialogos.expect<TfEmpresas>([empresa](TfEmpresas& f) {
                f.show();
                // An exact match must find a single entry. When none is found, OK is still clicked
                // with whatever item is current, and the count check records the failure.
                const auto hallados = f.vEmpresas->findItems(empresa, Qt::MatchExactly);
                EXPECT_EQ(hallados.size(), 1) << empresa.toStdString();
                if (!hallados.isEmpty())
                    f.vEmpresas->setCurrentItem(hallados.front());
                f.bOk->click();
                // Returning result() after the click hands the picker's own outcome back to the
                // script instead of a forced accept.
                return f.result();
            });
            dlg.show();
            dlg.vUsuario->setText(usuario);
            dlg.vPass->setText(pass);
            dlg.bOk->click();
            return dlg.result();
        });
        // Showing the window starts the splash and login chain. The wait lasts up to 20000 ms and
        // ends only when both scripted dialogs are consumed and FirstTime is cleared.
        main->show();
        ASSERT_TRUE(esperaHasta([this] { return dialogos.pending() == 0 && !main->FirstTime; }, 20000));
        // Runs the events the login queued, so the caption and the rights are settled before the
        // checks.
        procesaPendientes();
    }

    QString nombreEmpresa(const QString& corto)
    {
        // The name is the 'Nombre' entry under the top-level 'DatosEmpresa' node (padre_id 0) of
        // the company's registry table.
        FbDatabase db = inst.openCompany(corto);
        return FbTestDb::value(db, QStringLiteral("select valor from registry where nombre='Nombre' and padre_id="
                                        "(select elemento_id from registry where padre_id=0 and "
                                        "nombre='DatosEmpresa')"))
            .toString();
    }

    Installation inst;
    ScriptedPresenter mensajes;
    ModalScript dialogos;
    std::unique_ptr<TfMain> main;
    // Passed to creaMainDePrueba. It stays 0 after a good login and is 1 after a cancelled one.
    int terminado = 0;
};

TEST_F(MainLogin, AdministratorLandsInTheCompanyWithEveryCatalogue)
{
    // The name is read from the company before the login, so the caption is compared with the
    // stored value rather than with a literal.
    const QString nombre = nombreEmpresa(QStringLiteral("FERREMAX"));
    ASSERT_FALSE(nombre.isEmpty());
    esperaLogin(QStringLiteral("sysdba"), QStringLiteral("masterkey"), QStringLiteral("FERREMAX"));

    EXPECT_EQ(main->windowTitle(), QStringLiteral("SYSDBA - ") + nombre);
    EXPECT_EQ(main->Usuario, QStringLiteral("SYSDBA"));
    EXPECT_EQ(main->NomEmp(), nombre);
    EXPECT_EQ(terminado, 0);
    EXPECT_EQ(mensajes.count(), 0);
    for (const QAction* a : {main->acCatArticulos, main->catClientes, main->catProveedores, main->acc_AcercaDe})
        EXPECT_TRUE(main->botonDe(a)->isEnabled()) << a->objectName().toStdString();
    // disparaTStart fires the start timer at once, and the window is maximized only after that
    // tick.
    disparaTStart(*main);
    EXPECT_TRUE(main->isMaximized());

    // The session is usable from the main window's default connection.
    EXPECT_TRUE(sesion().fbDatabase.isConnected());
    main->acCatArticulos->trigger();
    EXPECT_TRUE(moduloCatalogo(7)->Ventana);

    // Closing frees the session: no default connection is left behind.
    main.reset();
    // Once the window is gone, sesion() throws FbError instead of returning a session.
    EXPECT_THROW(sesion(), FbError);
}

TEST_F(MainLogin, ACompanyWithoutItsNameShowsTheMakersName)
{
    // The expected caption reuses the default name that the window shows before any login.
    esperaLogin(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QStringLiteral("PRUEBAS"));
    EXPECT_EQ(main->windowTitle(), QStringLiteral("SYSDBA - Nalvex Soluciones"));
    EXPECT_EQ(main->NomEmp(), QStringLiteral("Nalvex Soluciones"));
}

TEST_F(MainLogin, AnOrdinaryUserSeesTheCataloguesDisabledAndIsRefused)
{
    esperaLogin(QStringLiteral("JPEREZ"), QStringLiteral("clave123"), QStringLiteral("SURTIDORA"));
    EXPECT_EQ(main->windowTitle(),
              QStringLiteral("JPEREZ - ") + nombreEmpresa(QStringLiteral("SURTIDORA")));
    for (const QAction* a : {main->acCatArticulos, main->catClientes, main->catProveedores})
        EXPECT_FALSE(main->botonDe(a)->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(main->botonDe(main->acc_AcercaDe)->isEnabled());

    mensajes.expect(QStringLiteral("No tiene permisos para acceder a esta ventana"),
                    QStringLiteral("Aviso del sistema"), Msg::Info);
    // With the button disabled, navigating to the module still asks for rights. It shows the
    // scripted refusal and opens nothing.
    main->NavegaMod(main->catProveedores);
    EXPECT_TRUE(ventanasEn(*main).isEmpty());
}

TEST_F(MainLogin, ASessionThatCannotBeSetUpLeavesTheAboutWindowAndSaysWhy)
{
    // The company's settings table is gone: the login goes through, the
    // session's set-up fails.
    {
        FbDatabase db = inst.openCompany(QStringLiteral("SURTIDORA"));
        FbTestDb::exec(db, {QStringLiteral("drop table registry")});
    }
    // The expected error is matched on the dropped table's name and shown under the title 'Error
    // de datos'.
    mensajes.expect(QStringLiteral("REGISTRY"), QStringLiteral("Error de datos"), Msg::Error);
    esperaLogin(QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), QStringLiteral("SURTIDORA"));
    EXPECT_EQ(mensajes.count(), 1);
    for (const QAction* a : {main->acCatArticulos, main->catClientes, main->catProveedores})
        EXPECT_FALSE(main->botonDe(a)->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(main->botonDe(main->acc_AcercaDe)->isEnabled());
    // Slot 0 of Permisos still reads 1 after the failed set-up, while the catalogue buttons stay
    // disabled.
    EXPECT_EQ(main->sesion().Permisos[0], 1u);
}

} // namespace
