/*
 * Runs a catalog record's editor window: a toolbar of save, edit, delete, step and merge-preview
 * actions over a tab of pages. Loading, checking and saving are left to RegistroCatalogo, and the
 * list the record came from is reached through ListaEditor. Pages register areas and detail grids
 * with access bits, and aplicaModo enables each one only in edit mode when Acceso has its bit. An
 * application-wide event filter routes keys: Enter in a registered grid walks its editable cells
 * and appends rows, and the window's shortcuts act on the press. Muestra must run once the pages
 * exist.
 */
#include "catalog/ui/TfEditorCatalogo.h"

#include "catalog/ErrorDatos.h"
#include "catalog/ListaEditor.h"
#include "catalog/RegistroCatalogo.h"
#include "catalog/ui/AtributosForma.h"
#include "catalog/ui/TfVistaConsolidacion.h"
#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalRunner.h"
#include "shared/ui/FuncionesForma.h"
#include "util/Util.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The hourglass for a scope.
class Espera {
public:
    // The destructor restores the cursor, so it comes back even when the scope is left by an
    // exception.
    Espera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Espera() { QApplication::restoreOverrideCursor(); }
};

// A toolbar button with a standard icon that never takes the focus, so a click leaves the focus,
// and any cell being typed in, where it was.
QToolButton* boton(QToolBar* barra, const char* nombre, const QString& texto, const QString& hint,
                   QStyle::StandardPixmap imagen, bool conTexto)
{
    auto* b = new QToolButton(barra);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(texto);
    b->setToolTip(hint);
    b->setIcon(barra->style()->standardIcon(imagen));
    b->setToolButtonStyle(conTexto ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    barra->addWidget(b);
    return b;
}

// The nearest DataGrid among w and its ancestors, or null; this finds the grid from a cell editor
// inside it.
DataGrid* gridDe(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (auto* g = qobject_cast<DataGrid*>(const_cast<QWidget*>(p)))
            return g;
    return nullptr;
}

} // namespace

// True when w, or one of its ancestors, is a direct child of an item view's viewport, which is
// where the views place their cell editors.
bool enEditorDeCelda(const QWidget* w)
{
    for (const QWidget* p = w; p && p->parentWidget(); p = p->parentWidget()) {
        const QWidget* padre = p->parentWidget();
        if (auto* vista = qobject_cast<const QAbstractItemView*>(padre ? padre->parentWidget() : nullptr))
            if (padre == vista->viewport())
                return true;
    }
    return false;
}

TfEditorCatalogo::TfEditorCatalogo(const DefinicionEditor& def, RegistroCatalogo& registro, ListaEditor* lista,
                                   QWidget* parent)
    : QDialog(parent)
    , m_def(def)
    , m_registro(registro)
    , m_lista(lista)
{
    construye();
    // Filtering the whole application lets the window see the keys and focus changes of every
    // child, including cell editors the grids create later; the destructor removes the filter.
    qApp->installEventFilter(this);
}

TfEditorCatalogo::~TfEditorCatalogo()
{
    // Removed first, so no event reaches the window while it is being torn down.
    qApp->removeEventFilter(this);
    // The detail tables may outlive the window (the reference data module's
    // do): its handlers go with it.
    for (const Grid& g : m_grids)
        if (MemTable* t = g.grid ? g.grid->table() : nullptr) {
            t->setOnPostError(nullptr);
            t->disconnect(this);
        }
}

