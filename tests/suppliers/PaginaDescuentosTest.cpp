// The supplier editor's "Descuentos" page over a supplier's policies loaded
// from the fixture company: "Abrir", "Nuevo" and "Eliminar..." of each kind,
// view mode, and policies made in the dialogs saved and read back from the
// database.
#include "suppliers/ui/PaginaDescuentos.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "session/Sesion.h"
#include "suppliers/PoliticasPrueba.h"
#include "suppliers/RegistroProveedor.h"
#include "suppliers/ui/TfPolArtProv.h"
#include "suppliers/ui/TfPolPromProv.h"
#include "suppliers/ui/TfPolPromVol.h"
#include "support/ListasPrueba.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Title expected on every information message in these tests; the removal question is checked with
// "Confirmar" instead.
const QString Aviso = QStringLiteral("Aviso del sistema");

// Fixture holding one supplier record and the "Descuentos" page built over its policies; pagina
// stays null until carga runs, so each test calls carga before touching the page.
class PruebaPagina : public PruebaLista {
protected:
    // Loads supplier id with full rights and only then builds the page over prov.Politicas, so the
    // page starts with the policies just read; it opens in edit mode, and tests that need view
    // mode call aplicaModo(false) afterwards.
    void carga(int id)
    {
        prov.Acceso = Sesion::TodosLosDerechos;
        prov.prepara();
        prov.ID = id;
        prov.carga();
        pagina = std::make_unique<PaginaDescuentos>(prov.Politicas);
        // The lambda reads prov.ID each time the page asks, not the value it had when the page was
        // built.
        pagina->idProveedor = [this] { return prov.ID; };
        pagina->aplicaModo(true);
        pagina->resize(600, 420);
        pagina->show();
    }
    // Returns prov.guarda()'s result; when the save fails and a fallo is recorded, its text is
    // added as a non-fatal failure, so the ASSERT_TRUE at the call site stops the test with the
    // reason shown.
    bool guarda()
    {
        const bool ok = prov.guarda();
        if (!ok && prov.fallo())
            ADD_FAILURE() << "save failed: " << prov.fallo()->texto.toStdString();
        return ok;
    }
    // First value of the query as a std::string, so EXPECT_EQ can compare it with a literal.
    std::string texto(const QString& sql) { return empresa.valor(sql).toString().toStdString(); }

    RegistroProveedor prov;
    std::unique_ptr<PaginaDescuentos> pagina;
};

// Supplier 30001 has one policy of each kind; each group box, list and button row is checked by
// its caption or text.
TEST_F(PruebaPagina, ListsThePoliciesOfEachKindByName)
{
    carga(30001);
    EXPECT_EQ(pagina->gPolArt->title(), "Políticas de descuentos por artículo: ");
    EXPECT_EQ(pagina->gPolProm->title(), "Políticas de descuentos por promoción: ");
    EXPECT_EQ(pagina->gPolVol->title(), "Políticas de descuentos por volumen: ");
    const std::pair<DataGrid*, const char*> listas[] = {{pagina->cxPolArt, "DESCUENTO ACERO 2024"},
                                                        {pagina->cxPolProm, "PROMOCION FIN DE AÑO"},
                                                        {pagina->cxPolVol, "VOLUMEN VARILLA"}};
    for (const auto& [lista, nombre] : listas) {
        // ASSERT, so index(0, 0) is never read from an empty list.
        ASSERT_EQ(lista->model()->rowCount(), 1);
        EXPECT_EQ(lista->model()->index(0, 0).data().toString(), QString::fromUtf8(nombre));
    }
    for (QPushButton* b : {pagina->bAbrirPolPre, pagina->btnDescProm, pagina->Button7})
        EXPECT_EQ(b->text(), "Abrir");
    for (QPushButton* b : {pagina->Button2, pagina->Button5, pagina->Button8})
        EXPECT_EQ(b->text(), "Nuevo");
    for (QPushButton* b : {pagina->Button3, pagina->Button6, pagina->Button9})
        EXPECT_EQ(b->text(), "Eliminar...");
}

