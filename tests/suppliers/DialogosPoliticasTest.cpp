// The supplier's policy dialogs and the price-list dialog on the fixture
// company: rows typed and ended with Enter or left for "Aceptar", refused
// rows, the checks on acceptance, view mode, typed and picked article keys
// (a discontinued one above all).
#include "articles/ui/Tfcat_articulos_lista.h"
#include "platform/MemTableModel.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/CellPainter.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "suppliers/PoliticasPrueba.h"
#include "suppliers/ui/TfListaPreciosProv.h"
#include "suppliers/ui/TfPolArtProv.h"
#include "suppliers/ui/TfPolPromProv.h"
#include "suppliers/ui/TfPolPromVol.h"
#include "support/ListasPrueba.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

const QString Aviso = QStringLiteral("Aviso del sistema");

class DialogosPoliticas : public PruebaLista {
protected:
    template <class D> std::unique_ptr<D> abre(bool edit = true, int id = -1)
    {
        auto d = std::make_unique<D>();
        d->ID = id;
        d->cargaDetalles({});
        d->nuevaPolitica();
        d->preparaModo(edit);
        d->show();
        QApplication::setActiveWindow(d.get());
        return d;
    }
    static void enter(DataGrid* g)
    {
        QWidget* foco = QApplication::focusWidget();
        pulsa(foco ? foco : g, Qt::Key_Return);
    }
    static std::string campoActual(DataGrid* g)
    {
        const int f = g->memModel()->fieldOfColumn(g->currentIndex().column());
        return f < 0 ? std::string() : g->table()->fieldDef(f).name.toUpper().toStdString();
    }
    // Clicks "Aceptar": whether the dialog closed accepted.
    static bool acepta(QDialog& d)
    {
        d.setResult(QDialog::Rejected);
        static_cast<QPushButton*>(d.findChild<QPushButton*>(QStringLiteral("Aceptar")))->click();
        return d.result() == QDialog::Accepted && !d.isVisible();
    }
};

TEST_F(DialogosPoliticas, CaptionsTabsAndColumnsOfEachKind)
{
    struct Caso {
        std::unique_ptr<TfPoliticaProveedor> d;
        QString titulo;
        QString pestana;
        QStringList articulos;
    };
    std::vector<Caso> casos;
    casos.push_back({std::make_unique<TfPolArtProv>(),
                     "Política de descuentos por artículo",
                     "Artículos",
                     {"Clave", "Nombre", "Descto. (%)"}});
    casos.push_back({std::make_unique<TfPolPromProv>(),
                     "Política de descuentos por promoción",
                     "Grupos de líneas",
                     {"Clave", "Nombre", "Descto. (%)"}});
    casos.push_back({std::make_unique<TfPolPromVol>(),
                     "Política de descuentos por volumen",
                     "Grupos de líneas",
                     {"Clave", "Nombre", "Descto. (%)", "U. mínimas"}});
    for (Caso& c : casos) {
        SCOPED_TRACE(c.titulo.toStdString());
        EXPECT_EQ(c.d->windowTitle(), c.titulo);
        EXPECT_EQ(c.d->PageControl1->tabText(c.d->PageControl1->currentIndex()), c.pestana);
        QStringList vistas;
        for (int col = 0; col < c.d->cxGrid2->model()->columnCount(); ++col)
            if (!c.d->cxGrid2->isColumnHidden(col))
                vistas << c.d->cxGrid2->model()->headerData(col, Qt::Horizontal).toString();
        EXPECT_EQ(vistas, c.articulos);
        EXPECT_GT(c.d->mGrupo.recordCount(), 0);
        EXPECT_GT(c.d->mLineas.recordCount(), 0);
    }
}

