/*
 * The client editor window, built on the catalog editor framework. The constructor builds the
 * pages, ties each area and the two grids (keys and articles) to an access bit, gives each grid a
 * row-end check, and wires the signals. muestraRegistro copies RegistroCliente::Datos into the
 * controls, loading the reference lists the first time; leeControles copies them back, and
 * aplicaCampos decides what is enabled. Other addresses are edited through TfDirCliente into
 * Cliente.mDir, and the list widget follows them by consignee name. Article keys go through the
 * record's helpers while m_mostrando mutes the grid's edit signal. registraEditorClientes installs
 * the factory that the client list uses.
 */
#include "clients/ui/Tfcat_clientes.h"

#include "articles/ui/Tfcat_articulos_lista.h"
#include "catalog/ui/AtributosForma.h"
#include "catalog/ui/ControlesEditor.h"
#include "catalog/ui/ListaEditorCatalogo.h"
#include "catalog/ui/TfDomicilio.h"
#include "clients/ui/Tfcat_clientes_lista.h"
#include "clients/ui/TfDirCliente.h"
#include "platform/Firebird.h"
#include "platform/MemTableModel.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ModalRunner.h"
#include "shared/ui/FuncionesForma.h"
#include "shared/ui/TFLista.h"
#include "util/Util.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace ControlesEditor;

// ID and Unificado are references into Cliente, so setting them on the editor sets the record's
// identifier and merge flag.
Tfcat_clientes::Tfcat_clientes(std::unique_ptr<ListaEditor> lista, QWidget* parent)
    : TfEditorCatalogo(definicionEditor(Catalogo::Clientes), Cliente, lista.get(), parent)
    , ID(Cliente.ID)
    , Unificado(Cliente.Unificado)
    , m_lista(std::move(lista))
{
    setObjectName(QStringLiteral("Tfcat_clientes"));
    defineRoles(mRolesClaves);
    // Status codes are one character; vEstatusPropertiesChange treats every code except A as a
    // suspension.
    llenaFija(mEstatus,
              {{"A", "Activo"}, {"C", "Suspensión de crédito"}, {"V", "Suspensión de ventas"}, {"B", "Baja"}});
    // These are the receptor values; GENERICO is also DatosCliente's default.
    llenaFija(mAddenda,
              {{"GENERICO", "Genérico sin addenda"},
               {"GENERICO_AMECE", "Genérco - Addenda AMECE"},
               {"LevicomChedraui", "Chedraui - Levicom"},
               {"LevicomCoppel", "Coppel - Levicom"},
               {"LevicomComer", "Comercial Mexicana - Levicom"},
               {"LevicomFemsa", "Femsa - Levicom"},
               {"LevicomHDepot", "Home Depot - Levicom"},
               {"LevicomLiverpool", "Liverpool - Levicom"}});

    construyeGeneral();
    construyeDirecciones();
    construyeNotas();
    construyeArticulos();
    tabAtributos = new QWidget(Pages);
    tabAtributos->setObjectName(PaginaCliente::Atributos);
    Pages->addTab(tabAtributos, QStringLiteral("Datos particulares"));
    agregaPaginaAtributos(tabAtributos);

    agregaArea(BitGeneral, pGeneral);
    agregaArea(BitCuentas, gCuentas);
    agregaArea(BitDirecciones, gDireccion);
    agregaArea(BitNotas, tabNotas);
    // The key grid refuses a duplicated role with this message; finClave checks each finished row
    // of mClaves.
    agregaGrid(cxGridClaves, BitClaves, false, QStringLiteral("No debe duplicar el rol"), {}, [this](QString& foco) {
        return finClave(Cliente.mClaves, QStringLiteral("clave_cliente"), QStringLiteral("rol_clave_cli_id"), foco);
    });
    // finArticulo decides whether a finished article row is complete.
    agregaGrid(cxGrid2, BitArticulos, false, {}, QStringLiteral("CLAVE_ARTICULO"),
               [this](QString& foco) { return finArticulo(foco); });
    // Refused article rows are abandoned without a message.
    Cliente.mArtCliente.setOnPostError([](MemTable& t, const MemTableError&) { t.cancel(); });
    // The article of a typed key is looked up when its cell is left.
    connect(cxGrid2->memModel(), &MemTableModel::cellEdited, this, [this](int row, int field, const QVariant& antes) {
        // m_mostrando is set while code itself edits or reposts an article row, so those changes
        // do not come back into the lookup.
        if (!m_mostrando && field == RegistroCliente::ArtClave)
            claveArticuloCambiada(row, antes);
    });
    // The filter lets F4 on the articles grid open the article picker.
    cxGrid2->installEventFilter(this);

    connect(vEstatus, &LookupCombo::valueChanged, this, &Tfcat_clientes::vEstatusPropertiesChange);
    connect(vReceptor, &LookupCombo::valueChanged, this, &Tfcat_clientes::vEstatusPropertiesChange);
    connect(vRFC, &QLineEdit::textChanged, this, &Tfcat_clientes::vRFCChange);
    connect(btnDomicilio, &QPushButton::clicked, this, &Tfcat_clientes::btnDomicilioClick);
    connect(Button2, &QPushButton::clicked, this, &Tfcat_clientes::Button2Click);
    connect(bAbrirPolPre, &QPushButton::clicked, this, &Tfcat_clientes::bAbrirPolPreClick);
    connect(Button3, &QPushButton::clicked, this, &Tfcat_clientes::Button3Click);
    connect(Pages, &QTabWidget::currentChanged, this, [this] {
        // Opening the addresses page selects the first other address, so Abrir and Eliminar have
        // an item to act on.
        if (Pages->currentWidget() == tabDirecciones && vOtrasDir->count() > 0)
            vOtrasDir->setCurrentRow(0);
    });
    resize(780, 640);
    setFixedSize(size());
}

