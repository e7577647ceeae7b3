// The fixture installation: what the program relies on in the databases and
// settings files that mervane-fixture builds.

#include "util/Util.h"
#include "support/Installation.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// Runs one statement in its own transaction; the first row's first column, if any.
QVariant value(FbDatabase& db, const QString& sql, const QVariantList& params = {})
{
    // Each call opens a transaction of its own and commits it at the end, so no check depends on a
    // transaction another statement of the test left open.
    FbTransaction tr(db);
    tr.start();
    FbQuery q(db, tr);
    q.addSql(sql);
    // Parameters exist only after prepare() and are bound by position, so params must list its
    // values in the order of the ? marks.
    q.prepare();
    for (int i = 0; i < params.size(); ++i)
        q.param(i).setValue(params[i]);
    q.execQuery();
    QVariant v;
    // A statement that yields no row leaves v an invalid QVariant, which callers read as 0 from
    // toInt(), an empty string from toString() and true from isNull().
    if (q.isOpen() && !q.eof())
        v = q.asVariant(0);
    tr.commit();
    return v;
}

// The Firebird code a statement fails with; nullopt when it succeeds (it is rolled back).
std::optional<long> failure(FbDatabase& db, const QString& sql)
{
    // The statement runs unprepared and without parameters; a successful one is rolled back at the
    // end, so checks that delete or update rows leave the fixture unchanged for later tests.
    FbTransaction tr(db);
    tr.start();
    try {
        FbQuery q(db, tr);
        q.addSql(sql);
        q.execQuery();
    } catch (const FbError& e) {
        return e.code();
    }
    tr.rollback();
    return std::nullopt;
}

// Failures are reported with EXPECT rather than ASSERT because gtest's ASSERT macros need a
// function returning void; a missing or malformed file yields an empty document, whose lookups
// then give null elements.
QDomDocument readXml(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(&f)) << path.toStdString();
    return doc;
}

// Follows one first child element per name, starting from the root; once a step is missing,
// firstChildElement on the null element keeps returning null, so the caller gets a null element
// rather than a crash and checks isNull().
QDomElement path(const QDomDocument& doc, const QStringList& names)
{
    QDomElement e = doc.documentElement();
    for (const QString& n : names)
        e = e.firstChildElement(n);
    return e;
}

// gtest builds a new FixtureTest for every TEST_F, so each test works with its own Installation
// object.
class FixtureTest : public ::testing::Test {
protected:
    Installation inst;
};

