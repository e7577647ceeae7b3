// Session services against the fixture installation (embedded engine):
// generators, the registry tree, transactions, query objects, connection
// errors and what a login sets up.
#include "session/Sesion.h"

#include "platform/Settings.h"
#include "support/EntornoSesion.h"
#include "support/ScriptedPresenter.h"

#include <gtest/gtest.h>

namespace {

// Registers s as the current session and connects the system and company databases with
// administrator parameters; TearDown clears the registration so later tests do not see this
// destroyed session.
class SesionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setSesion(&s);
        conecta(s.fbConfig, inst.configDb());
        conecta(s.fbDatabase, inst.companyDb());
    }
    void TearDown() override { setSesion(nullptr); }

    // Name and parameters must be set before connect.
    static void conecta(FbDatabase& db, const QString& archivo)
    {
        db.setDatabaseName(archivo);
        db.setParams(Installation::adminParams());
        db.connect();
    }
    // A second look at the company database, as another user would have.
    QVariant enOtraConexion(const QString& select)
    {
        FbDatabase otra = inst.openCompany();
        return FbTestDb::value(otra, select);
    }
    qint64 generador(FbDatabase& db, const QString& nombre)
    {
        // gen_id with step 0 reads the generator without moving it.
        return FbTestDb::value(db, QStringLiteral("select gen_id(%1,0) from rdb$database").arg(nombre)).toLongLong();
    }

    Installation inst;
    TempRegistry registro;
    Sesion s;
};

} // namespace

// A missing gen_exp_ generator is created and committed, first value 1; with Suma 0 the call
// returns the next value without advancing, so after reaching 3 two such calls both give 4.
TEST_F(SesionTest, GetNextIDCreaElGeneradorQueFalta)
{
    EXPECT_EQ(s.GetNextID(QStringLiteral("NUEVA"), 1), 1);
    EXPECT_FALSE(s.fbUpdateTrans.isActive());  // committed with the new generator
    EXPECT_EQ(enOtraConexion(QStringLiteral("select gen_id(gen_exp_NUEVA,0) from rdb$database")).toInt(), 1);
    EXPECT_EQ(s.GetNextID(QStringLiteral("NUEVA"), 1), 2);
    EXPECT_EQ(s.GetNextID(QStringLiteral("NUEVA"), 1), 3);

    // Suma 0: the next value, the generator stays where it is.
    EXPECT_EQ(s.GetNextID(QStringLiteral("NUEVA"), 0), 4);
    EXPECT_EQ(s.GetNextID(QStringLiteral("NUEVA"), 0), 4);
    s.Confirma();
    // Still 3 after committing: the Suma 0 calls never advanced it.
    EXPECT_EQ(generador(s.fbDatabase, QStringLiteral("gen_exp_NUEVA")), 3);
}

TEST_F(SesionTest, GetNextIDSobreElGeneradorDeArticulos)
{
    const qint64 actual = generador(s.fbDatabase, QStringLiteral("gen_exp_ID_CATALOGOS"));
    // On an existing generator Suma 0 returns actual+1 without moving; the next Suma 1 then yields
    // actual+1 and the one after actual+2.
    EXPECT_EQ(s.GetNextID(QStringLiteral("ID_CATALOGOS"), 0), actual + 1);
    EXPECT_EQ(s.GetNextID(QStringLiteral("ID_CATALOGOS"), 1), actual + 1);
    EXPECT_EQ(s.GetNextID(QStringLiteral("ID_CATALOGOS"), 1), actual + 2);
}

TEST_F(SesionTest, GetNextIDConSumaCeroSobreUnGeneradorNuevo)
{
    // Suma 0 on a new generator returns 1 while the generator, as another connection sees it, is
    // created at 0.
    EXPECT_EQ(s.GetNextID(QStringLiteral("PRUEBA"), 0), 1);
    EXPECT_EQ(enOtraConexion(QStringLiteral("select gen_id(gen_exp_PRUEBA,0) from rdb$database")).toInt(), 0);
    EXPECT_EQ(s.GetNextID(QStringLiteral("PRUEBA"), 1), 1);
    // From 1, a step of 5 gives 6.
    EXPECT_EQ(s.GetNextID(QStringLiteral("PRUEBA"), 5), 6);
}

