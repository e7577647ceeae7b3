// The article editor window: modes and access bits, keys, the close
// question, stepping, page captions, the messages of a failed check or
// save, and the opening from the article list.
#include "articles/ui/Tfcat_articulos.h"
#include "articles/ui/Tfcat_articulos_lista.h"
#include "catalog/ListaEditor.h"
#include "platform/FbTestDb.h"
#include "platform/MemTable.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "session/Sesion.h"
#include "shared/Tfdatos.h"
#include "support/EditorPrueba.h"
#include "support/ListasPrueba.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// A list of identifiers in the place of the list window.
class ListaFalsa : public ListaEditor {
public:
    // The fake list steps over the given ids from the index actual, and answers acceso as its
    // access bits; actual must be a valid index into ids, since idActual reads that position
    // directly.
    ListaFalsa(std::vector<int> ids, int actual, quint32 acceso)
        : m_ids(std::move(ids))
        , m_pos(actual)
        , m_acceso(acceso)
    {
    }
    // Returns the id at the current position, widened to qint64; it does not move the position.
    qint64 idActual() const override { return m_ids[size_t(m_pos)]; }
    qint64 anterior() override
    {
        // Clamped at the first index: from position 0 it stays on 0 and returns the first id
        // again, so stepping up from 10001 in a list starting there still gives 10001.
        m_pos = std::max(0, m_pos - 1);
        return idActual();
    }
    qint64 siguiente() override
    {
        // Clamped at the last index: with three ids, position 2 stays 2, so two more steps down
        // from 10002 give 10003 and then 10003 again.
        m_pos = std::min(int(m_ids.size()) - 1, m_pos + 1);
        return idActual();
    }
    // A single selection made of the current id; the merge tests subclass this to answer two ids
    // instead.
    std::vector<qint64> idsSeleccionados() const override { return {idActual()}; }
    // Only records the requested id so a test can check that the editor asked for a reload and for
    // which article; nothing is reloaded.
    void recargaYUbica(qint64 id) override { recargas.push_back(id); }
    // Leaves the ids and the position untouched.
    void quitaActual() override { }
    // The bits fixed at construction, so each test picks the rights the editor sees: all of them,
    // 8 alone, or 2|4.
    quint32 acceso() const override { return m_acceso; }

    // Ids passed to recargaYUbica, in call order; a single Ctrl+G save is expected to leave
    // exactly one entry.
    std::vector<qint64> recargas;

private:
    // The ids the editor can step over; anterior and siguiente never move outside them.
    std::vector<int> m_ids;
    // Index into m_ids of the current article.
    int m_pos;
    quint32 m_acceso;
};

// Fixture for the article editor, built on the list fixture with its database and message and
// dialog expectations.
class PruebaEditor : public PruebaLista {
protected:
    // The company defaults to the installation's main one; PruebaEditorPruebas passes "PRUEBAS"
    // instead.
    explicit PruebaEditor(const QString& empresa = Installation::mainCompany())
        : PruebaLista(empresa)
    {
    }

    // The editor for `id` (0: new) over a list of three articles.
    std::unique_ptr<Tfcat_articulos> abre(int id, quint32 acceso = Sesion::TodosLosDerechos, int posicion = 0)
    {
        // Three articles with the starting position taken from posicion; with the default 0 the
        // list stands on 10001.
        auto lista = std::make_unique<ListaFalsa>(std::vector<int> {10001, 10002, 10003}, posicion, acceso);
        // The raw pointer is kept before the unique_ptr moves into the editor, so tests can still
        // read recargas; each call to abre replaces it with the newest editor's list.
        falsa = lista.get();
        auto e = std::make_unique<Tfcat_articulos>(datos, std::move(lista));
        // The id is set before the editor is shown, so the showing loads that article; 0 opens a
        // new one, which the tests find already in edit mode.
        e->ID = id;
        muestraEditor(*e);
        return e;
    }

    // The article list as the main window opens it, with the article editor
    // registered and reference data of its own.
    void preparaLista(Tfcat_articulos_lista& lista)
    {
        // The order matters: the editor and the data are set up before SetType, and the tests that
        // use this undo both at the end with setDatos(nullptr) and CreaEditor = nullptr so later
        // tests start clean.
        registraEditorArticulos();
        // The list gets propio, a Tfdatos of its own, so it never shares the tables of datos used
        // by editors opened through abre.
        setDatos(&propio);
        lista.Acceso = Sesion::TodosLosDerechos;
        lista.SetType(1);
    }

    // The data the editors from abre work on; tests reach its memory tables (prices, keys, taxes,
    // levels) directly to force checks.
    Tfdatos datos;
    Tfdatos propio;
    // Set by abre; null until the first editor is opened.
    ListaFalsa* falsa = nullptr;
};

// Same fixture on the "PRUEBAS" company, where the FPGC column and article lines are absent.
class PruebaEditorPruebas : public PruebaEditor {
protected:
    PruebaEditorPruebas()
        : PruebaEditor(QStringLiteral("PRUEBAS"))
    {
    }
};

// Each widget kind answers with its own idea of read-only, so one loop can check mixed fields; a
// grid counts as read-only when editing is not allowed.
bool soloLectura(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->isReadOnly();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->isReadOnly();
    if (auto* c = qobject_cast<LookupCombo*>(w))
        return c->isReadOnly();
    if (auto* g = qobject_cast<DataGrid*>(w))
        return !g->isEditingAllowed();
    // Read-only check boxes stay enabled (their state stays legible) and
    // ignore the user instead.
    if (qobject_cast<QCheckBox*>(w) && w->property("soloLectura").toBool())
        return true;
    // Any other widget, and a check box without the soloLectura property, counts as read-only only
    // when disabled.
    return !w->isEnabled();
}

