// The client editor window: every page filled from a client, a save of
// what the controls hold read back from the database, a new client, a
// check's message with its page and focus, the account list, the address
// dialogs and a refused deletion.
#include "clients/ui/Tfcat_clientes.h"
#include "catalog/ListaEditor.h"
#include "catalog/ui/TfDomicilio.h"
#include "clients/ui/TfDirCliente.h"
#include "platform/FbTestDb.h"
#include "platform/MemTable.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "session/Sesion.h"
#include "shared/ui/TFLista.h"
#include "support/EditorPrueba.h"
#include "support/ListasPrueba.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Fixture for the client editor: abre builds the window over a fake selection list, and falsa
// keeps a raw pointer to that list so a test can read what the window reported to it (recargas,
// quitados) after the window has taken ownership of it.
class PruebaVentanaCliente : public PruebaLista {
protected:
    // An id of 0 opens a new client. A non-empty seleccion opens a merge of those clients, and
    // Unificado is set from it; otherwise the list holds only the id. std::max keeps that single
    // entry at 1 or more, so abre(0) gives the list {1}.
    std::unique_ptr<Tfcat_clientes> abre(int id, std::vector<int> seleccion = {})
    {
        auto lista
            = std::make_unique<ListaSeleccion>(seleccion.empty() ? std::vector<int> {std::max(id, 1)} : seleccion);
        // The pointer must be taken before std::move hands the list to the window, since lista is
        // empty afterwards. It stays valid only while the returned window lives, and each later
        // abre call repoints it.
        falsa = lista.get();
        auto e = std::make_unique<Tfcat_clientes>(std::move(lista));
        // ID and Unificado are set before muestraEditor, so the window is shown with them already
        // in place.
        e->ID = id;
        e->Unificado = !seleccion.empty();
        muestraEditor(*e);
        return e;
    }
    // texto and cuenta read a single value from the company database through empresa.valor, as
    // text or as an integer.
    QString texto(const QString& sql) { return empresa.valor(sql).toString(); }
    int cuenta(const QString& sql) { return empresa.valor(sql).toInt(); }

    ListaSeleccion* falsa = nullptr;
};

} // namespace

// A stored client opens in view mode with all five pages filled from its row, its addresses, its
// keys and its custom attributes.
TEST_F(PruebaVentanaCliente, UnClienteLlenaCadaPagina)
{
    auto e = abre(20001);
    EXPECT_FALSE(e->EnEdicion());
    EXPECT_EQ(e->windowTitle(), "Cliente");
    QStringList paginas;
    for (int i = 0; i < e->Pages->count(); ++i)
        paginas << e->Pages->tabText(i);
    // The whole list of tab captions is compared, so both the page order and the page count are
    // checked.
    EXPECT_EQ(paginas, (QStringList {"General", "Direcciones", "Notas", "Artículos", "Datos particulares"}));
    EXPECT_EQ(e->vNombre->text(), "FERRETERIA EL CLAVO");
    EXPECT_EQ(e->vCon1->text(), "Martín Aguirre");
    EXPECT_EQ(e->vRFC->text(), "FEC950101AB1");
    EXPECT_EQ(e->vMoneda->value().toInt(), 1);
    EXPECT_EQ(e->vConPag->value().toInt(), 2);
    EXPECT_DOUBLE_EQ(e->vLimCre->value(), 50000);
    EXPECT_EQ(e->vEstatus->value().toString(), "A");
    EXPECT_EQ(e->vReceptor->value().toString(), "GENERICO");
    EXPECT_TRUE(e->vCarImp->isChecked());
    EXPECT_EQ(e->vCXP->text(), "1105-001");
    EXPECT_EQ(e->vAnticipos->text(), "2110-001");
    EXPECT_EQ(e->vNotas->toPlainText(), "Cliente desde 2015.");
    EXPECT_EQ(e->vDomicilio->toPlainText(), "Av. Juárez 120\nCentro\nFrente al jardín principal");
    EXPECT_EQ(e->vCiudad->value().toInt(), 13);
    EXPECT_EQ(e->vCP->text(), "37000");
    EXPECT_EQ(e->vEmail->text(), "compras@elclavo.com.mx");
    EXPECT_EQ(e->vEmbarque->value().toInt(), 2);
    ASSERT_EQ(e->vOtrasDir->count(), 1);
    EXPECT_EQ(e->vOtrasDir->item(0)->text(), "BODEGA EL CLAVO");
    EXPECT_EQ(e->cxGrid2->model()->rowCount(), 2);
    EXPECT_EQ(e->cxGridClaves->model()->rowCount(), 1);
    EXPECT_FALSE(e->vMoneda->isEnabled()); // an existing client's currency stays
    auto* giro = e->findChild<QLineEdit*>(QStringLiteral("Libre_GIRO"));
    ASSERT_TRUE(giro);
    EXPECT_EQ(giro->text(), "Ferretería");
    // After a page change the title carries the client's name, and the first other address becomes
    // the current row.
    e->Pages->setCurrentWidget(e->tabDirecciones);
    EXPECT_EQ(e->windowTitle(), "Cliente - FERRETERIA EL CLAVO");
    EXPECT_EQ(e->vOtrasDir->currentRow(), 0);
}