// GetNextID commits work already pending in the update transaction, so the registry change becomes
// visible on another connection.
TEST_F(SesionTest, GetNextIDConfirmaLoPendiente)
{
    s.Inicia();
    FbQuery q(s.fbDatabase, s.fbUpdateTrans);
    q.setSql({QStringLiteral("update registry set valor='Cambiado' where nombre='Nombre'")});
    q.execQuery();
    s.GetNextID(QStringLiteral("NUEVA"), 1);
    EXPECT_EQ(enOtraConexion(QStringLiteral("select valor from registry where nombre='Nombre'")).toString(),
              "Cambiado");
}

// Each GetNextCatId advances id_catalogos by one and returns the new value.
TEST_F(SesionTest, GetNextCatId)
{
    const qint64 antes = generador(s.fbDatabase, QStringLiteral("id_catalogos"));
    const int a = s.GetNextCatId();
    const int b = s.GetNextCatId();
    EXPECT_EQ(a, antes + 1);
    EXPECT_EQ(b, a + 1);
}

// New nodes take ids from ID_CATALOGOS on the system database: the root gets gen0+1 and its child
// gen0+2.
TEST_F(SesionTest, EscribeRegistro)
{
    FbQuery q(s.fbConfig, s.fbConfigTrans);
    s.IniciaConfig();
    const qint64 gen0 = generador(s.fbConfig, QStringLiteral("ID_CATALOGOS"));

    // Parent 0 makes a root node, as the padre_id check at the end confirms.
    const int raiz = s.EscribeRegistro(q, QStringLiteral("MLOPEZ"), 0, QStringLiteral("L"), false, {});
    EXPECT_EQ(raiz, gen0 + 1);
    const int nodo = s.EscribeRegistro(q, QStringLiteral("Microsip"), raiz, QStringLiteral("L"), false, {});
    EXPECT_EQ(nodo, gen0 + 2);
    s.ConfirmaConfig();

    // Twice with the same name and parent: the same node, nothing written.
    const QString cuenta = QStringLiteral("select count(*) from registry");
    const int filas = FbTestDb::value(s.fbConfig, cuenta).toInt();
    s.IniciaConfig();
    // Same name and parent on a node that is not a value: the existing id comes back, the given
    // value is ignored, and neither the generator nor the row count moves.
    EXPECT_EQ(s.EscribeRegistro(q, QStringLiteral("Microsip"), raiz, QStringLiteral("L"), false,
                                QStringLiteral("ignorado")),
              nodo);
    EXPECT_EQ(generador(s.fbConfig, QStringLiteral("ID_CATALOGOS")), gen0 + 2);
    s.ConfirmaConfig();
    EXPECT_EQ(FbTestDb::value(s.fbConfig, cuenta).toInt(), filas);

    // A value node: created, then changed in place.
    s.IniciaConfig();
    const int empresa = s.EscribeRegistro(q, QStringLiteral("Empresa"), nodo, QStringLiteral("V"), true,
                                          QStringLiteral("2"));
    // For a value node the second call keeps the id and overwrites the value in place.
    EXPECT_EQ(s.EscribeRegistro(q, QStringLiteral("Empresa"), nodo, QStringLiteral("V"), true, QStringLiteral("3")),
              empresa);
    s.ConfirmaConfig();
    // valor concatenated with tipo, so "3V" means value 3 of type V.
    EXPECT_EQ(FbTestDb::value(s.fbConfig, QStringLiteral("select valor||tipo from registry where elemento_id=%1").arg(empresa))
                  .toString(),
              "3V");
    EXPECT_EQ(FbTestDb::value(s.fbConfig, QStringLiteral("select padre_id from registry where elemento_id=%1").arg(raiz)).toInt(),
              0);
}