TEST_F(FixtureTest, LayoutAndSettingsFiles)
{
    // The configuration and metadata databases, three company databases and env.sh under root()
    // must all be present.
    for (const QString& f : {inst.configDb(), inst.metadataDb(), inst.companyDb("FERREMAX"), inst.companyDb("SURTIDORA"),
                             inst.companyDb("PRUEBAS"), inst.root() + "/env.sh"})
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    // dataDir() must end with a slash, because the settings file's value is compared with it
    // verbatim below.
    EXPECT_TRUE(inst.dataDir().endsWith(u'/'));

    const QDomDocument machine = readXml(inst.machineXml());
    EXPECT_EQ(machine.documentElement().tagName(), "ProgramData");
    // The connection entry sits five elements below the ProgramData root; ASSERT stops the test
    // here since the next lines read its children.
    const QDomElement local = path(machine, {"LocalMachine", "Software", "Microsip", "Conexiones", "_Local_"});
    ASSERT_FALSE(local.isNull());
    EXPECT_EQ(local.firstChildElement("Directorio_de_datos").text(), inst.dataDir());
    // The _Local_ entry must carry no Nombre_del_servidor child at all, not merely an empty one.
    EXPECT_TRUE(local.firstChildElement("Nombre_del_servidor").isNull());

    const QDomDocument user = readXml(inst.userXml());
    // The first element under CurrentUser is taken whatever its tag, and that tag is checked
    // against UsuarioWindows() further down.
    const QDomElement windowsUser = path(user, {"CurrentUser"}).firstChildElement();
    const QDomElement bar = windowsUser.firstChildElement("Software").firstChildElement("Microsip").firstChildElement("Barra_Microsip");
    EXPECT_EQ(bar.firstChildElement("Usuario").text(), "SYSDBA");
    EXPECT_EQ(bar.firstChildElement("Conexi_n").text(), "Local");

    // env.sh points the program at this copy, and the program then finds the
    // user's element under the name it works out.
    const QByteArray before = qgetenv("MERVANE_COMMON_APPDATA");
    {
        // The inner block matters: the check after it expects the variable back at the value saved
        // in before once other has gone out of scope, so the object's destruction must undo what
        // applyEnvironment set.
        Installation other;
        other.applyEnvironment();
        EXPECT_EQ(qEnvironmentVariable("MERVANE_COMMON_APPDATA"), other.commonAppData());
        EXPECT_EQ(qEnvironmentVariable("MERVANE_REGISTRY"), other.registryFile());
        // UsuarioWindows() is asked while the environment is applied, and must give the same tag
        // the user settings file uses.
        EXPECT_EQ(windowsUser.tagName(), UsuarioWindows());
    }
    // qgetenv returns an empty array for an unset variable, so a variable unset before must be
    // unset or empty again here.
    EXPECT_EQ(qgetenv("MERVANE_COMMON_APPDATA"), before);
}

TEST_F(FixtureTest, SystemDatabaseUsersAndCompanies)
{
    FbDatabase db = inst.openConfig();
    // Counts the companies a user is linked to through empresas_usuarios, the user being named by
    // the single ? parameter.
    const QString companiesOf = "select count(*) from empresas e join empresas_usuarios u on e.empresa_id=u.empresa_id "
                                "join usuarios s on s.usuario_id=u.usuario_id where s.nombre=?";
    // SYSDBA has acceso_empresas T and JPEREZ has L; JPEREZ is linked to two of the three
    // companies and MLOPEZ to one.
    EXPECT_EQ(value(db, "select acceso_empresas from usuarios where nombre='SYSDBA' and tipo='U'").toString(), "T");
    EXPECT_EQ(value(db, "select acceso_empresas from usuarios where nombre='JPEREZ' and tipo='U'").toString(), "L");
    EXPECT_EQ(value(db, companiesOf, {"JPEREZ"}).toInt(), 2);
    EXPECT_EQ(value(db, companiesOf, {"MLOPEZ"}).toInt(), 1);
    EXPECT_EQ(value(db, "select count(*) from empresas").toInt(), 3);
    // The node Empresa under Microsip under the user's root node.
    EXPECT_EQ(value(db, "select e.nombre_corto from empresas e where e.empresa_id = (select valor from registry "
                        "where nombre='Empresa' and padre_id=(select elemento_id from registry where nombre='Microsip' "
                        "and padre_id=(select elemento_id from registry where nombre=? and padre_id=0)))",
                    {"JPEREZ"}).toString(), "SURTIDORA");
    // gen_id with an increment of 0 reads the generator's current value without advancing it; here
    // it must already be past 6.
    EXPECT_GT(value(db, "select gen_id(ID_CATALOGOS, 0) from rdb$database").toInt(), 6);

    FbDatabase meta = inst.openMetadata();
    // The metadata database is a separate file, queried through its own connection.
    EXPECT_EQ(value(meta, "select nombre from sat_clave_prod_serv where clave = ?", {"31161500"}).toString(), "Tornillos");
}

