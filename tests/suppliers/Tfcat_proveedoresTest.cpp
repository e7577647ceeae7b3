// The supplier editor window against the fixture company: every page filled
// from a supplier, each check's message with its page and focus, a save of
// what the controls hold read back from the database, a merge from the
// list's selection followed by "Guardar y nuevo", and a refused deletion.
#include "suppliers/ui/Tfcat_proveedores.h"

#include "catalog/ListaEditor.h"
#include "catalog/ui/TfDomicilio.h"
#include "platform/FbTestDb.h"
#include "platform/MemTable.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "session/Sesion.h"
#include "shared/ui/TFLista.h"
#include "suppliers/ui/PaginaDescuentos.h"
#include "suppliers/ui/Tfcat_proveedores_lista.h"
#include "support/EditorPrueba.h"
#include "support/ListasPrueba.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The list with the access mask of a user of fewer rights.
class ListaConAcceso : public ListaSeleccion {
public:
    // Hands the selection to ListaSeleccion unchanged and keeps the rights mask apart, so only the
    // access answer differs from the base list.
    ListaConAcceso(std::vector<qint64> seleccion, quint32 acceso)
        : ListaSeleccion(std::move(seleccion))
        , m_acceso(acceso)
    {
    }
    quint32 acceso() const override { return m_acceso; }

private:
    quint32 m_acceso;
};

class PruebaVentanaProveedor : public PruebaLista {
protected:
    // Builds the list, keeps a raw pointer to it, gives ownership to a new editor, sets the
    // editor's ID and shows it; the caller gets the only owner, so falsa is valid only while that
    // editor lives and each call replaces it.
    std::unique_ptr<Tfcat_proveedores> abre(int id, quint32 acceso = Sesion::TodosLosDerechos)
    {
        // For a new supplier (id 0) the selection still holds 1, because idActual reads the
        // vector's front and needs at least one element.
        auto lista = std::make_unique<ListaConAcceso>(std::vector<qint64> {std::max(id, 1)}, acceso);
        // Taken before std::move hands the list to the editor, since the unique_ptr is empty
        // afterwards.
        falsa = lista.get();
        auto e = std::make_unique<Tfcat_proveedores>(std::move(lista));
        // Set after construction and before muestraEditor, which calls Muestra on that record; 0
        // opens a blank supplier.
        e->ID = id;
        muestraEditor(*e);
        return e;
    }
    // First value of the query as text; empty when the value is null.
    QString texto(const QString& sql) { return empresa.valor(sql).toString(); }
    // First value of the query as a number, for count(*) queries.
    int cuenta(const QString& sql) { return empresa.valor(sql).toInt(); }
    // What a select gave, as text (readable in a failure).
    std::string filas(const QString& sql) { return FbTestDb::rows(empresa.sesion().fbDatabase, sql).toStdString(); }

    // Points into the list owned by the last editor from abre; the tests read its recargas and
    // quitados to see what the editor asked of the list.
    ListaSeleccion* falsa = nullptr;
};

} // namespace

