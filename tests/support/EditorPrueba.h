#pragma once
// Driving the catalogues' editor windows in tests: a list behind the editor
// that records what the editor asks of it, showing the editor on its record,
// and pictures of its pages.

#include "catalog/ListaEditor.h"

#include <QString>

#include <vector>

class QTabWidget;
class QWidget;
class TfEditorCatalogo;

// Stands on the first of its identifiers, which are also its selection, and
// steps nowhere; every right granted.
class ListaSeleccion : public ListaEditor {
public:
    explicit ListaSeleccion(std::vector<qint64> seleccion);
    qint64 idActual() const override;
    qint64 anterior() override;
    qint64 siguiente() override;
    std::vector<qint64> idsSeleccionados() const override;
    void recargaYUbica(qint64 id) override;
    void quitaActual() override;
    quint32 acceso() const override;

    std::vector<qint64> recargas;
    int quitados = 0;

private:
    std::vector<qint64> m_sel;
};

// Shows the editor on its record (ID set by the caller) as the active window.
void muestraEditor(TfEditorCatalogo& editor);
// Saves every visible page of pages, shown in turn, into carpeta as
// <prefijo>_<index>_<page name>.png.
void capturaPaginas(QWidget& ventana, QTabWidget& pages, const QString& carpeta, const QString& prefijo);
