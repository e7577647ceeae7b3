/*
 * The article editor window. The constructor builds the pages and registers each area and grid
 * with the base editor under an access bit. It then ties the price table to the record, so that
 * edits to stored rows and rows removed in the grid are tracked. muestraRegistro copies
 * RegistroArticulo::Datos into the controls and leeControles copies them back. aplicaCampos and
 * the change handlers keep dependent controls enabled to match the status, tracking and unit.
 * m_mostrando is set while fields are filled, to keep the price-table hook quiet.
 * m_contenidoMostrado holds the content text that was last shown. registraEditorArticulos installs
 * the factory the article list uses to open this window.
 */
#include "articles/ui/Tfcat_articulos.h"

#include "articles/ui/Tfcat_articulos_lista.h"
#include "catalog/ui/AtributosForma.h"
#include "catalog/ui/ListaEditorCatalogo.h"
#include "platform/MemTableModel.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "shared/Funciones.h"
#include "shared/Tfdatos.h"
#include "util/Util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// A price typed below zero is refused and the cell keeps the focus.
class DelegadoPrecio : public GridDelegate {
public:
    using GridDelegate::GridDelegate;
    // The value is read from the editor's user property, or from "text" when it has none, and
    // parsed as a double. For "-3" the message shows and the model is not written, so the cell
    // keeps its old value. Text that does not parse, such as "abc", goes on to the base delegate
    // unchanged.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QByteArray propiedad = editor->metaObject()->userProperty().name();
        const QVariant valor = editor->property(propiedad.isEmpty() ? "text" : propiedad.constData());
        bool ok = false;
        const double precio = valor.toString().trimmed().toDouble(&ok);
        if (ok && precio < 0) {
            Mensaje(QStringLiteral("El precio no debe ser negativo"), QStringLiteral("Aviso del sistema"), Msg::Info);
            return;
        }
        GridDelegate::setModelData(editor, model, index);
    }
};

} // namespace

// The base receives lista.get() before the unique_ptr is moved into m_lista, which then owns the
// list for the window's lifetime.
Tfcat_articulos::Tfcat_articulos(Tfdatos& datos, std::unique_ptr<ListaEditor> lista, QWidget* parent)
    : TfEditorCatalogo(definicionEditor(Catalogo::Articulos), Articulo, lista.get(), parent)
    , Articulo(datos)
    , ID(Articulo.ID)
    , Unificado(Articulo.Unificado)
    , m_lista(std::move(lista))
    , m_datos(datos)
{
    setObjectName(QStringLiteral("Tfcat_articulos"));
    construyeGeneral();
    construyeVentas();
    construyeNiveles();
    construyeNotas();
    construyeContable();
    // The free-data page is added after the five built pages and carries the attributes form.
    tabLibres = new QWidget(Pages);
    tabLibres->setObjectName(QStringLiteral("tabLibres"));
    Pages->addTab(tabLibres, QStringLiteral("Datos particulares"));
    agregaPaginaAtributos(tabLibres);

    // General access unlocks two areas, the general panel and TabSheet4.
    agregaArea(BitGeneral, pGeneral);
    agregaArea(BitGeneral, TabSheet4);
    agregaArea(BitVentas, tabVentas);
    agregaArea(BitNiveles, tabNiveles);
    agregaArea(BitNotas, tabNotas);
    // The keys grid's end-of-row check is finClave over mClaves, with focus sent to the named
    // column on failure.
    agregaGrid(cxGridClaves, BitClaves, false, QStringLiteral("No debe duplicar el rol"), {}, [this](QString& foco) {
        return finClave(m_datos.mClaves, QStringLiteral("clave"), QStringLiteral("rol_id"), foco);
    });
    // PrecioEmpresaID is the column checked for duplicates, so each price list appears at most
    // once per article.
    agregaGrid(cxGridPrecios, BitVentas, false,
               QStringLiteral("Solo se puede indicar la misma lista una vez por artículo"),
               QStringLiteral("PrecioEmpresaID"), [this](QString& foco) { return finPrecio(foco); });
    // This grid's end-of-row check returns false for every row.
    agregaGrid(cxGridImpuestos, BitVentas, true, QStringLiteral("No debe indicar el mismo impuesto dos veces"), {},
               [](QString&) { return false; });
    agregaGrid(cxGridNiveles, BitNiveles, false, QStringLiteral("El almacén que indicó ya está en la lista"),
               QStringLiteral("almacen_id"));
    // Column 1 of the price grid gets the delegate that refuses negative prices.
    cxGridPrecios->setItemDelegateForColumn(1, new DelegadoPrecio(cxGridPrecios));
    conectaTablas();

    connect(vEstatus, &LookupCombo::valueChanged, this, &Tfcat_articulos::vEstatusChange);
    connect(vPedimentos, &QCheckBox::toggled, this, &Tfcat_articulos::vPedimentosClick);
    for (QRadioButton* r : {vSegNormal, vSegLotes, vSegNumSerie})
        connect(r, &QRadioButton::toggled, this, &Tfcat_articulos::vSeguimientoClick);
    connect(vUnidad, &QComboBox::editTextChanged, this, &Tfcat_articulos::vUnidadChange);
    connect(vClaveSAT, &QLineEdit::editingFinished, this, &Tfcat_articulos::vClaveSATExit);
    resize(760, 580);
    setFixedSize(size());
}

