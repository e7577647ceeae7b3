/*
 * Builds the read-only review tables and their cells for the duplicate windows, and formats counts
 * with Mexican Spanish digit grouping and singular or plural wording. CursorOcupado shows the wait
 * cursor for exactly as long as one of its objects lives.
 */
#include "depuracion/ui/TablaRevision.h"

#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QTableWidget>

// The table starts with no rows and one column per title, and callers add the rows. Editing is off
// for the whole table, on top of the per-cell flags.
QTableWidget* TablaRevision(const QStringList& Titulos, const QString& Nombre, QWidget* Padre)
{
    auto* t = new QTableWidget(0, int(Titulos.size()), Padre);
    t->setObjectName(Nombre);
    t->setHorizontalHeaderLabels(Titulos);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(20);
    t->setAlternatingRowColors(true);
    t->horizontalHeader()->setHighlightSections(false);
    return t;
}

QTableWidgetItem* CeldaRevision(const QString& Texto, bool Numero)
{
    auto* i = new QTableWidgetItem(Texto);
    i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (Numero)
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return i;
}

QString Cantidad(qint64 N)
{
    // Mexican Spanish groups thousands with commas, so 12345 becomes "12,345".
    return QLocale(QLocale::Spanish, QLocale::Mexico).toString(N);
}

QString CantidadDe(qint64 N, const QString& Singular, const QString& Plural)
{
    // Only exactly 1 takes the singular: 0 gives "0 grupos".
    return Cantidad(N) + u' ' + (N == 1 ? Singular : Plural);
}

CursorOcupado::CursorOcupado()
{
    // Qt stacks override cursors, so nested objects each push one here and each destructor pops
    // its own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

CursorOcupado::~CursorOcupado()
{
    QApplication::restoreOverrideCursor();
}
