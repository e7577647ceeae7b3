// The merge engine on the fixture company: references read from the
// database's catalogue, rows moved and only colliding rows dropped, rows
// referring to a dropped row moved to its twin, refusals rolling back.

#include "consolidacion/Consolidacion.h"
#include "catalog/ErrorDatos.h"
#include "consolidacion/EsquemaReferencias.h"
#include "platform/FbTestDb.h"
#include "platform/Firebird.h"
#include "support/SesionEmpresa.h"

#include <gtest/gtest.h>

namespace {

// The rows of a select, each as its columns joined by "|", in the select's order.
QStringList filas(FbDatabase& db, const QString& select)
{
    return FbTestDb::rowList(db, select);
}

// Particulars of the article catalogue, spelled out here: the engine knows
// nothing of articles.
ParticularesCatalogo particularesPrueba()
{
    ParticularesCatalogo p;
    p.referenciasSinLlave = {{QStringLiteral("CAPAS_COSTOS"), QStringLiteral("ARTICULO_ID"), {}, {}},
                             {QStringLiteral("ARTICULOS_DISCRETOS"), QStringLiteral("ARTICULO_ID"), {}, {}},
                             datosAdicionales(QStringLiteral("ARTICULOS"))};
    return p;
}

// Every row of the fixture that refers to an article, with its owner.
const QStringList& consultasReferencias()
{
    static const QStringList c = {
        "select docto_ve_det_id, articulo_id, unidades from doctos_ve_det order by 1",
        "select docto_cm_det_id, articulo_id, unidades from doctos_cm_det order by 1",
        "select docto_in_det_id, articulo_id, unidades from doctos_in_det order by 1",
        "select precio_articulo_id, articulo_id, precio_empresa_id, precio from precios_articulos order by 1",
        "select historia_precio_id, articulo_id, precio_empresa_id, precio_nuevo from historia_precios_articulos order "
        "by 1",
        "select nivel_art_id, articulo_id, almacen_id, localizacion from niveles_articulos order by 1",
        "select impuesto_art_id, articulo_id, impuesto_id from impuestos_articulos order by 1",
        "select clave_articulo_id, articulo_id, clave_articulo from claves_articulos order by 1",
        "select capa_costo_id, articulo_id, unidades from capas_costos order by 1",
        "select art_discreto_id, articulo_id, clave from articulos_discretos order by 1",
        "select datos_adicionales_id, nom_tabla, elem_id, tipo_reg, clave from datos_adicionales order by 1",
        "select precio_compra_det_id, precio_prov_id, articulo_id from precios_compra_det order by 1",
        "select art_cli_id, cliente_id, articulo_id from articulos_clientes order by 1",
        "select articulo_id, color, marca from libres_articulos order by 1",
        "select articulo_id, nombre from articulos order by 1",
    };
    return c;
}

class ConsolidacionTest : public ::testing::Test {
protected:
    FbDatabase& db() { return empresa.sesion().fbDatabase; }
    QStringList leer(const QString& select) { return filas(db(), select); }
    QVariant valor(const QString& select) { return empresa.valor(select); }
    std::vector<QStringList> foto()
    {
        std::vector<QStringList> f;
        for (const QString& c : consultasReferencias())
            f.push_back(leer(c));
        return f;
    }
    ResultadoConsolidacion consolida(qint64 conservado, const std::vector<qint64>& absorbidos)
    {
        FbTransaction tr(db());
        tr.start();
        Consolidador c(db(), tr, QStringLiteral("ARTICULOS"), QStringLiteral("ARTICULO_ID"), particularesPrueba());
        ResultadoConsolidacion r = c.consolida(conservado, absorbidos);
        tr.commit();
        return r;
    }
    qint64 movidas(const ResultadoConsolidacion& r, const QString& tabla, const QString& columna = "ARTICULO_ID")
    {
        const MovimientoReferencias* m = r.de(tabla, columna);
        return m ? m->movidas : 0;
    }
    qint64 descartadas(const ResultadoConsolidacion& r, const QString& tabla, const QString& columna = "ARTICULO_ID")
    {
        const MovimientoReferencias* m = r.de(tabla, columna);
        return m ? m->descartadas : 0;
    }