// "Nuevo" then "Cancelar" leaves the list as it was, but the identifier is
// spent; "Nuevo" accepted adds the policy under the next one, with its rows,
// and the save stores them.
TEST_F(PruebaPagina, NewPolicyCancelledLeavesTheListAndAcceptedIsSaved)
{
    // Both "Nuevo" calls run on 30001; h is the header table of article policies, compared before
    // and after as a joined string of id and name.
    carga(30001);
    MemTable& h = prov.Politicas.mPolitArt;
    const std::string antes = filas(h, {"POLITICA_PRECIOS_PROV_ID", "NOMBRE"});
    dialogos.expect<TfPolArtProv>([](TfPolArtProv& d) {
        // The first "Nuevo" gets -1 from the counter that the page keeps in ID_aux_PolArt.
        EXPECT_EQ(d.ID, -1);
        // Not among the supplier's lists: nothing chosen.
        EXPECT_TRUE(d.vListaPrecios->value().toString().isEmpty());
        EXPECT_FALSE(d.vVigencia->isChecked());
        EXPECT_FALSE(d.vFechaIni->isEnabled());
        EXPECT_EQ(d.PageControl1->currentWidget(), d.tabArticulos);
        // prov.Politicas.mAArts already holds 32001's article row, yet the dialog opened for a new
        // policy shows none of it.
        EXPECT_EQ(d.mAArts.recordCount(), 0); // none of the other policies' rows
        d.vNombre->setText("NO SE QUEDA");
        d.reject();
        return d.result();
    });
    pagina->Button2Click();
    EXPECT_EQ(filas(h, {"POLITICA_PRECIOS_PROV_ID", "NOMBRE"}), antes);
    // Cancelled, the header list is unchanged but the counter has still moved from -1 to -2.
    EXPECT_EQ(prov.Politicas.ID_aux_PolArt, -2);

    dialogos.expect<TfPolArtProv>([](TfPolArtProv& d) {
        // The accepted "Nuevo" takes -2, and the counter moves on to -3.
        EXPECT_EQ(d.ID, -2);
        d.vNombre->setText("DESCUENTO CLAVOS");
        d.vListaPrecios->setValue("LISTA GENERAL");
        d.vDescGral->setValue(3);
        d.vVigencia->setChecked(true);
        PonFecha(d.vFechaIni, QDate(2025, 1, 1));
        PonFecha(d.vFechaFin, QDate(2025, 6, 30));
        d.vExclusiva->setChecked(true);
        escribe(d.cxGrid2, "CLAVE_ARTICULO", "ALA-016");
        escribe(d.cxGrid2, "Descuento", "2.5");
        escribe(d.grClaPro, "GRUPO_LINEA_ID", 1);
        escribe(d.grClaPro, "Descuento", "1");
        d.accept();
        return d.result();
    });
    pagina->Button2Click();
    EXPECT_EQ(prov.Politicas.ID_aux_PolArt, -3);
    // filas joins fields with '|' and rows with ';'; the stored policy 32001 comes first, and the
    // new one keeps its negative id with dates written day/month/year before the save.
    EXPECT_EQ(filas(h,
                    {"POLITICA_PRECIOS_PROV_ID", "NOMBRE", "PROVEEDOR_ID", "NOMBRE_PRECIO_PROV", "DESCUENTO",
                     "ES_PERMANENTE", "FECHA_INI_VIGENCIA", "FECHA_FIN_VIGENCIA", "ES_DSCTO_EXCLUSIVO", "HABILITADA"}),
              "32001|DESCUENTO ACERO 2024|30001|LISTA GENERAL|5|S|||N|S;"
              "-2|DESCUENTO CLAVOS|30001|LISTA GENERAL|3|N|01/01/2025|30/06/2025|S|S");
    // Article rows of every article policy share one table and are told apart by
    // politica_precios_prov_id: 10015 belongs to 32001, 10016 to the new -2.
    EXPECT_EQ(filas(prov.Politicas.mAArts, {"ARTICULO_ID", "politica_precios_prov_id"}), "10015|32001;10016|-2");

    ASSERT_TRUE(guarda());
    // After the save the new policy is found by its name, so the test does not depend on which
    // identifier the database gave it.
    const QString id
        = empresa.valor("select politica_precios_prov_id from politicas_precios_prov where nombre='DESCUENTO CLAVOS'")
              .toString();
    ASSERT_FALSE(id.isEmpty());
    // Read back, the discount has six decimals and the dates come back as yyyy-mm-dd, for example
    // 01/01/2025 becomes 2025-01-01.
    EXPECT_EQ(texto("select proveedor_id||'|'||descuento||'|'||es_permanente||'|'||fecha_ini_vigencia||'|'||"
                    "fecha_fin_vigencia||'|'||es_dscto_exclusivo from politicas_precios_prov where "
                    "politica_precios_prov_id="
                    + id),
              "30001|3.000000|N|2025-01-01|2025-06-30|S");
    // list() gathers the matching rows into one string; exactly one article row and one group row
    // are expected for the new policy.
    EXPECT_EQ(texto("select list(clave_articulo||'|'||articulo_id||'|'||descuento) from dsctos_artpro_arts where "
                    "politica_precios_prov_id="
                    + id),
              "ALA-016|10016|2.500000");
    EXPECT_EQ(texto("select list(grupo_linea_id||'|'||descuento) from dsctos_artpro_grupos where "
                    "politica_precios_prov_id="
                    + id),
              "1|1.000000");
    // The other policy's rows stayed.
    EXPECT_EQ(texto("select count(*) from dsctos_artpro_arts where politica_precios_prov_id=32001"), "1");
}