Tfcat_clientes::~Tfcat_clientes()
{
    // The error handler is cleared before the pages and the record's tables are torn down.
    Cliente.mArtCliente.setOnPostError(nullptr);
    // The pages' grids and lists read the record's tables, which are this
    // window's members: they go first.
    delete Pages;
    Pages = nullptr;
}

void Tfcat_clientes::cargaListas()
{
    // Each entry holds the combo, its table, the source table, the identifier column and the shown
    // column; -1 is the preselected value.
    const std::tuple<LookupCombo*, MemTable*, const char*, const char*, const char*> listas[]
        = {{vMoneda, &mMonedas, "monedas", "moneda_id", "nombre"},
           {vConPag, &mCondiciones, "condiciones_pago", "cond_pago_id", "nombre"},
           {vTipPro, &mTipos, "tipos_clientes", "tipo_cliente_id", "nombre"},
           {vEmbarque, &mEmbarques, "VIAS_EMBARQUE", "via_embarque_id", "nombre"},
           {vCiudad, &mCiudades, "lista_ciudades", "ciudad_id", "nombre_cd_edo_pais_abrev"},
           {vZona, &mZonas, "zonas_clientes", "zona_cliente_id", "nombre"},
           {vVendedor, &mVendedores, "vendedores", "vendedor_id", "nombre"},
           {vCobrador, &mCobradores, "cobradores", "cobrador_id", "nombre"}};
    for (const auto& [combo, tabla, nombre, id, campo] : listas)
        CargaCombo(*combo, QString::fromLatin1(nombre), QString::fromLatin1(id), {}, -1, &Cliente.lectura(), *tabla,
                   QString::fromLatin1(campo));
    cargaRoles(
        Cliente.lectura(),
        {QStringLiteral("SELECT ROL_CLAVE_CLI_ID, nombre, es_ppal"), QStringLiteral("FROM ROLES_CLAVES_CLIENTES")},
        mRolesClaves);
    // A new key row starts in the principal role.
    Cliente.mClaves.setDefaultValue(2, Cliente.iRolPal > 0 ? QVariant(Cliente.iRolPal) : QVariant());
}

