/*
 * Ties the program to one installed session. The three connections each get transactions built in
 * the constructor. Inicia/Confirma/Cancela and their Config forms drive those transactions and
 * first retry any connection that was lost earlier. creaQuery hands out queries that the session
 * owns. atiendeConexionPerdida and reconecta reopen a connection after a loss. The free functions
 * at the end forward to the session set by setSesion and throw when none is set.
 */
#include "session/Sesion.h"

#include "platform/Settings.h"
#include "util/Util.h"

#include <algorithm>
#include <stdexcept>

namespace {

Sesion* g_sesion = nullptr;

const QStringList& parametrosTransaccion()
{
    static const QStringList p{QStringLiteral("write"), QStringLiteral("nowait"),
                               QStringLiteral("rec_version"), QStringLiteral("read_committed")};
    return p;
}

constexpr long kErrorDeRed = 335544721;  // isc_network_error: nothing answers at that address

} // namespace

// Tries the local server first. With server name S and a local path P, DB is renamed "S:P" and
// connected.
void abreBaseDeDatos(FbDatabase& DB)
{
    const QString nombre = DB.databaseName();
    const QString servidor = fbLocalServer();
    if (!servidor.isEmpty() && fbIsLocalPath(nombre)) {
        DB.setDatabaseName(servidor + QLatin1Char(':') + nombre);
        try {
            DB.connect();
            return;
        } catch (const FbError& e) {
            // The plain name is restored before rethrowing or falling back, so a failed attempt
            // never leaves DB with the server prefix.
            DB.setDatabaseName(nombre);
            if (!e.hasCode(kErrorDeRed))
                throw;
            // No server here: the embedded engine opens the file below.
        }
    }
    // Reached when no local server name is given, when the name is not a local path, or after the
    // network error above; the file is opened under its plain name.
    DB.connect();
}

QString soloAdministrador(const QString& usuario, const QString& accion)
{
    if (esAdministrador(usuario))
        return {};
    // The user name is shown in upper case whatever case was passed in.
    return QStringLiteral("Solo el administrador puede %1; el usuario %2 no es el administrador.")
        .arg(accion, usuario.toUpper());
}

void exigeAdministrador(const QString& accion)
{
    // Always checks the installed session's current user, so it throws FbError::misuse when no
    // session is set.
    const QString aviso = soloAdministrador(sesion().UsuarioActual, accion);
    if (!aviso.isEmpty())
        throw std::runtime_error(aviso.toStdString());
}

QString avisoNombreDeUsuario(const QString& userid)
{
    // Counts UTF-8 bytes, not characters. 31 plain letters pass, but 30 letters plus one "ñ" make
    // 32 bytes and get the warning.
    if (userid.toUtf8().size() <= 31)
        return {};
    return QStringLiteral("El nombre de usuario es demasiado largo: admite hasta 31 caracteres, y cada letra "
                          "acentuada o ñ cuenta como dos.");
}

// All four transactions use the same parameter list. Each is bound to its own database here and
// never rebound.
Sesion::Sesion()
    : fbConfigTrans(fbConfig, parametrosTransaccion()),
      fbMetaTrans(fbMetadatos, parametrosTransaccion()),
      fbViewTrans(fbDatabase, parametrosTransaccion()),
      fbUpdateTrans(fbDatabase, parametrosTransaccion())
{
    // Query is owned by m_query rather than ListaQ, so it is not among the queries handed out by
    // creaQuery.
    m_query = std::make_unique<FbQuery>(fbDatabase, fbUpdateTrans);
    m_query->setName(QStringLiteral("Query"));
    Query = m_query.get();
    // qQuery is an update-transaction query with auto-commit, because view is false.
    qQuery = creaQuery(false, QStringLiteral("qQuery"));
}

Sesion::~Sesion()
{
    if (g_sesion == this)
        g_sesion = nullptr;
    // The queries are dropped before the connections they use are closed.
    Query = qQuery = nullptr;
    ListaQ.clear();
    m_query.reset();
    for (FbDatabase* db : {&fbDatabase, &fbConfig, &fbMetadatos}) {
        try {
            db->disconnect();
        } catch (const FbError&) {
            // The session is over: a connection that cannot be closed cleanly
            // (server gone) is dropped with the object; nobody is left to tell.
        }
    }
}

