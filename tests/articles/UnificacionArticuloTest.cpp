// Merging articles through the article record, as the editor does it: the
// merge load, the save that moves every reference and deletes the absorbed
// articles, the preview, and what the record does after the merge. Every
// check reads the company database back.
#include "articles/ConsolidacionArticulos.h"
#include "articles/RegistroArticulo.h"
#include "consolidacion/HistorialConsolidaciones.h"
#include "platform/FbTestDb.h"
#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "session/Sesion.h"
#include "shared/Tfdatos.h"
#include "support/ScriptedPresenter.h"
#include "support/SesionEmpresa.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// What refers to an article, table by table (documents, cost layers, lots).
const char* const Referencias[] = {"doctos_ve_det",      "doctos_cm_det",       "doctos_in_det",
                                   "capas_costos",       "articulos_discretos", "historia_precios_articulos",
                                   "precios_compra_det", "articulos_clientes"};

class UnificacionArticulo : public ::testing::Test {
protected:
    // Access is set before prepara() runs, so every test starts from a record prepared with every
    // right.
    UnificacionArticulo()
    {
        art.Acceso = Sesion::TodosLosDerechos;
        art.prepara();
    }

    // Single-value query against the company database; cuenta() below reads that value as an int.
    QVariant valor(const QString& sql) { return empresa.valor(sql); }
    int cuenta(const QString& sql) { return valor(sql).toInt(); }
    // Rows come back as one string, columns joined by '|' and rows by ';', as in
    // "1|245;2|220.5;3|204" for three price rows.
    QString lista(const QString& sql) { return FbTestDb::rows(empresa.sesion().fbDatabase, sql); }
    // The rows of those tables the last merge dropped as repeats of the kept
    // article's own.
    int descartadas()
    {
        // Sums, over the reference tables, what the engine's movement record for table and
        // ARTICULO_ID reports as dropped; a table the last merge did not touch has no record and
        // adds nothing.
        int n = 0;
        for (const char* t : Referencias)
            if (const MovimientoReferencias* m
                = art.consolidacion().de(QString::fromLatin1(t).toUpper(), QStringLiteral("ARTICULO_ID")))
                n += int(m->descartadas);
        return n;
    }
    int referencias(const std::vector<int>& ids)
    {
        QStringList l;
        for (int id : ids)
            l << QString::number(id);
        int n = 0;
        for (const char* t : Referencias)
            n += cuenta(QStringLiteral("select count(*) from %1 where articulo_id in (%2)").arg(t, l.join(u',')));
        return n;
    }
    void unifica(std::vector<qint64> seleccion)
    {
        art.Seleccion = std::move(seleccion);
        art.Unificado = true;
        art.cargaUnificada();
    }
    // The absorbed keys in the principal role become bar codes, as the user
    // does before saving.
    void unPrincipal() { art.claves().dejaUnaPrincipal(art.iRolPal(), 2); }
    bool guarda()
    {
        // A refused save adds a non-fatal failure with the record's message, so the caller's
        // ASSERT shows why; the result is still returned.
        const bool ok = art.guarda();
        if (!ok && art.fallo())
            ADD_FAILURE() << "save failed: " << art.fallo()->texto.toStdString();
        return ok;
    }

    SesionEmpresa empresa;
    ScriptedPresenter mensajes;
    // datos is declared before art because art is built from it, and members are constructed in
    // declaration order.
    Tfdatos datos;
    RegistroArticulo art {datos};
};

} // namespace