// Supplier 30001 of the fixture company, opened in view mode with full rights.
TEST_F(PruebaVentanaProveedor, UnProveedorLlenaCadaPagina)
{
    auto e = abre(30001);
    EXPECT_FALSE(e->EnEdicion());
    EXPECT_EQ(e->windowTitle(), "Proveedor");
    QStringList paginas;
    // Collects only the visible tabs' labels; the accounting page exists with its label but is
    // hidden, as the next two checks show.
    for (int i = 0; i < e->Pages->count(); ++i)
        if (e->Pages->isTabVisible(i))
            paginas << e->Pages->tabText(i);
    EXPECT_EQ(paginas, (QStringList {"General", "Dirección", "Descuentos", "Notas", "Datos particulares"}));
    EXPECT_EQ(e->Pages->tabText(e->Pages->indexOf(e->TabSheet4)), "Información contable");
    EXPECT_FALSE(e->Pages->isTabVisible(e->Pages->indexOf(e->TabSheet4)));
    EXPECT_EQ(e->bDel->text(), "Eliminar el proveedor (Ctrl + E)");

    EXPECT_EQ(e->vNombre->text(), "ACEROS Y PERFILES DEL NORTE SA DE CV");
    EXPECT_EQ(e->vCon1->text(), "Ing. Carlos Garza");
    EXPECT_EQ(e->vRFC->text(), "APN891010QW2");
    EXPECT_DOUBLE_EQ(e->vLimCre->value(), 300000);
    EXPECT_EQ(e->vMoneda->value().toInt(), 1);
    EXPECT_FALSE(e->vMoneda->isEnabled()); // an existing supplier's currency stays
    EXPECT_EQ(e->vConPag->value().toInt(), 2);
    EXPECT_EQ(e->vTipPro->value().toInt(), 1);
    EXPECT_EQ(e->vConBan->value().toInt(), 4);
    EXPECT_TRUE(e->vCarImp->isChecked());
    EXPECT_FALSE(e->vProExt->isChecked());
    // The stored activity key is "85" while the combo shows the text "Otros" for it.
    EXPECT_EQ(e->vActPri->value().toString(), "85");
    EXPECT_EQ(e->vActPri->currentText(), "Otros");
    EXPECT_EQ(e->vEstatus->currentText(), "Activo");
    // With "Activo" status both suspension fields are disabled.
    EXPECT_FALSE(e->vFecSusp->isEnabled() || e->vCauSus->isEnabled());
    EXPECT_EQ(e->vCXP->text(), "2105-001");
    EXPECT_EQ(e->vAnticipos->text(), "1120-001");
    EXPECT_EQ(e->cxGridClaves->model()->rowCount(), 1);
    EXPECT_EQ(e->vDomicilio->toPlainText(), "Av. Ruiz Cortines 2450\nIndustrial, Monterrey\n");
    EXPECT_EQ(e->vCiudad->value().toInt(), 29);
    EXPECT_EQ(e->vCP->text(), "64400");
    EXPECT_EQ(e->vEmail->text(), "ventas@apnorte.com.mx");
    EXPECT_EQ(e->vEmbarque->value().toInt(), 4);
    EXPECT_EQ(e->vNotas->toPlainText(), "Entrega en camión propio los martes.");
    EXPECT_EQ(e->Descuentos->cxPolArt->model()->rowCount(), 1);
    EXPECT_EQ(e->Descuentos->cxPolProm->model()->rowCount(), 1);
    EXPECT_EQ(e->Descuentos->cxPolVol->model()->rowCount(), 1);
    auto* giro = e->findChild<QLineEdit*>(QStringLiteral("Libre_GIRO"));
    ASSERT_TRUE(giro);
    EXPECT_EQ(giro->text(), "Acero");
    // View mode: nothing can be typed.
    EXPECT_TRUE(e->vNombre->isReadOnly());
    EXPECT_TRUE(e->vCP->isReadOnly());
    EXPECT_TRUE(e->vNotas->isReadOnly());
    // Right after opening the title is the bare "Proveedor"; after the address page becomes
    // current it carries the supplier's name.
    e->Pages->setCurrentWidget(e->tabDireccion);
    EXPECT_EQ(e->windowTitle(), "Proveedor - ACEROS Y PERFILES DEL NORTE SA DE CV");

    // Switches to edit mode: the same controls become writable.
    e->bEditClick();
    EXPECT_FALSE(e->vNombre->isReadOnly());
    EXPECT_FALSE(e->vCP->isReadOnly());
    // "Baja" opens the suspension fields, "Siempre tomar descuento" does not.
    e->vEstatus->setValue(QStringLiteral("B"));
    EXPECT_TRUE(e->vFecSusp->isEnabled() && e->vCauSus->isEnabled());
    e->vEstatus->setValue(QStringLiteral("D"));
    EXPECT_FALSE(e->vFecSusp->isEnabled() || e->vCauSus->isEnabled());
}

