/*
 * Lists a catalogue's rows in a read-only grid over an in-memory table, searches and filters them,
 * and opens the record editor or the add action from the selection. The constructor defines the
 * table's fields, hooks the table's row filter to the search object and restores the saved status
 * filter. The first show starts the load: LectorLista hands each batch to recibeLote and the end
 * or a failure to terminaCarga. Each batch goes through conservaVista, which keeps the user's
 * selection and scroll position. The members m_lector, m_siguePrimero, m_idUbica and m_aplicando
 * are shared between the load, Ubica and the table's current-row signal. A worker thread shrinks
 * the banner step by step, and paraColapso stops it before the window goes.
 */
#include "catalog/ui/TfListaCatalogo.h"

#include "catalog/LectorLista.h"
#include "platform/Firebird.h"
#include "platform/Memory.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalRunner.h"
#include "session/Sesion.h"
#include "shared/Funciones.h"
#include "util/Util.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

#include <chrono>

namespace {

// Row height in pixels. PageUp and PageDown also divide the grid's height by it: a grid 340 px
// tall moves 340 / 17 = 20 rows.
constexpr int AlturaRenglon = 17;
constexpr int AlturaBanner = 37;
constexpr int AlturaPanel = 29;
// Used in recibeLote: the first count appears once more than 3000 ms have passed since the load
// began.
constexpr int PrimerUmbral = 3000; // ms before the first progress report
constexpr int Umbral = 600;        // ms between later reports
// With 100 rows read, the clock is checked at rows 35 and 70.
constexpr int CadaRenglones = 35;  // rows between looks at the clock

// What is typed in the search box goes in capitals.
class Mayusculas : public QValidator {
public:
    using QValidator::QValidator;
    // Rewrites the text in place and never refuses it, so typing "abc" leaves "ABC" in the box.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// The hourglass while it lives.
struct CursorEspera {
    // Sets the wait cursor on construction and restores it on destruction. Copying is deleted so
    // each set is undone exactly once.
    CursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

// The low byte is red, the next is green and the third is blue: 0xFF0000 gives blue 255 and red 0.
QColor colorBGR(quint32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The configuration key is the current user's name followed by "_filtro", so each user keeps a
// separate filter choice per caption.
QString nombreFiltro()
{
    return UsuarioActual() + QStringLiteral("_filtro");
}

} // namespace

// Builds one field definition for the list's table. The name is read as Latin-1, and Compartido
// goes to the field's interned flag.
FieldDef CampoLista(const char* Nombre, FieldType Tipo, int Largo, bool Compartido)
{
    FieldDef f;
    f.name = QString::fromLatin1(Nombre);
    f.type = Tipo;
    f.size = Largo;
    f.interned = Compartido;
    return f;
}

// Builds one grid column bound to the named field, with its title, width in pixels and visibility.
GridColumn ColumnaLista(const char* Campo, const QString& Titulo, int Ancho, bool Visible)
{
    GridColumn c;
    c.field = QString::fromLatin1(Campo);
    c.title = Titulo;
    c.width = Ancho;
    c.visible = Visible;
    return c;
}

TfListaCatalogo::TfListaCatalogo(const DefinicionLista& Def, QWidget* parent)
    : TMForm(parent)
    , Tabla(new MemTable(this))
    , m_def(Def)
    , m_busqueda(*Tabla)
{
    setWindowTitle(m_def.Caption);
    Tabla->setObjectName(m_def.NombreTabla);
    for (const FieldDef& f : m_def.Campos)
        Tabla->addField(f);
    Tabla->open();
    // Every row of the table is shown only if the search object accepts it. Filtering itself is
    // turned on at the end of the constructor.
    Tabla->setOnFilter([this](int row) { return m_busqueda.acepta(row); });
    // While rows arrive, the first row stays current until the user (or a
    // search) puts the cursor elsewhere.
    connect(Tabla, &MemTable::currentChanged, this, [this](int pos) {
        // Only while a reader runs and not during the window's own moves (m_aplicando). A position
        // of 0 or less, meaning the first row or none, keeps following the first row.
        if (m_lector && !m_aplicando)
            m_siguePrimero = pos <= 0;
    });

    QStringList codigos;
    Filtro = {QStringLiteral("Todos")};
    for (const EstatusCatalogo& e : m_def.Estatus) {
        if (!e.Filtro.isEmpty()) {
            Filtro << e.Filtro;
            codigos << e.Codigo;
        }
    }
    m_busqueda.setEstatus(m_def.CampoEstatus, codigos);
    FiltroIndex = LeeConfig(m_def.Caption, nombreFiltro(), 0);
    m_busqueda.setFiltroIndex(FiltroIndex);

    // The timer is held by a shared pointer so that Reloj's copies keep it alive. Reloj gives
    // milliseconds since construction.
    auto reloj = std::make_shared<QElapsedTimer>();
    reloj->start();
    Reloj = [reloj] { return reloj->elapsed(); };
    // The pause between banner steps, run on the collapse thread.
    PausaBanner = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };

