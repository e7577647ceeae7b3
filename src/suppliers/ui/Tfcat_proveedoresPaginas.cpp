// The supplier editor's pages and their controls.
#include "suppliers/ui/Tfcat_proveedores.h"

#include "catalog/ui/ControlesEditor.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "suppliers/ui/PaginaDescuentos.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ControlesEditor;

// Fills the General page through the grid g that paginaGeneral hands back, with pGeneral as the
// parent of its controls. Every campoEnFila call gives its row and column, with labels at columns
// 0 and 2.
void Tfcat_proveedores::construyeGeneral()
{
    QGridLayout* g = nullptr;
    QVBoxLayout* pagina = paginaGeneral(Pages, "tabDatos", tabDatos, pGeneral, g);

    // Two label and field pairs a row.
    ControlesNombre::construye(pGeneral, g);
    vLimCre = numero(pGeneral, "vLimCre", 2, 18);
    campoEnFila(g, pGeneral, QStringLiteral("&Límite de crédito:"), vLimCre, 2, 2);
    vMoneda = lista(pGeneral, "vMoneda");
    campoEnFila(g, pGeneral, QStringLiteral("&Moneda:"), vMoneda, 3, 0);
    vConPag = lista(pGeneral, "vConPag");
    campoEnFila(g, pGeneral, QStringLiteral("Condiciones de &Pago:"), vConPag, 3, 2);
    vTipPro = lista(pGeneral, "vTipPro");
    campoEnFila(g, pGeneral, QStringLiteral("&Tipo de proveedor:"), vTipPro, 4, 0);
    vConBan = lista(pGeneral, "vConBan");
    campoEnFila(g, pGeneral, QStringLiteral("&Concepto bancario:"), vConBan, 4, 2);
    // Of these lookups only vActPri is given a reference list here (mActPri), and its empty value
    // is a null QString.
    vActPri = lista(pGeneral, "vActPri", &mActPri);
    vActPri->setEmptyValue(QString());
    campoEnFila(g, pGeneral, QStringLiteral("&Actividad principal:"), vActPri, 5, 0);

    vCarImp = casilla(pGeneral, "vCarImp", QStringLiteral("Carga &impuestos"));
    vIEPS = casilla(pGeneral, "vIEPS", QStringLiteral("&Sujeto de IEPS"));
    vRetImp = casilla(pGeneral, "vRetImp", QStringLiteral("R&etener impuestos"));
    vProExt = casilla(pGeneral, "vProExt", QStringLiteral("Proveedor e&xtranjero"));
    // The four check boxes share row 6 and the suspension controls take row 7, under the lookups
    // on rows 2 to 5.
    filaCasillas(g, 6, {vCarImp, vIEPS, vRetImp, vProExt});
    ControlesSuspension::construye(pGeneral, g, 7, mEstatus, QStringLiteral("Estatus del pro&veedor:"));
    // Columns 1 and 3, right of the label columns, take the spare width.
    for (int c : {1, 3})
        g->setColumnStretch(c, 1);

    // The keys section goes on the page's outer layout pagina, below the grid, bound to
    // Proveedor.mClaves and the roles in mRolesClaves. Its two callbacks send the section's button
    // clicks to the editor's own handlers.
    ControlesClaves::construye(
        tabDatos, pagina, Proveedor.mClaves, mRolesClaves,
        {"clave_prov_id", "clave_prov", "rol_clave_prov_id", QStringLiteral("Claves del proveedor")},
        QStringLiteral("Cuenta&s por pagar:"), [this] { vCXPPropertiesButtonClick(); },
        [this] { vAnticiposPropertiesButtonClick(); });
}

void Tfcat_proveedores::construyeDireccion()
{
    auto* v = pagina(Pages, "tabDireccion", QStringLiteral("Dirección"), tabDireccion);
    gDireccion = control<QWidget>(tabDireccion, "gDireccion");
    v->addWidget(gDireccion);
    v->addStretch(1);
    ControlesDireccion::construye(gDireccion);
    vDomicilio->setReadOnly(true);
}

void Tfcat_proveedores::construyeDescuentos()
{
    Descuentos = new PaginaDescuentos(Proveedor.Politicas, Pages);
    // The lambda reads ID each time it runs, so the page gets the value current at that moment,
    // not the one at construction.
    Descuentos->idProveedor = [this] { return ID; };
    tabDescuentos = Descuentos;
    Pages->addTab(tabDescuentos, QStringLiteral("Descuentos"));
}

void Tfcat_proveedores::construyeNotas()
{
    auto* v = pagina(Pages, "tabNotas", QStringLiteral("Notas"), tabNotas);
    vNotas = control<QPlainTextEdit>(tabNotas, "vNotas");
    vNotas->setToolTip(QStringLiteral("Nota"));
    v->addWidget(etiqueta(tabNotas, QStringLiteral("&Notas:"), vNotas));
    v->addWidget(vNotas, 1);

    // Its account boxes are neither loaded nor saved: the page stays hidden.
    TabSheet4 = control<QWidget>(Pages, "TabSheet4");
    // setTabVisible hides the page by the index addTab returns, so the page exists in Pages but
    // shows no tab.
    Pages->setTabVisible(Pages->addTab(TabSheet4, QStringLiteral("Información contable")), false);
}
