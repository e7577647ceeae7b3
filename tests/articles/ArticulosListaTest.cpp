// The article list against the fixture company FERREMAX (55 articles).
#include "articles/ui/Tfcat_articulos_lista.h"
#include "platform/ui/DataGrid.h"
#include "session/Sesion.h"
#include "support/ListasPrueba.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>
#include <set>

namespace {

using Ids = std::vector<int>;
using L = Tfcat_articulos_lista;

// Columns of the article grid.
enum { cClave, cArticulo, cAlm, cJgo, cEstatus, cLinea, cUCompra, cUVenta, cUltCompra };

// Articles 20000 and on, named EXTRA and their number.
void agregaArticulos(int cuantos)
{
    ejecutaBloque(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN\n"
                                 "  WHILE (I < %1) DO BEGIN\n"
                                 "    INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, ESTATUS)\n"
                                 "    VALUES (20000 + :I, 'EXTRA ' || :I, 'A');\n"
                                 "    I = I + 1;\n"
                                 "  END\n"
                                 "END")
                      .arg(cuantos));
}

// Whether some pixel between x0 and x1 (any row) has the colour.
bool tieneColor(const QImage& imagen, int x0, int x1, const QColor& color)
{
    for (int x = std::max(0, x0); x < std::min(imagen.width(), x1); ++x) {
        for (int y = 0; y < imagen.height(); ++y) {
            if (imagen.pixelColor(x, y) == color)
                return true;
        }
    }
    return false;
}

class ListaArticulos : public PruebaLista {
protected:
    ListaArticulos() { lista = std::make_unique<L>(); }

    // Loads and searches by name with the similar-words box as asked.
    void carga(bool similares = false)
    {
        cargaCompleta(*lista);
        marcaSimilares(*lista, similares);
    }
    Ids busca(const QString& texto) { return ::busca(*lista, texto); }

    std::unique_ptr<L> lista;
};

TEST_F(ListaArticulos, LoadsEveryArticleWithItsPrincipalKeyLineAndLastPurchase)
{
    carga();
    EXPECT_EQ(lista->mArt.totalCount(), 55);
    EXPECT_EQ(lista->mArt.recordCount(), 55);
    EXPECT_EQ(lista->mArt.objectName(), "mArt");
    EXPECT_EQ(lista->windowTitle(), "Artículos");
    EXPECT_EQ(lista->vCant->text(), "por favor espere");
    EXPECT_FALSE(lista->pAviso->isVisible());

    EXPECT_EQ(textoDe(*lista, 10001, cClave), "TOR-038");      // principal key, not the bar code
    EXPECT_EQ(textoDe(*lista, 10043, cClave), "7501000100438"); // no principal key: the one it has
    EXPECT_EQ(textoDe(*lista, 10042, cClave), "");              // no key at all, still listed
    EXPECT_EQ(textoDe(*lista, 10001, cArticulo), "TORNILLO 3/8");
    EXPECT_EQ(textoDe(*lista, 10001, cLinea), "Tornillería");
    EXPECT_EQ(textoDe(*lista, 10046, cLinea), "");              // no line (outer join)
    EXPECT_EQ(textoDe(*lista, 10001, cUCompra), "CAJA");
    EXPECT_EQ(textoDe(*lista, 10001, cUVenta), "PZA");
    EXPECT_EQ(textoDe(*lista, 10021, cJgo), "S");
    EXPECT_EQ(textoDe(*lista, 10021, cAlm), "N");
    // Statuses through their texts.
    EXPECT_EQ(textoDe(*lista, 10001, cEstatus), "Activo");
    EXPECT_EQ(textoDe(*lista, 10024, cEstatus), "Susp. compras");
    EXPECT_EQ(textoDe(*lista, 10031, cEstatus), "Susp. ventas");
    EXPECT_EQ(textoDe(*lista, 10032, cEstatus), "Susp. compras y ventas");
    EXPECT_EQ(textoDe(*lista, 10047, cEstatus), "Baja");
    // Last purchase: receptions and purchases not cancelled; "-" when none.
    EXPECT_EQ(textoDe(*lista, 10001, cUltCompra), "10/Ago/2024");
    EXPECT_EQ(textoDe(*lista, 10015, cUltCompra), "15/Mar/2024"); // the later one is cancelled
    EXPECT_EQ(textoDe(*lista, 10012, cUltCompra), "01/Jun/2024");
    EXPECT_EQ(textoDe(*lista, 10027, cUltCompra), "-");           // only a purchase order
    EXPECT_EQ(textoDe(*lista, 10003, cUltCompra), "-");
    // The group is loaded, not shown.
    const int r = lista->mArt.rowAt(lista->mArt.findPosition("ARTICULO_ID", {10001}));
    EXPECT_EQ(lista->mArt.asString(r, L::GRUPO), "Ferretería");

    // After a load: name mode, the list ordered by name, first row current.
    EXPECT_TRUE(lista->RadioButton4->isChecked());
    EXPECT_EQ(lista->FieldIndex, int(L::NOMBRE));
    EXPECT_EQ(lista->cxField, cArticulo);
    const QStringList nombres = textosColumna(*lista, cArticulo);
    EXPECT_EQ(nombres.first(), "ALAMBRE RECOCIDO CAL. 16");
    EXPECT_EQ(lista->mArt.position(), 0);
    EXPECT_EQ(lista->mArt.indexNames(), (QStringList {"iID", "iArticulo", "iClave", "iLin"}));
}

