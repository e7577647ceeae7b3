// The article editor's pages and their controls.
#include "articles/ui/Tfcat_articulos.h"

#include "catalog/ui/ControlesEditor.h"

#include "platform/MemTableModel.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/TypingLimit.h"
#include "shared/Tfdatos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace ControlesEditor;

namespace {

// Creates a text field through texto with the given length and adds a validator that accepts only
// digits. The validator is parented to the field, so it is deleted along with it.
QLineEdit* soloDigitos(QWidget* padre, const char* nombre, int largo)
{
    auto* e = texto(padre, nombre, largo);
    // The pattern allows zero or more digits, so an empty field is still acceptable and any other
    // character is refused as it is typed.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
    return e;
}

} // namespace

// Fills the general page as a grid of eight rows. Row 0 holds the name, row 1 the line and status,
// and row 2 the units and content. Row 3 holds the SAT key and its description, row 4 the three
// boxes and the weight, and rows 5 to 7 the tracking, import and suspension groups. The key grid
// goes below, in pClaves.
void Tfcat_articulos::construyeGeneral()
{
    QGridLayout* g = nullptr;
    // g starts null and is used right after this call, so this call must set it, along with
    // tabDatos and pGeneral; pagina is the page's vertical layout.
    QVBoxLayout* pagina = paginaGeneral(Pages, "tabDatos", tabDatos, pGeneral, g);

    vNombre = texto(pGeneral, "vNombre", 100);
    campoEnFila(g, pGeneral, QStringLiteral("&Nombre:"), vNombre, 0, 0, 5);

    vLinea = control<LookupCombo>(pGeneral, "vLinea");
    // The line combo stores linea_id and shows the nombre of the matching row in m_datos.mLineas.
    vLinea->setLookup(&m_datos.mLineas, QStringLiteral("linea_id"), QStringLiteral("nombre"));
    lLinea = etiqueta(pGeneral, QStringLiteral("&Línea del artículo:"), vLinea);
    g->addWidget(lLinea, 1, 0);
    g->addWidget(vLinea, 1, 1, 1, 2);
    vEstatus = control<LookupCombo>(pGeneral, "vEstatus");
    // The status combo stores the ID of m_datos.mEstatus and shows its Nombre; the import combo
    // below follows the same pattern over mPedimentos.
    vEstatus->setLookup(&m_datos.mEstatus, QStringLiteral("ID"), QStringLiteral("Nombre"));
    vEstatus->setEmptyValue(QString());
    campoEnFila(g, pGeneral, QStringLiteral("Estatus del artículo&.:"), vEstatus, 1, 3, 2);

    vUnidad = control<QComboBox>(pGeneral, "vUnidad");
    // The unit is editable, so a unit missing from the list can be typed. InsertAlphabetically
    // files an entry the user enters into the list in sorted order rather than at the end.
    vUnidad->setEditable(true);
    vUnidad->setInsertPolicy(QComboBox::InsertAlphabetically);
    campoEnFila(g, pGeneral, QStringLiteral("Unidad &de medida:"), vUnidad, 2, 0);
    vUnidadCompra = control<QLineEdit>(pGeneral, "vUnidadCompra");
    campoEnFila(g, pGeneral, QStringLiteral("Unidad de compra&:"), vUnidadCompra, 2, 2);
    // The content field takes at most five digits; its unit label sits beside it in the same cell.
    vContenido = soloDigitos(pGeneral, "vContenido", 5);
    limitTyping(vContenido, 5); // a stored fraction is shown whole
    vContenido->setAlignment(Qt::AlignRight);
    auto* contenido = new QHBoxLayout;
    contenido->addWidget(vContenido);
    lUnidadContenido = control<QLabel>(pGeneral, "lUnidadContenido");
    lUnidadContenido->setMinimumWidth(40);
    contenido->addWidget(lUnidadContenido);
    // The content's label goes in column 4 and the field-plus-unit layout in column 5, matching
    // the label/field pairs used elsewhere in the grid.
    g->addWidget(etiqueta(pGeneral, QStringLiteral("Conten&ido:"), vContenido), 2, 4);
    g->addLayout(contenido, 2, 5);

    // The SAT key takes up to ten digits. Its description label spans columns 2 to 5 of row 3, the
    // rest of that row.
    vClaveSAT = soloDigitos(pGeneral, "vClaveSAT", 10);
    campoEnFila(g, pGeneral, QStringLiteral("Clave &SAT:"), vClaveSAT, 3, 0);
    lbSATDesc = control<QLabel>(pGeneral, "lbSATDesc");
    lbSATDesc->setStyleSheet(QStringLiteral("color: #555;"));
    g->addWidget(lbSATDesc, 3, 2, 1, 4);

    vAlmacenable = control<QCheckBox>(pGeneral, "vAlmacenable");
    vAlmacenable->setText(QStringLiteral("Al&macenable"));
    vJuego = control<QCheckBox>(pGeneral, "vJuego");
    vJuego->setText(QStringLiteral("&Juego (kit)"));
    vPesar = control<QCheckBox>(pGeneral, "vPesar");
    vPesar->setText(QStringLiteral("Pesar en la &báscula"));
    auto* cajas = new QHBoxLayout;
    cajas->addWidget(vAlmacenable);
    cajas->addSpacing(12);
    cajas->addWidget(vJuego);
    cajas->addSpacing(12);
    cajas->addWidget(vPesar);
    cajas->addStretch();
    // The three boxes span columns 0 to 3 of row 4, which leaves columns 4 and 5 for the weight's
    // label and field.
    g->addLayout(cajas, 4, 0, 1, 4);
    vPeso = numero(pGeneral, "vPeso", 3);
    campoEnFila(g, pGeneral, QStringLiteral("Pes&o unitario:"), vPeso, 4, 4);

    gSeguimiento = control<QGroupBox>(pGeneral, "gSeguimiento");
    gSeguimiento->setTitle(QStringLiteral("Seguimiento de las unidades"));
    auto* seg = new QHBoxLayout(gSeguimiento);
    vSegNormal = control<QRadioButton>(gSeguimiento, "vSegNormal");
    vSegNormal->setText(QStringLiteral("No&rmal"));
    vSegLotes = control<QRadioButton>(gSeguimiento, "vSegLotes");
    vSegLotes->setText(QStringLiteral("Lo&tes"));
    vSegNumSerie = control<QRadioButton>(gSeguimiento, "vSegNumSerie");
    vSegNumSerie->setText(QStringLiteral("Números de &serie"));
    vDiasGarantia = soloDigitos(gSeguimiento, "vDiasGarantia", 5);
    vDiasGarantia->setAlignment(Qt::AlignRight);
    vDiasGarantia->setMaximumWidth(60);
    lDiasGarantia = etiqueta(gSeguimiento, QStringLiteral("D&ías de garantía:"), vDiasGarantia);
    // All three radio buttons are children of gSeguimiento, so Qt's auto-exclusivity among sibling
    // radio buttons allows only one of them to be checked.
    for (QWidget* w : std::initializer_list<QWidget*> {vSegNormal, vSegLotes, vSegNumSerie})
        seg->addWidget(w);
    seg->addStretch();
    seg->addWidget(lDiasGarantia);
    seg->addWidget(vDiasGarantia);
    // Each of the three groups spans all six grid columns, one row apiece, from row 5 to row 7.
    g->addWidget(gSeguimiento, 5, 0, 1, 6);

    // The import and suspension groups are locals rather than members; they are reached only
    // through the controls placed inside them.
    auto* gImporta = new QGroupBox(QStringLiteral("Importación"), pGeneral);
    auto* imp = new QHBoxLayout(gImporta);
    vPedimentos = control<QCheckBox>(gImporta, "vPedimentos");
    vPedimentos->setText(QStringLiteral("Pedimentos"));
    vSiempreImportado = control<LookupCombo>(gImporta, "vSiempreImportado");
    vSiempreImportado->setLookup(&m_datos.mPedimentos, QStringLiteral("ID"), QStringLiteral("Nombre"));
    vSiempreImportado->setEmptyValue(QString());
    vArancel = numero(gImporta, "vArancel", 3);
    vArancel->setMaximumWidth(80);
    lArancel = etiqueta(gImporta, QStringLiteral("Arancel (%):"), vArancel);
    imp->addWidget(vPedimentos);
    // Stretch 1 gives the import combo all the width left over after the box, the label and the
    // tariff field.
    imp->addWidget(vSiempreImportado, 1);
    imp->addWidget(lArancel);
    imp->addWidget(vArancel);
    g->addWidget(gImporta, 6, 0, 1, 6);

    auto* gSusp = new QGroupBox(QStringLiteral("Suspensión"), pGeneral);
    auto* susp = new QHBoxLayout(gSusp);
    vFechaSusp = control<QDateEdit>(gSusp, "vFechaSusp");
    vFechaSusp->setCalendarPopup(true);
    vFechaSusp->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lFechaSusp = etiqueta(gSusp, QStringLiteral("&Fecha de suspensión:"), vFechaSusp);
    vCausaSusp = texto(gSusp, "vCausaSusp", 100);
    lCausaSusp = etiqueta(gSusp, QStringLiteral("Causa de la suspensi&ón:"), vCausaSusp);
    susp->addWidget(lFechaSusp);
    susp->addWidget(vFechaSusp);
    susp->addWidget(lCausaSusp);
    susp->addWidget(vCausaSusp, 1);
    g->addWidget(gSusp, 7, 0, 1, 6);
    // Only the field columns 1, 3 and 5 stretch, and they share the extra width equally; the label
    // columns 0, 2 and 4 keep their natural width.
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);

    // pClaves is a child of tabDatos, not pGeneral. It sits under the general grid in the page's
    // vertical layout and, with stretch 1, takes the page's spare height.
    pClaves = control<QWidget>(tabDatos, "pClaves");
    auto* claves = new QVBoxLayout(pClaves);
    claves->setContentsMargins(4, 0, 4, 0);
    // Keys are forced to upper case as they are typed into the grid.
    GridColumn clave = columna("clave", QStringLiteral("Claves del artículo"), 200);
    clave.upperCase = true;
    // The role column stores the ID of m_datos.mRolesClaves and shows that row's Nombre.
    GridColumn rol = columna("rol_id", QStringLiteral("Rol"), 180);
    rol.lookupTable = &m_datos.mRolesClaves;
    rol.lookupKey = QStringLiteral("ID");
    rol.lookupResult = QStringLiteral("Nombre");
    // The grid is bound to m_datos.mClaves. It shows the key and the role, and carries
    // clave_articulo_id as a hidden column.
    cxGridClaves = grid(pClaves, "cxGridClaves", m_datos.mClaves, {oculta("clave_articulo_id"), clave, rol});
    cxGridClaves->setMinimumHeight(110);
    claves->addWidget(cxGridClaves);
    pagina->addWidget(pClaves, 1);
}

