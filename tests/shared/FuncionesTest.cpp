/*
 * Tests the shared routines. Value conversions (VarEntero, IifVar) run without a database. The
 * per-user settings (LeeConfig, GuardaConfig) use a temporary store. Queries on the company
 * database opened by SesionEmpresa (existence checks, ConsultaValor, BuscaClave, CargaTabla) are
 * checked with their error paths, and CopiaTabla copies between memory tables. ScriptedPresenter
 * catches every message, so each test asserts no message or exactly the expected one. The routines
 * that show an error also roll back the session's open update transaction.
 */
#include "shared/Funciones.h"

#include "platform/MemTable.h"
#include "platform/Registry.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedPresenter.h"
#include "support/SesionEmpresa.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// The settings key name shared by the settings tests.
const QString ClaveArticulos = QStringLiteral("Artículos");

} // namespace

// ---------------------------------------------------------------------------
// Values without a database

TEST(VarEntero, ReadsOnlyWholeNumbers)
{
    // Blanks and line breaks are dropped, including inner ones ("1 2" gives 12), and a leading
    // sign is allowed. A decimal point, a trailing letter or a number above the int range give 0,
    // and so does the double 2.5; int and qint64 values pass through.
    const struct {
        QVariant valor;
        int esperado;
    } casos[] = {
        {QVariant(), 0},
        {QVariant(QString()), 0},
        {QString(), 0},
        {QStringLiteral("12a"), 0},
        {QStringLiteral(" 42 "), 42},
        {QStringLiteral("\r\n7\n"), 7},
        {QStringLiteral("1 2"), 12},
        {QStringLiteral("-15"), -15},
        {QStringLiteral("+3"), 3},
        {QStringLiteral("3.7"), 0},
        {QStringLiteral("99999999999"), 0},
        {QVariant(25), 25},
        {QVariant(qint64(-8)), -8},
        {QVariant(2.5), 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(VarEntero(c.valor), c.esperado) << c.valor.toString().toStdString();
}

TEST(IifVar, GivesOneOfTheTwo)
{
    // The second argument comes back when the condition holds, the third otherwise, even if it is
    // null.
    EXPECT_EQ(IifVar(true, 5, QVariant()), QVariant(5));
    EXPECT_TRUE(IifVar(false, 5, QVariant()).isNull());
    EXPECT_EQ(IifVar(false, 5, QStringLiteral("x")), QVariant(QStringLiteral("x")));
}

// ---------------------------------------------------------------------------
// Per-user settings

TEST(LeeConfig, DefaultCreatesTheKeyAndRoundTrips)
{
    // A temporary store, so reads and writes stay inside the test.
    TempRegistry registro;
    const QString ruta = QStringLiteral("Software\\Nalvex\\") + ClaveArticulos;
    // A missing value gives the default and creates the key on the way.
    EXPECT_EQ(LeeConfig(ClaveArticulos, QStringLiteral("JPEREZ_filtro"), 3), 3);
    EXPECT_TRUE(RegistryKey::exists(RegistryHive::CurrentUser, ruta));

    GuardaConfig(ClaveArticulos, QStringLiteral("JPEREZ_filtro"), 2);
    EXPECT_EQ(LeeConfig(ClaveArticulos, QStringLiteral("JPEREZ_filtro"), 0), 2);
    // Value names match in any case; another name prefix or another key gives the caller's
    // default.
    EXPECT_EQ(LeeConfig(ClaveArticulos, QStringLiteral("jperez_FILTRO"), 0), 2);
    EXPECT_EQ(LeeConfig(ClaveArticulos, QStringLiteral("MLOPEZ_filtro"), 0), 0);
    EXPECT_EQ(LeeConfig(QStringLiteral("Clientes"), QStringLiteral("JPEREZ_filtro"), 1), 1);

    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryHive::CurrentUser, ruta));
    // GuardaConfig stores an integer value; the string written next shows that the type must
    // match.
    EXPECT_EQ(key.valueType(QStringLiteral("JPEREZ_filtro")), RegistryType::Integer);
    // A value of another type cannot be read as a setting: the default.
    key.writeString(QStringLiteral("VENTAS_filtro"), QStringLiteral("2"));
    EXPECT_EQ(LeeConfig(ClaveArticulos, QStringLiteral("VENTAS_filtro"), 4), 4);
}

