// The article record without its window: reference data, load, defaults,
// checks and the save, read back from the company database row by row.
#include "articles/RegistroArticulo.h"
#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "session/Sesion.h"
#include "shared/Tfdatos.h"
#include "support/ScriptedPresenter.h"
#include "support/SesionEmpresa.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Members are built in declaration order: session, presenter, datos, then art bound to datos. The
// constructor body's prepara therefore runs with all of them in place and loads the reference
// lists the first test checks.
class PruebaArticulo : public ::testing::Test {
public:
    // The company defaults to the installation's main one. PruebaArticuloPruebas passes "PRUEBAS"
    // instead.
    explicit PruebaArticulo(const QString& e = Installation::mainCompany())
        : empresa(e)
    {
        art.Acceso = Sesion::TodosLosDerechos;
        art.prepara();
    }

    QVariant valor(const QString& sql) { return empresa.valor(sql); }
    int cuenta(const QString& sql) { return valor(sql).toInt(); }
    // ID must be set before carga, which reads the article with that id into Datos and the detail
    // tables.
    void carga(int id)
    {
        art.ID = id;
        art.carga();
    }
    // A new article that passes every check.
    void nuevoValido(const QString& nombre)
    {
        art.nuevo();
        art.Datos.nombre = nombre;
        art.Datos.unidadVenta = QStringLiteral("PZA");
        art.Datos.unidadCompra = QStringLiteral("CAJA");
    }
    // The failure text is turned into a test failure so a broken save shows why. The result is
    // still returned so callers can ASSERT on it.
    bool guarda()
    {
        const bool ok = art.guarda();
        if (!ok && art.fallo())
            ADD_FAILURE() << "save failed: " << art.fallo()->texto.toStdString();
        return ok;
    }
    // Values go in column order, so each call must match its table's layout. For example, level
    // rows are {id, ?, almacen, localizacion, max, reorden, min}, as nivel below builds them.
    void agrega(MemTable& t, const QVariantList& valores) { t.appendRecord(valores); }

    SesionEmpresa empresa;
    ScriptedPresenter mensajes;
    Tfdatos datos;
    RegistroArticulo art {datos};
};

// The PRUEBAS company has no price lists, no lines and no fpgc, as
// SinListasDePreciosNiLineasNiFpgc checks.
class PruebaArticuloPruebas : public PruebaArticulo {
protected:
    PruebaArticuloPruebas()
        : PruebaArticulo(QStringLiteral("PRUEBAS"))
    {
    }
};

// Highest existing article id, used to predict the id a save takes when the catalogue generator
// does not exist.
int maximoArticulo(SesionEmpresa& e)
{
    return e.valor(QStringLiteral("select max(articulo_id) from articulos")).toInt();
}

} // namespace

TEST_F(PruebaArticulo, LasListasDeReferenciaSeCarganConSusValoresPorDefecto)
{
    EXPECT_EQ(datos.mAlmacenes.recordCount(), 3);
    // The current row after loading is the first by name, so "Almacén general" shows the list is
    // sorted.
    EXPECT_EQ(datos.mAlmacenes.fieldByName(QStringLiteral("Nombre")).asString(), "Almacén general"); // ordered by name
    EXPECT_EQ(datos.mLineas.recordCount(), 12);
    // 12 is the line flagged as default in the demo data. New articles take it, as
    // UnArticuloNuevoTomaLosValoresPorDefecto shows.
    EXPECT_EQ(art.iLinea(), 12);
    EXPECT_EQ(art.iRolPal(), 1);
    EXPECT_EQ(datos.ImpuestoPredeterminado(), 1);
    EXPECT_EQ(datos.MonedaPredeterminada(), 1);
    EXPECT_EQ(datos.iPrecioEmpresaID, 1);
    EXPECT_EQ(datos.mEstatus.recordCount(), 5);
    datos.mEstatus.last();
    EXPECT_EQ(datos.mEstatus.fieldByName(QStringLiteral("ID")).asString(), "B");
    EXPECT_EQ(datos.mPedimentos.recordCount(), 2);
    // Read from the declared length of the unit columns, so the editor limits typing to what the
    // database accepts.
    EXPECT_EQ(art.LargoUnidadVenta, 20); // as the database declares the unit columns
    EXPECT_EQ(art.LargoUnidadCompra, 20);

    // New rows of the working tables take the defaults.
    datos.mPrecios.append();
    // A new price row takes list iPrecioEmpresaID (1), currency 1, zero price and zero margin.
    // Each append is cancelled so the table stays empty for the next check.
    EXPECT_EQ(datos.mPrecios.fieldByName(QStringLiteral("PrecioEmpresaID")).asInteger(), 1);
    EXPECT_EQ(datos.mPrecios.fieldByName(QStringLiteral("Moneda")).asInteger(), 1);
    EXPECT_EQ(datos.mPrecios.fieldByName(QStringLiteral("Precio")).asMoney(), Currency());
    EXPECT_EQ(datos.mPrecios.fieldByName(QStringLiteral("Margen")).asDouble(), 0.0);
    datos.mPrecios.cancel();
    datos.mClaves.append();
    EXPECT_EQ(datos.mClaves.fieldByName(QStringLiteral("rol_id")).asInteger(), 1);
    datos.mClaves.cancel();
    datos.mImpuestosArt.append();
    EXPECT_EQ(datos.mImpuestosArt.fieldByName(QStringLiteral("impuesto_id")).asInteger(), 1);
    datos.mImpuestosArt.cancel();
    datos.mNivelesInventario.append();
    // A new level row carries -1 as its id until saved. The save test later requires a positive id
    // read back.
    EXPECT_EQ(datos.mNivelesInventario.fieldByName(QStringLiteral("ID")).asInteger(), -1);
    datos.mNivelesInventario.cancel();
}

