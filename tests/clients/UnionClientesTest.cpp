// Client merges and what surrounds them: the advance-payment trigger after
// every kind of merge (and what really guards the advances while one runs),
// a connection lost during the transfer or after the commit, and the history
// of a merge that failed. Each read back from the company database.
#include "app/Consolidaciones.h"
#include "clients/RegistroCliente.h"
#include "clients/ui/Tfcat_clientes.h"
#include "consolidacion/HistorialConsolidaciones.h"
#include "depuracion/CargaDuplicados.h"
#include "depuracion/ConsolidacionLote.h"
#include "depuracion/ConsolidacionRegistro.h"
#include "platform/FbTestDb.h"
#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "session/Sesion.h"
#include "support/EditorPrueba.h"
#include "support/ListasPrueba.h"
#include "support/ScriptedPresenter.h"
#include "support/SesionEmpresa.h"
#include "support/UnificacionPrueba.h"

#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kDisparadorInactivo
    = QStringLiteral("select rdb$trigger_inactive from rdb$triggers where rdb$trigger_name = 'ANTICIPOS_CC_BEFUPD_0'");

// Every row a merge of clients 20001 and 20002 touches.
QStringList fotoClientes(SesionEmpresa& empresa)
{
    return empresa.filas(
        "select 'C' || cliente_id || '|' || nombre || '|' || coalesce(contacto2, '') as x from clientes union all "
        "select 'A' || anticipo_cc_id || '|' || cliente_id || '|' || importe || '|' || aplicado from anticipos_cc "
        "union all select 'D' || dir_cli_id || '|' || cliente_id || '|' || coalesce(nombre_consig, '') || '|' || "
        "es_dir_ppal from dirs_clientes union all "
        "select 'V' || docto_ve_id || '|' || cliente_id from doctos_ve union all "
        "select 'K' || clave_cliente || '|' || cliente_id || '|' || rol_clave_cli_id from claves_clientes union all "
        "select 'R' || art_cli_id || '|' || cliente_id || '|' || articulo_id from articulos_clientes");
}

size_t entradasHistorial()
{
    return HistorialConsolidaciones(sesion().fbDatabase).lista().size();
}

// The company's protection of applied advances is in force: the trigger is
// active and, from another connection, an applied advance still refuses a
// change of its amount (nothing changes).
void disparadorEnVigor(SesionEmpresa& empresa)
{
    EXPECT_EQ(empresa.valor(kDisparadorInactivo).toInt(), 0);
    FbDatabase otra = empresa.instalacion().openCompany();
    const QString consulta = QStringLiteral("select anticipo_cc_id, importe, aplicado from anticipos_cc order by 1");
    const QString antes = FbTestDb::rows(otra, consulta);
    try {
        FbTestDb::exec(otra, {QStringLiteral("update anticipos_cc set importe = importe + 1 where aplicado = 'S'")});
        ADD_FAILURE() << "an applied advance changed its amount";
    } catch (const FbError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("El anticipo ya fue aplicado"))) << e.text().toStdString();
    }
    EXPECT_EQ(FbTestDb::rows(otra, consulta), antes);
}

// A refusal planted outside the advances: a sale may not change its client.
void plantaRechazo(SesionEmpresa& empresa)
{
    empresa.ejecuta({"create exception ex_venta_cliente 'La venta no cambia de cliente'",
                     "create trigger doctos_ve_bu_prueba for doctos_ve before update as begin "
                     "if (new.cliente_id <> old.cliente_id) then exception ex_venta_cliente; end"});
}

RegistroCliente& preparado(RegistroCliente& r)
{
    r.Acceso = Sesion::TodosLosDerechos;
    r.prepara();
    return r;
}

bool unificaEnRegistro(RegistroCliente& r)
{
    return guardaUnificacion(r, {20001, 20002}, QStringLiteral("C-0107"), 2,
                             QStringLiteral("Solo debe haber una clave principal"));
}

// A client record whose save can lose its connection at a chosen moment.
class ClienteConCortes : public RegistroCliente {
public:
    std::function<void()> alMover;  // during the transfer, before the absorbed client moves
    std::function<void()> alReleer; // after the commit, before the rows are read back

protected:
    ParticularesCatalogo particularesConsolidacion() const override
    {
        ParticularesCatalogo p = RegistroCliente::particularesConsolidacion();
        if (alMover) {
            const auto previo = p.antesDeMover;
            const auto corte = alMover;
            p.antesDeMover = [previo, corte](FbDatabase& db, FbTransaction& tr, qint64 k, qint64 x, int orden) {
                if (previo)
                    previo(db, tr, k, x, orden);
                corte();
            };
        }
        return p;
    }
    void despuesDeGuardar() override
    {
        if (const auto corte = std::exchange(alReleer, nullptr))
            corte();
        RegistroCliente::despuesDeGuardar();
    }
};

} // namespace

