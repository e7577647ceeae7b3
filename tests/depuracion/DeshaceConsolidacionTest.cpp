// Undoing merges from their journals: each catalogue's merge undone leaves
// the company database as it was before, table by table and row by row; a
// batch undone in reverse order too; conflicts are shown and refused, then
// accepted; a failing undo writes nothing; a failed merge leaves no entry.

#include "consolidacion/DeshaceConsolidacion.h"
#include "app/Consolidaciones.h"
#include "consolidacion/HistorialConsolidaciones.h"
#include "depuracion/ConsolidacionRegistro.h"
#include "platform/FbTestDb.h"
#include "platform/Firebird.h"
#include "support/SesionEmpresa.h"
#include "support/VolcadoEmpresa.h"

#include <gtest/gtest.h>

namespace {

class PruebaDeshacer : public ::testing::Test {
protected:
    PruebaDeshacer() { registraConsolidaciones(); }

    // The database as another connection reads it (what is committed).
    VolcadoEmpresa volcado()
    {
        FbDatabase db = empresa.instalacion().openCompany();
        return vuelcaEmpresa(db);
    }
    // One merge as the batch makes it, through the catalogue's record.
    qint64 consolida(const QString& catalogo, qint64 conservado, std::vector<qint64> absorbidos)
    {
        ConsolidacionRegistro c(fabricaRegistro(catalogo), QStringLiteral("Lote"));
        const ResultadoConsolidacion r = c.consolida(conservado, absorbidos);
        EXPECT_GT(r.numero, 0);
        return r.numero;
    }
    VistaDeshacer deshace(qint64 numero, bool acepta = false)
    {
        return deshaceConsolidacion(db(), numero).deshace(numero, acepta, QStringLiteral("SYSDBA"));
    }
    VistaDeshacer vista(qint64 numero) { return deshaceConsolidacion(db(), numero).vistaPrevia(numero); }
    FbDatabase& db() { return empresa.sesion().fbDatabase; }
    int cuenta(const QString& sql) { return empresa.valor(sql).toInt(); }
    Consolidacion entrada(qint64 numero)
    {
        for (const Consolidacion& c : HistorialConsolidaciones(db()).lista())
            if (c.Numero == numero)
                return c;
        return {};
    }

    SesionEmpresa empresa;
};

struct Caso {
    const char* catalogo;
    qint64 conservado;
    std::vector<qint64> absorbidos;
    const char* tabla; // the catalogue table
    const char* id;
};

class DeshacerPorCatalogo : public PruebaDeshacer, public ::testing::WithParamInterface<Caso> { };

// Merge, then undo: the database equals the one before the merge; the entry
// is marked undone in the same transaction and cannot be undone twice.
TEST_P(DeshacerPorCatalogo, LaBaseQuedaComoAntesDeLaConsolidacion)
{
    const Caso& caso = GetParam();
    const VolcadoEmpresa antes = volcado();
    const qint64 numero = consolida(QString::fromLatin1(caso.catalogo), caso.conservado, caso.absorbidos);
    const VolcadoEmpresa consolidado = volcado();
    ASSERT_FALSE(diferencias(antes, consolidado).isEmpty());
    const QString absorbido = QString::number(caso.absorbidos.front());
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from %1 where %2 = %3")
                         .arg(QLatin1StringView(caso.tabla), QLatin1StringView(caso.id), absorbido)),
              0);
    // The replication marks as the merge's save left them (the article save
    // clears those of its origin; the undo does as the save did).
    const int marcas = cuenta("select count(*) from exp_sync_id where exp_origen = -4");
    if (QLatin1StringView(caso.catalogo) == QLatin1StringView("articulos"))
        EXPECT_EQ(marcas, 0);
    const Consolidacion e = entrada(numero);
    EXPECT_TRUE(e.Diario);
    EXPECT_FALSE(e.Deshecha);

    // The preview changes nothing and finds no conflict.
    const VistaDeshacer v = vista(numero);
    ASSERT_TRUE(v.posible()) << v.Impedimento.toStdString();
    EXPECT_TRUE(v.Conflictos.empty()) << v.texto().join(u'\n').toStdString();
    EXPECT_EQ(v.RegistrosRecuperados, int(caso.absorbidos.size()));
    EXPECT_EQ(diferencias(consolidado, volcado()), QString());

    deshace(numero);
    EXPECT_EQ(diferencias(antes, volcado()), QString());
    const Consolidacion deshecha = entrada(numero);
    EXPECT_TRUE(deshecha.Deshecha);
    EXPECT_EQ(deshecha.DeshechaPor, QStringLiteral("SYSDBA"));
    EXPECT_EQ(cuenta("select count(*) from exp_sync_id where exp_origen = -4"), marcas);
    try {
        deshace(numero);
        ADD_FAILURE() << "undone twice";
    } catch (const ErrorDeshacer& err) {
        EXPECT_EQ(err.texto(), QStringLiteral("La consolidación número %1 ya se deshizo").arg(numero));
    }
    EXPECT_EQ(diferencias(antes, volcado()), QString());
}

