#pragma once
// The database session: the three connections of a login (system, metadata,
// company), their four transactions, the query objects handed out to the
// windows, identifiers from generators, the registry tree and the user's
// rights. The main window owns one; helpers and editors reach it through
// sesion().

#include "platform/Firebird.h"

#include <QString>

#include <array>
#include <exception>
#include <memory>
#include <vector>

class Sesion {
public:
    Sesion();
    ~Sesion();
    Sesion(const Sesion&) = delete;
    Sesion& operator=(const Sesion&) = delete;

    FbDatabase fbConfig, fbMetadatos, fbDatabase;
    FbTransaction fbConfigTrans;  // on fbConfig
    FbTransaction fbMetaTrans;    // on fbMetadatos
    FbTransaction fbViewTrans;    // on fbDatabase, reading
    FbTransaction fbUpdateTrans;  // on fbDatabase, writing

    FbQuery* Query = nullptr;     // company database, update transaction
    FbQuery* qQuery = nullptr;    // the shared "qQuery" of the helper routines

    QString UsuarioActual, NomEmp, RFCEmpresa;
    std::array<quint32, 101> Permisos{};

    // Opens DB; on failure reports it through Mensaje and answers false.
    // A file on this machine is opened through the Firebird server when one
    // answers here (it checks the password; the embedded engine does not),
    // and DB keeps that "server:path" name; only when none answers does the
    // embedded engine open it.
    bool Conectar(FbDatabase& DB);

    // A new query named Nom on Conn (the company database when null). view:
    // reading transaction, started on demand, trailing blanks trimmed;
    // otherwise the update transaction with a commit after each statement.
    // The session owns the query until it ends.
    FbQuery* creaQuery(bool view, const QString& Nom, FbDatabase* Conn = nullptr);

    int GetNextID(const QString& Tabla, int Suma);
    int GetNextCatId();

    void Inicia();
    void Confirma();
    void Cancela();
    void IniciaConfig();
    void ConfirmaConfig();
    void CancelaConfig();

    // Makes sure the node Nombre exists under PadreID in the registry tree
    // reached through q (the system database) and answers its elemento_id.
    // The caller owns the transaction.
    int EscribeRegistro(FbQuery& q, const QString& Nombre, int PadreID, const QString& Tipo,
                        bool ActualizaValor, const QString& Valor);

    // What follows a successful login, without windows: the user's name in
    // upper case, the rights (all for the administrator, none otherwise,
    // entry 0 always 1) and the company's name and RFC.
    void IniciaSesion(const QString& userid);

    // What was under way on a connection that was lost: a read (what the
    // window shows stays as it was) or a write (its changes were not saved).
    enum class Operacion { Lectura, Escritura };

    // For every handler that catches an error of database work: when e says
    // that the connection Conn (the company database when null) is gone
    // (server stopped or restarted, network down), Conn is opened again with
    // the session's parameters and the transactions that were running on it
    // are started afresh. Nothing that ran in them is redone: a write in
    // progress is lost and must be tried again by the user. Answers the
    // message for the user ("Error de datos"), or an empty text when e is
    // not a lost connection. When the server does not answer yet, Conn stays
    // closed and the next Inicia (IniciaConfig) tries again.
    QString atiendeConexionPerdida(const std::exception& e, Operacion op, FbDatabase* Conn = nullptr);
    // Whether Conn was lost and could not be opened again yet.
    bool conexionPendiente(const FbDatabase& Conn) const;

    // The default (reading) and the update transaction of a connection of
    // this session; throws for a connection it does not own.
    FbTransaction& transaccionLectura(FbDatabase& Conn);
    FbTransaction& transaccionEscritura(FbDatabase& Conn);

    static constexpr quint32 TodosLosDerechos = 0x00FFFFFF;

private:
    void reconecta(FbDatabase& Conn);
    void reconectaPendiente(FbDatabase& Conn);

    std::vector<std::unique_ptr<FbQuery>> ListaQ;
    std::vector<const FbDatabase*> m_pendientes;  // lost, not yet open again
    std::unique_ptr<FbQuery> m_query;
};

// Opens DB as the program opens every database: a file on this machine
// through the Firebird server here when one answers (it checks the password,
// and the ERP's users share the file with it), and DB keeps that
// "server:path" name; only when none answers through the embedded engine.
// Throws FbError.
void abreBaseDeDatos(FbDatabase& DB);

// Merging records, undoing merges and changing the merge rules are the
// administrator's alone (the machine-wide setting): the refusal for usuario
// ("Solo el administrador puede " + accion ...), or an empty text when
// usuario is the administrator.
QString soloAdministrador(const QString& usuario, const QString& accion);
// The same for the current session's user: throws std::runtime_error with
// the refusal.
void exigeAdministrador(const QString& accion);
// What only the administrator may do, as the refusals say it.
inline const QString AccionConsolidar = QStringLiteral("consolidar registros");
inline const QString AccionDeshacer = QStringLiteral("deshacer consolidaciones");
inline const QString AccionReglas = QStringLiteral("cambiar las reglas de consolidación");

// Why a user name cannot be sent to the server (the message for the user), or
// an empty text when it can: the server keeps at most 31 bytes of it, and
// letters outside plain ASCII take two or more.
QString avisoNombreDeUsuario(const QString& userid);

// The current session; throws FbError::misuse when none is installed.
Sesion& sesion();
void setSesion(Sesion* s);
// Whether a session is installed (code that also runs without one asks first).
bool haySesion();

// The session's routines under the names the rest of the program uses.
void Inicia();
void Confirma();
void Cancela();
void IniciaConfig();
void ConfirmaConfig();
void CancelaConfig();
QString UsuarioActual();
FbQuery* creaQuery(bool view, const QString& Nom, FbDatabase* Conn = nullptr);
int GetNextID(const QString& Tabla, int Suma);
int GetNextCatId();
