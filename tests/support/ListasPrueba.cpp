/*
 * Helpers that drive a catalogue list window the way a user would, for list tests. Keys and mouse
 * clicks are sent synchronously through QApplication::sendEvent. Timer ticks are called directly
 * instead of waited for. Loads are waited on by running the event loop until the list reports they
 * have ended. Further helpers read what the grid shows, either from the list's MemTable or its
 * model, and run statements on the session's database.
 */
#include "support/ListasPrueba.h"

#include "platform/Firebird.h"
#include "platform/ui/DataGrid.h"
#include "session/Sesion.h"
#include "shared/Funciones.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QLineEdit>
#include <QTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <atomic>
#include <memory>

PruebaLista::PruebaLista(const QString& empresa_)
    : empresa(empresa_)
{
    // The application object has to exist before any widget the test builds.
    testApplication();
    // A new session: nothing remembered of another company's procedures.
    OlvidaProcedimientos();
}

PruebaLista::~PruebaLista() = default;

std::vector<int> idsVisibles(const TfListaCatalogo& lista)
{
    std::vector<int> out;
    const MemTable& t = *lista.Tabla;
    // The rows come in the order visibleRows gives them; each row's identifier is read from the
    // definition's CampoId column.
    for (int row : t.visibleRows())
        out.push_back(t.asInteger(row, lista.Definicion().CampoId));
    return out;
}