INSTANTIATE_TEST_SUITE_P(Catalogos, DeshacerPorCatalogo,
                         ::testing::Values(Caso {"articulos", 10012, {10051}, "articulos", "articulo_id"},
                                           Caso {"articulos", 10010, {10011}, "articulos", "articulo_id"},
                                           Caso {"clientes", 20001, {20002}, "clientes", "cliente_id"},
                                           Caso {"proveedores", 30001, {30002}, "proveedores", "proveedor_id"}),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             return std::string(i.param.catalogo) + std::to_string(i.param.conservado);
                         });

// A batch of groups undone in reverse order; a merge whose records took part
// in a later merge waits for that one.
TEST_F(PruebaDeshacer, UnLoteSeDeshaceEnOrdenInverso)
{
    const VolcadoEmpresa antes = volcado();
    const qint64 cemento = consolida(QStringLiteral("articulos"), 10012, {10051});
    const qint64 pegamento = consolida(QStringLiteral("articulos"), 10010, {10011});
    const VolcadoEmpresa dosGrupos = volcado();
    const qint64 tornillo = consolida(QStringLiteral("articulos"), 10010, {10002});
    ASSERT_LT(cemento, pegamento);
    ASSERT_LT(pegamento, tornillo);

    const QString espera = QStringLiteral("Primero deshaga la consolidación número %1, posterior a la número %2: "
                                          "usa los mismos registros")
                               .arg(tornillo)
                               .arg(pegamento);
    EXPECT_EQ(vista(pegamento).Impedimento, espera);
    try {
        deshace(pegamento);
        ADD_FAILURE() << "undone before the later merge";
    } catch (const ErrorDeshacer& e) {
        EXPECT_EQ(e.texto(), espera);
    }
    EXPECT_FALSE(entrada(pegamento).Deshecha);

    deshace(tornillo);
    EXPECT_EQ(diferencias(dosGrupos, volcado()), QString());
    deshace(pegamento);
    deshace(cemento);
    EXPECT_EQ(diferencias(antes, volcado()), QString());
}

// The kept article edited after the merge and a moved sales line deleted:
// the preview lists both, the undo refuses, then, accepted, leaves them as
// they are now and restores the rest; a line written since for the kept
// article stays with it.
TEST_F(PruebaDeshacer, LosConflictosSeMuestranSeRechazanYSeAceptan)
{
    const QStringList venta = empresa.filas("select docto_ve_det_id as x from doctos_ve_det where articulo_id = 10051");
    ASSERT_EQ(venta.size(), 1);
    const QStringList inventario
        = empresa.filas("select docto_in_det_id as x from doctos_in_det where articulo_id = 10051");
    ASSERT_FALSE(inventario.isEmpty());
    const qint64 numero = consolida(QStringLiteral("articulos"), 10012, {10051});
    empresa.ejecuta({"update articulos set nombre = 'CEMENTO GRIS 50 KG (EDITADO)' where articulo_id = 10012",
                     "insert into doctos_ve_det (docto_ve_det_id, docto_ve_id, articulo_id, unidades, precio_unitario)"
                     " select -1, docto_ve_id, 10012, 1, 10 from doctos_ve_det where docto_ve_det_id = "
                         + venta[0],
                     QStringLiteral("delete from doctos_ve_det where docto_ve_det_id = %1").arg(venta[0])});
    const QString nueva = empresa.filas("select max(docto_ve_det_id) as x from doctos_ve_det").front();

    const VistaDeshacer v = vista(numero);
    ASSERT_TRUE(v.posible());
    const std::vector<ConflictoDeshacer> esperados {
        {QStringLiteral("ARTICULOS"), QStringLiteral("ARTICULO_ID=10012"),
         QStringLiteral("cambió después de la consolidación")},
        {QStringLiteral("DOCTOS_VE_DET"), QStringLiteral("DOCTO_VE_DET_ID=") + venta[0],
         QStringLiteral("se eliminó después de la consolidación; no se recupera")}};
    EXPECT_EQ(v.Conflictos, esperados) << v.texto().join(u'\n').toStdString();
    EXPECT_TRUE(v.texto().contains(QStringLiteral("DOCTOS_VE_DET (DOCTO_VE_DET_ID=%1): se eliminó después de la "
                                                  "consolidación; no se recupera")
                                       .arg(venta[0])))
        << v.texto().join(u'\n').toStdString();

    const VolcadoEmpresa conConflictos = volcado();
    try {
        deshace(numero);
        ADD_FAILURE() << "undone over conflicts";
    } catch (const ErrorDeshacer& e) {
        EXPECT_EQ(e.texto(),
                  QStringLiteral("La consolidación número %1 tiene 2 conflictos: no se deshizo").arg(numero));
    }
    EXPECT_EQ(diferencias(conConflictos, volcado()), QString());
    EXPECT_FALSE(entrada(numero).Deshecha);

    deshace(numero, true);
    EXPECT_TRUE(entrada(numero).Deshecha);
    EXPECT_EQ(cuenta("select count(*) from articulos where articulo_id = 10051"), 1);
    EXPECT_EQ(empresa.filas("select nombre as x from articulos where articulo_id = 10012"),
              QStringList {QStringLiteral("CEMENTO GRIS 50 KG (EDITADO)")});
    EXPECT_EQ(empresa.filas("select docto_in_det_id as x from doctos_in_det where articulo_id = 10051"), inventario);
    EXPECT_EQ(cuenta("select count(*) from doctos_ve_det where docto_ve_det_id = " + venta[0]), 0);
    EXPECT_EQ(cuenta("select articulo_id from doctos_ve_det where docto_ve_det_id = " + nueva), 10012);
}