TEST_F(FixtureTest, CompanyObjectsExist)
{
    FbDatabase db = inst.openCompany();
    const QStringList tables = {
        "ARTICULOS", "CLAVES_ARTICULOS", "ROLES_CLAVES_ARTICULOS", "PRECIOS_ARTICULOS", "PRECIOS_EMPRESA",
        "IMPUESTOS_ARTICULOS", "IMPUESTOS", "TIPOS_IMPUESTOS", "NIVELES_ARTICULOS", "ALMACENES", "LINEAS_ARTICULOS",
        "GRUPOS_LINEAS", "ATRIBUTOS", "LIBRES_ARTICULOS", "LIBRES_CLIENTES", "LIBRES_PROVEEDOR", "CLIENTES",
        "CLAVES_CLIENTES", "ROLES_CLAVES_CLIENTES", "DIRS_CLIENTES", "ARTICULOS_CLIENTES", "PROVEEDORES",
        "CLAVES_PROVEEDORES", "ROLES_CLAVES_PROVEEDORES", "PRECIOS_PROV", "PRECIOS_COMPRA_DET",
        "POLITICAS_PRECIOS_PROV", "DSCTOS_ARTPRO_GRUPOS", "DSCTOS_ARTPRO_LINEAS", "DSCTOS_ARTPRO_ARTS",
        "POLITICAS_DSCTOS_PROMO_PROV", "DSCTOS_PROMO_PROV_GRUPOS", "DSCTOS_PROMO_PROV_LINEAS", "DSCTOS_PROMO_PROV_ARTS",
        "POLITICAS_DSCTOS_VOL_PROV", "DSCTOS_VOL_PROV_GLOB", "DSCTOS_VOL_PROV_GRUPOS", "DSCTOS_VOL_PROV_LINEAS",
        "DSCTOS_VOL_PROV_ARTS", "MONEDAS", "CONDICIONES_PAGO", "CONDICIONES_PAGO_CP", "TIPOS_CLIENTES", "TIPOS_PROV",
        "ZONAS_CLIENTES", "VENDEDORES", "COBRADORES", "VIAS_EMBARQUE", "CONCEPTOS_BA", "LISTA_CIUDADES", "CIUDADES",
        "ESTADOS", "PAISES", "REGISTRY", "DATOS_ADICIONALES", "EXP_SYNC_ID", "UNIDADES_VENTA", "CUENTAS_CO",
        "CAPAS_COSTOS", "ARTICULOS_DISCRETOS", "DOCTOS_VE", "DOCTOS_VE_DET", "DOCTOS_CM", "DOCTOS_CM_DET",
        "DOCTOS_IN", "DOCTOS_IN_DET", "ANTICIPOS_CC"};
    // Firebird stores unquoted names in capitals, hence the capitals in the list; each name must
    // match exactly one row of rdb$relations.
    for (const QString& t : tables)
        EXPECT_EQ(value(db, "select count(*) from rdb$relations where rdb$relation_name = ?", {t}).toInt(), 1) << t.toStdString();
    EXPECT_EQ(value(db, "select count(*) from rdb$procedures where rdb$procedure_name = 'GET_ULTCOM_ART'").toInt(), 1);
    EXPECT_EQ(value(db, "select count(*) from rdb$triggers where rdb$trigger_name = 'ANTICIPOS_CC_BEFUPD_0'").toInt(), 1);
    EXPECT_EQ(value(db, "select count(*) from rdb$relation_fields where rdb$relation_name = 'ARTICULOS' "
                        "and rdb$field_name = 'FPGC_UNITARIO'").toInt(), 1);
    // Both generators must already be at 100000 or above, the bound
    // RowsWrittenWithMinusOneGetAnIdentifier expects new identifiers to exceed.
    EXPECT_GE(value(db, "select gen_id(gen_exp_ID_CATALOGOS, 0) from rdb$database").toInt(), 100000);
    EXPECT_GE(value(db, "select gen_id(id_catalogos, 0) from rdb$database").toInt(), 100000);
    // registry rows form a tree through padre_id, with 0 marking a root; these two lookups read a
    // value one level below the roots DatosEmpresa and PreferenciasEmpresa.
    EXPECT_EQ(value(db, "select valor from registry where nombre='Rfc' and padre_id=(select elemento_id from registry "
                        "where padre_id=0 and nombre='DatosEmpresa')").toString(), "FMB980512KJ3");
    EXPECT_EQ(value(db, "select valor from registry where nombre='INTEG_BA_CP' and padre_id=(select elemento_id "
                        "from registry where nombre='PreferenciasEmpresa' and padre_id=0)").toString(), "S");
}

