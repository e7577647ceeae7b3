// The merge preview through the article editor: a table's line opens its
// rows (the two CEMENTO GRIS balances of June beside their sum, a page at a
// time for a big table), and the save then does what the rows said.
#include "articles/ui/Tfcat_articulos.h"
#include "catalog/ui/RenglonesVistaPrevia.h"
#include "catalog/ui/TfVistaConsolidacion.h"
#include "consolidacion/HistorialConsolidaciones.h"
#include "consolidacion/ReglasConsolidacion.h"
#include "platform/FbTestDb.h"
#include "shared/Tfdatos.h"
#include "support/EditorPrueba.h"
#include "support/ListasPrueba.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// What a model shows: each row's cells by the header's names.
std::vector<std::map<QString, QString>> renglones(const QStandardItemModel& m)
{
    // Cells are keyed by header text, so two columns with the same header would leave one entry,
    // the later column's; rows keep the model's order, which the tests below index into.
    std::vector<std::map<QString, QString>> r;
    for (int fila = 0; fila < m.rowCount(); ++fila) {
        std::map<QString, QString> celdas;
        for (int c = 0; c < m.columnCount(); ++c)
            celdas[m.horizontalHeaderItem(c)->text()] = m.item(fila, c)->text();
        r.push_back(std::move(celdas));
    }
    return r;
}

class PruebaVistaConsolidacion : public PruebaLista {
protected:
    // The merge editor of the two CEMENTO GRIS articles, the first one kept.
    std::unique_ptr<Tfcat_articulos> abreUnion()
    {
        // The editor gets a selection of the two ids, 10012 first, then has ID set to 0 and
        // Unificado set to true before it is shown; each test then drives it through its buttons.
        auto e = std::make_unique<Tfcat_articulos>(
            datos, std::make_unique<ListaSeleccion>(std::vector<qint64> {10012, 10051}));
        e->ID = 0;
        e->Unificado = true;
        muestraEditor(*e);
        return e;
    }
    // Makes the line of a table the current one; false when there is none.
    static bool eligeTabla(TfVistaConsolidacion& v, const QString& tabla)
    {
        // Only column 0's display text is compared, exactly and case-sensitively; the first
        // matching line becomes current, and the tests read v.Detalle straight after for that
        // line's rows.
        QAbstractItemModel* m = v.Tabla->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString() == tabla) {
                v.Tabla->setCurrentIndex(m->index(r, 0));
                return true;
            }
        return false;
    }
    // Returns the query's result as one string, and the tests compare these snapshots before and
    // after an action; the expected "220|75|41110|14025" below shows columns joined by '|'.
    QString texto(const QString& sql) { return FbTestDb::rows(empresa.sesion().fbDatabase, sql); }

    Tfdatos datos;
};

} // namespace