bool Sesion::Conectar(FbDatabase& DB)
{
    try {
        abreBaseDeDatos(DB);
        return true;
    } catch (const FbError& e) {
        // An error with no database codes gets the generic notice. Any other error rolls back the
        // update transaction before it is reported.
        if (e.codes().empty()) {
            // Not a database answer (bad location, closed object...).
            Mensaje(QStringLiteral("Ocurrió un error al conectarse a la base de datos:\r") + e.text(),
                    QStringLiteral("Aviso del sistema"), Msg::Info);
            return false;
        }
        try {
            Cancela();
        } catch (const FbError&) {
            // The update transaction may belong to a connection that is gone;
            // the failed connection is what gets reported.
        }
        // A login error gets a fixed text. Every other code goes through TextoErrorDatos.
        const QString texto = e.code() == FbCode::Login
            ? QStringLiteral("El nombre de usuario o contraseña no es válido")
            : TextoErrorDatos(e.code(), e.text());
        Mensaje(texto, QStringLiteral("Error de datos"), Msg::Error);
        return false;
    } catch (const std::exception& e) {
        Mensaje(QStringLiteral("Ocurrió un error al conectarse a la base de datos:\r")
                    + QString::fromLocal8Bit(e.what()),
                QStringLiteral("Aviso del sistema"), Msg::Info);
        return false;
    } catch (...) {
        Mensaje(QStringLiteral("Ocurrió un error al conectarse a la base de datos:\rError desconocido"),
                QStringLiteral("Aviso del sistema"), Msg::Info);
        return false;
    }
}

FbTransaction& Sesion::transaccionLectura(FbDatabase& Conn)
{
    // Matches by address, so only the session's own three FbDatabase members are recognised.
    if (&Conn == &fbDatabase)
        return fbViewTrans;
    if (&Conn == &fbConfig)
        return fbConfigTrans;
    if (&Conn == &fbMetadatos)
        return fbMetaTrans;
    throw FbError::misuse(QStringLiteral("La conexión no pertenece a la sesión"));
}

FbTransaction& Sesion::transaccionEscritura(FbDatabase& Conn)
{
    if (&Conn == &fbDatabase)
        return fbUpdateTrans;
    // fbConfig and fbMetadatos have no separate writing transaction; both reading and writing use
    // their single one.
    return transaccionLectura(Conn);
}

FbQuery* Sesion::creaQuery(bool view, const QString& Nom, FbDatabase* Conn)
{
    // The FbQuery objects are held through unique_ptr, so the pointer returned stays valid when
    // ListaQ grows, until the session is destroyed.
    FbDatabase& db = Conn ? *Conn : fbDatabase;
    auto q = std::make_unique<FbQuery>(db, view ? transaccionLectura(db) : transaccionEscritura(db));
    q->setName(Nom);
    q->setAutoStart(true);
    if (view)
        q->setTrimTrailing(true);
    else
        q->setAutoCommit(true);
    ListaQ.push_back(std::move(q));
    return ListaQ.back().get();
}

void Sesion::Inicia()
{
    // A connection left pending by atiendeConexionPerdida is reopened here before its transactions
    // are started.
    reconectaPendiente(fbDatabase);
    if (!fbUpdateTrans.isActive())
        fbUpdateTrans.start();
    if (!fbViewTrans.isActive())
        fbViewTrans.start();
}

void Sesion::Confirma()
{
    if (fbUpdateTrans.isActive())
        fbUpdateTrans.commit();
}

void Sesion::Cancela()
{
    if (fbUpdateTrans.isActive())
        fbUpdateTrans.rollback();
}

void Sesion::IniciaConfig()
{
    reconectaPendiente(fbConfig);
    if (!fbConfigTrans.isActive())
        fbConfigTrans.start();
}

void Sesion::ConfirmaConfig()
{
    if (fbConfigTrans.isActive())
        fbConfigTrans.commit();
}

void Sesion::CancelaConfig()
{
    if (fbConfigTrans.isActive())
        fbConfigTrans.rollback();
}

