// The client editor's pages and their controls.
#include "clients/ui/Tfcat_clientes.h"

#include "catalog/ui/ControlesEditor.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ControlesEditor;

void Tfcat_clientes::construyeGeneral()
{
    tabGeneral = control<QWidget>(Pages, "tabGeneral");
    Pages->addTab(tabGeneral, QStringLiteral("General"));
    auto* pagina = new QVBoxLayout(tabGeneral);
    pGeneral = control<QWidget>(tabGeneral, "pGeneral");
    pagina->addWidget(pGeneral);
    auto* g = new QGridLayout(pGeneral);
    g->setContentsMargins(4, 4, 4, 0);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(5);

    // Two label and field pairs a row: the labels are long and the lookup
    // lists show long names.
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
    vIDExtranjero = texto(pGeneral, "vIDExtranjero", 50);
    g->addWidget(etiqueta(pGeneral, QStringLiteral("I&D cliente extranjero:"), vIDExtranjero), 2, 2);
    g->addWidget(vIDExtranjero, 2, 3);
    vNoProv = texto(pGeneral, "vNoProv", 35);
    g->addWidget(etiqueta(pGeneral, QStringLiteral("Clave de proveedor &nuestra:"), vNoProv), 3, 0);
    g->addWidget(vNoProv, 3, 1);
    vReceptor = lista(pGeneral, "vReceptor", &mAddenda);
    vReceptor->setEmptyValue(QString());
    g->addWidget(etiqueta(pGeneral, QStringLiteral("Receptor de CF&D's:"), vReceptor), 3, 2);
    g->addWidget(vReceptor, 3, 3);

    vMoneda = lista(pGeneral, "vMoneda");
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&Moneda:"), vMoneda), 4, 0);
    g->addWidget(vMoneda, 4, 1);
    vLimCre = control<CalcEdit>(pGeneral, "vLimCre");
    vLimCre->setMaxLength(18);
    vLimCre->setDecimals(2);
    vLimCre->setAlignment(Qt::AlignRight);
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&Límite de crédito:"), vLimCre), 4, 2);
    g->addWidget(vLimCre, 4, 3);
    vConPag = lista(pGeneral, "vConPag");
    g->addWidget(etiqueta(pGeneral, QStringLiteral("Condiciones de &Pago:"), vConPag), 5, 0);
    g->addWidget(vConPag, 5, 1);
    vTipPro = lista(pGeneral, "vTipPro");
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&Tipo de cliente:"), vTipPro), 5, 2);
    g->addWidget(vTipPro, 5, 3);
    vZona = lista(pGeneral, "vZona");
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&Zona del cliente:"), vZona), 6, 0);
    g->addWidget(vZona, 6, 1);
    vCobrador = lista(pGeneral, "vCobrador");
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&Cobrador:"), vCobrador), 6, 2);
    g->addWidget(vCobrador, 6, 3);
    vVendedor = lista(pGeneral, "vVendedor");
    g->addWidget(etiqueta(pGeneral, QStringLiteral("&Vendedor:"), vVendedor), 7, 0);
    g->addWidget(vVendedor, 7, 1);

    vCarImp = casilla(pGeneral, "vCarImp", QStringLiteral("Cobrar &impuestos"));
    vIEPS = casilla(pGeneral, "vIEPS", QStringLiteral("&Sujeto de IEPS"));
    vRetImp = casilla(pGeneral, "vRetImp", QStringLiteral("R&etiene impuestos"));
    vGenIntereses = casilla(pGeneral, "vGenIntereses", QStringLiteral("Cargar m&oratorios"));
    vEmitirEdo = casilla(pGeneral, "vEmitirEdo", QStringLiteral("Emitir edo. c&uenta"));
    auto* cajas = new QHBoxLayout;
    for (QCheckBox* c : {vCarImp, vIEPS, vRetImp, vGenIntereses, vEmitirEdo})
        cajas->addWidget(c);
    cajas->addStretch();
    g->addLayout(cajas, 8, 0, 1, 4);

    vEstatus = lista(pGeneral, "vEstatus", &mEstatus);
    vEstatus->setEmptyValue(QString());
    g->addWidget(etiqueta(pGeneral, QStringLiteral("Estatus del cliente:"), vEstatus), 9, 0);
    g->addWidget(vEstatus, 9, 1);
    vFecSusp = control<QDateEdit>(pGeneral, "vFecSusp");
    vFecSusp->setCalendarPopup(true);
    vFecSusp->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lFecSusp = etiqueta(pGeneral, QStringLiteral("&Fecha de suspensión:"), vFecSusp);
    g->addWidget(lFecSusp, 9, 2);
    g->addWidget(vFecSusp, 9, 3, Qt::AlignLeft);
    vCauSus = texto(pGeneral, "vCauSus", 100);
    lCauSus = etiqueta(pGeneral, QStringLiteral("Causa de la suspensió&n:"), vCauSus);
    g->addWidget(lCauSus, 10, 0);
    g->addWidget(vCauSus, 10, 1, 1, 3);
    for (int c : {1, 3})
        g->setColumnStretch(c, 1);

    auto* abajo = new QHBoxLayout;
    GridColumn rol = columna("rol_clave_cli_id", QStringLiteral("Rol"), 160);
    rol.lookupTable = &mRolesClaves;
    rol.lookupKey = QStringLiteral("ID");
    rol.lookupResult = QStringLiteral("Nombre");
    cxGridClaves
        = grid(tabGeneral, "cxGridClaves", Cliente.mClaves,
               {oculta("clave_cliente_id"), columna("clave_cliente", QStringLiteral("Claves del cliente"), 180), rol});
    cxGridClaves->setMinimumHeight(100);
    abajo->addWidget(cxGridClaves, 1);

    gCuentas = control<QGroupBox>(tabGeneral, "gCuentas");
    gCuentas->setTitle(QStringLiteral("Cuentas contables"));
    auto* c = new QGridLayout(gCuentas);
    vCXP = cajaCuenta(gCuentas, "vCXP", [this] { vCXPPropertiesButtonClick(); });
    c->addWidget(etiqueta(gCuentas, QStringLiteral("Cuenta&s por cobrar:"), vCXP), 0, 0);
    c->addWidget(vCXP, 0, 1);
    vAnticipos = cajaCuenta(gCuentas, "vAnticipos", [this] { vAnticiposPropertiesButtonClick(); });
    c->addWidget(etiqueta(gCuentas, QStringLiteral("A&nticipos:"), vAnticipos), 1, 0);
    c->addWidget(vAnticipos, 1, 1);
    c->setRowStretch(2, 1); // the boxes at the top, not spread over the grid's height
    abajo->addWidget(gCuentas, 1);
    pagina->addLayout(abajo, 1);
}