// Inicia starts the update and view transactions and does nothing if they are running; Cancela
// rolls back only the update one, Confirma commits it, and both do nothing when it is not active.
TEST_F(SesionTest, TransaccionesDeLaEmpresa)
{
    const QString sql = QStringLiteral("update registry set valor='X' where nombre='Rfc'");
    const QString rfc = QStringLiteral("select valor from registry where nombre='Rfc'");
    const QString original = FbTestDb::value(s.fbDatabase, rfc).toString();

    s.Inicia();
    EXPECT_TRUE(s.fbUpdateTrans.isActive());
    EXPECT_TRUE(s.fbViewTrans.isActive());
    s.Inicia();  // already started: nothing changes
    FbQuery q(s.fbDatabase, s.fbUpdateTrans);
    q.setSql({sql});
    q.execQuery();
    s.Cancela();
    EXPECT_FALSE(s.fbUpdateTrans.isActive());
    EXPECT_TRUE(s.fbViewTrans.isActive());
    EXPECT_EQ(enOtraConexion(rfc).toString(), original);

    s.Inicia();
    q.setSql({sql});
    q.execQuery();
    s.Confirma();
    EXPECT_FALSE(s.fbUpdateTrans.isActive());
    EXPECT_EQ(enOtraConexion(rfc).toString(), "X");
    s.Confirma();  // not active: nothing to do
    s.Cancela();

    // All four transactions share the same parameter list.
    for (const QStringList& p : {s.fbConfigTrans.params(), s.fbMetaTrans.params(), s.fbViewTrans.params(),
                                 s.fbUpdateTrans.params()})
        EXPECT_EQ(p, (QStringList{"write", "nowait", "rec_version", "read_committed"}));
}

// The system-database transaction follows the same pattern: the rollback keeps the rows, the
// commit deletes them.
TEST_F(SesionTest, TransaccionDelSistema)
{
    s.IniciaConfig();
    EXPECT_TRUE(s.fbConfigTrans.isActive());
    FbQuery q(s.fbConfig, s.fbConfigTrans);
    q.setSql({QStringLiteral("delete from empresas_usuarios")});
    q.execQuery();
    s.CancelaConfig();
    EXPECT_FALSE(s.fbConfigTrans.isActive());
    EXPECT_GT(FbTestDb::value(s.fbConfig, QStringLiteral("select count(*) from empresas_usuarios")).toInt(), 0);
    s.IniciaConfig();
    q.setSql({QStringLiteral("delete from empresas_usuarios")});
    q.execQuery();
    s.ConfirmaConfig();
    EXPECT_FALSE(s.fbConfigTrans.isActive());
    EXPECT_EQ(FbTestDb::value(s.fbConfig, QStringLiteral("select count(*) from empresas_usuarios")).toInt(), 0);
}

TEST_F(SesionTest, CreaQuery)
{
    // Reading: its own transaction started on demand, blanks trimmed.
    FbQuery* v = s.creaQuery(true, QStringLiteral("qLee"));
    EXPECT_EQ(v->name(), "qLee");
    EXPECT_EQ(&v->transaction(), &s.fbViewTrans);
    v->setSql({QStringLiteral("select cast('abc' as char(10)) from rdb$database")});
    // The char(10) value comes back as "abc": trailing blanks are trimmed.
    v->execQuery();
    EXPECT_EQ(v->asString(0), "abc");
    v->close();

    // Writing: the update transaction, committed after each statement.
    FbQuery* w = s.creaQuery(false, QStringLiteral("qEscribe"));
    EXPECT_EQ(&w->transaction(), &s.fbUpdateTrans);
    w->setSql({QStringLiteral("update registry set valor='Otro nombre' where nombre='Nombre'")});
    w->execQuery();
    EXPECT_EQ(enOtraConexion(QStringLiteral("select valor from registry where nombre='Nombre'")).toString(),
              "Otro nombre");

    // On another connection: that connection's transaction.
    FbQuery* c = s.creaQuery(true, QStringLiteral("qConfig"), &s.fbConfig);
    EXPECT_EQ(&c->transaction(), &s.fbConfigTrans);
    // The free function uses the session registered by setSesion.
    FbQuery* m = creaQuery(false, QStringLiteral("qMeta"), &s.fbMetadatos);
    EXPECT_EQ(&m->transaction(), &s.fbMetaTrans);

    EXPECT_EQ(s.qQuery->name(), "qQuery");
    EXPECT_EQ(&s.qQuery->transaction(), &s.fbUpdateTrans);
    EXPECT_EQ(&s.Query->transaction(), &s.fbUpdateTrans);

    FbDatabase ajena;
    // A connection that belongs to no session has no transaction to pick, so FbError is thrown.
    EXPECT_THROW(s.creaQuery(true, QStringLiteral("q"), &ajena), FbError);
}