QString Sesion::atiendeConexionPerdida(const std::exception& e, Operacion op, FbDatabase* Conn)
{
    const auto* fb = dynamic_cast<const FbError*>(&e);
    // Only an FbError that reports a lost connection is handled; anything else gives an empty text
    // and no reconnect.
    if (!fb || !fb->isConnectionLost())
        return {};
    FbDatabase& db = Conn ? *Conn : fbDatabase;
    const QString perdida = op == Operacion::Escritura
        ? QStringLiteral("Se perdió la conexión con la base de datos y los cambios no se guardaron.")
        : QStringLiteral("Se perdió la conexión con la base de datos.");
    try {
        reconecta(db);
    } catch (const FbError& otro) {
        // The connection is added once, even after repeated failures, so one reconnect removes it
        // completely.
        if (std::find(m_pendientes.begin(), m_pendientes.end(), &db) == m_pendientes.end())
            m_pendientes.push_back(&db);
        return perdida + QStringLiteral("\rNo fue posible volver a conectarse:\r") + otro.text();
    }
    return perdida
        + (op == Operacion::Escritura
               ? QStringLiteral("\rLa conexión se restableció; puede intentar guardar de nuevo.")
               : QStringLiteral("\rLa conexión se restableció; vuelva a intentarlo."));
}

bool Sesion::conexionPendiente(const FbDatabase& Conn) const
{
    return std::find(m_pendientes.begin(), m_pendientes.end(), &Conn) != m_pendientes.end();
}

void Sesion::reconecta(FbDatabase& Conn)
{
    FbTransaction& lectura = transaccionLectura(Conn);
    FbTransaction& escritura = transaccionEscritura(Conn);
    // Both states are read before disconnecting, because the disconnect ends the transactions. For
    // fbConfig and fbMetadatos both references are the same transaction, so escribiendo is false
    // and it is started only once.
    const bool leyendo = lectura.isActive();
    const bool escribiendo = escritura.isActive() && &escritura != &lectura;
    // What the server had of the old connection is gone with it; the handles
    // are just dropped, and the queries prepare again on their next run.
    Conn.disconnect();
    Conn.connect();
    // The pending mark is removed only after connect succeeds. If connect throws, the caller still
    // sees the connection as pending.
    m_pendientes.erase(std::remove(m_pendientes.begin(), m_pendientes.end(), &Conn), m_pendientes.end());
    // Started empty: what ran in them before is not redone.
    if (leyendo)
        lectura.start();
    if (escribiendo)
        escritura.start();
}

void Sesion::reconectaPendiente(FbDatabase& Conn)
{
    if (conexionPendiente(Conn))
        reconecta(Conn);
}

int Sesion::GetNextID(const QString& Tabla, int Suma)
{
    // Inicia is called first so the update transaction used by Query is running.
    Inicia();
    FbQuery& q = *Query;
    try {
        q.close();
        q.setSql({QStringLiteral("select gen_id(gen_exp_") + Tabla + QStringLiteral(",")
                  + QString::number(Suma) + QStringLiteral(") from rdb$database")});
        q.execQuery();
        const int valor = q.asInteger(0);
        q.close();
        // Suma 0 reads the generator without moving it and returns the next value. If the
        // generator holds 41, Suma 0 returns 42 and leaves it at 41, and Suma 1 moves it to 42 and
        // returns 42.
        return Suma == 0 ? valor + 1 : valor;
    } catch (const FbError&) {
        // Taken as the generator not existing yet: it is created below.
        q.close();
    }
    q.setSql({QStringLiteral("CREATE GENERATOR gen_exp_") + Tabla});
    q.execQuery();
    // When the generator was just created, a positive Suma sets it to 1 so that 1 counts as taken.
    // With Suma 0 it stays at 0, and the 1 returned is again only a forecast.
    if (Suma > 0) {
        q.setSql({QStringLiteral("SET GENERATOR gen_exp_") + Tabla + QStringLiteral(" TO 1")});
        q.execQuery();
    }
    Confirma();
    return 1;
}

int Sesion::GetNextCatId()
{
    Inicia();
    FbQuery& q = *Query;
    q.close();
    // Unlike GetNextID there is no fallback: any error goes to the caller.
    q.setSql({QStringLiteral("select gen_id(id_catalogos,1) from rdb$database")});
    q.execQuery();
    const int valor = q.asInteger(0);
    q.close();
    return valor;
}

