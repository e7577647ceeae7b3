// The main window without a database: its components, the ribbon and its
// rights, the catalogue dispatcher, the module bar and the start-up steps.
#include "session/VentanasPrueba.h"

#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Tag.h"
#include "platform/Version.h"
#include "ventanas/EtiquetaClic.h"
#include "platform/ui/Ribbon.h"
#include "ventanas/TfConecta.h"
#include "ventanas/TfPresentacion.h"
#include "support/ModalScript.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedPresenter.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The refusal text, kept once so that the expectation and the check on the last message agree.
const QString kSinPermiso = QStringLiteral("No tiene permisos para acceder a esta ventana");

// Fixture that needs no database. registro is declared before main, so it exists while the window
// is built in SetUp and outlives it.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        main = creaMainDePrueba(terminado);
    }
    void TearDown() override { cierraMainDePrueba(main); }

    // The tick of the timer a close starts, fired at once instead of waited for.
    void disparaTForma()
    {
        // liberaPendientes runs first, because the close that starts tForma is deferred. The tick
        // is then called directly instead of waiting 50 ms, and it must stop the timer itself.
        liberaPendientes();
        ASSERT_TRUE(main->tForma->isActive()) << "closing a window did not start tForma";
        main->tFormaTimer();
        EXPECT_FALSE(main->tForma->isActive());
        // Runs what the tick queued, so the closed window and the new current window are settled
        // before the checks.
        liberaPendientes();
    }

    TempRegistry registro;
    ScriptedPresenter mensajes;
    std::unique_ptr<TfMain> main;
    int terminado = 0;
};

TEST_F(MainWindow, StartsWithTheCaptionTheModuleBarAndTheTimersAsDesigned)
{
    // Before any login the caption is the default name, ' v' and the program version, and
    // FirstTime asks for a login on the first show.
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Nalvex Soluciones v") + VersionPrograma());
    EXPECT_TRUE(main->FirstTime);
    EXPECT_TRUE(main->NomEmp().isEmpty());
    EXPECT_EQ(main->Panel1->height(), 25);
    EXPECT_EQ(main->Panel1->font().pixelSize(), 16);
    EXPECT_TRUE(main->Panel1->font().bold());
    EXPECT_TRUE(main->bClose->isHidden());
    EXPECT_TRUE(main->vFiltro->isHidden());
    EXPECT_TRUE(main->Modulo->text().isEmpty());
    EXPECT_EQ(main->BackGround->size(), QSize(300, 86));
    EXPECT_EQ(main->BackGround->toolTip(), QStringLiteral("Nalvex Soluciones"));
    // Both timers are 50 ms and idle after construction. Later tests start them through a close
    // (tForma) and the login (tStart).
    for (QTimer* t : {main->tStart, main->tForma}) {
        EXPECT_EQ(t->interval(), 50);
        EXPECT_FALSE(t->isActive());
    }
    EXPECT_EQ(main->pParent->parentWidget(), main.get());
    // The global session and the window's session must be the same object. Tests set rights
    // through either one.
    EXPECT_EQ(&sesion(), &main->sesion());
}

TEST_F(MainWindow, ActionsCarryTheirModuleNumbersAndCaptions)
{
    // One row per action: the object name, the module number read back with tagOf, and the caption
    // with its & marker.
    struct Caso {
        const char* nombre;
        int tag;
        const char* caption;
    };
    // Tags are not unique: accCmpConfig shares 2 with aSisPermisos, and acSucursales shares 11
    // with aSisCatVarios. acc_AcercaDe and aSisSalir carry 0.
    const Caso casos[] = {
        {"acCatArticulos", 7, "Artículos"}, {"catClientes", 91, "Clientes"},
        {"catProveedores", 92, "Proveedores"}, {"aSisPermisosDes", 1, "Diseño seguridad"},
        {"aSisPermisos", 2, "&Permisos"}, {"accCmpConfig", 2, "Conf &compras"},
        {"acc_InvPermisos", 3, "Permisos en almacenes"}, {"Action1", 4, "Movimientos de almacenes"},
        {"acInvUbicaciones", 5, "Verificar ubicaciones"}, {"acCatalogos", 6, "Datos del sistema"},
        {"Action3", 8, "Transferencias"}, {"aSisConfiguracion", 10, "Configuración"},
        {"aSisCatVarios", 11, "Catálogos varios"}, {"acSucursales", 11, "Administrar Sucursales"},
        {"acInvExistencias", 12, "Existencias globales"}, {"acInvExistenciasSuc", 13, "Existencias"},
        {"acRepVentasDyn", 14, "Ventas dinámicas"}, {"acSeriesFolios", 15, "Series y Folios"},
        {"Action2", 16, "Action2"}, {"acReque", 17, "Requerimientos"}, {"accCapCompras", 18, "Compras"},
        {"acc_AcercaDe", 0, "Acerca de"}, {"aSisSalir", 0, "&Salir"},
    };
    // Checking the size makes the table the complete list, so an action added to acciones()
    // without a row here fails.
    EXPECT_EQ(main->acciones().size(), qsizetype(std::size(casos)));
    for (const Caso& c : casos) {
        // Actions are found by object name among ActionManager's children. A renamed action fails
        // the ASSERT before its tag or caption is compared.
        auto* a = main->ActionManager->findChild<QAction*>(QString::fromLatin1(c.nombre));
        ASSERT_NE(a, nullptr) << c.nombre;
        EXPECT_EQ(tagOf(a), c.tag) << c.nombre;
        EXPECT_EQ(a->text(), QString::fromUtf8(c.caption)) << c.nombre;
    }
}

