/*
 * Makes the catalog list window usable as the editor's ListaEditor. Each call reads or moves the
 * list's Tabla, reads its grid's selection, or runs its load and locate steps, so the editor
 * steps, reloads and removes rows through the list it was opened from.
 */
#include "catalog/ui/ListaEditorCatalogo.h"

#include "catalog/ui/TfListaCatalogo.h"
#include "platform/ui/DataGrid.h"

#include <algorithm>

ListaEditorCatalogo::ListaEditorCatalogo(TfListaCatalogo& lista)
    : m_lista(lista)
{
}

qint64 ListaEditorCatalogo::idActual() const
{
    return m_lista.IdActual();
}

qint64 ListaEditorCatalogo::anterior()
{
    m_lista.Tabla->prior();
    return m_lista.IdActual();
}

qint64 ListaEditorCatalogo::siguiente()
{
    m_lista.Tabla->next();
    return m_lista.IdActual();
}

std::vector<qint64> ListaEditorCatalogo::idsSeleccionados() const
{
    std::vector<qint64> ids;
    const MemTable& t = *m_lista.Tabla;
    const int campo = m_lista.Definicion().CampoId;
    // Bookmarks whose row is no longer in the table (rowOf below zero) are skipped.
    for (const MemBookmark& b : m_lista.cxGrid1->selectedBookmarks()) {
        const int row = t.rowOf(b);
        if (row >= 0)
            ids.push_back(t.asInt64(row, campo));
    }
    // The kept record chosen elsewhere (the duplicate finder) goes first;
    // the others keep the list's order.
    const auto conservado = std::find(ids.begin(), ids.end(), m_lista.ConservadoElegido());
    // Rotating [begin, conservado + 1) puts the kept id first and shifts the ones before it one
    // place: ids 5, 7, 9 with 9 kept become 9, 5, 7. A kept id of 0, or one that is not selected,
    // leaves the order alone.
    if (m_lista.ConservadoElegido() != 0 && conservado != ids.end())
        std::rotate(ids.begin(), conservado, conservado + 1);
    return ids;
}

void ListaEditorCatalogo::recargaYUbica(qint64 id)
{
    m_lista.Carga();
    // The saved record becomes current as soon as its row has arrived.
    m_lista.Ubica(id);
}

void ListaEditorCatalogo::quitaActual()
{
    if (m_lista.Tabla->currentRow() >= 0)
        m_lista.Tabla->deleteRecord();
}

quint32 ListaEditorCatalogo::acceso() const
{
    return m_lista.Acceso;
}