TEST_F(PruebaVistaConsolidacion, LaVistaPreviaMuestraLosSaldosYSuSumaYElGuardadoHaceLoMismo)
{
    // Ordered by the first column so that two snapshots of the same data give the same text.
    const QString saldos = "select * from saldos_articulos order by 1";
    const QString antes = texto(saldos);
    auto e = abreUnion();
    ASSERT_TRUE(e->EnEdicion());

    // Filled inside the dialog handler, while the preview's model still exists; the checks on it
    // run after the dialog has closed.
    std::vector<std::map<QString, QString>> vistos;
    // The handler stands in for the modal run of the preview; returning Rejected closes it without
    // applying anything, which the snapshot comparison after the click relies on.
    dialogos.expect(QStringLiteral("TfVistaConsolidacion"), [&](QDialog& d) {
        auto& v = static_cast<TfVistaConsolidacion&>(d);
        EXPECT_EQ(v.Modelo->horizontalHeaderItem(4)->text(), "Se suman");
        EXPECT_TRUE(v.lbTotales->text().contains(" 1 se suman a los conservados")) << v.lbTotales->text().toStdString();
        EXPECT_TRUE(eligeTabla(v, QStringLiteral("SALDOS_ARTICULOS")));
        const QModelIndex actual = v.Tabla->currentIndex();
        // Columns 2 to 4 of a table's line count that table's balances by outcome: here 2 move, 0
        // in column 3, and 1 is added into the kept article's June balance.
        EXPECT_EQ(actual.siblingAtColumn(2).data().toInt(), 2); // the other months move
        EXPECT_EQ(actual.siblingAtColumn(3).data().toInt(), 0);
        EXPECT_EQ(actual.siblingAtColumn(4).data().toInt(), 1); // June is added up
        // The three balances fit in one page, so the next-page button stays disabled.
        EXPECT_EQ(v.Detalle->lbRenglones->text(), "SALDOS_ARTICULOS: renglones 1 a 3 de 3");
        EXPECT_FALSE(v.Detalle->bSiguientes->isEnabled());
        // The label counts 3 balances, but the model holds five rows, because the kept June
        // balance appears twice: once before and once after the sum.
        vistos = renglones(*v.Detalle->ModeloRenglones);
        return int(QDialog::Rejected);
    });
    e->bVistaPrevia->click();
    dialogos.verify();
    EXPECT_EQ(texto(saldos), antes); // the preview changed nothing

    ASSERT_EQ(vistos.size(), 5u);
    EXPECT_EQ(vistos[0]["Qué pasa"], "Se suma");
    EXPECT_EQ(vistos[0]["ARTICULO_ID"], "10051");
    EXPECT_EQ(vistos[0]["MES"], "6");
    EXPECT_EQ(vistos[0]["UNIDADES_ENTRADA"], "100");
    EXPECT_EQ(vistos[1]["Qué pasa"], "Conservado antes");
    EXPECT_EQ(vistos[1]["ARTICULO_ID"], "10012");
    EXPECT_EQ(vistos[1]["UNIDADES_ENTRADA"], "120");
    EXPECT_EQ(vistos[2]["Qué pasa"], "Conservado después");
    // Before and after share one SALDO_ART_ID: the kept record is updated in place, not replaced.
    EXPECT_EQ(vistos[2]["SALDO_ART_ID"], vistos[1]["SALDO_ART_ID"]);
    for (int i : {3, 4}) {
        EXPECT_EQ(vistos[size_t(i)]["Qué pasa"], "Se mueve");
        EXPECT_EQ(vistos[size_t(i)]["ARTICULO_ID"], "10051 → 10012");
    }

    // The save: one principal key, then the merge the preview described.
    e->Articulo.claves().dejaUnaPrincipal(e->Articulo.iRolPal(), 2);
    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    // The kept June balance is, column by column, the sum the preview showed.
    std::map<QString, QString> guardado;
    {
        // Read through FbQuery rather than texto so that each value comes with its field name and
        // can be compared as a map against the preview's row.
        FbDatabase& db = empresa.sesion().fbDatabase;
        FbTransaction tr(db);
        tr.start();
        FbQuery q(db, tr);
        q.setSql({"select * from saldos_articulos where saldo_art_id = " + vistos[2]["SALDO_ART_ID"]});
        q.execQuery();
        ASSERT_FALSE(q.eof());
        for (int i = 0; i < q.fieldCount(); ++i)
            guardado[q.fieldName(i)] = q.asString(i);
    }
    // The preview's headers must equal the table's field names for this comparison to work; only
    // the "Qué pasa" column is not a field.
    std::map<QString, QString> esperado = vistos[2];
    esperado.erase("Qué pasa");
    EXPECT_EQ(guardado, esperado);
    // Worked numbers: UNIDADES_ENTRADA is the kept 120 plus the summed 100, giving 220, and the
    // other three columns follow the same rule.
    EXPECT_EQ(texto("select unidades_entrada, unidades_salida, costo_entrada, costo_salida from saldos_articulos "
                    "where saldo_art_id = "
                    + vistos[2]["SALDO_ART_ID"]),
              "220|75|41110|14025");
    // The summed balance of 10051 is deleted, not moved.
    EXPECT_EQ(texto("select count(*) from saldos_articulos where saldo_art_id = " + vistos[0]["SALDO_ART_ID"]), "0");
    for (int i : {3, 4})
        EXPECT_EQ(
            texto("select articulo_id from saldos_articulos where saldo_art_id = " + vistos[size_t(i)]["SALDO_ART_ID"]),
            "10012");
    EXPECT_EQ(texto("select count(*) from saldos_articulos where articulo_id = 10051"), "0");
}