TEST_F(UnificacionArticulo, DosArticulosQuedanEnUnoConTodoLoDeAmbos)
{
    // The absorbed article brings a price list, a warehouse, notes, a print
    // flag and attribute values the kept one lacks.
    empresa.ejecuta(
        {QStringLiteral("delete from precios_articulos where articulo_id = 10012 and precio_empresa_id = 3"),
         QStringLiteral("insert into niveles_articulos (nivel_art_id, articulo_id, almacen_id, localizacion,"
                        " inventario_maximo, punto_reorden, inventario_minimo)"
                        " values (-1, 10051, 2, 'BODEGA', 50, 20, 10)"),
         QStringLiteral("update articulos set notas_ventas = 'Kept note', unidad_compra = '' "
                        "where articulo_id = 10012"),
         QStringLiteral("update articulos set notas_ventas = 'Absorbed note', notas_compras = 'Comprar',"
                        " imprimir_notas_compras = 'S', unidad_compra = 'TARIMA' where articulo_id = 10051"),
         QStringLiteral("update libres_articulos set color = null where articulo_id = 10012"),
         QStringLiteral("insert into libres_articulos (articulo_id, color, marca, piezas_por_caja, es_fragil)"
                        " values (10051, 'BLANCO', 'APASCO', 5, 'S')")});
    // Taken before the merge: afterwards the kept article's references plus the dropped repeats
    // must add up to this same total.
    const int refs = referencias({10012, 10051});
    // The ids of the absorbed key, price and stock level are kept to prove later that those rows
    // were moved to 10012, not copied under new ids.
    const QString claveAbsorbida
        = lista("select clave_articulo_id from claves_articulos where clave_articulo = 'CEM50'");
    const QString precioAbsorbido
        = lista("select precio_articulo_id from precios_articulos where articulo_id = 10051 and precio_empresa_id = 3");
    const QString nivelAbsorbido
        = lista("select nivel_art_id from niveles_articulos where articulo_id = 10051 and almacen_id = 2");

    unifica({10012, 10051});
    EXPECT_EQ(art.ID, 10012);
    ASSERT_EQ(art.ListaIDs, std::vector<qint64> {10012});
    // Three rows each: the kept article's own plus those the absorbed one brings, such as price
    // list 3 deleted from 10012 above and warehouse 2's level.
    EXPECT_EQ(datos.mClaves.recordCount(), 3);
    EXPECT_EQ(datos.mPrecios.recordCount(), 3);
    EXPECT_EQ(datos.mNivelesInventario.recordCount(), 3);
    // The kept purchase unit was set empty, so the absorbed 'TARIMA' fills it.
    EXPECT_EQ(art.Datos.unidadCompra, "TARIMA");
    // The absorbed note on a new line, as the ERP breaks its lines (CR LF).
    EXPECT_EQ(art.Datos.notaVentas, "Kept note\r\nAbsorbed note");
    EXPECT_EQ(art.Datos.notaCompras, "Comprar");
    EXPECT_TRUE(art.Datos.imprimeNotaCompra);
    // Two principal keys are refused until one changes.
    ASSERT_TRUE(art.valida().has_value());
    EXPECT_EQ(art.valida()->texto, "Solo debe haber una clave principal");
    unPrincipal();
    ASSERT_FALSE(art.valida().has_value());
    ASSERT_TRUE(guarda());

    // The absorbed article itself is deleted by the save.
    EXPECT_EQ(cuenta("select count(*) from articulos where articulo_id = 10051"), 0);
    EXPECT_EQ(referencias({10012}) + descartadas(), refs);
    EXPECT_EQ(referencias({10051}), 0);
    // CEM50 came from the absorbed article and now sits under 10012 in role 2, the role
    // unPrincipal() gave it.
    EXPECT_EQ(lista("select clave_articulo, rol_clave_art_id from claves_articulos where articulo_id = 10012 "
                    "order by 1"),
              "7501000100124|2;CEM-050|1;CEM50|2");
    EXPECT_EQ(lista("select clave_articulo_id from claves_articulos where clave_articulo = 'CEM50'"), claveAbsorbida);
    // Price list 3 holds the absorbed article's 204, under its old row id as the next check shows.
    EXPECT_EQ(lista("select precio_empresa_id, precio from precios_articulos where articulo_id = 10012 order by 1"),
              "1|245;2|220.5;3|204");
    EXPECT_EQ(lista("select precio_articulo_id from precios_articulos where articulo_id = 10012 and "
                    "precio_empresa_id = 3"),
              precioAbsorbido);
    EXPECT_EQ(lista("select almacen_id, localizacion, inventario_maximo from niveles_articulos "
                    "where articulo_id = 10012 order by 1"),
              "1|PATIO|800;2|BODEGA|50;3|PATIO|1500");
    EXPECT_EQ(lista("select nivel_art_id from niveles_articulos where articulo_id = 10012 and almacen_id = 2"),
              nivelAbsorbido);
    EXPECT_EQ(lista("select unidad_compra, notas_ventas, notas_compras, imprimir_notas_compras from articulos "
                    "where articulo_id = 10012"),
              "TARIMA|Kept note\r\nAbsorbed note|Comprar|S");
    // Both ids are queried but one row comes back: the absorbed row is gone, the kept null color
    // took 'BLANCO', and the kept brand and pieces per box stayed over 'APASCO' and 5.
    EXPECT_EQ(lista("select color, marca, piezas_por_caja, es_fragil from libres_articulos where articulo_id in "
                    "(10012, 10051)"),
              "BLANCO|CEMEX|1|S");
    // Only the kept article's additional data remains; none is left under 10051.
    EXPECT_EQ(lista("select elem_id, clave from datos_adicionales where nom_tabla = 'ARTICULOS' and elem_id in "
                    "(10012, 10051)"),
              "10012|30111601");
    // The merge is over: nothing of it is carried into the next save.
    EXPECT_FALSE(art.Unificado);
    EXPECT_TRUE(art.ListaIDs.empty());
    EXPECT_TRUE(art.Seleccion.empty());
}