    // The third mode (RadioButton4, mode 2) is the starting one: it sets the searched field and
    // the table's index before filtering is turned on.
    construye();
    RadioButton4->setChecked(true);
    RadioButtonClick(2);
    Tabla->setFiltered(true);
}

TfListaCatalogo::~TfListaCatalogo()
{
    // The reader and the banner thread are stopped first, because their callbacks touch this
    // window's members.
    paraCarga();
    paraColapso();
    try {
        // Saving can throw, and an exception escaping a destructor would end the program, so
        // everything is caught.
        GuardaConfig(m_def.Caption, nombreFiltro(), FiltroIndex);
    } catch (...) {
        // The window is going away and nobody is left to tell but the log:
        // the filter chosen this time is not remembered.
        qWarning().noquote() << "no se guardó el filtro de" << m_def.Caption << ":"
                             << TextoError(std::current_exception());
    }
}

// Builds the widgets from top to bottom: banner, grid (the only part that stretches) and the
// bottom panel. pAviso floats outside the layout and colocaAviso centres it.
void TfListaCatalogo::construye()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pSel = new QFrame(this);
    pSel->setObjectName(QStringLiteral("pSel"));
    pSel->setFixedHeight(AlturaBanner);
    pSel->setAutoFillBackground(true);
    // The banner uses the palette's highlight colours for its background and text.
    QPalette banner = pSel->palette();
    banner.setColor(QPalette::Window, banner.color(QPalette::Highlight));
    banner.setColor(QPalette::WindowText, banner.color(QPalette::HighlightedText));
    pSel->setPalette(banner);
    auto* selLayout = new QHBoxLayout(pSel);
    selLayout->setContentsMargins(12, 0, 12, 0);
    lSel = new QLabel(m_def.Banner, pSel);
    lSel->setObjectName(QStringLiteral("lSel"));
    QFont negrita = lSel->font();
    negrita.setBold(true);
    lSel->setFont(negrita);
    selLayout->addWidget(lSel);
    layout->addWidget(pSel);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    Modelo = new MemTableModel(Tabla, this);
    Modelo->setColumns(m_def.Columnas);
    Modelo->setReadOnly(true);
    // Columns without a width of their own.
    cxGrid1->horizontalHeader()->setDefaultSectionSize(64);
    cxGrid1->setMemModel(Modelo);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setMultiSelect(true);
    cxGrid1->setRowHeight(AlturaRenglon);
    cxGrid1->setHeaderHeight(AlturaRenglon + 4);
    cxGrid1->setAlternatingRowColors(false);
    cxGrid1->horizontalHeader()->setSortIndicatorShown(false);
    // Every cell is painted by DoDrawCell, which draws the search highlights.
    cxGrid1->setCellPainter(
        [this](QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) { return DoDrawCell(p, o, i); });
    // Lets eventFilter turn Enter on the grid into the double-click action.
    cxGrid1->installEventFilter(this);
    connect(cxGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { cxGrid1ColumnHeaderClick(c); });
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this, [this] { cxGrid1DblClick(); });
    layout->addWidget(cxGrid1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(AlturaPanel);
    Panel1->setFrameShape(QFrame::NoFrame);
    auto* barra = new QHBoxLayout(Panel1);
    barra->setContentsMargins(6, 2, 6, 2);
    barra->setSpacing(8);
    // Modos needs at least three entries, because indexes 0 to 2 are read here and
    // RadioButtonClick indexes it by the button number.
    RadioButton1 = new QRadioButton(m_def.Modos[0].Caption, Panel1);
    RadioButton2 = new QRadioButton(m_def.Modos[1].Caption, Panel1);
    RadioButton4 = new QRadioButton(m_def.Modos[2].Caption, Panel1);
    const std::array<QRadioButton*, 3> radios {RadioButton1, RadioButton2, RadioButton4};
    for (int i = 0; i < 3; ++i) {
        // The object names are RadioButton1, RadioButton2 and RadioButton4 (i == 2 maps to 4).
        radios[size_t(i)]->setObjectName(QStringLiteral("RadioButton%1").arg(i == 2 ? 4 : i + 1));
        connect(radios[size_t(i)], &QRadioButton::clicked, this, [this, i] { RadioButtonClick(i); });
        barra->addWidget(radios[size_t(i)]);
    }
    vBusca = new QLineEdit(Panel1);
    vBusca->setObjectName(QStringLiteral("vBusca"));
    vBusca->setValidator(new Mayusculas(vBusca));
    vBusca->setPlaceholderText(QStringLiteral("Buscar"));
    vBusca->setClearButtonEnabled(true);
    // Enter and the navigation keys typed in the box are handled by eventFilter and teclaBusca.
    vBusca->installEventFilter(this);
    connect(vBusca, &QLineEdit::textChanged, this, [this] { vBuscaChange(); });
    barra->addWidget(vBusca, 1);
    Button1 = new QToolButton(Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setToolTip(QStringLiteral("Actualizar la lista"));
    Button1->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    Button1->setAutoRaise(true);
    connect(Button1, &QToolButton::clicked, this, [this] { Carga(); });
    barra->addWidget(Button1);
    cSimilar = new QCheckBox(QStringLiteral("Buscar palabras similares"), Panel1);
    cSimilar->setObjectName(QStringLiteral("cSimilar"));
    cSimilar->setChecked(true);
    connect(cSimilar, &QCheckBox::clicked, this, [this] { cSimilarClick(); });
    barra->addWidget(cSimilar);
    bAdd = new QPushButton(QStringLiteral("&Agregar"), Panel1);
    bAdd->setObjectName(QStringLiteral("bAdd"));
    bAdd->setAutoDefault(false);
    connect(bAdd, &QPushButton::clicked, this, [this] { bAddClick(); });
    barra->addWidget(bAdd);
    layout->addWidget(Panel1);

    pAviso = new QFrame(this);
    pAviso->setObjectName(QStringLiteral("pAviso"));
    pAviso->setFrameShape(QFrame::StyledPanel);
    pAviso->setFrameShadow(QFrame::Raised);
    pAviso->setAutoFillBackground(true);
    auto* aviso = new QVBoxLayout(pAviso);
    aviso->setContentsMargins(24, 14, 24, 14);
    lAviso = new QLabel(QStringLiteral("Cargando el listado"), pAviso);
    lAviso->setFont(negrita);
    lAviso->setAlignment(Qt::AlignCenter);
    vCant = new QLabel(QStringLiteral("por favor espere"), pAviso);
    vCant->setObjectName(QStringLiteral("vCant"));
    vCant->setAlignment(Qt::AlignCenter);
    aviso->addWidget(lAviso);
    aviso->addWidget(vCant);
    // The notice keeps its hinted height and is at least 240 px wide.
    pAviso->setFixedSize(pAviso->sizeHint().expandedTo(QSize(240, 0)));
    pAviso->hide();

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Stopped by its first timeout in TimerTimer, so it fires once, 100 ms after the first show.
    // tAviso then waits 10 s before collapsing the banner.
    Timer->setInterval(100);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    tAviso = new QTimer(this);
    tAviso->setObjectName(QStringLiteral("tAviso"));
    tAviso->setInterval(10000);
    connect(tAviso, &QTimer::timeout, this, [this] { tAvisoTimer(); });
}

// ------------------------------------------------------------------ loading

void TfListaCatalogo::Carga()
{
    // Set first, so a later first show does not load the list again.
    m_cargada = true;
    // Any reading still running is cancelled before a new one starts.
    paraCarga();
    vCant->setText(QStringLiteral("por favor espere"));
    colocaAviso();
    pAviso->show();
    pAviso->raise();
    // A pending Ubica is dropped. Ubica calls made during this load set it again.
    m_idUbica = 0;
    try {
        ::Inicia();
        // A connection the server dropped is met here, on the session's own,
        // and opened again by the error's handler, as any other window would.
        sesion().fbDatabase.ping();
        // The request carries the database name and parameters, the SQL, every field definition in
        // table order and the query columns. When TablaConsulta is set it also carries a count
        // query: "CLIENTES" gives "select count(*) from CLIENTES".
        LectorLista::Pedido pedido;
        pedido.Base = sesion().fbDatabase.databaseName();
        pedido.Parametros = sesion().fbDatabase.params();
        pedido.Sql = Consulta();
        for (int i = 0; i < Tabla->fieldCount(); ++i)
            pedido.Campos.push_back(Tabla->fieldDef(i));
        pedido.Columnas = m_def.ColumnasConsulta;
        if (!m_def.TablaConsulta.isEmpty())
            pedido.Cuenta = QStringLiteral("select count(*) from ") + m_def.TablaConsulta;

        // The search is invalidated and the table emptied and stripped of indexes. terminaCarga
        // adds the indexes back once all rows are in.
        m_busqueda.Invalida();
        Tabla->close();
        Tabla->clearIndexes();
        Tabla->open();
        // The name mode, and an empty search box, before the rows arrive:
        // what the user types meanwhile is kept.
        RadioButton4->setChecked(true);
        RadioButtonClick(2);
        Tabla->setFiltered(true);
        // Stays on only while reading: paraCarga and terminaCarga turn it off.
        Tabla->setMergeAppends(true);
        m_siguePrimero = true;
        m_leidos = 0;
        // Progress timing starts over, with the 3000 ms first threshold.
        m_desde = Reloj();
        m_umbral = PrimerUmbral;
        setCursor(Qt::BusyCursor);
        // Batches go to recibeLote; the end of the read, with or without an error, goes to
        // terminaCarga.
        m_lector = LectorLista::inicia(
            this, std::move(pedido), [this](const std::shared_ptr<LoteLista>& l) { recibeLote(*l); },
            [this](std::exception_ptr e) { terminaCarga(e); });
    } catch (...) {
        // A failure before the reader starts is handled like a failed read: message, notice
        // hidden, indexes added, signal emitted.
        terminaCarga(std::current_exception());
    }
}

void TfListaCatalogo::paraCarga()
{
    // Does nothing when no reading is running, so calling it twice is harmless.
    if (!m_lector)
        return;
    m_lector->cancela();
    m_lector.reset();
    Tabla->setMergeAppends(false);
    unsetCursor();
}

// If locate finds the ID among the rows already loaded, the list stops following the first row.
// Otherwise the ID is kept only while loading, so that agregaRenglones can spot it in a later
// batch.
void TfListaCatalogo::Ubica(qint64 ID)
{
    m_idUbica = 0;
    if (Tabla->locate(Tabla->fieldDef(m_def.CampoId).name, ID)) {
        m_siguePrimero = false;
        return;
    }
    if (Cargando())
        m_idUbica = ID;
}

void TfListaCatalogo::conservaVista(const std::function<void()>& Cambio)
{
    // The top row is remembered as a table row, not a position. A top at position 0 gives -1, so
    // the view stays at the very top.
    const int arriba = cxGrid1->rowAt(0);
    const int filaArriba = arriba > 0 && arriba < Tabla->recordCount() ? Tabla->rowAt(arriba) : -1;
    const std::vector<MemBookmark> seleccion = cxGrid1->selectedBookmarks();
    // Marks the moves made by Cambio and by the restore as the window's own, so the current-row
    // signal leaves m_siguePrimero as it is.
    m_aplicando = true;
    Cambio();
    if (m_siguePrimero) {
        // Nobody chose a row yet: the selection is the current row, wherever
        // the rows that came put it (never the old first row as well: Enter
        // would merge them).
        if (m_idUbica == 0)
            Tabla->first();
        seleccionaActual();
    } else {
        // The user's selection, which the grid's reset dropped.
        QItemSelection sel;
        // Bookmarks whose rows no longer exist or are filtered out (position below 0) are skipped.
        for (const MemBookmark& b : seleccion) {
            const int row = Tabla->rowOf(b);
            const int pos = row >= 0 ? Tabla->positionOf(row) : -1;
            if (pos >= 0)
                sel.select(Modelo->index(pos, 0), Modelo->index(pos, Modelo->columnCount() - 1));
        }
        if (!sel.isEmpty())
            cxGrid1->selectionModel()->select(sel, QItemSelectionModel::Select);
    }
    // The rows the user was looking at stay at the top (at the very top,
    // the first rows, whatever arrived).
    const int pos = filaArriba >= 0 ? Tabla->positionOf(filaArriba) : 0;
    if (pos >= 0 && Modelo->rowCount() > 0)
        cxGrid1->verticalScrollBar()->setValue(pos);
    m_aplicando = false;
}

// Selects the whole current row and replaces any other selection. With no current row the
// selection is cleared.
void TfListaCatalogo::seleccionaActual()
{
    const int pos = Tabla->position();
    if (pos < 0) {
        cxGrid1->selectionModel()->clearSelection();
        return;
    }
    cxGrid1->selectionModel()->select(
        QItemSelection(Modelo->index(pos, 0), Modelo->index(pos, Modelo->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
}

void TfListaCatalogo::agregaRenglones(const LoteLista& Lote, int& Ubicado)
{
    // Held for the whole batch, so the table is updated once per batch rather than once per row.
    MemUpdateScope suspende(*Tabla);
    const int id = m_def.CampoId;
    for (int i = 0; i < Lote.renglones(); ++i) {
        Tabla->append();
        try {
            // A row that fails to fill is cancelled and the error is rethrown. Rows earlier in the
            // batch stay posted.
            LeeRenglon(Lote.renglon(i));
        } catch (...) {
            Tabla->cancel();
            throw;
        }
        Tabla->post();
        // Only the first row matching the pending ID is recorded (Ubicado < 0).
        if (m_idUbica != 0 && Ubicado < 0 && Tabla->asInt64(Tabla->currentRow(), id) == m_idUbica)
            Ubicado = Tabla->currentRow();
    }
}

void TfListaCatalogo::recibeLote(const LoteLista& Lote)
{
    // Batches arriving after paraCarga cleared the reader are ignored.
    if (!m_lector)
        return;
    // The local copy keeps the reader alive until tomado() even if m_lector is reset meanwhile.
    std::shared_ptr<LectorLista> lector = m_lector;
    int ubicado = -1;
    if (Lote.Esperados > Tabla->totalCount()) {
        // Room for every row at once: vectors doubling at a million rows
        // would copy tens of megabytes in one batch.
        const int renglones = Lote.Esperados + Lote.Esperados / 32 + LectorLista::MaxRenglones;
        Tabla->reserve(renglones);
        m_busqueda.ReservaIndice(renglones);
    }
    try {
        conservaVista([&] { agregaRenglones(Lote, ubicado); });
    } catch (...) {
        // A row the table refused: the reading stops there.
        paraCarga();
        terminaCarga(std::current_exception());
        return;
    }
    // Called only after the batch is in the table; a failed batch returns before this line.
    lector->tomado();
    if (ubicado >= 0) {
        m_idUbica = 0;
        // The jump to the found row counts as the window's own move; after it, the list no longer
        // follows the first row.
        m_aplicando = true;
        if (Tabla->gotoBookmark(Tabla->bookmarkOf(ubicado))) {
            m_siguePrimero = false;
            seleccionaActual();
        }
        m_aplicando = false;
    }
    // The searched field's words and signatures as the rows come.
    m_busqueda.ExtiendeIndice();
    // Progress at the old pace: a look at the clock every 35 rows, the
    // first report after 3 s, later ones every 600 ms (only the seconds and
    // milliseconds of the time elapsed count).
    const int antes = m_leidos;
    m_leidos += Lote.renglones();
    // Example: with 3,200 ms elapsed at row 35, the count shows "35", the threshold drops to 600
    // ms and timing restarts from that moment. After 61,000 ms the modulo gives 1,000.
    for (int n = (antes / CadaRenglones + 1) * CadaRenglones; n <= m_leidos; n += CadaRenglones) {
        if ((Reloj() - m_desde) % 60000 > m_umbral) {
            vCant->setText(QString::number(n));
            m_umbral = Umbral;
            m_desde = Reloj();
        }
    }
}

void TfListaCatalogo::terminaCarga(std::exception_ptr Error)
{
    // Clearing the reader ends the guards in recibeLote and Ubica's pending state for this load.
    m_lector.reset();
    unsetCursor();
    if (Error) {
        CancelaAlFallar();
        muestraErrorDatos(Error, PasoDatos::Carga, m_def.Cual);
    }
    // Always, also after a failure.
    pAviso->hide();
    Tabla->setMergeAppends(false);
    // The definition's indexes are added only now, after every row is in.
    for (const auto& [nombre, campo] : m_def.Indices)
        Tabla->addIndex(nombre, campo);
    // An ID not found by the end of the load is forgotten.
    m_idUbica = 0;
    // The found words in the list's order, as a search after the load finds
    // them (batch by batch they came in the order the rows arrived).
    if (!ListaP().isEmpty())
        conservaVista([this] { m_busqueda.RepasaEnOrden(); });
    else if (m_siguePrimero)
        Tabla->first();
    m_busqueda.ExtiendeIndice();
    // The batches and the orders merged batch by batch left holes in the heap.
    releaseFreeMemory();
    // Emitted after a failure too.
    Q_EMIT CargaTerminada();
}

// Valores must hold at least fieldCount values, in field order. An invalid value leaves that field
// as the append left it.
void TfListaCatalogo::LeeRenglon(const QVariant* Valores)
{
    for (int i = 0; i < Tabla->fieldCount(); ++i) {
        const QVariant& v = Valores[i];
        if (!v.isValid())
            continue;
        MemField f = Tabla->field(i);
        switch (f.type()) {
        case FieldType::Integer: f.setInteger(v.toInt()); break;
        case FieldType::Int64: f.setInt64(v.toLongLong()); break;
        case FieldType::Money: f.setMoney(v.value<Currency>()); break;
        case FieldType::Float: f.setDouble(v.toDouble()); break;
        case FieldType::Date: f.setDate(v.toDate()); break;
        case FieldType::DateTime: f.setDateTime(v.toDateTime()); break;
        case FieldType::Boolean: f.setBoolean(v.toBool()); break;
        case FieldType::String:
        case FieldType::Memo: f.setString(v.toString()); break;
        }
    }
}

// ------------------------------------------------------------------ modes and filters

void TfListaCatalogo::SetType(int Modo)
{
    // Mode 1 hides Agregar. Elsewhere mode 1 makes Enter in the box open the editor, and mode 5
    // makes a double-click add.
    Tipo = Modo;
    if (Modo == 1)
        bAdd->hide();
}

void TfListaCatalogo::DoFiltroChange(QObject* Sender)
{
    TMForm::DoFiltroChange(Sender);
    // Only a combo box sender changes the index; any other sender reapplies the stored one.
    if (auto* caja = qobject_cast<QComboBox*>(Sender))
        FiltroIndex = caja->currentIndex();
    m_busqueda.setFiltroIndex(FiltroIndex);
    // Before the table is open the index is only stored.
    if (Tabla->isOpen())
        m_busqueda.Aplica();
}

void TfListaCatalogo::vBuscaChange()
{
    // Each change of the text, including clearing it, reapplies the search with the current
    // similar-words setting.
    m_busqueda.CambiaTexto(vBusca->text(), cSimilar->isChecked());
    m_busqueda.Aplica();
}

void TfListaCatalogo::cSimilarClick()
{
    m_busqueda.CambiaSimilar(cSimilar->isChecked());
    m_busqueda.Aplica();
    // Repaints the cells because the highlights depend on the similar-words setting.
    cxGrid1->viewport()->update();
}

void TfListaCatalogo::RadioButtonClick(int Modo)
{
    // The box is cleared before the new field is set, so any clearing search runs on the previous
    // field.
    vBusca->clear();
    const ModoBusqueda& m = m_def.Modos[size_t(Modo)];
    cxField = m.cxField;
    FieldIndex = m.FieldIndex;
    // The search becomes a key search when the mode's column is the definition's key column.
    m_busqueda.setCampo(FieldIndex, cxField == m_def.ColumnaClave);
    Tabla->setIndexFieldNames(Tabla->fieldDef(FieldIndex).name);
    // Before the window is shown the box is not visible, so it does not take the focus.
    if (vBusca->isVisible() && vBusca->isEnabled())
        vBusca->setFocus();
}

void TfListaCatalogo::cxGrid1ColumnHeaderClick(int Columna)
{
    // One direction for every title: each click flips it.
    SortOrder = SortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    const int campo = Modelo->fieldOfColumn(Columna);
    if (campo < 0)
        return;
    Tabla->sortBy(Tabla->fieldDef(campo).name, SortOrder == Qt::DescendingOrder);
    cxGrid1->horizontalHeader()->setSortIndicatorShown(true);
    cxGrid1->horizontalHeader()->setSortIndicator(Columna, SortOrder);
}

// ------------------------------------------------------------------ editor and picker

qint64 TfListaCatalogo::IdActual() const
{
    const int row = Tabla->currentRow();
    // Gives 0 when there is no current row, the same as the merge's "no ID".
    return row >= 0 ? Tabla->asInt64(row, m_def.CampoId) : 0;
}

void TfListaCatalogo::AbreEditor(bool Unificado, qint64 Conservado)
{
    // Nothing shown, nothing to open (not an editor for ID 0).
    if (Tabla->recordCount() == 0 || Tabla->currentRow() < 0)
        return;
    // Only for this editor: the next merge keeps the first selected again.
    m_conservado = Unificado ? Conservado : 0;
    // The guard clears m_conservado on every way out, returns and errors included.
    const auto olvida = qScopeGuard([this] { m_conservado = 0; });
    // A merge opens the editor with ID 0; otherwise the current row's ID is used.
    const qint64 id = Unificado ? 0 : IdActual();
    std::unique_ptr<QDialog> editor;
    try {
        // The wait cursor lasts only while the editor is built.
        CursorEspera espera;
        editor = NuevoEditor(id, Unificado);
    } catch (...) {
        Mensaje(TextoError(std::current_exception()), QStringLiteral("Error"), Msg::Error);
        return;
    }
    // A null editor from NuevoEditor means nothing is opened.
    if (!editor)
        return;
    try {
        runModal(*editor);
    } catch (...) {
        // What the editor did not handle itself: it ends here, not in the event loop.
        CancelaAlFallar();
        Mensaje(TextoError(std::current_exception()), QStringLiteral("Error"), Msg::Error);
    }
}

void TfListaCatalogo::cxGrid1DblClick()
{
    if (Tipo == 5) {
        bAddClick();
        return;
    }
    // Two or more selected rows open the merge editor; otherwise the current row is edited.
    AbreEditor(cxGrid1->selectedRowCount() >= 2);
}

void TfListaCatalogo::bAddClick()
{
    Agrega();
}

// ------------------------------------------------------------------ keys

bool TfListaCatalogo::eventFilter(QObject* Watched, QEvent* E)
{
    if (E->type() == QEvent::KeyPress && (Watched == vBusca || Watched == cxGrid1)) {
        const int key = static_cast<QKeyEvent*>(E)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // On the grid only Enter is taken, and it does what a double-click does; other keys reach
        // the grid.
        if (Watched == cxGrid1) {
            if (!enter)
                return false;
            cxGrid1DblClick();
            return true;
        }
        if (enter) {
            // In mode 1, Enter in the box edits the current row only, never a merge.
            if (Tipo == 1)
                AbreEditor(false);
            else
                bAddClick();
            return true;
        }
        bool consumida = false;
        // Navigation keys are consumed so the line edit does not get them too, for example Home
        // and End.
        teclaBusca(key, consumida);
        return consumida;
    }
    return TMForm::eventFilter(Watched, E);
}

void TfListaCatalogo::teclaBusca(int Key, bool& Consumida)
{
    Consumida = true;
    switch (Key) {
    case Qt::Key_Escape:
        vBusca->clear();
        break;
    case Qt::Key_PageUp:
        // Moves by the number of whole rows that fit in the grid's height.
        Tabla->moveBy(-(cxGrid1->height() / AlturaRenglon));
        break;
    case Qt::Key_PageDown:
        Tabla->moveBy(cxGrid1->height() / AlturaRenglon);
        break;
    case Qt::Key_Home:
        Tabla->first();
        break;
    case Qt::Key_End:
        Tabla->last();
        break;
    case Qt::Key_Up:
        Tabla->prior();
        break;
    case Qt::Key_Down:
        Tabla->next();
        break;
    default:
        Consumida = false;
        break;
    }
}

// ------------------------------------------------------------------ drawing

bool TfListaCatalogo::DoDrawCell(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index)
{
    const int columna = Index.column();
    const QString texto = Modelo->displayText(Index.row(), columna);
    std::vector<BusquedaCatalogo::Resalte> resaltes;
    std::vector<CellPainter::Highlight> marcas;
    // The highlighted characters go exactly over the matched ones, as the
    // platform measures the text.
    auto convierte = [&] {
        for (const BusquedaCatalogo::Resalte& r : resaltes)
            marcas.push_back({r.Inicio, r.Largo, colorBGR(r.Color), 0});
    };
    // In a key search the key column shows only the piece PiezaClave returns, with its marks,
    // instead of the full text.
    if (columna == m_def.ColumnaClave && m_busqueda.esClave()) {
        const QString pieza = m_busqueda.PiezaClave(texto, &resaltes);
        convierte();
        CellPainter::paintText(Painter, Option, pieza, marcas);
        return true;
    }
    // Matches are highlighted only in the searched column, and only when ListaP is not empty.
    if (columna == cxField && !ListaP().isEmpty()) {
        resaltes = m_busqueda.ResaltaTexto(texto);
        convierte();
    }
    CellPainter::paintText(Painter, Option, texto, marcas);
    // Always true: this painter draws every cell itself.
    return true;
}

std::function<QString(const MemTable&, int)> TfListaCatalogo::TextoEstatus(int Campo,
                                                                           std::vector<EstatusCatalogo> Estatus)
{
    // The closure keeps its own copy of the statuses. A code with no match gives an empty text.
    return [Campo, Estatus = std::move(Estatus)](const MemTable& t, int row) {
        const QString codigo = t.asString(row, Campo);
        for (const EstatusCatalogo& e : Estatus) {
            if (e.Codigo == codigo)
                return e.Texto;
        }
        return QString();
    };
}

// ------------------------------------------------------------------ showing, timers and banner

void TfListaCatalogo::showEvent(QShowEvent* E)
{
    TMForm::showEvent(E);
    // A hidden box (the picker's) is not read: similar words stay off there.
    if (!cSimilar->isHidden())
        m_busqueda.setSimilar(cSimilar->isChecked());
    if (m_primeraVez) {
        m_primeraVez = false;
        // Runs only on the first show: the timer starts, and the list loads unless Carga already
        // ran.
        Timer->start();
        // The rows are asked for at once (unless someone loaded the list
        // before showing it): the first ones are on the screen about when the
        // timer maximises the window.
        if (!m_cargada)
            Carga();
    }
}

void TfListaCatalogo::resizeEvent(QResizeEvent* E)
{
    TMForm::resizeEvent(E);
    colocaAviso();
}

void TfListaCatalogo::colocaAviso()
{
    // Example: an 800 × 600 window and a 240 × 60 notice place it at (280, 270).
    pAviso->move((width() - pAviso->width()) / 2, (height() - pAviso->height()) / 2);
}

void TfListaCatalogo::TimerTimer()
{
    Timer->stop();
    // Mode 5 is never maximised. A top-level window maximises itself; an embedded one calls
    // Maximiza.
    if (Tipo != 5) {
        if (isWindow())
            showMaximized();
        else
            Maximiza();
    }
    tAviso->start();
}

void TfListaCatalogo::tAvisoTimer()
{
    tAviso->stop();
    colapsaBanner();
}

void TfListaCatalogo::colapsaBanner()
{
    // Any collapse still running is stopped and joined first, so two collapses never overlap.
    paraColapso();
    m_cancelaColapso = false;
    // The banner's height at the start is the number of steps, 37 at first. With a PasoBanner of 5
    // the height reaches 0 after 8 steps; later steps stay at 0 because of the max.
    const int pasos = pSel->minimumHeight();
    // Each step is done by the user-interface thread; this one only waits.
    m_colapso = std::thread([this, pasos, pausa = PausaBanner] {
        auto paso = [this](bool ultimo) {
            QMetaObject::invokeMethod(
                this,
                [this, ultimo] {
                    pasoBanner(ultimo);
                    m_pasoHecho.release();
                },
                Qt::QueuedConnection);
            // Waiting in 20 ms slices lets cancellation end the wait. Without that, paraColapso
            // joining from the interface thread would block forever on a step only that thread can
            // run.
            while (!m_pasoHecho.tryAcquire(1, 20)) {
                if (m_cancelaColapso)
                    return false;
            }
            return true;
        };
        for (int i = 0; i < pasos; ++i) {
            pausa();
            // The worker waits for each step to finish, so it never runs ahead of the interface
            // thread.
            if (m_cancelaColapso || !paso(false))
                return;
        }
        paso(true);
    });
}

void TfListaCatalogo::pasoBanner(bool Ultimo)
{
    if (Ultimo) {
        pSel->hide();
        Q_EMIT BannerOculto();
        return;
    }
    pSel->setFixedHeight(std::max(0, pSel->minimumHeight() - m_def.PasoBanner));
    // Repaints at once, so each step shows up between the worker's pauses.
    repaint();
}

void TfListaCatalogo::paraColapso()
{
    m_cancelaColapso = true;
    if (m_colapso.joinable())
        m_colapso.join();
    // Drains permits released by steps that finished after the worker stopped waiting, so the next
    // collapse's first wait does not pass early.
    m_pasoHecho.tryAcquire(m_pasoHecho.available());
}
