/*
 * Edits one row of the client's address table in a modal dialog. The constructor builds the
 * consignee, contact, RFC and location fields along with the shared address controls. It then
 * fills the city and shipping lists through the client's reading connection and takes state and
 * country from the preselected city. muestra copies a row into the controls and locks them outside
 * edit mode. lee writes them back into the table's edit buffer, so the caller must have the row in
 * edit first. done runs FormCloseQuery only for an accepted, editable dialog.
 */
#include "clients/ui/TfDirCliente.h"

#include "catalog/ui/ControlesEditor.h"
#include "catalog/ui/TfDomicilio.h"
#include "platform/MessagePresenter.h"
#include "platform/ui/LookupCombo.h"
#include "shared/ui/FuncionesForma.h"
#include "util/Util.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ControlesEditor;

TfDirCliente::TfDirCliente(RegistroCliente& cliente, QWidget* parent)
    : QDialog(parent)
    , m_cliente(cliente)
{
    setObjectName(QStringLiteral("TfDirCliente"));
    setWindowTitle(QStringLiteral("Dirección"));
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    vConsignatario = texto(this, "vConsignatario", 100);
    campoEnFila(g, this, QStringLiteral("Consignatario:"), vConsignatario, 0, 0, 3);
    vContacto = texto(this, "vContacto", 50);
    campoEnFila(g, this, QStringLiteral("Contacto:"), vContacto, 1, 0, 3);
    vRFC = texto(this, "vRFC", 18);
    campoEnFila(g, this, QStringLiteral("R.F.C.:"), vRFC, 2, 0);
    vNoLocalizacion = texto(this, "vNoLocalizacion", 20);
    campoEnFila(g, this, QStringLiteral("No. localización global:"), vNoLocalizacion, 2, 2);
    v->addLayout(g);

    auto* grupo = new QGroupBox(QStringLiteral("Dirección"), this);
    ControlesDireccion::construye(grupo);
    v->addWidget(grupo);
    vUsarEnvios = control<QCheckBox>(this, "vUsarEnvios");
    vUsarEnvios->setText(QStringLiteral("Usar la dirección para envíos"));
    vUsarFacturar = control<QCheckBox>(this, "vUsarFacturar");
    vUsarFacturar->setText(QStringLiteral("Usar la dirección para facturar"));
    v->addWidget(vUsarEnvios);
    v->addWidget(vUsarFacturar);
    v->addLayout(botonesAceptar(this, Aceptar, Cancelar));
    // The street button is one of the address controls that construye creates, so it can only be
    // connected after that call.
    connect(btnDomicilio, &QPushButton::clicked, this, &TfDirCliente::btnDomicilioClick);

    // Both lists are read into this dialog's own tables, which live exactly as long as the dialog.
    CargaCombo(*vEmbarque, QStringLiteral("VIAS_EMBARQUE"), QStringLiteral("via_embarque_id"), {}, QVariant(),
               &m_cliente.lectura(), m_embarques);
    CargaCombo(*vCiudad, QStringLiteral("lista_ciudades"), QStringLiteral("ciudad_id"), {}, QVariant(),
               &m_cliente.lectura(), m_ciudades, QStringLiteral("nombre_cd_edo_pais_abrev"));
    connect(vCiudad, &LookupCombo::valueChanged, this, &TfDirCliente::vCiudadChange);
    // The preselected city gives its state and country too.
    vCiudadChange();
    // The width is fixed at 560 and the height comes from the layout, so the dialog cannot be
    // resized.
    resize(560, sizeHint().height());
    setFixedSize(size());
}

void TfDirCliente::muestra(const MemTable& t, int row, bool editable, bool nueva)
{
    // Kept so that done skips the checks, and the caller discards the result, when the dialog only
    // showed the row.
    m_editable = editable;
    using R = RegistroCliente;
    auto s = [&](int campo) { return t.asString(row, campo); };
    // A null identifier reads as -1, which lee turns back into null for the city and the shipping
    // method.
    auto id = [&](int campo) { return t.isNull(row, campo) ? -1 : t.asInteger(row, campo); };
    DIR_CLI_ID = id(R::DirId);
    vConsignatario->setText(s(R::DirConsig));
    Partes = {s(R::DirNombreCalle), s(R::DirNumExterior), s(R::DirNumInterior),
              s(R::DirColonia),     s(R::DirPoblacion),   s(R::DirReferencia)};
    vDomicilio->setPlainText(s(R::DirCalle));
    // A new address keeps the preselected city and shipping method; a stored
    // one shows its own, none included.
    if (!nueva) {
        vCiudad->setValue(id(R::DirCiudad));
        // A null state or country (-1 here) becomes 0, the same value vCiudadChange gives when
        // there is no city.
        Destado_id = std::max(0, id(R::DirEstado));
        Dpais_id = std::max(0, id(R::DirPais));
        vEmbarque->setValue(id(R::DirEmbarque));
    }
    vCP->setText(s(R::DirCodigoPostal));
    vTel1->setText(s(R::DirTelefono1));
    vTel2->setText(s(R::DirTelefono2));
    vFax->setText(s(R::DirFax));
    vEmail->setText(s(R::DirEmail));
    vRFC->setText(s(R::DirRFC));
    vContacto->setText(s(R::DirContacto));
    // Any value other than N leaves the use checked, blank and null included; " N " is trimmed and
    // unchecks it.
    vUsarEnvios->setChecked(s(R::DirEnvios).trimmed() != QLatin1String("N"));
    vUsarFacturar->setChecked(s(R::DirFacturar).trimmed() != QLatin1String("N"));
    vNoLocalizacion->setText(s(R::DirGLN));
    HabilitaControles(*this, editable);
    // The memo is set apart from the other controls: it stays read-only whenever the dialog cannot
    // edit.
    vDomicilio->setReadOnly(!editable);
}