void TfEditorCatalogo::construye()
{
    const TextosEditor& t = m_def.Textos;
    setWindowTitle(t.Titulo);
    setModal(true);
    // A fixed-size dialog with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(4);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(20, 20));
    layout->addWidget(ToolBar);

    bSaveClose = boton(ToolBar, "bSaveClose", QStringLiteral("&Guardar y cerrar"),
                       QStringLiteral("Guardar y cerrar (F11)"), QStyle::SP_DialogSaveButton, true);
    bSaveNew = boton(ToolBar, "bSaveNew", QStringLiteral("G&uardar y nuevo"), QStringLiteral("Guardar y nuevo (F12)"),
                     QStyle::SP_FileIcon, true);
    ToolBar->addSeparator();
    acEdit = new QAction(this);
    acEdit->setObjectName(QStringLiteral("acEdit"));
    acEdit->setCheckable(true);
    acEdit->setToolTip(QStringLiteral("Modificar (Ctrl + M)"));
    acEdit->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    bEdit = new QToolButton(ToolBar);
    bEdit->setObjectName(QStringLiteral("bEdit"));
    bEdit->setDefaultAction(acEdit);
    bEdit->setFocusPolicy(Qt::NoFocus);
    bEdit->setAutoRaise(true);
    ToolBar->addWidget(bEdit);
    bDel = boton(ToolBar, "bDel", t.HintEliminar, t.HintEliminar, QStyle::SP_TrashIcon, true);
    // The action addWidget just made for bDel; it is kept because a widget on a toolbar is shown
    // and hidden through its action.
    m_accionEliminar = ToolBar->actions().constLast();
    ToolBar->addSeparator();
    bUp = boton(ToolBar, "bUp", QStringLiteral("Arriba"), t.HintAnterior, QStyle::SP_ArrowUp, false);
    bDown = boton(ToolBar, "bDown", QStringLiteral("Abajo"), t.HintSiguiente, QStyle::SP_ArrowDown, false);
    ToolBar->addSeparator();
    bVistaPrevia = boton(ToolBar, "bVistaPrevia", QStringLiteral("Vista previa de la consolidación"),
                         QStringLiteral("Vista previa de la consolidación"), QStyle::SP_FileDialogContentsView, true);
    m_accionVistaPrevia = ToolBar->actions().constLast();
    // Shown only while a merge is being edited; see muestraModoConsolidacion.
    m_accionVistaPrevia->setVisible(false);

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    auto* cuerpo = new QVBoxLayout;
    cuerpo->setContentsMargins(6, 0, 6, 0);
    cuerpo->addWidget(Pages);
    layout->addLayout(cuerpo);

    connect(bSaveClose, &QToolButton::clicked, this, &TfEditorCatalogo::bSaveCloseClick);
    connect(bSaveNew, &QToolButton::clicked, this, &TfEditorCatalogo::bSaveNewClick);
    connect(acEdit, &QAction::triggered, this, &TfEditorCatalogo::bEditClick);
    connect(bDel, &QToolButton::clicked, this, &TfEditorCatalogo::bDelClick);
    connect(bUp, &QToolButton::clicked, this, &TfEditorCatalogo::bUpClick);
    connect(bDown, &QToolButton::clicked, this, &TfEditorCatalogo::bDownClick);
    connect(bVistaPrevia, &QToolButton::clicked, this, &TfEditorCatalogo::bVistaPreviaClick);
    // Changing page retitles the window, which shows the record's name on every page but the
    // first.
    connect(Pages, &QTabWidget::currentChanged, this, [this] { actualizaTitulo(); });
}

bool TfEditorCatalogo::EnEdicion() const
{
    // Edit mode is the checked state of acEdit; no other flag holds it.
    return acEdit->isChecked();
}

void TfEditorCatalogo::agregaArea(quint32 bit, QWidget* area)
{
    m_areas.push_back({bit, area});
}

void TfEditorCatalogo::agregaGrid(DataGrid* grid, quint32 bit, bool posteaVacio, const QString& duplicado,
                                  const QString& campo, FinRenglon fin)
{
    // The entry bit starts equal to the grid's own bit, and bitAlEntrar may change it later. The
    // table's post errors go to DoPostError with this grid's message and field.
    m_grids.push_back({grid, bit, posteaVacio, std::move(fin), bit});
    grid->installEventFilter(this);
    if (MemTable* t = grid->table())
        t->setOnPostError(
            [this, grid, duplicado, campo](MemTable&, const MemTableError&) { DoPostError(grid, duplicado, campo); });
}

// Sets the second bit that entraGrid checks before it starts a first row.
void TfEditorCatalogo::bitAlEntrar(DataGrid* grid, quint32 bit)
{
    for (Grid& g : m_grids)
        if (g.grid == grid)
            g.bitEntrada = bit;
}