// A big table's rows come a page at a time.
TEST_F(PruebaVistaConsolidacion, LosRenglonesDeUnaTablaGrandeVanPorPaginas)
{
    QStringList lineas;
    // 120 lines for article 10051 in document 50002, at positions 10 to 129; together with any
    // lines the fixture already has, this makes the table take more than one page.
    for (int i = 0; i < 120; ++i)
        lineas << QStringLiteral("insert into doctos_ve_det (docto_ve_det_id, docto_ve_id, clave_articulo, "
                                 "articulo_id, unidades, precio_unitario, pctje_dscto, precio_total_neto, posicion) "
                                 "values (-1, 50002, 'CEM50', 10051, 1, 240, 0, 240, %1)")
                      .arg(10 + i);
    empresa.ejecuta(lineas);
    // Counted after the inserts, so total includes the fixture's own lines for 10051.
    const int total = empresa.valor("select count(*) from doctos_ve_det where articulo_id = 10051").toInt();
    // Without more rows than a page, the paging checks below would not exercise a second page.
    ASSERT_GT(total, RenglonesVistaPrevia::PorPagina);
    auto e = abreUnion();
    dialogos.expect(QStringLiteral("TfVistaConsolidacion"), [&](QDialog& d) {
        auto& v = static_cast<TfVistaConsolidacion&>(d);
        EXPECT_TRUE(eligeTabla(v, QStringLiteral("DOCTOS_VE_DET")));
        RenglonesVistaPrevia& r = *v.Detalle;
        // The literals assume a page of 100 rows.
        EXPECT_EQ(r.lbRenglones->text(), QStringLiteral("DOCTOS_VE_DET: renglones 1 a 100 de %1").arg(total));
        EXPECT_EQ(r.ModeloRenglones->rowCount(), 100);
        EXPECT_FALSE(r.bAnteriores->isEnabled());
        EXPECT_TRUE(r.bSiguientes->isEnabled());
        r.bSiguientes->click();
        EXPECT_EQ(r.lbRenglones->text(), QStringLiteral("DOCTOS_VE_DET: renglones 101 a %1 de %1").arg(total));
        // The second page being the last one requires total to be at most 200.
        EXPECT_EQ(r.ModeloRenglones->rowCount(), total - 100);
        EXPECT_TRUE(r.bAnteriores->isEnabled());
        EXPECT_FALSE(r.bSiguientes->isEnabled());
        QStringList movidas;
        for (const auto& fila : renglones(*r.ModeloRenglones))
            movidas << fila.at("Qué pasa") + " " + fila.at("ARTICULO_ID");
        // Every row of the page must read the same, so after removing duplicates one entry
        // remains.
        movidas.removeDuplicates();
        EXPECT_EQ(movidas, QStringList({"Se mueve 10051 → 10012"}));
        // Going back reloads the first page in full.
        r.bAnteriores->click();
        EXPECT_EQ(r.ModeloRenglones->rowCount(), 100);
        return int(QDialog::Rejected);
    });
    e->bVistaPrevia->click();
    dialogos.verify();
    // Rejecting the preview left every document line on article 10051.
    EXPECT_EQ(empresa.valor("select count(*) from doctos_ve_det where articulo_id = 10051").toInt(), total);
}

// A bad rules file beside the installation: the preview and the save say
// which line, in Spanish; the editor stays in edit mode and nothing is
// written or recorded.
TEST_F(PruebaVistaConsolidacion, UnArchivoDeReglasMalEscritoDetieneLaVistaPreviaYElGuardadoConSuLinea)
{
    // Creates the installation's rules folder if it is not there, so the file can be written.
    const QString ruta = ReglasConsolidacion::rutaInstalada();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).absolutePath()));
    {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("# saldos\nSALDOS_ARTICULOS: suma UNIDADES_ENTRADA, EXISTENCIA\n");
    }
    const QString consultas = "select saldo_art_id, articulo_id, unidades_entrada from saldos_articulos order by 1";
    const QString antes = texto(consultas);
    // Both the preview and the save must show this exact text, in the message form used by
    // mensajes.
    const QString mensaje = "Error: \rLínea 2 del archivo de reglas de consolidación " + ruta
        + ": la tabla SALDOS_ARTICULOS no tiene la columna EXISTENCIA";
    auto e = abreUnion();
    mensajes.expect(mensaje, QStringLiteral("Error"), Msg::Error);
    e->bVistaPrevia->click();
    mensajes.verify();
    e->Articulo.claves().dejaUnaPrincipal(e->Articulo.iRolPal(), 2);
    mensajes.expect(mensaje, QStringLiteral("Error"), Msg::Error);
    e->bSaveClick();
    mensajes.verify();
    // The last message shown is the save's error, not a later one.
    EXPECT_EQ(mensajes.texts().constLast(), mensaje);
    EXPECT_TRUE(e->EnEdicion());
    EXPECT_EQ(texto(consultas), antes);
    // The article being merged still exists, and the empty history shows the failed save recorded
    // nothing.
    EXPECT_EQ(texto("select count(*) from articulos where articulo_id = 10051"), "1");
    EXPECT_TRUE(HistorialConsolidaciones(empresa.sesion().fbDatabase).lista().empty());
}