// A group and a line ended with Enter, then an article typed by its key and
// ended with Enter: each row belongs to the policy and a new row waits.
TEST_F(DialogosPoliticas, EnterEndsRowsAndTheAcceptedPolicyKeepsThem)
{
    auto d = abre<TfPolArtProv>(true, -3);
    d->mPrecios.appendRecord({"LISTA GENERAL", "LG"});
    d->vNombre->setText("DESCUENTO FERRETERÍA");
    d->vListaPrecios->setValue("LISTA GENERAL");
    d->vDescGral->setValue(2.5);

    d->PageControl1->setCurrentWidget(d->tabGrupos);
    escribe(d->grClaPro, "GRUPO_LINEA_ID", 1);
    enter(d->grClaPro);
    EXPECT_EQ(campoActual(d->grClaPro), "DESCUENTO");
    escribe(d->grClaPro, "Descuento", "4");
    enter(d->grClaPro);
    EXPECT_EQ(d->mAGrupo.state(), MemTable::State::Insert); // the next row
    EXPECT_EQ(campoActual(d->grClaPro), "GRUPO_LINEA_ID");

    d->PageControl1->setCurrentWidget(d->tabArticulos);
    escribe(d->cxGrid2, "CLAVE_ARTICULO", "VAR-038");
    EXPECT_EQ(d->mAArts.asInteger(d->mAArts.currentRow(), d->mAArts.needField("ARTICULO_ID")), 10015);
    enter(d->cxGrid2);
    EXPECT_EQ(campoActual(d->cxGrid2), "NOMBRE");
    enter(d->cxGrid2);
    EXPECT_EQ(campoActual(d->cxGrid2), "DESCUENTO");
    escribe(d->cxGrid2, "Descuento", "1.5");
    enter(d->cxGrid2);
    EXPECT_EQ(campoActual(d->cxGrid2), "CLAVE_ARTICULO");

    EXPECT_TRUE(acepta(*d));
    EXPECT_EQ(columna(d->mAGrupo, "GRUPO_LINEA_ID"), "1");
    EXPECT_EQ(columna(d->mAGrupo, "politica_precios_prov_id"), "-3");
    EXPECT_EQ(columna(d->mAArts, "ARTICULO_ID"), "10015");
    EXPECT_EQ(columna(d->mAArts, "CLAVE_ARTICULO"), "VAR-038");
    EXPECT_EQ(columna(d->mAArts, "politica_precios_prov_id"), "-3");
    EXPECT_EQ(d->mAArts.asMoney(d->mAArts.rowAt(0), d->mAArts.needField("Descuento")), Currency::fromDouble(1.5));
}

// Rows typed and confirmed with "Aceptar" without their last Enter are kept
// when complete, dropped when empty and refused with a message otherwise.
TEST_F(DialogosPoliticas, RowsLeftForAceptarAreKeptOrRefusedNeverDropped)
{
    auto d = abre<TfPolPromProv>(true, 34001);
    d->vNombre->setText("PROMO");
    // A complete group row still being typed (not posted).
    d->mAGrupo.append();
    d->mAGrupo.fieldByName("GRUPO_LINEA_ID").setInteger(2);
    d->mAGrupo.fieldByName("Descuento").setMoney(Currency::fromDouble(3));
    // A complete line row posted without its Enter.
    escribe(d->cxGrid1, "LINEA_ARTICULO_ID", 5);
    escribe(d->cxGrid1, "Descuento", "2");
    // An untouched new article row.
    d->mAArts.append();
    EXPECT_TRUE(acepta(*d));
    EXPECT_EQ(columna(d->mAGrupo, "GRUPO_LINEA_ID"), "2");
    EXPECT_EQ(columna(d->mAGrupo, "pol_dscto_promo_prov_id"), "34001");
    EXPECT_EQ(columna(d->mALineas, "LINEA_ARTICULO_ID"), "5");
    EXPECT_EQ(columna(d->mALineas, "pol_dscto_promo_prov_id"), "34001");
    EXPECT_EQ(d->mAArts.recordCount(), 0);

    // A group without its discount: Enter does not end it, "Aceptar" says
    // what it lacks and stays open with the row.
    auto e = abre<TfPolPromProv>(true, -1);
    e->vNombre->setText("PROMO");
    e->PageControl1->setCurrentWidget(e->tabGrupos);
    escribe(e->grClaPro, "GRUPO_LINEA_ID", 3);
    enter(e->grClaPro);
    enter(e->grClaPro);
    EXPECT_EQ(e->mAGrupo.recordCount(), 1); // no new row
    e->PageControl1->setCurrentWidget(e->tabArticulos);
    mensajes.expect("Indique el grupo de líneas y su descuento", Aviso, Msg::Info);
    EXPECT_FALSE(acepta(*e));
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->PageControl1->currentWidget(), e->tabGrupos);
    EXPECT_EQ(campoActual(e->grClaPro), "DESCUENTO");
    EXPECT_EQ(columna(e->mAGrupo, "GRUPO_LINEA_ID"), "3");
    escribe(e->grClaPro, "Descuento", "7");
    EXPECT_TRUE(acepta(*e));
    EXPECT_EQ(columna(e->mAGrupo, "pol_dscto_promo_prov_id"), "-1");
}

