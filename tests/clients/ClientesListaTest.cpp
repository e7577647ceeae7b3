// The client list against the fixture company FERREMAX (15 clients).
#include "clients/ui/Tfcat_clientes_lista.h"
#include "platform/ui/DataGrid.h"
#include "session/Sesion.h"
#include "support/ListasPrueba.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOptionViewItem>
#include <QTimer>

#include <algorithm>

namespace {

using Ids = std::vector<int>;
using L = Tfcat_clientes_lista;

// Grid columns: the hidden identifier first, RFC sixth.
enum {
    // The values are grid column indexes counted from cId = 0, so cRfc is 5.
    cId, cClave, cNombre, cContacto1, cContacto2, cRfc, cEstatus, cEmail, cLimite, cMoneda, cCondicion, cCobrador,
    cVendedor, cTipo, cZona, cTelefono1, cTelefono2
};

class ListaClientes : public PruebaLista {
protected:
    ListaClientes()
    {
        lista = std::make_unique<L>();
        lista->SetType(1);
    }
    // similares switches similar-word matching on or off after the load.
    void carga(bool similares = false)
    {
        cargaCompleta(*lista);
        marcaSimilares(*lista, similares);
    }
    Ids busca(const QString& texto) { return ::busca(*lista, texto); }
    // Reads the RFC of the client's main address from the database, so the grid is compared with
    // stored data rather than a fixed string.
    QString rfcDe(int cliente)
    {
        return empresa.valor(QStringLiteral("select rfc_curp from dirs_clientes where es_dir_ppal='S' and cliente_id=%1")
                                 .arg(cliente))
            .toString();
    }