TEST_F(PruebaVentanaProveedor, UnProveedorNuevoMuestraSusValoresPorDefecto)
{
    // ID 0 opens a blank supplier directly in edit mode on the General page.
    auto e = abre(0);
    EXPECT_TRUE(e->EnEdicion());
    EXPECT_EQ(e->Pages->currentWidget(), e->tabDatos);
    EXPECT_TRUE(e->vNombre->text().isEmpty());
    EXPECT_EQ(e->vEstatus->currentText(), "Activo");
    EXPECT_EQ(e->vActPri->currentText(), "Otros");
    EXPECT_FALSE(e->vCarImp->isChecked() || e->vIEPS->isChecked() || e->vRetImp->isChecked()
                 || e->vProExt->isChecked());
    EXPECT_TRUE(e->vMoneda->isEnabled());
    EXPECT_EQ(e->vMoneda->value().toInt(), 1);
    EXPECT_EQ(e->vConPag->value().toInt(), 2);
    EXPECT_EQ(e->vTipPro->value().toInt(), 1);
    EXPECT_EQ(e->vEmbarque->value().toInt(), 1);
    // Only a positive city is required; which city is the default is not pinned.
    EXPECT_GT(e->vCiudad->value().toInt(), 0);
    // The company integrates banks: its concept for payments.
    EXPECT_TRUE(e->vConBan->isEnabled());
    EXPECT_EQ(e->vConBan->value().toInt(), 4);
    EXPECT_EQ(e->cxGridClaves->model()->rowCount(), 0);
    EXPECT_EQ(e->Descuentos->cxPolArt->model()->rowCount(), 0);
    EXPECT_FALSE(e->vNombre->isReadOnly());
}

// In view mode the street dialog and the account boxes change nothing; in
// edit mode the account list fills its box.
TEST_F(PruebaVentanaProveedor, DomicilioYCuentasSiguenElModo)
{
    auto e = abre(30006); // suspended: its date shows, but only edit mode changes it
    EXPECT_EQ(e->vEstatus->currentText(), "Suspensión de pagos");
    EXPECT_FALSE(e->vFecSusp->isEnabled());
    EXPECT_TRUE(e->vCauSus->isEnabled() && e->vCauSus->isReadOnly());
    // Queued for the next TfDomicilio dialog: in view mode its street is read-only, and although
    // the handler types a street and accepts, the address text stays as it was.
    dialogos.expect<TfDomicilio>([](TfDomicilio& d) {
        EXPECT_TRUE(d.vCalle->isReadOnly());
        d.vCalle->setText(QStringLiteral("Otra"));
        return int(QDialog::Accepted);
    });
    const QString domicilio = e->vDomicilio->toPlainText();
    e->btnDomicilioClick();
    // In view mode accepting the account list without choosing leaves the payable account
    // unchanged.
    dialogos.expect<TFLista>([](TFLista& l) {
        EXPECT_EQ(l.windowTitle(), "Listado de cuentas contables");
        return int(QDialog::Accepted);
    });
    const QString cuenta = e->vCXP->text();
    e->vCXPPropertiesButtonClick();
    EXPECT_EQ(e->vCXP->text(), cuenta);

    e->bEditClick();
    EXPECT_TRUE(e->vFecSusp->isEnabled());
    // In edit mode a value typed into the list's search box and accepted lands in the advances
    // account box.
    dialogos.expect<TFLista>([](TFLista& l) {
        l.Busca->setText(QStringLiteral("1120-001"));
        return int(QDialog::Accepted);
    });
    e->vAnticiposPropertiesButtonClick();
    EXPECT_EQ(e->vAnticipos->text(), "1120-001");
    // Still the address from before the view-mode dialog, so its typed street was dropped.
    EXPECT_EQ(e->vDomicilio->toPlainText(), domicilio);
}