TEST_F(DialogosPoliticas, RepeatedRowsAreRefusedWithTheKindsMessage)
{
    auto d = abre<TfPolArtProv>();
    d->PageControl1->setCurrentWidget(d->tabGrupos);
    for (const char* clave : {"MAL-066", "VAR-038"}) {
        escribe(d->cxGrid2, "CLAVE_ARTICULO", clave);
        enter(d->cxGrid2);
        enter(d->cxGrid2);
        enter(d->cxGrid2);
    }
    escribe(d->cxGrid2, "CLAVE_ARTICULO", "MAL-066");
    enter(d->cxGrid2);
    enter(d->cxGrid2);
    mensajes.expect("Este artículo ya se encuentra registrado.", Aviso, Msg::Info);
    enter(d->cxGrid2);
    mensajes.verify();
    EXPECT_EQ(d->PageControl1->currentWidget(), d->tabArticulos);
    EXPECT_EQ(campoActual(d->cxGrid2), "CLAVE_ARTICULO");
    EXPECT_TRUE(d->mAArts.isEditing()); // open for correction
    d->mAArts.cancel();
    EXPECT_EQ(columna(d->mAArts, "ARTICULO_ID"), "10017|10015");

    mensajes.expect("Este grupo de líneas ya se encuentra registrado.", Aviso, Msg::Info);
    mensajes.expect("Esta línea ya se encuentra registrada.", Aviso, Msg::Info);
    for (DataGrid* g : {d->grClaPro, d->cxGrid1}) {
        const QString campo = g == d->grClaPro ? "GRUPO_LINEA_ID" : "LINEA_ARTICULO_ID";
        escribe(g, campo, 4);
        escribe(g, "Descuento", "1");
        enter(g);
        escribe(g, campo, 4);
        EXPECT_EQ(g->table()->recordCount(), 2);
        g->table()->cancel();
        EXPECT_EQ(g->table()->recordCount(), 1);
    }
}

// Volume: the same article once per number of units; the refused row asks
// for other units.
TEST_F(DialogosPoliticas, VolumeTakesAnArticleOncePerNumberOfUnits)
{
    auto d = abre<TfPolPromVol>(true, -2);
    d->vNombre->setText("VOLUMEN");
    d->PageControl1->setCurrentWidget(d->tabArticulos);
    const std::pair<const char*, const char*> filas[] = {{"VAR-038", "10"}, {"VAR-038", "50"}};
    for (const auto& [clave, unidades] : filas) {
        escribe(d->cxGrid2, "CLAVE_ARTICULO", clave);
        escribe(d->cxGrid2, "Descuento", "2");
        escribe(d->cxGrid2, "Unidades", unidades);
        enter(d->cxGrid2);
    }
    EXPECT_EQ(columna(d->mAArts, "Unidades"), "10|50|"); // and a new row waits
    escribe(d->cxGrid2, "CLAVE_ARTICULO", "VAR-038");
    escribe(d->cxGrid2, "Descuento", "3");
    escribe(d->cxGrid2, "Unidades", "10");
    mensajes.expect("Estas unidades ya se encuentran registradas.", Aviso, Msg::Info);
    enter(d->cxGrid2);
    mensajes.verify();
    EXPECT_EQ(campoActual(d->cxGrid2), "UNIDADES");
    EXPECT_TRUE(d->mAArts.isEditing()); // open for correction
    d->mAArts.cancel();
    EXPECT_EQ(columna(d->mAArts, "Unidades"), "10|50");

    // The global discount is asked for; then given, the dialog closes.
    mensajes.expect("El descuento general no ha sido indicado", Aviso, Msg::Info);
    EXPECT_FALSE(acepta(*d));
    EXPECT_EQ(QApplication::focusWidget(), d->cxGrid3);
    EXPECT_EQ(d->mGlobal.recordCount(), 1); // entering it started a row
    escribe(d->cxGrid3, "DESCUENTO", "5");
    enter(d->cxGrid3);
    EXPECT_EQ(campoActual(d->cxGrid3), "UNIDADES");
    escribe(d->cxGrid3, "Unidades", "100");
    enter(d->cxGrid3);
    EXPECT_EQ(d->mGlobal.state(), MemTable::State::Insert); // the next row
    EXPECT_EQ(campoActual(d->cxGrid3), "DESCUENTO");
    EXPECT_TRUE(acepta(*d));
    EXPECT_EQ(columna(d->mGlobal, "Unidades"), "100");
    EXPECT_EQ(columna(d->mGlobal, "POL_DSCTO_VOL_PROV_ID"), "-2");
    EXPECT_EQ(d->mAArts.recordCount(), 2);
}

