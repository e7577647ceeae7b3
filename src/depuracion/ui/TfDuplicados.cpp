/*
 * A window that lists groups of possibly duplicate records of one catalogue and lets the user
 * review and merge them. Busca loads the catalogue into a BuscadorDuplicados and fills the upper
 * table with the groups found. Choosing a group loads its records once into a Revision, which is
 * cached in m_revisiones by group index and holds which records are included and which one is
 * kept. A group can be dismissed as not duplicates (stored in the history), merged one at a time
 * through the catalogue list's editor, or merged in a batch by the engine after a preview.
 * m_llenando stops registroCambio from treating the window's own writes as user ticks, and
 * quitaGrupos renumbers groups and their cached revisions after any removal.
 */
#include "depuracion/ui/TfDuplicados.h"

#include "catalog/ui/RenglonesVistaPrevia.h"
#include "catalog/ui/TfListaCatalogo.h"
#include "depuracion/ConsolidacionRegistro.h"
#include "depuracion/ui/TablaRevision.h"
#include "depuracion/ui/TfHistorialConsolidaciones.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalRunner.h"
#include "session/Sesion.h"
#include "util/Util.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Column order of the group table. It must match the titles passed to TablaRevision in the
// constructor.
enum ColGrupo { GMarca, GRegistros, GNombre, GMotivo, GCerteza };
// Column order of the record table. RClave through RAlta is the range made bold for the kept
// record, so a new text column belongs inside it.
enum ColRegistro { RIncluir, RConservar, RClave, RNombre, REstatus, RSegunda, RUltimo, RDocumentos, RAlta };

// A checkbox cell that can be ticked but not edited as text. Its changes reach the window through
// itemChanged.
QTableWidgetItem* marca(bool Marcada)
{
    auto* i = new QTableWidgetItem;
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    i->setCheckState(Marcada ? Qt::Checked : Qt::Unchecked);
    return i;
}