// The company that differs from the others: an older structure and no company data node.
TEST_F(FixtureTest, PruebasCompanyLacksOptionalObjects)
{
    // Every count here must be 0: the table, procedure, generator and registry root are absent,
    // and three catalogue tables are empty.
    FbDatabase db = inst.openCompany("PRUEBAS");
    EXPECT_EQ(value(db, "select count(*) from rdb$relations where rdb$relation_name = 'EXP_SYNC_ID'").toInt(), 0);
    EXPECT_EQ(value(db, "select count(*) from rdb$procedures where rdb$procedure_name = 'GET_ULTCOM_ART'").toInt(), 0);
    EXPECT_EQ(value(db, "select count(*) from rdb$generators where rdb$generator_name = 'GEN_EXP_ID_CATALOGOS'").toInt(), 0);
    EXPECT_EQ(value(db, "select count(*) from registry where nombre = 'DatosEmpresa'").toInt(), 0);
    EXPECT_EQ(value(db, "select count(*) from lineas_articulos").toInt(), 0);
    EXPECT_EQ(value(db, "select count(*) from precios_empresa").toInt(), 0);
    EXPECT_EQ(value(db, "select count(*) from atributos").toInt(), 0);
    // In this company article 10001 holds a stored fecha_ultima_compra; the default company's last
    // purchase dates are checked through GET_ULTCOM_ART in LastPurchaseProcedure.
    EXPECT_EQ(value(db, "select fecha_ultima_compra from articulos where articulo_id = 10001").toDate(), QDate(2024, 1, 15));
    // EXPECT_FALSE on a count means none of the identifiers 1, 2 and 3 exists.
    EXPECT_FALSE(value(db, "select count(*) from articulos where articulo_id in (1, 2, 3)").toInt());
}

TEST_F(FixtureTest, RowsWrittenWithMinusOneGetAnIdentifier)
{
    FbDatabase db = inst.openCompany();
    FbTransaction tr(db);
    tr.start();
    // All four statements share tr and are committed together; an exception from any of them ends
    // the test as a failure before the commit.
    auto run = [&](const QString& sql) {
        FbQuery q(db, tr);
        q.addSql(sql);
        q.execQuery();
    };
    // An explicit -1 in the key column is replaced by a generated identifier, which the loop below
    // checks is above 100000; UPDATE OR INSERT with -1 must behave the same way.
    run("insert into claves_articulos (clave_articulo_id, clave_articulo, articulo_id, rol_clave_art_id) "
        "values (-1, 'NUEVA-1', 10001, 2)");
    run("UPDATE or INSERT INTO niveles_articulos (nivel_art_id, articulo_id, almacen_id, localizacion, "
        "inventario_maximo, punto_reorden, inventario_minimo) VALUES (-1, 10001, 3, 'X-1', 10, 5, 1)");
    run("UPDATE or INSERT INTO datos_adicionales (datos_adicionales_id, nom_tabla, elem_id, tipo_reg, clave) "
        "VALUES (-1, 'ARTICULOS', 10004, '2', '31161500')");
    run("UPDATE OR INSERT INTO dirs_clientes (dir_cli_id, cliente_id, nombre_consig, es_dir_ppal) "
        "VALUES (-1, 20005, 'OBRA NUEVA', 'N')");
    // The commit keeps these rows in the company database after the test.
    tr.commit();
    // value() reads only the first row each query returns.
    for (const QString& sql : {QString("select clave_articulo_id from claves_articulos where clave_articulo = 'NUEVA-1'"),
                               QString("select nivel_art_id from niveles_articulos where articulo_id = 10001 and almacen_id = 3"),
                               QString("select datos_adicionales_id from datos_adicionales where elem_id = 10004"),
                               QString("select dir_cli_id from dirs_clientes where nombre_consig = 'OBRA NUEVA'")})
        EXPECT_GT(value(db, sql).toInt(), 100000) << sql.toStdString();
    // An identifier other than -1 is kept.
    EXPECT_FALSE(failure(db, "insert into claves_articulos values (777, 'NUEVA-2', 10001, 2)"));
}