QString Tfcat_clientes::nombreRegistro() const
{
    return vNombre->text();
}

QWidget* Tfcat_clientes::campoNombre() const
{
    return vNombre;
}

void Tfcat_clientes::limpia()
{
    TfEditorCatalogo::limpia();
    vOtrasDir->clear();
}

void Tfcat_clientes::muestraRegistro()
{
    // A table with no fields means the lists were never read, so they load once, on the first
    // show.
    if (mMonedas.fieldCount() == 0)
        cargaListas();
    // While this flag is set, the article key handler ignores changes made by filling the
    // controls.
    m_mostrando = true;
    const DatosCliente& c = Cliente.Datos;
    vNombre->setText(c.nombre);
    vCon1->setText(c.contacto1);
    vCon2->setText(c.contacto2);
    vRFC->setText(c.rfc);
    vIDExtranjero->setText(c.idExtranjero);
    vMoneda->setValue(c.moneda);
    vLimCre->setValue(c.limiteCredito.toDouble());
    vConPag->setValue(c.condPago);
    vTipPro->setValue(c.tipoCliente);
    vZona->setValue(c.zona);
    vCobrador->setValue(c.cobrador);
    vVendedor->setValue(c.vendedor);
    vCarImp->setChecked(c.cobrarImpuestos);
    vIEPS->setChecked(c.sujetoIEPS);
    vRetImp->setChecked(c.retieneImpuestos);
    vGenIntereses->setChecked(c.generarIntereses);
    vEmitirEdo->setChecked(c.emitirEdoCta);
    vReceptor->setValue(c.receptor);
    vNoProv->setText(c.noProv);
    vEstatus->setValue(c.estatus);
    // With no suspension date, today is shown, and leeControles then writes the shown date back
    // into Datos.
    vFecSusp->setDate(c.fechaSusp.isValid() ? c.fechaSusp : QDate::currentDate());
    vCauSus->setText(c.causaSusp);
    vCXP->setText(c.cuentaCxc);
    vAnticipos->setText(c.cuentaAnticipos);
    vNotas->setPlainText(c.notas);
    vCiudad->setValue(c.dir.ciudad);
    vCP->setText(c.dir.codigoPostal);
    vTel1->setText(c.dir.telefono1);
    vTel2->setText(c.dir.telefono2);
    vFax->setText(c.dir.fax);
    vEmail->setText(c.dir.email);
    vEmbarque->setValue(c.dir.embarque);
    muestraDomicilio();
    vOtrasDir->clear();
    vOtrasDir->addItems(Cliente.otrasDirecciones());
    if (atributosForma())
        atributosForma()->muestra();
    m_mostrando = false;
    // Runs after the flag is cleared, because it sets the status and enables controls as a user
    // change would.
    aplicaCampos();
}

void Tfcat_clientes::muestraDomicilio()
{
    const Domicilio& p = Cliente.Datos.dir.partes;
    // The composed text is used only when the parts hold a street or a neighbourhood; otherwise
    // the stored calle text is shown as read.
    vDomicilio->setPlainText(EsVacio(p.nombreCalle) && EsVacio(p.colonia) ? Cliente.Datos.dir.calle : p.compuesto());
}