// Builds the sales page: the price grid (stretch 2), a row with the variable-price box and the
// FPGC amount, then the tax grid (stretch 1). The price grid therefore gets twice the tax grid's
// share of extra height.
void Tfcat_articulos::construyeVentas()
{
    auto* v = pagina(Pages, "tabVentas", QStringLiteral("Ventas"), tabVentas);
    GridColumn precio = columna("Precio", QStringLiteral("Precio"), 110);
    precio.format = QStringLiteral(",0.00##;-,0.00##");
    GridColumn margen = columna("Margen", QStringLiteral("Margen"), 80);
    margen.format = QStringLiteral(",0.###;-,0.###");
    GridColumn cambio = columna("UltCambio", QStringLiteral("Último Cambio"), 150, false);
    cambio.format = QStringLiteral("dd/MMM/yyyy h:mm AP");
    // In order, the columns are: price list looked up in mPreciosEmpresa, price, currency looked
    // up in mMonedas, margin, last change, and the hidden PrecioArticuloID.
    cxGridPrecios = grid(tabVentas, "cxGridPrecios", m_datos.mPrecios,
                         {lookup("PrecioEmpresaID", QStringLiteral("Lista de precios"), 170, &m_datos.mPreciosEmpresa),
                          precio, lookup("Moneda", QStringLiteral("Moneda"), 130, &m_datos.mMonedas), margen, cambio,
                          oculta("PrecioArticuloID")});
    auto* lPrecios = etiqueta(tabVentas, QStringLiteral("&Precios de venta:"), cxGridPrecios);
    v->addWidget(lPrecios);
    v->addWidget(cxGridPrecios, 2);

    auto* fila = new QHBoxLayout;
    vFPGC = numero(tabVentas, "vFPGC", 4, 5);
    vFPGC->setMaximumWidth(80);
    lFPGC = etiqueta(tabVentas, QStringLiteral("Apor&tación para el FPGC:"), vFPGC);
    lFPGC2 = new QLabel(QStringLiteral("por unidad"), tabVentas);
    vPrecioVariable = control<QCheckBox>(tabVentas, "vPrecioVariable");
    vPrecioVariable->setText(QStringLiteral("El p&recio es variable"));
    fila->addWidget(vPrecioVariable);
    fila->addStretch();
    fila->addWidget(lFPGC);
    fila->addWidget(vFPGC);
    fila->addWidget(lFPGC2);
    v->addLayout(fila);

    // The tax grid over mImpuestosArt has one visible column, impuesto_id shown through
    // mImpuestos, plus the hidden ID.
    cxGridImpuestos = grid(
        tabVentas, "cxGridImpuestos", m_datos.mImpuestosArt,
        {lookup("impuesto_id", QStringLiteral("Impuestos del artículo"), 300, &m_datos.mImpuestos), oculta("ID")});
    v->addWidget(cxGridImpuestos, 1);
}