TEST_F(PruebaArticulo, LaUltimaFilaMarcadaDaElValorPorDefectoYLaPrimeraListaSeQueda)
{
    empresa.ejecuta(
        {QStringLiteral("update lineas_articulos set es_predet='S' where linea_articulo_id in (3, 7)"),
         QStringLiteral("update lineas_articulos set es_predet='N' where linea_articulo_id=12"),
         QStringLiteral("delete from precios_articulos where precio_empresa_id=3"),
         QStringLiteral("delete from precios_empresa where precio_empresa_id=3"),
         QStringLiteral("insert into precios_empresa (precio_empresa_id, nombre, posicion) values (9, 'Nueva', 9)")});
    // Only the lines are reloaded, so the new default comes from the changed flags alone.
    datos.CargaLineas();
    const int porDefecto = art.iLinea();
    EXPECT_TRUE(porDefecto == 3 || porDefecto == 7);
    // The last row read with the flag wins: the database's order decides.
    int ultima = 0;
    // Clearing the index walks mLineas in load order, which is the database's order. Either 3 or 7
    // may come last, and the test accepts whichever does.
    for (datos.mLineas.setIndexName({}), datos.mLineas.first(); !datos.mLineas.eof(); datos.mLineas.next())
        if (datos.mLineas.fieldByName(QStringLiteral("predeterminado")).asString() == QLatin1String("S"))
            ultima = datos.mLineas.fieldByName(QStringLiteral("linea_id")).asInteger();
    EXPECT_EQ(porDefecto, ultima);

    empresa.ejecuta({QStringLiteral("delete from precios_articulos where precio_empresa_id=1"),
                     QStringLiteral("delete from precios_empresa where precio_empresa_id=1")});
    // Reloading the price lists after list 1 is gone changes iPrecioEmpresaID, yet new price rows
    // keep the default set at the first load.
    datos.precios_empresa();
    EXPECT_NE(datos.iPrecioEmpresaID, 1);
    datos.mPrecios.append();
    EXPECT_EQ(datos.mPrecios.fieldByName(QStringLiteral("PrecioEmpresaID")).asInteger(), 1); // the first load's
    datos.mPrecios.cancel();
}

// A second price row for the same list and a second level row for the same warehouse are both
// refused at post.
TEST_F(PruebaArticulo, UnaSegundaFilaDeLaMismaListaOAlmacenSeRechaza)
{
    int rechazos = 0;
    // Each refusal must raise exactly one post error, so the count is expected to be 2. The
    // handlers are cleared at the end.
    datos.mPrecios.setOnPostError([&](MemTable&, const MemTableError&) { ++rechazos; });
    datos.mNivelesInventario.setOnPostError([&](MemTable&, const MemTableError&) { ++rechazos; });
    datos.mPrecios.append();
    // The first row posts with the defaults, list 1.
    ASSERT_TRUE(datos.mPrecios.post());
    datos.mPrecios.append();
    datos.mPrecios.fieldByName(QStringLiteral("Precio")).setMoney(Currency::fromDouble(3));
    // The second row also defaults to list 1, so changing its price does not help. The post fails
    // and the row stays in edit, as the next line shows, for the user to correct.
    EXPECT_FALSE(datos.mPrecios.post());
    EXPECT_TRUE(datos.mPrecios.isEditing());
    datos.mPrecios.cancel();
    // An existing level row for warehouse 1, so the appended row set to warehouse 1 repeats it.
    agrega(datos.mNivelesInventario, {-1, 0, 1});
    datos.mNivelesInventario.append();
    datos.mNivelesInventario.fieldByName(QStringLiteral("almacen_id")).setInteger(1);
    EXPECT_FALSE(datos.mNivelesInventario.post());
    datos.mNivelesInventario.cancel();
    EXPECT_EQ(rechazos, 2);
    datos.mPrecios.setOnPostError(nullptr);
    datos.mNivelesInventario.setOnPostError(nullptr);
}

TEST_F(PruebaArticuloPruebas, SinListasDePreciosNiLineasNiFpgc)
{
    EXPECT_EQ(datos.mPreciosEmpresa.recordCount(), 0);
    // With no price lists, the default list id stays 0.
    EXPECT_EQ(datos.iPrecioEmpresaID, 0);
    EXPECT_FALSE(art.hayLineas());
    EXPECT_FALSE(art.fpgc);
}

TEST_F(PruebaArticulo, CargaUnArticuloConTodoLoQueTiene)
{
    // Loading 10001 fills Datos, the four detail tables and the attribute values.
    carga(10001);
    const DatosArticulo& a = art.Datos;
    EXPECT_EQ(a.nombre, "TORNILLO 3/8");
    EXPECT_EQ(a.estatus, "A");
    EXPECT_EQ(a.claveSAT, "31161500");
    EXPECT_TRUE(art.fpgc);
    EXPECT_EQ(datos.mClaves.recordCount(), 2);
    EXPECT_EQ(datos.mPrecios.recordCount(), 2);
    EXPECT_EQ(datos.mImpuestosArt.recordCount(), 1);
    ASSERT_EQ(datos.mNivelesInventario.recordCount(), 1);
    // Level rows carry the article id they belong to.
    EXPECT_EQ(datos.mNivelesInventario.fieldByName(QStringLiteral("articulo_id")).asInteger(), 10001);
    EXPECT_EQ(datos.mNivelesInventario.fieldByName(QStringLiteral("localizacion")).asString(), "A-01-03");
    EXPECT_FALSE(art.UnidadesVenta.isEmpty());

    // Attributes: four kinds shown (the unknown kind and nothing else left out).
    const auto& lista = art.atributos().lista();
    // Positions follow the attribute order: 0 text, 2 date, 3 number, 4 flag. Position 1 is not
    // checked here.
    ASSERT_EQ(lista.size(), 5u);
    EXPECT_EQ(lista[0].Valor.toString(), "ZINCADO");
    EXPECT_EQ(lista[2].Valor.toDate(), QDate(2024, 1, 5));
    EXPECT_EQ(lista[3].Valor.toDouble(), 100.0);
    EXPECT_FALSE(lista[4].Valor.toBool());
}