// Each check stops the save with its message, shows its page, puts the focus
// on its control, and writes nothing.
TEST_F(PruebaVentanaProveedor, CadaComprobacionMuestraSuMensajeSuPaginaYSuFoco)
{
    using Cambio = std::function<void(Tfcat_proveedores&)>;
    // One row per check: cambia spoils one field of supplier 30001 after entering edit mode,
    // mensaje is the expected notice, pagina the objectName of the page that must be current, foco
    // the objectName of the control that must hold the focus.
    const struct {
        const char* caso;
        Cambio cambia;
        QString mensaje;
        const char* pagina;
        const char* foco; // null: the street dialog opens
    } casos[] = {
        {"nombre", [](Tfcat_proveedores& e) { e.vNombre->setText(QStringLiteral("  ")); },
         QStringLiteral("Debe especificar un nombre para el proveedor"), "tabDatos", "vNombre"},
        {"rfc", [](Tfcat_proveedores& e) { e.vRFC->setText(QStringLiteral("apn891010qw2")); },
         QStringLiteral("El RFC está incorrecto"), "tabDatos", "vRFC"},
        {"cxp", [](Tfcat_proveedores& e) { e.vCXP->setText(QStringLiteral("9999")); },
         QStringLiteral("La cuenta contable no se encuentra registrada en el catálogo."), "tabDatos", "vCXP"},
        {"anticipos con subcuentas", [](Tfcat_proveedores& e) { e.vAnticipos->setText(QStringLiteral("11 20")); },
         QStringLiteral(
             "La cuenta contable de \"Anticipos\" debe ser de último nivel, es decir no debe tener subcuentas."),
         "tabDatos", "vAnticipos"},
        {"calle", [](Tfcat_proveedores& e) { e.Proveedor.Datos.partes.nombreCalle.clear(); },
         QStringLiteral("Debe especificar la calle de la dirección"), "tabDireccion", nullptr},
        {"ciudad", [](Tfcat_proveedores& e) { e.vCiudad->setValue(-1); },
         QStringLiteral("Debe especificar la ciudad de la dirección"), "tabDireccion", "vCiudad"},
        {"embarque", [](Tfcat_proveedores& e) { e.vEmbarque->setValue(-1); },
         QStringLiteral("Debe especificar la vía de embarque"), "tabDireccion", "vEmbarque"},
        {"estatus", [](Tfcat_proveedores& e) { e.vEstatus->setValue(QString()); },
         QStringLiteral("Debe especificar el estatus del proveedor"), "tabDatos", "vEstatus"},
        {"condicion", [](Tfcat_proveedores& e) { e.vConPag->setValue(-1); },
         QStringLiteral("Debe especificar la condición de pago del proveedor"), "tabDatos", "vConPag"},
        {"nombre repetido", [](Tfcat_proveedores& e) { e.vNombre->setText(QStringLiteral("FLETES RAPIDOS DE LEON")); },
         QStringLiteral("Otro proveedor ya tiene el mismo nombre (ID = 30009)"), "tabDatos", "vNombre"},
        {"dos principales",
         [](Tfcat_proveedores& e) {
             // Adds a key with the iRolPal role to the one key loaded with the supplier; the
             // expected notice shows the save then sees two principal keys.
             e.Proveedor.mClaves.appendRecord({QVariant(), QStringLiteral("P-9999"), e.Proveedor.iRolPal});
         },
         QStringLiteral("Sólo debe haber una clave principal"), "tabDatos", "cxGridClaves"},
    };
    // Snapshot of the supplier's row and its keys, joined with "#", compared after all cases to
    // prove that no refused save wrote anything.
    const std::string antes = filas("select * from proveedores where proveedor_id = 30001") + "#"
        + filas("select clave_prov from claves_proveedores where proveedor_id = 30001");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A fresh editor per case, so one case's change never carries into the next; this also
        // points falsa at the new list.
        auto e = abre(30001);
        e->bEditClick();
        c.cambia(*e);
        // Queued before the save; pending() reaching 0 afterwards proves the notice was shown with
        // that title and kind.
        mensajes.expect(c.mensaje, QStringLiteral("Aviso del sistema"), Msg::Info);
        // The street case has no control to focus: the save opens the street dialog instead,
        // editable here, and the handler rejects it.
        if (!c.foco)
            dialogos.expect<TfDomicilio>([](TfDomicilio& d) {
                EXPECT_FALSE(d.vCalle->isReadOnly());
                return int(QDialog::Rejected);
            });
        e->bSaveClick();
        EXPECT_EQ(mensajes.pending(), 0);
        EXPECT_EQ(dialogos.pending(), 0);
        // The last notice shown is this case's, not one from another check.
        EXPECT_EQ(mensajes.last().text, c.mensaje);
        EXPECT_TRUE(e->EnEdicion());
        EXPECT_EQ(e->Pages->currentWidget()->objectName(), c.pagina);
        if (c.foco) {
            EXPECT_EQ(e->focusWidget(), e->findChild<QWidget*>(QString::fromLatin1(c.foco)));
        }
        // A refused save never asks the list to reload and locate a record.
        EXPECT_TRUE(falsa->recargas.empty());
    }
    // After every case the supplier and its keys are byte for byte as before.
    EXPECT_EQ(filas("select * from proveedores where proveedor_id = 30001") + "#"
                  + filas("select clave_prov from claves_proveedores where proveedor_id = 30001"),
              antes);
}