void TfDirCliente::lee(MemTable& t) const
{
    using R = RegistroCliente;
    auto texto = [&t](int campo, const QString& v) { t.field(campo).setString(v); };
    texto(R::DirConsig, vConsignatario->text());
    // The memo holds its lines with LF; the column with CR LF.
    texto(R::DirCalle, SaltosERP(vDomicilio->toPlainText()));
    texto(R::DirNombreCalle, Partes.nombreCalle);
    texto(R::DirNumExterior, Partes.numExterior);
    texto(R::DirNumInterior, Partes.numInterior);
    texto(R::DirColonia, Partes.colonia);
    texto(R::DirPoblacion, Partes.poblacion);
    texto(R::DirReferencia, Partes.referencia);
    // An identifier of 0 or less, such as the -1 of an empty choice, is stored as null rather than
    // as a number.
    t.field(R::DirCiudad).setValue(vCiudad->value().toInt() > 0 ? vCiudad->value() : QVariant());
    t.field(R::DirEstado).setInteger(Destado_id);
    texto(R::DirCodigoPostal, vCP->text());
    t.field(R::DirPais).setInteger(Dpais_id);
    texto(R::DirTelefono1, vTel1->text());
    texto(R::DirTelefono2, vTel2->text());
    texto(R::DirFax, vFax->text());
    texto(R::DirEmail, vEmail->text());
    texto(R::DirRFC, vRFC->text());
    texto(R::DirContacto, vContacto->text());
    t.field(R::DirEmbarque).setValue(vEmbarque->value().toInt() > 0 ? vEmbarque->value() : QVariant());
    texto(R::DirEnvios, vUsarEnvios->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    texto(R::DirFacturar, vUsarFacturar->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    texto(R::DirGLN, vNoLocalizacion->text());
}

void TfDirCliente::btnDomicilioClick()
{
    // A copy is edited, so Partes and the memo change only when the street dialog is accepted; it
    // opens read-only whenever the consignee field is.
    Domicilio d = Partes;
    if (!TfDomicilio::edita(this, d, vConsignatario->isReadOnly()))
        return;
    Partes = d;
    vDomicilio->setPlainText(d.compuesto());
}

void TfDirCliente::vCiudadChange()
{
    // No city (null reads as 0) gives state 0, and the country is whatever paisDeEstado answers
    // for that state.
    const int ciudad = vCiudad->value().toInt();
    Destado_id = ciudad > 0 ? m_cliente.estadoDeCiudad(ciudad) : 0;
    Dpais_id = m_cliente.paisDeEstado(Destado_id);
}

bool TfDirCliente::FormCloseQuery()
{
    const QString aviso = QStringLiteral("Aviso del sistema");
    // The checks run in this order, and the first one that fails focuses its control and keeps the
    // dialog open.
    if (EsVacio(vConsignatario->text())) {
        Mensaje(QStringLiteral("El nombre del consignatario no ha sido indicado."), aviso, Msg::Info);
        vConsignatario->setFocus();
        return false;
    }
    if (!EsVacio(vRFC->text()) && !RFCValido(vRFC->text())) {
        vRFC->setFocus();
        Mensaje(QStringLiteral("El RFC está incorrecto"), aviso, Msg::Info);
        return false;
    }
    if (EsVacio(Partes.nombreCalle)) {
        Mensaje(QStringLiteral("La calle del domicilio no ha sido indicada."), aviso, Msg::Info);
        // A missing street opens the street dialog at once instead of focusing a control.
        btnDomicilioClick();
        return false;
    }
    // Both an empty combo (null) and the -1 of no choice count as a missing city.
    if (vCiudad->value().isNull() || vCiudad->value().toInt() == -1) {
        Mensaje(QStringLiteral("La ciudad no ha sido indicada."), aviso, Msg::Info);
        vCiudad->setFocus();
        return false;
    }
    return true;
}

void TfDirCliente::done(int r)
{
    // In view mode nothing could change: the dialog closes without checks.
    if (!m_editable) {
        QDialog::done(r);
        return;
    }
    // Spaces are removed before the checks, even on cancel, so RFCValido sees the compact text and
    // lee stores it.
    vRFC->setText(QuitaEspacios(vRFC->text()));
    if (r == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(r);
}

void TfDirCliente::accept()
{
    // Routed through done, so accepting always runs the same checks.
    done(QDialog::Accepted);
}