    std::unique_ptr<L> lista;
};

TEST_F(ListaClientes, LoadsEveryClientWithOuterJoinsLeavingCellsEmpty)
{
    carga();
    EXPECT_EQ(lista->mCliente.totalCount(), 15);
    EXPECT_EQ(lista->windowTitle(), "Clientes");
    EXPECT_EQ(lista->mCliente.objectName(), "mCliente");
    EXPECT_TRUE(lista->cxGrid1->isColumnHidden(cId));
    EXPECT_TRUE(lista->cxGrid1->isColumnHidden(cTelefono1));
    EXPECT_TRUE(lista->cxGrid1->isColumnHidden(cTelefono2));
    EXPECT_EQ(lista->Modelo->gridColumn(cRfc).title, "RFC");
    EXPECT_EQ(lista->Modelo->fieldOfColumn(cRfc), int(L::rfc_curp));

    // textoDe finds the row by client id, so these checks do not depend on the grid order.
    EXPECT_EQ(textoDe(*lista, 20002, cClave), "C-0107"); // the principal key
    EXPECT_EQ(textoDe(*lista, 20012, cClave), "c-0150"); // only an old key
    EXPECT_EQ(textoDe(*lista, 20011, cClave), "");       // no key, still listed
    EXPECT_EQ(textoDe(*lista, 20001, cRfc), rfcDe(20001));
    EXPECT_FALSE(textoDe(*lista, 20001, cRfc).isEmpty());
    EXPECT_EQ(textoDe(*lista, 20001, cLimite), "$50,000.00");
    EXPECT_EQ(textoDe(*lista, 20001, cEstatus), "Activo");
    EXPECT_EQ(textoDe(*lista, 20004, cEstatus), "Susp. de crédito");
    EXPECT_EQ(textoDe(*lista, 20007, cEstatus), "Susp. de ventas");
    EXPECT_EQ(textoDe(*lista, 20008, cEstatus), "Baja");
    // Client 20015 has a status code the list has no text for.
    EXPECT_EQ(textoDe(*lista, 20015, cEstatus), ""); // unknown code

    // No main address: listed with its own identifier and empty address cells.
    for (int c : {cRfc, cEmail, cTelefono1, cTelefono2})
        EXPECT_EQ(textoDe(*lista, 20013, c), "") << c;
    EXPECT_EQ(textoDe(*lista, 20013, cNombre), "TLAPALERIA LA ESPERANZA");
    // Missing type, zone, collector and salesperson: empty cells.
    for (int c : {cTipo, cZona, cCobrador, cVendedor})
        EXPECT_EQ(textoDe(*lista, 20015, c), "") << c;
    EXPECT_EQ(textoDe(*lista, 20002, cCobrador), "");
    EXPECT_FALSE(textoDe(*lista, 20002, cVendedor).isEmpty());
    EXPECT_FALSE(textoDe(*lista, 20001, cMoneda).isEmpty());
    EXPECT_FALSE(textoDe(*lista, 20001, cCondicion).isEmpty());
}

TEST_F(ListaClientes, RfcModeMatchesFieldTwentyTwoAndHighlightsColumnFive)
{
    carga();
    lista->RadioButton2->click();
    // cxField is the grid column, 5, while FieldIndex is the data field rfc_curp.
    EXPECT_EQ(lista->cxField, int(cRfc));
    EXPECT_EQ(lista->FieldIndex, int(L::rfc_curp));
    EXPECT_EQ(lista->mCliente.indexFieldNames().toLower(), "rfc_curp");
    // Ordered by RFC: the clients without one first.
    QStringList rfcs = textosColumna(*lista, cRfc);
    // A sorted copy equal to the original proves the order; empty strings sort first, so clients
    // without an RFC lead.
    QStringList orden = rfcs;
    std::sort(orden.begin(), orden.end());
    EXPECT_EQ(rfcs, orden);

    const QString rfc = rfcDe(20003);
    // Guarantees that left(6) really takes six characters.
    ASSERT_GE(rfc.size(), 6);
    const Ids hallados = busca(rfc.left(6));
    EXPECT_NE(std::find(hallados.begin(), hallados.end(), 20003), hallados.end());
    for (int id : hallados)
        EXPECT_TRUE(textoDe(*lista, id, cRfc).contains(rfc.left(6))) << id;

    // The highlight is drawn in the RFC column, not in the name column.
    const int pos = lista->mCliente.findPosition("cliente_id", {20003});
    auto pinta = [&](int columna) {
        // Paints one cell into a white 200×17 image and scans every pixel for amarillo; any match
        // means the highlight was drawn.
        QImage imagen(200, 17, QImage::Format_RGB32);
        imagen.fill(Qt::white);
        QPainter p(&imagen);
        QStyleOptionViewItem opcion;
        opcion.initFrom(lista->cxGrid1);
        opcion.rect = QRect(0, 0, 200, 17);
        opcion.font = lista->cxGrid1->font();
        opcion.state = QStyle::State_Enabled;
        lista->DoDrawCell(&p, opcion, lista->Modelo->index(pos, columna));
        p.end();
        const QColor amarillo(0xF6, 0xFD, 0x99);
        for (int x = 0; x < imagen.width(); ++x) {
            for (int y = 0; y < imagen.height(); ++y) {
                if (imagen.pixelColor(x, y) == amarillo)
                    return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(pinta(cRfc));
    EXPECT_FALSE(pinta(cNombre));
    EXPECT_FALSE(pinta(cEstatus));
}

TEST_F(ListaClientes, KeySearchIsAsStoredSoLowerCaseKeysAreNotFound)
{
    // Similar words are on, yet key search stays exact.
    carga(true);
    lista->RadioButton1->click();
    EXPECT_EQ(lista->cxField, int(cClave));
    EXPECT_EQ(lista->FieldIndex, int(L::clave_cliente));
    EXPECT_EQ(busca("c-0150"), Ids {}); // typed in capitals, stored in lower case
    EXPECT_EQ(busca("C-01"), (Ids {20002}));
    // The prefix C-000 matches ten of the fifteen clients.
    EXPECT_EQ(busca("C-000"), (Ids {20001, 20003, 20004, 20005, 20006, 20007, 20008, 20009, 20010, 20014}));
    EXPECT_EQ(busca("C-0199"), Ids {}); // never similar keys
}

TEST_F(ListaClientes, NameSearchAndSimilarWords)
{
    carga(false);
    EXPECT_EQ(busca("FERRETERIA CLAVO"), (Ids {20001, 20002}));
    // Without similar words the misspelling finds nothing; after marcaSimilares(true) the same
    // text finds both clients.
    EXPECT_EQ(busca("FERRETERA"), Ids {});
    marcaSimilares(*lista, true);
    EXPECT_EQ(busca("FERRETERA"), (Ids {20001, 20002}));
}

TEST_F(ListaClientes, StatusFiltersAndTheUnknownCode)
{
    carga();
    EXPECT_EQ(lista->Filtro, (QStringList {"Todos", "Solo activos", "Solo suspensión de crédito",
                                           "Solo suspensión de ventas", "Solo baja"}));
    // A standalone combo filled with the list's filter texts is passed to DoFiltroChange, and its
    // current index picks the filter.
    QComboBox caja;
    caja.addItems(lista->Filtro);
    const struct {
        int indice;
        Ids esperado;
    } casos[] = {{2, {20004}}, {3, {20007}}, {4, {20008}}};
    for (const auto& c : casos) {
        caja.setCurrentIndex(c.indice);
        lista->DoFiltroChange(&caja);
        EXPECT_EQ(ordenados(idsVisibles(*lista)), c.esperado) << c.indice;
    }
    caja.setCurrentIndex(1);
    lista->DoFiltroChange(&caja);
    Ids activos = idsVisibles(*lista);
    // 11 = 15 minus the three suspended or removed clients (20004, 20007, 20008) and 20015 with
    // the unknown code.
    EXPECT_EQ(activos.size(), 11u);
    EXPECT_EQ(std::find(activos.begin(), activos.end(), 20015), activos.end());
    caja.setCurrentIndex(0);
    lista->DoFiltroChange(&caja);
    activos = idsVisibles(*lista);
    EXPECT_EQ(activos.size(), 15u);
    EXPECT_NE(std::find(activos.begin(), activos.end(), 20015), activos.end());
}

TEST_F(ListaClientes, EnterInTheGridMergesSeveralEnterInTheBoxOpensOne)
{
    EditorDoble<L> editor;
    carga();
    lista->resize(1200, 600);
    lista->show();
    lista->Timer->stop();
    busca("FERRETERIA");
    ASSERT_EQ(idsVisibles(*lista).size(), 2u);
    // With both rows selected, Enter in the grid asks for a merge of 2; Enter in the search box
    // opens the first visible row and a double click on row 1 opens the second.
    seleccionaRenglones(*lista, {0, 1});
    // Each espera queues one expected editor dialog before the action that opens it.
    editor.espera(dialogos);
    pulsa(lista->cxGrid1, Qt::Key_Return);
    editor.espera(dialogos);
    pulsa(lista->vBusca, Qt::Key_Return);
    editor.espera(dialogos);
    dobleClic(*lista, 1);
    dialogos.verify();
    ASSERT_EQ(editor.pedidos.size(), 3u);
    EXPECT_TRUE(editor.pedidos[0].unificado);
    EXPECT_EQ(editor.pedidos[0].seleccionados, 2);
    EXPECT_FALSE(editor.pedidos[1].unificado);
    EXPECT_EQ(editor.pedidos[1].id, idsVisibles(*lista)[0]);
    EXPECT_FALSE(editor.pedidos[2].unificado);
    EXPECT_EQ(editor.pedidos[2].id, idsVisibles(*lista)[1]);
}

TEST_F(ListaClientes, BannerShrinksOnePixelAStep)
{
    EXPECT_EQ(lista->lSel->text(), "Para consolidar seleccione varios clientes, puede usar SHIFT + Flechas o CTRL + "
                                   "Click y luego oprima Enter");
    lista->resize(1000, 500);
    lista->show();
    lista->Timer->stop();
    // Starting from 37, the recorded heights must run 36 down to 0, one pixel per step.
    const std::vector<int> alturas = colapsaBanner(*lista, 37);
    std::vector<int> esperado;
    for (int h = 36; h >= 0; --h)
        esperado.push_back(h);
    EXPECT_EQ(alturas, esperado);
}

} // namespace