// "Abrir" in edit mode: the policy's own rows, changed and taken back; a
// volume policy with its global discounts, saved and read back.
TEST_F(PruebaPagina, OpenedPolicyIsChangedAndSaved)
{
    carga(30001);
    // Button7 is the volume "Abrir"; the stored policy 36001 arrives with two global rows and two
    // article rows.
    dialogos.expect<TfPolPromVol>([](TfPolPromVol& d) {
        EXPECT_EQ(d.ID, 36001);
        EXPECT_EQ(d.vNombre->text(), "VOLUMEN VARILLA");
        EXPECT_FALSE(d.vVigencia->isChecked());
        EXPECT_EQ(d.mGlobal.recordCount(), 2);
        EXPECT_EQ(d.mAArts.recordCount(), 2);
        EXPECT_EQ(d.mAArts.asString(d.mAArts.rowAt(0), d.mAArts.needField("CLAVE_ARTICULO")), "VAR-038");
        d.show();
        QApplication::setActiveWindow(&d);
        // Each append opens the new row that the following escribe calls fill, in the global grid
        // and then in the lines grid.
        d.mGlobal.append();
        escribe(d.cxGrid3, "DESCUENTO", "6");
        escribe(d.cxGrid3, "Unidades", "1000");
        d.mALineas.append();
        escribe(d.cxGrid1, "LINEA_ARTICULO_ID", 5);
        escribe(d.cxGrid1, "Descuento", "4");
        escribe(d.cxGrid1, "Unidades", "600");
        d.vNombre->setText("VOLUMEN VARILLA Y ALAMBRE");
        d.accept();
        return d.result();
    });
    pagina->Button7Click();
    // The changed name is already in the page's header table before any save.
    EXPECT_EQ(filas(prov.Politicas.mPolitVol, {"NOMBRE"}), "VOLUMEN VARILLA Y ALAMBRE");
    ASSERT_TRUE(guarda());
    EXPECT_EQ(texto("select nombre from politicas_dsctos_vol_prov where pol_dscto_vol_prov_id=36001"),
              "VOLUMEN VARILLA Y ALAMBRE");
    // Units are cast to integer and ordered, so the two stored global rows plus the one added give
    // 100, 500, 1000 in that order.
    EXPECT_EQ(texto("select list(x, ';') from (select cast(unidades as integer)||'|'||descuento as x from "
                    "dsctos_vol_prov_glob where pol_dscto_vol_prov_id=36001 order by unidades)"),
              "100|2.000000;500|4.000000;1000|6.000000");
    EXPECT_EQ(texto("select list(x, ';') from (select cast(unidades as integer)||'|'||descuento as x from "
                    "dsctos_vol_prov_lineas where pol_dscto_vol_prov_id=36001 and linea_articulo_id=5 order by "
                    "unidades)"),
              "300|3.500000;600|4.000000");
    // The other supplier's volume policy is untouched.
    EXPECT_EQ(texto("select count(*) from dsctos_vol_prov_glob where pol_dscto_vol_prov_id=36002"), "1");
}