TEST_F(UnificacionArticulo, TresArticulosQuedanEnElPrimeroYLosOtrosDesaparecen)
{
    // The same conservation check as above, now with two absorbed articles.
    const int refs = referencias({10012, 10051, 10013});
    const QString claves = lista("select clave_articulo_id from claves_articulos where articulo_id in "
                                 "(10012, 10051, 10013) order by 1");
    unifica({10012, 10051, 10013});
    // The kept article's keys, then each absorbed one's, in list order.
    ASSERT_EQ(datos.mClaves.recordCount(),
              cuenta("select count(*) from claves_articulos where articulo_id in "
                     "(10012, 10051, 10013)"));
    // Column 1 of the last loaded row holds the alphabetically last key of 10013, the last id of
    // the selection.
    EXPECT_EQ(datos.mClaves.asString(datos.mClaves.rowAt(datos.mClaves.recordCount() - 1), 1),
              lista("select first 1 clave_articulo from claves_articulos where articulo_id = 10013 order by 1 desc"));
    unPrincipal();
    // A name edited in the merged editor is written with the merge.
    art.Datos.nombre = QStringLiteral("CEMENTO Y MORTERO");
    ASSERT_TRUE(guarda());
    EXPECT_EQ(cuenta("select count(*) from articulos where articulo_id in (10051, 10013)"), 0);
    EXPECT_EQ(referencias({10012}) + descartadas(), refs);
    // Every key id of the three articles is now under 10012, unchanged.
    EXPECT_EQ(lista("select clave_articulo_id from claves_articulos where articulo_id = 10012 order by 1"), claves);
    EXPECT_EQ(lista("select nombre from articulos where articulo_id = 10012"), "CEMENTO Y MORTERO");
    // Two articles were absorbed, so the engine reports two deletions.
    EXPECT_EQ(art.consolidacion().eliminados, 2);
}

TEST_F(UnificacionArticulo, UnaCargaSinGuardarNoCambiaNada)
{
    // Snapshot of articles, keys, prices and levels with their owners, compared after a load that
    // is never saved.
    const QString antes = lista("select articulo_id, nombre from articulos order by 1")
        + lista("select clave_articulo_id, articulo_id from claves_articulos order by 1")
        + lista("select precio_articulo_id, articulo_id from precios_articulos order by 1")
        + lista("select nivel_art_id, articulo_id from niveles_articulos order by 1");
    unifica({10012, 10051});
    EXPECT_EQ(lista("select articulo_id, nombre from articulos order by 1")
                  + lista("select clave_articulo_id, articulo_id from claves_articulos order by 1")
                  + lista("select precio_articulo_id, articulo_id from precios_articulos order by 1")
                  + lista("select nivel_art_id, articulo_id from niveles_articulos order by 1"),
              antes);
}

TEST_F(UnificacionArticulo, LaVistaPreviaDiceLoQueElGuardadoHace)
{
    unifica({10012, 10051});
    // The preview is taken on the loaded merge before any save.
    const ResultadoConsolidacion previa = art.vistaPrevia();
    // The preview leaves the absorbed article in place.
    EXPECT_EQ(cuenta("select count(*) from articulos where articulo_id = 10051"), 1);
    EXPECT_GT(previa.totalMovidas(), 0);
    EXPECT_GT(previa.totalDescartadas(), 0);
    unPrincipal();
    ASSERT_TRUE(guarda());
    const ResultadoConsolidacion& hecho = art.consolidacion();
    // Save and preview must list the same tables in the same order, each with the same moved and
    // dropped counts.
    ASSERT_EQ(hecho.tablas.size(), previa.tablas.size());
    for (size_t i = 0; i < hecho.tablas.size(); ++i) {
        SCOPED_TRACE(hecho.tablas[i].tabla.toStdString());
        EXPECT_EQ(hecho.tablas[i].tabla, previa.tablas[i].tabla);
        EXPECT_EQ(hecho.tablas[i].columna, previa.tablas[i].columna);
        EXPECT_EQ(hecho.tablas[i].movidas, previa.tablas[i].movidas);
        EXPECT_EQ(hecho.tablas[i].descartadas, previa.tablas[i].descartadas);
    }
    // The deleted-article count matches too.
    EXPECT_EQ(hecho.eliminados, previa.eliminados);
}