TEST_F(DialogosPoliticas, MissingNameOrPriceListKeepsTheDialogOpenWithItsData)
{
    auto d = abre<TfPolArtProv>();
    d->vListaPrecios->setValue(QString());
    escribe(d->cxGrid2, "CLAVE_ARTICULO", "ALA-016");
    mensajes.expect("El nombre de la politica de descuentos no ha sido indicado", Aviso, Msg::Info);
    EXPECT_FALSE(acepta(*d));
    EXPECT_EQ(QApplication::focusWidget(), d->vNombre);
    d->vNombre->setText("  ");
    mensajes.expect("El nombre de la politica de descuentos no ha sido indicado", Aviso, Msg::Info);
    EXPECT_FALSE(acepta(*d));
    d->vNombre->setText("ACERO");
    mensajes.expect("La lista de precios no ha sido indicada", Aviso, Msg::Info);
    EXPECT_FALSE(acepta(*d));
    EXPECT_EQ(QApplication::focusWidget(), d->vListaPrecios);
    EXPECT_EQ(columna(d->mAArts, "ARTICULO_ID"), "10016");
    EXPECT_EQ(d->vNombre->text(), "ACERO");
    // Cancelling never checks.
    d->reject();
    EXPECT_EQ(d->result(), QDialog::Rejected);
    EXPECT_FALSE(d->isVisible());
}

TEST_F(DialogosPoliticas, ANewPriceListMayNotRepeatAName)
{
    auto d = abre<TfPolArtProv>();
    d->mPrecios.appendRecord({"LISTA GENERAL", "LG"});
    d->mPrecios.appendRecord({"Precio de última compra", "U"});
    d->nuevaPolitica();
    EXPECT_EQ(d->vListaPrecios->value().toString(), "Precio de última compra");
    dialogos.expect<TfListaPreciosProv>([&](TfListaPreciosProv& l) {
        EXPECT_EQ(l.windowTitle(), "Lista de precios");
        l.vNombre->setText(" LISTA GENERAL ");
        mensajes.expect("El precio especificado ya existe", Aviso, Msg::Info);
        l.show();
        QApplication::setActiveWindow(&l);
        l.Aceptar->click();
        EXPECT_TRUE(l.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), l.vNombre);
        l.vNombre->setText(" LISTA MAYOREO ");
        l.Aceptar->click();
        return l.result();
    });
    d->NuevaListadePrecios1->trigger();
    EXPECT_EQ(columna(d->mPrecios, "Nombre"), "LISTA GENERAL|LISTA MAYOREO|Precio de última compra");
    EXPECT_EQ(d->vListaPrecios->value().toString(), "Precio de última compra"); // offered, not chosen
    // Cancelling the small dialog always closes it.
    dialogos.expect<TfListaPreciosProv>(
        ModalScript::reject([](QDialog& l) { static_cast<TfListaPreciosProv&>(l).vNombre->setText("LISTA GENERAL"); }));
    d->NuevaListadePrecios1->trigger();
    EXPECT_EQ(d->mPrecios.recordCount(), 3);
}

