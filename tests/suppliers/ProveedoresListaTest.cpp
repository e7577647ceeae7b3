// The supplier list against the fixture company FERREMAX (10 suppliers).
#include "platform/ui/DataGrid.h"
#include "session/Sesion.h"
#include "suppliers/ui/Tfcat_proveedores_lista.h"
#include "support/ListasPrueba.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace {

using Ids = std::vector<int>;
using L = Tfcat_proveedores_lista;

// Column positions of the list grid, in the order these tests read them through textoDe and
// compare them with cxField; cId is the hidden identifier column.
enum {
    cId, cClave, cNombre, cContacto1, cContacto2, cTelefono1, cTelefono2, cEmail, cRfc, cEstatus, cMoneda, cTipo
};

// Each test gets a fresh fixture, so the list window is built anew and nothing carries over from
// an earlier test.
class ListaProveedores : public PruebaLista {
protected:
    ListaProveedores()
    {
        lista = std::make_unique<L>();
        // The type is set right after construction, before any test calls cargaCompleta on the
        // list.
        lista->SetType(1);
    }
    // Searches the fixture's list for the text and answers the identifiers it finds, so tests can
    // compare them directly with an Ids literal.
    Ids busca(const QString& texto) { return ::busca(*lista, texto); }
    // The suppliers a select of identifiers gives, in order.
    Ids ids(const QString& select)
    {
        Ids out;
        // The query runs in its own transaction on the session's database. The transaction is
        // committed only after the query is closed, and the read leaves no changes behind.
        FbTransaction t(sesion().fbDatabase);
        t.start();
        FbQuery q(sesion().fbDatabase, t);
        q.setSql({select});
        for (q.execQuery(); !q.eof(); q.next())
            out.push_back(q.asInteger(0));
        q.close();
        t.commit();
        return out;
    }

    std::unique_ptr<L> lista;
};

// Supplier 30009 keeps no key and, after the update, no supplier type. It must still be among the
// 10 rows, with those cells empty, while its currency cell is filled.
TEST_F(ListaProveedores, LoadsEverySupplierAndOuterJoinsLeaveCellsEmpty)
{
    // A supplier whose supplier type is gone.
    empresa.ejecuta({"update proveedores set tipo_prov_id = null where proveedor_id = 30009"});
    cargaCompleta(*lista);
    EXPECT_EQ(lista->mProv.totalCount(), 10);
    EXPECT_EQ(lista->windowTitle(), "Proveedores");
    EXPECT_EQ(lista->mProv.objectName(), "mProv");
    EXPECT_TRUE(lista->cxGrid1->isColumnHidden(cId));
    // Supplier 30002 also has the key APN-2. The Clave column shows only the principal key.
    EXPECT_EQ(textoDe(*lista, 30002, cClave), "P-0045"); // the principal key, not APN-2
    EXPECT_EQ(textoDe(*lista, 30009, cClave), "");       // no key, still listed
    EXPECT_EQ(textoDe(*lista, 30010, cClave), "p-0010");
    EXPECT_EQ(textoDe(*lista, 30009, cTipo), "");
    EXPECT_FALSE(textoDe(*lista, 30009, cMoneda).isEmpty());
    EXPECT_EQ(textoDe(*lista, 30001, cNombre), "ACEROS Y PERFILES DEL NORTE SA DE CV");
    EXPECT_EQ(textoDe(*lista, 30001, cRfc),
              empresa.valor("select rfc_curp from proveedores where proveedor_id = 30001").toString());
    EXPECT_EQ(textoDe(*lista, 30001, cEmail),
              empresa.valor("select email from proveedores where proveedor_id = 30001").toString());
}