TEST_F(FixtureTest, UniquenessRulesRefuseDuplicates)
{
    FbDatabase db = inst.openCompany();
    // Every statement passes -1 as its own key, which gets a fresh identifier, so a refusal can
    // only come from the other columns repeating a row the fixture already has.
    const QStringList duplicates = {
        "insert into claves_articulos values (-1, 'TOR-038', 10002, 1)",                 // a key once per catalogue
        "insert into claves_clientes values (-1, 'C-0001', 20002, 1)",
        "insert into claves_proveedores values (-1, 'P-0001', 30002, 1)",
        "insert into precios_articulos (precio_articulo_id, articulo_id, precio_empresa_id, precio, moneda_id) "
        "values (-1, 10001, 1, 3, 1)",                                                   // one price per list
        "insert into niveles_articulos (nivel_art_id, articulo_id, almacen_id) values (-1, 10001, 1)",  // per warehouse
        "insert into impuestos_articulos values (-1, 10001, 1)",                         // a tax once
        "insert into precios_prov values (-1, 30001, 'LISTA GENERAL', null)",            // price list names
        "insert into datos_adicionales values (-1, 'ARTICULOS', 10001, 2, '1')",
    };
    for (const QString& sql : duplicates) {
        const auto code = failure(db, sql);
        // ASSERT stops at the first statement that succeeds, since *code on the next line needs a
        // value.
        ASSERT_TRUE(code) << sql.toStdString();
        // Either of the two FbCode values is accepted, whichever way a given rule is enforced.
        EXPECT_TRUE(*code == FbCode::UniqueViolation || *code == FbCode::NoDup) << sql.toStdString() << " " << *code;
    }
    // A client lists an article once: refused by the database's own exception.
    EXPECT_EQ(failure(db, "insert into articulos_clientes (art_cli_id, clave_articulo, articulo_id, cliente_id, clave_art_cli) "
                          "values (-1, 'CEM-050', 10012, 20001, 'OTRA')"),
              FbCode::Except);
}

TEST_F(FixtureTest, ForeignKeysRefuse)
{
    FbDatabase db = inst.openCompany();
    // Deletes of rows still referred to, and inserts whose referenced rows are missing, must all
    // fail with FbCode::ForeignKey.
    const QStringList refused = {
        "delete from articulos where articulo_id = 10001",    // used in documents
        "delete from clientes where cliente_id = 20001",
        "delete from proveedores where proveedor_id = 30002", // its price list has purchase prices
        "delete from precios_prov where precio_prov_id = 31002",
        "insert into claves_articulos values (-1, 'SIN-ROL', 10001, 99)",
        "insert into clientes (cliente_id, nombre, moneda_id, cond_pago_id) values (29999, 'X', 0, 1)",
    };
    // failure() rolls back the statements that succeed, so the delete of article 10042 below
    // leaves that article in place for later tests.
    for (const QString& sql : refused)
        EXPECT_EQ(failure(db, sql), FbCode::ForeignKey) << sql.toStdString();
    // Dependent rows go with their owner when nothing else refers to it.
    EXPECT_FALSE(failure(db, "delete from articulos where articulo_id = 10042"));

    // The message names the blocked price list, which a supplier merge reads back.
    FbTransaction tr(db);
    // A delete by proveedor_id is run directly to read the error text, which failure() doesn't
    // return.
    tr.start();
    try {
        FbQuery q(db, tr);
        q.addSql("delete from precios_prov where proveedor_id = 30002");
        q.execQuery();
        ADD_FAILURE() << "the price list was deleted";
    } catch (const FbError& e) {
        // The match is on the exact quoting and spacing Firebird uses for the blocked key value.
        EXPECT_TRUE(e.text().contains("(\"PRECIO_PROV_ID\" = 31002)")) << e.text().toStdString();
    }
}

