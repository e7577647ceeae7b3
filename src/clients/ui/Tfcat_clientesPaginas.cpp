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

// Fills the General page's grid, which paginaGeneral hands back through g, with label and field
// pairs at grid columns 0 and 2 in rows 2 to 7, then a row of checkboxes on row 8 and the status
// controls on row 9. The keys section goes into the page's vertical layout after the grid, so it
// sits below it.
void Tfcat_clientes::construyeGeneral()
{
    // Stays null until paginaGeneral sets it; every later call here dereferences it.
    QGridLayout* g = nullptr;
    QVBoxLayout* pagina = paginaGeneral(Pages, "tabGeneral", tabGeneral, pGeneral, g);

    // Two label and field pairs a row: the labels are long and the lookup
    // lists show long names.
    ControlesNombre::construye(pGeneral, g);
    vIDExtranjero = texto(pGeneral, "vIDExtranjero", 50);
    campoEnFila(g, pGeneral, QStringLiteral("I&D cliente extranjero:"), vIDExtranjero, 2, 2);
    vNoProv = texto(pGeneral, "vNoProv", 35);
    campoEnFila(g, pGeneral, QStringLiteral("Clave de proveedor &nuestra:"), vNoProv, 3, 0);
    // Unlike the other lookup lists, this one is given &mAddenda, and its empty value is set to a
    // null QString.
    vReceptor = lista(pGeneral, "vReceptor", &mAddenda);
    vReceptor->setEmptyValue(QString());
    campoEnFila(g, pGeneral, QStringLiteral("Receptor de CF&D's:"), vReceptor, 3, 2);

    vMoneda = lista(pGeneral, "vMoneda");
    campoEnFila(g, pGeneral, QStringLiteral("&Moneda:"), vMoneda, 4, 0);
    vLimCre = numero(pGeneral, "vLimCre", 2, 18);
    campoEnFila(g, pGeneral, QStringLiteral("&Límite de crédito:"), vLimCre, 4, 2);
    vConPag = lista(pGeneral, "vConPag");
    campoEnFila(g, pGeneral, QStringLiteral("Condiciones de &Pago:"), vConPag, 5, 0);
    vTipPro = lista(pGeneral, "vTipPro");
    campoEnFila(g, pGeneral, QStringLiteral("&Tipo de cliente:"), vTipPro, 5, 2);
    vZona = lista(pGeneral, "vZona");
    campoEnFila(g, pGeneral, QStringLiteral("&Zona del cliente:"), vZona, 6, 0);
    vCobrador = lista(pGeneral, "vCobrador");
    campoEnFila(g, pGeneral, QStringLiteral("&Cobrador:"), vCobrador, 6, 2);
    vVendedor = lista(pGeneral, "vVendedor");
    campoEnFila(g, pGeneral, QStringLiteral("&Vendedor:"), vVendedor, 7, 0);

    vCarImp = casilla(pGeneral, "vCarImp", QStringLiteral("Cobrar &impuestos"));
    vIEPS = casilla(pGeneral, "vIEPS", QStringLiteral("&Sujeto de IEPS"));
    vRetImp = casilla(pGeneral, "vRetImp", QStringLiteral("R&etiene impuestos"));
    vGenIntereses = casilla(pGeneral, "vGenIntereses", QStringLiteral("Cargar m&oratorios"));
    vEmitirEdo = casilla(pGeneral, "vEmitirEdo", QStringLiteral("Emitir edo. c&uenta"));
    // Row 8, one below the last field row (7).
    filaCasillas(g, 8, {vCarImp, vIEPS, vRetImp, vGenIntereses, vEmitirEdo});
    // Row 9, bound to mEstatus.
    ControlesSuspension::construye(pGeneral, g, 9, mEstatus, QStringLiteral("Estatus del cliente:"));
    // Columns 1 and 3 hold the fields, so they share any spare width while the label columns 0 and
    // 2 keep their size.
    for (int c : {1, 3})
        g->setColumnStretch(c, 1);

    // Built on tabGeneral but added to pagina after the grid; it is given Cliente.mClaves, the
    // role list mRolesClaves, the column names of the keys and the two handlers as callbacks.
    ControlesClaves::construye(
        tabGeneral, pagina, Cliente.mClaves, mRolesClaves,
        {"clave_cliente_id", "clave_cliente", "rol_clave_cli_id", QStringLiteral("Claves del cliente")},
        QStringLiteral("Cuenta&s por cobrar:"), [this] { vCXPPropertiesButtonClick(); },
        [this] { vAnticiposPropertiesButtonClick(); });
}

// Builds the Addresses page: the main address in a group whose vDomicilio field is read-only, and
// below it a list of other addresses with Abrir, Nuevo and Eliminar buttons stacked at its right.
void Tfcat_clientes::construyeDirecciones()
{
    auto* v = pagina(Pages, "tabDirecciones", QStringLiteral("Direcciones"), tabDirecciones);
    gDireccion = control<QGroupBox>(tabDirecciones, "gDireccion");
    gDireccion->setTitle(QStringLiteral("Dirección principal"));
    v->addWidget(gDireccion);
    ControlesDireccion::construye(gDireccion);
    vDomicilio->setReadOnly(true);

    auto* otras = new QGroupBox(QStringLiteral("Otras direcciones (Consignatarios):"), tabDirecciones);
    auto* h = new QHBoxLayout(otras);
    vOtrasDir = control<QListWidget>(otras, "vOtrasDir");
    // Stretch 1 gives the list all spare width beside the button column.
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
    // Keeps the buttons together at the top of their column.
    botones->addStretch();
    h->addLayout(botones);
    // Stretch 1 lets the other-addresses group take the page's spare height; the main address
    // group, added without one, keeps its size.
    v->addWidget(otras, 1);
    // Double-clicking an item calls bAbrirPolPreClick directly.
    connect(vOtrasDir, &QListWidget::itemDoubleClicked, this, [this] { bAbrirPolPreClick(); });
}

// Builds the Notes page: a label built with vNotas above the editor, which takes the rest of the
// page through stretch 1.
void Tfcat_clientes::construyeNotas()
{
    auto* v = pagina(Pages, "tabNotas", QStringLiteral("Notas"), tabNotas);
    vNotas = control<QPlainTextEdit>(tabNotas, "vNotas");
    vNotas->setToolTip(QStringLiteral("Nota de ventas"));
    v->addWidget(etiqueta(tabNotas, QStringLiteral("&Notas:"), vNotas));
    v->addWidget(vNotas, 1);
}

// Builds the Articles page: a grid over Cliente.mArtCliente, labelled above and stretched to fill
// the page.
void Tfcat_clientes::construyeArticulos()
{
    auto* v = pagina(Pages, "tabArticulos", QStringLiteral("Artículos"), tabArticulos);
    // Only three columns are built with columna, at widths 130, 344 and 139; the id columns and
    // CAMPOS_ADDENDA are declared with oculta. Nombre alone gets a fourth argument, false.
    cxGrid2
        = grid(tabArticulos, "cxGrid2", Cliente.mArtCliente,
               {oculta("ART_CLI_ID"), columna("CLAVE_ARTICULO", QStringLiteral("Clave"), 130), oculta("ARTICULO_ID"),
                oculta("CLIENTE_ID"), columna("Nombre", QStringLiteral("Nombre"), 344, false),
                columna("CLAVE_ART_CLI", QStringLiteral("Clave del cliente"), 139), oculta("CAMPOS_ADDENDA")});
    v->addWidget(etiqueta(tabArticulos, QStringLiteral("&Artículos que se venden al cliente:"), cxGrid2));
    v->addWidget(cxGrid2, 1);
}