// An open-ended validity stays open through the dialog and the save.
TEST_F(PruebaPagina, AnOpenEndStaysOpen)
{
    // Supplier 30003 owns the open-ended promotion; the ASSERT stops the test at once if that
    // policy is not in the header table.
    carga(30003);
    MemTable& h = prov.Politicas.mPolitPromo;
    ASSERT_TRUE(h.locate("NOMBRE", "PROMOCION ABIERTA"));
    dialogos.expect<TfPolPromProv>([](TfPolPromProv& d) {
        EXPECT_TRUE(d.vVigencia->isChecked());
        EXPECT_EQ(FechaDe(d.vFechaIni), QDate(2024, 6, 1));
        // The end date comes back invalid, yet its editor stays enabled because validity is
        // checked.
        EXPECT_FALSE(FechaDe(d.vFechaFin).isValid());
        EXPECT_TRUE(d.vFechaFin->isEnabled());
        d.vDescGral->setValue(4.5);
        d.accept();
        return d.result();
    });
    pagina->btnDescPromClick();
    ASSERT_TRUE(guarda());
    // coalesce writes 'null' for a missing end date, so an open end cannot be mistaken for an
    // empty string in the joined result.
    EXPECT_EQ(texto("select descuento||'|'||es_permanente||'|'||fecha_ini_vigencia||'|'||coalesce(fecha_fin_vigencia, "
                    "'null') from politicas_dsctos_promo_prov where pol_dscto_promo_prov_id=34003"),
              "4.500000|N|2024-06-01|null");
}

// View mode: the dialogs show the policy read-only and nothing comes back;
// "Nuevo" and "Eliminar..." do nothing.
TEST_F(PruebaPagina, ViewModeOpensReadOnly)
{
    // In view mode the "Nuevo" and "Eliminar..." buttons are disabled, and calling their handlers
    // directly opens neither a dialog nor a question.
    carga(30001);
    pagina->aplicaModo(false);
    EXPECT_FALSE(pagina->Button2->isEnabled());
    EXPECT_FALSE(pagina->Button9->isEnabled());
    pagina->Button2Click(); // no dialog expected
    pagina->Button3Click(); // no question expected
    dialogos.expect<TfPolArtProv>([](TfPolArtProv& d) {
        EXPECT_FALSE(d.Edit);
        EXPECT_TRUE(d.vNombre->isReadOnly());
        EXPECT_TRUE(d.vListaPrecios->isReadOnly());
        EXPECT_FALSE(d.cxGrid2->isEditingAllowed());
        EXPECT_FALSE(d.vFechaIni->isEnabled());
        // The dialog shows only 32001's rows: one group, one line, one article.
        EXPECT_EQ(d.mAGrupo.recordCount(), 1);
        EXPECT_EQ(d.mALineas.recordCount(), 1);
        EXPECT_EQ(d.mAArts.recordCount(), 1);
        d.vNombre->setText("CAMBIADO"); // as code could; nothing comes back
        d.accept();
        return d.result();
    });
    pagina->bAbrirPolPreClick();
    // The header keeps its stored name after the view dialog is accepted.
    EXPECT_EQ(filas(prov.Politicas.mPolitArt, {"NOMBRE"}), "DESCUENTO ACERO 2024");
}

