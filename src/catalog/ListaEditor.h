#pragma once
// What an editor asks of the list window it was opened from. The list
// implements it; the editor never reaches into the list's widgets.

#include <QtGlobal>

#include <vector>

class ListaEditor {
public:
    virtual ~ListaEditor() = default;
    // The identifier of the current row, 0 when there is none.
    virtual qint64 idActual() const = 0;
    // Moves the current row one up or down, in the list's current order and
    // filter (at either end it stays), and answers its identifier.
    virtual qint64 anterior() = 0;
    virtual qint64 siguiente() = 0;
    // The selected rows' identifiers, in list order; the record to keep
    // first when one was chosen for the merge.
    virtual std::vector<qint64> idsSeleccionados() const = 0;
    // Reloads the list from the database and makes the row with this
    // identifier the current one as soon as it has arrived (the list shows
    // its rows as they come; nothing waits for the last one).
    virtual void recargaYUbica(qint64 id) = 0;
    // Removes the current row (a deleted record).
    virtual void quitaActual() = 0;
    virtual quint32 acceso() const = 0;
};
