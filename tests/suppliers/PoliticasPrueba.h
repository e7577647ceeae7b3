#pragma once
// Filling the policy dialogs' grids in tests and reading their tables.

#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"

#include <QStringList>

#include <string>

// What a cell editor hands to the model: the value into the field of the
// grid's current row (a new row when the grid has none).
inline void escribe(DataGrid* g, const QString& campo, const QVariant& valor)
{
    MemTable* t = g->table();
    if (t->recordCount() == 0)
        t->append();
    const QModelIndex i = g->memModel()->index(std::max(0, t->position()), g->memModel()->columnOfField(campo));
    g->setFocus();
    g->setCurrentIndex(i);
    g->model()->setData(i, valor, Qt::EditRole); // a refused row is told by a message
}

// The rows a table shows, their fields joined with "|" and the rows with ";".
inline std::string filas(const MemTable& t, const QStringList& campos)
{
    QStringList r;
    for (int pos = 0; pos < t.recordCount(); ++pos) {
        QStringList v;
        for (const QString& c : campos)
            v << t.asString(t.rowAt(pos), t.needField(c));
        r << v.join(QLatin1Char('|'));
    }
    return r.join(QLatin1Char(';')).toStdString();
}

// One field over the rows a table shows, joined with "|".
inline std::string columna(const MemTable& t, const QString& campo)
{
    QStringList r;
    for (int pos = 0; pos < t.recordCount(); ++pos)
        r << t.asString(t.rowAt(pos), t.needField(campo));
    return r.join(QLatin1Char('|')).toStdString();
}