bool TfEditorCatalogo::finClave(MemTable& t, const QString& campoClave, const QString& campoRol, QString& foco)
{
    // The row under edit if there is one, otherwise the current row; with no row the key is not
    // finished.
    const int row = t.isEditing() ? t.editingRow() : t.currentRow();
    if (row < 0)
        return false;
    // Column 2 holds the role and column 1 the key. A missing or non-positive role sends foco to
    // the role field and refuses. Otherwise foco names the key field, and the answer is true only
    // when the key is not empty.
    if (t.isNull(row, 2) || t.asInteger(row, 2) <= 0) {
        CatchKey = false;
        Mensaje(QStringLiteral("El rol de la clave no ha sido indicado. Indíquelo antes de continuar."),
                QStringLiteral("Aviso del sistema"), Msg::Info);
        foco = campoRol;
        return false;
    }
    foco = campoClave;
    return !EsVacio(t.asString(row, 1));
}

void TfEditorCatalogo::agregaPaginaAtributos(QWidget* pagina)
{
    // Its construye runs later, in Muestra.
    m_atributos = new AtributosForma(m_registro.atributos(), pagina);
}

void TfEditorCatalogo::DoPostError(DataGrid* grid, const QString& mensaje, const QString& campo)
{
    // The row stays being edited; the Enter that closes the message must
    // not act on the window.
    CatchKey = false;
    // Counted so that enterEnGrid can tell a refused commit from a successful one.
    ++m_rechazos;
    Mensaje(mensaje, QStringLiteral("Error"), Msg::Error);
    if (!campo.isEmpty() && grid->memModel()) {
        const int col = grid->memModel()->columnOfField(campo);
        const QModelIndex actual = grid->currentIndex();
        if (col >= 0)
            grid->setCurrentIndex(grid->model()->index(std::max(0, actual.row()), col));
        grid->setFocus();
    }
}

void TfEditorCatalogo::Muestra()
{
    // The record takes the list's access before prepara, and the buttons below follow that access.
    if (m_lista)
        m_registro.Acceso = m_lista->acceso();
    m_registro.prepara();
    if (m_atributos) {
        m_atributos->construye();
    }
    // A merge loads the list's selected ids, with the kept one first, and opens in edit mode. An
    // existing record opens in the current mode, which starts unchecked. ID 0 starts a new record.
    if (m_registro.Unificado) {
        if (m_lista)
            m_registro.Seleccion = m_lista->idsSeleccionados();
        m_registro.cargaUnificada();
        muestraRegistro();
        entraEdicion();
    } else if (m_registro.ID != 0) {
        m_registro.carga();
        muestraRegistro();
        aplicaModo();
    } else {
        Nuevo();
    }
    const quint32 acceso = m_registro.Acceso;
    // Access above 7 allows editing. acEdit also stays enabled while already in edit mode (after
    // Nuevo or a merge), whatever the access.
    bEdit->setEnabled(acceso > 7);
    acEdit->setEnabled(acceso > 7 || EnEdicion());
    bDel->setEnabled(acceso & BitEliminar);
    bSaveNew->setEnabled(acceso & BitGuardarNuevo);
    // A merge is not stepped through the list.
    if (m_registro.Unificado) {
        bUp->setEnabled(false);
        bDown->setEnabled(false);
    }
    muestraModoConsolidacion();
    actualizaTitulo();
}

void TfEditorCatalogo::limpia()
{
    for (int i = 0; i < Pages->count(); ++i) {
        QWidget* pagina = Pages->widget(i);
        // The attributes page is skipped, since AtributosForma fills it itself.
        if (m_atributos && m_atributos->ScrollBox->parentWidget() == pagina)
            continue;
        LimpiaControles(*pagina);
    }
}

void TfEditorCatalogo::Nuevo()
{
    // Any merge ends first, so the new record is a plain one and the delete button shows again.
    m_registro.terminaConsolidacion();
    muestraModoConsolidacion();
    limpia();
    m_registro.nuevo();
    muestraRegistro();
    entraEdicion();
    // The name field gets the focus only when the first page is already current; coming from
    // another page it does not.
    if (Pages->currentIndex() == 0 && campoNombre())
        campoNombre()->setFocus();
    Pages->setCurrentIndex(0);
    actualizaTitulo();
}

void TfEditorCatalogo::entraEdicion()
{
    acEdit->setChecked(true);
    aplicaModo();
}

