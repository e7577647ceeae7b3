/*
 * The shared base of the three supplier-policy dialogs. It shows a header (name, validity dates,
 * exclusive, enabled) over three tabbed grids for discounts by group of lines, line and article,
 * each backed by a MemTable; subclasses add their own header fields and checks through virtual
 * hooks. cargaDetalles copies the editor's tables in, limited to the policy ID, and remembers how
 * each loaded row looked; devuelveDetalles copies the tables back. An application-wide event
 * filter makes Enter walk the columns of each registered grid and post or append rows, and F4 in
 * the article grid opens the article picker. Post errors reach rechazado through per-table
 * handlers and are counted in m_rechazos, so code that moves the focus can tell that a post was
 * refused.
 */
#include "suppliers/ui/TfPoliticaProveedor.h"

#include "articles/ui/Tfcat_articulos_lista.h"
#include "catalog/ui/ControlesEditor.h"
#include "platform/MemTableModel.h"
#include "platform/MessagePresenter.h"
#include "platform/ui/CellPainter.h"
#include "platform/ui/DataGrid.h"
#include "shared/DatosArticulo.h"
#include "shared/Funciones.h"
#include "shared/ui/FuncionesForma.h"
#include "util/Util.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ControlesEditor;

namespace {

const QString Aviso = QStringLiteral("Aviso del sistema");
const QString FormatoDescuento = QStringLiteral(",0.00;-,0.00");
const QString FormatoUnidades = QStringLiteral(",0.#####;-,0.#####");
// The picker's "no date": the lowest date a validity picker takes.
const QDate SinFecha(1900, 1, 1);

const QString Clave = QStringLiteral("CLAVE_ARTICULO");
const QString Articulo = QStringLiteral("ARTICULO_ID");
const QString Descuento = QStringLiteral("Descuento");
const QString Unidades = QStringLiteral("Unidades");
const QString Nombre = QStringLiteral("Nombre");
const QString Estatus = QStringLiteral("Estatus");

// The model of the dialog's grids. A cell left with the value it had does
// not touch the row (an editor opened on the new row and left leaves it
// untouched); a typed article key is handed over together with the key the
// row had before, so that a refused key can be put back.
class ModeloPolitica : public MemTableModel {
public:
    using Cambio = std::function<void(int row, const QString& anterior)>;
    ModeloPolitica(MemTable* t, QObject* parent, Cambio cambio = {})
        : MemTableModel(t, parent)
        , m_cambio(std::move(cambio))
    {
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return false;
        const QVariant antes = data(index, Qt::EditRole);
        // A cell left with its old value returns without writing, so the row is not put into edit.
        // Both the text and nullness must match, so null and "" differ here.
        if (role == Qt::EditRole && antes.toString() == value.toString() && antes.isNull() == value.isNull())
            return true;
        // Empty over empty is also left alone; for example, an editor opened on a new row's null
        // key and closed blank does not touch the row.
        if (role == Qt::EditRole && value.toString().isEmpty() && antes.toString().isEmpty())
            return true;
        const bool esClave = m_cambio && fieldOfColumn(index.column()) == table()->fieldIndex(Clave);
        // The table row is taken before the write, so the callback gets the row that was edited.
        const int row = table()->rowAt(index.row());
        if (!MemTableModel::setData(index, value, role))
            return false;
        // The callback runs only after a successful write, with the key text as it was before.
        if (esClave)
            m_cambio(row, antes.toString());
        return true;
    }

private:
    Cambio m_cambio;
};

// The units of a row (the volume lines hold them as text).
double unidadesDe(const MemTable& t, int row)
{
    const int f = t.fieldIndex(Unidades);
    // Kinds without a units field count as 0 units.
    if (f < 0)
        return 0;
    // Text units are trimmed and parsed, so " 2.5 " gives 2.5; text that does not parse gives 0.
    return t.fieldDef(f).type == FieldType::String ? t.asString(row, f).trimmed().toDouble() : t.asDouble(row, f);
}

QString sn(bool v)
{
    return v ? QStringLiteral("S") : QStringLiteral("N");
}

// Each field of a row: whether it is null, and its text.
std::vector<std::pair<bool, QString>> valoresDe(const MemTable& t, int row)
{
    std::vector<std::pair<bool, QString>> v;
    for (int f = 0; f < t.fieldCount(); ++f)
        v.emplace_back(t.isNull(row, f), t.asString(row, f));
    return v;
}

bool mismoCampo(const QString& a, const QString& b)
{
    // Grid column names are matched to field names without regard to case.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QDate FechaDe(const QDateEdit* picker)
{
    // Any date at or below SinFecha reads as "no date", an invalid QDate.
    return picker->date() <= SinFecha ? QDate() : picker->date();
}

void PonFecha(QDateEdit* picker, const QDate& fecha)
{
    // An invalid date, or one not after SinFecha, shows SinFecha, which the pickers display blank
    // through their special value text.
    picker->setDate(fecha.isValid() && fecha > SinFecha ? fecha : SinFecha);
}

TfPoliticaProveedor::TfPoliticaProveedor(const Clase& clase, QWidget* parent)
    : QDialog(parent)
    , m_clase(clase)
{
    // m_clase is a copy, so the field that ties rows to a policy is filled in here. Copying,
    // filtering and defaults all rely on it.
    m_clase.campoPolitica = campoPolitica(clase.grupos);
    setObjectName(QString::fromLatin1(clase.nombre));
    setWindowTitle(clase.titulo);
    defineTabla(clase.grupos, mAGrupo);
    defineTabla(clase.lineas, mALineas);
    defineTabla(clase.articulos, mAArts);

    // Lookup tables for the group and line columns, which store the ID and show nombre.
    CargaTabla(QStringLiteral("grupos_lineas"), QStringLiteral("grupo_linea_id"), QStringLiteral("nombre"), nullptr,
               mGrupo);
    CargaTabla(QStringLiteral("lineas_articulos"), QStringLiteral("linea_articulo_id"), QStringLiteral("nombre"),
               nullptr, mLineas);

    auto* v = new QVBoxLayout(this);
    m_cabecera = new QGridLayout;
    m_cabecera->setHorizontalSpacing(8);
    m_cabecera->setVerticalSpacing(6);
    vNombre = texto(this, "vNombre", 50);
    campoEnFila(m_cabecera, this, QStringLiteral("Nombre:"), vNombre, 0, 0, 3);

    vVigencia = control<QCheckBox>(this, "vVigencia");
    vVigencia->setText(QStringLiteral("Política con vigencia del:"));
    vFechaIni = control<QDateEdit>(this, "vFechaIni");
    vFechaFin = control<QDateEdit>(this, "vFechaFin");
    auto* fechas = new QHBoxLayout;
    fechas->addWidget(vVigencia);
    for (QDateEdit* f : {vFechaIni, vFechaFin}) {
        f->setCalendarPopup(true);
        f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        f->setMinimumDate(SinFecha);
        // At the minimum date, SinFecha, the picker shows a single blank.
        f->setSpecialValueText(QStringLiteral(" "));
        f->setMinimumWidth(110);
    }
    fechas->addWidget(vFechaIni);
    auto* al = new QLabel(QStringLiteral("al"), this);
    al->setContentsMargins(4, 0, 4, 0);
    fechas->addWidget(al);
    fechas->addWidget(vFechaFin);
    fechas->addStretch();
    m_cabecera->addLayout(fechas, 2, 0, 1, 4);
    vExclusiva = control<QCheckBox>(this, "vExclusiva");
    vExclusiva->setText(QStringLiteral("Política de descuentos exclusiva"));
    m_cabecera->addWidget(vExclusiva, 3, 0, 1, 4);
    vHabilitada = control<QCheckBox>(this, "vHabilitada");
    vHabilitada->setText(QStringLiteral("Política de descuentos habilitada"));
    m_cabecera->addWidget(vHabilitada, 4, 0, 1, 4);
    m_cabecera->setColumnStretch(1, 1);
    m_cabecera->setColumnStretch(3, 1);
    v->addLayout(m_cabecera);

    PageControl1 = control<QTabWidget>(this, "PageControl1");
    tabGrupos = control<QWidget>(PageControl1, "tabGrupos");
    tabLineas = control<QWidget>(PageControl1, "tabLineas");
    tabArticulos = control<QWidget>(PageControl1, "tabArticulos");
    PageControl1->addTab(tabGrupos, QStringLiteral("Grupos de líneas"));
    PageControl1->addTab(tabLineas, QStringLiteral("Líneas de artículos"));
    PageControl1->addTab(tabArticulos, QStringLiteral("Artículos"));
    v->addWidget(PageControl1, 1);
    // The tabs must exist first, because the grids are laid out inside them.
    construyeGrids();
    PageControl1->setCurrentIndex(clase.pestanaInicial);

    v->addLayout(botonesAceptar(this, Aceptar, Cancelar));
    // Enter belongs to the grids and the boxes, never closes the dialog.
    for (QPushButton* b : {Aceptar, Cancelar})
        b->setAutoDefault(false);
    connect(vVigencia, &QCheckBox::toggled, this, &TfPoliticaProveedor::vVigenciaClick);

    // An application-wide filter sees the events of every widget, the grids' in-cell editors
    // included; eventFilter ignores key presses from other windows.
    qApp->installEventFilter(this);
}

TfPoliticaProveedor::~TfPoliticaProveedor()
{
    // The handlers set in agregaGrid capture this dialog and are cleared before it goes away.
    for (MemTable* t : {&mAGrupo, &mALineas, &mAArts})
        t->setOnPostError(nullptr);
}

void TfPoliticaProveedor::construyeGrids()
{
    const bool u = m_clase.unidades;
    auto descuento = [](const QString& titulo) {
        GridColumn c = columna("Descuento", titulo, 100);
        c.format = FormatoDescuento;
        return c;
    };
    auto unidades = [](const QString& titulo) {
        GridColumn c = columna("Unidades", titulo, 110);
        c.format = FormatoUnidades;
        // The volume lines hold the units as text: still a number's place.
        c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    };
    auto opciones = [&](const char* campo, MemTable* tabla, const char* clave) {
        GridColumn c = columna(campo, Nombre, 300);
        c.lookupTable = tabla;
        c.lookupKey = QString::fromLatin1(clave);
        c.lookupResult = QStringLiteral("nombre");
        return c;
    };
    // The policy field's name as Latin-1, for the column constructors that take C strings.
    const QByteArray pol = m_clase.campoPolitica.toLatin1();

    std::vector<GridColumn> cg = {oculta(pol.constData()), opciones("GRUPO_LINEA_ID", &mGrupo, "grupo_linea_id"),
                                  descuento(QStringLiteral("Descuento (%)"))};
    std::vector<GridColumn> cl = {oculta(pol.constData()), opciones("LINEA_ARTICULO_ID", &mLineas, "linea_articulo_id"),
                                  descuento(QStringLiteral("Descuento (%)"))};
    if (u) {
        cg.push_back(unidades(QStringLiteral("Unidades mínimas")));
        cl.push_back(unidades(QStringLiteral("Unidades mínimas")));
    }
    grClaPro = grid(tabGrupos, "grClaPro", mAGrupo, {});
    usaModelo(grClaPro, std::move(cg));
    cxGrid1 = grid(tabLineas, "cxGrid1", mALineas, {});
    usaModelo(cxGrid1, std::move(cl));

    // The article grid hides the IDs and the status; the key is typed, and the name comes from the
    // article.
    std::vector<GridColumn> ca = {oculta("ARTICULO_ID"),
                                  oculta(pol.constData()),
                                  oculta("Estatus"),
                                  columna("CLAVE_ARTICULO", QStringLiteral("Clave"), 120),
                                  columna("Nombre", Nombre, 300, false),
                                  descuento(QStringLiteral("Descto. (%)"))};
    if (u)
        ca.push_back(unidades(QStringLiteral("U. mínimas")));
    cxGrid2 = grid(tabArticulos, "cxGrid2", mAArts, {});
    // Only the article grid reacts to a changed key.
    usaModelo(cxGrid2, std::move(ca), [this](int row, const QString& anterior) { claveCambiada(row, anterior); });
    // The row stays being typed until its Enter (or a move) posts it: a
    // refused key never leaves a row behind.
    cxGrid2->memModel()->setAutoPost(false);
    // A discontinued article's name in red.
    cxGrid2->setCellPainter([this](QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) {
        auto* m = cxGrid2->memModel();
        if (m->fieldOfColumn(i.column()) != mAArts.fieldIndex(Nombre))
            return false;
        const int row = mAArts.rowAt(i.row());
        // The status is compared after trimming, so "B " also counts as discontinued.
        if (mAArts.asString(row, mAArts.fieldIndex(Estatus)).trimmed() != QLatin1String("B"))
            return false;
        QStyleOptionViewItem rojo = o;
        rojo.palette.setColor(QPalette::Text, Qt::red);
        rojo.palette.setColor(QPalette::HighlightedText, QColor(255, 160, 160));
        CellPainter::paintText(p, rojo, m->displayText(i.row(), i.column()));
        return true;
    });

    // Each grid fills its own tab with a small margin.
    for (auto [pestana, g] : {std::pair {tabGrupos, grClaPro}, {tabLineas, cxGrid1}, {tabArticulos, cxGrid2}}) {
        auto* l = new QVBoxLayout(pestana);
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(g);
    }

    const QString duplicadas = QStringLiteral("Estas unidades ya se encuentran registradas.");
    GridPolitica grupos {grClaPro,
                         tabGrupos,
                         QStringLiteral("GRUPO_LINEA_ID"),
                         {QStringLiteral("GRUPO_LINEA_ID"), Descuento},
                         QStringLiteral("GRUPO_LINEA_ID"),
                         u ? duplicadas : QStringLiteral("Este grupo de líneas ya se encuentra registrado."),
                         QStringLiteral("Indique el grupo de líneas y su descuento, o elimine el renglón "
                                        "(Ctrl + Supr)."),
                         true,
                         false};
    GridPolitica lineas {cxGrid1,
                         tabLineas,
                         QStringLiteral("LINEA_ARTICULO_ID"),
                         {QStringLiteral("LINEA_ARTICULO_ID"), Descuento},
                         QStringLiteral("LINEA_ARTICULO_ID"),
                         u ? duplicadas : QStringLiteral("Esta línea ya se encuentra registrada."),
                         QStringLiteral("Indique la línea de artículos y su descuento, o elimine el renglón "
                                        "(Ctrl + Supr)."),
                         true,
                         false};
    // The article grid asks for a discount only in the volume kind; otherwise a completed key is
    // enough, and a discount of 0 is allowed.
    GridPolitica articulos {
        cxGrid2,
        tabArticulos,
        Articulo,
        {Clave, Nombre, Descuento},
        Clave,
        u ? duplicadas : QStringLiteral("Este artículo ya se encuentra registrado."),
        u ? QStringLiteral("Indique la clave del artículo y su descuento, o elimine el renglón (Ctrl + Supr).")
          : QStringLiteral("Indique la clave del artículo, o elimine el renglón (Ctrl + Supr)."),
        u,
        false};
    // Units become the last column Enter reaches and the column focused after a refusal.
    if (u) {
        for (GridPolitica* g : {&grupos, &lineas, &articulos}) {
            g->columnas.append(Unidades);
            g->campoFoco = Unidades;
        }
    }
    // The registration order is the order in which cierraRenglones checks the grids at close.
    agregaGrid(grupos);
    agregaGrid(lineas);
    agregaGrid(articulos);
}

void TfPoliticaProveedor::usaModelo(DataGrid* g, std::vector<GridColumn> columnas,
                                    std::function<void(int, const QString&)> claveCambiada)
{
    MemTableModel* anterior = g->memModel();
    // The new model is parented to the grid. The old model is deleted only after the grid holds
    // the new one, so the grid never points at a freed model.
    auto* modelo = new ModeloPolitica(g->table(), g, std::move(claveCambiada));
    modelo->setColumns(std::move(columnas));
    g->setMemModel(modelo);
    delete anterior;
}

void TfPoliticaProveedor::agregaGrid(const GridPolitica& g)
{
    m_grids.push_back(g);
    // The entry is looked up by grid on each error instead of held by reference, because later
    // push_back calls may move the elements of m_grids.
    g.grid->table()->setOnPostError([this, grid = g.grid](MemTable&, const MemTableError&) {
        for (const GridPolitica& r : m_grids)
            if (r.grid == grid)
                rechazado(r);
    });
}

void TfPoliticaProveedor::preparaModo(bool edit)
{
    // Edit is set first because vVigenciaClick reads it. That call then disables the date pickers
    // again when validity is off, after HabilitaControles has enabled everything.
    Edit = edit;
    HabilitaControles(*this, edit);
    vVigenciaClick();
}

void TfPoliticaProveedor::nuevaPolitica()
{
    // Both pickers start on today with validity off, so checking the box begins from today's
    // dates.
    PonFecha(vFechaIni, QDate::currentDate());
    PonFecha(vFechaFin, QDate::currentDate());
    vVigencia->setChecked(false);
    vHabilitada->setChecked(true);
    vVigenciaClick();
}

void TfPoliticaProveedor::muestraEncabezado(const MemTable& h, int row)
{
    // Flags are compared after trimming, so "S " counts as "S".
    auto s = [&](const char* campo) { return h.asString(row, h.needField(QString::fromLatin1(campo))).trimmed(); };
    auto fecha = [&](const char* campo) {
        const int f = h.needField(QString::fromLatin1(campo));
        return h.isNull(row, f) ? QDate() : h.asDate(row, f);
    };
    vNombre->setText(h.asString(row, h.needField(QStringLiteral("NOMBRE"))));
    const QDate ini = fecha("FECHA_INI_VIGENCIA");
    // The volume kind tells a validity by its start date.
    vVigencia->setChecked(m_clase.unidades ? ini.isValid() : s("ES_PERMANENTE") == QLatin1String("N"));
    // With no validity, the pickers show today instead of the stored dates.
    PonFecha(vFechaIni, vVigencia->isChecked() ? ini : QDate::currentDate());
    // An open end stays open: the picker shows no date.
    PonFecha(vFechaFin, vVigencia->isChecked() ? fecha("FECHA_FIN_VIGENCIA") : QDate::currentDate());
    vExclusiva->setChecked(s("ES_DSCTO_EXCLUSIVO") == QLatin1String("S"));
    vHabilitada->setChecked(s("HABILITADA") == QLatin1String("S"));
    // Sets the pickers' enabled state for the loaded validity.
    vVigenciaClick();
}

void TfPoliticaProveedor::guardaEncabezado(MemTable& h) const
{
    h.fieldByName(QStringLiteral("NOMBRE")).setString(vNombre->text().trimmed());
    const bool vigencia = vVigencia->isChecked();
    // A policy without validity is marked permanent with "S"; with validity, "N".
    h.fieldByName(QStringLiteral("ES_PERMANENTE")).setString(sn(!vigencia));
    for (auto [campo, picker] : {std::pair {"FECHA_INI_VIGENCIA", vFechaIni}, {"FECHA_FIN_VIGENCIA", vFechaFin}}) {
        MemField f = h.fieldByName(QString::fromLatin1(campo));
        // Without validity both dates are cleared. With validity, a blank picker also clears its
        // date, so an open end is saved as null.
        const QDate d = vigencia ? FechaDe(picker) : QDate();
        if (d.isValid())
            f.setDate(d);
        else
            f.clear();
    }
    h.fieldByName(QStringLiteral("ES_DSCTO_EXCLUSIVO")).setString(sn(vExclusiva->isChecked()));
    h.fieldByName(QStringLiteral("HABILITADA")).setString(sn(vHabilitada->isChecked()));
}

std::vector<MemTable*> TfPoliticaProveedor::tablasDialogo()
{
    return {&mAGrupo, &mALineas, &mAArts};
}

void TfPoliticaProveedor::cargaDetalles(const std::vector<MemTable*>& delEditor,
                                        const std::vector<MemTable*>& completas)
{
    // The full tables are paired by position, copied with no filter, and any extra on either side
    // is skipped.
    const std::vector<MemTable*> enteras = tablasCompletas();
    for (size_t i = 0; i < enteras.size() && i < completas.size(); ++i)
        CopiaTabla(*completas[i], *enteras[i], QString(), QVariant());
    const std::vector<MemTable*> propias = tablasDialogo();
    for (size_t i = 0; i < propias.size(); ++i) {
        MemTable& t = *propias[i];
        if (i < delEditor.size()) {
            // The ID filter keeps only this policy's rows, while the whole copies in this method
            // pass an empty field.
            CopiaTabla(*delEditor[i], t, m_clase.campoPolitica, ID);
        } else {
            // A table with no counterpart in delEditor keeps only this policy's rows through a
            // filter on the ID.
            t.setFilter(m_clase.campoPolitica, ID);
            t.setFiltered(true);
        }
        // Rows made here belong to this policy from the start.
        t.setDefaultValue(t.needField(m_clase.campoPolitica), ID);
        t.first();
        // A snapshot of every loaded row, by table and row, which comoSeCargo compares against
        // later.
        auto& cargados = m_cargados[&t];
        cargados.clear();
        for (int pos = 0; pos < t.recordCount(); ++pos)
            cargados[t.rowAt(pos)] = valoresDe(t, t.rowAt(pos));
    }
}

bool TfPoliticaProveedor::comoSeCargo(const MemTable& t, int row) const
{
    const auto tabla = m_cargados.find(&t);
    if (tabla == m_cargados.end())
        return false;
    const auto renglon = tabla->second.find(row);
    // True only for a row that existed at load and whose fields all still match in nullness and
    // text; any edit makes it false.
    return renglon != tabla->second.end() && renglon->second == valoresDe(t, row);
}

void TfPoliticaProveedor::devuelveDetalles(const std::vector<MemTable*>& delEditor,
                                           const std::vector<MemTable*>& completas)
{
    const std::vector<MemTable*> enteras = tablasCompletas();
    for (size_t i = 0; i < enteras.size() && i < completas.size(); ++i)
        CopiaTabla(*enteras[i], *completas[i], QString(), QVariant());
    const std::vector<MemTable*> propias = tablasDialogo();
    for (size_t i = 0; i < propias.size() && i < delEditor.size(); ++i) {
        // The filter is turned off before the copy back.
        propias[i]->setFiltered(false);
        CopiaTabla(*propias[i], *delEditor[i], QString(), QVariant());
    }
}

void TfPoliticaProveedor::vVigenciaClick()
{
    // The pickers can be edited only when validity is checked and the dialog is in edit mode.
    const bool activas = vVigencia->isChecked() && Edit;
    vFechaIni->setEnabled(activas);
    vFechaFin->setEnabled(activas);
    // Checking validity on a blank start date puts today there; a blank end date stays open.
    if (activas && !FechaDe(vFechaIni).isValid())
        PonFecha(vFechaIni, QDate::currentDate());
}

const TfPoliticaProveedor::GridPolitica* TfPoliticaProveedor::gridDe(const QWidget* w) const
{
    // Walking up the parents maps an in-cell editor, a child of the grid, to its grid.
    for (const QWidget* p = w; p; p = p->parentWidget())
        for (const GridPolitica& g : m_grids)
            if (g.grid == p)
                return &g;
    return nullptr;
}

const TfPoliticaProveedor::GridPolitica* TfPoliticaProveedor::gridDeTabla(const MemTable* t) const
{
    for (const GridPolitica& g : m_grids)
        if (g.grid->table() == t)
            return &g;
    return nullptr;
}

void TfPoliticaProveedor::entraGrid(const GridPolitica& g)
{
    MemTable* t = g.grid->table();
    // A first row is added automatically only when an empty grid is entered in edit mode and no
    // row is being edited.
    if (!Edit || t->recordCount() > 0 || t->isEditing())
        return;
    t->append();
    // The first column gets the focus without opening an editor.
    enfoca(g, g.columnas.front(), false);
}

void TfPoliticaProveedor::enfoca(const GridPolitica& g, const QString& campo, bool editar)
{
    MemTableModel* m = g.grid->memModel();
    const int col = m->columnOfField(campo);
    // A position of -1 is treated as the first row. An unknown column or a row out of range leaves
    // the focus where it is.
    const int pos = std::max(0, g.grid->table()->position());
    if (col < 0 || pos >= m->rowCount())
        return;
    const QModelIndex i = m->index(pos, col);
    g.grid->setCurrentIndex(i);
    // Only editable cells open an editor; read-only ones, such as the article name, just get the
    // focus.
    if (editar && (m->flags(i) & Qt::ItemIsEditable))
        g.grid->edit(i);
}

void TfPoliticaProveedor::enterEnGrid(const GridPolitica& g)
{
    MemTable* t = g.grid->table();
    MemTableModel* m = g.grid->memModel();
    // The cell being typed in is committed by taking the focus back.
    const int rechazos = m_rechazos;
    g.grid->setFocus();
    // A refused post during the commit has already shown its message and moved the focus, so Enter
    // stops here.
    if (m_rechazos != rechazos)
        return;
    const QModelIndex actual = g.grid->currentIndex();
    const int f = actual.isValid() ? m->fieldOfColumn(actual.column()) : -1;
    int i = -1;
    // i becomes the current column's place in g.columnas, or -1 when the column is not listed.
    for (int c = 0; f >= 0 && c < g.columnas.size(); ++c)
        if (mismoCampo(g.columnas[c], t->fieldDef(f).name))
            i = c;
    const int row = t->isEditing() ? t->editingRow() : t->currentRow();
    // In the article grid, place 1 is Nombre. Enter there goes on to Descuento when the row has an
    // article, and back to Clave when it does not.
    if (g.grid == cxGrid2 && i == 1) {
        const bool conArticulo = row >= 0 && t->asInteger(row, t->fieldIndex(Articulo)) > 0;
        enfoca(g, g.columnas[conArticulo ? 2 : 0], true);
        return;
    }
    // Otherwise Enter moves to the next listed column; for example, Descuento moves to Unidades in
    // the volume kind.
    if (i >= 0 && i + 1 < g.columnas.size()) {
        enfoca(g, g.columnas[i + 1], true);
        return;
    }
    // The row ends here.
    const bool nuevoVacio = t->state() == MemTable::State::Insert && !t->isModified();
    if (!nuevoVacio) {
        // A refused post, such as a duplicate, is reported by rechazado, and Enter stops.
        if (t->isEditing() && !t->post())
            return;
        // Only a complete row opens a new one. An incomplete row that was posted keeps the focus
        // on its first column.
        if (row >= 0 && completo(g, row)) {
            t->append();
            // If the append was refused, the focus stays where the refusal put it.
            if (t->state() != MemTable::State::Insert)
                return;
        }
    }
    enfoca(g, g.columnas.front(), true);
}

bool TfPoliticaProveedor::completo(const GridPolitica& g, int row) const
{
    const MemTable* t = g.grid->table();
    // A key field at 0 or below makes the row incomplete; the global grid has no key field, so
    // this check is skipped there.
    if (!g.campoClave.isEmpty() && t->asInteger(row, t->fieldIndex(g.campoClave)) <= 0)
        return false;
    // When a discount is required, 0 or less is incomplete; for example, a group row with discount
    // 0.00.
    if (g.pideDescuento && t->asMoney(row, t->fieldIndex(Descuento)) <= Currency())
        return false;
    return !g.pideUnidades || unidadesDe(*t, row) > 0;
}

bool TfPoliticaProveedor::vacio(const GridPolitica& g, int row) const
{
    const MemTable* t = g.grid->table();
    // Empty means nothing filled in: no key ID above 0, a discount of exactly 0, 0 units, and a
    // blank or absent key text. A row with only a discount of -5 is not empty.
    if (!g.campoClave.isEmpty() && t->asInteger(row, t->fieldIndex(g.campoClave)) > 0)
        return false;
    if (t->asMoney(row, t->fieldIndex(Descuento)) != Currency())
        return false;
    if (unidadesDe(*t, row) != 0)
        return false;
    const int k = t->fieldIndex(Clave);
    return k < 0 || EsVacio(t->asString(row, k));
}

void TfPoliticaProveedor::rechazado(const GridPolitica& g)
{
    // The counter lets enterEnGrid and FormCloseQuery see that a focus change caused a refused
    // post.
    ++m_rechazos;
    // Every post error of the grid's table is reported with the grid's duplicate message.
    Mensaje(g.duplicado, Aviso, Msg::Info);
    if (g.pestana)
        PageControl1->setCurrentWidget(g.pestana);
    g.grid->setFocus();
    enfoca(g, g.campoFoco, false);
}

bool TfPoliticaProveedor::cierraRenglones(const GridPolitica& g)
{
    MemTable* t = g.grid->table();
    // An untouched new row is dropped instead of checked.
    if (t->state() == MemTable::State::Insert && !t->isModified())
        t->cancel();
    else if (t->isEditing() && !t->post())
        return false;
    // The loop runs backwards because deleteRecord shifts the positions of the rows after it.
    for (int pos = t->recordCount() - 1; pos >= 0; --pos) {
        const int row = t->rowAt(pos);
        // Rows read from the database (a discount of 0 among them) are kept
        // as they are.
        if (completo(g, row) || comoSeCargo(*t, row))
            continue;
        // Moves to the row so that deleteRecord and the focus act on it.
        t->setPosition(pos);
        if (vacio(g, row)) {
            t->deleteRecord();
            continue;
        }
        Mensaje(g.incompleto, Aviso, Msg::Info);
        if (g.pestana)
            PageControl1->setCurrentWidget(g.pestana);
        g.grid->setFocus();
        // The first thing the row lacks.
        QString falta = g.columnas.front();
        // A row with its key lacks the discount, when one is required and it is 0 or less, and the
        // units otherwise. For example, a global row with discount 5 and 0 units lacks Unidades; a
        // row without its key lacks the first column.
        if (!g.campoClave.isEmpty() && t->asInteger(row, t->fieldIndex(g.campoClave)) > 0)
            falta = g.pideDescuento && t->asMoney(row, t->fieldIndex(Descuento)) <= Currency() ? Descuento : Unidades;
        else if (g.campoClave.isEmpty() && t->asMoney(row, t->fieldIndex(Descuento)) > Currency())
            falta = Unidades;
        enfoca(g, falta, false);
        return false;
    }
    return true;
}

bool TfPoliticaProveedor::FormCloseQuery()
{
    // A cell being typed in is committed first.
    if (QWidget* f = QApplication::focusWidget())
        if (const GridPolitica* g = gridDe(f); g && f != g->grid) {
            const int rechazos = m_rechazos;
            // Taking the focus back to the grid commits the cell; a refusal counted by rechazado
            // blocks the accept.
            g->grid->setFocus();
            if (m_rechazos != rechazos)
                return false;
        }
    // EsVacio decides whether the name counts as given; guardaEncabezado stores it trimmed.
    if (EsVacio(vNombre->text())) {
        Mensaje(QStringLiteral("El nombre de la politica de descuentos no ha sido indicado"), Aviso, Msg::Info);
        vNombre->setFocus();
        return false;
    }
    // The subclass's header check runs before any grid is checked.
    if (!validaEncabezado())
        return false;
    // The first grid with an incomplete row stops the accept and shows that row.
    for (const GridPolitica& g : m_grids)
        if (!cierraRenglones(g))
            return false;
    return validaRenglones();
}

void TfPoliticaProveedor::done(int r)
{
    // In view mode nothing could change: the dialog closes without checks.
    if (r == QDialog::Accepted && Edit && !FormCloseQuery())
        return;
    QDialog::done(r);
}

void TfPoliticaProveedor::claveCambiada(int row, const QString& anterior)
{
    // m_asignando is set while llenaArticulo writes the key, so its own writes do not start this
    // check again; a negative row is ignored.
    if (m_asignando || row < 0)
        return;
    MemTable& t = mAArts;
    const int fClave = t.fieldIndex(Clave);
    const int fArticulo = t.fieldIndex(Articulo);
    const bool conArticulo = t.asInteger(row, fArticulo) > 0;
    const QString clave = t.asString(row, fClave);
    // A completed row keeps its article's key when the new one is refused.
    auto restituye = [&](const QString& texto) {
        // Restores the key only if the row is still in the table and no other row is being edited.
        if (t.positionOf(row) < 0 || (t.isEditing() && t.editingRow() != row))
            return;
        t.setPosition(t.positionOf(row));
        t.edit();
        t.field(fClave).setString(texto);
        t.post();
    };
    // When the key is erased, a completed row gets its previous key back, and a new row is left
    // blank.
    if (EsVacio(clave)) {
        if (conArticulo)
            restituye(anterior);
        return;
    }
    // An unknown key gives 0 or less.
    const int articulo = BuscaClave(QStringLiteral("articulos"), clave);
    if (articulo <= 0) {
        Mensaje(QStringLiteral("La clave del artículo tecleado no existe."), Aviso, Msg::Info);
        if (conArticulo)
            restituye(anterior);
        return;
    }
    ArticuloLeido datos;
    try {
        datos = LeeDatosArticulo(articulo);
    } catch (const std::exception& e) {
        MuestraError(e);
        return;
    }
    // Always found, because construyeGrids registers cxGrid2 over mAArts.
    const GridPolitica& g = *gridDeTabla(&t);
    if (datos.deBaja()) {
        Mensaje(QStringLiteral("El artículo está dado de baja"), QStringLiteral("Aviso"), Msg::Info);
        // A completed row goes back to its previous key; a new row loses the key.
        restituye(conArticulo ? anterior : QString());
        enfoca(g, Clave, false);
        return;
    }
    if (t.positionOf(row) < 0)
        return;
    if (!t.isEditing()) {
        t.setPosition(t.positionOf(row));
        t.edit();
    }
    // The row is posted by its Enter (or a move), with its units when the
    // kind has them.
    llenaArticulo(articulo, clave, datos.nombre, datos.estatus, false);
}

bool TfPoliticaProveedor::llenaArticulo(int articulo, const QString& clave, const QString& nombre,
                                        const QString& estatus, bool postea)
{
    MemTable& t = mAArts;
    m_asignando = true;
    t.fieldByName(Articulo).setInteger(articulo);
    t.fieldByName(Clave).setString(clave);
    t.fieldByName(Nombre).setString(nombre);
    t.fieldByName(Estatus).setString(estatus);
    t.fieldByName(m_clase.campoPolitica).setInteger(ID);
    MemField d = t.fieldByName(Descuento);
    // A null or zero discount is written as 0. Units go to 0 when the discount was empty or the
    // units were null; for example, discount 10 with 3 units keeps both.
    const bool sinDescuento = d.isNull() || d.asMoney() == Currency();
    if (sinDescuento)
        d.setMoney(Currency());
    if (m_clase.unidades) {
        MemField u = t.fieldByName(Unidades);
        if (sinDescuento || u.isNull())
            u.setDouble(0);
    }
    // The row is posted only when asked; the guard is cleared after the post.
    const bool ok = !postea || t.post();
    m_asignando = false;
    return ok;
}

// The picker's second argument, the quantity, is not used.
void TfPoliticaProveedor::AsignaArticulo(int ArticuloID, double, const QString& Clave_)
{
    if (!Edit)
        return;
    if (ArticuloID < 1) {
        Mensaje(QStringLiteral("La clave del artículo tecleado no existe."), Aviso, Msg::Info);
        return;
    }
    ArticuloLeido datos;
    try {
        datos = LeeDatosArticulo(ArticuloID);
    } catch (const std::exception& e) {
        MuestraError(e);
        return;
    }
    MemTable& t = mAArts;
    const int fArticulo = t.fieldIndex(Articulo);
    const int row = t.isEditing() ? t.editingRow() : t.currentRow();
    // A row is free when there is no current row, or when its article ID is 0 or less.
    const bool libre = row < 0 || t.asInteger(row, fArticulo) <= 0;
    if (datos.deBaja()) {
        Mensaje(QStringLiteral("El artículo está dado de baja"), QStringLiteral("Aviso"), Msg::Info);
        // Only a row without an article loses its key; a completed row is
        // left as it is.
        if (libre && row >= 0) {
            if (!t.isEditing())
                t.edit();
            t.fieldByName(Clave).clear();
            // A new row with nothing else in it is dropped; otherwise the row is posted with its
            // key cleared.
            if (t.state() == MemTable::State::Insert && vacio(*gridDeTabla(&t), row))
                t.cancel();
            else
                t.post();
        }
        return;
    }
    if (libre && row >= 0) {
        t.edit();
    } else {
        // A row that has its article keeps it: the picked one gets a row of
        // its own.
        const int antes = t.isEditing() ? t.editingRow() : -1;
        t.append();
        // The check also covers an append that gave back the same row that was already being
        // edited.
        if (t.state() != MemTable::State::Insert || t.editingRow() == antes)
            return; // the pending row was refused and told
    }
    // Posted at once, because the picker fills a whole row without any typing.
    llenaArticulo(ArticuloID, Clave_, datos.nombre, datos.estatus, true);
}

void TfPoliticaProveedor::abreSelectorArticulos()
{
    if (!Edit)
        return;
    // The picker may hand over several articles, one call each.
    SeleccionaArticulos(this,
                        [this](int id, double cantidad, const QString& clave) { AsignaArticulo(id, cantidad, clave); });
}

bool TfPoliticaProveedor::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus on the grid itself counts, not on its in-cell editors. Returning false lets the
    // event go on.
    if (event->type() == QEvent::FocusIn) {
        for (const GridPolitica& g : m_grids)
            if (watched == g.grid)
                entraGrid(g);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // Key presses from other windows are left alone.
    if (!w || w->window() != this)
        return false;
    // Each key once: at the widget that has the focus.
    if (QWidget* foco = QApplication::focusWidget(); foco && foco != w)
        return false;
    auto* k = static_cast<QKeyEvent*>(event);
    // Plain means no Ctrl, Shift or Alt; Ctrl + Enter and the like pass through.
    const bool plain = (k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == 0;
    const GridPolitica* g = gridDe(w);
    // F4 works both on the article grid and inside its in-cell editors, because gridDe walks up
    // the parents.
    if (k->key() == Qt::Key_F4 && g && g->grid == cxGrid2) {
        abreSelectorArticulos();
        return true;
    }
    if (!plain || (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter))
        return false;
    if (g) {
        // In view mode, or on a read-only grid, Enter goes to the widget as usual.
        if (!Edit || !g->grid->isEditingAllowed())
            return false;
        // A held Enter is swallowed but acted on once, so it does not race through columns and
        // rows.
        if (!k->isAutoRepeat())
            enterEnGrid(*g);
        return true;
    }
    // A focused button gets its Enter.
    if (qobject_cast<QPushButton*>(w))
        return false;
    // Outside the grids Enter goes to the next control, never closes.
    focusNextChild();
    return true;
}
