// The windows under a server that goes away: the private server is killed
// under an open article list and an open article editor. Every window reports
// it in Spanish through the error table (which opens the connection again),
// keeps what it shows, and works again once the server is back; the program
// never ends.
#include "articles/ui/Tfcat_articulos.h"
#include "articles/ui/Tfcat_articulos_lista.h"
#include "catalog/LectorLista.h"
#include "platform/FbTestDb.h"
#include "platform/MemTable.h"
#include "session/Sesion.h"
#include "shared/Funciones.h"
#include "shared/Tfdatos.h"
#include "support/Installation.h"
#include "support/ListasPrueba.h"
#include "support/ModalScript.h"
#include "support/ScopedEnv.h"
#include "support/ScriptedPresenter.h"
#include "support/ServidorPrueba.h"
#include "support/TestApplication.h"

#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

// A session on the fixture company through the private server.
class VentanasSinServidor : public ::testing::Test {
protected:
    // Called first, because the list window built at the end of SetUp needs the test application
    // already in place.
    void SetUp() override
    {
        testApplication();
        // An empty port means no private server is running in that folder, and the whole test
        // stops here.
        ASSERT_FALSE(puertoServidor().isEmpty()) << "no Firebird server running in " << MERVANE_SERVER_DIR;
        // The company database is reached through the private server rather than directly, so
        // pausing that server with ordenServidor cuts this session's connection under the open
        // windows.
        s.fbDatabase.setDatabaseName(porServidor(inst.companyDb()));
        s.fbDatabase.setParams(Installation::adminParams());
        s.fbDatabase.connect();
        s.UsuarioActual = QStringLiteral("SYSDBA");
        // Makes `s` the current session for every window the test opens; TearDown clears it only
        // after the list is destroyed and its readers are done.
        setSesion(&s);
        OlvidaProcedimientos();
        lista = std::make_unique<Tfcat_articulos_lista>();
        // The list is given every right and fully loaded before any test runs, so each test starts
        // from the complete set of rows that idsDeLaLista compares against.
        lista->Acceso = Sesion::TodosLosDerechos;
        lista->SetType(1);
        cargaCompleta(*lista);
    }
    void TearDown() override
    {
        // Whatever the test did, the next one finds the server up.
        EXPECT_TRUE(ordenServidor(QStringLiteral("resume")));
        // The list goes first and then any list readers still running are awaited, so none of them
        // is left using the session that is cleared on the next line.
        lista.reset();
        LectorLista::esperaTodos();
        setSesion(nullptr);
    }

    // The articles the list shows (the filter stays the same in a test).
    std::set<int> idsDeLaLista()
    {
        // Only visible rows are counted, and a set is used, so two loads compare equal by content
        // even if the row order differs.
        std::set<int> ids;
        const int campo = lista->mArt.fieldIndex(QStringLiteral("ARTICULO_ID"));
        for (int row : lista->mArt.visibleRows())
            ids.insert(lista->mArt.asInteger(row, campo));
        return ids;
    }

    // The article editor opened from the list on `id`, handed to `prueba`
    // while it is open; the list reloads when it closes.
    void conEditor(int id, const std::function<void(Tfcat_articulos&)>& prueba)
    {
        registraEditorArticulos();
        Tfdatos propio;
        setDatos(&propio);
        // locate makes `id` the list's current row, which is the row the double-click opens in the
        // editor.
        if (lista->mArt.locate(QStringLiteral("ARTICULO_ID"), id)) {
            // When the editor is shown modally, the script hands it to `prueba` and then closes it
            // as Rejected, so the test body runs while the dialog is open.
            dialogos.expect(QStringLiteral("Tfcat_articulos"), [&](QDialog& d) {
                prueba(static_cast<Tfcat_articulos&>(d));
                return int(QDialog::Rejected);
            });
            lista->cxGrid1DblClick();
            // Waits for the reload the list starts when the editor closes, so the caller's checks
            // see the refreshed rows.
            esperaCarga(*lista);
        } else {
            // Even on this failure the code below still runs, so the session data and the editor
            // factory are reset either way.
            ADD_FAILURE() << "the list does not show article " << id;
        }
        setDatos(nullptr);
        Tfcat_articulos_lista::CreaEditor = nullptr;
    }

    Installation inst;
    TempRegistry registro;
    Sesion s;
    ScriptedPresenter mensajes;
    ModalScript dialogos;
    std::unique_ptr<Tfcat_articulos_lista> lista;
};

} // namespace

TEST_F(VentanasSinServidor, LaListaAvisaYAlActualizarDeNuevoVuelveATenerSusRenglones)
{
    const std::set<int> antes = idsDeLaLista();
    ASSERT_FALSE(antes.empty());

    // Pausing and resuming at once leaves the session's connection dead while the server is
    // reachable again, which is the case where reconnecting succeeds.
    ASSERT_TRUE(ordenServidor(QStringLiteral("pause")));
    ASSERT_TRUE(ordenServidor(QStringLiteral("resume")));

    mensajes.expect(QStringLiteral("Se perdió la conexión con la base de datos.\rLa conexión se restableció; vuelva a "
                                   "intentarlo."),
                    QStringLiteral("Aviso del sistema"), Msg::Info);
    // The first refresh finds the dead connection, reconnects and shows only the "try again"
    // notice; that single expected message is the one counted below.
    lista->Button1->click();
    esperaCarga(*lista);
    EXPECT_EQ(mensajes.count(), 1);
    // The failed load must not leave the window disabled.
    EXPECT_TRUE(lista->isEnabled());

    // The second refresh, now on the new connection, loads with no further message and gives back
    // exactly the rows shown before.
    lista->Button1->click();
    esperaCarga(*lista);
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_EQ(idsDeLaLista(), antes);
}

