/*
 * Shows the merge history of one company in two tables: one row per merge read from the history,
 * and below it the per-table and per-column counts of the current row. Carga reads the list into
 * m_lista and refills everything. The current-cell signal keeps the counts table and the undo
 * button in step with the chosen merge. Undo previews first, asks, then undoes and reloads,
 * choosing the same merge again by its number. Export writes m_lista to the file that PideArchivo
 * returns.
 */
#include "depuracion/ui/TfHistorialConsolidaciones.h"

#include "depuracion/CargaDuplicados.h"
#include "depuracion/ConsolidacionRegistro.h"
#include "depuracion/ui/TablaRevision.h"
#include "platform/Settings.h"
#include "session/Sesion.h"
#include "util/Util.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Gives "key · name", or just the name when the record has no key.
QString registro(const RegistroConsolidado& r)
{
    return r.Clave.isEmpty() ? r.Nombre : r.Clave + QStringLiteral(" · ") + r.Nombre;
}

// Whether the merge can still be undone.
QString estado(const Consolidacion& c)
{
    // An undone merge reports when and by whom it was undone; otherwise only a merge with a
    // journal (Diario) can still be undone.
    if (c.Deshecha)
        return QStringLiteral("Deshecha el %1 por %2")
            .arg(c.DeshechaCuando.toString(QStringLiteral("dd/MM/yyyy HH:mm")), c.DeshechaPor);
    return c.Diario ? QStringLiteral("Se puede deshacer") : QStringLiteral("Sin diario, no se puede deshacer");
}

}

TfHistorialConsolidaciones::TfHistorialConsolidaciones(HistorialConsolidaciones& Historial, const QString& Empresa,
                                                       QWidget* parent)
    : QDialog(parent)
    , m_historial(Historial)
    , m_empresa(Empresa)
{
    setObjectName(QStringLiteral("TfHistorialConsolidaciones"));
    setWindowTitle(QStringLiteral("Historial de consolidaciones"));
    resize(1100, 620);

    auto* raiz = new QVBoxLayout(this);
    lResumen = new QLabel(this);
    lResumen->setObjectName(QStringLiteral("lResumen"));
    QFont f = lResumen->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    f.setBold(true);
    lResumen->setFont(f);
    raiz->addWidget(lResumen);

    auto* division = new QSplitter(Qt::Vertical, this);
    gConsolidaciones = TablaRevision({QStringLiteral("Fecha"), QStringLiteral("Usuario"), QStringLiteral("Empresa"),
                                      QStringLiteral("Catálogo"), QStringLiteral("Origen"),
                                      QStringLiteral("Registro conservado"), QStringLiteral("Registros absorbidos"),
                                      QStringLiteral("Filas movidas"), QStringLiteral("Filas eliminadas"),
                                      QStringLiteral("Número"), QStringLiteral("Equipo"), QStringLiteral("Estado")},
                                     QStringLiteral("gConsolidaciones"), division);
    // Columns 5 and 6, the kept and absorbed records, take the spare width; Carga sets this again
    // after resizing the columns to their contents.
    gConsolidaciones->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    gConsolidaciones->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Stretch);
    gConteos = TablaRevision({QStringLiteral("Tabla"), QStringLiteral("Columna"), QStringLiteral("Filas movidas"),
                              QStringLiteral("Filas eliminadas por duplicadas")},
                             QStringLiteral("gConteos"), division);
    gConteos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    gConteos->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    gConteos->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    gConteos->horizontalHeader()->setSectionResizeMode(3, QHeaderView::ResizeToContents);
    division->addWidget(gConsolidaciones);
    division->addWidget(gConteos);
    division->setStretchFactor(0, 3);
    division->setStretchFactor(1, 2);
    raiz->addWidget(division, 1);

    auto* botones = new QHBoxLayout;
    bExportar = new QPushButton(QStringLiteral("&Exportar a CSV..."), this);
    bExportar->setObjectName(QStringLiteral("bExportar"));
    bDeshacer = new QPushButton(QStringLiteral("&Deshacer la consolidación..."), this);
    bDeshacer->setObjectName(QStringLiteral("bDeshacer"));
    bCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    bCerrar->setObjectName(QStringLiteral("bCerrar"));
    botones->addWidget(bExportar);
    botones->addWidget(bDeshacer);
    botones->addStretch(1);
    botones->addWidget(bCerrar);
    raiz->addLayout(botones);

    connect(bExportar, &QPushButton::clicked, this, &TfHistorialConsolidaciones::bExportarClick);
    connect(bDeshacer, &QPushButton::clicked, this, &TfHistorialConsolidaciones::bDeshacerClick);
    connect(bCerrar, &QPushButton::clicked, this, &QDialog::accept);
    // Each change of current row refreshes the counts below and whether undo is allowed; Carga
    // relies on this when it makes the first row current.
    connect(gConsolidaciones, &QTableWidget::currentCellChanged, this, [this](int fila, int, int, int) {
        muestraConteos(fila);
        actualizaDeshacer();
    });

    // Kept in a member so the file name can come from elsewhere; by default a save dialog proposes
    // consolidaciones.csv in the home folder.
    PideArchivo = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Exportar el historial"),
                                            QDir::home().filePath(QStringLiteral("consolidaciones.csv")),
                                            QStringLiteral("Valores separados por comas (*.csv)"));
    };
    Carga();
}

