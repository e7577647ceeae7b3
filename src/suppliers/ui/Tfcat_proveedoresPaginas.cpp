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

void Tfcat_proveedores::construyeGeneral()
{
    tabDatos = control<QWidget>(Pages, "tabDatos");
    Pages->addTab(tabDatos, QStringLiteral("General"));
    auto* pagina = new QVBoxLayout(tabDatos);
    pGeneral = control<QWidget>(tabDatos, "pGeneral");
    pagina->addWidget(pGeneral);
    auto* g = new QGridLayout(pGeneral);
    g->setContentsMargins(4, 4, 4, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(5);

    // Two label and field pairs a row.
    vNombre = texto(pGeneral, "vNombre", 100);
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&Nombre:"), vNombre), 0, 0);
    g->addWidget(vNombre, 0, 1, 1, 3);
    vCon1 = texto(pGeneral, "vCon1", 50);
    g->addWidget(etiqueta(pGeneral, QStringLiteral("Contacto&1:"), vCon1), 1, 0);
    g->addWidget(vCon1, 1, 1);
    vCon2 = texto(pGeneral, "vCon2", 50);
    g->addWidget(etiqueta(pGeneral, QStringLiteral("Contacto&2:"), vCon2), 1, 2);
    g->addWidget(vCon2, 1, 3);
    vRFC = texto(pGeneral, "vRFC", 18);
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&R.F.C.:"), vRFC), 2, 0);
    g->addWidget(vRFC, 2, 1);
    vLimCre = control<CalcEdit>(pGeneral, "vLimCre");
    vLimCre->setMaxLength(18);
    vLimCre->setDecimals(2);
    vLimCre->setAlignment(Qt::AlignRight);
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&Límite de crédito:"), vLimCre), 2, 2);
    g->addWidget(vLimCre, 2, 3);
    vMoneda = lista(pGeneral, "vMoneda");
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&Moneda:"), vMoneda), 3, 0);
    g->addWidget(vMoneda, 3, 1);
    vConPag = lista(pGeneral, "vConPag");
    g->addWidget(etiqueta(pGeneral, QStringLiteral("Condiciones de &Pago:"), vConPag), 3, 2);
    g->addWidget(vConPag, 3, 3);
    vTipPro = lista(pGeneral, "vTipPro");
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&Tipo de proveedor:"), vTipPro), 4, 0);
    g->addWidget(vTipPro, 4, 1);
    vConBan = lista(pGeneral, "vConBan");
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&Concepto bancario:"), vConBan), 4, 2);
    g->addWidget(vConBan, 4, 3);
    vActPri = lista(pGeneral, "vActPri", &mActPri);
    vActPri->setEmptyValue(QString());
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&Actividad principal:"), vActPri), 5, 0);
    g->addWidget(vActPri, 5, 1);

    vCarImp = casilla(pGeneral, "vCarImp", QStringLiteral("Carga &impuestos"));
    vIEPS = casilla(pGeneral, "vIEPS", QStringLiteral("&Sujeto de IEPS"));
    vRetImp = casilla(pGeneral, "vRetImp", QStringLiteral("R&etener impuestos"));
    vProExt = casilla(pGeneral, "vProExt", QStringLiteral("Proveedor e&xtranjero"));
    auto* cajas = new QHBoxLayout;
    for (QCheckBox* c : {vCarImp, vIEPS, vRetImp, vProExt})
        cajas->addWidget(c);
    cajas->addStretch();
    g->addLayout(cajas, 6, 0, 1, 4);

    vEstatus = lista(pGeneral, "vEstatus", &mEstatus);
    vEstatus->setEmptyValue(QString());
    g->addWidget(etiqueta(pGeneral, QStringLiteral("Estatus del pro&veedor:"), vEstatus), 7, 0);
    g->addWidget(vEstatus, 7, 1);
    vFecSusp = control<QDateEdit>(pGeneral, "vFecSusp");
    vFecSusp->setCalendarPopup(true);
    vFecSusp->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lFecSusp = etiqueta(pGeneral, QStringLiteral("&Fecha de suspensión:"), vFecSusp);
    g->addWidget(lFecSusp, 7, 2);
    g->addWidget(vFecSusp, 7, 3, Qt::AlignLeft);
    vCauSus = texto(pGeneral, "vCauSus", 100);
    lCauSus = etiqueta(pGeneral, QStringLiteral("Causa de la suspensió&n:"), vCauSus);
    g->addWidget(lCauSus, 8, 0);
    g->addWidget(vCauSus, 8, 1, 1, 3);
    for (int c : {1, 3})
        g->setColumnStretch(c, 1);

    auto* abajo = new QHBoxLayout;
    GridColumn rol = columna("rol_clave_prov_id", QStringLiteral("Rol"), 160);
    rol.lookupTable = &mRolesClaves;
    rol.lookupKey = QStringLiteral("ID");
    rol.lookupResult = QStringLiteral("Nombre");
    cxGridClaves
        = grid(tabDatos, "cxGridClaves", Proveedor.mClaves,
               {oculta("clave_prov_id"), columna("clave_prov", QStringLiteral("Claves del proveedor"), 180), rol});
    cxGridClaves->setMinimumHeight(100);
    abajo->addWidget(cxGridClaves, 1);

    gCuentas = control<QGroupBox>(tabDatos, "gCuentas");
    gCuentas->setTitle(QStringLiteral("Cuentas contables"));
    auto* c = new QGridLayout(gCuentas);
    vCXP = cajaCuenta(gCuentas, "vCXP", [this] { vCXPPropertiesButtonClick(); });
    c->addWidget(etiqueta(gCuentas, QStringLiteral("Cuenta&s por pagar:"), vCXP), 0, 0);
    c->addWidget(vCXP, 0, 1);
    vAnticipos = cajaCuenta(gCuentas, "vAnticipos", [this] { vAnticiposPropertiesButtonClick(); });
    c->addWidget(etiqueta(gCuentas, QStringLiteral("A&nticipos:"), vAnticipos), 1, 0);
    c->addWidget(vAnticipos, 1, 1);
    c->setRowStretch(2, 1); // the boxes at the top, not spread over the grid's height
    abajo->addWidget(gCuentas, 1);
    pagina->addLayout(abajo, 1);
}

void Tfcat_proveedores::construyeDireccion()
{
    tabDireccion = control<QWidget>(Pages, "tabDireccion");
    Pages->addTab(tabDireccion, QStringLiteral("Dirección"));
    auto* v = new QVBoxLayout(tabDireccion);
    gDireccion = control<QWidget>(tabDireccion, "gDireccion");
    v->addWidget(gDireccion);
    v->addStretch(1);
    auto* g = new QGridLayout(gDireccion);
    btnDomicilio = control<QPushButton>(gDireccion, "btnDomicilio");
    btnDomicilio->setText(QStringLiteral("Domicilio"));
    vDomicilio = control<QPlainTextEdit>(gDireccion, "vDomicilio");
    vDomicilio->setReadOnly(true);
    vDomicilio->setMaximumHeight(64);
    g->addWidget(btnDomicilio, 0, 0, Qt::AlignTop);
    g->addWidget(vDomicilio, 0, 1, 1, 3);
    vCiudad = lista(gDireccion, "vCiudad");
    g->addWidget(etiqueta(gDireccion, QStringLiteral("&Ciudad:"), vCiudad), 1, 0);
    g->addWidget(vCiudad, 1, 1);
    vCP = texto(gDireccion, "vCP", 10);
    g->addWidget(etiqueta(gDireccion, QStringLiteral("Código &postal:"), vCP), 1, 2);
    g->addWidget(vCP, 1, 3);
    vTel1 = texto(gDireccion, "vTel1", 35);
    g->addWidget(etiqueta(gDireccion, QStringLiteral("&Teléfono 1:"), vTel1), 2, 0);
    g->addWidget(vTel1, 2, 1);
    vTel2 = texto(gDireccion, "vTel2", 35);
    g->addWidget(etiqueta(gDireccion, QStringLiteral("Teléf&ono 2:"), vTel2), 2, 2);
    g->addWidget(vTel2, 2, 3);
    vFax = texto(gDireccion, "vFax", 35);
    g->addWidget(etiqueta(gDireccion, QStringLiteral("&Fax:"), vFax), 3, 0);
    g->addWidget(vFax, 3, 1);
    vEmail = texto(gDireccion, "vEmail", 200);
    g->addWidget(etiqueta(gDireccion, QStringLiteral("&E-mail:"), vEmail), 3, 2);
    g->addWidget(vEmail, 3, 3);
    vEmbarque = lista(gDireccion, "vEmbarque");
    g->addWidget(etiqueta(gDireccion, QStringLiteral("&Vía de embarque:"), vEmbarque), 4, 0);
    g->addWidget(vEmbarque, 4, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
}

void Tfcat_proveedores::construyeDescuentos()
{
    Descuentos = new PaginaDescuentos(Proveedor.Politicas, Pages);
    Descuentos->idProveedor = [this] { return ID; };
    tabDescuentos = Descuentos;
    Pages->addTab(tabDescuentos, QStringLiteral("Descuentos"));
}

void Tfcat_proveedores::construyeNotas()
{
    tabNotas = control<QWidget>(Pages, "tabNotas");
    Pages->addTab(tabNotas, QStringLiteral("Notas"));
    auto* v = new QVBoxLayout(tabNotas);
    vNotas = control<QPlainTextEdit>(tabNotas, "vNotas");
    vNotas->setToolTip(QStringLiteral("Nota"));
    v->addWidget(etiqueta(tabNotas, QStringLiteral("&Notas:"), vNotas));
    v->addWidget(vNotas, 1);

    // Its account boxes are neither loaded nor saved: the page stays hidden.
    TabSheet4 = control<QWidget>(Pages, "TabSheet4");
    Pages->setTabVisible(Pages->addTab(TabSheet4, QStringLiteral("Información contable")), false);
}