void TfEditorCatalogo::aplicaModo()
{
    const bool edicion = EnEdicion();
    const quint32 acceso = m_registro.Acceso;
    for (const Area& a : m_areas)
        HabilitaControles(*a.widget, edicion && (acceso & a.bit));
    for (const Grid& g : m_grids)
        g.grid->setEditingAllowed(edicion && (acceso & g.bit));
    if (m_atributos)
        m_atributos->habilita(edicion && (acceso & BitAtributos));
    aplicaCampos();
}

void TfEditorCatalogo::bEditClick()
{
    // What the window shows must be the database's before it is changed.
    if (m_porLeer && !recupera())
        return;
    // A latching button: a click while down leaves it down.
    if (!acEdit->isChecked())
        acEdit->setChecked(true);
    aplicaModo();
}

void TfEditorCatalogo::quedaSinLeer(const std::exception_ptr& e)
{
    CatchKey = false;
    // Marks the window as not showing the database, leaves edit mode and reports the load error,
    // so bEditClick reads the record again before the next change.
    m_porLeer = true;
    acEdit->setChecked(false);
    aplicaModo();
    muestraErrorDatos(e, PasoDatos::Carga, m_def.catalogo);
}

bool TfEditorCatalogo::recupera()
{
    try {
        Espera espera;
        // A record never saved is started afresh; a saved one is read again from the database.
        if (m_registro.ID == 0) {
            Nuevo();
        } else {
            m_registro.recarga();
            muestraRegistro();
        }
    } catch (...) {
        quedaSinLeer(std::current_exception());
        return false;
    }
    // Only a successful read clears m_porLeer.
    m_porLeer = false;
    actualizaTitulo();
    return true;
}

void TfEditorCatalogo::muestraAviso(const AvisoEditor& a)
{
    CatchKey = false;
    Mensaje(a.texto, a.titulo, a.tipo);
    // The page is looked up by object name anywhere below the window, and switched to only when it
    // is one of the tabs.
    if (!a.pagina.isEmpty())
        if (auto* pagina = findChild<QWidget*>(a.pagina); pagina && Pages->indexOf(pagina) >= 0)
            Pages->setCurrentWidget(pagina);
    if (a.foco.isEmpty())
        return;
    QWidget* w = findChild<QWidget*>(a.foco);
    if (!w)
        return;
    w->setFocus();
    // In a grid the cell moves to the named field's column (or stays in the current column) on the
    // given row (or the current one), and only when that row exists.
    if (auto* g = qobject_cast<DataGrid*>(w); g && g->memModel()) {
        const int col
            = a.campo.isEmpty() ? std::max(0, g->currentIndex().column()) : g->memModel()->columnOfField(a.campo);
        const int row = a.renglon >= 0 ? a.renglon : std::max(0, g->currentIndex().row());
        if (col >= 0 && row < g->model()->rowCount())
            g->setCurrentIndex(g->model()->index(row, col));
    }
}

void TfEditorCatalogo::bSaveClick()
{
    if (!EnEdicion())
        return;
    // A cell being typed in is committed first.
    if (QWidget* f = QApplication::focusWidget(); f && enEditorDeCelda(f))
        if (DataGrid* g = gridDe(f))
            g->setFocus();
    // A false answer stops the save before anything is read from the controls.
    if (!m_registro.posteaPendientes()) {
        CatchKey = false;
        return;
    }
    if (m_atributos)
        m_atributos->lee();
    leeControles();
    std::optional<AvisoEditor> problema;
    try {
        problema = m_registro.valida();
    } catch (...) {
        // The checks read the database too: a failure there (the connection
        // lost) is a save that did not happen, and the window keeps its data.
        const MensajeDatos m
            = traduceErrorDatos(std::current_exception(), PasoDatos::Guardado, m_registro.definicion().catalogo);
        problema = AvisoEditor {m.texto, m.titulo, m.tipo, {}, {}, {}, -1};
    }
    muestraRegistro(); // the trimmed texts
    if (problema) {
        muestraAviso(*problema);
        return;
    }
    CatchKey = true;
    bool ok;
    {
        Espera espera;
        ok = m_registro.guarda();
    }
    if (!ok) {
        // A failed save that left no fallo shows nothing here.
        if (m_registro.fallo())
            muestraAviso(*m_registro.fallo());
        return;
    }
    muestraRegistro();
    // Edit mode is left only after a successful save; bSaveCloseClick and bSaveNewClick test that
    // through EnEdicion.
    acEdit->setChecked(false);
    aplicaModo();
    muestraModoConsolidacion();
    // Saved; only the reading back failed: the record is read again before
    // the next change.
    m_porLeer = m_registro.sinReleer().has_value();
    if (m_porLeer)
        muestraAviso(*m_registro.sinReleer());
    // The list is reloaded and positioned on the saved record, which may be a new one.
    if (m_lista) {
        Espera espera;
        m_lista->recargaYUbica(m_registro.ID);
    }
}