Tfcat_articulos::~Tfcat_articulos() = default;

void Tfcat_articulos::conectaTablas()
{
    MemTable& precios = m_datos.mPrecios;
    // Editing a stored price row stamps it with the server's time.
    connect(&precios, &MemTable::stateChanged, this, [this](MemTable::State s) {
        MemTable& t = m_datos.mPrecios;
        if (m_mostrando || s != MemTable::State::Edit)
            return;
        const int row = t.currentRow();
        if (row >= 0 && !t.isNull(row, 0) && t.asInteger(row, 0) > 0)
            t.field(5).setDateTime(Articulo.horaServidor());
    });
}

// This reads currentRow, so it has to run while the row being removed is still current.
void Tfcat_articulos::antesDeBorrarRenglon(DataGrid* grid)
{
    // A stored row removed in the grid is deleted on save.
    if (grid == cxGridPrecios)
        Articulo.recuerdaPrecioBorrado(m_datos.mPrecios.currentRow());
    else if (grid == cxGridNiveles)
        Articulo.recuerdaNivelBorrado(m_datos.mNivelesInventario.currentRow());
}

// An empty UltCambio gets the server time, entering edit mode first if needed. The row passes only
// when both the list and the currency ids are positive. For example, list 3 with currency 0 fails
// and focus goes to PrecioEmpresaID.
bool Tfcat_articulos::finPrecio(QString& foco)
{
    MemTable& t = m_datos.mPrecios;
    if (t.currentRow() < 0)
        return false;
    if (t.fieldByName(QStringLiteral("UltCambio")).isNull()) {
        if (!t.isEditing())
            t.edit();
        t.fieldByName(QStringLiteral("UltCambio")).setDateTime(Articulo.horaServidor());
    }
    foco = QStringLiteral("PrecioEmpresaID");
    return t.fieldByName(QStringLiteral("PrecioEmpresaID")).asInteger() > 0
        && t.fieldByName(QStringLiteral("Moneda")).asInteger() > 0;
}

QString Tfcat_articulos::nombreRegistro() const
{
    return vNombre->text();
}

QWidget* Tfcat_articulos::campoNombre() const
{
    return vNombre;
}