// Every kind of control on every page is changed, saved, and read back from the database.
TEST_F(PruebaVentanaProveedor, LoQueMuestranLosControlesSeGuarda)
{
    // Supplier 30004 of the fixture company.
    auto e = abre(30004);
    e->bEditClick();
    // The surrounding spaces are trimmed on save, as the window shows afterwards.
    e->vNombre->setText(QStringLiteral("  DISTRIBUIDORA ELECTRICA DE OCCIDENTE SA "));
    e->vCon2->setText(QStringLiteral("Compras"));
    // Typed with spaces, stored and shown back as "DEO010203FG6".
    e->vRFC->setText(QStringLiteral("DEO 010203 FG6"));
    e->vLimCre->setValue(91234.5);
    e->vConPag->setValue(3);
    e->vTipPro->setValue(2);
    e->vConBan->setValue(3);
    e->vCarImp->setChecked(false);
    e->vRetImp->setChecked(true);
    e->vProExt->setChecked(true);
    e->vActPri->setValue(QStringLiteral("06"));
    e->vCXP->setText(QStringLiteral("2105-002"));
    // Status "S" enables the suspension date and cause, which are then saved with it.
    e->vEstatus->setValue(QStringLiteral("S"));
    e->vFecSusp->setDate(QDate(2025, 2, 3));
    e->vCauSus->setText(QStringLiteral("Revisión"));
    dialogos.expect<TfDomicilio>([](TfDomicilio& d) {
        d.vCalle->setText(QStringLiteral("Calle Dos"));
        d.vNoExt->setText(QStringLiteral("8"));
        d.vNoInt->setText(QStringLiteral("B"));
        d.vColonia->setText(QStringLiteral("Jardines"));
        d.vPoblacion->setText(QStringLiteral("Zapopan"));
        d.vReferencia->setText(QStringLiteral("Esquina"));
        return int(QDialog::Accepted);
    });
    e->btnDomicilioClick();
    // The dialog's parts are composed into three lines: street, exterior number, hyphen, interior
    // number; then neighbourhood, comma, town; then the reference.
    EXPECT_EQ(e->vDomicilio->toPlainText(), "Calle Dos 8-B\nJardines, Zapopan\nEsquina");
    e->vCiudad->setValue(13);
    e->vCP->setText(QStringLiteral("45000"));
    e->vTel2->setText(QStringLiteral("222"));
    // A fax of only spaces is stored as null.
    e->vFax->setText(QStringLiteral("  "));
    e->vEmbarque->setValue(2);
    e->vNotas->setPlainText(QStringLiteral("Notas de la ventana"));
    // A second key with role 2, saved with the supplier.
    e->Proveedor.mClaves.appendRecord({QVariant(), QStringLiteral("P-0004B"), 2});
    e->findChild<QLineEdit*>(QStringLiteral("Libre_GIRO"))->setText(QStringLiteral("Eléctrico"));
    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    // A successful save asks the list exactly once to reload and locate 30004.
    EXPECT_EQ(falsa->recargas, std::vector<qint64> {30004});
    EXPECT_EQ(e->vNombre->text(), "DISTRIBUIDORA ELECTRICA DE OCCIDENTE SA");
    EXPECT_EQ(e->vRFC->text(), "DEO010203FG6");

    // Shared tail of the queries on the saved supplier.
    const QString w = " from proveedores where proveedor_id = 30004";
    EXPECT_EQ(
        filas("select nombre, contacto2, rfc_curp, limite_credito, cond_pago_id, tipo_prov_id, concepto_ba_id" + w),
        "DISTRIBUIDORA ELECTRICA DE OCCIDENTE SA|Compras|DEO010203FG6|91234.5|3|2|3");
    // Three flags and the activity concatenated: carga_impuestos N, retener_impuestos S,
    // extranjero S, actividad_principal 06.
    EXPECT_EQ(texto("select carga_impuestos || retener_impuestos || extranjero || actividad_principal" + w), "NSS06");
    EXPECT_EQ(texto("select cuenta_cxp" + w), "2105-002");
    // FbTestDb::rows prints the date day first, so February 3 comes back as 03/02/2025.
    EXPECT_EQ(filas("select estatus, causa_susp, cast(fecha_susp as date)" + w), "S|Revisión|03/02/2025");
    // The composed address is stored with CRLF line ends, while the window shows plain newlines;
    // the parts go to their own columns.
    EXPECT_EQ(filas("select calle, nombre_calle, num_exterior, num_interior, colonia, poblacion, referencia" + w),
              "Calle Dos 8-B\r\nJardines, Zapopan\r\nEsquina|Calle Dos|8|B|Jardines|Zapopan|Esquina");
    // Only city 13 was chosen, yet the save writes state 11 and country 1 with it.
    EXPECT_EQ(filas("select ciudad_id, estado_id, pais_id, codigo_postal, telefono2, via_embarque_id" + w),
              "13|11|1|45000|222|2");
    EXPECT_TRUE(empresa.valor("select fax" + w).isNull());
    EXPECT_EQ(texto("select notas" + w), "Notas de la ventana");
    EXPECT_EQ(texto("select giro from libres_proveedor where proveedor_id = 30004"), "Eléctrico");
    EXPECT_EQ(cuenta("select count(*) from claves_proveedores where proveedor_id = 30004 and clave_prov = 'P-0004B'"),
              1);
}