TEST_F(VentanasSinServidor, LaListaConElServidorCaidoAvisaCadaVezYVuelveCuandoRegresa)
{
    const std::set<int> antes = idsDeLaLista();
    // The server stays down across the next two refreshes, so reconnecting fails each time.
    ASSERT_TRUE(ordenServidor(QStringLiteral("pause")));

    mensajes.expect(
        QStringLiteral("Se perdió la conexión con la base de datos.\rNo fue posible volver a conectarse:\r"),
        QStringLiteral("Aviso del sistema"), Msg::Info);
    lista->Button1->click();
    esperaCarga(*lista);
    // Still down: starting the transactions again fails, and says so.
    mensajes.expect(
        QStringLiteral("Se perdió la conexión con la base de datos.\rNo fue posible volver a conectarse:\r"),
        QStringLiteral("Aviso del sistema"), Msg::Info);
    lista->Button1->click();
    esperaCarga(*lista);
    // One message per failed refresh: two refreshes give two messages, not one that is kept silent
    // after the first.
    EXPECT_EQ(mensajes.count(), 2);

    ASSERT_TRUE(ordenServidor(QStringLiteral("resume")));
    // Once the server is back, a single refresh restores the list with no new message.
    lista->Button1->click();
    esperaCarga(*lista);
    EXPECT_EQ(mensajes.count(), 2);
    EXPECT_EQ(idsDeLaLista(), antes);
}

TEST_F(VentanasSinServidor, UnGuardadoSinServidorNoSeGuardaYElSiguienteSi)
{
    const QString nuevo = QStringLiteral("CEMENTO GRIS 50 KG CPC 30R");
    // While the server is paused the save must fail, leave the editor in edit mode and keep the
    // typed name; after the server resumes, the same button saves it.
    conEditor(10012, [&](Tfcat_articulos& e) {
        e.bEditClick();
        e.vNombre->setText(nuevo);
        EXPECT_TRUE(ordenServidor(QStringLiteral("pause")));
        mensajes.expect(QStringLiteral("Se perdió la conexión con la base de datos y los cambios no se guardaron.\r"
                                       "No fue posible volver a conectarse:\r"),
                        QStringLiteral("Error de datos"), Msg::Error);
        // A lost connection during a save is reported as an Error under the "Error de datos"
        // title, unlike the Info notices the list gives.
        e.bSaveClick();
        EXPECT_EQ(mensajes.count(), 1);
        EXPECT_TRUE(e.EnEdicion());
        EXPECT_EQ(e.vNombre->text(), nuevo);

        EXPECT_TRUE(ordenServidor(QStringLiteral("resume")));
        e.bSaveClick();
        EXPECT_EQ(mensajes.count(), 1);
        EXPECT_FALSE(e.EnEdicion());
    });
    // Read straight from the database, which proves the second save was committed and not only
    // shown on screen.
    EXPECT_EQ(FbTestDb::value(s.fbDatabase, QStringLiteral("select nombre from articulos where articulo_id=10012"))
                  .toString(),
              nuevo);
    // After the editor closes, the list's reloaded current row is still article 10012 and shows
    // the saved name.
    EXPECT_EQ(lista->mArt.fieldByName(QStringLiteral("NOMBRE")).asString(), nuevo);
}

TEST_F(VentanasSinServidor, ElPasoSinServidorAvisaYSeQuedaEnElArticulo)
{
    // Moving to the next article with the server down must leave the editor on 10012 with the name
    // unchanged; once the server is back, the move succeeds.
    conEditor(10012, [&](Tfcat_articulos& e) {
        const QString nombre = e.vNombre->text();
        EXPECT_TRUE(ordenServidor(QStringLiteral("pause")));
        mensajes.expect(QStringLiteral("Se perdió la conexión con la base de datos.\rNo fue posible volver a "
                                       "conectarse:\r"),
                        QStringLiteral("Aviso del sistema"), Msg::Info);
        e.bDownClick();
        EXPECT_EQ(mensajes.count(), 1);
        EXPECT_EQ(e.ID, 10012);
        EXPECT_EQ(e.vNombre->text(), nombre);

        EXPECT_TRUE(ordenServidor(QStringLiteral("resume")));
        e.bDownClick();
        EXPECT_EQ(mensajes.count(), 1);
        // Any other article will do; the test only requires that the move left 10012 and that the
        // shown name matches the stored one.
        EXPECT_NE(e.ID, 10012);
        // The stored name is trimmed before the comparison.
        EXPECT_EQ(
            e.vNombre->text(),
            FbTestDb::value(s.fbDatabase, QStringLiteral("select nombre from articulos where articulo_id=%1").arg(e.ID))
                .toString()
                .trimmed());
    });
}
