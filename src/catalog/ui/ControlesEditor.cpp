/*
 * Factory helpers that create and place the editor's Qt widgets: labels with buddies, grid rows,
 * MemTable-bound grids and their columns, and text, list, number and check controls. They also
 * build fixed and role lookup tables, account boxes with a chooser button, dialog buttons and tab
 * pages. The Controles structs use these helpers to build the shared groups of widgets into a
 * caller's layout, and keep pointers to them for the editor.
 */
#include "catalog/ui/ControlesEditor.h"

#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "shared/ui/TFLista.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ControlesEditor {

QLabel* etiqueta(QWidget* padre, const QString& texto, QWidget* de)
{
    auto* l = new QLabel(texto, padre);
    // The buddy makes the & shortcut in the text move focus to the control.
    l->setBuddy(de);
    return l;
}

void campoEnFila(QGridLayout* g, QWidget* padre, const QString& texto, QWidget* control, int fila, int columna,
                 int ancho)
{
    g->addWidget(etiqueta(padre, texto, control), fila, columna);
    // The label takes columna and the control the cells after it: columna 2 with ancho 1 puts the
    // label in column 2 and the control in column 3.
    g->addWidget(control, fila, columna + 1, 1, ancho);
}

DataGrid* grid(QWidget* padre, const char* nombre, MemTable& tabla, std::vector<GridColumn> columnas)
{
    auto* g = control<DataGrid>(padre, nombre);
    // The grid is the model's parent, so the model lives as long as the grid.
    auto* modelo = new MemTableModel(&tabla, g);
    modelo->setColumns(std::move(columnas));
    g->setMemModel(modelo);
    g->setRowHeight(22);
    g->setAllowAppend(true);
    g->setAllowDelete(true);
    // The last column takes any width left over.
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

GridColumn columna(const char* campo, const QString& titulo, int ancho, bool editable)
{
    GridColumn c;
    c.field = QString::fromLatin1(campo);
    c.title = titulo;
    c.width = ancho;
    // Columns are read-only unless editable is asked for.
    c.readOnly = !editable;
    return c;
}

GridColumn lookup(const char* campo, const QString& titulo, int ancho, MemTable* tabla)
{
    GridColumn c = columna(campo, titulo, ancho);
    c.lookupTable = tabla;
    // The cell shows the Nombre of the tabla row whose ID matches the field's value.
    c.lookupKey = QStringLiteral("ID");
    c.lookupResult = QStringLiteral("Nombre");
    return c;
}

GridColumn oculta(const char* campo)
{
    GridColumn c = columna(campo, {}, 0, false);
    // Hidden and read-only, with no title or width, for an identifier the user does not see.
    c.visible = false;
    return c;
}

QLineEdit* texto(QWidget* padre, const char* nombre, int largo)
{
    auto* e = control<QLineEdit>(padre, nombre);
    // Longer texts are cut to largo characters.
    e->setMaxLength(largo);
    return e;
}

LookupCombo* lista(QWidget* padre, const char* nombre, MemTable* tabla, const QString& id)
{
    auto* l = control<LookupCombo>(padre, nombre);
    l->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    l->setMinimumContentsLength(12);
    // Without a table no lookup is set; vCiudad and vEmbarque are created this way.
    if (tabla)
        l->setLookup(tabla, id, QStringLiteral("Nombre"));
    return l;
}

CalcEdit* numero(QWidget* padre, const char* nombre, int decimales, int largo)
{
    auto* n = control<CalcEdit>(padre, nombre);
    // A largo of 0 or less leaves the length open.
    if (largo > 0)
        n->setMaxLength(largo);
    n->setDecimals(decimales);
    n->setAlignment(Qt::AlignRight);
    return n;
}

QCheckBox* casilla(QWidget* padre, const char* nombre, const QString& texto)
{
    auto* c = control<QCheckBox>(padre, nombre);
    c->setText(texto);
    return c;
}

void llenaFija(MemTable& t, const std::vector<std::pair<QString, QString>>& filas, int largoNombre)
{
    // The columns are defined only on the first call, so the same table can be refilled.
    if (t.fieldCount() == 0) {
        t.addField(QStringLiteral("ID"), FieldType::String, 100);
        t.addField(QStringLiteral("Nombre"), FieldType::String, largoNombre);
        t.open();
    }
    t.emptyTable();
    for (const auto& [id, nombre] : filas)
        t.appendRecord({id, nombre});
    // The table is left on its first row.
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
    // The roles are ordered by name.
    roles.setIndexFieldNames(QStringLiteral("Nombre"));
}

QLineEdit* cajaCuenta(QWidget* padre, const char* nombre, std::function<void()> elige)
{
    QLineEdit* caja = texto(padre, nombre, 30);
    QAction* boton
        = caja->addAction(caja->style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    boton->setToolTip(QStringLiteral("Listado de cuentas contables"));
    // caja is the connection's context, so the button stops calling elige once the box is gone.
    QObject::connect(boton, &QAction::triggered, caja, std::move(elige));
    return caja;
}

void eligeCuenta(MemTable& cuentas, QLineEdit* caja)
{
    const QStringList columnas {QStringLiteral("Numero,,&Número,100"), QStringLiteral("Nombre,,&Nombre,200"),
                                QStringLiteral("NombreMayor,,&Cuenta Mayor,200")};
    // The number of the list's current row is written only when the list is accepted and the box
    // can be edited; cancelling leaves the text as it was.
    if (MuestraLista(cuentas, QStringLiteral("Listado de cuentas contables"), {}, 0, columnas) == TFLista::Aceptada
        && !caja->isReadOnly())
        caja->setText(cuentas.fieldByName(QStringLiteral("Numero")).asString());
}

QHBoxLayout* botonesAceptar(QDialog* dialogo, QPushButton*& aceptar, QPushButton*& cancelar)
{
    auto* botones = new QHBoxLayout;
    // The stretch pushes both buttons to the right.
    botones->addStretch();
    aceptar = control<QPushButton>(dialogo, "Aceptar");
    aceptar->setText(QStringLiteral("Aceptar"));
    cancelar = control<QPushButton>(dialogo, "Cancelar");
    cancelar->setText(QStringLiteral("Cancelar"));
    for (QPushButton* b : {aceptar, cancelar}) {
        b->setMinimumWidth(90);
        botones->addWidget(b);
    }
    // The buttons close the dialog with its result; the caller adds the returned layout to the
    // dialog.
    QObject::connect(aceptar, &QPushButton::clicked, dialogo, &QDialog::accept);
    QObject::connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    return botones;
}

QVBoxLayout* pagina(QTabWidget* pages, const char* nombre, const QString& titulo, QWidget*& tab)
{
    tab = control<QWidget>(pages, nombre);
    pages->addTab(tab, titulo);
    // The tab goes back through tab, and its new vertical layout is returned.
    return new QVBoxLayout(tab);
}

QVBoxLayout* paginaGeneral(QTabWidget* pages, const char* nombre, QWidget*& tab, QWidget*& panel, QGridLayout*& g)
{
    // General pages share the "General" title and a pGeneral panel whose grid layout comes back
    // through g.
    QVBoxLayout* pagina = ControlesEditor::pagina(pages, nombre, QStringLiteral("General"), tab);
    panel = control<QWidget>(tab, "pGeneral");
    pagina->addWidget(panel);
    g = new QGridLayout(panel);
    g->setContentsMargins(4, 4, 4, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(5);
    return pagina;
}

void filaCasillas(QGridLayout* g, int fila, std::initializer_list<QCheckBox*> casillas)
{
    auto* cajas = new QHBoxLayout;
    for (QCheckBox* c : casillas)
        cajas->addWidget(c);
    cajas->addStretch();
    // The boxes span four grid columns, packed to the left by the stretch.
    g->addLayout(cajas, fila, 0, 1, 4);
}

void ControlesNombre::construye(QWidget* padre, QGridLayout* g)
{
    vNombre = texto(padre, "vNombre", 100);
    // The name spans three columns of row 0; the contacts share row 1 and the RFC starts row 2.
    campoEnFila(g, padre, QStringLiteral("&Nombre:"), vNombre, 0, 0, 3);
    vCon1 = texto(padre, "vCon1", 50);
    campoEnFila(g, padre, QStringLiteral("Contacto&1:"), vCon1, 1, 0);
    vCon2 = texto(padre, "vCon2", 50);
    campoEnFila(g, padre, QStringLiteral("Contacto&2:"), vCon2, 1, 2);
    vRFC = texto(padre, "vRFC", 18);
    campoEnFila(g, padre, QStringLiteral("&R.F.C.:"), vRFC, 2, 0);
}

void ControlesSuspension::construye(QWidget* padre, QGridLayout* g, int fila, MemTable& estatus,
                                    const QString& etiquetaEstatus)
{
    vEstatus = lista(padre, "vEstatus", &estatus);
    // An empty string stands for no status chosen.
    vEstatus->setEmptyValue(QString());
    g->addWidget(etiqueta(padre, etiquetaEstatus, vEstatus), fila, 0);
    g->addWidget(vEstatus, fila, 1);
    vFecSusp = control<QDateEdit>(padre, "vFecSusp");
    vFecSusp->setCalendarPopup(true);
    vFecSusp->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lFecSusp = etiqueta(padre, QStringLiteral("&Fecha de suspensión:"), vFecSusp);
    g->addWidget(lFecSusp, fila, 2);
    // The date shares the status row; the cause takes the next row across three columns.
    g->addWidget(vFecSusp, fila, 3, Qt::AlignLeft);
    vCauSus = texto(padre, "vCauSus", 100);
    lCauSus = etiqueta(padre, QStringLiteral("Causa de la suspensió&n:"), vCauSus);
    g->addWidget(lCauSus, fila + 1, 0);
    g->addWidget(vCauSus, fila + 1, 1, 1, 3);
}

void ControlesSuspension::habilita(bool suspendido, bool editable)
{
    for (QWidget* w : {static_cast<QWidget*>(lFecSusp), static_cast<QWidget*>(lCauSus), static_cast<QWidget*>(vCauSus)})
        w->setEnabled(suspendido);
    vFecSusp->setEnabled(suspendido && editable);
}

void ControlesClaves::construye(QWidget* tab, QVBoxLayout* pagina, MemTable& claves, MemTable& roles,
                                const Campos& campos, const QString& etiquetaCxP, std::function<void()> eligeCxP,
                                std::function<void()> eligeAnticipos)
{
    auto* abajo = new QHBoxLayout;
    // The identifier column is hidden, and the role shows its Nombre from roles.
    cxGridClaves = grid(tab, "cxGridClaves", claves,
                        {oculta(campos.id), columna(campos.clave, campos.tituloClave, 180),
                         lookup(campos.rol, QStringLiteral("Rol"), 160, &roles)});
    cxGridClaves->setMinimumHeight(100);
    abajo->addWidget(cxGridClaves, 1);

    gCuentas = control<QGroupBox>(tab, "gCuentas");
    gCuentas->setTitle(QStringLiteral("Cuentas contables"));
    auto* c = new QGridLayout(gCuentas);
    vCXP = cajaCuenta(gCuentas, "vCXP", std::move(eligeCxP));
    c->addWidget(etiqueta(gCuentas, etiquetaCxP, vCXP), 0, 0);
    c->addWidget(vCXP, 0, 1);
    vAnticipos = cajaCuenta(gCuentas, "vAnticipos", std::move(eligeAnticipos));
    campoEnFila(c, gCuentas, QStringLiteral("A&nticipos:"), vAnticipos, 1, 0);
    c->setRowStretch(2, 1); // the boxes at the top, not spread over the grid's height
    // The keys grid and the account group share the row's width equally.
    abajo->addWidget(gCuentas, 1);
    pagina->addLayout(abajo, 1);
}

void ControlesDireccion::construye(QWidget* grupo)
{
    auto* g = new QGridLayout(grupo);
    btnDomicilio = control<QPushButton>(grupo, "btnDomicilio");
    btnDomicilio->setText(QStringLiteral("Domicilio"));
    vDomicilio = control<QPlainTextEdit>(grupo, "vDomicilio");
    vDomicilio->setMaximumHeight(64);
    g->addWidget(btnDomicilio, 0, 0, Qt::AlignTop);
    // The address text spans three columns beside the button, which stays at the top.
    g->addWidget(vDomicilio, 0, 1, 1, 3);
    vCiudad = lista(grupo, "vCiudad");
    campoEnFila(g, grupo, QStringLiteral("&Ciudad:"), vCiudad, 1, 0);
    vCP = texto(grupo, "vCP", 10);
    campoEnFila(g, grupo, QStringLiteral("Código &postal:"), vCP, 1, 2);
    // The columns hold 35 and 200 characters.
    vTel1 = texto(grupo, "vTel1", 35);
    campoEnFila(g, grupo, QStringLiteral("&Teléfono 1:"), vTel1, 2, 0);
    vTel2 = texto(grupo, "vTel2", 35);
    campoEnFila(g, grupo, QStringLiteral("Teléf&ono 2:"), vTel2, 2, 2);
    vFax = texto(grupo, "vFax", 35);
    campoEnFila(g, grupo, QStringLiteral("&Fax:"), vFax, 3, 0);
    vEmail = texto(grupo, "vEmail", 200);
    campoEnFila(g, grupo, QStringLiteral("&E-mail:"), vEmail, 3, 2);
    vEmbarque = lista(grupo, "vEmbarque");
    campoEnFila(g, grupo, QStringLiteral("&Vía de embarque:"), vEmbarque, 4, 0);
    // Columns 1 and 3 take the spare width, so the fields widen while the labels keep their size.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
}

} // namespace ControlesEditor