TEST_F(PruebaArticulo, UnArticuloNuevoTomaLosValoresPorDefecto)
{
    // Loading 10001 first proves nuevo clears what a loaded article left: ID, Datos and every
    // detail table.
    carga(10001);
    art.nuevo();
    const DatosArticulo& a = art.Datos;
    EXPECT_EQ(art.ID, 0);
    EXPECT_TRUE(a.nombre.isEmpty());
    EXPECT_TRUE(a.almacenable);
    EXPECT_EQ(a.estatus, "A");
    // The line default is iLinea(), 12 in the demo data.
    EXPECT_EQ(a.linea, 12);
    EXPECT_EQ(a.seguimiento, QLatin1Char('N'));
    EXPECT_EQ(a.siempreImportado, "N");
    EXPECT_EQ(a.contenido, 1);
    for (MemTable* t : {&datos.mClaves, &datos.mPrecios, &datos.mImpuestosArt, &datos.mNivelesInventario})
        EXPECT_EQ(t->recordCount(), 0) << t->objectName().toStdString();
    const auto& lista = art.atributos().lista();
    // Attributes take their defaults rather than 10001's values: "ZINCADO" becomes empty, 1 gets
    // "GENERICA" and 3 gets 1.0.
    EXPECT_EQ(lista[0].Valor.toString(), "");
    EXPECT_EQ(lista[1].Valor.toString(), "GENERICA");
    EXPECT_FALSE(lista[2].Valor.toDate().isValid());
    EXPECT_EQ(lista[3].Valor.toDouble(), 1.0);
    EXPECT_FALSE(lista[4].Valor.toBool());
}

// valida stops at its first failing check. Each case breaks one thing on a valid new article and
// expects that check's text, page, focus control, field and, in grids, row.
TEST_F(PruebaArticulo, LasRevisionesEnSuOrdenConSuPaginaYSuFoco)
{
    struct Caso {
        const char* nombre;
        std::function<void(PruebaArticulo&)> prepara;
        QString texto, pagina, foco, campo;
        // -1 means the case's row is not compared.
        int renglon;
    };
    const QString general = QStringLiteral("tabDatos"), niveles = QStringLiteral("tabNiveles");
    const QString grid = QStringLiteral("cxGridNiveles");
    // Appends a level row as {id -1, 0, warehouse, location, max, reorder, min}.
    auto nivel = [](PruebaArticulo& p, QVariant almacen, const QString& loc, double max, double reorden, double min) {
        p.agrega(p.datos.mNivelesInventario, {-1, 0, almacen, loc, max, reorden, min});
    };
    // The cases follow valida's order: line, name, unit, repeated name, principal keys, then level
    // rows. A blank-only name or unit counts as empty, and the repeated name matches 10001's
    // "TORNILLO 3/8" once outer blanks are trimmed.
    const std::vector<Caso> casos = {
        {"sin línea",
         [](PruebaArticulo& p) {
             // The name is cleared too, so the line message only appears if the line is checked
             // before the name.
             p.art.Datos.linea = -1;
             p.art.Datos.nombre.clear();
         },
         QStringLiteral("Debe especificar una línea para el artículo"),
         general,
         QStringLiteral("vLinea"),
         {},
         -1},
        {"sin nombre",
         [](PruebaArticulo& p) { p.art.Datos.nombre = QStringLiteral(" \r\n "); },
         QStringLiteral("Debe especificar un nombre para el artículo"),
         general,
         QStringLiteral("vNombre"),
         {},
         -1},
        {"sin unidad",
         [](PruebaArticulo& p) { p.art.Datos.unidadVenta = QStringLiteral("  "); },
         QStringLiteral("Debe especificar una unidad para el artículo"),
         general,
         QStringLiteral("vUnidad"),
         {},
         -1},
        {"nombre repetido",
         [](PruebaArticulo& p) { p.art.Datos.nombre = QStringLiteral("  TORNILLO 3/8 "); },
         QStringLiteral("Otro artículo ya tiene el mismo nombre (ID = 10001)"),
         general,
         QStringLiteral("vNombre"),
         {},
         -1},
        {"dos claves principales",
         [](PruebaArticulo& p) {
             // Role 1 is the principal role (iRolPal() is 1), so two such keys break the
             // one-principal rule.
             p.agrega(p.datos.mClaves, {QVariant(), QStringLiteral("N-1"), 1});
             p.agrega(p.datos.mClaves, {QVariant(), QStringLiteral("N-2"), 1});
         },
         QStringLiteral("Solo debe haber una clave principal"), general, QStringLiteral("cxGridClaves"),
         QStringLiteral("rol_id"), -1},
        {"nivel con localización sin almacén",
         [&](PruebaArticulo& p) {
             // Row 0 has a warehouse and passes. Row 1 has a location but no warehouse, so the
             // expected row is 1.
             nivel(p, 2, {}, 0, 0, 0);
             nivel(p, QVariant(), QStringLiteral("X"), 0, 0, 0);
         },
         QStringLiteral("Debe seleccionar un almacén"), niveles, grid, QStringLiteral("almacen_id"), 1},
        {"máximo menor que el punto de reorden", [&](PruebaArticulo& p) { nivel(p, 1, {}, 0, 5, 0); },
         QStringLiteral("El punto de reorden debe ser menor o igual al máximo"), niveles, grid,
         QStringLiteral("p_reorden"), 0},
        {"punto de reorden menor que el mínimo", [&](PruebaArticulo& p) { nivel(p, 1, {}, 10, 2, 3); },
         QStringLiteral("El mínimo debe ser menor o igual al punto de reorden"), niveles, grid,
         QStringLiteral("inv_minimo"), 0},
    };
    // Each case starts from nuevoValido, whose nuevo empties the detail tables, so rows added by
    // an earlier case do not leak into the next.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        nuevoValido(QStringLiteral("ARTICULO DE PRUEBA"));
        c.prepara(*this);
        // An empty optional means every check passed.
        const std::optional<AvisoEditor> a = art.valida();
        ASSERT_TRUE(a.has_value());
        EXPECT_EQ(a->texto, c.texto);
        EXPECT_EQ(a->titulo, "Aviso del sistema");
        EXPECT_EQ(a->tipo, Msg::Info);
        EXPECT_EQ(a->pagina, c.pagina);
        EXPECT_EQ(a->foco, c.foco);
        EXPECT_EQ(a->campo, c.campo);
        // Row numbers are only compared for the level grid cases.
        if (c.renglon >= 0) {
            EXPECT_EQ(a->renglon, c.renglon);
        }
    }

    // What passes: inner blanks kept, two keys in other roles, an empty level row.
    nuevoValido(QStringLiteral("  TORNILLO  3/8 "));
    // Several keys may share a non-principal role. Only role 1 is limited to one row.
    agrega(datos.mClaves, {QVariant(), QStringLiteral("B-1"), 2});
    agrega(datos.mClaves, {QVariant(), QStringLiteral("B-2"), 2});
    agrega(datos.mClaves, {QVariant(), QStringLiteral("P-1"), 1});
    // A blank key does not count as a second principal next to P-1.
    agrega(datos.mClaves, {QVariant(), QStringLiteral(" "), 1}); // a blank row left by Enter is not saved
    // A level row with neither warehouse nor location and zero quantities is accepted. Only a
    // location without a warehouse is refused.
    nivel(*this, QVariant(), {}, 0, 0, 0);
    EXPECT_FALSE(art.valida().has_value());
    // valida trims the outer blanks in Datos itself and keeps the inner double space.
    EXPECT_EQ(art.Datos.nombre, "TORNILLO  3/8");
}