TEST_F(MainWindow, RibbonShowsCatalogosAndSistemaWithTheirButtons)
{
    Ribbon& r = *main->dxRibbon;
    QStringList visibles;
    // Only visible tabs are collected, each as caption/keyTip. Reportes exists with a Consultas
    // group but stays hidden.
    for (RibbonTab* t : r.tabs())
        if (t->isTabVisible())
            visibles << t->caption() + QLatin1Char('/') + t->keyTip();
    EXPECT_EQ(visibles, (QStringList{QStringLiteral("Catálogos/C"), QStringLiteral("Sistema/S")}));
    ASSERT_NE(r.tab(QStringLiteral("Reportes")), nullptr);
    EXPECT_FALSE(r.tab(QStringLiteral("Reportes"))->isTabVisible());
    EXPECT_EQ(r.tab(QStringLiteral("Reportes"))->groups().front()->caption(), QStringLiteral("Consultas"));
    EXPECT_EQ(r.currentTab(), r.tab(QStringLiteral("Catálogos")));

    // Catálogos has two groups: an untitled one with the three catalogue buttons, then
    // Consolidación.
    const auto catalogos = r.tab(QStringLiteral("Catálogos"))->groups();
    ASSERT_EQ(catalogos.size(), 2);
    EXPECT_EQ(catalogos.back()->caption(), QStringLiteral("Consolidación"));
    QStringList consolidacion;
    for (RibbonButton* b : catalogos.back()->buttons())
        consolidacion << b->caption() + QLatin1Char('=') + b->action()->objectName() + QLatin1Char('/') + b->keyTip();
    EXPECT_EQ(consolidacion, (QStringList{QStringLiteral("Buscar duplicados=aBuscarDuplicados/D"),
                                          QStringLiteral("Historial de consolidaciones=aHistorialConsolidaciones/H")}));
    EXPECT_TRUE(catalogos.front()->caption().isEmpty());
    QStringList botones;
    for (RibbonButton* b : catalogos.front()->buttons())
        botones << b->caption() + QLatin1Char('=') + b->action()->objectName();
    EXPECT_EQ(botones, (QStringList{QStringLiteral("Artículos=acCatArticulos"), QStringLiteral("Clientes=catClientes"),
                                    QStringLiteral("Proveedores=catProveedores")}));
    // The article button's key tip A is what the Alt, C, A keyboard test relies on. Icons are 32
    // by 32.
    EXPECT_EQ(main->botonDe(main->acCatArticulos)->keyTip(), QStringLiteral("A"));
    EXPECT_EQ(main->botonDe(main->acCatArticulos)->iconSize(), QSize(32, 32));

    QStringList grupos;
    // Hidden groups get a marker, so Seguridad is shown to exist but be hidden, before the visible
    // Sistema group.
    for (RibbonGroup* g : r.tab(QStringLiteral("Sistema"))->groups())
        grupos << g->caption() + (g->isHidden() ? QStringLiteral(" (oculto)") : QString());
    EXPECT_EQ(grupos, (QStringList{QStringLiteral("Seguridad (oculto)"), QStringLiteral("Sistema")}));
    // Button captions differ from the action captions ('Diseño seguridad', '&Permisos'), so the
    // ribbon sets its own text.
    EXPECT_EQ(main->botonDe(main->aSisPermisosDes)->caption(), QStringLiteral("Diseño"));
    EXPECT_EQ(main->botonDe(main->aSisPermisos)->caption(), QStringLiteral("Permisos"));
    EXPECT_EQ(main->botonDe(main->acc_AcercaDe)->caption(), QStringLiteral("Acerca de"));
    EXPECT_EQ(main->botonDe(main->acc_AcercaDe)->keyTip(), QStringLiteral("A"));
}

