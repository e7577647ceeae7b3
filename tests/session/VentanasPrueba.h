#pragma once
// Small module windows standing in for the catalogue lists, and helpers for
// the main window tests.
#include "session/Sesion.h"
#include "ventanas/MForm.h"
#include "app/TfMain.h"
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

class VentanaPrueba : public TMForm {
public:
    VentanaPrueba(const QString& titulo, const QStringList& filtros)
    {
        setWindowTitle(titulo);
        Filtro = filtros;
        FiltroIndex = filtros.isEmpty() ? -1 : 0;
        auto* layout = new QVBoxLayout(this);
        Busqueda = new QLineEdit(this);
        Busqueda->setObjectName(QStringLiteral("vBusqueda"));
        layout->addWidget(Busqueda);
        layout->addStretch(1);
    }

    void SetType(int tipo) { Tipos.append(tipo); }
    void DoIt(const QString& Clave) override { Claves.append(Clave); }
    void DoFiltroChange(QObject* Sender) override
    {
        FiltroIndex = static_cast<QComboBox*>(Sender)->currentIndex();
        CambiosFiltro.append(FiltroIndex);
    }
    void FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers) override
    {
        TeclasAbajo.append(Key);
        if (Key == TeclaTragada)
            Key = 0;
    }
    void FormKeyUp(QObject*, int& Key, Qt::KeyboardModifiers) override { TeclasArriba.append(Key); }
    void FormCloseQuery(QObject*, bool& CanClose) override { CanClose = PuedeCerrar; }

    QLineEdit* Busqueda;
    QList<int> Tipos;
    QStringList Claves;
    QList<int> CambiosFiltro;
    QList<int> TeclasAbajo;
    QList<int> TeclasArriba;
    int TeclaTragada = -1;
    bool PuedeCerrar = true;
};

class VentanaArticulos : public VentanaPrueba {
public:
    VentanaArticulos() : VentanaPrueba(QStringLiteral("Catálogo de artículos"),
                                       {QStringLiteral("Activos"), QStringLiteral("Suspendidos"),
                                        QStringLiteral("Todos los artículos")}) {}
};

class VentanaClientes : public VentanaPrueba {
public:
    VentanaClientes() : VentanaPrueba(QStringLiteral("Catálogo de clientes"),
                                      {QStringLiteral("Activos"), QStringLiteral("Todos")})
    {
        FiltroIndex = 1;
    }
};

class VentanaProveedores : public VentanaPrueba {
public:
    VentanaProveedores() : VentanaPrueba(QStringLiteral("Catálogo de proveedores"), {}) {}
};

// The three catalogue numbers, registered with the test windows.
inline void registraVentanasPrueba()
{
    registraModulo<VentanaArticulos>(7, QStringLiteral("Tfcat_articulos_lista"));
    registraModulo<VentanaClientes>(91, QStringLiteral("Tfcat_clientes_lista"));
    registraModulo<VentanaProveedores>(92, QStringLiteral("Tfcat_proveedores_lista"));
}

inline void quitaVentanasPrueba()
{
    for (int m : {7, 91, 92})
        quitaModulo(m);
}

// A main window for a test, with the test windows registered; its program
// end (a cancelled login) only counts in `terminado`.
inline std::unique_ptr<TfMain> creaMainDePrueba(int& terminado)
{
    registraVentanasPrueba();
    auto main = std::make_unique<TfMain>();
    main->Termina = [&terminado] { ++terminado; };
    return main;
}

// The rights Acceso gives: every right for the administrator, none for anyone
// else; entry 0 always set.
inline void ponPermisos(TfMain& main, bool administrador)
{
    main.sesion().Permisos.fill(administrador ? Sesion::TodosLosDerechos : 0u);
    main.sesion().Permisos[0] = 1;
    main.AplicaPermisos();
}

// Runs the event loop until cond holds or ms pass; answers cond.
inline bool esperaHasta(const std::function<bool()>& cond, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return cond();
}

// Runs what is already posted (queued calls, activation), without waiting
// for any timer.
inline void procesaPendientes()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The start timer's tick (it maximizes the window) fired at once instead of
// waited for. The first activation starts it; an event loop run since may
// have fired it already, and then the window is maximized.
inline void disparaTStart(TfMain& main)
{
    ASSERT_TRUE(main.tStart->isActive() || main.isMaximized()) << "the first activation did not start tStart";
    if (main.tStart->isActive())
        main.tStartTimer();
}

// Frees the windows that asked to be freed (deleteLater) outside an event loop.
inline void liberaPendientes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Frees the test's main window, the windows it asked to free, and the table.
inline void cierraMainDePrueba(std::unique_ptr<TfMain>& main)
{
    main.reset();
    liberaPendientes();
    quitaVentanasPrueba();
}

// The module windows living in the background panel, bottom to top.
inline QList<TMForm*> ventanasEn(const TfMain& main)
{
    QList<TMForm*> out;
    for (QObject* o : main.pParent->children())
        if (auto* f = qobject_cast<TMForm*>(o))
            out.append(f);
    return out;
}