std::vector<int> ordenados(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<qint64> ordenados(std::vector<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<int> busca(TfListaCatalogo& lista, const QString& texto)
{
    // The box is emptied first, so the typed text replaces the earlier search instead of adding to
    // it. The result is sorted, so the comparison does not depend on grid order.
    lista.vBusca->clear();
    teclea(lista.vBusca, texto);
    return ordenados(idsVisibles(lista));
}

std::vector<int> colapsaBanner(TfListaCatalogo& lista, int desde)
{
    std::vector<int> alturas;
    // Records each new height of pSel on a Resize event. It returns false, so the panel still
    // receives the event.
    struct Observa : QObject {
        std::vector<int>* alturas = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            // A height the layout delivers twice is one step.
            const int h = static_cast<QWidget*>(o)->height();
            if (e->type() == QEvent::Resize && (alturas->empty() || alturas->back() != h))
                alturas->push_back(h);
            return false;
        }
    } observa;
    observa.alturas = &alturas;
    lista.pSel->installEventFilter(&observa);
    bool oculto = false;
    const auto conexion = QObject::connect(&lista, &TfListaCatalogo::BannerOculto, [&] { oculto = true; });
    // The timer is stopped so that only the direct call below drives the collapse.
    lista.tAviso->stop();
    // No pause between steps: the test waits only for the steps themselves.
    auto pausas = std::make_shared<std::atomic<int>>(0);
    lista.PausaBanner = [pausas] { ++*pausas; };
    lista.tAvisoTimer();
    QElapsedTimer espera;
    espera.start();
    // Pumps events for at most 5000 ms, stopping as soon as BannerOculto fires.
    while (!oculto && espera.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // The connection and the filter are removed before `observa` and `oculto`, which live on this
    // stack frame, go out of scope.
    QObject::disconnect(conexion);
    lista.pSel->removeEventFilter(&observa);
    EXPECT_TRUE(oculto);
    EXPECT_EQ(pausas->load(), desde); // one pause before each step
    EXPECT_FALSE(lista.pSel->isVisible());
    // Heights equal to `desde` are dropped, so only the heights the panel went through after it
    // are returned.
    alturas.erase(std::remove(alturas.begin(), alturas.end(), desde), alturas.end());
    return alturas;
}

void disparaPrimeraCarga(TfListaCatalogo& lista)
{
    // On failure, ASSERT_TRUE leaves this function, so a timer that never started is not fired.
    ASSERT_TRUE(lista.Timer->isActive());
    lista.TimerTimer();
    EXPECT_FALSE(lista.Timer->isActive());
    esperaCarga(lista);
}

void esperaCarga(TfListaCatalogo& lista)
{
    // If no load is running, CargaTerminada will not come, and the loop would sit out its whole
    // bound.
    if (!lista.Cargando())
        return;
    QEventLoop bucle;
    QObject::connect(&lista, &TfListaCatalogo::CargaTerminada, &bucle, &QEventLoop::quit);
    // A bound, not a pause: the loop ends with the load.
    QTimer::singleShot(120000, &bucle, &QEventLoop::quit);
    bucle.exec();
    EXPECT_FALSE(lista.Cargando()) << "the load did not end";
}

void cargaCompleta(TfListaCatalogo& lista)
{
    lista.Carga();
    esperaCarga(lista);
}

QStringList textosColumna(const TfListaCatalogo& lista, int columna)
{
    QStringList out;
    for (int pos = 0; pos < lista.Modelo->rowCount(); ++pos)
        out << lista.Modelo->displayText(pos, columna);
    return out;
}

QString textoDe(const TfListaCatalogo& lista, int id, int columna)
{
    const MemTable& t = *lista.Tabla;
    // Walks the table's rows in position order. A position pos with a matching id is also read as
    // model row pos; an id that is not found gives an empty string.
    for (int pos = 0; pos < t.recordCount(); ++pos) {
        if (t.asInteger(t.rowAt(pos), lista.Definicion().CampoId) == id)
            return lista.Modelo->displayText(pos, columna);
    }
    return {};
}

void seleccionaRenglones(TfListaCatalogo& lista, const std::vector<int>& posiciones)
{
    QItemSelectionModel* sel = lista.cxGrid1->selectionModel();
    sel->clearSelection();
    bool primero = true;
    for (int pos : posiciones) {
        const QModelIndex i = lista.Modelo->index(pos, 0);
        const auto modo = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        // setCurrentIndex makes the first position current and selects it; the others are only
        // added to the selection. An empty list leaves the selection cleared.
        if (primero)
            sel->setCurrentIndex(i, modo);
        else
            sel->select(i, modo);
        primero = false;
    }
}

void marcaSimilares(TfListaCatalogo& lista, bool marcado)
{
    // setChecked does not emit clicked, so the click handler is called explicitly afterwards.
    lista.cSimilar->setChecked(marcado);
    lista.cSimilarClick();
}

void ejecutaBloque(const QString& sentencia)
{
    FbDatabase& db = sesion().fbDatabase;
    FbTransaction t(db);
    t.start();
    FbQuery q(db, t);
    // With parameter checking off, ":name" inside a PSQL block reaches the engine as written
    // instead of being taken as a parameter.
    q.setParamCheck(false);
    q.setSql({sentencia});
    q.execQuery();
    q.close();
    t.commit();
}

void teclea(QWidget* destino, const QString& texto)
{
    for (QChar c : texto) {
        // Letter key codes equal the uppercase character codes, while the event text keeps the
        // typed character. For example, 'a' gives Qt::Key_A with the text "a".
        const int tecla = c == u' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        QKeyEvent baja(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(destino, &baja);
        QKeyEvent sube(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(destino, &sube);
    }
}

void pulsa(QWidget* destino, int tecla, Qt::KeyboardModifiers modificadores)
{
    QKeyEvent baja(QEvent::KeyPress, tecla, modificadores);
    QApplication::sendEvent(destino, &baja);
    QKeyEvent sube(QEvent::KeyRelease, tecla, modificadores);
    QApplication::sendEvent(destino, &sube);
}

void dobleClic(TfListaCatalogo& lista, int posicion)
{
    QWidget* area = lista.cxGrid1->viewport();
    int columna = 0;
    // The cell is taken from the first column that is not hidden, since a hidden column has no
    // visible area to click.
    while (lista.cxGrid1->isColumnHidden(columna))
        ++columna;
    const QRect celda = lista.cxGrid1->visualRect(lista.Modelo->index(posicion, columna));
    const QPointF punto = celda.center();
    const QPointF global = area->mapToGlobal(punto);
    // Press, release, double-click and release are sent in the same order a real double click
    // delivers them, at the cell's centre in viewport coordinates.
    QMouseEvent presiona(QEvent::MouseButtonPress, punto, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &presiona);
    QMouseEvent suelta(QEvent::MouseButtonRelease, punto, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(area, &suelta);
    QMouseEvent doble(QEvent::MouseButtonDblClick, punto, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area, &doble);
    QMouseEvent suelta2(QEvent::MouseButtonRelease, punto, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(area, &suelta2);
}
