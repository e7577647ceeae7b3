/*
 * Implements a list behind catalogue editors for tests: it stands on the first selected
 * identifier, never moves, records each reload request and counts removals; plus helpers that show
 * an editor as the active window and save a picture of each visible page.
 */
#include "support/EditorPrueba.h"

#include "catalog/ui/TfEditorCatalogo.h"
#include "session/Sesion.h"

#include <QApplication>
#include <QTabWidget>

ListaSeleccion::ListaSeleccion(std::vector<qint64> seleccion)
    : m_sel(std::move(seleccion))
{
}

qint64 ListaSeleccion::idActual() const
{
    // Needs a non-empty selection; the tests always pass at least one identifier.
    return m_sel.front();
}

qint64 ListaSeleccion::anterior()
{
    return idActual();
}

qint64 ListaSeleccion::siguiente()
{
    return idActual();
}

std::vector<qint64> ListaSeleccion::idsSeleccionados() const
{
    return m_sel;
}

void ListaSeleccion::recargaYUbica(qint64 id)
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