TEST_F(MainWindow, RightsEnableTheCatalogueButtonsOnlyForTheAdministrator)
{
    const QAction* const catalogos[] = {main->acCatArticulos, main->catClientes, main->catProveedores};
    // ponPermisos with true gives the rights of the administrator, and with false takes them away.
    // About stays enabled in both cases.
    ponPermisos(*main, true);
    for (const QAction* a : catalogos)
        EXPECT_TRUE(main->botonDe(a)->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(main->botonDe(main->acc_AcercaDe)->isEnabled());

    ponPermisos(*main, false);
    for (const QAction* a : catalogos)
        EXPECT_FALSE(main->botonDe(a)->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(main->botonDe(main->acc_AcercaDe)->isEnabled());
    EXPECT_FALSE(main->botonDe(main->aSisPermisos)->isEnabled());

    // A change of the action does not bring back a button the rights disabled.
    main->acCatArticulos->setToolTip(QStringLiteral("Catálogo de artículos"));
    EXPECT_FALSE(main->botonDe(main->acCatArticulos)->isEnabled());

    // One right is enough for one button.
    main->sesion().Permisos[91] = 4;
    main->AplicaPermisos();
    EXPECT_TRUE(main->botonDe(main->catClientes)->isEnabled());
    EXPECT_FALSE(main->botonDe(main->catProveedores)->isEnabled());
}

TEST_F(MainWindow, ActionsWithoutACatalogueOpenNothingAndSayNothing)
{
    ponPermisos(*main, true);
    // Every action except the three catalogues, About and Exit is triggered. None of them may open
    // a window, list a name, show the close button or raise a message.
    for (QAction* a : main->acciones()) {
        if (a == main->acCatArticulos || a == main->catClientes || a == main->catProveedores
            || a == main->acc_AcercaDe || a == main->aSisSalir)
            continue;
        a->trigger();
    }
    EXPECT_TRUE(ventanasEn(*main).isEmpty());
    EXPECT_TRUE(main->NombresFormas.isEmpty());
    EXPECT_TRUE(main->bClose->isHidden());
    EXPECT_EQ(mensajes.count(), 0);
}

TEST_F(MainWindow, OpenerRefusesAWindowWithoutRights)
{
    ponPermisos(*main, false);
    // The refusal comes as an Info message titled 'Aviso del sistema'. The module slot and the
    // form list stay empty.
    mensajes.expect(kSinPermiso, QStringLiteral("Aviso del sistema"), Msg::Info);
    main->acCatArticulos->trigger();
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_EQ(mensajes.last().text, kSinPermiso);
    EXPECT_TRUE(ventanasEn(*main).isEmpty());
    EXPECT_TRUE(main->Formas.isEmpty());
    EXPECT_FALSE(moduloCatalogo(7)->Ventana);
    EXPECT_TRUE(main->bClose->isHidden());
}

TEST_F(MainWindow, OpeningACatalogueEmbedsItsWindowAndConnectsTheModuleBar)
{
    ponPermisos(*main, true);
    // The value in slot 7 reaches the window unchanged as Acceso (0x0F here).
    main->sesion().Permisos[7] = 0x0F;
    main->resize(900, 600);
    main->acCatArticulos->trigger();

    const auto ventanas = ventanasEn(*main);
    ASSERT_EQ(ventanas.size(), 1);
    // Module 7 creates a VentanaArticulos, which the cast relies on to read what the window
    // recorded.
    auto* art = static_cast<VentanaArticulos*>(ventanas.front());
    EXPECT_EQ(moduloCatalogo(7)->Ventana, art);
    EXPECT_EQ(main->CurrentForm, art);
    EXPECT_EQ(main->NombresFormas, QStringList{QStringLiteral("Tfcat_articulos_lista")});
    EXPECT_EQ(art->Acceso, 0x0Fu);
    EXPECT_EQ(tagOf(art), 7);
    // Tipos logs each SetType call, and one call with 1 means one open. Claves is empty because
    // the action passes no key.
    EXPECT_EQ(art->Tipos, QList<int>{1});
    EXPECT_TRUE(art->Claves.isEmpty());
    EXPECT_FALSE(art->isWindow());
    // Embedded windows are children, maximised and fitted to pParent's rect. The second resize
    // shows the fit is kept, not only set once.
    EXPECT_TRUE(art->Maximizada());
    EXPECT_EQ(art->geometry(), main->pParent->rect());
    main->resize(1000, 700);
    EXPECT_EQ(art->geometry(), main->pParent->rect());

    EXPECT_EQ(main->Modulo->text(), QStringLiteral("Catálogo de artículos"));
    EXPECT_FALSE(main->bClose->isHidden());
    EXPECT_FALSE(main->vFiltro->isHidden());
    QStringList items;
    for (int i = 0; i < main->vFiltro->count(); ++i)
        items << main->vFiltro->itemText(i);
    EXPECT_EQ(items, art->Filtro);
    EXPECT_EQ(main->vFiltro->currentIndex(), 0);
    EXPECT_EQ(main->vFiltro->x(), main->Modulo->x() + main->Modulo->width() + 15);
    const QFontMetrics fm(main->vFiltro->font());
    EXPECT_EQ(main->vFiltro->width(), fm.horizontalAdvance(QStringLiteral("Todos los artículos")) + 25);

    // The box drives the current window's filter.
    main->vFiltro->setCurrentIndex(2);
    EXPECT_EQ(art->CambiosFiltro, QList<int>{2});
    EXPECT_EQ(art->FiltroIndex, 2);
}

TEST_F(MainWindow, TheSameCatalogueTwiceBringsBackItsOneWindow)
{
    ponPermisos(*main, true);
    main->acCatArticulos->trigger();
    main->catClientes->trigger();
    auto* art = moduloCatalogo(7)->Ventana.data();
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(main->CurrentForm, moduloCatalogo(91)->Ventana);

    // A second trigger of an open catalogue creates nothing. It raises the window, makes it
    // current and calls SetType on it again, which is why Tipos becomes {1, 1}.
    main->acCatArticulos->trigger();
    EXPECT_EQ(ventanasEn(*main).size(), 2);
    EXPECT_EQ(main->Formas.size(), 2);
    EXPECT_EQ(moduloCatalogo(7)->Ventana, art);
    EXPECT_EQ(main->CurrentForm, art);
    EXPECT_EQ(ventanasEn(*main).back(), art); // in front
    EXPECT_EQ(main->Modulo->text(), QStringLiteral("Catálogo de artículos"));
    EXPECT_EQ(static_cast<VentanaArticulos*>(art)->Tipos, (QList<int>{1, 1}));
    EXPECT_EQ(mensajes.count(), 0);
}

TEST_F(MainWindow, ClosingTheCurrentWindowMakesTheLeastRecentlyFrontedOneCurrent)
{
    ponPermisos(*main, true);
    main->acCatArticulos->trigger();
    main->catClientes->trigger();
    main->catProveedores->trigger();
    // A window without filters hides the box.
    EXPECT_TRUE(main->vFiltro->isHidden());
    EXPECT_EQ(main->Modulo->text(), QStringLiteral("Catálogo de proveedores"));

    // Articles to the front again: from the bottom, clients, suppliers, articles.
    main->acCatArticulos->trigger();
    EXPECT_FALSE(main->vFiltro->isHidden());
    const int anchoFiltro = main->vFiltro->width();

    // The close drops the window from Formas and from its module slot at once. The next current
    // window is chosen only on tForma's tick.
    main->bClose->click();
    EXPECT_EQ(main->Formas.size(), 2);
    EXPECT_FALSE(moduloCatalogo(7)->Ventana);
    disparaTForma();
    // Clients, the bottom of the stack, becomes current rather than suppliers, which was fronted
    // more recently.
    auto* cli = static_cast<VentanaPrueba*>(moduloCatalogo(91)->Ventana.data());
    ASSERT_NE(cli, nullptr);
    EXPECT_EQ(main->CurrentForm, cli);
    EXPECT_EQ(main->Modulo->text(), QStringLiteral("Catálogo de clientes"));
    EXPECT_EQ(ventanasEn(*main).back(), cli);
    EXPECT_FALSE(main->vFiltro->isHidden());
    EXPECT_EQ(main->vFiltro->count(), 2);
    EXPECT_EQ(main->vFiltro->itemText(1), QStringLiteral("Todos"));
    // The box is rebuilt from the clients window's two filters and shows index 1.
    EXPECT_EQ(main->vFiltro->currentIndex(), 1);
    // The width measured while articles was current is kept, so rebuilding the items does not
    // resize the box.
    EXPECT_EQ(main->vFiltro->width(), anchoFiltro); // the box keeps its width
    EXPECT_EQ(main->vFiltro->x(), main->Modulo->x() + main->Modulo->width() + 15);
    main->vFiltro->setCurrentIndex(0);
    EXPECT_EQ(cli->CambiosFiltro, QList<int>{0});

    main->bClose->click();
    disparaTForma();
    EXPECT_EQ(main->CurrentForm, moduloCatalogo(92)->Ventana);
    EXPECT_EQ(main->Modulo->text(), QStringLiteral("Catálogo de proveedores"));
    EXPECT_TRUE(main->vFiltro->isHidden());
    EXPECT_FALSE(main->bClose->isHidden());

    // After the last close the module bar is emptied: no label, no box, no close button, no
    // current window and no names.
    main->bClose->click();
    disparaTForma();
    EXPECT_TRUE(main->bClose->isHidden());
    EXPECT_TRUE(main->vFiltro->isHidden());
    EXPECT_TRUE(main->Modulo->text().isEmpty());
    EXPECT_FALSE(main->CurrentForm);
    EXPECT_TRUE(ventanasEn(*main).isEmpty());
    EXPECT_TRUE(main->NombresFormas.isEmpty());
}

TEST_F(MainWindow, AWindowThatRefusesToCloseStaysOpenAndListed)
{
    ponPermisos(*main, true);
    main->catClientes->trigger();
    auto* cli = static_cast<VentanaPrueba*>(moduloCatalogo(91)->Ventana.data());
    // With PuedeCerrar false the close is refused. tForma is not started, and the window stays
    // listed and current.
    cli->PuedeCerrar = false;
    main->bClose->click();
    liberaPendientes();
    EXPECT_EQ(moduloCatalogo(91)->Ventana, cli);
    EXPECT_EQ(main->Formas.size(), 1);
    EXPECT_FALSE(main->tForma->isActive());
    EXPECT_EQ(main->CurrentForm, cli);

    // Closing by itself (not through the bar) goes through the same handler.
    cli->PuedeCerrar = true;
    // A close from the window itself updates Formas at once, as the bar's close button does.
    cli->close();
    EXPECT_TRUE(main->Formas.isEmpty());
    disparaTForma();
    EXPECT_FALSE(moduloCatalogo(91)->Ventana);
    EXPECT_TRUE(main->bClose->isHidden());
}

TEST_F(MainWindow, OpenerHandsTheKeyAndTheTitleToTheWindow)
{
    ponPermisos(*main, true);
    // A local class description that is not registered: a name and a creation function for
    // AbreForma to use.
    ModuloCatalogo clase;
    clase.Clase = QStringLiteral("Tfcat_articulos_lista");
    clase.Crea = [] { return new VentanaArticulos; };
    QPointer<TMForm> a, b;
    // AbreForma returns true when it creates a window. A title is appended to the class name in
    // NombresFormas, so two windows of one class can coexist.
    EXPECT_TRUE(main->AbreForma(a, clase, true, QStringLiteral("Picker"), 7, QStringLiteral("K1")));
    EXPECT_TRUE(main->AbreForma(b, clase, true, QString(), 7, QString()));
    EXPECT_NE(a, b);
    EXPECT_EQ(main->NombresFormas,
              (QStringList{QStringLiteral("Tfcat_articulos_listaPicker"), QStringLiteral("Tfcat_articulos_lista")}));
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Picker"));
    EXPECT_EQ(a->CustomTitle, QStringLiteral("Picker"));
    EXPECT_EQ(static_cast<VentanaPrueba*>(a.data())->Claves, QStringList{QStringLiteral("K1")});

    // Open already: no new window, the key still reaches it, no rights asked.
    main->sesion().Permisos.fill(0);
    QPointer<TMForm> c;
    EXPECT_FALSE(main->AbreForma(c, clase, true, QStringLiteral("Picker"), 7, QStringLiteral("K2")));
    EXPECT_EQ(c, a);
    EXPECT_EQ(static_cast<VentanaPrueba*>(a.data())->Claves,
              (QStringList{QStringLiteral("K1"), QStringLiteral("K2")}));
    EXPECT_EQ(main->CurrentForm, a);
    EXPECT_EQ(main->Modulo->text(), QStringLiteral("Picker"));

    // Closing the one with a title takes out its own entry only.
    a->close();
    EXPECT_EQ(main->NombresFormas, QStringList{QStringLiteral("Tfcat_articulos_lista")});
    disparaTForma();
    EXPECT_EQ(main->CurrentForm, b);
}

TEST_F(MainWindow, HiddenAndStandAloneWindowsLeaveTheModuleBarAlone)
{
    ponPermisos(*main, true);
    ModuloCatalogo oculta;
    oculta.Clase = QStringLiteral("Oculta");
    oculta.Crea = [] { return new VentanaArticulos; };
    QPointer<TMForm> a;
    // Passing false for visible creates a hidden child of pParent that is neither current nor
    // shown on the module bar.
    EXPECT_TRUE(main->AbreForma(a, oculta, false, QString(), 7, QString()));
    EXPECT_TRUE(a->isHidden());
    EXPECT_EQ(a->parentWidget(), main->pParent);
    EXPECT_TRUE(main->bClose->isHidden());
    EXPECT_TRUE(main->Modulo->text().isEmpty());
    EXPECT_FALSE(main->CurrentForm);

    // A window designed with Tag -1 is not embedded: it stays a window of its own.
    ModuloCatalogo propia;
    propia.Clase = QStringLiteral("Propia");
    propia.Crea = [] {
        auto* f = new VentanaProveedores;
        // Tag -1 makes the opener leave the window on its own, not maximised. Its tag is then
        // replaced by the module number 92.
        setTag(f, -1);
        return f;
    };
    QPointer<TMForm> b;
    EXPECT_TRUE(main->AbreForma(b, propia, true, QString(), 92, QString()));
    EXPECT_TRUE(b->isWindow());
    EXPECT_FALSE(b->Maximizada());
    EXPECT_EQ(tagOf(b), 92);
    EXPECT_TRUE(main->bClose->isHidden());
    EXPECT_EQ(main->NombresFormas, (QStringList{QStringLiteral("Oculta"), QStringLiteral("Propia")}));
    delete b.data();
}

TEST_F(MainWindow, AWindowThatFailsWhileOpeningLeavesTheListsAsBefore)
{
    ponPermisos(*main, true);
    // registraModulo swaps module 7's creator for one that throws. The opener shows the fixed
    // text, '\r' and what(), and lists nothing.
    registraModulo(
        7, QStringLiteral("Tfcat_articulos_lista"), []() -> TMForm* { throw std::runtime_error("sin memoria"); });
    mensajes.expect(QStringLiteral("Ocurrio un error al crear la ventana\rsin memoria"), QStringLiteral("Error"),
                    Msg::Error);
    main->acCatArticulos->trigger();
    EXPECT_EQ(mensajes.last().text, QStringLiteral("Ocurrio un error al crear la ventana\rsin memoria"));
    EXPECT_TRUE(main->Formas.isEmpty());
    EXPECT_TRUE(ventanasEn(*main).isEmpty());

    // Failing after it was listed and made current (in its key handler).
    main->catClientes->trigger();
    // Falla throws from DoIt, the handler a key is handed to. Since the key 'x' is passed, the
    // failure comes after the window was listed and made current, and everything must roll back to
    // the clients window.
    struct Falla : VentanaPrueba {
        Falla() : VentanaPrueba(QStringLiteral("Falla"), {}) {}
        void DoIt(const QString&) override { throw std::runtime_error("clave rota"); }
    };
    ModuloCatalogo clase;
    clase.Clase = QStringLiteral("Falla");
    clase.Crea = [] { return new Falla; };
    QPointer<TMForm> f;
    mensajes.expect(QStringLiteral("clave rota"), QStringLiteral("Error"), Msg::Error);
    EXPECT_FALSE(main->AbreForma(f, clase, true, QString(), 91, QStringLiteral("x")));
    EXPECT_FALSE(f);
    EXPECT_EQ(main->NombresFormas, QStringList{QStringLiteral("Tfcat_clientes_lista")});
    EXPECT_EQ(ventanasEn(*main).size(), 1);
    EXPECT_EQ(main->CurrentForm, moduloCatalogo(91)->Ventana);
    EXPECT_EQ(main->Modulo->text(), QStringLiteral("Catálogo de clientes"));
}

TEST_F(MainWindow, KeysReachTheCurrentModuleWindowFirst)
{
    ponPermisos(*main, true);
    // FirstTime false skips the login, so show only runs the splash that the script accepts.
    main->FirstTime = false; // no login here
    ModalScript dialogos;
    dialogos.expect("TfPresentacion", ModalScript::accept());
    main->show();
    ASSERT_TRUE(esperaHasta([&] { return dialogos.pending() == 0; }));
    main->acCatArticulos->trigger();
    auto* art = static_cast<VentanaPrueba*>(moduloCatalogo(7)->Ventana.data());
    // The search control of the hosted window gets the focus. TeclaTragada names the key the test
    // window's handler sets to 0.
    art->Busqueda->setFocus();
    art->TeclaTragada = Qt::Key_X;

    auto envia = [&](QEvent::Type t, int key, const QString& text) {
        QKeyEvent e(t, key, Qt::NoModifier, text);
        // Events go to the main window's native window, so they pass through its key routing
        // before any control.
        QCoreApplication::sendEvent(main->windowHandle(), &e);
    };
    envia(QEvent::KeyPress, Qt::Key_B, QStringLiteral("b"));
    envia(QEvent::KeyRelease, Qt::Key_B, QStringLiteral("b"));
    envia(QEvent::KeyPress, Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(art->TeclasAbajo, (QList<int>{Qt::Key_B, Qt::Key_X}));
    // Only the release of B was sent, so only B appears among the releases.
    EXPECT_EQ(art->TeclasArriba, QList<int>{Qt::Key_B});
    // The key the handler set to 0 never reached the control.
    EXPECT_EQ(art->Busqueda->text(), QStringLiteral("b"));

    // F11 clicks the hosted window's button tagged -11, whatever has the focus.
    int clics = 0;
    // The button is a child of the hosted window tagged -11. The focus is moved to the main
    // window's filter box to show that the focus does not matter.
    auto* guardar = new QToolButton(art);
    setTag(guardar, -11);
    QObject::connect(guardar, &QToolButton::clicked, [&] { ++clics; });
    main->vFiltro->setFocus();
    envia(QEvent::KeyRelease, Qt::Key_F11, QString());
    EXPECT_EQ(clics, 1);
}

TEST_F(MainWindow, AltThenCThenAOpensTheArticles)
{
    ponPermisos(*main, true);
    main->FirstTime = false;
    ModalScript dialogos;
    dialogos.expect("TfPresentacion", ModalScript::accept());
    main->show();
    ASSERT_TRUE(esperaHasta([&] { return dialogos.pending() == 0; }));
    // Sistema is made current first, so reaching Catálogos can only come from the C key tip.
    main->dxRibbon->setCurrentTab(main->dxRibbon->tab(QStringLiteral("Sistema")));

    // Each key is sent as a press followed by a release, both to the native window.
    auto tecla = [&](int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent down(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(main->windowHandle(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods);
        QCoreApplication::sendEvent(main->windowHandle(), &up);
    };
    // Alt shows the tab key tips, C opens Catálogos with its button tips, and A clicks the article
    // button and ends key-tip mode.
    tecla(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_EQ(main->dxRibbon->keyTipMode(), Ribbon::KeyTips::Tabs);
    tecla(Qt::Key_C);
    EXPECT_EQ(main->dxRibbon->keyTipMode(), Ribbon::KeyTips::Buttons);
    EXPECT_EQ(main->dxRibbon->currentTab(), main->dxRibbon->tab(QStringLiteral("Catálogos")));
    EXPECT_TRUE(ventanasEn(*main).isEmpty());
    tecla(Qt::Key_A);
    EXPECT_EQ(main->dxRibbon->keyTipMode(), Ribbon::KeyTips::None);
    ASSERT_TRUE(moduloCatalogo(7)->Ventana);
    EXPECT_EQ(main->CurrentForm, moduloCatalogo(7)->Ventana);

    // Without rights the key tip clicks nothing.
    main->bClose->click();
    disparaTForma();
    // Without rights the button is disabled, so A opens nothing and, unlike triggering the action,
    // shows no refusal.
    ponPermisos(*main, false);
    tecla(Qt::Key_Alt, Qt::AltModifier);
    tecla(Qt::Key_C);
    tecla(Qt::Key_A);
    EXPECT_TRUE(ventanasEn(*main).isEmpty());
    EXPECT_EQ(mensajes.count(), 0);
}

TEST_F(MainWindow, ShowMovesTheLogoToTheCornerAndShowsTheSplash)
{
    main->FirstTime = false;
    ModalScript dialogos;
    int tipo = -1, intervalo = 0;
    bool sinBorde = false;
    // The splash runs as Tipo 0. FormShow sets its close timer to 1500 ms, and the dialog is
    // frameless.
    dialogos.expect<TfPresentacion>([&](TfPresentacion& p) {
        tipo = p.Tipo;
        p.FormShow();
        intervalo = p.tClose->interval();
        sinBorde = p.windowFlags().testFlag(Qt::FramelessWindowHint);
        return int(QDialog::Accepted);
    });
    main->show();
    ASSERT_TRUE(esperaHasta([&] { return dialogos.pending() == 0; }));
    EXPECT_EQ(tipo, 0);
    EXPECT_EQ(intervalo, 1500);
    EXPECT_TRUE(sinBorde);
    // After show the logo lives in pParent, with its bottom-right corner 10 px from pParent's, and
    // it keeps that gap after a resize.
    EXPECT_EQ(main->BackGround->parentWidget(), main->pParent);
    EXPECT_TRUE(main->BackGround->isVisible());
    auto esquina = [&] {
        return main->pParent->rect().bottomRight() - main->BackGround->geometry().bottomRight();
    };
    EXPECT_EQ(esquina(), QPoint(10, 10));
    main->resize(main->width() + 120, main->height() + 60);
    EXPECT_EQ(esquina(), QPoint(10, 10));

    // A click on the logo opens the maker's page through the shell.
    QStringList abiertas;
    // The hook records the address instead of opening it and is cleared before the check, so later
    // tests use the real shell.
    setShellOpenHook([&](const QString& d) {
        abiertas << d;
        return true;
    });
    main->BackGround->OnClick();
    setShellOpenHook({});
    EXPECT_EQ(abiertas, QStringList{DireccionWeb()});
}

TEST_F(MainWindow, CancelledLoginEndsTheProgramAndASecondActivationAsksNothing)
{
    ModalScript dialogos;
    // The splash is accepted and the connection dialog cancelled.
    dialogos.expect("TfPresentacion", ModalScript::accept());
    dialogos.expect("TfConecta", ModalScript::reject());
    main->show();
    ASSERT_TRUE(esperaHasta([&] { return dialogos.pending() == 0 && !main->FirstTime; }));
    procesaPendientes();
    // A cancelled login raises terminado to 1 and leaves the pre-login caption.
    EXPECT_EQ(terminado, 1);
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Nalvex Soluciones v") + VersionPrograma());
    // Either the start timer is still pending or it has already maximized the window.
    EXPECT_TRUE(main->tStart->isActive() || main->isMaximized());

    // Activated again (after another application): no second login.
    QEvent desactiva(QEvent::WindowDeactivate), activa(QEvent::WindowActivate);
    QCoreApplication::sendEvent(main.get(), &desactiva);
    QCoreApplication::sendEvent(main.get(), &activa);
    main->FormActivate();
    procesaPendientes();
    EXPECT_EQ(dialogos.shown().size(), 2);
    EXPECT_EQ(terminado, 1);
    disparaTStart(*main);
    EXPECT_TRUE(main->isMaximized());
}

TEST_F(MainWindow, BackgroundShowsTheCompanyNameAsOutlinedText)
{
    main->resize(700, 500);
    main->pParent->resize(600, 300);
    // oscuros counts pixels with a grey level under 160 in the top-left 400×70 area of pParent.
    auto oscuros = [&] {
        const QImage img = main->pParent->grab().toImage();
        int n = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 400; ++x)
                if (qGray(img.pixel(x, y)) < 160)
                    ++n;
        return n;
    };
    EXPECT_EQ(oscuros(), 0);
    // The name is set straight on the session and read through NomEmp, with no login, and more
    // than 200 dark pixels must appear.
    main->sesion().NomEmp = QStringLiteral("Zedurozirizor iru Zivov");
    const int conNombre = oscuros();
    EXPECT_GT(conNombre, 200);
    // Outlined: a pen line around letters filled with the brush's white.
    QFont f(QStringLiteral("Arial"), 28);
    f.setBold(true);
    QPainterPath letras;
    letras.addText(10, 10 + QFontMetrics(f, main->pParent).ascent(), f, main->NomEmp());
    const QImage img = main->pParent->grab().toImage();
    int blancos = 0, negros = 0;
    const QRect caja = letras.boundingRect().toAlignedRect();
    for (int y = caja.top(); y <= caja.bottom(); ++y)
        for (int x = caja.left(); x <= caja.right(); ++x)
            if (letras.contains(QPointF(x + 0.5, y + 0.5)))
                ++(qGray(img.pixel(x, y)) > 230 ? blancos : negros);
    EXPECT_GT(blancos, 100);
    EXPECT_GT(negros, 100);
    EXPECT_GE(caja.top(), 10);
}

TEST_F(MainWindow, AboutIsTheSplashInAboutMode)
{
    ModalScript dialogos;
    int tipo = -1;
    dialogos.expect<TfPresentacion>([&](TfPresentacion& p) {
        tipo = p.Tipo;
        return int(QDialog::Accepted);
    });
    main->acc_AcercaDe->trigger();
    // About opens the same splash as Tipo 1 instead of the start-up Tipo 0.
    EXPECT_EQ(tipo, 1);
    EXPECT_EQ(dialogos.pending(), 0);
}

} // namespace
