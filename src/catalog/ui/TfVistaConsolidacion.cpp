/*
 * Builds the dialog that previews a merge from a ResultadoConsolidacion: one line per referring
 * table and column with its moved, dropped and added-up counts, a totals label and a Close button.
 * The lines sit in a QStandardItemModel behind a sorting proxy. The view's current line drives the
 * RenglonesVistaPrevia below it through the table name in the line's first column.
 */
#include "catalog/ui/TfVistaConsolidacion.h"

#include "catalog/ui/RenglonesVistaPrevia.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Makes a right-aligned count cell, so that 9 sorts before 10 where, as texts, "10" would come
// first.
QStandardItem* numero(qint64 n)
{
    auto* item = new QStandardItem;
    // Sorted as numbers, not as texts.
    item->setData(n, Qt::DisplayRole);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TfVistaConsolidacion::TfVistaConsolidacion(const ResultadoConsolidacion& resultado, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfVistaConsolidacion"));
    setWindowTitle(QStringLiteral("Vista previa de la consolidación"));
    auto* layout = new QVBoxLayout(this);

    Modelo = new QStandardItemModel(0, 5, this);
    Modelo->setHorizontalHeaderLabels({QStringLiteral("Tabla"), QStringLiteral("Columna"), QStringLiteral("Se mueven"),
                                       QStringLiteral("Se descartan"), QStringLiteral("Se suman")});
    // A table and column whose three counts are all zero gets no line; when every entry is like
    // that, the view stays empty and no line is made current.
    for (const MovimientoReferencias& m : resultado.tablas) {
        if (m.movidas == 0 && m.descartadas == 0 && m.sumadas == 0)
            continue;
        Modelo->appendRow({new QStandardItem(m.tabla), new QStandardItem(m.columna), numero(m.movidas),
                           numero(m.descartadas), numero(m.sumadas)});
    }
    // The view works through this proxy, so its indices are proxy indices, and the first row shown
    // depends on the sort rather than on Modelo's order.
    auto* orden = new QSortFilterProxyModel(this);
    orden->setSourceModel(Modelo);

    Tabla = new QTableView(this);
    Tabla->setObjectName(QStringLiteral("Tabla"));
    Tabla->setModel(orden);
    Tabla->setSortingEnabled(true);
    // Starts ordered by table name, ascending; a click on a header resorts by that column.
    Tabla->sortByColumn(0, Qt::AscendingOrder);
    Tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabla->verticalHeader()->hide();
    Tabla->verticalHeader()->setDefaultSectionSize(Tabla->fontMetrics().height() + 6);
    Tabla->horizontalHeader()->setStretchLastSection(true);
    // Fits the columns here, before the dialog's width is computed from their section sizes below.
    Tabla->resizeColumnsToContents();
    Detalle = new RenglonesVistaPrevia(resultado.filas, this);
    auto* division = new QSplitter(Qt::Vertical, this);
    division->addWidget(Tabla);
    division->addWidget(Detalle);
    division->setStretchFactor(1, 2);
    layout->addWidget(division, 1);
    // The current line's table shows its rows.
    connect(Tabla->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& actual) {
        // Column 0 holds the table's name, whichever cell of the line became current; with no
        // current line an empty name is passed.
        Detalle->muestra(actual.isValid() ? actual.siblingAtColumn(0).data().toString() : QString());
    });
    // Set after the connection above, so the first line in sorted order already shows its rows
    // when the dialog opens.
    if (Tabla->model()->rowCount() > 0)
        Tabla->setCurrentIndex(Tabla->model()->index(0, 0));

    lbTotales = new QLabel(this);
    lbTotales->setObjectName(QStringLiteral("lbTotales"));
    // The last part picks singular or plural by the count of records removed: 1 gives "se elimina
    // 1 registro", 3 gives "se eliminan 3 registros".
    lbTotales->setText(QStringLiteral("Total: %1 renglones se mueven, %2 se descartan por repetidos, %3 se suman a "
                                      "los conservados; %4")
                           .arg(resultado.totalMovidas())
                           .arg(resultado.totalDescartadas())
                           .arg(resultado.totalSumadas())
                           .arg(resultado.eliminados == 1
                                    ? QStringLiteral("se elimina 1 registro")
                                    : QStringLiteral("se eliminan %1 registros").arg(resultado.eliminados)));
    layout->addWidget(lbTotales);

    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, this);
    botones->button(QDialogButtonBox::Close)->setText(QStringLiteral("Cerrar"));
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botones);
    // Wide enough for every column without scrolling sideways.
    int ancho = 2 * Tabla->frameWidth() + Tabla->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < Modelo->columnCount(); ++c)
        ancho += Tabla->horizontalHeader()->sectionSize(c);
    const QMargins m = layout->contentsMargins();
    // The width never drops below 1000: when ancho comes to 700 and the margins are 9 and 9, the
    // sum is 726, so 1000 is used. The height is fixed at 640.
    resize(std::max(1000, ancho + m.left() + m.right() + 8), 640);
}