void Tfcat_clientes::leeControles()
{
    DatosCliente& c = Cliente.Datos;
    // A null choice becomes -1, the same as DatosCliente's defaults, so an empty combo round-trips
    // unchanged.
    auto id = [](LookupCombo* l) { return l->value().isNull() ? -1 : l->value().toInt(); };
    c.nombre = vNombre->text();
    c.contacto1 = vCon1->text();
    c.contacto2 = vCon2->text();
    c.rfc = vRFC->text();
    c.idExtranjero = vIDExtranjero->text();
    c.moneda = id(vMoneda);
    c.limiteCredito = Currency::fromDouble(vLimCre->value());
    c.condPago = id(vConPag);
    c.tipoCliente = id(vTipPro);
    c.zona = id(vZona);
    c.cobrador = id(vCobrador);
    c.vendedor = id(vVendedor);
    c.cobrarImpuestos = vCarImp->isChecked();
    c.sujetoIEPS = vIEPS->isChecked();
    c.retieneImpuestos = vRetImp->isChecked();
    c.generarIntereses = vGenIntereses->isChecked();
    c.emitirEdoCta = vEmitirEdo->isChecked();
    c.receptor = vReceptor->value().toString();
    c.noProv = vNoProv->text();
    c.estatus = vEstatus->value().toString();
    c.fechaSusp = vFecSusp->date();
    c.causaSusp = vCauSus->text();
    c.cuentaCxc = vCXP->text();
    c.cuentaAnticipos = vAnticipos->text();
    // The memo's LF line breaks become the CR LF that the stored column holds.
    c.notas = SaltosERP(vNotas->toPlainText());
    c.dir.ciudad = id(vCiudad);
    c.dir.codigoPostal = vCP->text();
    c.dir.telefono1 = vTel1->text();
    c.dir.telefono2 = vTel2->text();
    c.dir.fax = vFax->text();
    c.dir.email = vEmail->text();
    c.dir.embarque = id(vEmbarque);
}

void Tfcat_clientes::aplicaCampos()
{
    // IEPS is editable only when the record reports IEPS, the window is in edit mode and the
    // general area's bit is granted.
    vIEPS->setEnabled(Cliente.HayIEPS && EnEdicion() && (Cliente.Acceso & BitGeneral));
    // An existing client's currency never changes here.
    vMoneda->setEnabled(ID < 1);
    vEmbarque->setEnabled(Cliente.HayEmbarques);
    // Each optional list is disabled while it has no rows.
    vTipPro->setEnabled(mTipos.recordCount() > 0);
    vZona->setEnabled(mZonas.recordCount() > 0);
    vCobrador->setEnabled(mCobradores.recordCount() > 0);
    vVendedor->setEnabled(mVendedores.recordCount() > 0);
    // A blank status is shown as A (active).
    if (vEstatus->value().toString().isEmpty())
        vEstatus->setValue(QStringLiteral("A"));
    // vRFCChange can only enable this field, so it is disabled first and turned back on only for
    // the generic foreign RFC.
    vIDExtranjero->setEnabled(false);
    // The address memo is never typed into; it changes only through the street dialog.
    vDomicilio->setReadOnly(true);
    vEstatusPropertiesChange();
    vRFCChange();
}

void Tfcat_clientes::vEstatusPropertiesChange()
{
    const QString estatus = vEstatus->value().toString();
    // For example, C gives a suspension, while A or a blank status does not; the second argument
    // limits editing to edit mode with general access.
    const bool suspendido = !estatus.isEmpty() && estatus != QLatin1String("A");
    habilita(suspendido, EnEdicion() && (Cliente.Acceso & BitGeneral));
}

void Tfcat_clientes::vRFCChange()
{
    // This only enables the field; changing the RFC again leaves it enabled until aplicaCampos
    // runs.
    if (vRFC->text() == QLatin1String("XEXX010101000"))
        vIDExtranjero->setEnabled(true);
}

void Tfcat_clientes::vCXPPropertiesButtonClick()
{
    ControlesEditor::eligeCuenta(Cliente.mCuentas, vCXP);
}

void Tfcat_clientes::vAnticiposPropertiesButtonClick()
{
    ControlesEditor::eligeCuenta(Cliente.mCuentas, vAnticipos);
}