// The preview of a batch: the counts per table and column, and the question.
class VistaPreviaLote : public QDialog {
public:
    // Grupos only picks the singular or plural wording. The totals come from Previa, and Errores
    // holds one message per group that cannot be merged.
    VistaPreviaLote(int Grupos, const ResultadoConsolidacion& Previa, const QStringList& Errores, QWidget* Padre)
        : QDialog(Padre)
    {
        setObjectName(QStringLiteral("VistaPreviaLote"));
        setWindowTitle(QStringLiteral("Vista previa de la consolidación"));
        resize(1000, 640);
        auto* raiz = new QVBoxLayout(this);
        const std::vector<MovimientoReferencias>& Conteos = Previa.tablas;
        const qint64 movidas = Previa.totalMovidas(), eliminadas = Previa.totalDescartadas(),
                     sumadas = Previa.totalSumadas();
        const QString grupos = Grupos == 1 ? QStringLiteral("Se consolidará 1 grupo")
                                           : QStringLiteral("Se consolidarán %1 grupos").arg(Grupos);
        const QString destino
            = Grupos == 1 ? QStringLiteral("al registro conservado") : QStringLiteral("a los registros conservados");
        // For example, with 1 group, 5 rows moved, 1 deleted and none summed, the text reads "Se
        // consolidará 1 grupo: 5 filas pasarán al registro conservado y 1 se eliminará por
        // duplicada.". The sentence about summed rows is left out when that count is 0.
        auto* texto = new QLabel(
            grupos + QStringLiteral(": ")
                + (movidas == 1 ? QStringLiteral("1 fila pasará ")
                                : QStringLiteral("%1 filas pasarán ").arg(Cantidad(movidas)))
                + destino
                + (eliminadas == 1 ? QStringLiteral(" y 1 se eliminará por duplicada.")
                                   : QStringLiteral(" y %1 se eliminarán por duplicadas.").arg(Cantidad(eliminadas)))
                + (sumadas == 0 ? QString()
                       : sumadas == 1
                       ? QStringLiteral(" 1 fila se sumará a la que se conserva.")
                       : QStringLiteral(" %1 filas se sumarán a las que se conservan.").arg(Cantidad(sumadas))),
            this);
        texto->setWordWrap(true);
        raiz->addWidget(texto);
        auto* t = TablaRevision({QStringLiteral("Tabla"), QStringLiteral("Columna"), QStringLiteral("Filas movidas"),
                                 QStringLiteral("Filas eliminadas"), QStringLiteral("Filas sumadas")},
                                QStringLiteral("gConteos"), this);
        // Sorting stays off while the rows are filled, because a sorting table would move a row
        // away from the index i being written. It is turned on only afterwards.
        t->setSortingEnabled(false);
        t->setRowCount(int(Conteos.size()));
        for (int i = 0; i < int(Conteos.size()); ++i) {
            const MovimientoReferencias& c = Conteos[size_t(i)];
            t->setItem(i, 0, CeldaRevision(c.tabla));
            t->setItem(i, 1, CeldaRevision(c.columna));
            t->setItem(i, 2, CeldaRevision(Cantidad(c.movidas), true));
            t->setItem(i, 3, CeldaRevision(Cantidad(c.descartadas), true));
            t->setItem(i, 4, CeldaRevision(Cantidad(c.sumadas), true));
        }
        t->setSortingEnabled(true);
        t->sortByColumn(0, Qt::AscendingOrder);
        t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        // The current line's table shows its rows of every group.
        auto* detalle = new RenglonesVistaPrevia(Previa.filas, this);
        // Only the row is used. The text of column 0, the table's name, is passed to the detail
        // view, or an empty name when no row is current.
        connect(t, &QTableWidget::currentCellChanged, detalle, [t, detalle](int fila) {
            const QTableWidgetItem* celda = fila >= 0 ? t->item(fila, 0) : nullptr;
            detalle->muestra(celda ? celda->text() : QString());
        });
        auto* division = new QSplitter(Qt::Vertical, this);
        division->addWidget(t);
        division->addWidget(detalle);
        division->setStretchFactor(1, 2);
        raiz->addWidget(division, 1);
        // Making the first row current fires currentCellChanged, so the detail view opens already
        // filled.
        if (t->rowCount() > 0)
            t->setCurrentCell(0, 0);
        // The groups that cannot be merged are listed in red. The Consolidar button stays
        // available regardless.
        if (!Errores.isEmpty()) {
            auto* e = new QLabel((Errores.size() == 1
                                      ? QStringLiteral("No se podrá consolidar 1 grupo:\n")
                                      : QStringLiteral("No se podrán consolidar %1 grupos:\n").arg(Errores.size()))
                                     + Errores.join(u'\n'),
                                 this);
            e->setObjectName(QStringLiteral("lErrores"));
            e->setWordWrap(true);
            e->setStyleSheet(QStringLiteral("color: #9c1c1c"));
            raiz->addWidget(e);
        }
        auto* botones = new QDialogButtonBox(this);
        // AcceptRole makes this button end the dialog as Accepted, which is what bLoteClick
        // checks.
        botones->addButton(QStringLiteral("&Consolidar"), QDialogButtonBox::AcceptRole)
            ->setObjectName(QStringLiteral("bConsolidar"));
        botones->addButton(QStringLiteral("C&ancelar"), QDialogButtonBox::RejectRole);
        connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
        raiz->addWidget(botones);
    }
};

}

