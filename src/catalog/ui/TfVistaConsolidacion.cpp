#include "catalog/ui/TfVistaConsolidacion.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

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

    Modelo = new QStandardItemModel(0, 4, this);
    Modelo->setHorizontalHeaderLabels({QStringLiteral("Tabla"), QStringLiteral("Columna"), QStringLiteral("Se mueven"),
                                       QStringLiteral("Se descartan")});
    for (const MovimientoReferencias& m : resultado.tablas) {
        if (m.movidas == 0 && m.descartadas == 0)
            continue;
        Modelo->appendRow(
            {new QStandardItem(m.tabla), new QStandardItem(m.columna), numero(m.movidas), numero(m.descartadas)});
    }
    auto* orden = new QSortFilterProxyModel(this);
    orden->setSourceModel(Modelo);

    Tabla = new QTableView(this);
    Tabla->setObjectName(QStringLiteral("Tabla"));
    Tabla->setModel(orden);
    Tabla->setSortingEnabled(true);
    Tabla->sortByColumn(0, Qt::AscendingOrder);
    Tabla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Tabla->setSelectionBehavior(QAbstractItemView::SelectRows);
    Tabla->verticalHeader()->hide();
    Tabla->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Tabla->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Tabla);

    lbTotales = new QLabel(this);
    lbTotales->setObjectName(QStringLiteral("lbTotales"));
    lbTotales->setText(QStringLiteral("Total: %1 renglones se mueven, %2 se descartan por repetidos; "
                                      "se eliminan %3 registros")
                           .arg(resultado.totalMovidas())
                           .arg(resultado.totalDescartadas())
                           .arg(resultado.eliminados));
    layout->addWidget(lbTotales);

    auto* botones = new QDialogButtonBox(QDialogButtonBox::Close, this);
    botones->button(QDialogButtonBox::Close)->setText(QStringLiteral("Cerrar"));
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(botones);
    resize(640, 420);
}