void Tfcat_clientes::btnDomicilioClick()
{
    // A copy is edited, read-only outside edit mode, and only an accepted dialog replaces the
    // parts and the composed calle text together.
    Domicilio d = Cliente.Datos.dir.partes;
    if (!TfDomicilio::edita(this, d, !EnEdicion()))
        return;
    Cliente.Datos.dir.partes = d;
    Cliente.Datos.dir.calle = d.compuesto();
    vDomicilio->setPlainText(Cliente.Datos.dir.calle);
}

void Tfcat_clientes::muestraAviso(const AvisoEditor& aviso)
{
    TfEditorCatalogo::muestraAviso(aviso);
    // A save check that points at the street button opens the street dialog after its notice.
    if (aviso.foco == QLatin1String("btnDomicilio"))
        btnDomicilioClick();
}

bool Tfcat_clientes::editaDireccion(int row, bool nueva)
{
    // The dialog is editable only in edit mode, and a new row keeps the dialog's preselected city
    // and shipping method.
    TfDirCliente dialogo(Cliente, this);
    dialogo.muestra(Cliente.mDir, row, EnEdicion(), nueva);
    // In view mode "Aceptar" only closes: nothing goes back into the client.
    if (runModal(dialogo) != QDialog::Accepted || !dialogo.editable())
        return false;
    MemTable& t = Cliente.mDir;
    // A new row from nuevaDireccion is already in edit; an existing row must be positioned and put
    // into edit before lee writes its fields.
    if (!t.isEditing()) {
        t.setPosition(t.positionOf(row));
        t.edit();
    }
    dialogo.lee(t);
    // Only a new row needs the owner set; a new client's ID is still the record's own value here.
    if (nueva)
        t.field(RegistroCliente::DirCliente).setInteger(ID);
    // The result is the post's, so a refused row counts as not saved.
    return t.post();
}

void Tfcat_clientes::Button2Click()
{
    if (!EnEdicion())
        return;
    // nuevaDireccion leaves mDir in edit on the new row, whose position editingRow gives.
    Cliente.nuevaDireccion();
    const int row = Cliente.mDir.editingRow();
    if (editaDireccion(row, true)) {
        vOtrasDir->addItem(Cliente.mDir.asString(row, RegistroCliente::DirConsig));
    } else if (Cliente.mDir.isEditing()) {
        // A cancelled or refused new row is dropped by cancelling the edit.
        Cliente.mDir.cancel();
    }
}

QListWidgetItem* Tfcat_clientes::direccionElegida()
{
    // The address table also holds the main address, so one row or none means there is no other.
    if (Cliente.mDir.recordCount() <= 1) {
        Mensaje(QStringLiteral("El cliente no tiene otras direcciones."), QStringLiteral("Aviso del sistema"),
                Msg::Info);
        return nullptr;
    }
    QListWidgetItem* item = vOtrasDir->currentItem();
    if (!item)
        Mensaje(QStringLiteral("Favor de seleccionar una dirección."), QStringLiteral("Aviso del sistema"), Msg::Info);
    return item;
}

void Tfcat_clientes::bAbrirPolPreClick()
{
    QListWidgetItem* item = direccionElegida();
    if (!item)
        return;
    // Rows are found by consignee name, so the list text must match the table; an unknown name
    // does nothing.
    const int row = Cliente.renglonDireccion(item->text());
    if (row < 0)
        return;
    if (editaDireccion(row, false))
        item->setText(Cliente.mDir.asString(row, RegistroCliente::DirConsig));
    else if (Cliente.mDir.isEditing())
        Cliente.mDir.cancel();
}

void Tfcat_clientes::Button3Click()
{
    if (!EnEdicion())
        return;
    QListWidgetItem* item = direccionElegida();
    if (!item)
        return;
    if (Mensaje(QStringLiteral("¿Desea eliminar la dirección?"), QStringLiteral("Confirmar"), Msg::Question)
        != Msg::Yes)
        return;
    // The list item goes only when the record accepted the removal.
    if (Cliente.eliminaDireccion(item->text()))
        delete vOtrasDir->takeItem(vOtrasDir->row(item));
}