TEST_F(ListaArticulos, NameSearchCases)
{
    carga(false);
    const struct {
        const char* texto;
        Ids esperado;
    } casos[] = {
        {"TORNILLO 3", {10001}},
        {"3 TORNILLO", {10001}},
        {"2 2", {10004, 10008, 10024, 10032}}, // two occurrences each
        {"TORNILLO  3", {}},                    // two spaces in a row
        {"tornillo 5", {10052}},                // typed in lower case
        {"CEMENTO GRIS", {10012, 10051}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(busca(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

TEST_F(ListaArticulos, SimilarWordsRescueAndAreHighlightedInPink)
{
    carga(true);
    EXPECT_TRUE(lista->bSimilar());
    // TORNILO 3/8 is found through its similar words even with two spaces.
    EXPECT_EQ(busca("TORNILLO  3/8"), (Ids {10001, 10002}));
    EXPECT_EQ(busca("TORNILLO 3/8"), (Ids {10001, 10002}));
    EXPECT_TRUE(lista->Busqueda().EncontradasUnicas().contains("TORNILO"));

    // Draw the name cell of TORNILO 3/8: the found word in pale pink, the
    // typed 3/8 in pale yellow.
    const int pos = lista->mArt.findPosition("ARTICULO_ID", {10002});
    QImage imagen(420, 17, QImage::Format_RGB32);
    imagen.fill(Qt::white);
    QPainter p(&imagen);
    QStyleOptionViewItem opcion;
    opcion.initFrom(lista->cxGrid1);
    opcion.rect = QRect(0, 0, 420, 17);
    opcion.font = lista->cxGrid1->font();
    opcion.state = QStyle::State_Enabled;
    ASSERT_TRUE(lista->DoDrawCell(&p, opcion, lista->Modelo->index(pos, cArticulo)));
    p.end();
    const QFontMetrics fm(opcion.font);
    const int finTornilo = 3 + fm.horizontalAdvance("TORNILO");
    const int inicio38 = 3 + fm.horizontalAdvance("TORNILO ");
    const int fin38 = 3 + fm.horizontalAdvance("TORNILO 3/8");
    const QColor rosa(0xFF, 0xD9, 0xF1);
    const QColor amarillo(0xF6, 0xFD, 0x99);
    EXPECT_TRUE(tieneColor(imagen, 3, finTornilo, rosa));
    EXPECT_FALSE(tieneColor(imagen, 0, 3, rosa));
    EXPECT_FALSE(tieneColor(imagen, 3, finTornilo, amarillo));
    EXPECT_TRUE(tieneColor(imagen, inicio38, fin38, amarillo));
    EXPECT_FALSE(tieneColor(imagen, fin38 + 2, 420, amarillo));
    EXPECT_FALSE(tieneColor(imagen, fin38 + 2, 420, rosa));

    // Unticking the box leaves the exact test alone.
    marcaSimilares(*lista, false);
    EXPECT_FALSE(lista->bSimilar());
    EXPECT_EQ(ordenados(idsVisibles(*lista)), (Ids {10001}));
}

TEST_F(ListaArticulos, KeyAndLineModes)
{
    carga(true);
    lista->RadioButton1->click();
    EXPECT_EQ(lista->cxField, cClave);
    EXPECT_EQ(lista->FieldIndex, int(L::CLAVE_ARTICULO));
    EXPECT_EQ(lista->mArt.indexFieldNames().toUpper(), "CLAVE_ARTICULO");
    EXPECT_EQ(busca("TOR-0"), (Ids {10001, 10003, 10004}));
    EXPECT_EQ(busca("T38"), (Ids {10002}));
    EXPECT_EQ(busca("TOR-039"), Ids {}); // no similar keys
    EXPECT_TRUE(lista->Busqueda().Encontradas().isEmpty());

    // By line: every article of the line Tornillería.
    lista->RadioButton2->click();
    EXPECT_TRUE(lista->vBusca->text().isEmpty());
    EXPECT_EQ(lista->cxField, cLinea);
    EXPECT_EQ(lista->FieldIndex, int(L::LINEA));
    Ids linea;
    FbTransaction t(sesion().fbDatabase);
    t.start();
    FbQuery q(sesion().fbDatabase, t);
    q.setSql({"select articulo_id from articulos where linea_articulo_id = 1 order by articulo_id"});
    for (q.execQuery(); !q.eof(); q.next())
        linea.push_back(q.asInteger(0));
    q.close();
    t.commit();
    ASSERT_EQ(linea.size(), 12u);
    EXPECT_EQ(busca("TORNILLERÍA"), linea);
}

TEST_F(ListaArticulos, StatusFilterComesFirstAndIsRememberedPerUser)
{
    carga(false);
    EXPECT_EQ(lista->Filtro, (QStringList {"Todos", "Solo activos", "Solo suspensión de compras",
                                           "Solo suspensión de ventas", "Solo susp. de compras y ventas",
                                           "Solo baja"}));
    EXPECT_EQ(lista->FiltroIndex, 0);
    QComboBox caja;
    caja.addItems(lista->Filtro);
    const struct {
        int indice;
        Ids esperado;
    } casos[] = {{2, {10024}}, {3, {10031}}, {4, {10032}}, {5, {10047}}};
    for (const auto& c : casos) {
        caja.setCurrentIndex(c.indice);
        lista->DoFiltroChange(&caja);
        EXPECT_EQ(idsVisibles(*lista), c.esperado) << c.indice;
    }
    // A search then runs among the rows the filter keeps.
    EXPECT_EQ(busca("CARRETILLA"), (Ids {10047}));
    EXPECT_EQ(busca("TORNILLO"), Ids {});
    caja.setCurrentIndex(1);
    lista->DoFiltroChange(&caja);
    EXPECT_EQ(busca("TORNILLO 3"), (Ids {10001}));

    // Remembered under the caption and <user>_filtro, read by the next window.
    caja.setCurrentIndex(5);
    lista->DoFiltroChange(&caja);
    lista.reset();
    lista = std::make_unique<L>();
    EXPECT_EQ(lista->FiltroIndex, 5);
    carga();
    EXPECT_EQ(idsVisibles(*lista), (Ids {10047}));
    // Another user has a setting of his own.
    lista.reset();
    sesion().UsuarioActual = "JPEREZ";
    lista = std::make_unique<L>();
    EXPECT_EQ(lista->FiltroIndex, 0);
}

TEST_F(ListaArticulos, TitleClicksShareOneDirection)
{
    carga();
    auto* titulos = lista->cxGrid1->horizontalHeader();
    Q_EMIT titulos->sectionClicked(cArticulo);
    EXPECT_EQ(lista->SortOrder, Qt::AscendingOrder);
    QStringList nombres = textosColumna(*lista, cArticulo);
    EXPECT_EQ(nombres.first(), "ALAMBRE RECOCIDO CAL. 16");
    EXPECT_EQ(nombres.last(), "VARILLA CORRUGADA 3/8");
    // Another title next: descending.
    Q_EMIT titulos->sectionClicked(cClave);
    EXPECT_EQ(lista->SortOrder, Qt::DescendingOrder);
    const QStringList claves = textosColumna(*lista, cClave);
    EXPECT_EQ(claves.first(), "VAR-038");
    EXPECT_EQ(claves.last(), "");
    Q_EMIT titulos->sectionClicked(cClave);
    EXPECT_EQ(textosColumna(*lista, cClave).first(), "");
}

TEST_F(ListaArticulos, EnterAndDoubleClickOpenTheEditorOrTheMerge)
{
    EditorDoble<L> editor;
    carga();
    lista->SetType(1);
    lista->resize(1000, 600);
    lista->show();
    lista->Timer->stop();
    busca("TORNILLO");
    ASSERT_EQ(idsVisibles(*lista).size(), 4u);
    const int primero = idsVisibles(*lista).front();

    // One row: the editor for it.
    seleccionaRenglones(*lista, {0});
    editor.espera(dialogos);
    pulsa(lista->cxGrid1, Qt::Key_Return);
    // Two rows: the editor in merge mode.
    seleccionaRenglones(*lista, {0, 2});
    editor.espera(dialogos);
    pulsa(lista->cxGrid1, Qt::Key_Enter);
    editor.espera(dialogos);
    dobleClic(*lista, 2);
    // Enter in the search box: the current row alone, even with several selected.
    seleccionaRenglones(*lista, {1, 3});
    editor.espera(dialogos);
    pulsa(lista->vBusca, Qt::Key_Return);
    dialogos.verify();

    ASSERT_EQ(editor.pedidos.size(), 4u);
    EXPECT_EQ(editor.pedidos[0].id, primero);
    EXPECT_FALSE(editor.pedidos[0].unificado);
    EXPECT_TRUE(editor.pedidos[1].unificado);
    EXPECT_EQ(editor.pedidos[1].id, 0);
    EXPECT_EQ(editor.pedidos[1].seleccionados, 2);
    // The double click selected a single row.
    EXPECT_FALSE(editor.pedidos[2].unificado);
    EXPECT_EQ(editor.pedidos[2].id, idsVisibles(*lista)[2]);
    EXPECT_FALSE(editor.pedidos[3].unificado);
    EXPECT_EQ(editor.pedidos[3].id, idsVisibles(*lista)[1]);
}

TEST_F(ListaArticulos, SearchBoxKeys)
{
    carga();
    lista->resize(1000, 17 * 12 + 80);
    lista->show();
    lista->Timer->stop();
    QApplication::processEvents();
    const int paso = lista->cxGrid1->height() / 17;
    ASSERT_GT(paso, 1);
    lista->mArt.first();
    pulsa(lista->vBusca, Qt::Key_Down);
    EXPECT_EQ(lista->mArt.position(), 1);
    pulsa(lista->vBusca, Qt::Key_PageDown);
    EXPECT_EQ(lista->mArt.position(), 1 + paso);
    pulsa(lista->vBusca, Qt::Key_Up);
    EXPECT_EQ(lista->mArt.position(), paso);
    pulsa(lista->vBusca, Qt::Key_PageUp);
    EXPECT_EQ(lista->mArt.position(), 0);
    pulsa(lista->vBusca, Qt::Key_End);
    EXPECT_EQ(lista->mArt.position(), 54);
    pulsa(lista->vBusca, Qt::Key_Home);
    EXPECT_EQ(lista->mArt.position(), 0);
    teclea(lista->vBusca, "clavo");
    EXPECT_EQ(lista->vBusca->text(), "CLAVO");
    pulsa(lista->vBusca, Qt::Key_Escape);
    EXPECT_TRUE(lista->vBusca->text().isEmpty());
    EXPECT_EQ(lista->mArt.recordCount(), 55);
}

TEST_F(ListaArticulos, PickerHandsOverIdentifierQuantityOneAndKeyAndStaysOpen)
{
    EditorDoble<L> editor;
    struct Agregado {
        int id;
        double cantidad;
        QString clave;
    };
    std::vector<Agregado> agregados;
    dialogos.expect("SelectorArticulos", [&](QDialog& d) {
        auto* l = d.findChild<L*>();
        EXPECT_TRUE(l);
        if (!l)
            return int(QDialog::Rejected);
        d.show();
        disparaPrimeraCarga(*l);
        EXPECT_EQ(l->mArt.totalCount(), 55);
        EXPECT_EQ(l->Tipo, 5);
        EXPECT_EQ(d.width(), 750);
        EXPECT_FALSE(l->pSel->isVisible());
        EXPECT_FALSE(l->cSimilar->isVisible());
        EXPECT_TRUE(l->bAdd->isVisible());
        EXPECT_FALSE(l->bSimilar());
        QStringList visibles;
        for (int c = 0; c < l->Modelo->columnCount(); ++c) {
            if (!l->cxGrid1->isColumnHidden(c))
                visibles << l->Modelo->gridColumn(c).title;
        }
        EXPECT_EQ(visibles, (QStringList {"Clave", "Artículo", "Línea"}));

        // Similar words stay off: TORNILO 3/8 is not found.
        teclea(l->vBusca, "TORNILLO 3/8");
        EXPECT_EQ(idsVisibles(*l), (Ids {10001}));
        pulsa(l->cxGrid1, Qt::Key_Return);
        l->vBusca->clear();
        teclea(l->vBusca, "TUERCA");
        pulsa(l->vBusca, Qt::Key_Return);
        l->vBusca->clear();
        teclea(l->vBusca, "CEMENTO GRIS");
        seleccionaRenglones(*l, {0, 1}); // no merge from a picker
        dobleClic(*l, 1);
        l->bAdd->click();
        // A row without a real identifier hands nothing over.
        l->mArt.appendRecord({0, "NADA", "CEMENTO GRIS SIN ID"});
        l->mArt.locate("ARTICULO_ID", 0);
        l->bAdd->click();
        EXPECT_TRUE(d.isVisible());
        return int(QDialog::Rejected);
    });
    SeleccionaArticulos(nullptr, [&](int id, double cantidad, const QString& clave) {
        agregados.push_back({id, cantidad, clave});
    });
    dialogos.verify();
    EXPECT_TRUE(editor.pedidos.empty());
    ASSERT_EQ(agregados.size(), 4u);
    EXPECT_EQ(agregados[0].id, 10001);
    EXPECT_EQ(agregados[0].cantidad, 1.0);
    EXPECT_EQ(agregados[0].clave, "TOR-038");
    EXPECT_EQ(agregados[1].id, 10005);
    EXPECT_EQ(agregados[1].clave, "TUE-038");
    EXPECT_EQ(agregados[2].id, 10051);
    EXPECT_EQ(agregados[2].clave, "CEM50");
    EXPECT_EQ(agregados[3].id, 10051);
}

TEST_F(ListaArticulos, LoadErrorKeepsTheRowsReadAndTheWindowUsable)
{
    // The last purchase of one article in the middle cannot be computed.
    empresa.ejecuta({"ALTER PROCEDURE GET_ULTCOM_ART (ARTICULO_ID INTEGER) RETURNS (FECHA_ULTIMA_COMPRA DATE) AS\n"
                     "BEGIN\n"
                     "  IF (ARTICULO_ID = 10030) THEN FECHA_ULTIMA_COMPRA = CAST('no es fecha' AS DATE);\n"
                     "  SUSPEND;\n"
                     "END"});
    mensajes.expect("", "Aviso del sistema", Msg::Info);
    carga();
    mensajes.verify();
    EXPECT_TRUE(mensajes.last().text.contains("conversion")) << mensajes.last().text.toStdString();
    const Ids leidos = ordenados(idsVisibles(*lista));
    ASSERT_FALSE(leidos.empty());
    EXPECT_LT(leidos.size(), 55u);
    EXPECT_LT(leidos.back(), 10030);
    // The clean-up ran: filter on, name mode, no progress panel.
    EXPECT_FALSE(lista->pAviso->isVisible());
    EXPECT_TRUE(lista->mArt.isFiltered());
    EXPECT_TRUE(lista->RadioButton4->isChecked());
    EXPECT_EQ(busca("TORNILLO 3"), (Ids {10001}));
}

TEST_F(ListaArticulos, SelectWithoutProcedureNorColumnLeavesTheListEmpty)
{
    empresa.ejecuta({"DROP PROCEDURE GET_ULTCOM_ART"});
    mensajes.expect("", "Aviso del sistema", Msg::Info);
    carga();
    mensajes.verify();
    EXPECT_TRUE(mensajes.last().text.contains("FECHA_ULTIMA_COMPRA")) << mensajes.last().text.toStdString();
    EXPECT_EQ(lista->mArt.recordCount(), 0);
    EXPECT_TRUE(lista->mArt.isFiltered());
}

TEST_F(ListaArticulos, ProgressEvery35RowsAfter3000ThenEvery600Milliseconds)
{
    // 300 more articles, so that the clock is looked at often enough.
    agregaArticulos(300);
    // A clock that moves one second each time it is read.
    qint64 ahora = 0;
    QStringList vistos;
    lista->Reloj = [&] {
        vistos << lista->vCant->text();
        return ahora += 1000;
    };
    carga();
    EXPECT_EQ(lista->mArt.totalCount(), 355);
    // Reads: the start, then one every 35 rows (and one more after each report).
    // Rows 35, 70 and 105 are 1, 2 and 3 seconds on: not over 3000 ms. Row 140
    // is: reported; from then on each look is a second after the last report.
    ASSERT_GE(vistos.size(), 6);
    EXPECT_EQ(vistos.mid(0, 5), QStringList(5, "por favor espere"));
    EXPECT_EQ(vistos.at(5), "140");
    EXPECT_TRUE(vistos.contains("175"));
    EXPECT_TRUE(vistos.contains("210"));
    EXPECT_TRUE(vistos.contains("350"));
}

TEST_F(ListaArticulos, OnlySecondsAndMillisecondsOfTheElapsedTimeCount)
{
    agregaArticulos(100);
    // A whole minute each time: no seconds, so never a report.
    qint64 ahora = 0;
    QStringList vistos;
    lista->Reloj = [&] {
        vistos << lista->vCant->text();
        return ahora += 60000;
    };
    carga();
    EXPECT_EQ(vistos, QStringList(5, "por favor espere"));
}

TEST_F(ListaArticulos, KeystrokesAndFiltersNeverTouchTheDatabase)
{
    carga(true);
    sesion().fbViewTrans.rollback();
    sesion().fbDatabase.disconnect();
    EXPECT_EQ(busca("TORNILLO 3/8"), (Ids {10001, 10002}));
    lista->RadioButton1->click();
    EXPECT_EQ(busca("TOR"), (Ids {10001, 10003, 10004, 10052}));
    QComboBox caja;
    caja.addItems(lista->Filtro);
    caja.setCurrentIndex(5);
    lista->DoFiltroChange(&caja);
    Q_EMIT lista->cxGrid1->horizontalHeader()->sectionClicked(cArticulo);
    marcaSimilares(*lista, false);
    EXPECT_FALSE(sesion().fbDatabase.isConnected());
}

TEST_F(ListaArticulos, FirstShowLoadsAndTheBannerCollapsesTwoPixelsAStep)
{
    EXPECT_EQ(lista->Timer->interval(), 100);
    EXPECT_EQ(lista->tAviso->interval(), 10000);
    EXPECT_EQ(lista->lSel->text(), "Para consolidar seleccione varios artículos, puede usar SHIFT + Flechas o "
                                   "CTRL + Click y luego oprima Enter");
    lista->SetType(1);
    EXPECT_FALSE(lista->bAdd->isVisibleTo(lista.get()));
    lista->resize(1000, 600);
    lista->show();
    disparaPrimeraCarga(*lista);
    EXPECT_EQ(lista->mArt.totalCount(), 55);
    EXPECT_TRUE(lista->tAviso->isActive());
    EXPECT_EQ(lista->pSel->height(), 37);

    const std::vector<int> alturas = colapsaBanner(*lista, 37);
    // 37 steps of 2 pixels, never below zero.
    std::vector<int> esperado;
    for (int h = 35; h > 0; h -= 2)
        esperado.push_back(h);
    esperado.push_back(0);
    EXPECT_EQ(alturas, esperado);
}

} // namespace