TEST_F(UnificacionArticulo, UnArticuloNuevoDespuesDeUnificarNoTocaAlConservado)
{
    unifica({10012, 10051});
    unPrincipal();
    ASSERT_TRUE(guarda());
    // The kept article's levels and prices after the merge, to compare once a new article is
    // saved.
    const QString niveles = lista("select nivel_art_id, almacen_id from niveles_articulos where articulo_id = 10012");
    const QString precios = lista("select precio_articulo_id from precios_articulos where articulo_id = 10012");
    // "Guardar y nuevo": a new article, saved.
    art.ID = 0;
    art.nuevo();
    art.Datos.nombre = QStringLiteral("ARTICULO DESPUES DE UNIFICAR");
    art.Datos.unidadVenta = QStringLiteral("PZA");
    ASSERT_TRUE(guarda());
    EXPECT_NE(art.ID, 10012);
    EXPECT_EQ(cuenta("select count(*) from articulos where articulo_id = 10012"), 1);
    // The new article's save leaves the kept article's rows as they were.
    EXPECT_EQ(lista("select nivel_art_id, almacen_id from niveles_articulos where articulo_id = 10012"), niveles);
    EXPECT_EQ(lista("select precio_articulo_id from precios_articulos where articulo_id = 10012"), precios);
}

// A price the merged editor shows whose row is gone by the time it is
// written is inserted, never lost.
TEST_F(UnificacionArticulo, UnPrecioSinRenglonSeInserta)
{
    // 10012 has no price on list 3, so the merged editor shows the absorbed article's price there.
    empresa.ejecuta(
        {QStringLiteral("delete from precios_articulos where articulo_id = 10012 and precio_empresa_id = 3")});
    unifica({10012, 10051});
    unPrincipal();
    // The absorbed row behind that price is deleted after the load and before the save.
    empresa.ejecuta(
        {QStringLiteral("delete from precios_articulos where articulo_id = 10051 and precio_empresa_id = 3")});
    ASSERT_TRUE(guarda());
    // The shown price 204 still reaches list 3 of 10012, through an insert.
    EXPECT_EQ(lista("select precio_empresa_id, precio from precios_articulos where articulo_id = 10012 order by 1"),
              "1|245;2|220.5;3|204");
}

TEST_F(UnificacionArticulo, EliminarBorraTambienLosDatosAdicionales)
{
    // 10038 is used here only for deleting, not merged; it must start with additional data rows.
    art.ID = 10038;
    ASSERT_GT(cuenta("select count(*) from datos_adicionales where nom_tabla = 'ARTICULOS' and elem_id = 10038"), 0);
    ASSERT_TRUE(art.elimina());
    EXPECT_EQ(cuenta("select count(*) from articulos where articulo_id = 10038"), 0);
    // Deleting the article also deletes its ARTICULOS rows in datos_adicionales.
    EXPECT_EQ(cuenta("select count(*) from datos_adicionales where nom_tabla = 'ARTICULOS' and elem_id = 10038"), 0);
}

TEST_F(UnificacionArticulo, LaConsolidacionQuedaEnElHistorialConSusConteos)
{
    const QString nombreAbsorbido = lista("select nombre from articulos where articulo_id = 10051");
    const QString nombreConservado = lista("select nombre from articulos where articulo_id = 10012");
    unifica({10012, 10051});
    unPrincipal();
    ASSERT_TRUE(guarda());

    // Exactly one entry is expected: the history holds only the merge this test saved.
    const std::vector<Consolidacion> historial = HistorialConsolidaciones(empresa.sesion().fbDatabase).lista();
    ASSERT_EQ(historial.size(), 1u);
    const Consolidacion& c = historial.front();
    EXPECT_EQ(c.Catalogo, "articulos");
    EXPECT_EQ(c.Origen, "Editor");
    // The entry records the session user, the kept article and each absorbed one with its name as
    // read before the merge.
    EXPECT_EQ(c.Usuario, empresa.sesion().UsuarioActual);
    EXPECT_EQ(c.Conservado.Id, 10012);
    EXPECT_EQ(c.Conservado.Nombre, nombreConservado);
    ASSERT_EQ(c.Absorbidos.size(), 1u);
    EXPECT_EQ(c.Absorbidos[0].Id, 10051);
    EXPECT_EQ(c.Absorbidos[0].Nombre, nombreAbsorbido);
    // The absorbed article's key is recorded too; only that it is non-empty is checked.
    EXPECT_FALSE(c.Absorbidos[0].Clave.isEmpty());
    // The counts are the engine's, table by table.
    const ResultadoConsolidacion& hecho = art.consolidacion();
    ASSERT_FALSE(hecho.tablas.empty());
    // The stored per-table counts equal the engine's result as a whole, table by table.
    EXPECT_EQ(c.Conteos, hecho.tablas);
}
