#pragma once
// Driving the catalogue list windows in tests: a session on a copy of the
// fixture company, keys typed into widgets, what the grid shows, and a test
// double for the catalogues' editors.

#include "catalog/ui/TfListaCatalogo.h"
#include "support/ModalScript.h"
#include "support/ScriptedPresenter.h"
#include "support/SesionEmpresa.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A list test: the application, a session on a copy of the company, and the
// messages and dialogs in the test's hands.
class PruebaLista : public ::testing::Test {
protected:
    explicit PruebaLista(const QString& empresa = Installation::mainCompany());
    ~PruebaLista() override;

    SesionEmpresa empresa;
    ScriptedPresenter mensajes;
    ModalScript dialogos;
};

// The identifier of every row the grid shows, in order, and sorted.
std::vector<int> idsVisibles(const TfListaCatalogo& lista);
std::vector<int> ordenados(std::vector<int> ids);
std::vector<qint64> ordenados(std::vector<qint64> ids);
// Empties the search box, types `texto` into it and answers the identifiers
// shown, sorted.
std::vector<int> busca(TfListaCatalogo& lista, const QString& texto);
// What the grid shows in a column, row by row.
QStringList textosColumna(const TfListaCatalogo& lista, int columna);
// The grid's display text of the row with this identifier (empty when the
// row is not shown).
QString textoDe(const TfListaCatalogo& lista, int id, int columna);
// Selects these visible positions of the grid (the first becomes current).
void seleccionaRenglones(TfListaCatalogo& lista, const std::vector<int>& posiciones);

// Key presses as the keyboard sends them: each character of `texto`, or one
// key with modifiers.
void teclea(QWidget* destino, const QString& texto);
void pulsa(QWidget* destino, int tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier);
// The similar-words box left as asked, as a click on it leaves it.
void marcaSimilares(TfListaCatalogo& lista, bool marcado);
// Statements run on the company database with ":name" left to the engine
// (PSQL blocks), in a transaction of their own.
void ejecutaBloque(const QString& sentencia);
// Lets the banner collapse (tAviso's tick) and answers the heights it went
// through after `desde`; fails the test when it is not hidden in time.
std::vector<int> colapsaBanner(TfListaCatalogo& lista, int desde);
// The first-show timer's tick, fired at once instead of waited for, and its
// load to the last row: fails the test when showing the window did not start
// the timer.
void disparaPrimeraCarga(TfListaCatalogo& lista);
// Drives the event loop until the list's load has ended (the rows arrive
// from a thread of their own); fails the test when it does not end.
void esperaCarga(TfListaCatalogo& lista);
// A load from the database to its last row.
void cargaCompleta(TfListaCatalogo& lista);
// Double click in the middle of a visible row of the grid.
void dobleClic(TfListaCatalogo& lista, int posicion);

// What the lists asked of their editor.
struct PedidoEditor {
    int id = 0;
    bool unificado = false;
    int seleccionados = 0;
};

// Installs itself as the editor of list class L: each call makes a dialog
// named "EditorPrueba" that the ModalScript must expect (see espera()).
template <class L>
class EditorDoble {
public:
    EditorDoble()
    {
        L::CreaEditor = [this](L& lista, int ID, bool Unificado) {
            pedidos.push_back({ID, Unificado, lista.cxGrid1->selectedRowCount()});
            auto d = std::make_unique<QDialog>();
            d->setObjectName(QStringLiteral("EditorPrueba"));
            return d;
        };
    }
    ~EditorDoble() { L::CreaEditor = nullptr; }
    EditorDoble(const EditorDoble&) = delete;
    EditorDoble& operator=(const EditorDoble&) = delete;

    // The next dialog must be the editor; it is closed at once.
    static void espera(ModalScript& dialogos) { dialogos.expect(QStringLiteral("EditorPrueba"), ModalScript::reject()); }

    std::vector<PedidoEditor> pedidos;
};