TEST(LeeConfig, UnreadableStoreGivesTheDefault)
{
    // The store's file is a folder: nothing can be read or created there.
    QTemporaryDir carpeta;
    // The store points at a folder. Reading falls back to the default quietly, while writing
    // throws RegistryError.
    ScopedEnv registro("MERVANE_REGISTRY", carpeta.path());
    EXPECT_EQ(LeeConfig(ClaveArticulos, QStringLiteral("JPEREZ_filtro"), 7), 7);
    EXPECT_THROW(GuardaConfig(ClaveArticulos, QStringLiteral("JPEREZ_filtro"), 1), RegistryError);
}

// ---------------------------------------------------------------------------
// Routines on the company database

class FuncionesEmpresa : public ::testing::Test {
protected:
    SesionEmpresa empresa;
    ScriptedPresenter mensajes;
};

TEST_F(FuncionesEmpresa, ExisteTablaCleansTheName)
{
    // Names are trimmed and line breaks removed before the lookup, so "claves_\r\narticulos" finds
    // claves_articulos. An empty name is false.
    EXPECT_TRUE(ExisteTabla(QStringLiteral(" articulos ")));
    EXPECT_TRUE(ExisteTabla(QStringLiteral("claves_\r\narticulos")));
    EXPECT_TRUE(ExisteTabla(QStringLiteral("EXP_SYNC_ID")));
    EXPECT_FALSE(ExisteTabla(QStringLiteral("articulo")));
    EXPECT_FALSE(ExisteTabla(QString()));
}

TEST_F(FuncionesEmpresa, ExisteCampoCleansBothNames)
{
    // Both names are trimmed and compared in any case. A column of one table is not found in
    // another.
    EXPECT_TRUE(ExisteCampo(QStringLiteral(" articulos"), QStringLiteral("fpgc_unitario ")));
    EXPECT_TRUE(ExisteCampo(QStringLiteral("ARTICULOS"), QStringLiteral("NOMBRE")));
    EXPECT_FALSE(ExisteCampo(QStringLiteral("ARTICULOS"), QStringLiteral("NOMBRES")));
    EXPECT_FALSE(ExisteCampo(QStringLiteral("CLIENTES"), QStringLiteral("FPGC_UNITARIO")));
}

TEST(FuncionesPruebas, CompanyWithoutTheOptionalObjects)
{
    // The PRUEBAS company lacks the optional column and table, so the same calls give false there.
    SesionEmpresa empresa(QStringLiteral("PRUEBAS"));
    EXPECT_FALSE(ExisteCampo(QStringLiteral("articulos"), QStringLiteral("fpgc_unitario")));
    EXPECT_FALSE(ExisteTabla(QStringLiteral("exp_sync_id")));
}

TEST_F(FuncionesEmpresa, ExisteProcedimientoAsksTheDatabaseOncePerName)
{
    // Each answer is kept for the session: a procedure dropped after the
    // first question still exists, one created after it still does not.
    empresa.ejecuta({QStringLiteral("CREATE PROCEDURE MV_CACHE_UNO AS BEGIN END")});
    // The first question asks the database and keeps the answer; the name is trimmed and its case
    // ignored.
    EXPECT_TRUE(ExisteProcedimiento(QStringLiteral(" mv_cache_uno ")));
    EXPECT_FALSE(ExisteProcedimiento(QStringLiteral("MV_CACHE_DOS")));

    empresa.ejecuta({QStringLiteral("DROP PROCEDURE MV_CACHE_UNO"),
                     QStringLiteral("CREATE PROCEDURE MV_CACHE_DOS AS BEGIN END")});
    // The procedure really is gone, so the true answers below can only come from the kept answer.
    ASSERT_EQ(empresa.valor(QStringLiteral("select count(*) from rdb$procedures "
                                           "where rdb$procedure_name = 'MV_CACHE_UNO'")).toInt(), 0);
    EXPECT_TRUE(ExisteProcedimiento(QStringLiteral("MV_CACHE_UNO")));
    EXPECT_TRUE(ExisteProcedimiento(QStringLiteral("mv_cache_uno")));
    EXPECT_FALSE(ExisteProcedimiento(QStringLiteral("MV_CACHE_DOS")));
    // A name never asked before still goes to the database.
    EXPECT_TRUE(ExisteProcedimiento(QStringLiteral("GET_ULTCOM_ART")));
}

