// "Deshacer la consolidación..." in the history window: the preview in the
// question, No changes nothing, Yes undoes the merge and the window shows
// it undone; a merge with conflicts asks to leave them as they are.

#include "app/Consolidaciones.h"
#include "consolidacion/HistorialConsolidaciones.h"
#include "depuracion/ConsolidacionRegistro.h"
#include "depuracion/ui/TfHistorialConsolidaciones.h"
#include "support/ListasPrueba.h"
#include "support/VolcadoEmpresa.h"
#include "util/Util.h"

#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

// Fixture for every test in this file: registraConsolidaciones runs in the constructor, before any
// test body merges anything.
class PruebaHistorialDeshacer : public PruebaLista {
protected:
    PruebaHistorialDeshacer() { registraConsolidaciones(); }

    // Each dump opens a fresh company connection. diferencias between two dumps returns an empty
    // QString when they match, which is how the tests check that data changed or did not.
    VolcadoEmpresa volcado()
    {
        FbDatabase db = empresa.instalacion().openCompany();
        return vuelcaEmpresa(db);
    }
    // Merges one absorbed article into the kept one through the registry for "articulos", with
    // "Editor" as the origin the history shows. It returns the merge number.
    qint64 consolida(qint64 conservado, qint64 absorbido)
    {
        ConsolidacionRegistro c(fabricaRegistro(QStringLiteral("articulos")), QStringLiteral("Editor"));
        return c.consolida(conservado, {absorbido}).numero;
    }
    // Finds the column by its header text rather than its position. An unknown title fails the
    // test and returns an empty string.
    QString celda(TfHistorialConsolidaciones& v, int fila, const QString& titulo)
    {
        for (int c = 0; c < v.gConsolidaciones->columnCount(); ++c)
            if (v.gConsolidaciones->horizontalHeaderItem(c)->text() == titulo)
                return v.gConsolidaciones->item(fila, c)->text();
        ADD_FAILURE() << "no column " << titulo.toStdString();
        return {};
    }

    // Every window built in these tests reads this history over the session's database.
    HistorialConsolidaciones historial {empresa.sesion().fbDatabase};
};

TEST_F(PruebaHistorialDeshacer, ElHistorialMuestraLaConsolidacionYLaDeshaceTrasPreguntar)
{
    // One dump before the merge and one after: answering No must leave the merged state, and
    // answering Yes must restore the first state.
    const VolcadoEmpresa antes = volcado();
    const qint64 numero = consolida(10012, 10051);
    ASSERT_GT(numero, 0);
    const VolcadoEmpresa consolidado = volcado();

    // The window is built after the merge, so its single row is that merge.
    TfHistorialConsolidaciones v(historial);
    ASSERT_EQ(v.gConsolidaciones->rowCount(), 1);
    EXPECT_EQ(celda(v, 0, QStringLiteral("Número")), QString::number(numero));
    EXPECT_FALSE(celda(v, 0, QStringLiteral("Equipo")).isEmpty());
    EXPECT_EQ(celda(v, 0, QStringLiteral("Estado")), QStringLiteral("Se puede deshacer"));
    EXPECT_EQ(celda(v, 0, QStringLiteral("Origen")), QStringLiteral("Editor"));
    ASSERT_TRUE(v.bDeshacer->isEnabled());

    // The preview is in the question; No leaves everything as it is.
    mensajes.expect(QStringLiteral("se recuperarán 1 registros absorbidos"),
                    QStringLiteral("Deshacer la consolidación"), Msg::Question, Msg::No);
    // The first click answers No. The preview lines (one absorbed record to recover, one
    // DOCTOS_VE_DET row returned to its record) are part of the question, and the data must still
    // match the merged dump.
    v.bDeshacer->click();
    EXPECT_EQ(mensajes.pending(), 0);
    EXPECT_TRUE(mensajes.shown(QStringLiteral("DOCTOS_VE_DET: 1 devueltas a su registro")));
    EXPECT_TRUE(mensajes.shown(QStringLiteral("¿Desea deshacer la consolidación?")));
    EXPECT_EQ(diferencias(consolidado, volcado()), QString());

    mensajes.expect(QStringLiteral("¿Desea deshacer la consolidación?"), QStringLiteral("Deshacer la consolidación"),
                    Msg::Question, Msg::Yes);
    mensajes.expect(QStringLiteral("Se deshizo la consolidación número %1").arg(numero),
                    QStringLiteral("Aviso del sistema"), Msg::Info);
    // The second click answers Yes. An info notice with the number follows, the data matches the
    // dump taken before the merge, the row now reads "Deshecha el … por SYSDBA", and the button
    // turns off.
    v.bDeshacer->click();
    EXPECT_EQ(mensajes.pending(), 0);
    EXPECT_EQ(diferencias(antes, volcado()), QString());
    ASSERT_EQ(v.gConsolidaciones->rowCount(), 1);
    EXPECT_TRUE(celda(v, 0, QStringLiteral("Estado")).startsWith(QStringLiteral("Deshecha el ")));
    EXPECT_TRUE(celda(v, 0, QStringLiteral("Estado")).endsWith(QStringLiteral(" por SYSDBA")));
    EXPECT_FALSE(v.bDeshacer->isEnabled());
}