// Values set directly on the controls in edit mode reach the clients row and the main address row
// at the save.
TEST_F(PruebaVentanaCliente, LoQueMuestranLosControlesSeGuarda)
{
    auto e = abre(20003);
    e->bEditClick();
    e->vCon2->setText(QStringLiteral("Almacén"));
    e->vEstatus->setValue(QStringLiteral("V"));
    e->vCauSus->setText(QStringLiteral("Sin pedidos"));
    e->vRetImp->setChecked(true);
    e->vReceptor->setValue(QStringLiteral("LevicomFemsa"));
    e->vTel2->setText(QStringLiteral("462 000 1111"));
    e->vNotas->setPlainText(QStringLiteral("Notas de la ventana"));
    e->bSaveClick();
    EXPECT_FALSE(e->EnEdicion());
    // recargas holds every id the window asked its list to reload; a single entry of 20003 means
    // only this client was reloaded.
    EXPECT_EQ(falsa->recargas, std::vector<int> {20003});
    const QString w = " from clientes where cliente_id = 20003";
    EXPECT_EQ(texto("select contacto2" + w), "Almacén");
    // Two columns are read as one concatenation: status "V" followed by "S" for the checked
    // retains-taxes box.
    EXPECT_EQ(texto("select estatus || retiene_impuestos" + w), "VS");
    EXPECT_EQ(texto("select causa_susp" + w), "Sin pedidos");
    EXPECT_EQ(texto("select receptor_cfd" + w), "LevicomFemsa");
    EXPECT_EQ(texto("select notas" + w), "Notas de la ventana");
    // The second phone is stored on the main address row (es_dir_ppal = 'S'), not on clientes.
    EXPECT_EQ(texto("select telefono2 from dirs_clientes where cliente_id = 20003 and es_dir_ppal = 'S'"),
              "462 000 1111");
}

TEST_F(PruebaVentanaCliente, UnClienteNuevoSeCapturaConSuCalleYSeGuarda)
{
    // A new client opens already in edit mode, with the defaults checked below and the currency
    // combo enabled.
    auto e = abre(0);
    EXPECT_TRUE(e->EnEdicion());
    EXPECT_EQ(e->vEstatus->value().toString(), "A");
    EXPECT_EQ(e->vReceptor->value().toString(), "GENERICO");
    EXPECT_TRUE(e->vCarImp->isChecked() && e->vGenIntereses->isChecked() && e->vEmitirEdo->isChecked());
    EXPECT_FALSE(e->vRetImp->isChecked() || e->vIEPS->isChecked());
    EXPECT_TRUE(e->vMoneda->isEnabled());
    e->vNombre->setText(QStringLiteral("CLIENTE DE LA VENTANA"));
    // Without a street the save stops on the addresses page and opens the
    // street dialog, where the street is typed.
    mensajes.expect(QStringLiteral("Debe especificar la calle de la dirección"), QStringLiteral("Aviso del sistema"),
                    Msg::Info);
    // The handler stands in for the street dialog: it fills the street parts and returns Accepted
    // as the dialog's result.
    dialogos.expect<TfDomicilio>([](TfDomicilio& d) {
        d.vCalle->setText(QStringLiteral("Hidalgo"));
        d.vNoExt->setText(QStringLiteral("3"));
        d.vColonia->setText(QStringLiteral("Centro"));
        return int(QDialog::Accepted);
    });
    // The first save stops on the missing street. The window stays in edit mode on the addresses
    // page, and the street typed in the dialog is composed into vDomicilio as three lines, the
    // last one empty.
    e->bSaveClick();
    EXPECT_TRUE(e->EnEdicion());
    EXPECT_EQ(e->Pages->currentWidget(), e->tabDirecciones);
    EXPECT_EQ(e->vDomicilio->toPlainText(), "Hidalgo 3\nCentro\n");
    // The second save goes through and gives the new client a positive ID.
    e->bSaveClick();
    EXPECT_FALSE(e->EnEdicion());
    ASSERT_GT(e->ID, 0);
    const QString d = " from dirs_clientes where es_dir_ppal = 'S' and cliente_id = " + QString::number(e->ID);
    // The stored street ends its lines with CRLF, while the control shows LF.
    EXPECT_EQ(texto("select calle" + d), "Hidalgo 3\r\nCentro\r\n");
    EXPECT_EQ(cuenta("select count(*)" + d), 1);
}

