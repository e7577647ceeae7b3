#include "catalog/ui/ControlesEditor.h"

#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "shared/ui/TFLista.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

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

QLineEdit* texto(QWidget* padre, const char* nombre, int largo)
{
    auto* e = control<QLineEdit>(padre, nombre);
    e->setMaxLength(largo);
    return e;
}

LookupCombo* lista(QWidget* padre, const char* nombre, MemTable* tabla, const QString& id)
{
    auto* l = control<LookupCombo>(padre, nombre);
    l->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    l->setMinimumContentsLength(12);
    if (tabla)
        l->setLookup(tabla, id, QStringLiteral("Nombre"));
    return l;
}

QCheckBox* casilla(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* c = control<QCheckBox>(padre, nombre);
    c->setText(texto);
    return c;
}

void llenaFija(MemTable& t, const std::vector<std::pair<QString, QString>>& filas, int largoNombre)
{
    if (t.fieldCount() == 0) {
        t.addField(QStringLiteral("ID"), FieldType::String, 100);
        t.addField(QStringLiteral("Nombre"), FieldType::String, largoNombre);
        t.open();
    }
    t.emptyTable();
    for (const auto& [id, nombre] : filas)
        t.appendRecord({id, nombre});
    t.first();
}

void defineRoles(MemTable& roles)
{
    roles.addField(QStringLiteral("ID"), FieldType::Integer);
    roles.addField(QStringLiteral("Nombre"), FieldType::String, 50);
    roles.addField(QStringLiteral("Principal"), FieldType::String, 1);
    roles.open();
}

void cargaRoles(FbQuery& q, const QStringList& select, MemTable& roles)
{
    q.close();
    q.setSql(select);
    q.execQuery();
    roles.emptyTable();
    for (; !q.eof(); q.next())
        roles.appendRecord({q.asInteger(0), q.asString(1), q.asString(2)});
    q.close();
    roles.setIndexFieldNames(QStringLiteral("Nombre"));
}

QLineEdit* cajaCuenta(QWidget* padre, const char* nombre, std::function<void()> elige)
{
    QLineEdit* caja = texto(padre, nombre, 30);
    QAction* boton
        = caja->addAction(caja->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    boton->setToolTip(QStringLiteral("Listado de cuentas contables"));
    QObject::connect(boton, &QAction::triggered, caja, std::move(elige));
    return caja;
}

void eligeCuenta(MemTable& cuentas, QLineEdit* caja)
{
    const QStringList columnas {QStringLiteral("Numero,,&Número,100"), QStringLiteral("Nombre,,&Nombre,200"),
                                QStringLiteral("NombreMayor,,&Cuenta Mayor,200")};
    if (MuestraLista(cuentas, QStringLiteral("Listado de cuentas contables"), {}, 0, columnas) == TFLista::Aceptada
        && !caja->isReadOnly())
        caja->setText(cuentas.fieldByName(QStringLiteral("Numero")).asString());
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
