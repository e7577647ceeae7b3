#include "support/EditorPrueba.h"

#include "catalog/ui/TfEditorCatalogo.h"
#include "session/Sesion.h"

#include <QApplication>
#include <QTabWidget>

ListaSeleccion::ListaSeleccion(std::vector<int> seleccion)
    : m_sel(std::move(seleccion))
{
}

int ListaSeleccion::idActual() const
{
    return m_sel.front();
}

int ListaSeleccion::anterior()
{
    return idActual();
}

int ListaSeleccion::siguiente()
{
    return idActual();
}

std::vector<int> ListaSeleccion::idsSeleccionados() const
{
    return m_sel;
}

void ListaSeleccion::recargaYUbica(int id)
{
    recargas.push_back(id);
}

void ListaSeleccion::quitaActual()
{
    ++quitados;
}

quint32 ListaSeleccion::acceso() const
{
    return Sesion::TodosLosDerechos;
}

void muestraEditor(TfEditorCatalogo& editor)
{
    editor.Muestra();
    editor.show();
    QApplication::setActiveWindow(&editor);
}

void capturaPaginas(QWidget& ventana, QTabWidget& pages, const QString& carpeta, const QString& prefijo)
{
    for (int i = 0; i < pages.count(); ++i) {
        if (!pages.isTabVisible(i))
            continue;
        pages.setCurrentIndex(i);
        QApplication::processEvents();
        ventana.grab().save(carpeta
                            + QStringLiteral("/%1_%2_%3.png").arg(prefijo).arg(i).arg(pages.widget(i)->objectName()));
    }
}