TEST_F(PruebaVentanaCliente, LasCuentasSeEligenDeLaLista)
{
    auto e = abre(20005);
    e->bEditClick();
    dialogos.expect<TFLista>([](TFLista& l) {
        EXPECT_EQ(l.windowTitle(), "Listado de cuentas contables");
        EXPECT_EQ(l.width(), 548);
        EXPECT_EQ(l.Opciones->buttons().size(), 3);
        EXPECT_TRUE(l.Opciones->button(0)->isChecked());
        // The text typed in the search box becomes the chosen account once the dialog returns
        // Accepted, and vCXP takes it.
        l.Busca->setText(QStringLiteral("1105-002"));
        return int(QDialog::Accepted);
    });
    e->vCXPPropertiesButtonClick();
    EXPECT_EQ(e->vCXP->text(), "1105-002");
}

TEST_F(PruebaVentanaCliente, OtraDireccionSeAgregaAbreYElimina)
{
    auto e = abre(20003);
    e->bEditClick();
    dialogos.expect<TfDirCliente>([](TfDirCliente& d) {
        d.vConsignatario->setText(QStringLiteral("OBRA CENTRO"));
        d.Partes.nombreCalle = QStringLiteral("Madero");
        d.vRFC->setText(QStringLiteral("CDB 030415 HT5"));
        d.vCiudad->setValue(13);
        d.accept(); // its checks clean the RFC
        return d.result();
    });
    // Button2Click opens the dialog for a new address. Client 20003 already lists two others, so
    // the new one lands third, at index 2.
    e->Button2Click();
    ASSERT_EQ(e->vOtrasDir->count(), 3);
    EXPECT_EQ(e->vOtrasDir->item(2)->text(), "OBRA CENTRO");
    // An address that documents use stays: the save says which one.
    e->vOtrasDir->setCurrentItem(e->vOtrasDir->findItems(QStringLiteral("OBRA PLAZA MAYOR"), Qt::MatchExactly).front());
    mensajes.expect(QStringLiteral("¿Desea eliminar la dirección?"), QStringLiteral("Confirmar"), 0, Msg::Yes);
    // After the confirmation, the removal changes only the list; the database keeps its rows until
    // a save.
    e->Button3Click();
    EXPECT_EQ(e->vOtrasDir->count(), 2);
    mensajes.expect(
        QStringLiteral("No se puede eliminar la dirección \"OBRA PLAZA MAYOR\" porque tiene movimientos capturados"),
        QStringLiteral("Error (direcciones)"));
    // The save refuses to remove an address that has documents. It stays in edit mode on the
    // addresses page, and the unchanged count of 3 shows that neither the removal nor the new
    // address was written.
    e->bSaveClick();
    EXPECT_TRUE(e->EnEdicion());
    EXPECT_EQ(e->Pages->currentWidget(), e->tabDirecciones);
    EXPECT_EQ(cuenta("select count(*) from dirs_clientes where cliente_id = 20003"), 3);

    // Saved again, it goes on without that removal.
    e->bSaveClick();
    // The refused removal is not repeated, so this save goes through and address 21005 is still
    // stored.
    EXPECT_FALSE(e->EnEdicion());
    EXPECT_EQ(cuenta("select count(*) from dirs_clientes where dir_cli_id = 21005"), 1);
    e->bEditClick();
    e->vOtrasDir->setCurrentItem(e->vOtrasDir->findItems(QStringLiteral("OBRA LOS OLIVOS"), Qt::MatchExactly).front());
    mensajes.expect(QStringLiteral("¿Desea eliminar la dirección?"), QStringLiteral("Confirmar"), 0, Msg::Yes);
    const QString quitada = QStringLiteral("OBRA LOS OLIVOS");
    e->Button3Click();
    e->bSaveClick();
    EXPECT_FALSE(e->EnEdicion());
    EXPECT_EQ(
        cuenta("select count(*) from dirs_clientes where cliente_id = 20003 and nombre_consig = '" + quitada + "'"), 0);
    // The RFC typed with spaces is stored without them: "CDB 030415 HT5" becomes "CDB030415HT5".
    EXPECT_EQ(texto("select rfc_curp from dirs_clientes where cliente_id = 20003 and nombre_consig = 'OBRA CENTRO'"),
              "CDB030415HT5");
    EXPECT_EQ(cuenta("select count(*) from dirs_clientes where cliente_id = 20003"), 3); // main, Plaza Mayor, Centro
}