TEST_F(FuncionesEmpresa, ExistenceErrorsGoToTheCaller)
{
    // With the connection closed, the database error reaches the caller as FbError and no message
    // is shown.
    empresa.sesion().fbDatabase.disconnect();
    EXPECT_THROW(ExisteTabla(QStringLiteral("ARTICULOS")), FbError);
    EXPECT_THROW(ExisteProcedimiento(QStringLiteral("MV_SIN_CONEXION")), FbError);
    EXPECT_EQ(mensajes.count(), 0);
}

TEST_F(FuncionesEmpresa, ConsultaValorGivesTheFirstColumnOrNull)
{
    FbQuery& q = *empresa.sesion().qQuery;
    // Gives the first column of the first row, binding the optional parameter to the "?". No row,
    // or a null column, gives null.
    EXPECT_EQ(ConsultaValor(QStringLiteral("select nombre from monedas where moneda_id=?"), q, 3),
              QVariant(QStringLiteral("Euro")));
    EXPECT_EQ(ConsultaValor(QStringLiteral("select count(*) from monedas"), q).toInt(), 3);
    EXPECT_TRUE(ConsultaValor(QStringLiteral("select simbolo from monedas where moneda_id=?"), q, 99).isNull());
    EXPECT_TRUE(ConsultaValor(QStringLiteral("select cast(null as integer) from rdb$database"), q).isNull());

    // The overload with a result argument overwrites it: 5 becomes 2.
    QVariant resultado = 5;
    ConsultaValor(QStringLiteral("select moneda_id from monedas where clave_fiscal='USD'"), q, 0, resultado);
    EXPECT_EQ(resultado.toInt(), 2);
    // An unknown column throws FbError instead of giving null.
    EXPECT_THROW(ConsultaValor(QStringLiteral("select nada from monedas"), q), FbError);
}

TEST_F(FuncionesEmpresa, BuscaClaveFindsArticlesByExactKey)
{
    // The key must match exactly, case included ("tor-038" gives 0). Only articulos is searched,
    // so clientes gives 0.
    EXPECT_EQ(BuscaClave(QStringLiteral("articulos"), QStringLiteral("TOR-038")), 10001);
    EXPECT_EQ(BuscaClave(QStringLiteral("ARTICULOS"), QStringLiteral("7501000100032")), 10003);
    EXPECT_EQ(BuscaClave(QStringLiteral("Articulos"), QStringLiteral("tor-038")), 0);
    EXPECT_EQ(BuscaClave(QStringLiteral("articulos"), QStringLiteral("NO-EXISTE")), 0);
    EXPECT_EQ(BuscaClave(QStringLiteral("clientes"), QStringLiteral("TOR-038")), 0);
    EXPECT_EQ(mensajes.count(), 0);
}

TEST_F(FuncionesEmpresa, BuscaClaveShowsErrorsAndGivesZero)
{
    // A failure shows an error message and gives 0, instead of throwing.
    empresa.sesion().fbDatabase.disconnect();
    mensajes.expect(QString(), QStringLiteral("Error"), Msg::Error);
    EXPECT_EQ(BuscaClave(QStringLiteral("articulos"), QStringLiteral("TOR-038")), 0);
}

TEST_F(FuncionesEmpresa, MuestraErrorRollsBackTheUpdateTransaction)
{
    Sesion& s = empresa.sesion();
    // Starts a write on the update transaction that MuestraError must undo.
    s.Inicia();
    FbQuery& q = *s.Query;
    q.setSql({QStringLiteral("insert into zonas_clientes (zona_cliente_id, nombre) values (9901, 'Zona fantasma')")});
    q.execQuery();
    ASSERT_TRUE(s.fbUpdateTrans.isActive());

    mensajes.expect(QStringLiteral("se perdió"), QStringLiteral("Error"), Msg::Error);
    // Shows the error text and rolls back the update transaction, so the inserted zone disappears.
    MuestraError(std::runtime_error("La conexión se perdió"));
    EXPECT_FALSE(s.fbUpdateTrans.isActive());
    EXPECT_EQ(empresa.valor(QStringLiteral("select count(*) from zonas_clientes where zona_cliente_id=9901")).toInt(), 0);
}