void Tfcat_articulos::muestraRegistro()
{
    // The flag stays on until every control is filled, so the stateChanged hook on mPrecios stamps
    // nothing during the fill.
    m_mostrando = true;
    const DatosArticulo& a = Articulo.Datos;
    vNombre->setText(a.nombre);
    vLinea->setValue(a.linea);
    // The maximum lengths are set before the text, so a longer stored unit is cut to the allowed
    // length when shown.
    vUnidad->lineEdit()->setMaxLength(Articulo.LargoUnidadVenta);
    vUnidadCompra->setMaxLength(Articulo.LargoUnidadCompra);
    vUnidad->clear();
    vUnidad->addItems(Articulo.UnidadesVenta);
    vUnidad->setEditText(a.unidadVenta);
    vUnidadCompra->setText(a.unidadCompra);
    // A stored fraction shows whole (the box's 5 digits hold what is typed).
    QString contenido = QString::number(a.contenido, 'f', 5);
    while (contenido.contains(QLatin1Char('.'))
           && (contenido.endsWith(QLatin1Char('0')) || contenido.endsWith(QLatin1Char('.'))))
        contenido.chop(1);
    vContenido->setText(contenido);
    // This text is compared in leeControles to tell whether the user typed a new content.
    m_contenidoMostrado = contenido;
    vClaveSAT->setText(a.claveSAT);
    lbSATDesc->setText(Articulo.DescripcionSAT);
    vAlmacenable->setChecked(a.almacenable);
    vJuego->setChecked(a.juego);
    vPesar->setChecked(a.pesar);
    vPeso->setValue(a.peso);
    vSegNormal->setChecked(a.seguimiento == QLatin1Char('N'));
    vSegLotes->setChecked(a.seguimiento == QLatin1Char('L'));
    vSegNumSerie->setChecked(a.seguimiento == QLatin1Char('S'));
    vDiasGarantia->setText(a.diasGarantia);
    vPedimentos->setChecked(a.pedimentos);
    vSiempreImportado->setValue(a.siempreImportado);
    vArancel->setValue(a.arancel);
    vEstatus->setValue(a.estatus);
    // A record with no suspension date shows today's date.
    vFechaSusp->setDate(a.fechaSusp.isValid() ? a.fechaSusp : QDate::currentDate());
    vCausaSusp->setText(a.causaSusp);
    vFPGC->setValue(a.fpgc.toDouble());
    vPrecioVariable->setChecked(a.precioVariable);
    vNotaVentas->setPlainText(a.notaVentas);
    vImprimeNotaVenta->setChecked(a.imprimeNotaVenta);
    vNotaCompras->setPlainText(a.notaCompras);
    vImprimeNotaCompra->setChecked(a.imprimeNotaCompra);
    vCtaAlm->setText(a.ctaAlm);
    vCtaCostoVtas->setText(a.ctaCostoVtas);
    vCtaVentas->setText(a.ctaVentas);
    vCtaDevVtas->setText(a.ctaDevVtas);
    vCtaCompras->setText(a.ctaCompras);
    vCtaDevCompras->setText(a.ctaDevCompras);
    if (atributosForma())
        atributosForma()->muestra();
    m_mostrando = false;
    // Enablement is set after the flag clears, from the values just shown.
    aplicaCampos();
}

void Tfcat_articulos::leeControles()
{
    DatosArticulo& a = Articulo.Datos;
    a.nombre = vNombre->text();
    // An empty line choice is stored as -1, the value meaning none chosen.
    a.linea = vLinea->value().isNull() ? -1 : vLinea->value().toInt();
    a.unidadVenta = vUnidad->currentText();
    a.unidadCompra = vUnidadCompra->text();
    // Left as shown, the content read stays whole; typed, it is checked.
    if (vContenido->text() != m_contenidoMostrado)
        a.contenido = QLocale::c().toDouble(vContenido->text().trimmed());
    a.claveSAT = vClaveSAT->text();
    a.almacenable = vAlmacenable->isChecked();
    a.juego = vJuego->isChecked();
    a.pesar = vPesar->isChecked();
    a.peso = vPeso->value();
    // When neither Normal nor Lots is checked, tracking is taken as serial numbers ('S').
    a.seguimiento = vSegNormal->isChecked() ? QLatin1Char('N')
        : vSegLotes->isChecked()            ? QLatin1Char('L')
                                            : QLatin1Char('S');
    a.diasGarantia = vDiasGarantia->text();
    a.pedimentos = vPedimentos->isChecked();
    a.siempreImportado = vSiempreImportado->value().toString();
    a.arancel = vArancel->value();
    a.estatus = vEstatus->value().toString();
    a.fechaSusp = vFechaSusp->date();
    a.causaSusp = vCausaSusp->text();
    a.fpgc = Currency::fromDouble(vFPGC->value());
    a.precioVariable = vPrecioVariable->isChecked();
    a.notaVentas = SaltosERP(vNotaVentas->toPlainText());
    a.imprimeNotaVenta = vImprimeNotaVenta->isChecked();
    a.notaCompras = SaltosERP(vNotaCompras->toPlainText());
    a.imprimeNotaCompra = vImprimeNotaCompra->isChecked();
    a.ctaAlm = vCtaAlm->text();
    a.ctaCostoVtas = vCtaCostoVtas->text();
    a.ctaVentas = vCtaVentas->text();
    a.ctaDevVtas = vCtaDevVtas->text();
    a.ctaCompras = vCtaCompras->text();
    a.ctaDevCompras = vCtaDevCompras->text();
}