// A per-article policy stored without a price list: opened in edit mode it
// asks for one before it is accepted; in view mode it closes.
TEST_F(PruebaPagina, APolicyWithoutPriceListAsksForOne)
{
    // In 30003 the article policy is stored with an empty price list, so the first accept is
    // refused with its message and the dialog stays unaccepted until a list is chosen.
    carga(30003);
    dialogos.expect<TfPolArtProv>([&](TfPolArtProv& d) {
        EXPECT_EQ(d.vNombre->text(), "DESCUENTO SIN LISTA");
        EXPECT_TRUE(d.vListaPrecios->value().toString().isEmpty());
        mensajes.expect("La lista de precios no ha sido indicada", Aviso, Msg::Info);
        d.accept();
        EXPECT_NE(d.result(), int(QDialog::Accepted));
        d.vListaPrecios->setValue("Precio de última compra");
        d.accept();
        return d.result();
    });
    pagina->bAbrirPolPreClick();
    // The chosen list is written back to the header table.
    EXPECT_EQ(filas(prov.Politicas.mPolitArt, {"NOMBRE_PRECIO_PROV"}), "Precio de última compra");
}

// Button6 is the promotion "Eliminar..."; answering No keeps the single promotion of 30001, and
// answering Yes removes it.
TEST_F(PruebaPagina, RemovingAPolicyAsksFirst)
{
    carga(30001);
    mensajes.expect("¿Desea eliminar la política?", "Confirmar", Msg::Question, Msg::No);
    pagina->Button6Click();
    EXPECT_EQ(prov.Politicas.mPolitPromo.recordCount(), 1);
    mensajes.expect("¿Desea eliminar la política?", "Confirmar", Msg::Question, Msg::Yes);
    pagina->Button6Click();
    EXPECT_EQ(prov.Politicas.mPolitPromo.recordCount(), 0);
    // Nothing left: each button says so.
    prov.Politicas.vacia();
    // After vacia, each button is paired with the message it shows instead of opening a dialog or
    // asking; the article "Abrir" and the article "Eliminar..." share one message.
    const std::pair<void (PaginaDescuentos::*)(), const char*> casos[] = {
        {&PaginaDescuentos::bAbrirPolPreClick, "El proveedor no tiene políticas de descuento por artículo."},
        {&PaginaDescuentos::Button3Click, "El proveedor no tiene políticas de descuento por artículo."},
        {&PaginaDescuentos::btnDescPromClick, "El proveedor no tiene políticas de descuento por promoción."},
        {&PaginaDescuentos::Button9Click, "El proveedor no tiene políticas de descuento por volumen."},
    };
    for (const auto& [boton, texto] : casos) {
        mensajes.expect(QString::fromUtf8(texto), Aviso, Msg::Info);
        (pagina.get()->*boton)();
    }
    // The removal reaches the database on save: no promotion policy is left for 30001.
    ASSERT_TRUE(guarda());
    EXPECT_EQ(texto("select count(*) from politicas_dsctos_promo_prov where proveedor_id=30001"), "0");
}

// A picture of the page for a look by eye: only when MERVANE_CAPTURAS names
// a folder.
TEST_F(PruebaPagina, CapturaDeLaPagina)
{
    // The capture is skipped unless the variable names a folder; processEvents lets the page lay
    // out before grab.
    const QString carpeta = qEnvironmentVariable("MERVANE_CAPTURAS");
    if (carpeta.isEmpty())
        GTEST_SKIP() << "MERVANE_CAPTURAS not set";
    carga(30003);
    QApplication::processEvents();
    pagina->grab().save(carpeta + "/pagina_descuentos.png");
}

} // namespace

