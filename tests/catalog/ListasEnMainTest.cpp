// The three catalogue lists opened by the main window's ribbon, on a copy of
// the fixture company.
#include "articles/ui/Tfcat_articulos_lista.h"
#include "depuracion/ui/TfDuplicados.h"
#include "clients/ui/Tfcat_clientes_lista.h"
#include "platform/ui/DataGrid.h"
#include "session/Sesion.h"
#include "app/Catalogos.h"
#include "app/TfMain.h"
#include "shared/Funciones.h"
#include "suppliers/ui/Tfcat_proveedores_lista.h"
#include "support/Installation.h"
#include "support/ListasPrueba.h"
#include "support/ModalScript.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedPresenter.h"
#include "support/TestApplication.h"
#include "platform/Tag.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Pumps events in slices of up to 10 ms until cond holds or ms milliseconds pass; the last cond()
// call gives the answer even if it turned true right at the deadline.
bool esperaHasta(const std::function<bool()>& cond, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

class ListasEnMain : public ::testing::Test {
protected:
    // The catalogues are registered before TfMain is built, and the connection and rights are in
    // place before AplicaPermisos runs.
    void SetUp() override
    {
        testApplication();
        OlvidaProcedimientos();
        registraCatalogos();
        main = std::make_unique<TfMain>();
        Sesion& s = main->sesion();
        s.fbDatabase.setDatabaseName(inst.companyDb());
        s.fbDatabase.setParams(Installation::adminParams());
        s.fbDatabase.connect();
        s.UsuarioActual = QStringLiteral("SYSDBA");
        // Full rights on every module, so every ribbon action used here is allowed.
        s.Permisos.fill(Sesion::TodosLosDerechos);
        main->AplicaPermisos();
        main->FirstTime = false;
        // Showing the window brings up TfPresentacion; it is accepted, and SetUp waits until that
        // script entry has been used.
        dialogos.expect("TfPresentacion", ModalScript::accept());
        main->resize(1280, 720);
        main->show();
        ASSERT_TRUE(esperaHasta([this] { return dialogos.pending() == 0; }));
    }
    void TearDown() override
    {
        // main is released first, then pending deferred deletes are flushed so the windows it
        // scheduled are gone before the modules are cleared.
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Modules 7, 91 and 92 are the three lists these tests open; moduloCatalogo(7) is the
        // article list and 92 the supplier list.
        for (int m : {7, 91, 92})
            quitaModulo(m);
    }

    // Triggers the ribbon action, finds its window through the action's tag and starts the first
    // load; returns null after a failed expectation if the window is not an L.
    template <class L>
    L* abre(QAction* accion)
    {
        accion->trigger();
        auto* lista = qobject_cast<L*>(moduloCatalogo(tagOf(accion))->Ventana.data());
        EXPECT_TRUE(lista);
        if (lista)
            disparaPrimeraCarga(*lista);
        return lista;
    }
    // The main combo's texts, to compare with the open list's Filtro.
    QStringList filtros() const
    {
        QStringList out;
        for (int i = 0; i < main->vFiltro->count(); ++i)
            out << main->vFiltro->itemText(i);
        return out;
    }

    Installation inst;
    TempRegistry registro;
    ScriptedPresenter mensajes;
    ModalScript dialogos;
    std::unique_ptr<TfMain> main;
};

TEST_F(ListasEnMain, RibbonOpensEachListInBrowseModeWithItsFilters)
{
    auto* art = abre<Tfcat_articulos_lista>(main->acCatArticulos);
    ASSERT_TRUE(art);
    EXPECT_EQ(art->mArt.totalCount(), 55);
    EXPECT_FALSE(art->isWindow());
    EXPECT_EQ(art->geometry(), main->pParent->rect());
    EXPECT_EQ(art->Tipo, 1);
    EXPECT_FALSE(art->bAdd->isVisible());
    EXPECT_EQ(art->Acceso, Sesion::TodosLosDerechos);
    EXPECT_EQ(main->Modulo->text(), "Artículos");
    EXPECT_EQ(filtros(), art->Filtro);
    // The main window's filter box filters the current list.
    main->vFiltro->setCurrentIndex(5);
    // The list's FiltroIndex follows the main window's combo, leaving the fixture's one article
    // 10047.
    EXPECT_EQ(art->FiltroIndex, 5);
    EXPECT_EQ(idsVisibles(*art), std::vector<int> {10047});

    auto* cli = abre<Tfcat_clientes_lista>(main->catClientes);
    ASSERT_TRUE(cli);
    EXPECT_EQ(cli->mCliente.totalCount(), 15);
    EXPECT_EQ(main->Modulo->text(), "Clientes");
    EXPECT_EQ(filtros(), cli->Filtro);
    EXPECT_FALSE(cli->bAdd->isVisible());

    auto* prov = abre<Tfcat_proveedores_lista>(main->catProveedores);
    ASSERT_TRUE(prov);
    EXPECT_EQ(prov->mProv.totalCount(), 10);
    EXPECT_EQ(main->Modulo->text(), "Proveedores");

    // The article list again: the same window, not loaded again, its filter kept.
    main->acCatArticulos->trigger();
    // The same pointer shows that no second window was made.
    EXPECT_EQ(moduloCatalogo(7)->Ventana.data(), art);
    EXPECT_EQ(main->vFiltro->currentIndex(), 5);
    EXPECT_EQ(idsVisibles(*art), std::vector<int> {10047});
}

TEST_F(ListasEnMain, BuscarDuplicadosBuscaEnLaListaActual)
{
    inst.applyEnvironment(); // the history under the installation's application data
    ASSERT_TRUE(abre<Tfcat_clientes_lista>(main->catClientes));
    // The script checks the dialog while it is modal, then returns Rejected to close it.
    dialogos.expect(QStringLiteral("TfDuplicados"), [](QDialog& d) {
        auto& v = static_cast<TfDuplicados&>(d);
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Buscar duplicados: Clientes"));
        v.Busca();
        EXPECT_EQ(v.gGrupos->rowCount(), 1);
        // In the fixture, clients 20001 and 20002 share an RFC, which shows in column 5 of the
        // records grid.
        EXPECT_EQ(v.Grupos().front().Ids, (std::vector<int> {20001, 20002}));
        EXPECT_TRUE(v.Grupos().front().tiene(Evidencia::Rfc));
        EXPECT_EQ(v.gRegistros->horizontalHeaderItem(5)->text(), QStringLiteral("RFC"));
        EXPECT_EQ(v.gRegistros->item(0, 5)->text(), QStringLiteral("FEC950101AB1"));
        return int(QDialog::Rejected);
    });
    main->aBuscarDuplicados->trigger();
    // Zero pending confirms the script entry was used during trigger.
    EXPECT_EQ(dialogos.pending(), 0);
    EXPECT_EQ(mensajes.count(), 0);
}

// The catalogues offered when no list is open, as the rights allow them.
QStringList catalogosOfrecidos(QDialog& d)
{
    QStringList r;
    // If the list is missing, the EXPECT records the failure and the loop condition skips it.
    auto* l = d.findChild<QListWidget*>(QStringLiteral("lCatalogos"));
    EXPECT_TRUE(l);
    for (int i = 0; l && i < l->count(); ++i)
        r << l->item(i)->text();
    return r;
}

TEST_F(ListasEnMain, BuscarDuplicadosSinListaPreguntaElCatalogoYAbreSuLista)
{
    inst.applyEnvironment();
    // With no list open, the action has to ask for a catalogue.
    ASSERT_FALSE(main->CurrentForm);
    // Cancelled: nothing opens, nothing is said.
    dialogos.expect(QStringLiteral("TfEligeCatalogo"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Buscar duplicados"));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lPregunta"))->text(),
                  QStringLiteral("¿En qué catálogo quiere buscar duplicados?"));
        EXPECT_EQ(catalogosOfrecidos(d), (QStringList {QStringLiteral("Artículos"), QStringLiteral("Clientes"),
                                                        QStringLiteral("Proveedores")}));
        // The cancel click sets the result the script hands back.
        d.findChild<QPushButton*>(QStringLiteral("bCancelar"))->click();
        return d.result();
    });
    main->aBuscarDuplicados->trigger();
    EXPECT_EQ(dialogos.pending(), 0);
    EXPECT_FALSE(main->CurrentForm);
    EXPECT_TRUE(main->Formas.isEmpty());

    // Suppliers chosen: their list opens as the ribbon opens it, and the finder searches them.
    dialogos.expect(QStringLiteral("TfEligeCatalogo"), [](QDialog& d) {
        // Row 2 is Proveedores in the order checked above.
        d.findChild<QListWidget*>(QStringLiteral("lCatalogos"))->setCurrentRow(2);
        d.findChild<QPushButton*>(QStringLiteral("bBuscar"))->click();
        return d.result();
    });
    dialogos.expect(QStringLiteral("TfDuplicados"), [](QDialog& d) {
        auto& v = static_cast<TfDuplicados&>(d);
        EXPECT_EQ(v.windowTitle(), QStringLiteral("Buscar duplicados: Proveedores"));
        v.Busca();
        EXPECT_EQ(v.gGrupos->rowCount(), 1);
        EXPECT_EQ(v.Grupos().front().Ids, (std::vector<int> {30001, 30002}));
        return int(QDialog::Rejected);
    });
    main->aBuscarDuplicados->trigger();
    EXPECT_EQ(dialogos.pending(), 0);
    auto* prov = qobject_cast<Tfcat_proveedores_lista*>(moduloCatalogo(92)->Ventana.data());
    ASSERT_TRUE(prov);
    EXPECT_EQ(main->CurrentForm.data(), prov);
    EXPECT_EQ(main->Modulo->text(), QStringLiteral("Proveedores"));
    EXPECT_EQ(prov->Acceso, Sesion::TodosLosDerechos);
    EXPECT_EQ(mensajes.count(), 0);
}

TEST_F(ListasEnMain, BuscarDuplicadosSinListaOfreceSoloLoQueLosPermisosDejan)
{
    inst.applyEnvironment();
    Sesion& s = main->sesion();
    // Removing the rights on module 7 drops Artículos from the offer.
    s.Permisos[7] = 0;
    dialogos.expect(QStringLiteral("TfEligeCatalogo"), [](QDialog& d) {
        EXPECT_EQ(catalogosOfrecidos(d), (QStringList {QStringLiteral("Clientes"), QStringLiteral("Proveedores")}));
        return int(QDialog::Rejected);
    });
    main->aBuscarDuplicados->trigger();
    EXPECT_EQ(dialogos.pending(), 0);

    // No catalogue at all: said, and nothing asked.
    s.Permisos[91] = s.Permisos[92] = 0;
    mensajes.expect(QStringLiteral("No tiene permisos para acceder a esta ventana"),
                    QStringLiteral("Aviso del sistema"), Msg::Info);
    main->aBuscarDuplicados->trigger();
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_TRUE(main->Formas.isEmpty());
}

} // namespace