int Sesion::EscribeRegistro(FbQuery& q, const QString& Nombre, int PadreID, const QString& Tipo,
                            bool ActualizaValor, const QString& Valor)
{
    q.close();
    q.setSql({QStringLiteral("SELECT elemento_id"), QStringLiteral("FROM registry"),
              QStringLiteral("WHERE nombre = :nombre and padre_id = :padre_id")});
    q.paramByName(QStringLiteral("nombre")).setString(Nombre);
    q.paramByName(QStringLiteral("padre_id")).setInt(PadreID);
    q.execQuery();
    const bool existe = !q.eof();
    int id = existe ? q.asInteger(0) : 0;
    q.close();
    // An existing node with ActualizaValor false is returned unchanged, and its value is not
    // touched.
    if (existe && !ActualizaValor)
        return id;

    if (!existe) {
        // New nodes take their id from the ID_CATALOGOS generator.
        q.setSql({QStringLiteral("select GEN_ID(ID_CATALOGOS,1) from rdb$database")});
        q.execQuery();
        id = q.asInteger(0);
        q.close();
    }
    q.setSql({QStringLiteral("UPDATE or INSERT INTO registry"),
              QStringLiteral("(elemento_id, nombre, tipo, padre_id, valor)"),
              QStringLiteral("VALUES (:elemento_id, :nombre, :tipo, :padre_id, :valor)")});
    q.paramByName(QStringLiteral("elemento_id")).setInt(id);
    q.paramByName(QStringLiteral("nombre")).setString(Nombre);
    // Only the first character of Tipo is stored; "Valor" is stored as "V".
    q.paramByName(QStringLiteral("tipo")).setString(Tipo.left(1));
    q.paramByName(QStringLiteral("padre_id")).setInt(PadreID);
    q.paramByName(QStringLiteral("valor")).setString(Valor);
    q.execQuery();
    return id;
}

void Sesion::IniciaSesion(const QString& userid)
{
    UsuarioActual = userid.toUpper();
    // All rights for the administrator, 0 for everyone else; entry 0 is overwritten at the end.
    Permisos.fill(esAdministrador(UsuarioActual) ? TodosLosDerechos : 0u);

    NomEmp.clear();
    RFCEmpresa.clear();
    Inicia();
    FbQuery& q = *Query;
    q.close();
    q.setSql({QStringLiteral("select nombre,Valor"), QStringLiteral("from registry"),
              QStringLiteral("where padre_id=(select elemento_id from registry where padre_id=0 and "
                             "nombre='DatosEmpresa')"),
              QStringLiteral("  and nombre in ('Nombre','Rfc')")});
    q.execQuery();
    for (; !q.eof(); q.next()) {
        // Tells the two rows apart by the length of nombre. "Rfc" has 3 characters and fills
        // RFCEmpresa; "Nombre" fills NomEmp.
        if (q.asString(0).length() == 3)
            RFCEmpresa = q.asString(1);
        else
            NomEmp = q.asString(1);
    }
    q.close();
    // A fixed default name is used when the registry has no company name.
    if (NomEmp.isEmpty())
        NomEmp = QStringLiteral("Nalvex Soluciones");

    Permisos[0] = 1;
}

Sesion& sesion()
{
    if (!g_sesion)
        throw FbError::misuse(QStringLiteral("No hay una sesión abierta"));
    return *g_sesion;
}

void setSesion(Sesion* s) { g_sesion = s; }
bool haySesion() { return g_sesion != nullptr; }

void Inicia() { sesion().Inicia(); }
void Confirma() { sesion().Confirma(); }
void Cancela() { sesion().Cancela(); }
void IniciaConfig() { sesion().IniciaConfig(); }
void ConfirmaConfig() { sesion().ConfirmaConfig(); }
void CancelaConfig() { sesion().CancelaConfig(); }
QString UsuarioActual() { return sesion().UsuarioActual; }
FbQuery* creaQuery(bool view, const QString& Nom, FbDatabase* Conn)
{
    return sesion().creaQuery(view, Nom, Conn);
}
int GetNextID(const QString& Tabla, int Suma) { return sesion().GetNextID(Tabla, Suma); }
int GetNextCatId() { return sesion().GetNextCatId(); }