// Rows read from the database with a discount of 0 (or a volume's global
// row of 0 units) are not rows the user left unfinished: "Aceptar" of each
// kind keeps them as they are, and the save writes them back.
TEST_F(PruebaPagina, StoredRowsWithZeroAreKeptAsTheyAre)
{
    // Four stored rows are changed to a discount of 0 or to 0 units before the supplier is loaded,
    // so the dialogs meet zeros that came from the database.
    empresa.ejecuta({"update dsctos_artpro_grupos set descuento = 0 where dscto_artpro_grupo_id = 33001",
                     "update dsctos_promo_prov_lineas set descuento = 0 where dscto_promo_prov_linea_id = 35002",
                     "update dsctos_vol_prov_glob set unidades = 0 where dscto_vol_prov_glob_id = 37001",
                     "update dsctos_vol_prov_grupos set descuento = 0 where dscto_vol_prov_grupo_id = 37004"});
    // Each row is tagged with a two-letter code for its policy kind and table, so one list of
    // strings covers all ten detail tables of 30001's three policies.
    const QString renglones = QStringLiteral(
        "select 'AG' || grupo_linea_id || '|' || descuento as x from dsctos_artpro_grupos "
        "where politica_precios_prov_id = 32001 union all "
        "select 'AL' || linea_articulo_id || '|' || descuento from dsctos_artpro_lineas "
        "where politica_precios_prov_id = 32001 union all "
        "select 'AA' || articulo_id || '|' || descuento from dsctos_artpro_arts "
        "where politica_precios_prov_id = 32001 union all "
        "select 'PG' || grupo_linea_id || '|' || descuento from dsctos_promo_prov_grupos "
        "where pol_dscto_promo_prov_id = 34001 union all "
        "select 'PL' || linea_articulo_id || '|' || descuento from dsctos_promo_prov_lineas "
        "where pol_dscto_promo_prov_id = 34001 union all "
        "select 'PA' || articulo_id || '|' || descuento from dsctos_promo_prov_arts "
        "where pol_dscto_promo_prov_id = 34001 union all "
        "select 'VG' || unidades || '|' || descuento from dsctos_vol_prov_glob "
        "where pol_dscto_vol_prov_id = 36001 union all "
        "select 'VR' || grupo_linea_id || '|' || unidades || '|' || descuento from dsctos_vol_prov_grupos "
        "where pol_dscto_vol_prov_id = 36001 union all "
        "select 'VL' || linea_articulo_id || '|' || unidades || '|' || descuento from dsctos_vol_prov_lineas "
        "where pol_dscto_vol_prov_id = 36001 union all "
        "select 'VA' || articulo_id || '|' || unidades || '|' || descuento from dsctos_vol_prov_arts "
        "where pol_dscto_vol_prov_id = 36001");
    const QStringList antes = empresa.filas(renglones);
    // Checks that the updates hit rows of these policies before any dialog runs; if not, the
    // message shows every tagged row that was read.
    ASSERT_TRUE(antes.contains("AG2|0.000000") && antes.contains("PL5|0.000000")) << antes.join(' ').toStdString();
    carga(30001);
    // Accepts without touching anything and expects the dialog to close accepted, naming the
    // dialog when it is refused.
    const auto acepta = [](QDialog& d) {
        d.accept();
        EXPECT_EQ(d.result(), int(QDialog::Accepted)) << d.objectName().toStdString();
        return d.result();
    };
    dialogos.expect<TfPolArtProv>(acepta);
    pagina->bAbrirPolPreClick();
    dialogos.expect<TfPolPromProv>(acepta);
    pagina->btnDescPromClick();
    dialogos.expect<TfPolPromVol>(acepta);
    pagina->Button7Click();
    // Zero pending means each of the three scripted dialogs was opened once.
    EXPECT_EQ(dialogos.pending(), 0);
    ASSERT_TRUE(guarda());
    // After "Aceptar" of each kind and the save, the tagged rows read back equal those read
    // before, zeros included.
    EXPECT_EQ(empresa.filas(renglones), antes);
}
