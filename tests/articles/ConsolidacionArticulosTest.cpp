// What the article catalogue adds to the merge engine, and deleting an article.

#include "articles/ConsolidacionArticulos.h"
#include "platform/Firebird.h"
#include "support/ScriptedPresenter.h"
#include "support/SesionEmpresa.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own company session. valor runs a select that returns one value, and cuenta
// reads that value as an int, so every count(*) below compares as a plain number.
class ConsolidacionArticulosTest : public ::testing::Test {
protected:
    QVariant valor(const QString& select) { return empresa.valor(select); }
    int cuenta(const QString& select) { return valor(select).toInt(); }

    SesionEmpresa empresa;
};

// The demo's two CEMENTO GRIS records: one article owns every document,
// price and level of both, cost layers and lots included.
TEST_F(ConsolidacionArticulosTest, CementoGrisMergeLeavesOneArticleWithEverything)
{
    // The sales, purchase and inventory detail lines of both articles are counted before the
    // merge. After it, 10012 alone must hold their sum, so no line may be lost or doubled.
    const int documentos = cuenta("select count(*) from doctos_ve_det where articulo_id in (10012, 10051)")
        + cuenta("select count(*) from doctos_cm_det where articulo_id in (10012, 10051)")
        + cuenta("select count(*) from doctos_in_det where articulo_id in (10012, 10051)");
    const int capas = cuenta("select count(*) from capas_costos where articulo_id in (10012, 10051)");
    const int historia = cuenta("select count(*) from historia_precios_articulos where articulo_id in (10012, 10051)");

    Sesion& s = empresa.sesion();
    s.Inicia();
    // The engine works on the session's update transaction with the article table, its id column
    // and the article rules from articulos::particulares(). consolida(10012, {10051}) keeps 10012
    // and absorbs 10051.
    Consolidador c(s.fbDatabase, s.fbUpdateTrans, articulos::Tabla, articulos::ColumnaId, articulos::particulares());
    const ResultadoConsolidacion r = c.consolida(10012, {10051});
    // The engine leaves the transaction to its caller.
    EXPECT_TRUE(s.fbUpdateTrans.isActive());
    // The test ends the transaction the engine left open before any count is read back.
    s.Confirma();

    EXPECT_EQ(cuenta("select count(*) from doctos_ve_det where articulo_id = 10012")
                  + cuenta("select count(*) from doctos_cm_det where articulo_id = 10012")
                  + cuenta("select count(*) from doctos_in_det where articulo_id = 10012"),
              documentos);
    EXPECT_EQ(cuenta("select count(*) from capas_costos where articulo_id = 10012"), capas);
    EXPECT_EQ(cuenta("select count(*) from historia_precios_articulos where articulo_id = 10012"), historia);
    // Prices, levels and discrete items are checked against fixed totals rather than the sum of
    // both articles' rows.
    EXPECT_EQ(cuenta("select count(*) from precios_articulos where articulo_id = 10012"), 3);
    EXPECT_EQ(cuenta("select count(*) from niveles_articulos where articulo_id = 10012"), 2);
    EXPECT_EQ(cuenta("select count(*) from articulos_discretos where articulo_id = 10012"), 2);
    EXPECT_EQ(cuenta("select count(*) from articulos where articulo_id = 10051"), 0);
    // Nothing refers to the absorbed article any more.
    for (const char* t : {"doctos_ve_det", "doctos_cm_det", "doctos_in_det", "precios_articulos", "niveles_articulos",
                          "capas_costos", "articulos_discretos", "claves_articulos", "historia_precios_articulos"})
        EXPECT_EQ(cuenta(QStringLiteral("select count(*) from %1 where articulo_id = 10051").arg(t)), 0) << t;
    // Additional data is keyed by nom_tabla and elem_id rather than articulo_id, so the loop above
    // cannot cover it.
    EXPECT_EQ(cuenta("select count(*) from datos_adicionales where nom_tabla = 'ARTICULOS' and elem_id = 10051"), 0);
    EXPECT_EQ(r.eliminados, 1);
}

// Three cases go through eliminaRegistroConPregunta. 10012 has captured movements, so after "Yes"
// it is refused with an error. 10038 answered "No" stays. 10038 answered "Yes" is deleted.
TEST_F(ConsolidacionArticulosTest, DeletionAsksAndRefusesAnArticleWithDocuments)
{
    struct Caso {
        qint64 id;
        int respuesta;
        bool eliminado;
        // Null here means the question is the only message scripted for the case.
        const char* error; // expected after the question; null: none
    };
    const Caso casos[] = {
        {10012, Msg::Yes, false, "No se puede eliminar el artículo porque tiene movimientos capturados"},
        {10038, Msg::No, false, nullptr},
        {10038, Msg::Yes, true, nullptr},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.id);
        // A fresh presenter per case expects the question answered with caso.respuesta, then the
        // error only when one is given. verify fails if the shown messages differ from the script.
        ScriptedPresenter mensajes;
        mensajes.expect(QStringLiteral("¿Desea eliminar el artículo?"), QStringLiteral("Eliminar"), Msg::Question,
                        caso.respuesta);
        if (caso.error)
            mensajes.expect(QString::fromUtf8(caso.error), QStringLiteral("Error de datos"), Msg::Error);
        // Read before the deletion so that a kept article can be required to keep exactly this
        // many additional-data rows.
        const int datos = cuenta(QStringLiteral("select count(*) from datos_adicionales where nom_tabla = 'ARTICULOS' "
                                                "and elem_id = %1")
                                     .arg(caso.id));
        EXPECT_EQ(eliminaRegistroConPregunta(articulos::eliminacion(), caso.id), caso.eliminado);
        mensajes.verify();
        // No case, whether refused, declined or done, may leave the update transaction open.
        EXPECT_FALSE(empresa.sesion().fbUpdateTrans.isActive());
        EXPECT_EQ(cuenta(QStringLiteral("select count(*) from articulos where articulo_id = %1").arg(caso.id)),
                  caso.eliminado ? 0 : 1);
        EXPECT_EQ(cuenta(QStringLiteral("select count(*) from datos_adicionales where nom_tabla = 'ARTICULOS' "
                                        "and elem_id = %1")
                             .arg(caso.id)),
                  caso.eliminado ? 0 : datos);
        if (caso.eliminado) {
            // The article must have had additional data, otherwise the zero expected after
            // deletion would prove nothing.
            EXPECT_GT(datos, 0);
            // Dependent rows go with it by the database's own rule.
            EXPECT_EQ(cuenta("select count(*) from precios_articulos where articulo_id = 10038"), 0);
        }
    }
}

} // namespace
