#pragma once
// The list window as its editor sees it.

#include "catalog/ListaEditor.h"

class TfListaCatalogo;

class ListaEditorCatalogo : public ListaEditor {
public:
    explicit ListaEditorCatalogo(TfListaCatalogo& lista);

    int idActual() const override;
    int anterior() override;
    int siguiente() override;
    std::vector<int> idsSeleccionados() const override;
    void recargaYUbica(int id) override;
    void quitaActual() override;
    quint32 acceso() const override;

private:
    TfListaCatalogo& m_lista;
};