bool Tfcat_clientes::finArticulo(QString& foco)
{
    MemTable& t = Cliente.mArtCliente;
    // The row being edited is checked if there is one, else the current row; with neither, the row
    // is not complete.
    const int row = t.isEditing() ? t.editingRow() : t.currentRow();
    if (row < 0)
        return false;
    // The customer's own key is checked first and sends the focus to its column.
    if (EsVacio(t.asString(row, RegistroCliente::ArtClaveCliente))) {
        CatchKey = false;
        Mensaje(QStringLiteral("La clave de artículo del cliente no ha sido indicado."),
                QStringLiteral("Aviso del sistema"), Msg::Info);
        foco = QStringLiteral("CLAVE_ART_CLI");
        return false;
    }
    foco = QStringLiteral("CLAVE_ARTICULO");
    // Otherwise the row is complete only with an article identifier above 0, and the focus stays
    // on the article key.
    return !t.isNull(row, RegistroCliente::ArtArticulo) && t.asInteger(row, RegistroCliente::ArtArticulo) > 0;
}

void Tfcat_clientes::claveArticuloCambiada(int row, const QVariant& anterior)
{
    // The record reposts the row, which would otherwise set off this handler again.
    m_mostrando = true;
    const QString aviso = Cliente.claveArticuloTecleada(row, anterior);
    m_mostrando = false;
    if (!aviso.isEmpty()) {
        CatchKey = false;
        muestraAvisoArticulo(aviso);
    }
}

void Tfcat_clientes::muestraAvisoArticulo(const QString& aviso)
{
    // A discontinued article is told under "Aviso", an unknown key under
    // "Aviso del sistema".
    const bool deBaja = aviso.startsWith(QStringLiteral("El artículo"));
    Mensaje(aviso, deBaja ? QStringLiteral("Aviso") : QStringLiteral("Aviso del sistema"), Msg::Info);
}

void Tfcat_clientes::antesDeBorrarRenglon(DataGrid* grid)
{
    // A stored article row removed in the grid is deleted on save.
    if (grid == cxGrid2)
        Cliente.recuerdaArticuloBorrado();
}

// The picker's quantity is ignored; only the article and its key are used.
void Tfcat_clientes::AgregaArt(int ID_art, double, const QString& Clave)
{
    m_mostrando = true;
    const QString aviso = Cliente.agregaArticulo(ID_art, Clave);
    m_mostrando = false;
    if (!aviso.isEmpty())
        muestraAvisoArticulo(aviso);
}

bool Tfcat_clientes::eventFilter(QObject* watched, QEvent* event)
{
    // F4 is consumed here and does not reach the grid.
    if (watched == cxGrid2 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4) {
        abreSelectorArticulos();
        return true;
    }
    return TfEditorCatalogo::eventFilter(watched, event);
}

void Tfcat_clientes::abreSelectorArticulos()
{
    // The picker opens only in edit mode with access to the articles area.
    if (!EnEdicion() || !(Cliente.Acceso & BitArticulos))
        return;
    SeleccionaArticulos(this,
                        [this](int id, double cantidad, const QString& clave) { AgregaArt(id, cantidad, clave); });
}

void registraEditorClientes()
{
    // The editor is parented to the list, and ID and Unificado are set before Muestra so that the
    // chosen client is the one loaded.
    Tfcat_clientes_lista::CreaEditor = [](Tfcat_clientes_lista& lista, qint64 ID, bool Unificado) {
        auto editor = std::make_unique<Tfcat_clientes>(std::make_unique<ListaEditorCatalogo>(lista), &lista);
        editor->ID = ID;
        editor->Unificado = Unificado;
        editor->Muestra();
        return std::unique_ptr<QDialog>(std::move(editor));
    };
}