TEST_F(DialogosPoliticas, ViewModeIsReadOnlyAndClosesWithoutChecks)
{
    auto d = abre<TfPolPromVol>(false, 36001);
    d->vVigencia->setChecked(true);
    d->vVigenciaClick();
    EXPECT_FALSE(d->vFechaIni->isEnabled());
    EXPECT_FALSE(d->vFechaFin->isEnabled());
    EXPECT_TRUE(d->vNombre->isReadOnly());
    for (DataGrid* g : {d->grClaPro, d->cxGrid1, d->cxGrid2, d->cxGrid3})
        EXPECT_FALSE(g->isEditingAllowed());
    d->cxGrid3->setFocus();
    EXPECT_EQ(d->mGlobal.recordCount(), 0); // no row started
    pulsa(d->cxGrid2, Qt::Key_F4);          // no picker
    EXPECT_TRUE(acepta(*d));                // blank name, no global discount: nothing to check

    // No new price list is offered in view mode; in edit mode it is.
    for (const bool edit : {false, true}) {
        auto a = abre<TfPolArtProv>(edit);
        EXPECT_EQ(a->NuevaListadePrecios1->isEnabled(), edit);
    }
}

// A discontinued article: its typed key is refused and emptied from a new
// row, a completed row keeps its key, and a picked one touches no completed
// row. An article that is discontinued later shows its name in red.
TEST_F(DialogosPoliticas, DiscontinuedArticlesAreRefusedAndShownInRed)
{
    auto d = abre<TfPolArtProv>();
    d->PageControl1->setCurrentWidget(d->tabArticulos);
    mensajes.expect("El artículo está dado de baja", "Aviso", Msg::Info);
    escribe(d->cxGrid2, "CLAVE_ARTICULO", "CAR-005");
    mensajes.verify();
    const int fClave = d->mAArts.needField("CLAVE_ARTICULO");
    EXPECT_EQ(d->mAArts.asString(d->mAArts.rowAt(0), fClave), "");
    EXPECT_EQ(campoActual(d->cxGrid2), "CLAVE_ARTICULO");

    escribe(d->cxGrid2, "CLAVE_ARTICULO", "VAR-038");
    enter(d->cxGrid2);
    enter(d->cxGrid2);
    enter(d->cxGrid2); // a new row waits
    d->mAArts.cancel();
    d->mAArts.first();
    // Typing over a completed row's key: refused keys give the old one back.
    mensajes.expect("El artículo está dado de baja", "Aviso", Msg::Info);
    escribe(d->cxGrid2, "CLAVE_ARTICULO", "CAR-005");
    mensajes.expect("La clave del artículo tecleado no existe.", Aviso, Msg::Info);
    escribe(d->cxGrid2, "CLAVE_ARTICULO", "NO-EXISTE");
    EXPECT_EQ(columna(d->mAArts, "CLAVE_ARTICULO"), "VAR-038");
    EXPECT_EQ(columna(d->mAArts, "ARTICULO_ID"), "10015");

    // Picked from the list on the completed row.
    mensajes.expect("El artículo está dado de baja", "Aviso", Msg::Info);
    d->AsignaArticulo(10047, 1, "CAR-005");
    EXPECT_EQ(columna(d->mAArts, "CLAVE_ARTICULO"), "VAR-038");
    EXPECT_FALSE(d->mAArts.isEditing());
    // A good one picked on a completed row goes into a new row.
    d->AsignaArticulo(10016, 1, "ALA-016");
    EXPECT_EQ(columna(d->mAArts, "ARTICULO_ID"), "10015|10016");
    mensajes.expect("La clave del artículo tecleado no existe.", Aviso, Msg::Info);
    d->AsignaArticulo(0, 1, "");

    // Stored before it was discontinued: drawn in red.
    d->mAArts.appendRecord({10047, "CARRETILLA 5 PIES CUBICOS", 0, -1, "CAR-005", "B"});
    const int pos = d->mAArts.recordCount() - 1;
    QImage imagen(200, 22, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    auto pinta = [&](int fila) {
        imagen.fill(Qt::white);
        QPainter p(&imagen);
        QStyleOptionViewItem o;
        o.rect = QRect(0, 0, 200, 22);
        o.palette = d->cxGrid2->palette();
        o.font = d->cxGrid2->font();
        o.state = QStyle::State_Enabled;
        const QModelIndex i = d->cxGrid2->model()->index(fila, d->cxGrid2->memModel()->columnOfField("Nombre"));
        return d->cxGrid2->cellPainter()->paintCell(&p, o, i);
    };
    auto hayRojo = [&] {
        for (int y = 0; y < imagen.height(); ++y)
            for (int x = 0; x < imagen.width(); ++x) {
                const QColor c = imagen.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(pinta(pos));
    EXPECT_TRUE(hayRojo());
    EXPECT_FALSE(pinta(0)); // an article still active: the grid draws it
}

// F4 in the articles grid opens the article list as a picker; each article
// added there fills a row.
TEST_F(DialogosPoliticas, F4OpensTheArticlePicker)
{
    auto d = abre<TfPolPromProv>(true, -4);
    d->PageControl1->setCurrentWidget(d->tabArticulos);
    // A row typed without its Enter keeps its article.
    escribe(d->cxGrid2, "CLAVE_ARTICULO", "ALA-016");
    escribe(d->cxGrid2, "Descuento", "2");
    d->cxGrid2->setFocus();
    dialogos.expect(QStringLiteral("SelectorArticulos"), [](QDialog& v) {
        auto* lista = v.findChild<Tfcat_articulos_lista*>();
        EXPECT_TRUE(lista);
        if (!lista)
            return int(QDialog::Rejected);
        EXPECT_EQ(lista->Tipo, 5);
        lista->AddArt(10015, 1, "VAR-038");
        lista->AddArt(10017, 1, "MAL-066");
        return int(QDialog::Rejected);
    });
    pulsa(QApplication::focusWidget(), Qt::Key_F4);
    dialogos.verify();
    EXPECT_EQ(columna(d->mAArts, "ARTICULO_ID"), "10016|10015|10017");
    EXPECT_EQ(columna(d->mAArts, "pol_dscto_promo_prov_id"), "-4|-4|-4");
    EXPECT_EQ(columna(d->mAArts, "Descuento"), "2|0|0");
}

// Pictures of the dialogs for a look by eye: only when MERVANE_CAPTURAS
// names a folder.
TEST_F(DialogosPoliticas, CapturasDeLosDialogos)
{
    const QString carpeta = qEnvironmentVariable("MERVANE_CAPTURAS");
    if (carpeta.isEmpty())
        GTEST_SKIP() << "MERVANE_CAPTURAS not set";
    auto art = abre<TfPolArtProv>();
    art->mPrecios.appendRecord({"LISTA GENERAL", "LG"});
    art->vNombre->setText("DESCUENTO ACERO 2024");
    art->vListaPrecios->setValue("LISTA GENERAL");
    art->vDescGral->setValue(5);
    art->vVigencia->setChecked(true);
    escribe(art->cxGrid2, "CLAVE_ARTICULO", "VAR-038");
    escribe(art->cxGrid2, "Descuento", "1.5");
    art->AsignaArticulo(10017, 1, "MAL-066");
    art->mAArts.appendRecord({10047, "CARRETILLA 5 PIES CUBICOS", 0, -1, "CAR-005", "B"});
    QApplication::processEvents();
    art->grab().save(carpeta + "/politica_articulo.png");

    auto prom = abre<TfPolPromProv>();
    prom->vNombre->setText("PROMOCION FIN DE AÑO");
    prom->vDescGral->setValue(8);
    escribe(prom->grClaPro, "GRUPO_LINEA_ID", 2);
    escribe(prom->grClaPro, "Descuento", "2");
    QApplication::processEvents();
    prom->grab().save(carpeta + "/politica_promocion.png");

    auto vol = abre<TfPolPromVol>();
    vol->vNombre->setText("VOLUMEN VARILLA");
    escribe(vol->cxGrid3, "DESCUENTO", "2");
    escribe(vol->cxGrid3, "Unidades", "100");
    escribe(vol->grClaPro, "GRUPO_LINEA_ID", 2);
    escribe(vol->grClaPro, "Descuento", "3");
    escribe(vol->grClaPro, "Unidades", "50");
    QApplication::processEvents();
    vol->grab().save(carpeta + "/politica_volumen.png");

    TfListaPreciosProv lista;
    lista.vNombre->setText("LISTA MAYOREO");
    lista.show();
    QApplication::processEvents();
    lista.grab().save(carpeta + "/lista_precios.png");
}

} // namespace