void Tfcat_clientes::construyeDirecciones()
{
    tabDirecciones = control<QWidget>(Pages, "tabDirecciones");
    Pages->addTab(tabDirecciones, QStringLiteral("Direcciones"));
    auto* v = new QVBoxLayout(tabDirecciones);
    gDireccion = control<QGroupBox>(tabDirecciones, "gDireccion");
    gDireccion->setTitle(QStringLiteral("Dirección principal"));
    v->addWidget(gDireccion);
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

    auto* otras = new QGroupBox(QStringLiteral("Otras direcciones (Consignatarios):"), tabDirecciones);
    auto* h = new QHBoxLayout(otras);
    vOtrasDir = control<QListWidget>(otras, "vOtrasDir");
    h->addWidget(vOtrasDir, 1);
    auto* botones = new QVBoxLayout;
    bAbrirPolPre = control<QPushButton>(otras, "bAbrirPolPre");
    bAbrirPolPre->setText(QStringLiteral("Abrir"));
    Button2 = control<QPushButton>(otras, "Button2");
    Button2->setText(QStringLiteral("Nuevo"));
    Button3 = control<QPushButton>(otras, "Button3");
    Button3->setText(QStringLiteral("Eliminar..."));
    for (QPushButton* b : {bAbrirPolPre, Button2, Button3})
        botones->addWidget(b);
    botones->addStretch();
    h->addLayout(botones);
    v->addWidget(otras, 1);
    connect(vOtrasDir, &QListWidget::itemDoubleClicked, this, [this] { bAbrirPolPreClick(); });
}

void Tfcat_clientes::construyeNotas()
{
    tabNotas = control<QWidget>(Pages, "tabNotas");
    Pages->addTab(tabNotas, QStringLiteral("Notas"));
    auto* v = new QVBoxLayout(tabNotas);
    vNotas = control<QPlainTextEdit>(tabNotas, "vNotas");
    vNotas->setToolTip(QStringLiteral("Nota de ventas"));
    v->addWidget(etiqueta(tabNotas, QStringLiteral("&Notas:"), vNotas));
    v->addWidget(vNotas, 1);
}

void Tfcat_clientes::construyeArticulos()
{
    tabArticulos = control<QWidget>(Pages, "tabArticulos");
    Pages->addTab(tabArticulos, QStringLiteral("Artículos"));
    auto* v = new QVBoxLayout(tabArticulos);
    cxGrid2
        = grid(tabArticulos, "cxGrid2", Cliente.mArtCliente,
               {oculta("ART_CLI_ID"), columna("CLAVE_ARTICULO", QStringLiteral("Clave"), 130), oculta("ARTICULO_ID"),
                oculta("CLIENTE_ID"), columna("Nombre", QStringLiteral("Nombre"), 344, false),
                columna("CLAVE_ART_CLI", QStringLiteral("Clave del cliente"), 139), oculta("CAMPOS_ADDENDA")});
    v->addWidget(etiqueta(tabArticulos, QStringLiteral("&Artículos que se venden al cliente:"), cxGrid2));
    v->addWidget(cxGrid2, 1);
}