// Lista may be null. In that case merging in the editor stays disabled.
TfDuplicados::TfDuplicados(const CatalogoDuplicados& Cat, Sesion& S, HistorialConsolidaciones& Historial,
                           TfListaCatalogo* Lista, QWidget* parent)
    : QDialog(parent)
    , m_cat(Cat)
    , m_sesion(S)
    , m_historial(Historial)
    , m_lista(Lista)
{
    // m_motor is set only when a factory is registered for this catalogue's name. Otherwise it
    // stays empty and batch merging is off until setMotor supplies an engine.
    if (fabricaRegistro(m_cat.Nombre))
        m_motor = motorRegistro();
    setObjectName(QStringLiteral("TfDuplicados"));
    setWindowTitle(QStringLiteral("Buscar duplicados: ") + m_cat.Titulo);
    resize(1280, 760);

    auto* raiz = new QVBoxLayout(this);
    auto* cabeza = new QHBoxLayout;
    lTitulo = new QLabel(QStringLiteral("Posibles duplicados en ") + m_cat.Titulo.toLower(), this);
    lTitulo->setObjectName(QStringLiteral("lTitulo"));
    QFont f = lTitulo->font();
    f.setPointSizeF(f.pointSizeF() * 1.25);
    f.setBold(true);
    lTitulo->setFont(f);
    vResumen = new QLabel(this);
    vResumen->setObjectName(QStringLiteral("vResumen"));
    pbAvance = new QProgressBar(this);
    pbAvance->setObjectName(QStringLiteral("pbAvance"));
    pbAvance->setMaximumWidth(260);
    // The bar is shown only while Busca or a batch merge is running.
    pbAvance->hide();
    cabeza->addWidget(lTitulo);
    cabeza->addSpacing(16);
    cabeza->addWidget(vResumen, 1);
    cabeza->addWidget(pbAvance);
    raiz->addLayout(cabeza);

    auto* division = new QSplitter(Qt::Vertical, this);
    gGrupos = TablaRevision({QStringLiteral("Consolidar"), QStringLiteral("Registros"), QStringLiteral("Nombre"),
                             QStringLiteral("Por qué"), QStringLiteral("Certeza")},
                            QStringLiteral("gGrupos"), division);
    gGrupos->horizontalHeader()->setSectionResizeMode(GNombre, QHeaderView::Stretch);
    gGrupos->horizontalHeader()->setSectionResizeMode(GMotivo, QHeaderView::Stretch);
    division->addWidget(gGrupos);

    auto* abajo = new QWidget(division);
    auto* abajoCapa = new QVBoxLayout(abajo);
    abajoCapa->setContentsMargins(0, 4, 0, 0);
    lMotivo = new QLabel(abajo);
    lMotivo->setObjectName(QStringLiteral("lMotivo"));
    lMotivo->setWordWrap(true);
    abajoCapa->addWidget(lMotivo);
    gRegistros
        = TablaRevision({QStringLiteral("Consolidar"), QStringLiteral("Conservar"), QStringLiteral("Clave"),
                         QStringLiteral("Nombre"), QStringLiteral("Estatus"), m_cat.TituloSegunda,
                         QStringLiteral("Último documento"), QStringLiteral("Documentos"), QStringLiteral("Alta")},
                        QStringLiteral("gRegistros"), abajo);
    gRegistros->horizontalHeader()->setSectionResizeMode(RNombre, QHeaderView::Stretch);
    abajoCapa->addWidget(gRegistros, 1);
    division->addWidget(abajo);
    // The groups take three fifths of the height and the records of the current group take two
    // fifths.
    division->setStretchFactor(0, 3);
    division->setStretchFactor(1, 2);
    raiz->addWidget(division, 1);

    auto* botones = new QHBoxLayout;
    bMarcarTodos = new QPushButton(QStringLiteral("Marcar &todos"), this);
    bMarcarTodos->setObjectName(QStringLiteral("bMarcarTodos"));
    bNoDuplicados = new QPushButton(QStringLiteral("&No son duplicados"), this);
    bNoDuplicados->setObjectName(QStringLiteral("bNoDuplicados"));
    bEditor = new QPushButton(QStringLiteral("Consolidar en el &editor..."), this);
    bEditor->setObjectName(QStringLiteral("bEditor"));
    bLote = new QPushButton(QStringLiteral("Consolidar los &marcados..."), this);
    bLote->setObjectName(QStringLiteral("bLote"));
    bHistorial = new QPushButton(QStringLiteral("&Historial de consolidaciones..."), this);
    bHistorial->setObjectName(QStringLiteral("bHistorial"));
    bCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    bCerrar->setObjectName(QStringLiteral("bCerrar"));
    botones->addWidget(bMarcarTodos);
    botones->addWidget(bNoDuplicados);
    botones->addWidget(bEditor);
    botones->addWidget(bLote);
    botones->addStretch(1);
    botones->addWidget(bHistorial);
    botones->addWidget(bCerrar);
    raiz->addLayout(botones);

    connect(bMarcarTodos, &QPushButton::clicked, this, &TfDuplicados::bMarcarTodosClick);
    connect(bNoDuplicados, &QPushButton::clicked, this, &TfDuplicados::bNoDuplicadosClick);
    connect(bEditor, &QPushButton::clicked, this, &TfDuplicados::bEditorClick);
    connect(bLote, &QPushButton::clicked, this, &TfDuplicados::bLoteClick);
    connect(bHistorial, &QPushButton::clicked, this, &TfDuplicados::bHistorialClick);
    connect(bCerrar, &QPushButton::clicked, this, &QDialog::accept);
    // Moving to another group loads that group's records (once) and shows them below.
    connect(gGrupos, &QTableWidget::currentCellChanged, this, [this](int fila, int, int, int) { muestraGrupo(fila); });
    // A group tick changes the count that enables batch merging and the wording of the mark-all
    // button.
    connect(gGrupos, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) { actualizaBotones(); });
    connect(gRegistros, &QTableWidget::itemChanged, this, &TfDuplicados::registroCambio);
    // This sets the buttons for the empty state that exists before any search.
    actualizaBotones();
}

TfDuplicados::~TfDuplicados() = default;

void TfDuplicados::setMotor(MotorConsolidacion Motor)
{
    m_motor = std::move(Motor);
    // The batch button depends on the engine, so it is refreshed here.
    actualizaBotones();
}