TEST_F(PruebaHistorialDeshacer, ConConflictosPreguntaSiSeDejanComoEstan)
{
    const qint64 numero = consolida(10012, 10051);
    // Editing the kept article after the merge makes the undo report a conflict for that row.
    // Answering Yes undoes anyway: 10051 comes back and 10012 keeps the edited name.
    empresa.ejecuta({"update articulos set nombre = 'CEMENTO (EDITADO)' where articulo_id = 10012"});
    TfHistorialConsolidaciones v(historial);
    mensajes.expect(QStringLiteral("ARTICULOS (ARTICULO_ID=10012): cambió después de la consolidación"),
                    QStringLiteral("Deshacer la consolidación"), Msg::Question, Msg::Yes);
    mensajes.expect(QStringLiteral("Se deshizo la consolidación número %1").arg(numero),
                    QStringLiteral("Aviso del sistema"), Msg::Info);
    v.bDeshacer->click();
    EXPECT_TRUE(
        mensajes.shown(QStringLiteral("¿Desea deshacer la consolidación dejando esas filas como están ahora?")));
    EXPECT_EQ(empresa.valor(QStringLiteral("select count(*) from articulos where articulo_id = 10051")).toInt(), 1);
    EXPECT_EQ(empresa.valor(QStringLiteral("select nombre from articulos where articulo_id = 10012")).toString(),
              QStringLiteral("CEMENTO (EDITADO)"));
}

// A merge whose kept record took part in a later one waits for that one.
TEST_F(PruebaHistorialDeshacer, UnaPosteriorConLosMismosRegistrosSeDeshacePrimero)
{
    // Both merges keep article 10010, so the first cannot be undone while the second stands.
    const qint64 primera = consolida(10010, 10011);
    const qint64 segunda = consolida(10010, 10002);
    TfHistorialConsolidaciones v(historial);
    ASSERT_EQ(v.gConsolidaciones->rowCount(), 2);
    // Rows are listed newest first, so row 1 is the first merge.
    v.gConsolidaciones->setCurrentCell(1, 0); // the older one (newest first)
    ASSERT_EQ(celda(v, 1, QStringLiteral("Número")), QString::number(primera));
    mensajes.expect(QStringLiteral("Primero deshaga la consolidación número %1, posterior a la número %2")
                        .arg(segunda)
                        .arg(primera),
                    QStringLiteral("Aviso del sistema"), Msg::Info);
    // The click only shows the notice naming both numbers. 10011 stays absorbed, so its count is
    // still 0.
    v.bDeshacer->click();
    EXPECT_EQ(mensajes.pending(), 0);
    EXPECT_EQ(empresa.valor(QStringLiteral("select count(*) from articulos where articulo_id = 10011")).toInt(), 0);
}

} // namespace

namespace {

// Anyone may read the history; undoing is the administrator's alone: for
// anyone else the button stays off, and the undo says so before it reads the
// journal, leaving the merge as it is.
TEST_F(PruebaHistorialDeshacer, SoloElAdministradorDeshace)
{
    const qint64 numero = consolida(10012, 10051);
    const VolcadoEmpresa consolidado = volcado();
    // The merge was made before the user changes. The window built afterwards still shows the
    // merge as undoable, but keeps the button off for this user.
    empresa.sesion().UsuarioActual = QStringLiteral("JPEREZ");
    TfHistorialConsolidaciones v(historial);
    ASSERT_EQ(v.gConsolidaciones->rowCount(), 1);
    EXPECT_EQ(celda(v, 0, QStringLiteral("Estado")), QStringLiteral("Se puede deshacer"));
    EXPECT_FALSE(v.bDeshacer->isEnabled());
    mensajes.expect(
        QStringLiteral(
            "Solo el administrador puede deshacer consolidaciones; el usuario JPEREZ no es el administrador."),
        QStringLiteral("Aviso del sistema"), Msg::Info);
    // The handler is called directly because a disabled button ignores clicks. It shows the
    // refusal only: the data still matches the merged dump and the journal's deshecha flag stays
    // 'N'.
    v.bDeshacerClick();
    EXPECT_EQ(mensajes.pending(), 0);
    EXPECT_EQ(diferencias(consolidado, volcado()), QString());
    EXPECT_EQ(
        empresa.valor(QStringLiteral("select deshecha from mervane_consolidaciones where numero = %1").arg(numero))
            .toString(),
        QStringLiteral("N"));
}

} // namespace