// Conectar returns false and shows a message on failure: a database error gives the code-first
// text titled "Error de datos", while a connection with no name gives the other message; success
// shows nothing.
TEST_F(SesionTest, ConectarInformaElError)
{
    ScriptedPresenter mensajes;
    mensajes.expect(QStringLiteral("Error 335544344\r"), QStringLiteral("Error de datos"), 16);
    FbDatabase db;
    db.setDatabaseName(inst.dataDir() + QStringLiteral("NOEXISTE.fdb"));
    db.setParams(Installation::adminParams());
    EXPECT_FALSE(s.Conectar(db));
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_TRUE(mensajes.last().text.startsWith(QStringLiteral("Error 335544344\r")));

    FbDatabase bien;
    bien.setDatabaseName(inst.metadataDb());
    bien.setParams(Installation::adminParams());
    EXPECT_TRUE(s.Conectar(bien));
    EXPECT_EQ(mensajes.count(), 1);

    // Not an answer of the database: the other message.
    mensajes.expect(QStringLiteral("Ocurrió un error al conectarse a la base de datos:\r"),
                    QStringLiteral("Aviso del sistema"), 64);
    FbDatabase sinNombre;
    EXPECT_FALSE(s.Conectar(sinNombre));
    EXPECT_EQ(mensajes.count(), 2);
}

// IniciaSesion upper-cases the user and sets the global UsuarioActual(); the administrator gets 1
// in slot 0 and 0x00FFFFFF in every other slot, with the company name read from the 'Nombre' node
// under 'DatosEmpresa' and the RFC from 'Rfc'.
TEST_F(SesionTest, IniciaSesionAdministrador)
{
    s.IniciaSesion(QStringLiteral("sysdba"));
    EXPECT_EQ(s.UsuarioActual, "SYSDBA");
    EXPECT_EQ(UsuarioActual(), "SYSDBA");
    EXPECT_EQ(s.Permisos[0], 1u);
    for (size_t i = 1; i < s.Permisos.size(); ++i)
        ASSERT_EQ(s.Permisos[i], 0x00FFFFFFu) << i;
    FbDatabase otra = inst.openCompany();
    EXPECT_EQ(s.NomEmp,
              FbTestDb::value(otra, QStringLiteral("select valor from registry where nombre='Nombre' and padre_id="
                                         "(select elemento_id from registry where nombre='DatosEmpresa')"))
                  .toString());
    EXPECT_EQ(s.RFCEmpresa, FbTestDb::value(otra, QStringLiteral("select valor from registry where nombre='Rfc'")).toString());
    EXPECT_FALSE(s.NomEmp.isEmpty());
    EXPECT_FALSE(s.RFCEmpresa.isEmpty());
}

TEST_F(SesionTest, IniciaSesionUsuarioSinDerechos)
{
    // A user without rights: every slot but slot 0 is 0.
    s.IniciaSesion(QStringLiteral("jperez"));
    EXPECT_EQ(s.UsuarioActual, "JPEREZ");
    EXPECT_EQ(s.Permisos[0], 1u);
    for (size_t i = 1; i < s.Permisos.size(); ++i)
        ASSERT_EQ(s.Permisos[i], 0u) << i;

    // The administrator is a setting: with JPEREZ there, SYSDBA has no rights.
    setAdministrador(QStringLiteral("JPEREZ"));
    // The configured administrator is matched ignoring case, so the mixed-case name gets full
    // rights.
    s.IniciaSesion(QStringLiteral("JPerez"));
    EXPECT_EQ(s.Permisos[7], 0x00FFFFFFu);
    s.IniciaSesion(QStringLiteral("SYSDBA"));
    EXPECT_EQ(s.Permisos[7], 0u);
    EXPECT_EQ(s.Permisos[0], 1u);
}

// A company database without the expected data: the name is still set, and the RFC stays empty.
TEST_F(SesionTest, EmpresaSinDatosEmpresa)
{
    s.fbDatabase.disconnect();
    conecta(s.fbDatabase, inst.companyDb(QStringLiteral("PRUEBAS")));
    s.IniciaSesion(QStringLiteral("SYSDBA"));
    EXPECT_EQ(s.NomEmp, "Nalvex Soluciones");
    EXPECT_TRUE(s.RFCEmpresa.isEmpty());
}

// With no session registered, sesion() and Inicia() throw FbError; a new Sesion starts with every
// permission 0.
TEST(Sesion, SinSesionNoHayServicios)
{
    setSesion(nullptr);
    EXPECT_THROW(sesion(), FbError);
    EXPECT_THROW(Inicia(), FbError);
    Sesion s;
    setSesion(&s);
    EXPECT_EQ(&sesion(), &s);
    EXPECT_TRUE(std::all_of(s.Permisos.begin(), s.Permisos.end(), [](quint32 p) { return p == 0; }));
    setSesion(nullptr);
}