void TfHistorialConsolidaciones::Carga()
{
    // A failed read shows the error and leaves an empty list, so the window still opens, with no
    // merges and export disabled.
    try {
        m_lista = m_historial.lista(m_empresa);
    } catch (const std::exception& e) {
        m_lista.clear();
        Mensaje(QStringLiteral("No se pudo leer el historial:\r") + QString::fromUtf8(e.what()),
                QStringLiteral("Error"), Msg::Error);
    }
    gConsolidaciones->setRowCount(int(m_lista.size()));
    // Sum of rows moved by every listed merge, used only for the summary line.
    qint64 movidas = 0;
    for (int i = 0; i < int(m_lista.size()); ++i) {
        const Consolidacion& c = m_lista[size_t(i)];
        QStringList absorbidos;
        for (const RegistroConsolidado& a : c.Absorbidos)
            absorbidos << registro(a);
        gConsolidaciones->setItem(i, 0, CeldaRevision(c.Cuando.toString(QStringLiteral("dd/MM/yyyy HH:mm"))));
        gConsolidaciones->setItem(i, 1, CeldaRevision(c.Usuario));
        gConsolidaciones->setItem(i, 2, CeldaRevision(c.Empresa));
        const CatalogoDuplicados* cat = catalogoDuplicados(c.Catalogo);
        gConsolidaciones->setItem(i, 3, CeldaRevision(cat ? cat->Titulo : c.Catalogo));
        gConsolidaciones->setItem(i, 4, CeldaRevision(c.Origen));
        gConsolidaciones->setItem(i, 5, CeldaRevision(registro(c.Conservado)));
        gConsolidaciones->setItem(i, 6, CeldaRevision(absorbidos.join(QStringLiteral("; "))));
        gConsolidaciones->setItem(i, 7, CeldaRevision(Cantidad(c.totalMovidos()), true));
        gConsolidaciones->setItem(i, 8, CeldaRevision(Cantidad(c.totalEliminados()), true));
        gConsolidaciones->setItem(i, 9, CeldaRevision(QString::number(c.Numero), true));
        gConsolidaciones->setItem(i, 10, CeldaRevision(c.Maquina));
        gConsolidaciones->setItem(i, 11, CeldaRevision(estado(c)));
        movidas += c.totalMovidos();
    }
    gConsolidaciones->resizeColumnsToContents();
    gConsolidaciones->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    gConsolidaciones->horizontalHeader()->setSectionResizeMode(6, QHeaderView::Stretch);
    // Counts merges and moved rows, each with its singular or plural noun; the ending follows the
    // number of merges, so a single merge speaks of one kept record.
    lResumen->setText(m_lista.empty() ? QStringLiteral("Todavía no hay consolidaciones en esta empresa")
                                      : CantidadDe(qint64(m_lista.size()), QStringLiteral("consolidación"),
                                                   QStringLiteral("consolidaciones"))
                              + QStringLiteral(", ")
                              + CantidadDe(movidas, QStringLiteral("fila movida"), QStringLiteral("filas movidas"))
                              + (m_lista.size() == 1 ? QStringLiteral(" al registro conservado")
                                                     : QStringLiteral(" a los registros conservados")));
    bExportar->setEnabled(!m_lista.empty());
    // Making the first row current lets the signal show its counts; with no merges the counts
    // table is cleared directly instead.
    if (!m_lista.empty())
        gConsolidaciones->setCurrentCell(0, 0);
    else
        muestraConteos(-1);
    // Called here as well, since making current a cell that already was current may emit no
    // change.
    actualizaDeshacer();
}

void TfHistorialConsolidaciones::actualizaDeshacer()
{
    const int fila = gConsolidaciones->currentRow();
    const bool hay = fila >= 0 && fila < int(m_lista.size());
    // Undo is offered only for a valid row whose merge has a journal and is not yet undone, and
    // only to an administrator.
    bDeshacer->setEnabled(hay && m_lista[size_t(fila)].Diario && !m_lista[size_t(fila)].Deshecha
                          && esAdministrador(sesion().UsuarioActual));
}