// After every kind of client merge, successful, previewed or failed, the
// advance-payment trigger is active and an applied advance keeps its amount.
TEST(DisparadorAnticipos, EnVigorDespuesDeCadaClaseDeUnion)
{
    registraConsolidaciones();
    struct Caso {
        const char* nombre;
        bool rechazo; // a refusal planted first: the merge must fail
        std::function<bool(SesionEmpresa&)> une;
    };
    const Caso casos[] = {
        {"editor", false,
         [](SesionEmpresa&) {
             RegistroCliente r;
             return unificaEnRegistro(preparado(r));
         }},
        {"sin ventana", false,
         [](SesionEmpresa&) {
             ConsolidacionRegistro c(fabricaRegistro(QStringLiteral("clientes")), QStringLiteral("Línea de comandos"));
             return c.consolida(20001, {20002}).eliminados == 1;
         }},
        {"lote", false,
         [](SesionEmpresa&) {
             const CatalogoDuplicados* cat = catalogoDuplicados(QStringLiteral("clientes"));
             ConsolidacionLote lote(*cat, motorRegistro());
             GrupoLote g;
             g.Conservado = 20001;
             g.Registros = {RegistroRevision {20001, {}, {}, {}, {}, {}, 0, {}},
                            RegistroRevision {20002, {}, {}, {}, {}, {}, 0, {}}};
             const std::vector<ResultadoLote> r = lote.ejecuta({g});
             return r.size() == 1 && r[0].Correcto;
         }},
        {"vista previa", false,
         [](SesionEmpresa&) {
             ConsolidacionRegistro c(fabricaRegistro(QStringLiteral("clientes")), QString());
             c.vistaPrevia(20001, {20002});
             return false; // nothing kept
         }},
        {"editor fallida", true,
         [](SesionEmpresa&) {
             RegistroCliente r;
             return unificaEnRegistro(preparado(r));
         }},
        {"sin ventana fallida", true,
         [](SesionEmpresa&) {
             ConsolidacionRegistro c(fabricaRegistro(QStringLiteral("clientes")), QStringLiteral("Línea de comandos"));
             try {
                 c.consolida(20001, {20002});
             } catch (const std::exception& e) {
                 EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("La venta no cambia de cliente")))
                     << e.what();
                 return false;
             }
             return true;
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        SesionEmpresa empresa;
        if (caso.rechazo)
            plantaRechazo(empresa);
        const QStringList antes = fotoClientes(empresa);
        const bool unidos = caso.une(empresa);
        const bool esperado = !caso.rechazo && QLatin1String(caso.nombre) != QLatin1String("vista previa");
        EXPECT_EQ(unidos, esperado);
        EXPECT_EQ(empresa.valor("select count(*) from clientes where cliente_id = 20002").toInt(), esperado ? 0 : 1);
        if (esperado)
            EXPECT_EQ(empresa.valor("select cliente_id from anticipos_cc where anticipo_cc_id = 53001").toInt(), 20001);
        else
            EXPECT_EQ(fotoClientes(empresa), antes);
        disparadorEnVigor(empresa);
    }
}

