/*
 * Shows a merge preview's rows a page at a time. muestra picks a table and goes to its first page.
 * muestraPagina asks paginaVistaPrevia for that page's columns and rows, fills the read-only model
 * with them, colours each row by its first column, and sets the caption and the paging buttons.
 * The page number paginaVistaPrevia hands back is the one kept, so the buttons step from the page
 * actually shown.
 */
#include "catalog/ui/RenglonesVistaPrevia.h"

#include "consolidacion/RecolectorVistaPrevia.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The kept rows beside a dropped or added-up one stand out from it.
QColor fondo(const QString& que)
{
    // Matched on the first column's text; any text starting with Conservado gets the same colour.
    if (que.startsWith(QStringLiteral("Conservado")))
        return QColor(0xe8, 0xf1, 0xfb);
    if (que == QStringLiteral("Se suma"))
        return QColor(0xfd, 0xf3, 0xdc);
    if (que == QStringLiteral("Se descarta") || que == QStringLiteral("Se elimina"))
        return QColor(0xfb, 0xe9, 0xe7);
    // An invalid colour, so the caller leaves such rows on the view's default background.
    return {};
}

} // namespace

RenglonesVistaPrevia::RenglonesVistaPrevia(std::vector<FilaVistaPrevia> filas, QWidget* parent)
    : QWidget(parent)
    , m_filas(std::move(filas))
{
    setObjectName(QStringLiteral("RenglonesVistaPrevia"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lbRenglones = new QLabel(this);
    lbRenglones->setObjectName(QStringLiteral("lbRenglones"));
    layout->addWidget(lbRenglones);

    ModeloRenglones = new QStandardItemModel(this);
    Renglones = new QTableView(this);
    Renglones->setObjectName(QStringLiteral("Renglones"));
    Renglones->setModel(ModeloRenglones);
    Renglones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Renglones->setSelectionBehavior(QAbstractItemView::SelectRows);
    Renglones->verticalHeader()->hide();
    // Rows 6 pixels taller than the font.
    Renglones->verticalHeader()->setDefaultSectionSize(Renglones->fontMetrics().height() + 6);
    layout->addWidget(Renglones, 1);

    auto* pie = new QHBoxLayout;
    bAnteriores = new QPushButton(QStringLiteral("< Anteriores"), this);
    bAnteriores->setObjectName(QStringLiteral("bAnteriores"));
    bSiguientes = new QPushButton(QStringLiteral("Siguientes >"), this);
    bSiguientes->setObjectName(QStringLiteral("bSiguientes"));
    pie->addStretch(1);
    pie->addWidget(bAnteriores);
    pie->addWidget(bSiguientes);
    layout->addLayout(pie);
    // m_pagina holds the page last returned by paginaVistaPrevia, so each click steps one page
    // from what is on screen.
    connect(bAnteriores, &QPushButton::clicked, this, [this] { muestraPagina(m_pagina - 1); });
    connect(bSiguientes, &QPushButton::clicked, this, [this] { muestraPagina(m_pagina + 1); });
    // Starts with no table: an empty model and the prompt to choose one.
    muestra({});
}

void RenglonesVistaPrevia::muestra(const QString& tabla)
{
    m_tabla = tabla;
    muestraPagina(0);
}

void RenglonesVistaPrevia::muestraPagina(int pagina)
{
    const PaginaVistaPrevia p = paginaVistaPrevia(m_filas, m_tabla, pagina, PorPagina);
    m_pagina = p.pagina;
    // clear() drops the previous page's headers and items before the new ones go in.
    ModeloRenglones->clear();
    ModeloRenglones->setHorizontalHeaderLabels(p.columnas);
    for (const QStringList& r : p.renglones) {
        QList<QStandardItem*> celdas;
        const QColor color = fondo(r.value(0));
        for (const QString& texto : r) {
            auto* celda = new QStandardItem(texto);
            if (color.isValid())
                celda->setBackground(color);
            celdas << celda;
        }
        ModeloRenglones->appendRow(celdas);
    }
    Renglones->resizeColumnsToContents();
    if (m_tabla.isEmpty())
        lbRenglones->setText(QStringLiteral("Elija una tabla para ver sus renglones."));
    else if (p.filas == 0)
        lbRenglones->setText(QStringLiteral("%1: no hay renglones que mostrar.").arg(m_tabla));
    else
        lbRenglones->setText(
            QStringLiteral("%1: renglones %2 a %3 de %4").arg(m_tabla).arg(p.desde + 1).arg(p.hasta).arg(p.filas));
    // Previous is off on page 0 and next on the last page; with paginas at 0 both are off.
    bAnteriores->setEnabled(p.pagina > 0);
    bSiguientes->setEnabled(p.pagina + 1 < p.paginas);
}