void TfHistorialConsolidaciones::bDeshacerClick()
{
    const int fila = gConsolidaciones->currentRow();
    if (fila < 0 || fila >= int(m_lista.size()))
        return;
    // Taken before anything else because Carga at the end replaces m_lista, and the merge is then
    // found again by this number.
    const qint64 numero = m_lista[size_t(fila)].Numero;
    // The administrator check is repeated here; a non-empty warning text means the current user
    // may not undo.
    if (const QString aviso = soloAdministrador(sesion().UsuarioActual, AccionDeshacer); !aviso.isEmpty()) {
        Mensaje(aviso, QStringLiteral("Aviso del sistema"), Msg::Info);
        return;
    }
    try {
        DeshaceConsolidacion d = deshaceConsolidacion(m_historial.base(), numero);
        VistaDeshacer vista;
        {
            CursorOcupado ocupado;
            // The preview runs under a busy cursor and decides whether undo is possible; an
            // impediment stops it before any question is asked.
            vista = d.vistaPrevia(numero);
        }
        if (!vista.posible()) {
            Mensaje(vista.Impedimento, QStringLiteral("Aviso del sistema"), Msg::Info);
            return;
        }
        // When the preview found conflicting rows, the question says they will be left as they are
        // now, and that same condition is passed to deshace.
        const QString pregunta = vista.Conflictos.empty()
            ? QStringLiteral("¿Desea deshacer la consolidación?")
            : QStringLiteral("¿Desea deshacer la consolidación dejando esas filas como están ahora?");
        if (Mensaje(vista.texto().join(u'\r') + QStringLiteral("\r\r") + pregunta,
                    QStringLiteral("Deshacer la consolidación"), Msg::Question)
            != Msg::Yes)
            return;
        {
            CursorOcupado ocupado;
            d.deshace(numero, !vista.Conflictos.empty(), sesion().UsuarioActual);
        }
        Mensaje(QStringLiteral("Se deshizo la consolidación número %1").arg(numero),
                QStringLiteral("Aviso del sistema"), Msg::Info);
    } catch (const ErrorDeshacer& e) {
        Mensaje(e.texto(), QStringLiteral("Error de datos"), Msg::Error);
    } catch (const std::exception& e) {
        Mensaje(QStringLiteral("Error: \r") + QString::fromUtf8(e.what()), QStringLiteral("Error"), Msg::Error);
    }
    // Reloads whatever the outcome, errors included, then makes the merge with the saved number
    // current again if it is still listed.
    Carga();
    for (int i = 0; i < int(m_lista.size()); ++i)
        if (m_lista[size_t(i)].Numero == numero)
            gConsolidaciones->setCurrentCell(i, 0);
}

void TfHistorialConsolidaciones::muestraConteos(int Fila)
{
    // Cleared first so that an invalid row, such as -1 from an empty list, leaves the counts table
    // empty.
    gConteos->setRowCount(0);
    if (Fila < 0 || Fila >= int(m_lista.size()))
        return;
    const Consolidacion& c = m_lista[size_t(Fila)];
    gConteos->setRowCount(int(c.Conteos.size()));
    for (int i = 0; i < int(c.Conteos.size()); ++i) {
        const MovimientoReferencias& k = c.Conteos[size_t(i)];
        gConteos->setItem(i, 0, CeldaRevision(k.tabla));
        gConteos->setItem(i, 1, CeldaRevision(k.columna));
        gConteos->setItem(i, 2, CeldaRevision(Cantidad(k.movidas), true));
        gConteos->setItem(i, 3, CeldaRevision(Cantidad(k.descartadas), true));
    }
}

void TfHistorialConsolidaciones::bExportarClick()
{
    // With no PideArchivo set, or an empty name such as a cancelled dialog gives, nothing is
    // exported.
    const QString archivo = PideArchivo ? PideArchivo() : QString();
    if (archivo.isEmpty())
        return;
    try {
        // Exports the list as last loaded into m_lista, and the message counts its entries.
        m_historial.exportaCsv(archivo, m_lista);
        Mensaje(QStringLiteral("Se exportaron %1 consolidaciones a %2")
                    .arg(m_lista.size())
                    .arg(QDir::toNativeSeparators(archivo)),
                QStringLiteral("Aviso del sistema"), Msg::Info);
    } catch (const std::exception& e) {
        Mensaje(QString::fromUtf8(e.what()), QStringLiteral("Error"), Msg::Error);
    }
}