// Switching the trigger off inside a transaction takes effect in that
// transaction at once (the catalogue row says so, and the trigger stops
// running there): until it is switched back, an applied advance's amount can
// be changed in it and no change is stamped. So during a client merge by
// SYSDBA the trigger guards nothing; what keeps the applied advances whole is
// that the move rewrites only each advance's client, never its amount, and
// that the switch back runs in the same transaction, so that no commit and no
// rollback leaves it off.
TEST(DisparadorAnticipos, ApagadoDentroDeLaTransaccionNoGuardaNadaHastaEncenderlo)
{
    SesionEmpresa empresa;
    FbDatabase& db = empresa.sesion().fbDatabase;
    FbTransaction tr(db);
    tr.start();
    FbQuery q(db, tr);
    auto corre = [&](const QString& sql) {
        q.close();
        q.setSql({sql});
        q.execQuery();
    };
    corre(QStringLiteral("alter trigger anticipos_cc_befupd_0 inactive"));
    corre(kDisparadorInactivo);
    EXPECT_EQ(q.asInteger(0), 1);
    corre(QStringLiteral("update anticipos_cc set importe = importe + 1, usuario_ult_modif = 'NADIE' "
                         "where anticipo_cc_id = 53001"));
    corre(QStringLiteral("select usuario_ult_modif, cast(importe as integer) from anticipos_cc "
                         "where anticipo_cc_id = 53001"));
    EXPECT_EQ(q.asString(0).trimmed(), QStringLiteral("NADIE")); // not stamped
    EXPECT_EQ(q.asInteger(1), 5001);                             // not refused
    q.close();
    tr.rollback();
    EXPECT_EQ(empresa.valor(kDisparadorInactivo).toInt(), 0);
    EXPECT_EQ(empresa.valor("select cast(importe as integer) from anticipos_cc where anticipo_cc_id = 53001").toInt(),
              5000);
    disparadorEnVigor(empresa);
}

// A merge by SYSDBA (who switches the trigger) goes through while another
// user has the advances open, and leaves the trigger in force.
TEST(DisparadorAnticipos, LaUnionPasaConLosAnticiposAbiertosPorOtro)
{
    SesionEmpresa empresa;
    FbDatabase otra = empresa.instalacion().openCompany();
    FbTransaction tr(otra);
    tr.start();
    FbQuery q(otra, tr);
    q.setSql({QStringLiteral("select anticipo_cc_id, importe from anticipos_cc where cliente_id = 20002")});
    q.execQuery();
    ASSERT_FALSE(q.eof());
    RegistroCliente r;
    EXPECT_TRUE(unificaEnRegistro(preparado(r))) << (r.fallo() ? r.fallo()->texto.toStdString() : std::string());
    q.close();
    tr.commit();
    EXPECT_EQ(empresa.valor("select cliente_id from anticipos_cc where anticipo_cc_id = 53001").toInt(), 20001);
    disparadorEnVigor(empresa);
}

namespace {

class PruebaCortes : public ::testing::Test {
protected:
    PruebaCortes() { preparado(cli); }
    SesionEmpresa empresa;
    ScriptedPresenter mensajes;
    ClienteConCortes cli;
};

} // namespace

// The connection lost while the merge moves the references: the save says
// that the connection was lost and opens it again, nothing of the merge is
// left and nothing is recorded; the same save then goes through.
TEST_F(PruebaCortes, ConexionPerdidaDuranteLaTransferencia)
{
    const QStringList antes = fotoClientes(empresa);
    cli.alMover = [this] { empresa.cortaConexion(); };
    EXPECT_FALSE(unificaEnRegistro(cli));
    ASSERT_TRUE(cli.fallo().has_value());
    EXPECT_EQ(cli.fallo()->texto,
              QStringLiteral("Se perdió la conexión con la base de datos y los cambios no se "
                             "guardaron.\rLa conexión se restableció; puede intentar guardar de "
                             "nuevo."));
    EXPECT_EQ(cli.fallo()->titulo, QStringLiteral("Error de datos"));
    EXPECT_TRUE(empresa.sesion().fbDatabase.isConnected());
    EXPECT_EQ(fotoClientes(empresa), antes);
    EXPECT_EQ(entradasHistorial(), 0u);
    EXPECT_TRUE(cli.Unificado);
    disparadorEnVigor(empresa);

    cli.alMover = nullptr;
    ASSERT_TRUE(cli.guarda()) << (cli.fallo() ? cli.fallo()->texto.toStdString() : std::string());
    EXPECT_EQ(empresa.valor("select count(*) from clientes where cliente_id = 20002").toInt(), 0);
    EXPECT_EQ(empresa.valor("select cliente_id from doctos_ve where docto_ve_id = 50002").toInt(), 20001);
    EXPECT_EQ(entradasHistorial(), 1u);
    disparadorEnVigor(empresa);
}