// A key pressed with the focus on w and released where the focus is then,
// as the keyboard sends it.
void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    // The focus is set and pending events run first, so the focus change has landed before the key
    // arrives.
    w->setFocus();
    QApplication::processEvents();
    QKeyEvent baja(QEvent::KeyPress, k, m);
    QApplication::sendEvent(w, &baja);
    // The press may move the focus (Enter to the next cell, a closed window), so the release goes
    // where the focus is now, and back to w when nothing holds it.
    QWidget* foco = QApplication::focusWidget();
    QKeyEvent sube(QEvent::KeyRelease, k, m);
    QApplication::sendEvent(foco ? foco : w, &sube);
}

} // namespace

TEST_F(PruebaEditor, UnArticuloSeAbreEnModoDeConsultaYModificarLoEditaTodo)
{
    auto e = abre(10001);
    // Opening an existing article starts in view mode, with its stored name and the plain title on
    // the first page.
    EXPECT_FALSE(e->EnEdicion());
    EXPECT_EQ(e->vNombre->text(), "TORNILLO 3/8");
    EXPECT_EQ(e->windowTitle(), "Artículo");
    // Fields of several pages, grids and memo included, must all be read-only in view mode and all
    // editable after Ctrl+M.
    for (QWidget* w : std::initializer_list<QWidget*> {e->vNombre, e->cxGridClaves, e->cxGridPrecios, e->cxGridNiveles,
                                                       e->vNotaVentas, e->vAlmacenable})
        EXPECT_TRUE(soloLectura(w)) << w->objectName().toStdString();
    // The gSeguimiento group is only enabled while editing.
    EXPECT_FALSE(e->gSeguimiento->isEnabled());

    // Ctrl+M enters edit mode from the keyboard, like the edit button.
    tecla(e->vNombre, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(e->EnEdicion());
    for (QWidget* w : std::initializer_list<QWidget*> {e->vNombre, e->cxGridClaves, e->cxGridPrecios, e->cxGridNiveles,
                                                       e->vNotaVentas, e->vAlmacenable})
        EXPECT_FALSE(soloLectura(w)) << w->objectName().toStdString();
    EXPECT_TRUE(e->gSeguimiento->isEnabled());
    // A latching button: a second click leaves it down.
    e->bEdit->click();
    EXPECT_TRUE(e->EnEdicion());
}

TEST_F(PruebaEditor, ConSoloElBitOchoSeEditaLaPaginaGeneralYNadaMas)
{
    // With the access bits equal to 8 only, editing is allowed but saving as new and deleting are
    // not.
    auto e = abre(10001, 8);
    EXPECT_TRUE(e->bEdit->isEnabled());
    EXPECT_FALSE(e->bSaveNew->isEnabled());
    EXPECT_FALSE(e->bDel->isEnabled());
    e->bEditClick();
    EXPECT_FALSE(soloLectura(e->vNombre));
    EXPECT_FALSE(soloLectura(e->vAlmacenable));
    // Bit 8 opens only the General page: the grids and both notes stay read-only while editing.
    for (QWidget* w : std::initializer_list<QWidget*> {e->cxGridClaves, e->cxGridPrecios, e->cxGridImpuestos,
                                                       e->cxGridNiveles, e->vNotaVentas, e->vNotaCompras})
        EXPECT_TRUE(soloLectura(w)) << w->objectName().toStdString();
    // A field created with the object name "Libre_COLOR" must exist and stays read-only under bit
    // 8 as well.
    auto* libre = e->findChild<QLineEdit*>(QStringLiteral("Libre_COLOR"));
    ASSERT_TRUE(libre);
    EXPECT_TRUE(libre->isReadOnly());

    // F12 without the bit 2 and Ctrl+E without the bit 4 do nothing.
    tecla(e->vNombre, Qt::Key_F12);
    // With full rights F12 starts a new article (ID 0); here the article and its name stay as they
    // were.
    EXPECT_EQ(e->ID, 10001);
    EXPECT_EQ(e->vNombre->text(), "TORNILLO 3/8");
}

TEST_F(PruebaEditor, SinBitsMayoresQueSieteNoHayModoDeEdicion)
{
    // 2|4 is 6, with no bit above 7, so the edit button is off and Ctrl+M leaves the editor in
    // view mode.
    auto e = abre(10001, 2 | 4);
    EXPECT_FALSE(e->bEdit->isEnabled());
    tecla(e->vNombre, Qt::Key_M, Qt::ControlModifier);
    EXPECT_FALSE(e->EnEdicion());
}

TEST_F(PruebaEditor, UnaRevisionFallidaDejaLaVentanaAbiertaYSeTragaLaSiguienteTecla)
{
    auto e = abre(10001);
    e->bEditClick();
    e->Pages->setCurrentWidget(e->tabNotas);
    // A name of blanks only fails the name check, so the save key stops on the message.
    e->vNombre->setText(QStringLiteral("   "));
    mensajes.expect(QStringLiteral("Debe especificar un nombre para el artículo"), QStringLiteral("Aviso del sistema"),
                    Msg::Info);
    e->vNotaVentas->setFocus();
    // Only a press is sent, without its release, so the state between the failed check and the
    // next release can be seen.
    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    QApplication::sendEvent(e->vNotaVentas, &f11);
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->EnEdicion());
    // The failed check turns back to the General page, though the notes page was current, and
    // leaves CatchKey false.
    EXPECT_EQ(e->Pages->currentWidget(), e->tabDatos);
    EXPECT_FALSE(e->CatchKey);
    // The Enter that closes the message does not move the focus.
    e->vNombre->setFocus();
    QWidget* antes = QApplication::focusWidget();
    // The next release is swallowed: CatchKey turns true again and the focus does not move.
    QKeyEvent suelta(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(e->vNombre, &suelta);
    EXPECT_TRUE(e->CatchKey);
    EXPECT_EQ(QApplication::focusWidget(), antes);
}

TEST_F(PruebaEditor, EscapeEnEdicionPreguntaYEnConsultaCierra)
{
    auto e = abre(10001);
    e->bEditClick();
    // Answering No keeps the editor open and editing; the same Escape answered Yes closes it.
    mensajes.expect(QStringLiteral("¿Desea cancelar la edición del artículo?"), QStringLiteral("Salir"), Msg::Question,
                    Msg::No);
    tecla(e->vNombre, Qt::Key_Escape);
    EXPECT_TRUE(e->isVisible());
    mensajes.expect(QStringLiteral("¿Desea cancelar la edición del artículo?"), QStringLiteral("Salir"), Msg::Question,
                    Msg::Yes);
    tecla(e->vNombre, Qt::Key_Escape);
    EXPECT_FALSE(e->isVisible());

    auto v = abre(10002);
    // In view mode Escape closes at once; no question is expected.
    tecla(v->vNombre, Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(PruebaEditor, GuardarYCerrarEnConsultaCierraYGuardarYNuevoEmpiezaUnoNuevo)
{
    auto e = abre(10001);
    // Save and close with nothing edited just closes the window.
    e->bSaveCloseClick();
    EXPECT_FALSE(e->isVisible());
    auto n = abre(10001);
    // F12 with full rights starts a new article with the defaults: ID 0, edit mode, empty name,
    // storable checked, status "A" and contenido "1".
    tecla(n->vNombre, Qt::Key_F12);
    EXPECT_EQ(n->ID, 0);
    EXPECT_TRUE(n->EnEdicion());
    EXPECT_TRUE(n->vNombre->text().isEmpty());
    EXPECT_TRUE(n->vAlmacenable->isChecked());
    EXPECT_EQ(n->vEstatus->value().toString(), "A");
    EXPECT_EQ(n->vContenido->text(), "1");
}

TEST_F(PruebaEditor, ElPasoRecorreLaListaYSeQuedaEnLosExtremos)
{
    auto e = abre(10001);
    // Ctrl+Shift+Up on the first article steps the fake list, which is clamped, so the editor
    // stays on 10001; Ctrl+Shift+Down moves to 10002 and loads its name.
    tecla(e->vNombre, Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e->ID, 10001);
    tecla(e->vNombre, Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(e->ID, 10002);
    EXPECT_EQ(e->vNombre->text(), "TORNILO 3/8");
    // From 10002 two steps down give 10003 and then 10003 again at the end of the list; stepping
    // leaves view mode as it is.
    e->bDownClick();
    e->bDownClick();
    EXPECT_EQ(e->ID, 10003);
    EXPECT_FALSE(e->EnEdicion());
    // Not while editing.
    e->bEditClick();
    // While editing, stepping up is ignored and the article stays 10003.
    e->bUpClick();
    EXPECT_EQ(e->ID, 10003);
}

TEST_F(PruebaEditor, ElTituloLlevaElNombreFueraDeLaPrimeraPagina)
{
    auto e = abre(10001);
    // Away from the first page the title adds " - " and the article name; back on the first page
    // it is the plain title.
    e->Pages->setCurrentWidget(e->tabVentas);
    EXPECT_EQ(e->windowTitle(), "Artículo - TORNILLO 3/8");
    e->Pages->setCurrentWidget(e->tabDatos);
    EXPECT_EQ(e->windowTitle(), "Artículo");
    // Six pages here, the FPGC field shown in this company, and the TabSheet4 tab hidden.
    EXPECT_EQ(e->Pages->count(), 6);
    EXPECT_FALSE(e->vFPGC->isHidden()); // the column exists here
    EXPECT_FALSE(e->Pages->isTabVisible(e->Pages->indexOf(e->TabSheet4)));
}

TEST_F(PruebaEditor, GuardarConCtrlGVuelveAConsultaYRecargaLaLista)
{
    auto e = abre(10001);
    e->bEditClick();
    // Blanks on both ends of the name are cut on save: the box and the stored row both read
    // "TORNILLO 3/8 GALVANIZADO".
    e->vNombre->setText(QStringLiteral("  TORNILLO 3/8 GALVANIZADO "));
    e->vNotaCompras->setPlainText(QStringLiteral("Pedir por caja"));
    // Ctrl+G saves and stays open in view mode, and asks the list once to reload and stand on
    // 10001.
    tecla(e->vNombre, Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(e->EnEdicion());
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->vNombre->text(), "TORNILLO 3/8 GALVANIZADO");
    ASSERT_EQ(falsa->recargas.size(), 1u);
    EXPECT_EQ(falsa->recargas[0], 10001);
    EXPECT_EQ(empresa.valor(QStringLiteral("select nombre from articulos where articulo_id=10001")).toString(),
              "TORNILLO 3/8 GALVANIZADO");
    EXPECT_EQ(empresa.valor(QStringLiteral("select notas_compras from articulos where articulo_id=10001")).toString(),
              "Pedir por caja");
}

TEST_F(PruebaEditor, UnPrecioRepetidoMuestraSuMensajeYQuedaEnEdicion)
{
    auto e = abre(10001);
    e->bEditClick();
    // A reference, so rows are added to the very table the editor checks.
    MemTable& precios = datos.mPrecios;
    precios.append();
    // Id 1 is taken as already in the article's prices, so posting this row breaks the
    // one-list-per-article rule.
    precios.fieldByName(QStringLiteral("PrecioEmpresaID")).setInteger(1);
    mensajes.expect(QStringLiteral("Solo se puede indicar la misma lista una vez por artículo"),
                    QStringLiteral("Error"), Msg::Error);
    // The failed post returns false and keeps the row in edit state; CatchKey turns false as after
    // the other failed checks.
    EXPECT_FALSE(precios.post());
    EXPECT_TRUE(precios.isEditing());
    EXPECT_FALSE(e->CatchKey);
    // The pending row is cancelled so the taxes table starts from a clean state.
    precios.cancel();

    MemTable& impuestos = datos.mImpuestosArt;
    impuestos.append();
    // Tax 1 and then warehouse 1 repeat in the same way; each table shows its own message and
    // refuses the post.
    impuestos.fieldByName(QStringLiteral("impuesto_id")).setInteger(1);
    mensajes.expect(QStringLiteral("No debe indicar el mismo impuesto dos veces"), QStringLiteral("Error"), Msg::Error);
    EXPECT_FALSE(impuestos.post());
    impuestos.cancel();

    MemTable& niveles = datos.mNivelesInventario;
    niveles.append();
    niveles.fieldByName(QStringLiteral("almacen_id")).setInteger(1);
    mensajes.expect(QStringLiteral("El almacén que indicó ya está en la lista"), QStringLiteral("Error"), Msg::Error);
    EXPECT_FALSE(niveles.post());
    niveles.cancel();
}

TEST_F(PruebaEditor, UnErrorAlGuardarSeMuestraYNoSePierdeNada)
{
    auto e = abre(10001);
    e->bEditClick();
    e->vNombre->setText(QStringLiteral("OTRO NOMBRE"));
    // A key "T38" with a null first value and 2 after it; the message shows the database refuses
    // it as another article's key.
    datos.mClaves.appendRecord({QVariant(), QStringLiteral("T38"), 2});
    mensajes.expect(QStringLiteral("Hay otro artículo con la misma clave, no puede repetirla"),
                    QStringLiteral("Error de datos"), Msg::Error);
    // The failed save keeps everything: window open, edit mode, the typed name, the three keys in
    // memory, and the old name in the database.
    e->bSaveCloseClick();
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->EnEdicion());
    EXPECT_EQ(e->vNombre->text(), "OTRO NOMBRE");
    EXPECT_EQ(datos.mClaves.recordCount(), 3);
    EXPECT_EQ(empresa.valor(QStringLiteral("select nombre from articulos where articulo_id=10001")).toString(),
              "TORNILLO 3/8");
}

TEST_F(PruebaEditor, EntrarAUnaCuadriculaVaciaEnEdicionAgregaUnRenglon)
{
    // A new article (ID 0) opens with no tax rows.
    auto e = abre(0);
    ASSERT_TRUE(e->EnEdicion());
    EXPECT_EQ(datos.mImpuestosArt.recordCount(), 0);
    e->Pages->setCurrentWidget(e->tabVentas);
    // Giving the focus to the empty tax grid while editing adds a row, and it is posted at once
    // with impuesto_id 1.
    e->cxGridImpuestos->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(datos.mImpuestosArt.recordCount(), 1);
    EXPECT_FALSE(datos.mImpuestosArt.isEditing()); // the taxes' empty row is posted
    EXPECT_EQ(datos.mImpuestosArt.fieldByName(QStringLiteral("impuesto_id")).asInteger(), 1);
}

TEST_F(PruebaEditor, LaListaDeArticulosAbreElEditor)
{
    Tfcat_articulos_lista lista;
    preparaLista(lista);
    cargaCompleta(lista);
    // The list's current row is moved to 10012, so the double click opens that article.
    ASSERT_TRUE(lista.mArt.locate(QStringLiteral("ARTICULO_ID"), 10012));
    // The expected dialog runs this code in place of the user: it checks the opened article, edits
    // and saves it, then closes with Rejected.
    dialogos.expect(QStringLiteral("Tfcat_articulos"), [](QDialog& d) {
        auto& e = static_cast<Tfcat_articulos&>(d);
        EXPECT_EQ(e.ID, 10012);
        EXPECT_EQ(e.vNombre->text(), "CEMENTO GRIS 50 KG");
        EXPECT_FALSE(e.EnEdicion());
        e.bEditClick();
        e.vNombre->setText(QStringLiteral("CEMENTO GRIS 50 KG CPC 30R"));
        e.bSaveClick();
        EXPECT_FALSE(e.EnEdicion());
        return int(QDialog::Rejected);
    });
    // The double click opens the editor; the list then reloads and stands on 10012 with the new
    // name and an empty search box.
    lista.cxGrid1DblClick();
    esperaCarga(lista);
    // The list was reloaded and stands on the saved article.
    EXPECT_EQ(lista.IdActual(), 10012);
    EXPECT_EQ(lista.mArt.fieldByName(QStringLiteral("NOMBRE")).asString(), "CEMENTO GRIS 50 KG CPC 30R");
    EXPECT_TRUE(lista.vBusca->text().isEmpty());
    // Global state set in preparaLista is undone so later tests do not see this list's data or
    // editor factory.
    setDatos(nullptr);
    Tfcat_articulos_lista::CreaEditor = nullptr;
}

TEST_F(PruebaEditor, EnterRecorreLasColumnasYAlFinalEmpiezaOtroRenglon)
{
    auto e = abre(10001);
    e->bEditClick();
    e->Pages->setCurrentWidget(e->tabNiveles);
    DataGrid* g = e->cxGridNiveles;
    // Column positions are looked up by field name, so the test does not rely on the grid's column
    // order.
    const int localizacion = g->memModel()->columnOfField(QStringLiteral("localizacion"));
    const int minimo = g->memModel()->columnOfField(QStringLiteral("inv_minimo"));
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, localizacion));
    // Enter inside a row moves to the next column.
    tecla(g, Qt::Key_Return);
    EXPECT_EQ(g->currentIndex().column(), localizacion + 1);
    g->setCurrentIndex(g->model()->index(0, minimo));
    // Enter on the inv_minimo column ends the row: the two rows become three? No, one becomes two,
    // and the cursor lands on almacen_id of the new row 1.
    tecla(g, Qt::Key_Return);
    EXPECT_EQ(datos.mNivelesInventario.recordCount(), 2);
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(g->currentIndex().column(), g->memModel()->columnOfField(QStringLiteral("almacen_id")));
    EXPECT_TRUE(e->isVisible()); // Enter in a grid never reaches the window
}

TEST_F(PruebaEditor, EnterEnUnaClaveSinRolLoPideYNoAvanza)
{
    auto e = abre(0);
    DataGrid* g = e->cxGridClaves;
    g->setFocus();
    QApplication::processEvents();
    MemTable& claves = datos.mClaves;
    ASSERT_EQ(claves.recordCount(), 1);
    // Focusing the grid may already have put the row in edit state; edit() is called only when it
    // has not.
    if (!claves.isEditing())
        claves.edit();
    claves.fieldByName(QStringLiteral("clave")).setString(QStringLiteral("NUEVA"));
    // A key with a text but no role stops Enter on that row.
    claves.fieldByName(QStringLiteral("rol_id")).clear();
    const int rol = g->memModel()->columnOfField(QStringLiteral("rol_id"));
    g->setCurrentIndex(g->model()->index(0, rol));
    mensajes.expect(QStringLiteral("El rol de la clave no ha sido indicado. Indíquelo antes de continuar."),
                    QStringLiteral("Aviso del sistema"), Msg::Info);
    // The message is shown, no row is added, the cursor stays on the role column and the key's
    // release is swallowed.
    tecla(g, Qt::Key_Return);
    EXPECT_EQ(claves.recordCount(), 1);
    EXPECT_EQ(g->currentIndex().column(), rol);
    EXPECT_TRUE(e->CatchKey); // its release was swallowed

    // With a role the row is posted and a new one starts at the key.
    claves.edit();
    // With role 2 set, Enter posts the row and starts the second one at the key column.
    claves.fieldByName(QStringLiteral("rol_id")).setInteger(2);
    tecla(g, Qt::Key_Return);
    EXPECT_EQ(claves.recordCount(), 2);
    EXPECT_EQ(g->currentIndex().column(), g->memModel()->columnOfField(QStringLiteral("clave")));
}

TEST_F(PruebaEditor, UnPrecioNegativoSeRechazaEnLaCelda)
{
    auto e = abre(10001);
    e->bEditClick();
    DataGrid* g = e->cxGridPrecios;
    const int col = g->memModel()->columnOfField(QStringLiteral("Precio"));
    const QModelIndex celda = g->model()->index(0, col);
    QLineEdit editor;
    // The price column's own delegate is called directly with an editor holding "-5".
    editor.setText(QStringLiteral("-5"));
    mensajes.expect(QStringLiteral("El precio no debe ser negativo"), QStringLiteral("Aviso del sistema"), Msg::Info);
    g->itemDelegateForColumn(col)->setModelData(&editor, g->model(), celda);
    // The negative value is refused with a message and the stored price stays 2.5; then "3.75"
    // goes through.
    EXPECT_EQ(datos.mPrecios.asMoney(datos.mPrecios.rowAt(0), 2), Currency::fromDouble(2.5));
    editor.setText(QStringLiteral("3.75"));
    g->itemDelegateForColumn(col)->setModelData(&editor, g->model(), celda);
    EXPECT_EQ(datos.mPrecios.asMoney(datos.mPrecios.rowAt(0), 2), Currency::fromDouble(3.75));
}

TEST_F(PruebaEditorPruebas, SinLaColumnaFpgcNiLineasSusCamposNoSeMuestranNiSeUsan)
{
    auto e = abre(0);
    // Without the FPGC column its field and label are hidden; without lines the line field and its
    // label are disabled.
    EXPECT_TRUE(e->vFPGC->isHidden());
    EXPECT_TRUE(e->lFPGC->isHidden());
    EXPECT_FALSE(e->vLinea->isEnabled());
    EXPECT_FALSE(e->lLinea->isEnabled());
    e->vNombre->setText(QStringLiteral("SIN LINEA"));
    e->vUnidad->setEditText(QStringLiteral("PZA"));
    // A new article with only a name and a unit saves, and its row is stored with
    // linea_articulo_id null.
    e->bSaveClick();
    EXPECT_FALSE(e->EnEdicion());
    EXPECT_EQ(empresa
                  .valor(QStringLiteral(
                      "select count(*) from articulos where nombre='SIN LINEA' and linea_articulo_id is null"))
                  .toInt(),
              1);
}

TEST_F(PruebaEditor, EliminarPreguntaYUnArticuloConMovimientosSeQueda)
{
    auto e = abre(10001);
    mensajes.expect(QStringLiteral("¿Desea eliminar el artículo?"), QStringLiteral("Eliminar"), Msg::Question, Msg::No);
    // Ctrl+E asks first; answering No keeps the window and the article.
    tecla(e->vNombre, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(e->isVisible());
    mensajes.expect(QStringLiteral("¿Desea eliminar el artículo?"), QStringLiteral("Eliminar"), Msg::Question,
                    Msg::Yes);
    mensajes.expect(QStringLiteral("No se puede eliminar el artículo porque tiene movimientos capturados"),
                    QStringLiteral("Error de datos"), Msg::Error);
    // Answering Yes for an article with movements shows the error, and the row stays in the
    // database.
    tecla(e->vNombre, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(empresa.valor(QStringLiteral("select count(*) from articulos where articulo_id=10001")).toInt(), 1);

    // Not in edit mode.
    e->bEditClick();
    // In edit mode Ctrl+E is pressed with no message expected.
    tecla(e->vNombre, Qt::Key_E, Qt::ControlModifier);
}

TEST_F(PruebaEditor, UnPrecioQuitadoConCtrlSuprSeBorraAlGuardar)
{
    auto e = abre(10001);
    e->bEditClick();
    e->Pages->setCurrentWidget(e->tabVentas);
    DataGrid* g = e->cxGridPrecios;
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 0));
    // Ctrl+Del on the first price row removes it from memory, leaving one of its two rows.
    tecla(g, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(datos.mPrecios.recordCount(), 1);
    // The save removes it from the database too; list() joins the remaining ids, so only "2" is
    // left.
    tecla(e->vNombre, Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(e->EnEdicion());
    EXPECT_EQ(
        empresa.valor(QStringLiteral("select list(precio_empresa_id) from precios_articulos where articulo_id=10001"))
            .toString(),
        "2");
}

TEST_F(PruebaEditor, EscapeEnUnaCeldaNoCierraLaVentana)
{
    auto e = abre(10001);
    e->bEditClick();
    DataGrid* g = e->cxGridClaves;
    g->setFocus();
    const QModelIndex celda = g->model()->index(0, g->memModel()->columnOfField(QStringLiteral("clave")));
    g->setCurrentIndex(celda);
    // The key cell's editor is opened so the Escape reaches the cell editor and not the window.
    g->edit(celda);
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && enEditorDeCelda(editor));
    // Escape only ends the cell edit: the editor stays open and in edit mode.
    tecla(editor, Qt::Key_Escape); // no close question expected
    EXPECT_TRUE(e->isVisible());
    EXPECT_TRUE(e->EnEdicion());
}

// Pictures of every page for a look by eye: only when MERVANE_CAPTURAS names
// a folder.
TEST_F(PruebaEditor, CapturasDeLasPaginas)
{
    const QString carpeta = qEnvironmentVariable("MERVANE_CAPTURAS");
    // Without a folder named, the captures are skipped.
    if (carpeta.isEmpty())
        GTEST_SKIP() << "MERVANE_CAPTURAS not set";
    // The session's metadata database is connected with the admin parameters before the editor
    // opens.
    FbDatabase& meta = empresa.sesion().fbMetadatos;
    meta.setDatabaseName(empresa.instalacion().metadataDb());
    meta.setParams(Installation::adminParams());
    meta.connect();
    auto e = abre(10001);
    e->bEditClick();
    capturaPaginas(*e, *e->Pages, carpeta, QStringLiteral("articulo"));
}

// The demo's merge from the list: the two CEMENTO GRIS articles selected,
// Enter, the preview, the save; then "Guardar y nuevo" starts a plain new
// article that leaves the kept one alone.
TEST_F(PruebaEditor, DosArticulosSeleccionadosYEnterSeUnificanConVistaPrevia)
{
    Tfcat_articulos_lista lista;
    preparaLista(lista);
    lista.resize(1000, 600);
    lista.show();
    // The list's timer is stopped before the load so it cannot fire during the test.
    lista.Timer->stop();
    cargaCompleta(lista);
    const std::vector<int> visibles = idsVisibles(lista);
    // Position of an id among the visible rows; an absent id gives the count of rows, hence the
    // check against size.
    const auto pos = [&](int id) { return int(std::find(visibles.begin(), visibles.end(), id) - visibles.begin()); };
    ASSERT_LT(pos(10051), int(visibles.size()));
    seleccionaRenglones(lista, {pos(10012), pos(10051)});
    // Sales detail rows of both articles; after the merge all of them must belong to 10012.
    const int documentos
        = empresa.valor("select count(*) from doctos_ve_det where articulo_id in (10012, 10051)").toInt();

    dialogos.expect(QStringLiteral("Tfcat_articulos"), [&](QDialog& d) {
        auto& e = static_cast<Tfcat_articulos&>(d);
        // The merge editor opens on the first selected article, already editing, with stepping
        // off, the preview as the last tool and delete hidden.
        EXPECT_TRUE(e.Unificado);
        EXPECT_EQ(e.ID, 10012);
        EXPECT_TRUE(e.EnEdicion());
        EXPECT_FALSE(e.bUp->isEnabled());
        QAction* vista = e.ToolBar->actions().constLast();
        EXPECT_EQ(e.ToolBar->widgetForAction(vista), e.bVistaPrevia);
        EXPECT_TRUE(vista->isVisible());
        QAction* eliminar = nullptr;
        for (QAction* a : e.ToolBar->actions())
            if (e.ToolBar->widgetForAction(a) == e.bDel)
                eliminar = a;
        EXPECT_TRUE(eliminar && !eliminar->isVisible());
        qint64 movidas = 0;
        // The preview is a nested dialog: the third column of its table is summed as moved rows
        // and must match the total in lbTotales.
        dialogos.expect(QStringLiteral("TfVistaConsolidacion"), [&](QDialog& v) {
            auto* tabla = v.findChild<QAbstractItemView*>(QStringLiteral("Tabla"));
            EXPECT_TRUE(tabla && tabla->model()->rowCount() > 0);
            for (int r = 0; tabla && r < tabla->model()->rowCount(); ++r)
                movidas += tabla->model()->index(r, 2).data().toLongLong();
            EXPECT_TRUE(v.findChild<QLabel*>(QStringLiteral("lbTotales"))
                            ->text()
                            .startsWith(QStringLiteral("Total: %1 renglones se mueven").arg(movidas)));
            return int(QDialog::Rejected);
        });
        e.bVistaPrevia->click();
        EXPECT_GT(movidas, 0);
        // The preview writes nothing: 10051 still exists.
        EXPECT_EQ(empresa.valor("select count(*) from articulos where articulo_id = 10051").toInt(), 1);
        // Two principal keys: the check refuses until one role changes.
        mensajes.expect(QStringLiteral("Solo debe haber una clave principal"), QStringLiteral("Aviso del sistema"),
                        Msg::Info);
        // Two principal keys after the merge refuse the save until dejaUnaPrincipal leaves one;
        // the second save then deletes 10051 and moves its sales rows to 10012.
        e.bSaveClick();
        EXPECT_TRUE(e.EnEdicion());
        e.Articulo.claves().dejaUnaPrincipal(e.Articulo.iRolPal(), 2);
        e.bSaveClick();
        EXPECT_FALSE(e.EnEdicion());
        EXPECT_EQ(empresa.valor("select count(*) from articulos where articulo_id = 10051").toInt(), 0);
        EXPECT_EQ(empresa.valor("select count(*) from doctos_ve_det where articulo_id = 10012").toInt(), documentos);
        // The merge is over: the preview gives its place back to the delete button.
        EXPECT_FALSE(vista->isVisible());
        EXPECT_TRUE(eliminar && eliminar->isVisible());

        // The kept article's inventory levels are kept as text to show later that the next new
        // article leaves them alone.
        const QString niveles = FbTestDb::rows(empresa.sesion().fbDatabase,
                                               "select nivel_art_id from niveles_articulos where articulo_id = 10012");
        // Save and new ends the merge: the flag is off, the preview stays hidden and ID is 0.
        e.bSaveNewClick();
        EXPECT_FALSE(e.Unificado);
        EXPECT_FALSE(vista->isVisible());
        EXPECT_EQ(e.ID, 0);
        e.vNombre->setText(QStringLiteral("ARTICULO NUEVO TRAS UNIFICAR"));
        e.vUnidad->setEditText(QStringLiteral("PZA"));
        e.bSaveClick();
        EXPECT_FALSE(e.EnEdicion());
        // The new article gets its own id and the levels of 10012 are the same as before.
        EXPECT_NE(e.ID, 10012);
        EXPECT_EQ(FbTestDb::rows(empresa.sesion().fbDatabase,
                                 "select nivel_art_id from niveles_articulos where articulo_id = 10012"),
                  niveles);
        return int(QDialog::Rejected);
    });
    // Enter on the list with two rows selected opens the editor in merge mode.
    pulsa(lista.cxGrid1, Qt::Key_Return);
    esperaCarga(lista);
    // Checks that every expected dialog was shown.
    dialogos.verify();
    EXPECT_EQ(empresa.valor("select count(*) from articulos where articulo_id = 10012").toInt(), 1);
    setDatos(nullptr);
    Tfcat_articulos_lista::CreaEditor = nullptr;
}

// Closing a merge editor without saving leaves every row as it was.
TEST_F(PruebaEditor, CerrarUnaUnificacionSinGuardarNoCambiaNada)
{
    const QString consulta = QStringLiteral("select articulo_id, nombre from articulos order by 1");
    // Articles and keys are read before as text, to compare after the close.
    const QString antes = FbTestDb::rows(empresa.sesion().fbDatabase, consulta)
        + FbTestDb::rows(empresa.sesion().fbDatabase, "select * from claves_articulos order by 1");
    class ListaDos : public ListaFalsa {
    public:
        using ListaFalsa::ListaFalsa;
        // Two selected ids make the editor merge 10012 and 10051, while stepping sees only 10012.
        std::vector<qint64> idsSeleccionados() const override { return {10012, 10051}; }
    };
    auto e = std::make_unique<Tfcat_articulos>(
        datos, std::make_unique<ListaDos>(std::vector<int> {10012}, 0, Sesion::TodosLosDerechos));
    e->Unificado = true;
    e->Muestra();
    e->show();
    // The merge puts the keys of both articles in memory, three rows.
    EXPECT_EQ(datos.mClaves.recordCount(), 3);
    mensajes.expect(QStringLiteral("¿Desea cancelar la edición del artículo?"), QStringLiteral("Salir"), Msg::Question,
                    Msg::Yes);
    // Closing asks the edit question; answered Yes, nothing of the merge reaches the database.
    e->close();
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(FbTestDb::rows(empresa.sesion().fbDatabase, consulta)
                  + FbTestDb::rows(empresa.sesion().fbDatabase, "select * from claves_articulos order by 1"),
              antes);
}

// Notes keep the ERP's line breaks (CR LF) through the window: the stored
// lines of the kept article, the absorbed article's note joined after them,
// and what the user types in the memo.
TEST_F(PruebaEditor, LasNotasUnidasYGuardadasLlevanCRLF)
{
    // The kept article has a two-line sales note and no purchase note; the absorbed one has a
    // sales note and a two-line purchase note.
    empresa.ejecuta({"update articulos set notas_ventas = 'Primera' || ascii_char(13) || ascii_char(10) || 'Segunda',"
                     " notas_compras = null where articulo_id = 10012",
                     "update articulos set notas_ventas = 'De la otra', notas_compras = 'Comprar' || ascii_char(13) "
                     "|| ascii_char(10) || 'poco' where articulo_id = 10051"});
    class ListaDos : public ListaFalsa {
    public:
        using ListaFalsa::ListaFalsa;
        std::vector<qint64> idsSeleccionados() const override { return {10012, 10051}; }
    };
    auto e = std::make_unique<Tfcat_articulos>(
        datos, std::make_unique<ListaDos>(std::vector<int> {10012}, 0, Sesion::TodosLosDerechos));
    e->Unificado = true;
    muestraEditor(*e);
    ASSERT_TRUE(e->EnEdicion());
    // One principal key is left first so the merge save passes its check.
    e->Articulo.claves().dejaUnaPrincipal(e->Articulo.iRolPal(), 2);
    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    // CR and LF are shown as <CR> and <LF>, and the sales and purchase notes are joined with '|'
    // for one compare.
    const auto notas = [&] {
        return empresa
            .valor("select replace(replace(notas_ventas, ascii_char(13), '<CR>'), ascii_char(10), '<LF>')"
                   " || '|' || replace(replace(notas_compras, ascii_char(13), '<CR>'), ascii_char(10), "
                   "'<LF>') from articulos where articulo_id = 10012")
            .toString();
    };
    // The absorbed sales note is appended after the kept one with CR LF; the null purchase note
    // takes the absorbed one as it stood.
    EXPECT_EQ(notas(), QStringLiteral("Primera<CR><LF>Segunda<CR><LF>De la otra|Comprar<CR><LF>poco"));

    // A line the user adds in the memo is stored the same way.
    e->bEditClick();
    // The memo's "\n" is stored as CR LF like the lines already there.
    e->vNotaCompras->setPlainText(e->vNotaCompras->toPlainText() + QStringLiteral("\nurgente"));
    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    EXPECT_EQ(notas(), QStringLiteral("Primera<CR><LF>Segunda<CR><LF>De la otra|Comprar<CR><LF>poco<CR><LF>urgente"));
}

// "Conten&ido:" takes a whole number of at least 1 when typed: an empty box
// or 0 stops the save on the General page with nothing written; a stored
// fraction shows whole and is saved back as it was.
TEST_F(PruebaEditor, ElContenidoTecleadoEsUnEnteroDesdeUnoYElGuardadoNoSeCorta)
{
    // One case of the contenido box: what is typed, whether the save must pass, and the stored
    // value expected after it.
    struct Caso {
        const char* nombre;
        const char* tecleado; // null: the box left as shown
        bool valido;
        const char* guardado; // contenido_unidad_compra after the save
    };
    // The stored 2.5 kept as shown, an empty box, 0, and 7.
    const Caso casos[] = {
        {"fracción guardada", nullptr, true, "2.5"},
        {"vacío", "", false, "2.5"},
        {"cero", "0", false, "2.5"},
        {"entero", "7", true, "7"},
    };
    // A fraction is stored first so each case starts from 2.5.
    empresa.ejecuta({"update articulos set contenido_unidad_compra = 2.5 where articulo_id = 10001"});
    const QString renglon = QStringLiteral("select * from articulos where articulo_id = 10001");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto e = abre(10001);
        // The row is read before the save so a refused save can be shown to write nothing.
        const QString antes = FbTestDb::rows(empresa.sesion().fbDatabase, renglon);
        if (!c.tecleado) {
            // With nothing typed the box shows the stored 2.5.
            EXPECT_EQ(e->vContenido->text(), "2.5");
        }
        e->bEditClick();
        if (c.tecleado) {
            // All text is selected and erased with Backspace, so the typed text replaces it.
            e->vContenido->selectAll();
            e->vContenido->setFocus();
            pulsa(e->vContenido, Qt::Key_Backspace);
            teclea(e->vContenido, QString::fromLatin1(c.tecleado));
            EXPECT_EQ(e->vContenido->text(), QString::fromLatin1(c.tecleado));
        }
        if (!c.valido)
            mensajes.expect(QStringLiteral("El contenido debe ser un número entero mayor o igual a 1"),
                            QStringLiteral("Aviso del sistema"), Msg::Info);
        // The notes page is current so the refused save can be seen to return to the General page.
        e->Pages->setCurrentWidget(e->tabNotas);
        e->bSaveClick();
        EXPECT_EQ(e->EnEdicion(), !c.valido);
        if (!c.valido) {
            // A refused contenido returns to the General page, puts the focus on the box and
            // leaves the row unchanged.
            EXPECT_EQ(e->Pages->currentWidget(), e->tabDatos);
            EXPECT_EQ(QApplication::focusWidget(), e->vContenido);
            EXPECT_EQ(FbTestDb::rows(empresa.sesion().fbDatabase, renglon), antes);
            // The editor is closed answering Yes, so the next case opens a fresh one.
            mensajes.expect(QStringLiteral("¿Desea cancelar la edición del artículo?"), QStringLiteral("Salir"), 0,
                            Msg::Yes);
            e->close();
        }
        // Empty and 0 keep 2.5, the untouched box saves 2.5 back, and 7 is stored as 7.
        EXPECT_EQ(empresa.valor("select contenido_unidad_compra from articulos where articulo_id = 10001").toString(),
                  c.guardado);
    }
}