TEST_F(FixtureTest, ForeignKeysReferToTheCatalogues)
{
    FbDatabase db = inst.openCompany();
    // Joins each foreign key (a, on the referring table) through rdb$ref_constraints to the unique
    // or primary constraint it points at (c), counting keys from the second ? table to the first.
    const QString referring = "select count(*) from rdb$ref_constraints b "
                              "join rdb$relation_constraints a on a.rdb$constraint_name = b.rdb$constraint_name "
                              "join rdb$relation_constraints c on b.rdb$const_name_uq = c.rdb$constraint_name "
                              "where a.rdb$constraint_type = 'FOREIGN KEY' and c.rdb$relation_name = ? "
                              "and a.rdb$relation_name = ?";
    const QList<QPair<QString, QString>> keys = {
        {"ARTICULOS", "DOCTOS_VE_DET"}, {"ARTICULOS", "DOCTOS_CM_DET"}, {"ARTICULOS", "DOCTOS_IN_DET"},
        {"ARTICULOS", "CLAVES_ARTICULOS"}, {"CLIENTES", "DOCTOS_VE"}, {"CLIENTES", "DIRS_CLIENTES"},
        {"CLIENTES", "ANTICIPOS_CC"}, {"PROVEEDORES", "DOCTOS_CM"}, {"PROVEEDORES", "PRECIOS_PROV"},
        {"PRECIOS_PROV", "PRECIOS_COMPRA_DET"}, {"ARTICULOS", "CAPAS_COSTOS"}, {"ARTICULOS", "ARTICULOS_DISCRETOS"}};
    for (const auto& [to, from] : keys) {
        // CAPAS_COSTOS and ARTICULOS_DISCRETOS must have no key to ARTICULOS; every other pair
        // must have exactly one.
        const int expected = from == "CAPAS_COSTOS" || from == "ARTICULOS_DISCRETOS" ? 0 : 1;
        EXPECT_EQ(value(db, referring, {to, from}).toInt(), expected) << from.toStdString() << " -> " << to.toStdString();
    }
}

TEST_F(FixtureTest, LastPurchaseProcedure)
{
    FbDatabase db = inst.openCompany();
    // GET_ULTCOM_ART is selected from like a table, with one article identifier as its parameter.
    const QString sql = "select fecha_ultima_compra from get_ultcom_art(?)";
    EXPECT_EQ(value(db, sql, {10015}).toDate(), QDate(2024, 3, 15));  // the later purchase is cancelled
    EXPECT_EQ(value(db, sql, {10001}).toDate(), QDate(2024, 8, 10));
    // isNull() also holds when the procedure returns no row at all, value() then giving an invalid
    // QVariant.
    EXPECT_TRUE(value(db, sql, {10042}).isNull());                   // never bought
}