// The connection lost after the commit, while the rows are read back: the
// merge is saved and reported so (never as a failure), recorded once, its
// merge state over; the user is told that the record must be read again,
// and reading it again shows what was saved.
TEST_F(PruebaCortes, ConexionPerdidaAlReleerDespuesDelCommit)
{
    cli.alReleer = [this] { empresa.cortaConexion(); };
    EXPECT_TRUE(unificaEnRegistro(cli));
    EXPECT_FALSE(cli.fallo().has_value());
    ASSERT_TRUE(cli.sinReleer().has_value());
    EXPECT_EQ(cli.sinReleer()->texto,
              QStringLiteral("Los cambios se guardaron, pero no se pudieron volver a leer.\rSe perdió la conexión con "
                             "la base de datos.\rLa conexión se restableció; vuelva a intentarlo."));
    EXPECT_EQ(cli.sinReleer()->titulo, QStringLiteral("Aviso del sistema"));
    EXPECT_FALSE(cli.Unificado);
    EXPECT_TRUE(cli.Seleccion.empty());
    EXPECT_EQ(cli.ID, 20001);
    EXPECT_TRUE(empresa.sesion().fbDatabase.isConnected());
    EXPECT_EQ(empresa.valor("select count(*) from clientes where cliente_id = 20002").toInt(), 0);
    EXPECT_EQ(empresa.valor("select cliente_id from anticipos_cc where anticipo_cc_id = 53001").toInt(), 20001);
    EXPECT_EQ(entradasHistorial(), 1u);
    disparadorEnVigor(empresa);

    // Read again and saved again: the same rows, none repeated.
    const QStringList guardado = fotoClientes(empresa);
    cli.recarga();
    EXPECT_FALSE(cli.sinReleer().has_value());
    ASSERT_TRUE(cli.guarda()) << (cli.fallo() ? cli.fallo()->texto.toStdString() : std::string());
    EXPECT_EQ(fotoClientes(empresa), guardado);
    EXPECT_EQ(entradasHistorial(), 1u);
}

namespace {

class VentanaUnionClientes : public PruebaLista {
protected:
    std::unique_ptr<Tfcat_clientes> abre(qint64 id, std::vector<qint64> seleccion)
    {
        auto lista = std::make_unique<ListaSeleccion>(seleccion);
        falsa = lista.get();
        auto e = std::make_unique<Tfcat_clientes>(std::move(lista));
        e->ID = id;
        e->Unificado = seleccion.size() > 1;
        muestraEditor(*e);
        return e;
    }
    ListaSeleccion* falsa = nullptr;
};

} // namespace

// A merge saved from the editor that fails leaves nothing: no row changed,
// no entry in the history, the trigger in force, and the window in edit mode
// with the merged data.
TEST_F(VentanaUnionClientes, UnaUnionFallidaNoSeAnotaEnElHistorial)
{
    plantaRechazo(empresa);
    const QStringList antes = fotoClientes(empresa);
    auto e = abre(0, {20001, 20002});
    ASSERT_TRUE(e->EnEdicion());
    MemTable& claves = e->Cliente.mClaves;
    claves.setPosition(claves.findPosition(QStringLiteral("clave_cliente"), {QStringLiteral("C-0107")}));
    claves.edit();
    claves.field(2).setInteger(2);
    claves.post();
    mensajes.expect(QStringLiteral("La venta no cambia de cliente"), QStringLiteral("Error"), Msg::Error);
    e->bSaveClick();
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_TRUE(e->EnEdicion());
    EXPECT_EQ(e->vCon2->text(), QStringLiteral("Sonia Ruiz"));
    EXPECT_TRUE(falsa->recargas.empty());
    EXPECT_EQ(fotoClientes(empresa), antes);
    EXPECT_EQ(entradasHistorial(), 0u);
    disparadorEnVigor(empresa);
}

// "Guardar y nuevo" with the connection lost under the window: told as a lost
// connection (opened again), the program goes on, nothing is saved, and the
// next "Guardar y nuevo" starts the new client.
TEST_F(VentanaUnionClientes, GuardarYNuevoConLaConexionPerdida)
{
    const QStringList antes = fotoClientes(empresa);
    auto e = abre(20001, {20001});
    ASSERT_FALSE(e->EnEdicion());
    empresa.cortaConexion();
    mensajes.expect(QStringLiteral("Se perdió la conexión con la base de datos.\rLa conexión se restableció; vuelva "
                                   "a intentarlo."),
                    QStringLiteral("Aviso del sistema"), Msg::Info);
    e->bSaveNew->click();
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_FALSE(e->EnEdicion()); // nothing half-made can be saved
    EXPECT_TRUE(empresa.sesion().fbDatabase.isConnected());

    e->bSaveNew->click();
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_TRUE(e->EnEdicion());
    EXPECT_EQ(e->ID, 0);
    EXPECT_TRUE(e->vNombre->text().isEmpty());
    EXPECT_EQ(fotoClientes(empresa), antes);
}
