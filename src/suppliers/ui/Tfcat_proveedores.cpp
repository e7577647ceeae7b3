/*
 * The supplier catalogue editor builds its pages (general, address, discounts, notes and the free
 * attributes) and ties each area and the key grid to an access bit. muestraRegistro moves the
 * supplier record's data (Proveedor.Datos) into the controls, loading the lookup lists on its
 * first call, and ends in aplicaCampos. aplicaCampos enables the controls by edit mode, access
 * bits and company options. leeControles reads the controls back into the same record.
 * registraEditorProveedores installs the factory the supplier list uses to open this editor.
 */
#include "suppliers/ui/Tfcat_proveedores.h"

#include "catalog/ui/AtributosForma.h"
#include "catalog/ui/ControlesEditor.h"
#include "catalog/ui/ListaEditorCatalogo.h"
#include "catalog/ui/TfDomicilio.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "shared/ui/FuncionesForma.h"
#include "suppliers/ui/PaginaDescuentos.h"
#include "suppliers/ui/Tfcat_proveedores_lista.h"
#include "util/Util.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace ControlesEditor;

// The base receives lista.get() before lista is moved into m_lista; moving a unique_ptr leaves the
// object where it is, so that raw pointer still points at the list editor m_lista owns.
Tfcat_proveedores::Tfcat_proveedores(std::unique_ptr<ListaEditor> lista, QWidget* parent)
    : TfEditorCatalogo(definicionEditor(Catalogo::Proveedores), Proveedor, lista.get(), parent)
    , ID(Proveedor.ID)
    , Unificado(Proveedor.Unificado)
    , m_lista(std::move(lista))
{
    setObjectName(QStringLiteral("Tfcat_proveedores"));
    defineRoles(mRolesClaves);
    // Of these status codes, vEstatusPropertiesChange treats only "N" and "D" as not suspended.
    llenaFija(mEstatus,
              {{"N", "Activo"},
               {"D", "Siempre tomar descuento"},
               {"R", "Suspensión de pagos"},
               {"S", "Suspensión de compras"},
               {"B", "Baja"}});
    // leeControles stores "85" when no activity is chosen.
    llenaFija(mActPri, {{"03", "Prestación de servicios prof."}, {"06", "Arrendamiento de inmuebles"}, {"85", "Otros"}},
              150);

    construyeGeneral();
    construyeDireccion();
    construyeDescuentos();
    construyeNotas();
    // Added after the other pages, so the free attributes are the last tab.
    tabLibres = new QWidget(Pages);
    tabLibres->setObjectName(PaginaProveedor::Atributos);
    Pages->addTab(tabLibres, QStringLiteral("Datos particulares"));
    agregaPaginaAtributos(tabLibres);

    agregaArea(BitGeneral, pGeneral);
    agregaArea(BitCuentas, gCuentas);
    agregaArea(BitDireccion, gDireccion);
    agregaArea(BitNotas, tabNotas);
    // The keys belong to the General page: its bit opens them; the row
    // offered on entering them empty needs the accounts' bit as well.
    agregaGrid(cxGridClaves, BitGeneral, false, QStringLiteral("No debe duplicar el rol"), {}, [this](QString& foco) {
        return finClave(Proveedor.mClaves, QStringLiteral("clave_prov"), QStringLiteral("rol_clave_prov_id"), foco);
    });
    bitAlEntrar(cxGridClaves, BitCuentas);

    connect(vEstatus, &LookupCombo::valueChanged, this, &Tfcat_proveedores::vEstatusPropertiesChange);
    connect(vActPri, &LookupCombo::valueChanged, this, &Tfcat_proveedores::vEstatusPropertiesChange);
    connect(btnDomicilio, &QPushButton::clicked, this, &Tfcat_proveedores::btnDomicilioClick);
    // The window cannot be resized: its fixed size is the 780 by 600 just set.
    resize(780, 600);
    setFixedSize(size());
}

Tfcat_proveedores::~Tfcat_proveedores()
{
    // The pages' grids read the record's tables, which are this window's
    // members: they go first.
    delete Pages;
    Pages = nullptr;
}