void Tfcat_articulos::aplicaCampos()
{
    const bool edicion = EnEdicion();
    // "General" means editing with the general access bit; it only narrows the suspension date.
    const bool general = edicion && (Articulo.Acceso & BitGeneral);
    gSeguimiento->setEnabled(edicion);
    const bool lineas = Articulo.hayLineas();
    vLinea->setEnabled(lineas);
    lLinea->setEnabled(lineas);
    for (QWidget* w : {static_cast<QWidget*>(lFPGC), static_cast<QWidget*>(vFPGC), static_cast<QWidget*>(lFPGC2)})
        w->setVisible(Articulo.fpgc);
    // The SAT key stays editable when it is blank or when the metadata database has the SAT keys.
    // A filled key with no such database is locked.
    vClaveSAT->setEnabled(EsVacio(vClaveSAT->text()) || Articulo.dbSAT);
    // The handlers run first; the date is then narrowed again by general access.
    vEstatusChange();
    vPedimentosClick();
    vSeguimientoClick();
    vUnidadChange();
    vFechaSusp->setEnabled(vFechaSusp->isEnabled() && general);
}

void Tfcat_articulos::vEstatusChange()
{
    const QString estatus = vEstatus->value().toString();
    // An empty status is treated as active here, the same as "A".
    const bool suspendido = !estatus.isEmpty() && estatus != QLatin1String("A");
    const bool general = EnEdicion() && (Articulo.Acceso & BitGeneral);
    lFechaSusp->setEnabled(suspendido);
    vFechaSusp->setEnabled(suspendido && general);
    lCausaSusp->setEnabled(suspendido);
    vCausaSusp->setEnabled(suspendido);
}

void Tfcat_articulos::vPedimentosClick()
{
    lArancel->setEnabled(vPedimentos->isChecked());
    vArancel->setEnabled(vPedimentos->isChecked());
}

void Tfcat_articulos::vSeguimientoClick()
{
    lDiasGarantia->setEnabled(vSegNumSerie->isChecked());
    vDiasGarantia->setEnabled(vSegNumSerie->isChecked());
}

void Tfcat_articulos::vUnidadChange()
{
    // The content label shows the sale unit the content is measured in.
    lUnidadContenido->setText(vUnidad->currentText());
}

void Tfcat_articulos::vClaveSATExit()
{
    // Without the SAT database the key is neither cleaned nor looked up.
    if (!Articulo.dbSAT)
        return;
    // The key is rewritten through QuitaEspacios before the lookup, so the box shows the text that
    // was searched.
    vClaveSAT->setText(QuitaEspacios(vClaveSAT->text()));
    try {
        lbSATDesc->setText(Articulo.buscaDescripcionSAT(vClaveSAT->text()));
    } catch (const std::exception& e) {
        // The description is a help, not data: a failed look-up leaves it
        // empty and says why.
        lbSATDesc->clear();
        Mensaje(TextoError(e), QStringLiteral("Error"), Msg::Error);
    }
}

void registraEditorArticulos()
{
    // Each opening builds a new editor whose parent is the list and whose ListaEditorCatalogo
    // wraps it. ID and Unificado are set before Muestra so that the right record loads. The window
    // is returned as an owning QDialog pointer.
    Tfcat_articulos_lista::CreaEditor = [](Tfcat_articulos_lista& lista, qint64 ID, bool Unificado) {
        auto editor = std::make_unique<Tfcat_articulos>(datos(), std::make_unique<ListaEditorCatalogo>(lista), &lista);
        editor->ID = ID;
        editor->Unificado = Unificado;
        editor->Muestra();
        return std::unique_ptr<QDialog>(std::move(editor));
    };
}