TEST_F(PruebaVentanaProveedor, NoSeEliminaUnProveedorConDocumentos)
{
    // The supplier's documents before the attempt, to prove none is touched.
    const std::string antes = filas("select docto_cm_id from doctos_cm where proveedor_id = 30001 order by 1");
    auto e = abre(30001);
    // The confirmation is answered Yes; the refusal follows as an error notice.
    mensajes.expect(QStringLiteral("¿Desea eliminar el proveedor?"), QStringLiteral("Eliminar"), 0, Msg::Yes);
    mensajes.expect(QStringLiteral("No se puede eliminar el proveedor porque tiene movimientos capturados"),
                    QStringLiteral("Error de datos"), Msg::Error);
    e->bDelClick();
    // The list is never told to drop its current row and the editor stays open.
    EXPECT_EQ(falsa->quitados, 0);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(cuenta("select count(*) from proveedores where proveedor_id = 30001"), 1);
    EXPECT_EQ(filas("select docto_cm_id from doctos_cm where proveedor_id = 30001 order by 1"), antes);
}

// The two ACEROS suppliers selected in the list and Enter: the merged window,
// its save read back; then "Guardar y nuevo" starts a plain new supplier
// that leaves the kept one alone.
TEST_F(PruebaVentanaProveedor, DosProveedoresSeleccionadosSeUnenYDespuesSeCreaUnoNuevo)
{
    // The kept supplier is the first of the list's order.
    empresa.ejecuta({"update proveedores set nombre = 'ACEROS Y PERFILES NORTE' where proveedor_id = 30002"});
    // Enter on the list then opens the supplier editor, caught below by its class name.
    registraEditorProveedores();
    Tfcat_proveedores_lista lista;
    lista.Acceso = Sesion::TodosLosDerechos;
    lista.SetType(1);
    cargaCompleta(lista);
    lista.resize(1200, 500);
    lista.show();
    lista.Timer->stop();
    // The search must find exactly the two ACEROS suppliers, 30001 first; the rename above sets
    // that order, and the first is the kept one.
    ASSERT_EQ(busca(lista, QStringLiteral("ACEROS")), (std::vector<int> {30001, 30002}));
    seleccionaRenglones(lista, {0, 1});
    // Documents of both suppliers, which after the merge must all belong to 30001.
    const std::string documentos = filas("select docto_cm_id from doctos_cm where proveedor_id in (30001, 30002) "
                                         "order by docto_cm_id");
    int nuevo = 0;
    std::string guardado;
    // Runs the whole scenario inside the modal editor opened by Enter, then returns Rejected to
    // close it.
    dialogos.expect(QStringLiteral("Tfcat_proveedores"), [&](QDialog& d) {
        auto& e = static_cast<Tfcat_proveedores&>(d);
        EXPECT_TRUE(e.Unificado);
        EXPECT_TRUE(e.EnEdicion());
        // While merging, the previous and next buttons are disabled.
        EXPECT_FALSE(e.bUp->isEnabled() || e.bDown->isEnabled());
        EXPECT_EQ(e.ID, 30001);
        // Filled from the merged supplier because the kept one had it blank.
        EXPECT_EQ(e.vTel2->text(), "81 8351 2010"); // blank in the kept one
        // The article discount policies of both suppliers, one each.
        EXPECT_EQ(e.Descuentos->cxPolArt->model()->rowCount(), 2);
        // Two principal keys: the check refuses until one role changes.
        mensajes.expect(QStringLiteral("Sólo debe haber una clave principal"), QStringLiteral("Aviso del sistema"),
                        Msg::Info);
        e.bSaveClick();
        EXPECT_TRUE(e.EnEdicion());
        EXPECT_EQ(e.focusWidget(), e.cxGridClaves);
        MemTable& claves = e.Proveedor.mClaves;
        // Moves to key P-0045 and gives it role 2, leaving a single principal key so the next save
        // passes.
        claves.setPosition(claves.findPosition(QStringLiteral("clave_prov"), {QStringLiteral("P-0045")}));
        claves.edit();
        claves.field(2).setInteger(2);
        claves.post();
        e.bSaveClick();
        EXPECT_FALSE(e.EnEdicion());
        EXPECT_EQ(e.ID, 30001);
        // The merged supplier is deleted and its documents now belong to 30001.
        EXPECT_EQ(cuenta("select count(*) from proveedores where proveedor_id = 30002"), 0);
        EXPECT_EQ(filas("select docto_cm_id from doctos_cm where proveedor_id = 30001 order by docto_cm_id"),
                  documentos);
        EXPECT_EQ(texto("select telefono2 from proveedores where proveedor_id = 30001"), "81 8351 2010");
        // Keys of both suppliers, with P-0045 now role 2 and only P-0001 principal.
        EXPECT_EQ(filas("select clave_prov, rol_clave_prov_id from claves_proveedores where proveedor_id = 30001 "
                        "order by clave_prov"),
                  "APN-2|2;P-0001|1;P-0045|2");
        // Snapshot of the kept supplier, its keys and its price policies, compared once the editor
        // closes to prove the new supplier's save leaves them alone.
        guardado = filas("select * from proveedores where proveedor_id = 30001") + "#"
            + filas("select clave_prov from claves_proveedores where proveedor_id = 30001 order by 1") + "#"
            + filas("select politica_precios_prov_id from politicas_precios_prov where proveedor_id = 30001");

        // Saves, then starts over: the merge flag drops, the ID goes to 0 and every page returns
        // to a new supplier's defaults.
        e.bSaveNewClick();
        EXPECT_FALSE(e.Unificado);
        EXPECT_EQ(e.ID, 0);
        EXPECT_TRUE(e.EnEdicion());
        EXPECT_TRUE(e.vNombre->text().isEmpty());
        EXPECT_EQ(e.vEstatus->currentText(), "Activo");
        EXPECT_EQ(e.vActPri->currentText(), "Otros");
        EXPECT_EQ(e.Proveedor.mClaves.recordCount(), 0);
        EXPECT_EQ(e.Descuentos->cxPolArt->model()->rowCount(), 0);
        e.vNombre->setText(QStringLiteral("PROVEEDOR NUEVO TRAS UNIR"));
        dialogos.expect<TfDomicilio>([](TfDomicilio& s) {
            s.vCalle->setText(QStringLiteral("Juárez"));
            s.vNoExt->setText(QStringLiteral("10"));
            return int(QDialog::Accepted);
        });
        e.btnDomicilioClick();
        // A name and a street are enough here; the other required fields come from the new
        // supplier's defaults.
        e.bSaveClick();
        EXPECT_FALSE(e.EnEdicion());
        // Read after the save, since ID changes from 0 only once the new record is written.
        nuevo = e.ID;
        return int(QDialog::Rejected);
    });
    // Enter on the grid opens the editor with both selected rows; the handler above runs before
    // the key press returns.
    pulsa(lista.cxGrid1, Qt::Key_Return);
    esperaCarga(lista);
    // Fails if the queued editor handler never ran.
    dialogos.verify();
    ASSERT_GT(nuevo, 0);
    EXPECT_NE(nuevo, 30001);
    EXPECT_EQ(texto("select nombre from proveedores where proveedor_id = " + QString::number(nuevo)),
              "PROVEEDOR NUEVO TRAS UNIR");
    EXPECT_EQ(filas("select * from proveedores where proveedor_id = 30001") + "#"
                  + filas("select clave_prov from claves_proveedores where proveedor_id = 30001 order by 1") + "#"
                  + filas("select politica_precios_prov_id from politicas_precios_prov where proveedor_id = 30001"),
              guardado);
    // A static of the list class: cleared so later tests do not inherit what this one left.
    Tfcat_proveedores_lista::CreaEditor = nullptr;
}

