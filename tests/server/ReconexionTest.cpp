// The company connection lost under an open session: the private server is
// killed (as a crash would) and started again. The session opens the
// connection again, reads work as before, and a write that was under way is
// reported as not saved and never redone.
#include "session/Sesion.h"

#include "support/EntornoSesion.h"
#include "support/ServidorPrueba.h"

#include <gtest/gtest.h>

namespace {

const QString kNombreEmpresa
    = QStringLiteral("select valor from registry where nombre='Nombre' and padre_id="
                     "(select elemento_id from registry where padre_id=0 and nombre='DatosEmpresa')");

class Reconexion : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(puertoServidor().isEmpty()) << "no Firebird server running in " << MERVANE_SERVER_DIR;
        s.fbDatabase.setDatabaseName(porServidor(inst.companyDb()));
        s.fbDatabase.setParams(Installation::adminParams());
        s.fbDatabase.connect();
        setSesion(&s);
        lee = s.creaQuery(true, QStringLiteral("qLee"));
    }
    void TearDown() override
    {
        setSesion(nullptr);
        // Whatever the test did, the next one finds the server up.
        EXPECT_TRUE(ordenServidor(QStringLiteral("resume")));
    }

    QString nombreEmpresa()
    {
        s.Inicia();
        lee->close();
        lee->setSql({kNombreEmpresa});
        lee->execQuery();
        const QString nombre = lee->asString(0);
        lee->close();
        return nombre;
    }

    // The message the session gives for the error of f, empty when f did not fail.
    template <typename F> QString mensajeDe(F f, Sesion::Operacion op)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return s.atiendeConexionPerdida(e, op);
        }
        return {};
    }

    Installation inst;
    TempRegistry registro;
    Sesion s;
    FbQuery* lee = nullptr;
};

} // namespace

TEST_F(Reconexion, ServidorReiniciadoBajoLaSesion)
{
    const QString nombre = nombreEmpresa();
    ASSERT_FALSE(nombre.isEmpty());
    ASSERT_TRUE(s.fbViewTrans.isActive());

    ASSERT_TRUE(ordenServidor(QStringLiteral("pause")));
    ASSERT_TRUE(ordenServidor(QStringLiteral("resume")));

    // The first read meets the lost connection: reported, and the session is
    // connected again with its reading transaction running.
    EXPECT_EQ(mensajeDe([&] { nombreEmpresa(); }, Sesion::Operacion::Lectura),
              "Se perdió la conexión con la base de datos.\rLa conexión se restableció; vuelva a intentarlo.");
    EXPECT_TRUE(s.fbDatabase.isConnected());
    EXPECT_TRUE(s.fbViewTrans.isActive());
    EXPECT_FALSE(s.conexionPendiente(s.fbDatabase));
    // The next one reads as before, through the same query object.
    EXPECT_EQ(nombreEmpresa(), nombre);
}

TEST_F(Reconexion, ServidorCaidoSeReintentaAlIniciar)
{
    const QString nombre = nombreEmpresa();
    ASSERT_TRUE(ordenServidor(QStringLiteral("pause")));

    const QString mensaje = mensajeDe([&] { nombreEmpresa(); }, Sesion::Operacion::Lectura);
    EXPECT_TRUE(mensaje.startsWith(
        QStringLiteral("Se perdió la conexión con la base de datos.\rNo fue posible volver a conectarse:\r")))
        << mensaje.toStdString();
    EXPECT_TRUE(s.conexionPendiente(s.fbDatabase));
    EXPECT_FALSE(s.fbDatabase.isConnected());
    // Still down: starting the transactions tries again and fails.
    EXPECT_THROW(s.Inicia(), FbError);

    ASSERT_TRUE(ordenServidor(QStringLiteral("resume")));
    EXPECT_EQ(nombreEmpresa(), nombre);
    EXPECT_FALSE(s.conexionPendiente(s.fbDatabase));
}

TEST_F(Reconexion, GuardadoEnCursoSeInformaYNoSeRepite)
{
    const QString nombre = nombreEmpresa();
    FbQuery& q = *s.Query; // update transaction, no commit of its own
    auto cambiaNombre = [&](const QString& valor) {
        s.Inicia();
        q.close();
        q.setSql({QStringLiteral("update registry set valor=:v where nombre='Nombre' and padre_id="
                                 "(select elemento_id from registry where padre_id=0 and nombre='DatosEmpresa')")});
        q.paramByName(QStringLiteral("v")).setString(valor);
        q.execQuery();
    };
    cambiaNombre(QStringLiteral("Cambio perdido"));

    ASSERT_TRUE(ordenServidor(QStringLiteral("pause")));
    ASSERT_TRUE(ordenServidor(QStringLiteral("resume")));

    // The save's commit fails; its rollback does not; the user is told.
    const QString mensaje = mensajeDe(
        [&] {
            try {
                s.Confirma();
            } catch (const FbError&) {
                s.Cancela();
                throw;
            }
        },
        Sesion::Operacion::Escritura);
    EXPECT_EQ(mensaje,
              "Se perdió la conexión con la base de datos y los cambios no se guardaron.\r"
              "La conexión se restableció; puede intentar guardar de nuevo.");
    EXPECT_FALSE(s.fbUpdateTrans.isActive());
    // Nothing of it reached the database, and nothing was redone.
    EXPECT_EQ(nombreEmpresa(), nombre);
    s.Confirma();
    EXPECT_EQ(nombreEmpresa(), nombre);

    // Saved again by the user, it is there.
    cambiaNombre(QStringLiteral("Cambio guardado"));
    s.Confirma();
    EXPECT_EQ(nombreEmpresa(), "Cambio guardado");
}

TEST_F(Reconexion, OtrosErroresNoSeAtienden)
{
    EXPECT_TRUE(mensajeDe(
                    [&] {
                        lee->close();
                        lee->setSql({QStringLiteral("select no_existe from rdb$database")});
                        lee->execQuery();
                    },
                    Sesion::Operacion::Lectura)
                    .isEmpty());
    EXPECT_TRUE(mensajeDe([] { throw std::runtime_error("otra cosa"); }, Sesion::Operacion::Escritura).isEmpty());
    EXPECT_TRUE(s.fbDatabase.isConnected());
}
