/*
 * Wraps a TfListaCatalogo reference, which must outlive this object, as the ListaEditor a catalog
 * editor calls to step through, reload and prune the list.
 */
#pragma once
// The list window as its editor sees it.

#include "catalog/ListaEditor.h"

class TfListaCatalogo;

class ListaEditorCatalogo : public ListaEditor {
public:
    explicit ListaEditorCatalogo(TfListaCatalogo& lista);

    qint64 idActual() const override;
    qint64 anterior() override;
    qint64 siguiente() override;
    std::vector<qint64> idsSeleccionados() const override;
    void recargaYUbica(qint64 id) override;
    void quitaActual() override;
    quint32 acceso() const override;

private:
    TfListaCatalogo& m_lista;
};