// Another user holds a moved line locked: the undo fails with the table and
// the database's text, and writes nothing (not even the undone mark); once
// the lock is gone it goes through.
TEST_F(PruebaDeshacer, UnDeshacerQueFallaNoEscribeNada)
{
    const VolcadoEmpresa antes = volcado();
    const QString linea
        = empresa.filas("select docto_ve_det_id as x from doctos_ve_det where articulo_id = 10051").front();
    const qint64 numero = consolida(QStringLiteral("articulos"), 10012, {10051});
    const VolcadoEmpresa consolidado = volcado();

    FbDatabase otro = empresa.instalacion().openCompany();
    FbTransaction bloqueo(otro);
    bloqueo.start();
    FbQuery q(otro, bloqueo);
    q.setSql({QStringLiteral("update doctos_ve_det set unidades = unidades where docto_ve_det_id = ") + linea});
    q.execQuery();
    try {
        deshace(numero);
        ADD_FAILURE() << "undone over a locked row";
    } catch (const ErrorDeshacer& e) {
        EXPECT_EQ(e.tabla(), QStringLiteral("DOCTOS_VE_DET"));
        EXPECT_TRUE(
            e.texto().startsWith(QStringLiteral("No se pudo deshacer la consolidación en la tabla DOCTOS_VE_DET:\r")))
            << e.texto().toStdString();
        EXPECT_FALSE(e.codigos().empty());
    }
    EXPECT_EQ(diferencias(consolidado, volcado()), QString());
    EXPECT_FALSE(entrada(numero).Deshecha);
    bloqueo.rollback();

    deshace(numero);
    EXPECT_EQ(diferencias(antes, volcado()), QString());
}

// The entry and its journal go with the merge: a merge that fails leaves
// neither.
TEST_F(PruebaDeshacer, UnaConsolidacionFallidaNoDejaEntradaNiDiario)
{
    const VolcadoEmpresa antes = volcado();
    ConsolidacionRegistro c(fabricaRegistro(QStringLiteral("articulos")), QStringLiteral("Lote"));
    EXPECT_THROW(c.consolida(99999, {10051}), std::runtime_error);
    // Another user holds the absorbed article locked.
    FbDatabase otro = empresa.instalacion().openCompany();
    FbTransaction bloqueo(otro);
    bloqueo.start();
    FbQuery q(otro, bloqueo);
    q.setSql({QStringLiteral("update articulos set nombre = nombre where articulo_id = 10051")});
    q.execQuery();
    EXPECT_THROW(c.consolida(10012, {10051}), std::runtime_error);
    bloqueo.rollback();
    EXPECT_EQ(diferencias(antes, volcado()), QString());
    EXPECT_TRUE(HistorialConsolidaciones(db()).lista().empty());
    EXPECT_EQ(cuenta("select count(*) from mervane_consolidaciones"), 0);
    EXPECT_EQ(cuenta("select count(*) from mervane_cons_absorbidos"), 0);
    EXPECT_EQ(cuenta("select count(*) from mervane_cons_conteos"), 0);
}

} // namespace