TEST_F(PruebaVentanaCliente, NoSeEliminaUnClienteConMovimientos)
{
    auto e = abre(20001);
    // The two messages are expected in order: the confirmation answered Yes, then the error that
    // stops the deletion.
    mensajes.expect(QStringLiteral("¿Desea eliminar el cliente?"), QStringLiteral("Eliminar"), 0, Msg::Yes);
    mensajes.expect(QStringLiteral("No se puede eliminar el cliente porque tiene movimientos capturados"),
                    QStringLiteral("Error de datos"), Msg::Error);
    e->bDelClick();
    // quitados stays 0, so the window never told its list that a row was removed.
    EXPECT_EQ(falsa->quitados, 0);
    EXPECT_EQ(cuenta("select count(*) from clientes where cliente_id = 20001"), 1);
}

TEST_F(PruebaVentanaCliente, LaUnionMuestraLoDeAmbosClientesYLoGuarda)
{
    // A merge of 20001 and 20002 opens in edit mode with navigation disabled, and ID takes the
    // first client of the selection.
    auto e = abre(0, {20001, 20002});
    EXPECT_TRUE(e->EnEdicion());
    EXPECT_FALSE(e->bUp->isEnabled());
    EXPECT_FALSE(e->bDown->isEnabled());
    EXPECT_EQ(e->ID, 20001);
    EXPECT_EQ(e->vCon2->text(), "Sonia Ruiz"); // the kept client had none
    QStringList otras;
    for (int i = 0; i < e->vOtrasDir->count(); ++i)
        otras << e->vOtrasDir->item(i)->text();
    // The names are sorted, so the check does not depend on the order of the list.
    otras.sort();
    // The merged-in client's main address shows as another address under the generated name
    // "Dirección principal (Otra 1)".
    EXPECT_EQ(otras, (QStringList {"BODEGA EL CLAVO", "Dirección principal (Otra 1)"}));
    // Three article rows: the two that 20001 holds on its own plus one brought from 20002.
    EXPECT_EQ(e->cxGrid2->model()->rowCount(), 3);
    // Two principal keys: the check stops the save until one changes.
    mensajes.expect(QStringLiteral("Solo debe haber una clave principal"), QStringLiteral("Aviso del sistema"),
                    Msg::Info);
    e->bSaveClick();
    EXPECT_TRUE(e->EnEdicion());
    MemTable& claves = e->Cliente.mClaves;
    // Setting field 2 of the C-0107 row straight in the table leaves a single principal key, so
    // the next save passes that check.
    claves.setPosition(claves.findPosition(QStringLiteral("clave_cliente"), {QStringLiteral("C-0107")}));
    claves.edit();
    claves.field(2).setInteger(2);
    claves.post();
    e->bSaveClick();
    EXPECT_FALSE(e->EnEdicion());
    // The merged-in client's row is gone, and its contact and address now belong to 20001. That
    // makes 3 addresses: 20001's main, its BODEGA and 20002's former main.
    EXPECT_EQ(cuenta("select count(*) from clientes where cliente_id = 20002"), 0);
    EXPECT_EQ(texto("select contacto2 from clientes where cliente_id = 20001"), "Sonia Ruiz");
    EXPECT_EQ(cuenta("select count(*) from dirs_clientes where cliente_id = 20001"), 3);
    // Only the kept client is reloaded.
    EXPECT_EQ(falsa->recargas, std::vector<int> {20001});
}