TEST_F(FuncionesEmpresa, CargaTablaLoadsKeyAndNameInNameOrder)
{
    // This name is longer than 30 characters and sorts first.
    empresa.ejecuta({QStringLiteral("insert into grupos_lineas (grupo_linea_id, nombre) values (9901, "
                                    "'AAA grupo con un nombre mucho más largo de treinta')")});
    MemTable mem;
    // A field left over from earlier use is replaced by the two loaded fields.
    mem.addField(QStringLiteral("VIEJO"), FieldType::String, 5);
    CargaTabla(QStringLiteral("grupos_lineas"), QStringLiteral("grupo_linea_id"), QStringLiteral("nombre"), nullptr, mem);

    ASSERT_EQ(mem.fieldCount(), 2);
    EXPECT_EQ(mem.fieldDef(0).name, QStringLiteral("grupo_linea_id"));
    EXPECT_EQ(mem.fieldDef(0).type, FieldType::Integer);
    EXPECT_EQ(mem.field(0).label(), QStringLiteral("grupo_linea_id"));
    EXPECT_EQ(mem.fieldDef(1).name, QStringLiteral("nombre"));
    EXPECT_EQ(mem.fieldDef(1).type, FieldType::String);
    // The name field is 30 wide, so the long name is cut to its first 30 characters, trailing
    // blank included.
    EXPECT_EQ(mem.fieldDef(1).size, 30);
    EXPECT_EQ(mem.field(1).label(), QStringLiteral("nombre"));

    const int filas = empresa.valor(QStringLiteral("select count(*) from grupos_lineas")).toInt();
    ASSERT_EQ(mem.recordCount(), filas);
    // After loading, the table sits on its first row.
    EXPECT_EQ(mem.position(), 0);
    EXPECT_EQ(mem.field(0).asInteger(), 9901);
    EXPECT_EQ(mem.field(1).asString(), QStringLiteral("AAA grupo con un nombre mucho "));
    mem.last();
    EXPECT_EQ(mem.field(1).asString(),
              empresa.valor(QStringLiteral("select first 1 nombre from grupos_lineas order by nombre desc")).toString());
    mem.first();
    EXPECT_EQ(mensajes.count(), 0);
}

TEST_F(FuncionesEmpresa, CargaTablaShowsErrorsAndRollsBack)
{
    Sesion& s = empresa.sesion();
    s.Inicia();
    s.Query->setSql({QStringLiteral("insert into zonas_clientes (zona_cliente_id, nombre) values (9902, 'Otra zona')")});
    s.Query->execQuery();

    MemTable mem;
    mensajes.expect(QStringLiteral("NO_EXISTE"), QStringLiteral("Error"), Msg::Error);
    // The failure shows the error, rolls back the zone inserted above and leaves no rows.
    CargaTabla(QStringLiteral("no_existe"), QStringLiteral("id"), QStringLiteral("nombre"), nullptr, mem);
    EXPECT_FALSE(s.fbUpdateTrans.isActive());
    EXPECT_EQ(empresa.valor(QStringLiteral("select count(*) from zonas_clientes where zona_cliente_id=9902")).toInt(), 0);
    EXPECT_EQ(mem.recordCount(), 0);
}

// ---------------------------------------------------------------------------
// Copying memory tables

class CopiaTablaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both tables share three fields, and each has one field of its own. The source rows have
        // ids 1 to 5, policies 12, 7, 12, 3, 12 and discounts 2.5 times the row index. The target
        // starts with one stale row, id 99.
        for (MemTable* t : {&origen, &destino}) {
            t->addField(QStringLiteral("ID"), FieldType::Integer);
            t->addField(QStringLiteral("POLITICA_PRECIOS_PROV_ID"), FieldType::Integer);
            t->addField(QStringLiteral("DESCUENTO"), FieldType::Float);
        }
        origen.addField(QStringLiteral("SOLO_ORIGEN"), FieldType::String, 10);
        destino.addField(QStringLiteral("SOLO_DESTINO"), FieldType::String, 10);
        origen.open();
        destino.open();
        const int politicas[] = {12, 7, 12, 3, 12};
        for (int i = 0; i < 5; ++i)
            origen.appendRecord({i + 1, politicas[i], 2.5 * i, QStringLiteral("o%1").arg(i)});
        destino.appendRecord({99, 12, 0.0, QStringLiteral("viejo")});
        // The source shows only some rows: every row is copied anyway.
        origen.setFilter(QStringLiteral("POLITICA_PRECIOS_PROV_ID"), 7);
        origen.setFiltered(true);
    }

    // Walks the visible rows, so the target's filter shows in the result.
    QList<int> ids(MemTable& t)
    {
        QList<int> r;
        for (t.first(); !t.eof(); t.next())
            r.append(t.fieldByName(QStringLiteral("ID")).asInteger());
        return r;
    }

    MemTable origen, destino;
};

TEST_F(CopiaTablaTest, CopiesEveryRowAndFiltersByFieldAndValue)
{
    // The copy drops the source filter and leaves the source out of update state. The target's
    // stale row is replaced by all five rows, then filtered to policy 12, which leaves ids 1, 3
    // and 5. Id 5 has discount 2.5 × 4 = 10, and SOLO_DESTINO, absent from the source, stays null.
    CopiaTabla(origen, destino, QStringLiteral("POLITICA_PRECIOS_PROV_ID"), 12);
    EXPECT_FALSE(origen.isFiltered());
    EXPECT_EQ(origen.recordCount(), 5);
    EXPECT_FALSE(origen.isUpdating());
    EXPECT_EQ(destino.totalCount(), 5);
    EXPECT_TRUE(destino.isFiltered());
    EXPECT_EQ(ids(destino), (QList<int>{1, 3, 5}));
    destino.locate(QStringLiteral("ID"), 5);
    EXPECT_DOUBLE_EQ(destino.fieldByName(QStringLiteral("DESCUENTO")).asDouble(), 10.0);
    EXPECT_TRUE(destino.fieldByName(QStringLiteral("SOLO_DESTINO")).isNull());
}

TEST_F(CopiaTablaTest, TakesTheFilterTextOfTheCallers)
{
    // The callers' text: the field name followed by "=", the value apart.
    CopiaTabla(origen, destino, QStringLiteral("politica_precios_prov_id="), QStringLiteral("3"));
    EXPECT_EQ(ids(destino), (QList<int>{4}));
    CopiaTabla(origen, destino, QStringLiteral("politica_precios_prov_id="), -1);
    EXPECT_EQ(destino.recordCount(), 0);
    EXPECT_EQ(destino.totalCount(), 5);
}

TEST_F(CopiaTablaTest, WithoutFilterEveryRowShows)
{
    destino.setFilter(QStringLiteral("ID"), 99);
    destino.setFiltered(true);
    // With no field named, the target shows every row, even though a filter was set before.
    CopiaTabla(origen, destino, QString(), 12);
    EXPECT_FALSE(destino.isFiltered());
    EXPECT_EQ(ids(destino), (QList<int>{1, 2, 3, 4, 5}));
}

TEST_F(CopiaTablaTest, RefusesAnythingButAFieldName)
{
    // Anything beyond a plain field name, with an optional trailing "=", throws invalid_argument.
    // An unknown field throws MemTableError, and the source is not left updating.
    for (const QString& malo : {QStringLiteral("ID=1 or 1"), QStringLiteral("ID>"), QStringLiteral("a b=")})
        EXPECT_THROW(CopiaTabla(origen, destino, malo, 1), std::invalid_argument) << malo.toStdString();
    EXPECT_THROW(CopiaTabla(origen, destino, QStringLiteral("NO_HAY"), 1), MemTableError);
    EXPECT_FALSE(origen.isUpdating());
}