TEST_F(ListaProveedores, StatusTextsAndFilters)
{
    cargaCompleta(*lista);
    // The filter texts in combo order. Index 0 shows every supplier, and each later index keeps
    // one stored status code.
    EXPECT_EQ(lista->Filtro, (QStringList {"Todos", "Solo activos", "Solo siempre tomar descuento",
                                           "Solo suspensión de pagos", "Solo suspensión de compras", "Solo baja"}));
    // Each case pairs a combo index with the stored status code it filters on and the text the
    // Estatus cell shows for that code.
    const struct {
        int indice;
        const char* codigo;
        const char* texto;
    } casos[] = {{1, "N", "Activo"}, {2, "D", "Tomar descuento"}, {3, "R", "Susp. pagos"},
                 {4, "S", "Susp. compras"}, {5, "B", "Baja"}};
    // DoFiltroChange reads the chosen index from the combo it is given. A local combo with the
    // same items therefore drives each filter without opening the window.
    QComboBox caja;
    caja.addItems(lista->Filtro);
    for (const auto& c : casos) {
        const Ids esperado =
            ids(QStringLiteral("select proveedor_id from proveedores where estatus = '%1' order by 1").arg(c.codigo));
        // Without this guard, a code with no suppliers would compare two empty lists and pass
        // without checking anything.
        ASSERT_FALSE(esperado.empty()) << c.codigo;
        caja.setCurrentIndex(c.indice);
        lista->DoFiltroChange(&caja);
        // The visible order follows the grid, so both sides are compared by identifier only.
        EXPECT_EQ(ordenados(idsVisibles(*lista)), esperado) << c.codigo;
        for (int id : esperado)
            EXPECT_EQ(textoDe(*lista, id, cEstatus), QString::fromUtf8(c.texto));
    }
    // An unknown code: an empty cell, only under "Todos".
    empresa.ejecuta({"update proveedores set estatus = 'Z' where proveedor_id = 30005"});
    // The status is changed in the database, so the list has to load again before its cell can
    // reflect the code 'Z'.
    cargaCompleta(*lista);
    EXPECT_EQ(textoDe(*lista, 30005, cEstatus), "");
    caja.setCurrentIndex(0);
    lista->DoFiltroChange(&caja);
    EXPECT_EQ(idsVisibles(*lista).size(), 10u);
}

TEST_F(ListaProveedores, ModesAndKeysAsStored)
{
    cargaCompleta(*lista);
    // Each radio button picks a search mode. cxField is the grid column searched and FieldIndex is
    // the matching field of the list's table.
    lista->RadioButton2->click();
    EXPECT_EQ(lista->cxField, int(cRfc));
    EXPECT_EQ(lista->FieldIndex, int(L::rfc_curp));
    lista->RadioButton1->click();
    EXPECT_EQ(lista->cxField, int(cClave));
    EXPECT_EQ(lista->FieldIndex, int(L::clave_prov));
    // The key search matches the case as stored. "p-0010" finds nothing, even though 30010's key
    // is "p-0010" in lowercase, while "P-00" finds 30001 to 30008.
    EXPECT_EQ(busca("p-0010"), Ids {});
    EXPECT_EQ(busca("P-00"), (Ids {30001, 30002, 30003, 30004, 30005, 30006, 30007, 30008}));
    lista->RadioButton4->click();
    EXPECT_EQ(lista->cxField, int(cNombre));
    // In name mode, both words must appear in the name. Only 30001 and 30002 contain "ACEROS" and
    // "NORTE".
    EXPECT_EQ(busca("ACEROS NORTE"), (Ids {30001, 30002}));
}

// With two rows selected, Enter must open the editor exactly once, as a merge of both rows. The
// add button stays hidden throughout.
TEST_F(ListaProveedores, EnterWithSeveralSelectedMergesNeverAdds)
{
    EditorDoble<L> editor;
    cargaCompleta(*lista);
    lista->resize(1200, 500);
    lista->show();
    lista->Timer->stop();
    EXPECT_FALSE(lista->bAdd->isVisibleTo(lista.get()));
    busca("ACEROS");
    seleccionaRenglones(*lista, {0, 1});
    // The editor's expectation is registered before the key press, and dialogos.verify afterwards
    // checks that the expected dialog was raised.
    editor.espera(dialogos);
    pulsa(lista->cxGrid1, Qt::Key_Return);
    dialogos.verify();
    ASSERT_EQ(editor.pedidos.size(), 1u);
    EXPECT_TRUE(editor.pedidos[0].unificado);
    EXPECT_EQ(editor.pedidos[0].seleccionados, 2);
}

} // namespace