// Builds the reorder-point page: one grid over mNivelesInventario with warehouse and location
// columns, followed by the three level columns and then two hidden keys.
void Tfcat_articulos::construyeNiveles()
{
    auto* v = pagina(Pages, "tabNiveles", QStringLiteral("Puntos de reorden"), tabNiveles);
    GridColumn almacen = lookup("almacen_id", QStringLiteral("Almacén"), 180, &m_datos.mAlmacenes);
    std::vector<GridColumn> columnas {almacen, columna("localizacion", QStringLiteral("Localización"), 110)};
    // The levels are added in the order maximum, reorder point, minimum. All three share the same
    // width and number format.
    for (auto [campo, titulo] :
         {std::pair {"inv_maximo", "Máximo"}, {"p_reorden", "P.Reorden"}, {"inv_minimo", "Mínimo"}}) {
        // The titles are narrow literals that contain accented letters, so they are decoded as
        // UTF-8.
        GridColumn c = columna(campo, QString::fromUtf8(titulo), 90);
        c.format = QStringLiteral(",0.#####;-,0.#####");
        columnas.push_back(c);
    }
    // The hidden ID and articulo_id come after the visible columns, so the final order is:
    // warehouse, location, maximum, reorder, minimum, ID, articulo_id.
    columnas.push_back(oculta("ID"));
    columnas.push_back(oculta("articulo_id"));
    cxGridNiveles = grid(tabNiveles, "cxGridNiveles", m_datos.mNivelesInventario, columnas);
    v->addWidget(etiqueta(tabNiveles, QStringLiteral("Niveles de inventario:"), cxGridNiveles));
    v->addWidget(cxGridNiveles, 1);
}

