#include "catalog/ui/ControlesEditor.h"

#include "platform/ui/DataGrid.h"

#include <QHeaderView>
#include <QLabel>

namespace ControlesEditor {

QLabel* etiqueta(QWidget* padre, const QString& texto, QWidget* de)
{
    auto* l = new QLabel(texto, padre);
    l->setBuddy(de);
    return l;
}

DataGrid* grid(QWidget* padre, const char* nombre, MemTable& tabla, std::vector<GridColumn> columnas)
{
    auto* g = control<DataGrid>(padre, nombre);
    auto* modelo = new MemTableModel(&tabla, g);
    modelo->setColumns(std::move(columnas));
    g->setMemModel(modelo);
    g->setRowHeight(22);
    g->setAllowAppend(true);
    g->setAllowDelete(true);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

GridColumn columna(const char* campo, const QString& titulo, int ancho, bool editable)
{
    GridColumn c;
    c.field = QString::fromLatin1(campo);
    c.title = titulo;
    c.width = ancho;
    c.readOnly = !editable;
    return c;
}

GridColumn lookup(const char* campo, const QString& titulo, int ancho, MemTable* tabla)
{
    GridColumn c = columna(campo, titulo, ancho);
    c.lookupTable = tabla;
    c.lookupKey = QStringLiteral("ID");
    c.lookupResult = QStringLiteral("Nombre");
    return c;
}

GridColumn oculta(const char* campo)
{
    GridColumn c = columna(campo, {}, 0, false);
    c.visible = false;
    return c;
}

} // namespace ControlesEditor