// This must run before any group appears. It clears earlier groups and every cached Revision, so
// earlier ticks and choices of kept records are lost.
void TfDuplicados::Busca()
{
    CursorOcupado ocupado;
    vResumen->setText(QStringLiteral("Leyendo el catálogo..."));
    // A range of 0 to 0 makes the bar an indefinite busy indicator while the count is unknown.
    pbAvance->setRange(0, 0);
    pbAvance->show();
    // User input is left out so nothing in the window can be clicked while the search runs, but
    // the label and bar still repaint.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer reloj;
    reloj.start();
    m_grupos.clear();
    m_revisiones.clear();
    int registros = 0;
    try {
        BuscadorDuplicados buscador(m_cat.Empresas);
        CargaBuscador(m_sesion.fbDatabase, m_sesion.fbViewTrans, m_cat, buscador, [this](int leidos) {
            vResumen->setText(QStringLiteral("Leyendo el catálogo... %1 registros").arg(Cantidad(leidos)));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        registros = buscador.registros();
        vResumen->setText(QStringLiteral("Comparando %1 registros...").arg(Cantidad(registros)));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The history's groups already marked as not duplicates for this catalogue are handed to
        // the search.
        m_grupos = buscador.busca(m_historial.noDuplicados(m_cat.Nombre));
    } catch (const std::exception& e) {
        pbAvance->hide();
        Mensaje(QString::fromUtf8(e.what()), QStringLiteral("Aviso del sistema"), Msg::Info);
    }
    pbAvance->hide();
    llenaGrupos();
    // resumen reads m_registros, so it is set before the summary text is built.
    m_registros = registros;
    // The time matters only when the user had to wait for it.
    vResumen->setText(resumen()
                      + (reloj.elapsed() >= 1000
                             ? QStringLiteral(" (%1 s)").arg(double(reloj.elapsed()) / 1000.0, 0, 'f', 1)
                             : QString()));
}

void TfDuplicados::llenaGrupos()
{
    // Every group starts unticked. A caller that wants to keep ticks across a rebuild restores
    // them afterwards, as quitaGrupos does.
    m_llenando = true;
    gGrupos->setRowCount(int(m_grupos.size()));
    for (int i = 0; i < int(m_grupos.size()); ++i) {
        const GrupoDuplicados& g = m_grupos[size_t(i)];
        gGrupos->setItem(i, GMarca, marca(false));
        gGrupos->setItem(i, GRegistros, CeldaRevision(QString::number(g.Ids.size()), true));
        gGrupos->setItem(i, GNombre, CeldaRevision(g.Nombre));
        gGrupos->setItem(i, GMotivo, CeldaRevision(g.Motivo()));
        // floor keeps a certainty of 0.999 from showing as 100 %. It shows as 99 %.
        gGrupos->setItem(i, GCerteza,
                         CeldaRevision(QStringLiteral("%1 %").arg(int(std::floor(g.Certeza * 100))), true));
    }
    gGrupos->resizeColumnToContents(GMarca);
    gGrupos->resizeColumnToContents(GRegistros);
    gGrupos->resizeColumnToContents(GCerteza);
    m_llenando = false;
    // Making the first group current shows its records through currentCellChanged. With no groups,
    // the record table is cleared directly.
    if (!m_grupos.empty())
        gGrupos->setCurrentCell(0, GNombre);
    else
        muestraGrupo(-1);
    actualizaBotones();
}

int TfDuplicados::GrupoActual() const
{
    // The result is -1 when no row is current or the current row lies beyond m_grupos.
    const int f = gGrupos->currentRow();
    return f >= 0 && f < int(m_grupos.size()) ? f : -1;
}

// This loads a group's records from the database the first time they are asked for and caches them
// by group index. Every record starts included, and the kept one is ConservadoPorOmision's choice.
// Grupo must be a valid index into m_grupos. If the load throws, cargada stays false and the next
// call tries again.
TfDuplicados::Revision& TfDuplicados::revision(int Grupo)
{
    Revision& r = m_revisiones[Grupo];
    if (!r.cargada) {
        r.registros = CargaRevision(m_sesion.fbDatabase, m_sesion.fbViewTrans, m_cat, m_grupos[size_t(Grupo)].Ids);
        r.incluidos.assign(r.registros.size(), true);
        r.conservado = ConservadoPorOmision(r.registros);
        r.cargada = true;
    }
    return r;
}

void TfDuplicados::muestraGrupo(int Grupo)
{
    // m_llenando stays set during the rebuild, so the ticks written here are not taken as user
    // changes by registroCambio. An out-of-range Grupo only clears the table.
    m_llenando = true;
    gRegistros->setRowCount(0);
    lMotivo->clear();
    if (Grupo >= 0 && Grupo < int(m_grupos.size())) {
        try {
            CursorOcupado ocupado;
            const Revision& r = revision(Grupo);
            // The label renders rich text because of the <b>, so the name and reason are
            // HTML-escaped.
            lMotivo->setText(QStringLiteral("<b>%1</b> &nbsp; %2")
                                 .arg(m_grupos[size_t(Grupo)].Nombre.toHtmlEscaped(),
                                      m_grupos[size_t(Grupo)].Motivo().toHtmlEscaped()));
            gRegistros->setRowCount(int(r.registros.size()));
            for (int i = 0; i < int(r.registros.size()); ++i) {
                const RegistroRevision& x = r.registros[size_t(i)];
                gRegistros->setItem(i, RIncluir, marca(r.incluidos[size_t(i)]));
                gRegistros->setItem(i, RConservar, marca(x.Id == r.conservado));
                gRegistros->setItem(i, RClave, CeldaRevision(x.Clave));
                gRegistros->setItem(i, RNombre, CeldaRevision(x.Nombre));
                gRegistros->setItem(i, REstatus, CeldaRevision(x.Estatus));
                gRegistros->setItem(i, RSegunda, CeldaRevision(x.Segunda));
                gRegistros->setItem(i, RUltimo,
                                    CeldaRevision(x.UltimoDocumento.isValid()
                                                      ? x.UltimoDocumento.toString(QStringLiteral("dd/MM/yyyy"))
                                                      : QStringLiteral("-")));
                gRegistros->setItem(i, RDocumentos, CeldaRevision(Cantidad(x.Documentos), true));
                gRegistros->setItem(i, RAlta,
                                    CeldaRevision(x.Creacion.isValid()
                                                      ? x.Creacion.toString(QStringLiteral("dd/MM/yyyy"))
                                                      : QString()));
                if (x.Id == r.conservado) {
                    QFont b = gRegistros->font();
                    b.setBold(true);
                    // Only the text columns are made bold. The two tick columns keep the normal
                    // font.
                    for (int c = RClave; c <= RAlta; ++c)
                        gRegistros->item(i, c)->setFont(b);
                }
            }
            gRegistros->resizeColumnsToContents();
            // Stretch is set again after sizing to contents so that Nombre takes the remaining
            // width.
            gRegistros->horizontalHeader()->setSectionResizeMode(RNombre, QHeaderView::Stretch);
        } catch (const std::exception& e) {
            Mensaje(QString::fromUtf8(e.what()), QStringLiteral("Aviso del sistema"), Msg::Info);
        }
    }
    m_llenando = false;
    actualizaBotones();
}

// This turns a user's tick in the record table into a change to the group's Revision. Row i is
// registros[i] because the record table never sorts. Ticking or unticking Consolidar goes to
// setIncluido, and ticking Conservar moves the kept record.
void TfDuplicados::registroCambio(QTableWidgetItem* Item)
{
    const int g = GrupoActual();
    if (m_llenando || g < 0 || !Item)
        return;
    Revision& r = revision(g);
    const int fila = Item->row();
    if (fila < 0 || fila >= int(r.registros.size()))
        return;
    const qint64 id = r.registros[size_t(fila)].Id;
    if (Item->column() == RIncluir)
        setIncluido(g, id, Item->checkState() == Qt::Checked);
    else if (Item->column() == RConservar && Item->checkState() == Qt::Checked)
        setConservado(g, id);
    else if (Item->column() == RConservar)
        muestraGrupo(g); // the kept record cannot be left without one: the tick comes back
}

// The included records, in load order. This may load the group from the database.
std::vector<RegistroRevision> TfDuplicados::Incluidos(int Grupo)
{
    const Revision& r = revision(Grupo);
    std::vector<RegistroRevision> v;
    for (size_t i = 0; i < r.registros.size(); ++i)
        if (r.incluidos[i])
            v.push_back(r.registros[i]);
    return v;
}

qint64 TfDuplicados::Conservado(int Grupo)
{
    return revision(Grupo).conservado;
}

// Keeping a record that was excluded also includes it again. An Id that is not in the group
// changes nothing but the redraw.
void TfDuplicados::setConservado(int Grupo, qint64 Id)
{
    Revision& r = revision(Grupo);
    for (size_t i = 0; i < r.registros.size(); ++i)
        if (r.registros[i].Id == Id) {
            r.conservado = Id;
            r.incluidos[i] = true; // the kept record is always part of the merge
        }
    // Only the group on screen is redrawn. The redraw also refreshes the ticks and the bold row.
    if (Grupo == GrupoActual())
        muestraGrupo(Grupo);
}

// Excluding the kept record makes ConservadoPorOmision choose again among the records still
// included. For example, with A kept and B and C included, unticking A leaves the choice between B
// and C. Excluding any other record leaves the kept one as it is.
void TfDuplicados::setIncluido(int Grupo, int Id, bool Incluido)
{
    Revision& r = revision(Grupo);
    for (size_t i = 0; i < r.registros.size(); ++i)
        if (r.registros[i].Id == Id)
            r.incluidos[i] = Incluido;
    // An unticked kept record hands its place to the default among those left.
    if (!Incluido && Id == r.conservado)
        r.conservado = ConservadoPorOmision(Incluidos(Grupo));
    if (Grupo == GrupoActual())
        muestraGrupo(Grupo);
}

void TfDuplicados::setMarcado(int Grupo, bool Marcado)
{
    // The item is null for a row that does not exist, and then nothing happens. Changing the state
    // emits itemChanged, which refreshes the buttons.
    if (QTableWidgetItem* i = gGrupos->item(Grupo, GMarca))
        i->setCheckState(Marcado ? Qt::Checked : Qt::Unchecked);
}

int TfDuplicados::marcados() const
{
    int n = 0;
    for (int i = 0; i < gGrupos->rowCount(); ++i)
        n += gGrupos->item(i, GMarca) && gGrupos->item(i, GMarca)->checkState() == Qt::Checked;
    return n;
}

void TfDuplicados::bMarcarTodosClick()
{
    // This toggles: when every group is ticked it unticks them all, and otherwise it ticks them
    // all.
    const bool todos = gGrupos->rowCount() > 0 && marcados() == gGrupos->rowCount();
    for (int i = 0; i < gGrupos->rowCount(); ++i)
        setMarcado(i, !todos);
}

void TfDuplicados::actualizaBotones()
{
    const int g = GrupoActual();
    bool dos = false;
    // The editor needs at least two included records. A current group without a cached Revision
    // passes this check.
    if (g >= 0) {
        const auto it = m_revisiones.find(g);
        dos = it == m_revisiones.end()
            || std::count(it->second.incluidos.begin(), it->second.incluidos.end(), true) >= 2;
    }
    const int n = marcados();
    const bool todos = gGrupos->rowCount() > 0 && n == gGrupos->rowCount();
    bMarcarTodos->setText(todos ? QStringLiteral("Desmarcar &todos") : QStringLiteral("Marcar &todos"));
    bMarcarTodos->setEnabled(gGrupos->rowCount() > 0);
    bNoDuplicados->setEnabled(g >= 0);
    bEditor->setEnabled(g >= 0 && dos && m_lista);
    // Batch merging needs at least one ticked group and an engine. The tooltip explains the case
    // where the engine is missing.
    bLote->setEnabled(n > 0 && m_motor);
    bLote->setToolTip(m_motor ? QString() : QStringLiteral("El motor de consolidación no está disponible"));
}

// This removes groups by index and renumbers what remains. Cached Revisions move to their group's
// new index, ticks are kept in order among the remaining rows, and the current row keeps its
// index, clamped to the last row. For example, removing {1} from groups 0 to 3 moves group 2's
// Revision to key 1 and group 3's to key 2. Grupos is taken by value, so the sort here does not
// change the caller's vector.
void TfDuplicados::quitaGrupos(std::vector<int> Grupos)
{
    // binary_search below needs the indices sorted.
    std::sort(Grupos.begin(), Grupos.end());
    std::map<int, Revision> quedan;
    std::vector<GrupoDuplicados> grupos;
    for (int i = 0; i < int(m_grupos.size()); ++i) {
        if (std::binary_search(Grupos.begin(), Grupos.end(), i))
            continue;
        if (const auto it = m_revisiones.find(i); it != m_revisiones.end())
            quedan[int(grupos.size())] = std::move(it->second);
        grupos.push_back(std::move(m_grupos[size_t(i)]));
    }
    // Ticks survive by group.
    std::vector<bool> marcas;
    for (int i = 0; i < gGrupos->rowCount(); ++i)
        if (!std::binary_search(Grupos.begin(), Grupos.end(), i))
            marcas.push_back(gGrupos->item(i, GMarca) && gGrupos->item(i, GMarca)->checkState() == Qt::Checked);
    // This is read before m_grupos is replaced, because GrupoActual checks the row against the old
    // size.
    const int actual = GrupoActual();
    m_grupos = std::move(grupos);
    m_revisiones = std::move(quedan);
    // llenaGrupos unticks every group, so the saved ticks are put back afterwards.
    llenaGrupos();
    for (int i = 0; i < int(marcas.size()); ++i)
        setMarcado(i, marcas[size_t(i)]);
    if (!m_grupos.empty())
        gGrupos->setCurrentCell(std::clamp(actual, 0, int(m_grupos.size()) - 1), GNombre);
    // The summary is rebuilt without Busca's elapsed time.
    vResumen->setText(resumen());
}

QString TfDuplicados::resumen() const
{
    return CantidadDe(qint64(m_grupos.size()), QStringLiteral("grupo"), QStringLiteral("grupos"))
        + QStringLiteral(" entre ") + CantidadDe(m_registros, QStringLiteral("registro"), QStringLiteral("registros"));
}

void TfDuplicados::bNoDuplicadosClick()
{
    // The group leaves the list only after the history has recorded it. If that fails, the group
    // stays.
    const int g = GrupoActual();
    if (g < 0)
        return;
    try {
        m_historial.marcaNoDuplicados(m_cat.Nombre, m_grupos[size_t(g)].Ids, m_sesion.UsuarioActual);
    } catch (const std::exception& e) {
        Mensaje(QString::fromUtf8(e.what()), QStringLiteral("Error"), Msg::Error);
        return;
    }
    quitaGrupos({g});
}

// This selects the group's records in the catalogue list so its editor can merge them, with
// Primero as the current row. It returns false, after a message, when some Id is not among the
// visible rows: either the list is still loading or the status filter hides them. Each position in
// visibleRows is used directly as the model's row.
bool TfDuplicados::seleccionaEnLista(const std::vector<qint64>& Ids, qint64 Primero)
{
    // m_lista must not be null. bEditorClick checks this before calling.
    TfListaCatalogo& l = *m_lista;
    // The search box may hide some of them.
    if (!l.vBusca->text().isEmpty())
        l.vBusca->clear();
    const std::vector<int>& visibles = l.Tabla->visibleRows();
    const int campoId = l.Definicion().CampoId;
    std::vector<int> filas;
    int primera = -1;
    for (int pos = 0; pos < int(visibles.size()); ++pos) {
        const qint64 id = l.Tabla->asInt64(visibles[size_t(pos)], campoId);
        if (std::find(Ids.begin(), Ids.end(), id) != Ids.end()) {
            filas.push_back(pos);
            if (id == Primero)
                primera = pos;
        }
    }
    // While the list is loading, missing rows may still arrive, so the user is asked to wait
    // instead of changing the filter.
    if (filas.size() != Ids.size() && l.Cargando()) {
        Mensaje(QStringLiteral("La lista todavía se está cargando; espere a que termine y vuelva a intentarlo."),
                QStringLiteral("Aviso del sistema"), Msg::Info);
        return false;
    }
    if (filas.size() != Ids.size()) {
        Mensaje(QStringLiteral("Algunos registros del grupo no se ven en la lista con el filtro de estatus elegido; "
                               "elija \"Todos\" en el filtro y vuelva a intentarlo."),
                QStringLiteral("Aviso del sistema"), Msg::Info);
        return false;
    }
    QItemSelectionModel* sel = l.cxGrid1->selectionModel();
    QItemSelection seleccion;
    for (int pos : filas)
        seleccion.select(l.Modelo->index(pos, 0), l.Modelo->index(pos, l.Modelo->columnCount() - 1));
    l.cxGrid1->setCurrentIndex(l.Modelo->index(primera, 0));
    sel->select(seleccion, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

// This hands the included records to the list's editor, with the kept record as the one that
// stays. It needs at least two included records.
void TfDuplicados::bEditorClick()
{
    const int g = GrupoActual();
    if (g < 0 || !m_lista)
        return;
    const std::vector<RegistroRevision> incluidos = Incluidos(g);
    if (incluidos.size() < 2)
        return;
    std::vector<qint64> ids;
    for (const RegistroRevision& r : incluidos)
        ids.push_back(r.Id);
    const qint64 conservado = Conservado(g);
    if (!seleccionaEnLista(ids, conservado))
        return;
    m_lista->AbreEditor(true, conservado);
    // What the editor merged is gone from the group.
    m_revisiones.erase(g);
    const Revision& r = revision(g);
    if (r.registros.size() < 2)
        quitaGrupos({g});
    else
        muestraGrupo(g);
}

// Merges every ticked group in one batch. The flow is a permission check, a preview the user must
// accept, and then the run with progress. Afterwards the merged groups leave the list and a
// summary is shown.
void TfDuplicados::bLoteClick()
{
    if (!m_motor)
        return;
    // soloAdministrador returns a non-empty warning when the current user may not consolidate.
    if (const QString aviso = soloAdministrador(m_sesion.UsuarioActual, AccionConsolidar); !aviso.isEmpty()) {
        Mensaje(aviso, QStringLiteral("Aviso del sistema"), Msg::Info);
        return;
    }
    std::vector<int> marcados;
    std::vector<GrupoLote> lote;
    try {
        // Incluidos and Conservado may load groups from the database, hence the busy cursor and
        // the try.
        CursorOcupado ocupado;
        for (int i = 0; i < gGrupos->rowCount(); ++i) {
            if (!gGrupos->item(i, GMarca) || gGrupos->item(i, GMarca)->checkState() != Qt::Checked)
                continue;
            GrupoLote g;
            g.Registros = Incluidos(i);
            g.Conservado = Conservado(i);
            // A ticked group with fewer than two included records is skipped without a message.
            if (g.Registros.size() < 2)
                continue;
            // marcados[k] is the group index of lote[k]. Results are matched back to groups by
            // this position.
            marcados.push_back(i);
            lote.push_back(std::move(g));
        }
    } catch (const std::exception& e) {
        Mensaje(QString::fromUtf8(e.what()), QStringLiteral("Aviso del sistema"), Msg::Info);
        return;
    }
    if (lote.empty())
        return;
    ConsolidacionLote consolidacion(m_cat, m_motor);
    QStringList errores;
    ResultadoConsolidacion previa;
    {
        CursorOcupado ocupado;
        // vistaPrevia counts what would change without merging, and fills errores with the groups
        // that cannot be merged.
        previa = consolidacion.vistaPrevia(lote, &errores);
    }
    VistaPreviaLote vista(int(lote.size()), previa, errores, this);
    if (runModal(vista) != QDialog::Accepted)
        return;

    pbAvance->setRange(0, int(lote.size()));
    pbAvance->show();
    std::vector<ResultadoLote> resultados;
    {
        CursorOcupado ocupado;
        resultados = consolidacion.ejecuta(lote, [this](int hechos, int total) {
            pbAvance->setValue(hechos);
            vResumen->setText(
                QStringLiteral("Consolidando %1 de %2 grupos...").arg(std::min(hechos + 1, total)).arg(total));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
    }
    pbAvance->hide();
    std::vector<int> hechos;
    QStringList fallas, conAvisos;
    for (size_t i = 0; i < resultados.size(); ++i) {
        // A group counts as done only when Correcto. Warnings are reported only for merged groups,
        // and error text for any group that has it.
        if (resultados[i].Correcto)
            hechos.push_back(marcados[i]);
        if (resultados[i].Correcto && !resultados[i].Resultado.avisos.isEmpty())
            conAvisos << m_grupos[size_t(marcados[i])].Nombre + QStringLiteral(": ")
                    + textoConsolidadoConAvisos(resultados[i].Resultado.avisos);
        if (!resultados[i].Error.isEmpty())
            fallas << m_grupos[size_t(marcados[i])].Nombre + QStringLiteral(": ") + resultados[i].Error;
    }
    // Groups are removed after the loop, because the loop reads names from m_grupos by their old
    // indices.
    quitaGrupos(hechos);
    // The list is reloaded because merged records have left the catalogue.
    if (m_lista && !hechos.empty())
        m_lista->Carga();
    // For example, 3 of 4 merged gives "Se consolidaron 3 de 4 grupos.". When all 4 are merged it
    // gives "Se consolidaron los 4 grupos.".
    QString texto = hechos.size() < lote.size()
        ? QStringLiteral("Se consolidaron %1 de %2 grupos.").arg(hechos.size()).arg(lote.size())
        : lote.size() == 1 ? QStringLiteral("Se consolidó el grupo.")
                           : QStringLiteral("Se consolidaron los %1 grupos.").arg(lote.size());
    if (!conAvisos.isEmpty())
        texto += u'\r' + conAvisos.join(u'\r');
    if (!fallas.isEmpty())
        texto += QStringLiteral("\rNo se pudieron consolidar:\r") + fallas.join(u'\r');
    // The message is shown as an error when at least one group failed.
    Mensaje(texto, fallas.isEmpty() ? QStringLiteral("Aviso del sistema") : QStringLiteral("Error"),
            fallas.isEmpty() ? Msg::Info : Msg::Error);
}

void TfDuplicados::bHistorialClick()
{
    TfHistorialConsolidaciones h(m_historial, QString(), this);
    // runModal returns only after the history window is closed.
    runModal(h);
}