TEST_F(FixtureTest, DeliberateDuplicates)
{
    FbDatabase db = inst.openCompany();
    // The two names differ by one letter and must exist as two separate articles.
    EXPECT_EQ(value(db, "select count(*) from articulos where nombre in ('TORNILLO 3/8', 'TORNILO 3/8')").toInt(), 2);
    // Counts distinct role-1 keys over every article with this name, so two articles sharing the
    // name with different keys give 2.
    EXPECT_EQ(value(db, "select count(distinct c.clave_articulo) from articulos a join claves_articulos c "
                        "on c.articulo_id = a.articulo_id and c.rol_clave_art_id = 1 where a.nombre = 'PEGAMENTO BLANCO 1 LT'").toInt(), 2);
    EXPECT_EQ(value(db, "select count(distinct d.calle) from clientes c join dirs_clientes d on d.cliente_id = c.cliente_id "
                        "and d.es_dir_ppal = 'S' where c.nombre = 'FERRETERIA EL CLAVO'").toInt(), 2);
    // starting with catches suppliers whose names begin with the same text; two of them must have
    // rows in politicas_precios_prov.
    EXPECT_EQ(value(db, "select count(distinct p.proveedor_id) from proveedores p join politicas_precios_prov x "
                        "on x.proveedor_id = p.proveedor_id where p.nombre starting with 'ACEROS Y PERFILES DEL NORTE'").toInt(), 2);
    // Documents refer to each of them.
    for (int art : {10001, 10002, 10010, 10011})
        EXPECT_GT(value(db, "select count(*) from doctos_ve_det where articulo_id = ?", {art}).toInt(), 0) << art;
    for (int cli : {20001, 20002})
        EXPECT_GT(value(db, "select count(*) from doctos_ve where cliente_id = ?", {cli}).toInt(), 0) << cli;
    for (int prov : {30001, 30002})
        EXPECT_GT(value(db, "select count(*) from doctos_cm where proveedor_id = ?", {prov}).toInt(), 0) << prov;
    // Article 10002 must also have rows in capas_costos, besides its sale documents.
    EXPECT_GT(value(db, "select count(*) from capas_costos where articulo_id = 10002").toInt(), 0);
}

TEST_F(FixtureTest, ReplicationMarksCarryTheSessionOrigin)
{
    FbDatabase db = inst.openCompany();
    FbTransaction tr(db);
    tr.start();
    // rdb$set_context with USER_SESSION keeps exp_origen for the whole connection, so the update
    // that follows, though it changes nothing, must be marked with origin -4.
    for (const char* sql : {"select rdb$set_context('USER_SESSION', 'exp_origen', -4) from rdb$database",
                            "update articulos set nombre = nombre where articulo_id = 10005"}) {
        FbQuery q(db, tr);
        q.addSql(QString::fromLatin1(sql));
        q.execQuery();
    }
    tr.commit();
    EXPECT_EQ(value(db, "select count(*) from exp_sync_id where exp_origen = -4 and nom_tabla = 'ARTICULOS' "
                        "and elem_id = 10005").toInt(), 1);
    EXPECT_GT(value(db, "select count(*) from exp_sync_id where exp_origen = 0").toInt(), 0);
}

TEST_F(FixtureTest, AppliedAdvanceKeepsItsAmount)
{
    FbDatabase db = inst.openCompany();
    // Changing importe of advance 53001 is refused with the database's own exception, while
    // changing cliente_id passes and is rolled back.
    EXPECT_EQ(failure(db, "update anticipos_cc set importe = 1 where anticipo_cc_id = 53001"), FbCode::Except);
    EXPECT_FALSE(failure(db, "update anticipos_cc set cliente_id = 20001 where anticipo_cc_id = 53001"));
}

// An ordinary user reads and writes through the ERP's role.
TEST_F(FixtureTest, OrdinaryUserWorksThroughTheRole)
{
    FbDatabase db;
    db.setDatabaseName(inst.companyDb());
    // Connects by hand rather than through Installation, to log in as JPEREZ with the role given
    // at connect time.
    db.setParams({"lc_ctype=None", "user_name=JPEREZ", "password=clave123", "sql_role_name=SRHFHHI_JMSSYRQF"});
    db.connect();
    EXPECT_EQ(value(db, "select count(*) from articulos where articulo_id = 10001").toInt(), 1);
    // The update succeeds and is rolled back, so contacto2 keeps its fixture value.
    EXPECT_FALSE(failure(db, "update clientes set contacto2 = 'X' where cliente_id = 20005"));
}

}