// Pictures of every page for a look by eye: only when MERVANE_CAPTURAS names
// a folder.
TEST_F(PruebaVentanaProveedor, CapturasDeLasPaginas)
{
    // Pictures only when the variable names a folder; otherwise the test is skipped.
    const QString carpeta = qEnvironmentVariable("MERVANE_CAPTURAS");
    if (carpeta.isEmpty())
        GTEST_SKIP() << "MERVANE_CAPTURAS not set";
    auto e = abre(30001);
    e->bEditClick();
    // Taken in edit mode, so the pictures show writable controls.
    capturaPaginas(*e, *e->Pages, carpeta, QStringLiteral("proveedor"));
}

// The keys grid belongs to the General page: bit 8 opens it, bit 16 alone
// does not; entering it empty offers a row only with bit 16 as well. A key
// typed with bit 8 is saved; with 16 alone nothing is written.
TEST_F(PruebaVentanaProveedor, LasClavesSeEditanConElBitDeLaPaginaGeneral)
{
    // A rights mask, whether the keys grid allows editing with it, and whether focusing the empty
    // grid adds a row.
    struct Caso {
        const char* nombre;
        quint32 acceso;
        bool editable, renglonAlEntrar;
    };
    const Caso casos[] = {
        {"solo el bit 8", 8, true, false},
        {"solo el bit 16", 16, false, false},
        {"los bits 8 y 16", 8 | 16, true, true},
    };
    // Each key of supplier 30009 as "key|role".
    const QString claves = QStringLiteral("select clave_prov || '|' || rol_clave_prov_id as x from claves_proveedores "
                                          "where proveedor_id = 30009");
    // Precondition: supplier 30009 starts with no keys.
    ASSERT_TRUE(empresa.filas(claves).isEmpty());
    // Its shipping method, which the save asks for.
    empresa.ejecuta({QStringLiteral("update proveedores set via_embarque_id = 2 where proveedor_id = 30009")});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Opened with this case's mask through ListaConAcceso.
        auto e = abre(30009, c.acceso);
        e->bEditClick();
        EXPECT_EQ(e->cxGridClaves->isEditingAllowed(), c.editable);
        // Entering the grid: with bits 8 and 16 it adds an empty row at once.
        e->cxGridClaves->setFocus();
        MemTable& t = e->Proveedor.mClaves;
        EXPECT_EQ(t.recordCount(), c.renglonAlEntrar ? 1 : 0);
        if (c.editable) {
            // Appends the row only when entering the grid did not.
            if (t.recordCount() == 0)
                t.append();
            t.edit();
            t.field(1).setString(QStringLiteral("P-0009"));
            t.field(2).setInteger(1);
            ASSERT_TRUE(t.post());
        }
        e->bSaveClick();
        ASSERT_FALSE(e->EnEdicion());
        // Only the editable masks write the typed key; the delete below leaves the supplier empty
        // for the next case.
        EXPECT_EQ(empresa.filas(claves), c.editable ? QStringList {QStringLiteral("P-0009|1")} : QStringList {});
        empresa.ejecuta({QStringLiteral("delete from claves_proveedores where proveedor_id = 30009")});
    }
}

// A bank concept of another nature than the list offers (or any stored key
// the list does not hold) shows no choice and is written back as stored.
TEST_F(PruebaVentanaProveedor, UnConceptoBancarioFueraDeLaListaSeConserva)
{
    // Concept 2 is one the combo does not offer.
    empresa.ejecuta({QStringLiteral("update proveedores set concepto_ba_id = 2 where proveedor_id = 30004")});
    auto e = abre(30004);
    // The stored key matches no entry, so nothing is selected.
    EXPECT_EQ(e->vConBan->currentIndex(), -1);
    e->bEditClick();
    e->vCon2->setText(QStringLiteral("Pagos"));
    // A save touching only another field keeps concept 2 as stored.
    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    EXPECT_EQ(filas("select concepto_ba_id, contacto2 from proveedores where proveedor_id = 30004"), "2|Pagos");
}