// The address dialog's checks in their order: each one keeps the dialog open
// with its message and its focus (the street's opens the street dialog), and
// the address is neither listed nor stored.
TEST_F(PruebaVentanaCliente, ElDialogoDeDireccionRehusaLoQueFalta)
{
    struct Caso {
        const char* nombre;
        QString consignatario, rfc, calle;
        int ciudad;
        QString mensaje;
        // Holds the objectName of the widget expected to have focus after the refusal.
        const char* foco; // null: the street dialog opens instead
    };
    const QString calle = QStringLiteral("Madero");
    // The cases follow the dialog's order of checks, and each one fails only its own check. The
    // RFC with spaces in "sin ciudad" passes, as it does in the address test above.
    const Caso casos[] = {
        {"sin consignatario", QStringLiteral(" \r\n"), QStringLiteral("LOMA8001019Z3"), calle, 13,
         QStringLiteral("El nombre del consignatario no ha sido indicado."), "vConsignatario"},
        {"RFC con coma", QStringLiteral("OBRA NORTE"), QStringLiteral("LO,A8001019Z3"), calle, 13,
         QStringLiteral("El RFC está incorrecto"), "vRFC"},
        {"RFC en minúsculas", QStringLiteral("OBRA NORTE"), QStringLiteral("loma8001019z3"), calle, 13,
         QStringLiteral("El RFC está incorrecto"), "vRFC"},
        {"RFC con barra", QStringLiteral("OBRA NORTE"), QStringLiteral("LOMA800101|Z3"), calle, 13,
         QStringLiteral("El RFC está incorrecto"), "vRFC"},
        {"sin calle", QStringLiteral("OBRA NORTE"), QString(), QStringLiteral(" "), 13,
         QStringLiteral("La calle del domicilio no ha sido indicada."), nullptr},
        {"sin ciudad", QStringLiteral("OBRA NORTE"), QStringLiteral("LOMA 800101 9Z3"), calle, -1,
         QStringLiteral("La ciudad no ha sido indicada."), "vCiudad"},
    };
    auto e = abre(20003);
    e->bEditClick();
    // Counted once before the loop; no case may change it.
    const int direcciones = e->Cliente.mDir.recordCount();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        mensajes.expect(c.mensaje, QStringLiteral("Aviso del sistema"), Msg::Info);
        // The handler captures c by reference. That is sound because it runs inside Button2Click,
        // within the same iteration.
        dialogos.expect<TfDirCliente>([&](TfDirCliente& d) {
            d.vConsignatario->setText(c.consignatario);
            d.vRFC->setText(c.rfc);
            d.Partes.nombreCalle = c.calle;
            d.vCiudad->setValue(c.ciudad);
            d.accept();
            // An accept that fails a check leaves the result other than Accepted, and the handler
            // then returns Rejected to close the dialog.
            EXPECT_NE(d.result(), int(QDialog::Accepted));
            EXPECT_EQ(mensajes.last().text, c.mensaje);
            if (c.foco) {
                EXPECT_EQ(d.focusWidget(), d.findChild<QWidget*>(QString::fromLatin1(c.foco)));
            }
            return int(QDialog::Rejected);
        });
        // Only the street case expects the street dialog, and it must be editable.
        // dialogos.pending() == 0 afterwards confirms that every expected dialog opened.
        if (!c.foco)
            dialogos.expect<TfDomicilio>([&](TfDomicilio& d) {
                EXPECT_FALSE(d.vCalle->isReadOnly());
                return int(QDialog::Rejected);
            });
        e->Button2Click();
        EXPECT_EQ(dialogos.pending(), 0);
        // Two other addresses both before and after: no refused address is listed or added to
        // mDir.
        EXPECT_EQ(e->vOtrasDir->count(), 2);
        EXPECT_EQ(e->Cliente.mDir.recordCount(), direcciones);
    }

    // A stored address whose name is wiped and the dialog then cancelled
    // keeps its name, in the list and in the database.
    e->vOtrasDir->setCurrentRow(0);
    const QString nombre = e->vOtrasDir->item(0)->text();
    mensajes.expect(QStringLiteral("El nombre del consignatario no ha sido indicado."),
                    QStringLiteral("Aviso del sistema"), Msg::Info);
    dialogos.expect<TfDirCliente>([](TfDirCliente& d) {
        d.vConsignatario->clear();
        d.accept();
        EXPECT_NE(d.result(), int(QDialog::Accepted));
        return int(QDialog::Rejected);
    });
    // bAbrirPolPreClick opens the dialog for the address chosen in vOtrasDir.
    e->bAbrirPolPreClick();
    EXPECT_EQ(e->vOtrasDir->item(0)->text(), nombre);
    // A snapshot taken before the save is compared with the rows after it, so the cancelled wipe
    // never reaches the database.
    const QString antes = FbTestDb::rows(empresa.sesion().fbDatabase,
                                         "select dir_cli_id, nombre_consig, calle, ciudad_id, rfc_curp from "
                                         "dirs_clientes where cliente_id = 20003 order by dir_cli_id");
    e->bSaveClick();
    EXPECT_FALSE(e->EnEdicion());
    EXPECT_EQ(FbTestDb::rows(empresa.sesion().fbDatabase,
                             "select dir_cli_id, nombre_consig, calle, ciudad_id, rfc_curp from "
                             "dirs_clientes where cliente_id = 20003 order by dir_cli_id"),
              antes);
}