void TfEditorCatalogo::bSaveCloseClick()
{
    // A failed save keeps edit mode, so the test below keeps the window open.
    if (EnEdicion())
        bSaveClick();
    if (!EnEdicion()) {
        // m_cerrando lets closeEvent and reject skip the close question.
        m_cerrando = true;
        accept();
    }
}

void TfEditorCatalogo::bSaveNewClick()
{
    if (!bSaveNew->isEnabled())
        return;
    if (EnEdicion()) {
        bSaveClick();
        if (EnEdicion())
            return;
    }
    // With ID 0, Nuevo starts a blank record, and a later recupera starts another one if the
    // defaults fail.
    m_registro.ID = 0;
    try {
        Nuevo();
        m_porLeer = false;
    } catch (...) {
        // The new record's defaults could not be read: nothing half-made is
        // left to be saved.
        quedaSinLeer(std::current_exception());
    }
}

void TfEditorCatalogo::bDelClick()
{
    // Deleting works only outside edit mode, on a saved record, and after the user confirms.
    if (!bDel->isEnabled() || EnEdicion() || m_registro.ID == 0)
        return;
    const TextosEditor& t = m_def.Textos;
    if (Mensaje(t.PreguntaElimina, QStringLiteral("Eliminar"), Msg::Question) != Msg::Yes)
        return;
    bool ok;
    {
        Espera espera;
        ok = m_registro.elimina();
    }
    if (!ok) {
        if (m_registro.fallo())
            muestraAviso(*m_registro.fallo());
        return;
    }
    // The record's row leaves the list before the window closes.
    if (m_lista)
        m_lista->quitaActual();
    m_cerrando = true;
    accept();
}

void TfEditorCatalogo::paso(bool siguiente)
{
    // Stepping is off in edit mode, during a merge and without a list; an id of 0 or less means
    // there is no record that way.
    if (EnEdicion() || m_registro.Unificado || !m_lista)
        return;
    const qint64 id = siguiente ? m_lista->siguiente() : m_lista->anterior();
    if (id <= 0)
        return;
    const qint64 antes = m_registro.ID;
    m_registro.ID = id;
    try {
        Espera espera;
        m_registro.carga();
    } catch (...) {
        // Nothing was being edited: the window stays on the record it shows,
        // and the step can be pressed again.
        m_registro.ID = antes;
        // The list is stepped back the other way so it stays on the record shown; when it returned
        // the same id it is left as it is.
        if (id != antes)
            siguiente ? m_lista->anterior() : m_lista->siguiente();
        muestraErrorDatos(std::current_exception(), PasoDatos::Carga, m_registro.definicion().catalogo);
        return;
    }
    m_porLeer = false;
    muestraRegistro();
    aplicaModo();
    actualizaTitulo();
}

void TfEditorCatalogo::bUpClick()
{
    paso(false);
}

void TfEditorCatalogo::bDownClick()
{
    paso(true);
}

void TfEditorCatalogo::muestraModoConsolidacion()
{
    // The preview takes the place of the delete button, which a merge (in
    // edit mode until saved) cannot use: both fit the window's width.
    m_accionVistaPrevia->setVisible(m_registro.Unificado);
    m_accionEliminar->setVisible(!m_registro.Unificado);
}

void TfEditorCatalogo::bVistaPreviaClick()
{
    if (!m_registro.Unificado)
        return;
    ResultadoConsolidacion resultado;
    try {
        Espera espera;
        resultado = m_registro.vistaPrevia();
    } catch (const std::exception& e) {
        CatchKey = false;
        muestraErrorDatos(e, PasoDatos::Consolidacion, m_def.catalogo);
        return;
    }
    // The preview dialog lives only for its modal run.
    TfVistaConsolidacion vista(resultado, this);
    runModal(vista);
}