void Tfcat_proveedores::cargaListas()
{
    // Every lookup list is read through the record's own query.
    FbQuery* q = &Proveedor.lectura();
    // Each entry holds the combo, its table, the source table, the id field, the shown field and
    // an optional WHERE; only the bank concepts are filtered.
    const std::tuple<LookupCombo*, MemTable*, const char*, const char*, const char*, const char*> listas[]
        = {{vMoneda, &mMonedas, "monedas", "moneda_id", "nombre", ""},
           {vConPag, &mCondiciones, "condiciones_pago_cp", "cond_pago_id", "nombre", ""},
           {vTipPro, &mTipos, "tipos_prov", "tipo_prov_id", "nombre", ""},
           {vConBan, &mConceptos, "CONCEPTOS_BA", "CONCEPTO_BA_id", "nombre", "WHERE NATURALEZA='R'"},
           {vEmbarque, &mEmbarques, "VIAS_EMBARQUE", "via_embarque_id", "nombre", ""},
           {vCiudad, &mCiudades, "lista_ciudades", "ciudad_id", "nombre_cd_edo_pais_abrev", ""}};
    for (const auto& [combo, tabla, nombre, id, campo, filtro] : listas)
        CargaCombo(*combo, QString::fromLatin1(nombre), QString::fromLatin1(id), QString::fromLatin1(filtro), -1, q,
                   *tabla, QString::fromLatin1(campo));
    cargaRoles(
        *q,
        {QStringLiteral("SELECT rol_clave_prov_id, nombre, es_ppal"), QStringLiteral("FROM roles_claves_proveedores")},
        mRolesClaves);
    // A new key row starts in the principal role.
    Proveedor.mClaves.setDefaultValue(2, Proveedor.iRolPal > 0 ? QVariant(Proveedor.iRolPal) : QVariant());
}

QString Tfcat_proveedores::nombreRegistro() const
{
    return vNombre->text();
}

QWidget* Tfcat_proveedores::campoNombre() const
{
    return vNombre;
}

void Tfcat_proveedores::muestraRegistro()
{
    // A lookup table with no fields has not been loaded yet, so only the first record shown loads
    // the lists; later records reuse them.
    if (mMonedas.fieldCount() == 0)
        cargaListas();
    const DatosProveedor& p = Proveedor.Datos;
    vNombre->setText(p.nombre);
    vCon1->setText(p.contacto1);
    vCon2->setText(p.contacto2);
    vRFC->setText(p.rfc);
    vLimCre->setValue(p.limiteCredito.toDouble());
    vMoneda->setValue(p.moneda);
    vConPag->setValue(p.condPago);
    vTipPro->setValue(p.tipoProv);
    vConBan->setValue(p.conceptoBa);
    vCarImp->setChecked(p.cargaImpuestos);
    vIEPS->setChecked(p.sujetoIEPS);
    vRetImp->setChecked(p.retenerImpuestos);
    vProExt->setChecked(p.extranjero);
    vActPri->setValue(p.actividad);
    vCXP->setText(p.cuentaCxp);
    vAnticipos->setText(p.cuentaAnticipos);
    vEstatus->setValue(p.estatus);
    // With no suspension date, today's date shows, and leeControles then stores that date back
    // into fechaSusp.
    vFecSusp->setDate(p.fechaSusp.isValid() ? p.fechaSusp : QDate::currentDate());
    vCauSus->setText(p.causaSusp);
    // A stored address without parts shows its stored text.
    vDomicilio->setPlainText(EsVacio(p.partes.nombreCalle) && EsVacio(p.partes.colonia) ? p.calle
                                                                                        : p.partes.compuesto());
    vCiudad->setValue(p.ciudad);
    vCP->setText(p.codigoPostal);
    vTel1->setText(p.telefono1);
    vTel2->setText(p.telefono2);
    vFax->setText(p.fax);
    vEmail->setText(p.email);
    vEmbarque->setValue(p.embarque);
    vNotas->setPlainText(p.notas);
    // atributosForma may be null, and then there are no free attributes to show.
    if (atributosForma())
        atributosForma()->muestra();
    // Last, so that the enabling reads the status and concept just shown.
    aplicaCampos();
}

void Tfcat_proveedores::leeControles()
{
    DatosProveedor& p = Proveedor.Datos;
    // An empty combo is stored as -1.
    auto id = [](LookupCombo* l) { return l->value().isNull() ? -1 : l->value().toInt(); };
    p.nombre = vNombre->text();
    p.contacto1 = vCon1->text();
    p.contacto2 = vCon2->text();
    p.rfc = vRFC->text();
    p.limiteCredito = Currency::fromDouble(vLimCre->value());
    p.moneda = id(vMoneda);
    p.condPago = id(vConPag);
    p.tipoProv = id(vTipPro);
    p.conceptoBa = id(vConBan);
    p.cargaImpuestos = vCarImp->isChecked();
    p.sujetoIEPS = vIEPS->isChecked();
    p.retenerImpuestos = vRetImp->isChecked();
    p.extranjero = vProExt->isChecked();
    // An empty activity is saved as "85".
    p.actividad = vActPri->value().toString().isEmpty() ? QStringLiteral("85") : vActPri->value().toString();
    p.cuentaCxp = vCXP->text();
    p.cuentaAnticipos = vAnticipos->text();
    p.estatus = vEstatus->value().toString();
    p.fechaSusp = vFecSusp->date();
    p.causaSusp = vCauSus->text();
    p.ciudad = id(vCiudad);
    p.codigoPostal = vCP->text();
    p.telefono1 = vTel1->text();
    p.telefono2 = vTel2->text();
    p.fax = vFax->text();
    p.email = vEmail->text();
    p.embarque = id(vEmbarque);
    p.notas = SaltosERP(vNotas->toPlainText());
}