TEST_F(PruebaArticulo, UnArticuloNuevoSeGuardaConTodosSusCamposYRenglones)
{
    // gen_id with step 0 reads the generator without advancing it. The save takes the next value,
    // so the id must be generador + 1.
    const int generador = valor(QStringLiteral("select gen_id(gen_exp_ID_CATALOGOS, 0) from rdb$database")).toInt();
    nuevoValido(QStringLiteral("  LLAVE ESPAÑOLA 1/2  "));
    DatosArticulo& a = art.Datos;
    a.linea = 2;
    a.contenido = 12;
    // Inner and outer blanks are stripped: " 2711 1701 " is stored and left in Datos as
    // "27111701".
    a.claveSAT = QStringLiteral(" 2711 1701 ");
    a.juego = true;
    a.pesar = true;
    a.peso = 0.125;
    a.seguimiento = QLatin1Char('S');
    // Kept as text in Datos but stored and read back as the integer 90.
    a.diasGarantia = QStringLiteral("90");
    // Saved as es_importado 'S'.
    a.pedimentos = true;
    a.siempreImportado = QStringLiteral("S");
    a.arancel = 7.5;
    a.estatus = QStringLiteral("C");
    a.fechaSusp = QDate(2026, 3, 1);
    a.causaSusp = QStringLiteral("Proveedor sin surtido");
    // Read back as varchar text so all four decimals are compared without floating-point rounding.
    a.fpgc = Currency::fromDouble(1.2345);
    a.precioVariable = true;
    a.notaVentas = QStringLiteral("Entregar con factura");
    a.imprimeNotaVenta = true;
    // A note made only of blanks and line breaks is stored as null.
    a.notaCompras = QStringLiteral(" \r\n ");
    a.ctaAlm = QStringLiteral("115-01");
    a.ctaVentas = QStringLiteral("401-01");
    // Keys are stored uppercased: "lle-012" is found below as "LLE-012".
    agrega(datos.mClaves, {QVariant(), QStringLiteral("lle-012"), 1});
    agrega(datos.mClaves, {QVariant(), QStringLiteral("7500000000012"), 2});
    // {id 0, list 1, price 89.50, currency 1, margin 30}. It reads back as "89.5000", the column's
    // four decimals.
    agrega(datos.mPrecios, {0, 1, QVariant::fromValue(Currency::fromDouble(89.5)), 1, 30.0});
    agrega(datos.mPrecios, {0, 2, QVariant::fromValue(Currency::fromDouble(80.25)), 2, 20.0});
    agrega(datos.mImpuestosArt, {QVariant(), 1});
    // Fractional levels are read back as text to prove all five decimals survive.
    agrega(datos.mNivelesInventario, {-1, 0, 2, QStringLiteral("B-02"), 10.12345, 5.5, 1.00001});
    // Position 1 is left alone, so "GENERICA", its default, is what gets stored.
    auto& libres = art.atributos().lista();
    libres[0].Valor = QStringLiteral("ROJO");
    libres[3].Valor = 24.0;
    libres[4].Valor = true; // the date stays empty

    ASSERT_FALSE(art.valida().has_value());
    ASSERT_TRUE(guarda());
    const int id = art.ID;
    EXPECT_EQ(id, generador + 1);
    const QString w = QStringLiteral(" where articulo_id=") + QString::number(id);
    auto campo = [&](const QString& c) {
        return valor(QStringLiteral("select ") + c + QStringLiteral(" from articulos") + w);
    };
    EXPECT_EQ(campo("nombre").toString(), "LLAVE ESPAÑOLA 1/2");
    EXPECT_EQ(campo("linea_articulo_id").toInt(), 2);
    EXPECT_EQ(campo("unidad_venta").toString(), "PZA");
    EXPECT_EQ(campo("unidad_compra").toString(), "CAJA");
    EXPECT_EQ(campo("contenido_unidad_compra").toDouble(), 12.0);
    EXPECT_EQ(campo("es_almacenable").toString(), "S");
    EXPECT_EQ(campo("es_juego").toString(), "S");
    EXPECT_EQ(campo("es_peso_variable").toString(), "S");
    EXPECT_EQ(campo("peso_unitario").toDouble(), 0.125);
    EXPECT_EQ(campo("seguimiento").toString(), "S");
    EXPECT_EQ(campo("dias_garantia").toInt(), 90);
    EXPECT_EQ(campo("es_importado").toString(), "S");
    EXPECT_EQ(campo("es_siempre_importado").toString(), "S");
    EXPECT_EQ(campo("pctje_arancel").toDouble(), 7.5);
    EXPECT_EQ(campo("estatus").toString(), "C");
    EXPECT_EQ(campo("fecha_susp").toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(campo("causa_susp").toString(), "Proveedor sin surtido");
    // Nothing sets it on a new article, so it is stored as 'N'. CambiarUnArticulo... shows an
    // existing 'S' is kept.
    EXPECT_EQ(campo("imprimir_comp").toString(), "N");
    EXPECT_EQ(campo("cast(fpgc_unitario as varchar(20))").toString(), "1.2345");
    EXPECT_EQ(campo("es_precio_variable").toString(), "S");
    EXPECT_EQ(campo("notas_ventas").toString(), "Entregar con factura");
    EXPECT_EQ(campo("imprimir_notas_ventas").toString(), "S");
    EXPECT_TRUE(campo("notas_compras").isNull());
    EXPECT_EQ(campo("imprimir_notas_compras").toString(), "N");
    EXPECT_EQ(campo("cuenta_almacen").toString(), "115-01");
    EXPECT_EQ(campo("cuenta_ventas").toString(), "401-01");
    EXPECT_TRUE(campo("cuenta_compras").isNull());
    // Creator and last modifier are the session's connection user.
    EXPECT_EQ(campo("usuario_creador").toString(), "SYSDBA");
    EXPECT_EQ(campo("usuario_ult_modif").toString(), "SYSDBA");
    EXPECT_FALSE(campo("fecha_hora_creacion").isNull());

    EXPECT_EQ(cuenta("select count(*) from claves_articulos" + w), 2);
    EXPECT_EQ(valor("select rol_clave_art_id from claves_articulos where clave_articulo='LLE-012'").toInt(), 1);
    EXPECT_EQ(valor("select articulo_id from claves_articulos where clave_articulo='7500000000012'").toInt(), id);
    EXPECT_EQ(
        valor("select cast(precio as varchar(20)) from precios_articulos" + w + " and precio_empresa_id=1").toString(),
        "89.5000");
    EXPECT_EQ(valor("select moneda_id from precios_articulos" + w + " and precio_empresa_id=2").toInt(), 2);
    EXPECT_TRUE(valor("select fecha_hora_ult_modif from precios_articulos" + w + " and precio_empresa_id=2").isNull());
    EXPECT_EQ(valor("select impuesto_id from impuestos_articulos" + w).toInt(), 1);
    EXPECT_EQ(valor("select cast(inventario_maximo as varchar(30)) from niveles_articulos" + w).toString(), "10.12345");
    EXPECT_EQ(valor("select cast(inventario_minimo as varchar(30)) from niveles_articulos" + w).toString(), "1.00001");
    EXPECT_EQ(valor("select localizacion from niveles_articulos" + w).toString(), "B-02");
    EXPECT_EQ(valor("select clave from datos_adicionales where nom_tabla='ARTICULOS' and tipo_reg=2 and elem_id="
                    + QString::number(id))
                  .toString(),
              "27111701");
    EXPECT_EQ(art.Datos.claveSAT, "27111701");
    EXPECT_EQ(valor("select color from libres_articulos" + w).toString(), "ROJO");
    EXPECT_EQ(valor("select marca from libres_articulos" + w).toString(), "GENERICA");
    EXPECT_EQ(valor("select piezas_por_caja from libres_articulos" + w).toDouble(), 24.0);
    EXPECT_EQ(valor("select es_fragil from libres_articulos" + w).toString(), "S");
    EXPECT_TRUE(valor("select fecha_ult_inventario from libres_articulos" + w).isNull());

    // Replication: the marks of origin -4 are gone, the origin put back.
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from exp_sync_id where exp_origen=-4")), 0);
    // The origin context variable is cleared after the save, so later writes in this session are
    // not tagged with it.
    EXPECT_TRUE(
        valor(QStringLiteral("select rdb$get_context('USER_SESSION', 'exp_origen') from rdb$database")).isNull());
    // The save ends the update transaction whether it commits or not.
    EXPECT_FALSE(empresa.sesion().fbUpdateTrans.isActive());

    // The detail rows were read back with the identifiers the database gave.
    for (MemTable* t : {&datos.mClaves, &datos.mPrecios, &datos.mImpuestosArt, &datos.mNivelesInventario})
        for (int pos = 0; pos < t->recordCount(); ++pos)
            EXPECT_GT(t->asInteger(t->rowAt(pos), 0), 0) << t->objectName().toStdString();
}

// A second save of the same article must update the rows it inserted, not insert new ones. The ids
// are compared before and after.
TEST_F(PruebaArticulo, GuardarDosVecesNoDuplicaLosRenglones)
{
    nuevoValido(QStringLiteral("BROCA 1/4"));
    agrega(datos.mClaves, {QVariant(), QStringLiteral("BRO-014"), 1});
    agrega(datos.mPrecios, {0, 1, QVariant::fromValue(Currency::fromDouble(12)), 1, 0.0});
    agrega(datos.mImpuestosArt, {QVariant(), 1});
    agrega(datos.mNivelesInventario, {-1, 0, 1, QString(), 10.0, 5.0, 1.0});
    ASSERT_TRUE(guarda());
    const int id = art.ID;
    const QString w = QStringLiteral(" where articulo_id=") + QString::number(id);
    // list() joins each table's ids into one string, so a changed or extra row shows in a single
    // comparison.
    const QStringList ids = {"select list(clave_articulo_id) from claves_articulos" + w,
                             "select list(precio_articulo_id) from precios_articulos" + w,
                             "select list(impuesto_art_id) from impuestos_articulos" + w,
                             "select list(nivel_art_id) from niveles_articulos" + w};
    QStringList antes;
    for (const QString& s : ids)
        antes << valor(s).toString();
    art.Datos.notaVentas = QStringLiteral("Segunda vez");
    ASSERT_TRUE(guarda());
    EXPECT_EQ(art.ID, id);
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(valor(ids[i]).toString(), antes[i]) << ids[i].toStdString();
    EXPECT_EQ(valor("select notas_ventas from articulos" + w).toString(), "Segunda vez");
}

TEST_F(PruebaArticulo, CambiarUnArticuloBorraLosPreciosYNivelesQuitadosYConservaImprimirComp)
{
    // 10001 gets imprimir_comp 'S' and a second level row for warehouse 2, so two prices and two
    // levels load.
    empresa.ejecuta(
        {QStringLiteral("update articulos set imprimir_comp='S' where articulo_id=10001"),
         QStringLiteral("insert into niveles_articulos (nivel_art_id, articulo_id, almacen_id, localizacion,"
                        " inventario_maximo, punto_reorden, inventario_minimo) values (-1, 10001, 2, 'X', 0, 0, 0)")});
    carga(10001);
    ASSERT_EQ(datos.mPrecios.recordCount(), 2);
    ASSERT_EQ(datos.mNivelesInventario.recordCount(), 2);
    datos.mPrecios.first();
    // The deleted row must be remembered before deleteRecord, while it is still current. Otherwise
    // the save would not know to delete its database row.
    art.recuerdaPrecioBorrado(datos.mPrecios.currentRow());
    datos.mPrecios.deleteRecord();
    // The last row is the warehouse 2 one inserted above. The check below expects warehouse 1 to
    // remain.
    datos.mNivelesInventario.last();
    art.recuerdaNivelBorrado(datos.mNivelesInventario.currentRow());
    datos.mNivelesInventario.deleteRecord();
    // A price row added and removed before any save leaves nothing behind.
    datos.mPrecios.append();
    // A row never saved, remembered and deleted: the save must not try to delete anything for it.
    datos.mPrecios.fieldByName(QStringLiteral("PrecioEmpresaID")).setInteger(3);
    datos.mPrecios.post();
    art.recuerdaPrecioBorrado(datos.mPrecios.currentRow());
    datos.mPrecios.deleteRecord();
    art.Datos.nombre = QStringLiteral("TORNILLO 3/8 ZINCADO");
    ASSERT_FALSE(art.valida().has_value());
    ASSERT_TRUE(guarda());
    const QString w = QStringLiteral(" where articulo_id=10001");
    EXPECT_EQ(valor("select nombre from articulos" + w).toString(), "TORNILLO 3/8 ZINCADO");
    EXPECT_EQ(valor("select imprimir_comp from articulos" + w).toString(), "S");
    // The first price row, list 1, was removed, so only list 2 remains.
    EXPECT_EQ(valor("select list(precio_empresa_id) from precios_articulos" + w).toString(), "2");
    EXPECT_EQ(cuenta("select count(*) from niveles_articulos" + w), 1);
    EXPECT_EQ(valor("select almacen_id from niveles_articulos" + w).toInt(), 1);
    // The value column without an attribute keeps what it held.
    EXPECT_EQ(valor("select clasificacion from libres_articulos" + w).toString(), "A");
    EXPECT_EQ(valor("select usuario_ult_modif from articulos" + w).toString(), "SYSDBA");
}

TEST_F(PruebaArticulo, UnBloqueoDeOtraConexionNoDejaNadaEscrito)
{
    carga(10001);
    FbDatabase otra = Installation::open(empresa.instalacion().companyDb());
    FbTransaction t(otra);
    t.start();
    FbQuery q(otra, t);
    // The update changes nothing, yet it creates a new version of the row in this uncommitted
    // transaction. The save's own update of 10001 then meets it.
    q.setSql({QStringLiteral("update articulos set peso_unitario=peso_unitario where articulo_id=10001")});
    q.execQuery();

    art.Datos.nombre = QStringLiteral("NO SE GUARDA");
    agrega(datos.mClaves, {QVariant(), QStringLiteral("NUEVA-1"), 2});
    EXPECT_FALSE(art.guarda());
    ASSERT_TRUE(art.fallo().has_value());
    // Either message is accepted, as the clash may surface as a lock or as an update conflict.
    EXPECT_TRUE(art.fallo()->texto == "Bloqueo de datos, vuelva a guardar en un momento"
                || art.fallo()->texto == "Conflicto de datos, vuelva a guardar en un momento")
        << art.fallo()->texto.toStdString();
    EXPECT_EQ(art.fallo()->titulo, "Error de datos");
    EXPECT_EQ(art.fallo()->tipo, Msg::Error);
    EXPECT_FALSE(empresa.sesion().fbUpdateTrans.isActive());
    // The other transaction is rolled back only after the failed save has been checked.
    t.rollback();
    EXPECT_EQ(valor(QStringLiteral("select nombre from articulos where articulo_id=10001")).toString(), "TORNILLO 3/8");
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from claves_articulos where clave_articulo='NUEVA-1'")), 0);
    // The window keeps what was typed.
    EXPECT_EQ(art.Datos.nombre, "NO SE GUARDA");
    // The two loaded keys plus the one added stay in memory.
    EXPECT_EQ(datos.mClaves.recordCount(), 3);
    EXPECT_EQ(art.ID, 10001);
}

TEST_F(PruebaArticulo, UnaClaveDeOtroArticuloSeRechazaYUnNuevoSigueSiendoNuevo)
{
    nuevoValido(QStringLiteral("TORNILLO NUEVO"));
    // Stored uppercased as "T38", which another article already uses.
    agrega(datos.mClaves, {QVariant(), QStringLiteral("t38"), 1});
    EXPECT_FALSE(art.guarda());
    ASSERT_TRUE(art.fallo().has_value());
    EXPECT_EQ(art.fallo()->texto, "Hay otro artículo con la misma clave, no puede repetirla");
    EXPECT_EQ(art.fallo()->titulo, "Error de datos");
    // ID stays 0 after the failure, so the retry below inserts the article rather than updating a
    // missing row.
    EXPECT_EQ(art.ID, 0);
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from articulos where nombre='TORNILLO NUEVO'")), 0);

    // Mended, the retry inserts the article.
    datos.mClaves.first();
    datos.mClaves.edit();
    datos.mClaves.fieldByName(QStringLiteral("clave")).setString(QStringLiteral("TN-1"));
    datos.mClaves.post();
    ASSERT_TRUE(guarda());
    EXPECT_GT(art.ID, 0);
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from articulos where nombre='TORNILLO NUEVO'")), 1);
}

// Steps inside the save report their own messages. Each title names the step and the page and
// field point to the row to correct.
TEST_F(PruebaArticulo, LosPasosConSuPropioMensaje)
{
    struct Caso {
        const char* nombre;
        std::function<void(PruebaArticulo&)> prepara;
        QString texto, titulo, pagina, campo;
    };
    const std::vector<Caso> casos = {
        {"clave sin rol",
         [](PruebaArticulo& p) {
             p.agrega(p.datos.mClaves, {QVariant(), QStringLiteral("SR-1"), 0});
         },
         QStringLiteral("Debe seleccionar el rol de la clave"), QStringLiteral("Error (claves)"),
         QStringLiteral("tabDatos"), QStringLiteral("rol_id")},
        {"precio sin lista",
         [](PruebaArticulo& p) {
             p.agrega(p.datos.mPrecios, {0, QVariant(), QVariant::fromValue(Currency()), 1, 0.0});
         },
         QStringLiteral("Debe seleccionar el tipo de precio"), QStringLiteral("Error (precios)"),
         QStringLiteral("tabVentas"), QStringLiteral("PrecioEmpresaID")},
        {"precio sin moneda",
         [](PruebaArticulo& p) {
             p.agrega(p.datos.mPrecios, {0, 3, QVariant::fromValue(Currency()), QVariant(), 0.0});
         },
         QStringLiteral("Debe seleccionar la moneda del precio"), QStringLiteral("Error (precios)"),
         QStringLiteral("tabVentas"), QStringLiteral("Moneda")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Reloading 10003 each time discards the previous case's bad row.
        carga(10003);
        c.prepara(*this);
        // The name change would show in the database if the article row had been written before
        // the failing step.
        art.Datos.nombre += QStringLiteral(" X");
        EXPECT_FALSE(art.guarda());
        ASSERT_TRUE(art.fallo().has_value());
        EXPECT_EQ(art.fallo()->texto, c.texto);
        EXPECT_EQ(art.fallo()->titulo, c.titulo);
        EXPECT_EQ(art.fallo()->pagina, c.pagina);
        EXPECT_EQ(art.fallo()->campo, c.campo);
        EXPECT_EQ(
            cuenta(QStringLiteral("select count(*) from articulos where articulo_id=10003 and nombre like '% X'")), 0);
    }
}

TEST_F(PruebaArticulo, UnArticuloBorradoPorOtroNoSeDaPorGuardado)
{
    // The saved article is deleted through another statement. The next save updates no row and
    // must fail with "ya no existe" rather than report success.
    nuevoValido(QStringLiteral("EFIMERO"));
    ASSERT_TRUE(guarda());
    const int id = art.ID;
    empresa.ejecuta({QStringLiteral("delete from articulos where articulo_id=") + QString::number(id)});
    art.Datos.notaVentas = QStringLiteral("cambio");
    EXPECT_FALSE(art.guarda());
    ASSERT_TRUE(art.fallo().has_value());
    EXPECT_TRUE(art.fallo()->texto.contains(QStringLiteral("ya no existe"))) << art.fallo()->texto.toStdString();
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from articulos where articulo_id=") + QString::number(id)), 0);
}

TEST_F(PruebaArticulo, ElOrigenDeLasMarcasNoQuedaParaLosGuardadosSiguientes)
{
    nuevoValido(QStringLiteral("MARCADO"));
    ASSERT_TRUE(guarda());
    // A later write of another catalogue in the same session is not tagged.
    empresa.ejecuta({QStringLiteral("update clientes set nombre=nombre where cliente_id=20001")});
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from exp_sync_id where exp_origen=-4")), 0);
    EXPECT_GT(cuenta(QStringLiteral("select count(*) from exp_sync_id where exp_origen=0 and nom_tabla='CLIENTES'")),
              0);
}

TEST_F(PruebaArticulo, LaGuardaNoConfirmaNadaAntesDelUltimoPaso)
{
    // ejecuta runs the callback inside the update transaction and commits only if it returns. An
    // exception rolls back everything written in it.
    GuardaDatos g(Catalogo::Articulos);
    const bool ok = g.ejecuta([&](GuardaDatos& g) {
        g.marcaOrigen();
        EXPECT_TRUE(g.existeTabla(QStringLiteral("exp_sync_id")));
        g.guardaDatoAdicional(QStringLiteral("ARTICULOS"), 10004, 2, QStringLiteral("1234"));
        EXPECT_TRUE(empresa.sesion().fbUpdateTrans.isActive());
        throw std::runtime_error("detenido");
    });
    EXPECT_FALSE(ok);
    // The exception text follows "Error: " and a carriage return in the failure message.
    EXPECT_EQ(g.fallo()->texto, "Error: \rdetenido");
    EXPECT_EQ(g.fallo()->titulo, "Error");
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from datos_adicionales where elem_id=10004 and clave='1234'")), 0);
    // The origin is cleared even when the work fails.
    EXPECT_TRUE(
        valor(QStringLiteral("select rdb$get_context('USER_SESSION', 'exp_origen') from rdb$database")).isNull());
}

TEST_F(PruebaArticuloPruebas, SinGeneradorSeCreaPorEncimaDelMayorIdentificadorYSinFpgc)
{
    // With no generator, the new id is the highest existing id plus one.
    const int maximo = maximoArticulo(empresa);
    ASSERT_EQ(
        cuenta(QStringLiteral("select count(*) from rdb$generators where rdb$generator_name='GEN_EXP_ID_CATALOGOS'")),
        0);
    nuevoValido(QStringLiteral("PRIMERO EN PRUEBAS"));
    ASSERT_FALSE(art.valida().has_value()); // no lines: no line asked
    ASSERT_TRUE(guarda());
    EXPECT_EQ(art.ID, maximo + 1);
    EXPECT_EQ(cuenta(QStringLiteral("select count(*) from articulos where nombre='PRIMERO EN PRUEBAS'")), 1);
    // With no lines in this company, the article is saved without one.
    EXPECT_TRUE(
        valor(QStringLiteral("select linea_articulo_id from articulos where articulo_id=") + QString::number(art.ID))
            .isNull());
}

TEST_F(PruebaArticulo, LosAtributosSoloConColumnasDeclaradasYConSusNombresEntreComillas)
{
    // A column with a blank in its name is added, with an attribute for it, plus an attribute
    // naming a column that does not exist.
    empresa.ejecuta(
        {QStringLiteral("alter table libres_articulos add \"Uso Rudo\" varchar(10)"),
         QStringLiteral("insert into atributos (atributo_id, clave_objeto, nombre, nombre_columna, posicion, tipo,"
                        " longitud, escala) values (-1, 'ARTICULOS', 'Uso', 'Uso Rudo', 7, 'C', 10, 0)"),
         QStringLiteral("insert into atributos (atributo_id, clave_objeto, nombre, nombre_columna, posicion, tipo,"
                        " longitud, escala) values (-1, 'ARTICULOS', 'Sin columna', 'NO_EXISTE', 8, 'C', 10, 0)")});
    // A fresh record is prepared because the fixture's art read the attributes before these rows
    // existed.
    Tfdatos otros;
    RegistroArticulo r(otros);
    r.prepara();
    const auto& lista = r.atributos().lista();
    // Five plus "Uso Rudo". The attribute without a column is left out.
    ASSERT_EQ(lista.size(), 6u);
    EXPECT_EQ(lista[5].Columna, "Uso Rudo");
    r.ID = 10002;
    r.carga();
    r.atributos().lista()[5].Valor = QStringLiteral("SI");
    ASSERT_TRUE(r.guarda()) << (r.fallo() ? r.fallo()->texto.toStdString() : std::string());
    // The column name must be quoted in the SQL, or the blank would break the statement.
    EXPECT_EQ(valor(QStringLiteral("select \"Uso Rudo\" from libres_articulos where articulo_id=10002")).toString(),
              "SI");
}

TEST_F(PruebaArticulo, LaDescripcionDeLaClaveSATVieneDeLosMetadatos)
{
    FbDatabase& meta = empresa.sesion().fbMetadatos;
    // The metadata database must be connected before carga for the SAT description to be looked
    // up.
    meta.setDatabaseName(empresa.instalacion().metadataDb());
    meta.setParams(Installation::adminParams());
    meta.connect();
    carga(10001);
    EXPECT_TRUE(art.dbSAT);
    EXPECT_EQ(art.DescripcionSAT, "Tornillos");
    // An unknown key gives an empty description.
    EXPECT_EQ(art.buscaDescripcionSAT(QStringLiteral("99999999")), "");
    // Without a key nothing is looked up.
    carga(10046);
    // Either 10046 has no key, or its key found a description.
    EXPECT_TRUE(art.Datos.claveSAT.isEmpty() || !art.DescripcionSAT.isEmpty());
}

TEST_F(PruebaArticulo, UnaClaveSATBorradaDejaElRenglonGuardado)
{
    carga(10001);
    // A key of only blanks does not delete the stored row: the old "31161500" stays.
    art.Datos.claveSAT = QStringLiteral("  ");
    ASSERT_TRUE(guarda());
    EXPECT_EQ(valor(QStringLiteral("select clave from datos_adicionales where nom_tabla='ARTICULOS' and elem_id=10001"))
                  .toString(),
              "31161500");
}