// Pictures of every page and of the address and street dialogs for a look
// by eye: only when MERVANE_CAPTURAS names a folder.
TEST_F(PruebaVentanaCliente, CapturasDeLasPaginas)
{
    // The test is skipped when the variable is unset or empty.
    const QString carpeta = qEnvironmentVariable("MERVANE_CAPTURAS");
    if (carpeta.isEmpty())
        GTEST_SKIP() << "MERVANE_CAPTURAS not set";
    // captura shows the widget and processes events so it is laid out, then saves a PNG named
    // cliente_<nombre>.png in the folder.
    const auto captura = [&](QWidget& w, const QString& nombre) {
        w.show();
        QApplication::processEvents();
        w.grab().save(carpeta + QStringLiteral("/cliente_") + nombre + QStringLiteral(".png"));
    };
    auto e = abre(20001);
    e->bEditClick();
    // Hidden tabs are skipped. Each file name carries the tab index and its page's objectName.
    for (int i = 0; i < e->Pages->count(); ++i) {
        if (!e->Pages->isTabVisible(i))
            continue;
        e->Pages->setCurrentIndex(i);
        captura(*e, QStringLiteral("%1_%2").arg(i).arg(e->Pages->widget(i)->objectName()));
    }
    e->Pages->setCurrentWidget(e->tabDirecciones);
    // The street dialog's expectation is registered inside the address dialog's handler, just
    // before btnDomicilioClick opens it.
    dialogos.expect<TfDirCliente>([&](TfDirCliente& d) {
        captura(d, QStringLiteral("TfDirCliente"));
        dialogos.expect<TfDomicilio>([&](TfDomicilio& s) {
            captura(s, QStringLiteral("TfDomicilio"));
            return int(QDialog::Rejected);
        });
        d.btnDomicilioClick();
        return int(QDialog::Rejected);
    });
    e->bAbrirPolPreClick();
}