void Tfcat_proveedores::aplicaCampos()
{
    // General controls change only in edit mode with the General bit.
    const bool general = EnEdicion() && (Proveedor.Acceso & BitGeneral);
    // Without an IEPS tax the box keeps what was loaded but cannot change.
    vIEPS->setEnabled(Proveedor.HayIEPS);
    // An existing supplier's currency never changes here.
    vMoneda->setEnabled(ID < 1);
    vEmbarque->setEnabled(Proveedor.HayEmbarques);
    vTipPro->setEnabled(Proveedor.HayTiposProv);
    vConBan->setEnabled(Proveedor.IntegracionBancos);
    // The combo's current concept is written into the record first so aplicaConceptoBancario works
    // from it, and its result is shown back in the combo.
    if (Proveedor.IntegracionBancos && general) {
        // The company's concept for a new supplier or one without a concept;
        // a stored one stays.
        Proveedor.Datos.conceptoBa = vConBan->value().isNull() ? -1 : vConBan->value().toInt();
        Proveedor.aplicaConceptoBancario();
        vConBan->setValue(Proveedor.Datos.conceptoBa);
    }
    // A record without a status starts as "N".
    if (vEstatus->value().toString().isEmpty())
        vEstatus->setValue(QStringLiteral("N"));
    // The address text is never typed: only btnDomicilio and muestraRegistro change it.
    vDomicilio->setReadOnly(true);
    // Called here so the suspension controls follow the status just set.
    vEstatusPropertiesChange();
    // The discounts page is editable only in edit mode with the discounts bit.
    Descuentos->aplicaModo(EnEdicion() && (Proveedor.Acceso & BitDescuentos));
}

void Tfcat_proveedores::vEstatusPropertiesChange()
{
    const QString estatus = vEstatus->value().toString();
    // Any status other than "N" or "D" counts as suspended: "S" gives true, "D" gives false.
    // habilita then gets the second flag only when the General bit allows editing.
    const bool suspendido = estatus != QLatin1String("N") && estatus != QLatin1String("D");
    habilita(suspendido, EnEdicion() && (Proveedor.Acceso & BitGeneral));
}

void Tfcat_proveedores::vCXPPropertiesButtonClick()
{
    eligeCuenta(Proveedor.mCuentas, vCXP);
}

void Tfcat_proveedores::vAnticiposPropertiesButtonClick()
{
    eligeCuenta(Proveedor.mCuentas, vAnticipos);
}

void Tfcat_proveedores::btnDomicilioClick()
{
    // The dialog edits a copy, so a cancelled dialog leaves the record's parts as they were.
    Domicilio d = Proveedor.Datos.partes;
    // Opened read-only outside edit mode or without the address bit; returns early when edita
    // gives false.
    if (!TfDomicilio::edita(this, d, !EnEdicion() || !(Proveedor.Acceso & BitDireccion)))
        return;
    Proveedor.Datos.partes = d;
    // The box then shows the calle that componeDomicilio leaves in the record, not the parts
    // themselves.
    Proveedor.componeDomicilio();
    vDomicilio->setPlainText(Proveedor.Datos.calle);
}

void Tfcat_proveedores::muestraAviso(const AvisoEditor& aviso)
{
    TfEditorCatalogo::muestraAviso(aviso);
    // A notice aimed at the address button opens the address dialog after the base class has shown
    // the notice.
    if (aviso.foco == QLatin1String("btnDomicilio"))
        btnDomicilioClick();
}

void registraEditorProveedores()
{
    // The list is both the editor's parent and the source of its ListaEditorCatalogo.
    Tfcat_proveedores_lista::CreaEditor = [](Tfcat_proveedores_lista& lista, qint64 ID, bool Unificado) {
        auto editor = std::make_unique<Tfcat_proveedores>(std::make_unique<ListaEditorCatalogo>(lista), &lista);
        // ID and Unificado are set before Muestra, so the editor shows the supplier asked for.
        editor->ID = ID;
        editor->Unificado = Unificado;
        editor->Muestra();
        // The caller owns the editor as a plain QDialog.
        return std::unique_ptr<QDialog>(std::move(editor));
    };
}