// Builds the notes page: a sales note and a purchase note, each followed by its print box. Both
// text boxes have stretch 1, so they split the page's height evenly.
void Tfcat_articulos::construyeNotas()
{
    auto* v = pagina(Pages, "tabNotas", QStringLiteral("Notas"), tabNotas);
    vNotaVentas = control<QPlainTextEdit>(tabNotas, "vNotaVentas");
    vNotaVentas->setToolTip(QStringLiteral("Nota de ventas"));
    vImprimeNotaVenta = control<QCheckBox>(tabNotas, "vImprimeNotaVenta");
    vImprimeNotaVenta->setText(QStringLiteral("&Imprimir nota de venta en las formas"));
    vNotaCompras = control<QPlainTextEdit>(tabNotas, "vNotaCompras");
    vNotaCompras->setToolTip(QStringLiteral("Nota de compras"));
    vImprimeNotaCompra = control<QCheckBox>(tabNotas, "vImprimeNotaCompra");
    vImprimeNotaCompra->setText(QStringLiteral("&Imprimir nota de compras en las formas"));
    v->addWidget(new QLabel(QStringLiteral("Nota de ventas"), tabNotas));
    v->addWidget(vNotaVentas, 1);
    v->addWidget(vImprimeNotaVenta);
    v->addSpacing(6);
    v->addWidget(new QLabel(QStringLiteral("Nota de compras"), tabNotas));
    v->addWidget(vNotaCompras, 1);
    v->addWidget(vImprimeNotaCompra);
}

// Builds the accounting page. The tab is added and then hidden in the tab bar, so its six account
// fields exist and can be filled, but the page is not offered to the user.
void Tfcat_articulos::construyeContable()
{
    TabSheet4 = control<QWidget>(Pages, "TabSheet4");
    const int indice = Pages->addTab(TabSheet4, QStringLiteral("Información contable"));
    Pages->setTabVisible(indice, false);
    auto* v = new QVBoxLayout(TabSheet4);
    auto* grupo = new QGroupBox(QStringLiteral("Cuentas contables"), TabSheet4);
    v->addWidget(grupo);
    v->addStretch();
    auto* g = new QGridLayout(grupo);
    // Each entry pairs the address of a member pointer with its object name and label. Writing
    // through that address is what sets each member field.
    const std::pair<QLineEdit**, std::pair<const char*, const char*>> cuentas[] = {
        {&vCtaAlm, {"vCtaAlm", "A&lmacén:"}},         {&vCtaCostoVtas, {"vCtaCostoVtas", "&Costo de ventas:"}},
        {&vCtaVentas, {"vCtaVentas", "Ven&tas"}},     {&vCtaDevVtas, {"vCtaDevVtas", "&Devolución de ventas:"}},
        {&vCtaCompras, {"vCtaCompras", "Co&mpras:"}}, {&vCtaDevCompras, {"vCtaDevCompras", "Devolución de compra&s:"}}};
    int fila = 0;
    // Each pass fills one grid row: the label in column 0 and the field in column 1. Rows follow
    // the table's order, 0 through 5.
    for (const auto& [campo, textos] : cuentas) {
        *campo = texto(grupo, textos.first, 30);
        g->addWidget(etiqueta(grupo, QString::fromUtf8(textos.second), *campo), fila, 0);
        g->addWidget(*campo, fila, 1);
        ++fila;
    }
}
