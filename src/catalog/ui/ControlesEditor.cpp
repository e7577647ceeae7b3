#include "catalog/ui/ControlesEditor.h"

#include "platform/ui/DataGrid.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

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

QHBoxLayout* botonesAceptar(QDialog* dialogo, QPushButton*& aceptar, QPushButton*& cancelar)
{
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    aceptar = control<QPushButton>(dialogo, "Aceptar");
    aceptar->setText(QStringLiteral("Aceptar"));
    cancelar = control<QPushButton>(dialogo, "Cancelar");
    cancelar->setText(QStringLiteral("Cancelar"));
    for (QPushButton* b : {aceptar, cancelar}) {
        b->setMinimumWidth(90);
        botones->addWidget(b);
    }
    QObject::connect(aceptar, &QPushButton::clicked, dialogo, &QDialog::accept);
    QObject::connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    return botones;
}

} // namespace ControlesEditor