void TfEditorCatalogo::actualizaTitulo()
{
    const QString titulo = m_def.Textos.Titulo;
    // Page 0 (or no page at all) shows the bare title; any other page shows "title - record name".
    setWindowTitle(Pages->currentIndex() <= 0 ? titulo : titulo + QStringLiteral(" - ") + nombreRegistro());
}

bool TfEditorCatalogo::FormCloseQuery()
{
    // Outside edit mode nothing can be lost, so the window closes without asking.
    if (!EnEdicion())
        return true;
    return Mensaje(m_def.Textos.PreguntaCierre, QStringLiteral("Salir"), Msg::Question) == Msg::Yes;
}

void TfEditorCatalogo::closeEvent(QCloseEvent* event)
{
    // The close button, and Escape through close(), ask at most once; after a yes, m_cerrando lets
    // the close through.
    if (!m_cerrando && !FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_cerrando = true;
    QDialog::closeEvent(event);
}

void TfEditorCatalogo::reject()
{
    if (!m_cerrando && !FormCloseQuery())
        return;
    m_cerrando = true;
    QDialog::reject();
}

void TfEditorCatalogo::entraGrid(const Grid& g)
{
    MemTable* t = g.grid->table();
    const quint32 acceso = m_registro.Acceso;
    // Entering an empty grid in edit mode, with both the grid's bit and its entry bit in the
    // access, starts a first row; a grid registered with postea posts it at once.
    if (!t || !EnEdicion() || !(acceso & g.bit) || !(acceso & g.bitEntrada) || t->recordCount() > 0 || t->isEditing())
        return;
    t->append();
    if (g.postea)
        t->post();
}

// The registered entry for the grid that holds w, or null when w is in no grid or in one that was
// never registered.
const TfEditorCatalogo::Grid* TfEditorCatalogo::gridRegistrado(const QWidget* w) const
{
    const DataGrid* g = gridDe(w);
    for (const Grid& r : m_grids)
        if (r.grid == g)
            return &r;
    return nullptr;
}

void TfEditorCatalogo::enterEnGrid(const Grid& g)
{
    DataGrid* grid = g.grid;
    MemTableModel* modelo = grid->memModel();
    MemTable* t = grid->table();
    // The cell being typed in is committed by taking the focus back.
    const int rechazos = m_rechazos;
    grid->setFocus();
    if (m_rechazos != rechazos || !t || !modelo)
        return; // a refused post already told the user
    // A column can take the cursor when it is shown, not read-only and bound to a field.
    auto editable = [&](int col) {
        return !grid->isColumnHidden(col) && !modelo->gridColumn(col).readOnly && modelo->fieldOfColumn(col) >= 0;
    };
    QModelIndex actual = grid->currentIndex();
    const int fila = std::max(0, actual.row());
    // It first tries the next editable column to the right on the same row: with hidden id, key
    // and role, Enter on the key moves to the role.
    for (int col = actual.column() + 1; col < modelo->columnCount(); ++col)
        if (editable(col)) {
            const QModelIndex siguiente = modelo->index(fila, col);
            grid->setCurrentIndex(siguiente);
            grid->edit(siguiente);
            return;
        }
    // At the end of the row, primera is the first editable column, where a new row starts.
    int primera = 0;
    while (primera < modelo->columnCount() && !editable(primera))
        ++primera;
    QString campoFoco;
    // fin says whether the row is complete and may name the field to go to; without fin a new row
    // is always wanted.
    const bool nuevo = g.fin ? g.fin(campoFoco) : true;
    // A row that cannot post keeps the cursor where it is.
    if (t->isEditing() && !posteaPendiente(*t))
        return;
    // A newly inserted row that has not been touched is reused instead of appending another blank
    // one.
    const bool vacio = t->state() == MemTable::State::Insert && !t->isModified();
    if (nuevo && !vacio)
        t->append();
    int col = campoFoco.isEmpty() ? primera : modelo->columnOfField(campoFoco);
    // The target is the table's current position, which is the appended row when one was added.
    const QModelIndex destino = modelo->index(std::max(0, t->position()), std::max(0, col));
    grid->setCurrentIndex(destino);
    grid->edit(destino);
}

bool TfEditorCatalogo::esTeclaDeVentana(int key, Qt::KeyboardModifiers mods) const
{
    // Only Ctrl, Shift and Alt count, so keypad and other modifier flags do not change the answer.
    const Qt::KeyboardModifiers m = mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (m == Qt::NoModifier)
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_F11
            || key == Qt::Key_F12;
    if (m == Qt::ControlModifier)
        return key == Qt::Key_E || key == Qt::Key_G || key == Qt::Key_M;
    if (m == (Qt::ControlModifier | Qt::ShiftModifier))
        return key == Qt::Key_Up || key == Qt::Key_Down;
    return false;
}

bool TfEditorCatalogo::eventFilter(QObject* watched, QEvent* event)
{
    // Focus events are never consumed; a registered grid that gets the focus may start its first
    // row.
    if (event->type() == QEvent::FocusIn) {
        for (const Grid& g : m_grids)
            if (watched == g.grid)
                entraGrid(g);
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Events for other windows pass untouched.
    if (!w || w->window() != this)
        return false;
    // Each key once: at the widget that has the focus (or the window).
    QWidget* foco = QApplication::focusWidget();
    if (watched != (foco && foco->window() == this ? foco : static_cast<QWidget*>(this)))
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool plain = (k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == 0;
    // Ctrl+Delete outside a cell editor runs antesDeBorrarRenglon before the grid deletes its
    // current row, and the key then passes on.
    if (event->type() == QEvent::KeyPress && key == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)
        && !enEditorDeCelda(w)) {
        const Grid* g = gridRegistrado(w);
        if (g && g->grid->isEditingAllowed() && g->grid->table() && g->grid->table()->currentRow() >= 0)
            antesDeBorrarRenglon(g->grid);
        return false; // the grid removes the row
    }
    if (!esTeclaDeVentana(key, k->modifiers()))
        return false;
    // Enter in an editable registered grid is handled here on the press (auto-repeats ignored),
    // and its release is swallowed as well.
    if (plain && enter) {
        const Grid* g = gridRegistrado(w);
        if (g && g->grid->isEditingAllowed()) {
            if (event->type() == QEvent::KeyPress) {
                if (!k->isAutoRepeat())
                    enterEnGrid(*g);
            } else if (!CatchKey) {
                CatchKey = true;
            }
            return true;
        }
    }
    // Grids handle Enter themselves, and a cell editor its Escape; a memo
    // takes Enter as a line break.
    if (plain && (enter || key == Qt::Key_Escape) && enEditorDeCelda(w))
        return false;
    if (plain && enter
        && (gridDe(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)
            || qobject_cast<QPlainTextEdit*>(w->parentWidget()) || qobject_cast<QTextEdit*>(w->parentWidget())))
        return false;
    // The window acts on the press (a user often lets go of Ctrl before the
    // letter); the release after a message is swallowed.
    if (event->type() == QEvent::KeyRelease) {
        CatchKey = true;
        return true;
    }
    // A held key does not repeat the action.
    if (k->isAutoRepeat())
        return true;
    return ejecutaTecla(key, k->modifiers());
}

bool TfEditorCatalogo::ejecutaTecla(int key, Qt::KeyboardModifiers mods)
{
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    // Ctrl+Shift and Ctrl chords are always consumed, even when their button is off, so the
    // focused control never gets them.
    if (ctrl && shift) {
        if (key == Qt::Key_Up && bUp->isEnabled())
            bUpClick();
        else if (key == Qt::Key_Down && bDown->isEnabled())
            bDownClick();
        return true;
    }
    if (ctrl) {
        // Ctrl+E deletes, Ctrl+G saves without closing and Ctrl+M enters edit mode, each under the
        // same conditions as its button.
        if (key == Qt::Key_E && !EnEdicion() && bDel->isEnabled())
            bDelClick();
        else if (key == Qt::Key_G)
            bSaveClick();
        else if (key == Qt::Key_M && bEdit->isEnabled() && !EnEdicion())
            bEditClick();
        return true;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Outside grids and memos, Enter moves to the next control, as it does in the street
        // dialog.
        focusNextChild();
        break;
    case Qt::Key_Escape:
        // close() runs closeEvent, which asks before unsaved edits are dropped.
        close();
        break;
    case Qt::Key_F11:
        bSaveCloseClick();
        break;
    case Qt::Key_F12:
        if (bSaveNew->isEnabled())
            bSaveNewClick();
        break;
    default:
        break;
    }
    return true;
}