    SesionEmpresa empresa;
};

TEST_F(ConsolidacionTest, ReadsForeignKeysPairedByPositionAndUniqueIndexes)
{
    FbTransaction tr(db());
    tr.start();
    EsquemaReferencias& e = EsquemaReferencias::de(db());
    bool historia = false;
    for (const LlaveForanea& fk : e.referenciasA(QStringLiteral("PRECIOS_ARTICULOS"), tr)) {
        if (fk.tabla != "HISTORIA_PRECIOS_ARTICULOS")
            continue;
        historia = true;
        EXPECT_EQ(fk.columnas, QStringList({"ARTICULO_ID", "PRECIO_EMPRESA_ID"}));
        EXPECT_EQ(fk.columnasDestino, QStringList({"ARTICULO_ID", "PRECIO_EMPRESA_ID"}));
    }
    EXPECT_TRUE(historia);
    EXPECT_EQ(e.llavePrimaria(QStringLiteral("ARTICULOS"), tr), QStringList({"ARTICULO_ID"}));
    QStringList unicas;
    for (const LlaveUnica& u : e.llavesUnicas(QStringLiteral("ARTICULOS_DISCRETOS"), tr))
        unicas << u.nombre + ":" + u.columnas.join(',');
    EXPECT_TRUE(unicas.contains("ARTICULOS_DISCRETOS_CLAVE:ARTICULO_ID,TIPO,CLAVE")) << unicas.join(' ').toStdString();
    // Every declared key that points at articles is found, one entry per key.
    QStringList tablas;
    for (const LlaveForanea& fk : e.referenciasA(QStringLiteral("ARTICULOS"), tr))
        tablas << fk.tabla + "." + fk.columnas.join(',');
    for (const char* t : {"DOCTOS_VE_DET.ARTICULO_ID", "PRECIOS_ARTICULOS.ARTICULO_ID", "NIVELES_ARTICULOS.ARTICULO_ID",
                          "LIBRES_ARTICULOS.ARTICULO_ID", "DSCTOS_VOL_PROV_ARTS.ARTICULO_ID"})
        EXPECT_TRUE(tablas.contains(t)) << t;
    EXPECT_EQ(tablas.removeDuplicates(), 0);
}

// CEMENTO GRIS 50KG (10051) into CEMENTO GRIS 50 KG (10012): every
// reference moves, what repeats a row of 10012 is dropped, and rows that
// referred to a dropped row now refer to the row it repeated.
TEST_F(ConsolidacionTest, MergeOfTwoMovesEveryReferenceAndDropsOnlyTheCollidingRows)
{
    const QStringList ventas = leer("select docto_ve_det_id from doctos_ve_det where articulo_id = 10051");
    const QStringList compras = leer("select docto_cm_det_id from doctos_cm_det where articulo_id = 10051");
    const QStringList inventario = leer("select docto_in_det_id from doctos_in_det where articulo_id = 10051");
    const QStringList preciosConservados
        = leer("select precio_articulo_id, precio_empresa_id, precio from precios_articulos "
               "where articulo_id = 10012 order by 1");
    const QStringList historia = leer("select historia_precio_id, precio_empresa_id from historia_precios_articulos "
                                      "where articulo_id = 10051 order by 1");
    const QStringList nivelesConservados = leer("select nivel_art_id, almacen_id, localizacion from niveles_articulos "
                                                "where articulo_id = 10012 order by 1");
    const QString capa = leer("select capa_costo_id from capas_costos where articulo_id = 10051").value(0);
    const QString loteNuevo = leer("select art_discreto_id from articulos_discretos where articulo_id = 10051 "
                                   "and clave = 'CEM-L2409'")
                                  .value(0);
    const QString loteRepetido = leer("select art_discreto_id from articulos_discretos where articulo_id = 10012 "
                                      "and clave = 'CEM-L2406'")
                                     .value(0);
    const QString clave
        = leer("select clave_articulo_id from claves_articulos where clave_articulo = 'CEM50'").value(0);
    const QString satConservada = leer("select datos_adicionales_id from datos_adicionales "
                                       "where nom_tabla = 'ARTICULOS' and elem_id = 10012")
                                      .value(0);
    ASSERT_EQ(ventas.size(), 1);
    ASSERT_EQ(historia.size(), 2);
    ASSERT_FALSE(capa.isEmpty());

    const ResultadoConsolidacion r = consolida(10012, {10051});

    // Documents: every line now the kept article's.
    EXPECT_EQ(
        leer("select docto_ve_det_id from doctos_ve_det where articulo_id = 10012 and docto_ve_det_id = " + ventas[0])
            .size(),
        1);
    for (const QString& id : compras)
        EXPECT_EQ(valor("select articulo_id from doctos_cm_det where docto_cm_det_id = " + id).toInt(), 10012);
    for (const QString& id : inventario)
        EXPECT_EQ(valor("select articulo_id from doctos_in_det where docto_in_det_id = " + id).toInt(), 10012);
    EXPECT_EQ(valor("select count(*) from doctos_ve_det where articulo_id = 10051").toInt(), 0);

    // Prices on the same three lists: the absorbed ones dropped, the kept ones untouched,
    // and the price history of the dropped prices now on the kept prices of the same lists.
    EXPECT_EQ(leer("select precio_articulo_id, precio_empresa_id, precio from precios_articulos "
                   "where articulo_id = 10012 order by 1"),
              preciosConservados);
    EXPECT_EQ(valor("select count(*) from precios_articulos where articulo_id = 10051").toInt(), 0);
    for (const QString& h : historia) {
        const QStringList c = h.split('|');
        EXPECT_EQ(
            leer("select articulo_id, precio_empresa_id from historia_precios_articulos where historia_precio_id = "
                 + c[0]),
            QStringList({"10012|" + c[1]}));
    }
    // Levels in the same warehouse: the kept ones stay as they were.
    EXPECT_EQ(leer("select nivel_art_id, almacen_id, localizacion from niveles_articulos where articulo_id = 10012 "
                   "order by 1"),
              nivelesConservados);
    EXPECT_EQ(valor("select count(*) from niveles_articulos where articulo_id = 10051").toInt(), 0);
    // Tables without a declared key: cost layer and the new lot moved, the repeated lot dropped.
    EXPECT_EQ(valor("select articulo_id from capas_costos where capa_costo_id = " + capa).toInt(), 10012);
    EXPECT_EQ(valor("select articulo_id from articulos_discretos where art_discreto_id = " + loteNuevo).toInt(), 10012);
    EXPECT_EQ(leer("select art_discreto_id from articulos_discretos where clave = 'CEM-L2406'"),
              QStringList({loteRepetido}));
    EXPECT_EQ(valor("select articulo_id from claves_articulos where clave_articulo_id = " + clave).toInt(), 10012);
    // Additional data: the kept article had a row of that kind; the absorbed one's is gone.
    EXPECT_EQ(leer("select datos_adicionales_id from datos_adicionales where nom_tabla = 'ARTICULOS' "
                   "and elem_id in (10012, 10051)"),
              QStringList({satConservada}));
    // Purchase prices of the same supplier list: only the kept one remains.
    EXPECT_EQ(leer("select articulo_id from precios_compra_det where precio_prov_id = 31004 and articulo_id in (10012, "
                   "10051)"),
              QStringList({"10012"}));
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id = 10051").toInt(), 0);
    EXPECT_EQ(valor("select nombre from articulos where articulo_id = 10012").toString(), "CEMENTO GRIS 50 KG");

    // What the engine says it did.
    EXPECT_EQ(r.eliminados, 1);
    EXPECT_EQ(movidas(r, "DOCTOS_VE_DET"), 1);
    EXPECT_EQ(movidas(r, "DOCTOS_CM_DET"), compras.size());
    EXPECT_EQ(movidas(r, "DOCTOS_IN_DET"), inventario.size());
    EXPECT_EQ(descartadas(r, "PRECIOS_ARTICULOS"), 3);
    EXPECT_EQ(movidas(r, "PRECIOS_ARTICULOS"), 0);
    EXPECT_EQ(movidas(r, "HISTORIA_PRECIOS_ARTICULOS", "ARTICULO_ID, PRECIO_EMPRESA_ID"), 2);
    EXPECT_EQ(descartadas(r, "NIVELES_ARTICULOS"), 1);
    EXPECT_EQ(descartadas(r, "IMPUESTOS_ARTICULOS"), 1);
    EXPECT_EQ(movidas(r, "CLAVES_ARTICULOS"), 1);
    EXPECT_EQ(movidas(r, "CAPAS_COSTOS"), 1);
    EXPECT_EQ(movidas(r, "ARTICULOS_DISCRETOS"), 1);
    EXPECT_EQ(descartadas(r, "ARTICULOS_DISCRETOS"), 1);
    EXPECT_EQ(descartadas(r, "DATOS_ADICIONALES", "ELEM_ID"), 1);
    EXPECT_EQ(descartadas(r, "PRECIOS_COMPRA_DET"), 1);
}

// Three articles: the second and third go, and where both hold a row the
// kept one lacks, the second one's row is the one kept.
TEST_F(ConsolidacionTest, MergeOfThreeKeepsTheFirstAbsorbedRowWhereTheAbsorbedCollide)
{
    empresa.ejecuta({"insert into niveles_articulos (nivel_art_id, articulo_id, almacen_id, localizacion) "
                     "values (90001, 10051, 2, 'DEL SEGUNDO')",
                     "insert into niveles_articulos (nivel_art_id, articulo_id, almacen_id, localizacion) "
                     "values (90002, 10010, 2, 'DEL TERCERO')",
                     "insert into datos_adicionales values (90003, 'ARTICULOS', 10010, 7, 'TERCERO')"});
    const QStringList lineasTercero = leer("select docto_ve_det_id from doctos_ve_det where articulo_id = 10010");
    ASSERT_FALSE(lineasTercero.isEmpty());

    const ResultadoConsolidacion r = consolida(10012, {10051, 10010});

    EXPECT_EQ(
        leer("select nivel_art_id, localizacion from niveles_articulos where articulo_id = 10012 and almacen_id = 2"),
        QStringList({"90001|DEL SEGUNDO"}));
    EXPECT_EQ(valor("select count(*) from niveles_articulos where nivel_art_id = 90002").toInt(), 0);
    // A kind of additional data the kept article lacked moves to it.
    EXPECT_EQ(valor("select elem_id from datos_adicionales where datos_adicionales_id = 90003").toInt(), 10012);
    for (const QString& id : lineasTercero)
        EXPECT_EQ(valor("select articulo_id from doctos_ve_det where docto_ve_det_id = " + id).toInt(), 10012);
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id in (10051, 10010)").toInt(), 0);
    EXPECT_EQ(r.eliminados, 2);
    EXPECT_GE(descartadas(r, "NIVELES_ARTICULOS"), 2);
}

// Nothing outside the rows above changes, and a rollback leaves everything as it was.
TEST_F(ConsolidacionTest, PreviewCountsWhatTheMergeThenDoesAndChangesNothing)
{
    const auto antes = foto();
    const ResultadoConsolidacion vista = Consolidador::vistaPrevia(
        db(), QStringLiteral("ARTICULOS"), QStringLiteral("ARTICULO_ID"), particularesPrueba(), 10012, {10051, 10011});
    EXPECT_EQ(foto(), antes);

    { // a merge that is not saved (the editor closed without saving)
        FbTransaction tr(db());
        tr.start();
        Consolidador c(db(), tr, QStringLiteral("ARTICULOS"), QStringLiteral("ARTICULO_ID"), particularesPrueba());
        c.consolida(10012, {10051, 10011});
        tr.rollback();
    }
    EXPECT_EQ(foto(), antes);

    const ResultadoConsolidacion hecho = consolida(10012, {10051, 10011});
    ASSERT_EQ(vista.tablas.size(), hecho.tablas.size());
    for (size_t i = 0; i < vista.tablas.size(); ++i) {
        EXPECT_EQ(vista.tablas[i].tabla, hecho.tablas[i].tabla);
        EXPECT_EQ(vista.tablas[i].columna, hecho.tablas[i].columna);
        EXPECT_EQ(vista.tablas[i].movidas, hecho.tablas[i].movidas) << vista.tablas[i].tabla.toStdString();
        EXPECT_EQ(vista.tablas[i].descartadas, hecho.tablas[i].descartadas) << vista.tablas[i].tabla.toStdString();
    }
    EXPECT_EQ(vista.eliminados, 2);
    EXPECT_EQ(hecho.eliminados, 2);
    EXPECT_GT(hecho.totalMovidas(), 0);
    EXPECT_GT(hecho.totalDescartadas(), 0);
}

// A check, a trigger or a unique rule over an expression refuse a move: the
// merge throws naming the table, and after the rollback nothing changed.
TEST_F(ConsolidacionTest, RefusalOfAMoveFailsTheWholeMerge)
{
    struct Caso {
        const char* nombre;
        QStringList ddl;
        QString tabla;
        QString texto;
    };
    const Caso casos[] = {
        {"check",
         {"alter table capas_costos add constraint capas_costos_ck_prueba check (articulo_id <> 10012)"},
         "CAPAS_COSTOS",
         "CAPAS_COSTOS_CK_PRUEBA"},
        {"trigger",
         {"create exception ex_prueba_movimiento 'Las partidas no cambian de articulo'",
          "create trigger doctos_in_det_bu_prueba for doctos_in_det before update as begin "
          "if (new.articulo_id <> old.articulo_id) then exception ex_prueba_movimiento; end"},
         "DOCTOS_IN_DET",
         "Las partidas no cambian de articulo"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        SesionEmpresa otra;
        otra.ejecuta(caso.ddl);
        FbDatabase& odb = otra.sesion().fbDatabase;
        const auto antes = [&] {
            std::vector<QStringList> f;
            for (const QString& c : consultasReferencias())
                f.push_back(filas(odb, c));
            return f;
        }();
        FbTransaction tr(odb);
        tr.start();
        Consolidador c(odb, tr, QStringLiteral("ARTICULOS"), QStringLiteral("ARTICULO_ID"), particularesPrueba());
        try {
            c.consolida(10012, {10051});
            ADD_FAILURE() << "the merge went through";
        } catch (const ErrorConsolidacion& e) {
            EXPECT_EQ(e.tabla(), caso.tabla);
            EXPECT_TRUE(e.texto().contains(caso.tabla)) << e.texto().toStdString();
            EXPECT_TRUE(e.textoBase().contains(caso.texto)) << e.textoBase().toStdString();
            // What the user reads: the table and the database's text, under "Error".
            const MensajeDatos m = traduceErrorDatos(e, PasoDatos::Consolidacion, Catalogo::Articulos);
            EXPECT_EQ(m.titulo, "Error");
            EXPECT_TRUE(m.texto.startsWith("Error: \rNo se pudieron pasar las referencias de la tabla " + caso.tabla))
                << m.texto.toStdString();
            EXPECT_TRUE(m.texto.contains(caso.texto));
        }
        tr.rollback();
        std::vector<QStringList> despues;
        for (const QString& c2 : consultasReferencias())
            despues.push_back(filas(odb, c2));
        EXPECT_EQ(despues, antes);
    }
}

// A row of the absorbed article held by another user's transaction: the
// no-wait move fails at once and, rolled back, both articles stay intact.
TEST_F(ConsolidacionTest, RowLockedByAnotherConnectionFailsTheMerge)
{
    const auto antes = foto();
    FbDatabase otra = Installation::open(empresa.instalacion().companyDb());
    FbTransaction bloqueo(otra);
    bloqueo.start();
    FbQuery q(otra, bloqueo);
    q.setSql({"update doctos_cm_det set unidades = unidades + 1 where articulo_id = 10051"});
    q.execQuery();
    ASSERT_GT(q.rowsAffected(), 0);

    FbTransaction tr(db());
    tr.start();
    Consolidador c(db(), tr, QStringLiteral("ARTICULOS"), QStringLiteral("ARTICULO_ID"), particularesPrueba());
    try {
        c.consolida(10012, {10051});
        ADD_FAILURE() << "the merge went through";
    } catch (const ErrorConsolidacion& e) {
        EXPECT_EQ(e.tabla(), "DOCTOS_CM_DET");
        EXPECT_TRUE(e.codigo() == FbCode::Lock || e.codigo() == FbCode::UpdateConflict) << e.codigo();
    }
    tr.rollback();
    bloqueo.rollback();
    EXPECT_EQ(foto(), antes);
}

// Names as the catalogue holds them: mixed case, blanks, and the
// longest name the engine allows, quoted in every statement.
TEST_F(ConsolidacionTest, QuotedAndLongNamesAreUsedAsTheDatabaseStatesThem)
{
    empresa.ejecuta({"create table \"Notas de Articulo\" (\"Id\" integer not null primary key, "
                     "\"Articulo Ref\" integer references articulos (articulo_id), \"Texto\" varchar(20))",
                     "create table REFERENCIAS_DE_PRUEBA_LARGAS_31 (ID integer not null primary key, "
                     "ARTICULO_DE_LA_REFERENCIA_LARGA integer not null, "
                     "constraint REFERENCIAS_DE_PRUEBA_LARGAS_FK foreign key (ARTICULO_DE_LA_REFERENCIA_LARGA) "
                     "references articulos (articulo_id))",
                     "insert into \"Notas de Articulo\" values (1, 10051, 'uno')",
                     "insert into REFERENCIAS_DE_PRUEBA_LARGAS_31 values (1, 10051)"});
    const ResultadoConsolidacion r = consolida(10012, {10051});
    EXPECT_EQ(valor("select \"Articulo Ref\" from \"Notas de Articulo\" where \"Id\" = 1").toInt(), 10012);
    EXPECT_EQ(valor("select ARTICULO_DE_LA_REFERENCIA_LARGA from REFERENCIAS_DE_PRUEBA_LARGAS_31").toInt(), 10012);
    EXPECT_EQ(movidas(r, "Notas de Articulo", "Articulo Ref"), 1);
    EXPECT_EQ(movidas(r, "REFERENCIAS_DE_PRUEBA_LARGAS_31", "ARTICULO_DE_LA_REFERENCIA_LARGA"), 1);
}

// A kept record that no longer exists stops the merge before anything moves;
// the kept identifier among the absorbed ones is never deleted.
TEST_F(ConsolidacionTest, KeptRecordMustExistAndIsNeverAbsorbed)
{
    FbTransaction tr(db());
    tr.start();
    Consolidador c(db(), tr, QStringLiteral("ARTICULOS"), QStringLiteral("ARTICULO_ID"), particularesPrueba());
    EXPECT_THROW(c.consolida(99999, {10051}), ErrorConsolidacion);
    const ResultadoConsolidacion r = c.consolida(10012, {10012, 10051, 10051});
    EXPECT_EQ(r.eliminados, 1);
    tr.commit();
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id = 10012").toInt(), 1);
}

} // namespace

namespace {

// Suppliers: both ACEROS records have a price list named LISTA GENERAL, used
// by purchase prices and by a policy. The absorbed one's list repeats the
// kept one's (one name per supplier), so it is dropped; its policy and its
// purchase prices move to the kept list first, and a purchase price of an
// article the kept list already prices is dropped in turn.
TEST_F(ConsolidacionTest, ReferencesToADroppedRowMoveToItsTwinAtAnyDepth)
{
    empresa.ejecuta(
        {"insert into precios_compra_det (precio_compra_det_id, precio_prov_id, articulo_id, precio, moneda_id) "
         "values (90010, 31002, 10015, 97.0, 1)"});
    const QStringList politicas = leer("select politica_precios_prov_id from politicas_precios_prov "
                                       "where precio_prov_id = 31002 order by 1");
    const QStringList compras = leer("select precio_compra_det_id, articulo_id from precios_compra_det "
                                     "where precio_prov_id = 31002 and precio_compra_det_id <> 90010 order by 1");
    const QStringList comprasConservadas
        = leer("select precio_compra_det_id, articulo_id, precio from precios_compra_det "
               "where precio_prov_id = 31001 order by 1");
    ASSERT_FALSE(politicas.isEmpty());
    ASSERT_EQ(compras.size(), 2);

    FbTransaction tr(db());
    tr.start();
    Consolidador c(db(), tr, QStringLiteral("PROVEEDORES"), QStringLiteral("PROVEEDOR_ID"));
    const ResultadoConsolidacion r = c.consolida(30001, {30002});
    tr.commit();

    EXPECT_EQ(valor("select count(*) from precios_prov where precio_prov_id = 31002").toInt(), 0);
    EXPECT_EQ(valor("select proveedor_id from precios_prov where precio_prov_id = 31003").toInt(), 30001);
    for (const QString& p : politicas)
        EXPECT_EQ(
            leer("select proveedor_id, precio_prov_id from politicas_precios_prov where politica_precios_prov_id = "
                 + p),
            QStringList({"30001|31001"}));
    for (const QString& fila : compras) {
        const QStringList c2 = fila.split('|');
        EXPECT_EQ(
            leer("select precio_prov_id, articulo_id from precios_compra_det where precio_compra_det_id = " + c2[0]),
            QStringList({"31001|" + c2[1]}));
    }
    EXPECT_EQ(valor("select count(*) from precios_compra_det where precio_compra_det_id = 90010").toInt(), 0);
    // The kept list's own prices are untouched.
    for (const QString& fila : comprasConservadas) {
        const QString id = fila.section('|', 0, 0);
        EXPECT_EQ(leer("select precio_compra_det_id, articulo_id, precio from precios_compra_det "
                       "where precio_compra_det_id = "
                       + id),
                  QStringList({fila}));
    }
    EXPECT_EQ(valor("select count(*) from proveedores where proveedor_id = 30002").toInt(), 0);
    EXPECT_EQ(descartadas(r, "PRECIOS_PROV", "PROVEEDOR_ID"), 1);
    EXPECT_EQ(movidas(r, "PRECIOS_PROV", "PROVEEDOR_ID"), 1);
    EXPECT_EQ(movidas(r, "PRECIOS_COMPRA_DET", "PRECIO_PROV_ID"), 2);
    EXPECT_EQ(descartadas(r, "PRECIOS_COMPRA_DET", "PRECIO_PROV_ID"), 1);
    EXPECT_EQ(movidas(r, "POLITICAS_PRECIOS_PROV", "PRECIO_PROV_ID"), politicas.size());
}

} // namespace

namespace {

// A catalogue's particulars: a step before each absorbed record's references
// move, and further columns set where a table's references move (the client
// addresses arrive as further addresses named by the merge's counter).
TEST_F(ConsolidacionTest, ParticularsRunForEachAbsorbedRecordInOrder)
{
    const QStringList direcciones = leer("select dir_cli_id from dirs_clientes where cliente_id = 20002 order by 1");
    const QString anticipo = leer("select anticipo_cc_id from anticipos_cc where cliente_id = 20002").value(0);
    ASSERT_FALSE(direcciones.isEmpty());
    ParticularesCatalogo p;
    std::vector<std::pair<qint64, int>> antes;
    p.antesDeMover = [&](FbDatabase&, FbTransaction&, qint64 conservado, qint64 absorbido, int orden) {
        EXPECT_EQ(conservado, 20001);
        antes.emplace_back(absorbido, orden);
    };
    p.asignaciones = [](const QString& tabla, int orden) {
        Asignaciones a;
        if (tabla == "DIRS_CLIENTES")
            a = {{"ES_DIR_PPAL", QStringLiteral("N")},
                 {"NOMBRE_CONSIG", QStringLiteral("Dirección principal ") + QString::number(orden)}};
        return a;
    };
    FbTransaction tr(db());
    tr.start();
    Consolidador c(db(), tr, QStringLiteral("CLIENTES"), QStringLiteral("CLIENTE_ID"), p);
    const ResultadoConsolidacion r = c.consolida(20001, {20002});
    tr.commit();

    EXPECT_EQ(antes, (std::vector<std::pair<qint64, int>> {{20002, 1}}));
    for (const QString& d : direcciones)
        EXPECT_EQ(leer("select cliente_id, es_dir_ppal, nombre_consig from dirs_clientes where dir_cli_id = " + d),
                  QStringList({"20001|N|Dirección principal 1"}));
    // The applied advance moves too: its trigger only guards the amount.
    EXPECT_EQ(valor("select cliente_id from anticipos_cc where anticipo_cc_id = " + anticipo).toInt(), 20001);
    EXPECT_EQ(movidas(r, "DIRS_CLIENTES", "CLIENTE_ID"), direcciones.size());
    EXPECT_EQ(valor("select count(*) from clientes where cliente_id = 20002").toInt(), 0);
}

} // namespace

namespace {

// What an observer heard, as text: "mueve TABLA llave antes -> despues" and
// "borra TABLA fila <- repetida".
struct ObservadorPrueba : ObservadorConsolidacion {
    std::vector<std::pair<QString, FilaConsolidacion>> movidas, borradas;
    std::vector<FilaConsolidacion> repetidas;
    void mueve(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
               const FilaConsolidacion& despues) override
    {
        EXPECT_EQ(antes.columnas, despues.columnas);
        EXPECT_NE(antes.valores, despues.valores);
        movidas.emplace_back(tabla, llave);
    }
    void borra(const QString& tabla, const FilaConsolidacion& fila, const FilaConsolidacion& repetida) override
    {
        borradas.emplace_back(tabla, fila);
        repetidas.push_back(repetida);
    }
    qint64 cuenta(const std::vector<std::pair<QString, FilaConsolidacion>>& v, const QString& tabla) const
    {
        return std::count_if(v.begin(), v.end(), [&](const auto& p) { return p.first == tabla; });
    }
};

}

// Every row the engine moves or deletes is heard before it changes, with its
// key (or whole row) and, for a dropped row, the kept row it repeats.
TEST_F(ConsolidacionTest, ObserverHearsEveryMovedAndDeletedRowBeforeTheChange)
{
    const QString precioKept = leer("select precio_articulo_id from precios_articulos where articulo_id = 10012 "
                                    "order by precio_empresa_id")
                                   .value(0);
    const QString precioAbs = leer("select precio_articulo_id from precios_articulos where articulo_id = 10051 "
                                   "order by precio_empresa_id")
                                  .value(0);
    const QString nombre = valor("select nombre from articulos where articulo_id = 10051").toString();
    ObservadorPrueba o;
    FbTransaction tr(db());
    tr.start();
    Consolidador c(db(), tr, QStringLiteral("ARTICULOS"), QStringLiteral("ARTICULO_ID"), particularesPrueba());
    c.setObservador(&o);
    const ResultadoConsolidacion r = c.consolida(10012, {10051});
    tr.rollback();

    for (const MovimientoReferencias& m : r.tablas) {
        SCOPED_TRACE(m.tabla.toStdString());
        EXPECT_EQ(o.cuenta(o.movidas, m.tabla), m.movidas);
    }
    // Dropped and added-up rows (at any depth) and the absorbed article itself.
    EXPECT_EQ(qint64(o.borradas.size()), r.totalDescartadas() + r.totalSumadas() + 1);
    EXPECT_EQ(r.totalSumadas(), 1); // the June balance
    const auto articulo
        = std::find_if(o.borradas.begin(), o.borradas.end(), [](const auto& p) { return p.first == "ARTICULOS"; });
    ASSERT_NE(articulo, o.borradas.end());
    const FilaConsolidacion& fila = articulo->second;
    EXPECT_EQ(fila.valores.value(fila.columnas.indexOf("ARTICULO_ID")).toLongLong(), 10051);
    EXPECT_EQ(fila.valores.value(fila.columnas.indexOf("NOMBRE")).toString(), nombre);
    EXPECT_TRUE(o.repetidas[size_t(articulo - o.borradas.begin())].vacia());
    // A dropped price, whole, beside the kept price of the same list.
    bool visto = false;
    for (size_t i = 0; i < o.borradas.size(); ++i) {
        const auto& [tabla, f] = o.borradas[i];
        if (tabla != "PRECIOS_ARTICULOS"
            || f.valores.value(f.columnas.indexOf("PRECIO_ARTICULO_ID")).toString() != precioAbs)
            continue;
        visto = true;
        EXPECT_TRUE(f.columnas.contains("PRECIO"));
        EXPECT_EQ(o.repetidas[i].columnas, QStringList {"PRECIO_ARTICULO_ID"});
        EXPECT_EQ(o.repetidas[i].valores.value(0).toString(), precioKept);
    }
    EXPECT_TRUE(visto);
    // Nothing was kept: the transaction was rolled back.
    EXPECT_EQ(valor("select count(*) from articulos where articulo_id = 10051").toInt(), 1);
}