// In view mode the address shows read-only down to its street dialog, and
// "Nuevo" and "Eliminar..." do nothing; without another address, or without
// one chosen, the buttons say so.
TEST_F(PruebaVentanaCliente, LosBotonesDeDireccionesRespetanModoYEleccion)
{
    auto e = abre(20001);
    ASSERT_FALSE(e->EnEdicion());
    e->Pages->setCurrentWidget(e->tabDirecciones);
    // In view mode the address dialog and the street dialog it opens are both read-only.
    dialogos.expect<TfDirCliente>([&](TfDirCliente& d) {
        EXPECT_EQ(d.vConsignatario->text(), "BODEGA EL CLAVO");
        EXPECT_TRUE(d.vConsignatario->isReadOnly());
        EXPECT_TRUE(d.vDomicilio->isReadOnly());
        dialogos.expect<TfDomicilio>([](TfDomicilio& s) {
            EXPECT_EQ(s.vCalle->text(), "Calle Hidalgo");
            EXPECT_TRUE(s.vCalle->isReadOnly());
            return int(QDialog::Rejected);
        });
        d.btnDomicilioClick();
        return int(QDialog::Rejected);
    });
    e->bAbrirPolPreClick();
    // In view mode neither button opens a dialog, shows a message or changes the list.
    e->Button2Click();
    e->Button3Click();
    EXPECT_EQ(dialogos.pending(), 0);
    EXPECT_EQ(mensajes.count(), 0);
    EXPECT_EQ(e->vOtrasDir->count(), 1);

    e->bEditClick();
    // Both the current row and the selection are cleared, so no address counts as chosen. Each
    // button then shows the same message once, hence the two expectations.
    e->vOtrasDir->setCurrentRow(-1);
    e->vOtrasDir->clearSelection();
    for (int vez = 0; vez < 2; ++vez)
        mensajes.expect(QStringLiteral("Favor de seleccionar una dirección."), QStringLiteral("Aviso del sistema"),
                        Msg::Info);
    e->bAbrirPolPreClick();
    e->Button3Click();
    EXPECT_EQ(e->vOtrasDir->count(), 1);

    // Client 20004 has only its main address, which mDir holds as its one record while vOtrasDir
    // lists none.
    auto sola = abre(20004);
    sola->bEditClick();
    for (int vez = 0; vez < 2; ++vez)
        mensajes.expect(QStringLiteral("El cliente no tiene otras direcciones."), QStringLiteral("Aviso del sistema"),
                        Msg::Info);
    sola->bAbrirPolPreClick();
    sola->Button3Click();
    EXPECT_EQ(mensajes.pending(), 0);
    EXPECT_EQ(sola->Cliente.mDir.recordCount(), 1);
}

// An old client without a city: the editor keeps asking for it in a merge
// (only a merge without a window lets it pass), and nothing is written.
TEST_F(PruebaVentanaCliente, LaUnionEnElEditorSiguePidiendoLaCiudadQueFaltaba)
{
    // Address 21001 loses its city before the editor loads anything.
    empresa.ejecuta({"update dirs_clientes set ciudad_id = null where dir_cli_id = 21001"});
    // Together these queries snapshot every table the merge could write, including the documents
    // that would move to the kept client. All of them are compared after the refused save.
    const char* const consultas[] = {
        "select cliente_id, nombre, contacto1, contacto2, notas from clientes order by 1",
        "select dir_cli_id, cliente_id, nombre_consig, ciudad_id, es_dir_ppal from dirs_clientes order by 1",
        "select clave_cliente, cliente_id, rol_clave_cli_id from claves_clientes order by 1, 2",
        "select art_cli_id, cliente_id, articulo_id, clave_art_cli from articulos_clientes order by 1",
        "select docto_ve_id, cliente_id from doctos_ve order by 1",
    };
    QStringList antes;
    for (const char* c : consultas)
        antes << FbTestDb::rows(empresa.sesion().fbDatabase, QString::fromLatin1(c));
    // The same key change as in the merge test above is made, so the principal-key check passes
    // and the save reaches the missing city.
    auto e = abre(0, {20001, 20002});
    MemTable& claves = e->Cliente.mClaves;
    claves.setPosition(claves.findPosition(QStringLiteral("clave_cliente"), {QStringLiteral("C-0107")}));
    claves.edit();
    claves.field(2).setInteger(2);
    claves.post();
    mensajes.expect(QStringLiteral("Debe especificar la ciudad de la dirección"), QStringLiteral("Aviso del sistema"),
                    Msg::Info);
    e->bSaveClick();
    // verify confirms that the expected city message was shown before the state is checked.
    mensajes.verify();
    EXPECT_TRUE(e->EnEdicion());
    QStringList despues;
    for (const char* c : consultas)
        despues << FbTestDb::rows(empresa.sesion().fbDatabase, QString::fromLatin1(c));
    EXPECT_EQ(despues, antes);
    // No reload was asked for, since nothing was saved.
    EXPECT_TRUE(falsa->recargas.empty());
}
