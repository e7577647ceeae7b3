#pragma once
// Thin RAII layer over the Firebird client's OO API. Only the layer's own
// sources (Firebird.cpp, FbQuery.cpp through FirebirdImpl.h) include
// firebird/Interface.h.
//
// Objects are move-only. A transaction that goes out of scope while active
// rolls back. Nothing here shows anything to the user: every failure throws
// FbError, including misuse (a query on a closed connection), which carries
// no code. Objects may die in any order: a query or transaction whose
// database (or a query whose transaction) is gone throws instead of crashing.

#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>
#include <QTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

// Firebird error codes the program branches on (names as in iberror.h).
namespace FbCode {
// A row another transaction has changed and not committed, met by a nowait
// transaction, gives Lock ("deadlock"), then 335544451 (isc_update_conflict,
// "update conflicts with concurrent update") or 335545096 (reads), then
// ConcurrentTransaction. UpdateConflict is what a table-level lock (a
// "consistency" transaction reserving a table in use) meets.
constexpr long Lock = 335544336;           // isc_deadlock: deadlock
constexpr long UpdateConflict = 335544345; // isc_lock_conflict: lock conflict on no wait transaction
constexpr long NoDup = 335544349;          // isc_no_dup: attempt to store duplicate value in unique index
constexpr long ForeignKey = 335544466;     // isc_foreign_key: violation of FOREIGN KEY constraint
constexpr long Login = 335544472;          // isc_login: user name and password are not defined
constexpr long UniqueKey = 335544548;      // isc_primary_key_exists: attempt to define a second PRIMARY KEY
constexpr long UniqueViolation = 335544665;// isc_unique_key_violation: violation of PRIMARY or UNIQUE KEY constraint
constexpr long Except = 335544517;         // isc_except: user exception
constexpr long ConcurrentTransaction = 335544878; // isc_concurrent_transaction: names the other transaction
}

class FbError : public std::runtime_error {
public:
    // codes: the gds codes of the status vector in order (may be empty for misuse).
    FbError(std::vector<long> codes, const QString& text);
    static FbError misuse(const QString& text) { return FbError({}, text); }

    long code() const { return m_codes.empty() ? 0 : m_codes.front(); }
    const std::vector<long>& codes() const { return m_codes; }
    bool hasCode(long c) const;
    QString text() const { return m_text; }
    // The connection is gone (network error, server or database shut down).
    bool isConnectionLost() const;

private:
    std::vector<long> m_codes;
    QString m_text;
};

class FbTransaction;
class FbQuery;

class FbDatabase {
public:
    FbDatabase();
    ~FbDatabase();
    FbDatabase(FbDatabase&&) noexcept;
    FbDatabase& operator=(FbDatabase&&) noexcept;
    FbDatabase(const FbDatabase&) = delete;
    FbDatabase& operator=(const FbDatabase&) = delete;

    // A local path opens with the embedded engine (no server needed, also as
    // root); "host:path" or "host/port:path" goes through a server.
    void setDatabaseName(const QString& name);
    QString databaseName() const;

    // Parameter lines: "lc_ctype=None", "user_name=SYSDBA", "password=...",
    // "sql_role_name=..." (keys case-insensitive, "isc_dpb_" prefix allowed,
    // values taken as written). Also "force_write=0", which turns synchronous
    // writes off in the database file (for throw-away and fixture databases).
    // Unknown lines throw on connect. SQL dialect 3 always.
    // Texts: lc_ctype None (the default), ISO8859_1 and WIN1252 carry
    // Windows-1252 bytes, UTF8 carries UTF-8.
    void setParams(const QStringList& lines);
    QStringList params() const;

    void connect();                  // attach; throws FbError (also when already connected)
    // Creates the database file and stays connected to it.
    void create(int pageSize = 8192, const QString& defaultCharset = QStringLiteral("ISO8859_1"));
    // Rolls back the transactions still active and unprepares the queries
    // (they prepare again on the next run). A lost connection is just dropped.
    void disconnect();
    void dropDatabase();             // attached database is dropped
    bool isConnected() const;
    // One round trip to the server: throws FbError when the connection is gone.
    void ping();

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};

class FbTransaction {
public:
    // Default parameters are the session's: write, nowait, rec_version, read_committed.
    explicit FbTransaction(FbDatabase& db, const QStringList& params = defaultParams());
    ~FbTransaction();
    FbTransaction(FbTransaction&&) noexcept;
    FbTransaction& operator=(FbTransaction&&) noexcept;
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    static QStringList defaultParams();
    void setParams(const QStringList& lines); // "write","read","nowait","wait","rec_version","no_rec_version","read_committed","concurrency","consistency"
    QStringList params() const;

    FbDatabase& database() const;
    void start();                    // throws when already active
    // commit and rollback close the cursors of this transaction's queries and
    // throw when the transaction is not active; commitRetaining keeps both.
    void commit();
    void commitRetaining();
    void rollback();
    bool isActive() const;

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};

// One parameter of a prepared statement; a name that appears several times
// in the statement sets every place. The value goes to the server with its
// own type and the engine converts it to the parameter's (a string into an
// INTEGER parameter, an int into a VARCHAR one). Values stay set from one run
// to the next; an unset parameter is null. References stay valid until the
// statement is unprepared (its text changes, or the database disconnects).
class FbParam {
public:
    virtual ~FbParam() = default;
    virtual void setNull() = 0;
    virtual void setInt(qint32 v) = 0;
    virtual void setInt64(qint64 v) = 0;
    virtual void setString(const QString& v) = 0;
    virtual void setMoney(Currency v) = 0;
    virtual void setDouble(double v) = 0;
    virtual void setDate(const QDate& v) = 0;
    virtual void setDateTime(const QDateTime& v) = 0;
    virtual void setTime(const QTime& v) = 0;
    virtual void setBool(bool v) = 0;            // BOOLEAN parameters; 1 or 0 for others
    virtual void setBytes(const QByteArray& v) = 0; // raw bytes (OCTETS text or binary blob)
    // Null QVariant -> null; otherwise by the variant's type (Currency included).
    virtual void setValue(const QVariant& v) = 0;
};

class FbQuery {
public:
    FbQuery(FbDatabase& db, FbTransaction& tr);
    ~FbQuery();
    FbQuery(FbQuery&&) noexcept;
    FbQuery& operator=(FbQuery&&) noexcept;
    FbQuery(const FbQuery&) = delete;
    FbQuery& operator=(const FbQuery&) = delete;

    QString name() const;
    void setName(const QString& n);
    FbDatabase& database() const;
    FbTransaction& transaction() const;

    // Statement text, line by line. Changing it closes and unprepares.
    void clearSql();
    void addSql(const QString& line);
    void setSql(const QStringList& lines);
    QStringList sql() const;

    // ":name" placeholders are translated to positional ones once per prepare
    // (string literals, quoted identifiers and comments are left alone).
    // Switch off for statements whose body uses ":var" itself (PSQL blocks).
    void setParamCheck(bool on);
    void setTrimTrailing(bool on);  // trim trailing blanks of text fields read
    void setAutoStart(bool on);     // start the transaction when it is not active
    // Commit the transaction after each execQuery of a statement without a
    // cursor (DML, DDL, EXECUTE PROCEDURE/BLOCK); a select keeps its cursor.
    // Its RETURNING values stay readable after the commit.
    void setAutoCommit(bool on);

    // Also done by param(), paramByName() and execQuery(). Without an active
    // transaction (and no auto start) a short read-only one serves, so that
    // parameters can be set before the transaction starts.
    void prepare();
    bool isPrepared() const;
    int paramCount() const;
    FbParam& param(int index);                 // positional, 0-based
    FbParam& paramByName(const QString& name); // case-insensitive; throws when unknown

    // Runs the statement. A select is left open on its first row (eof() when none);
    // a statement with output values but no cursor leaves them as its one row.
    // Needs an active transaction unless auto start is on.
    void execQuery();
    bool isOpen() const;
    bool eof() const;
    void next();
    void close();
    qint64 rowsAffected() const;

    int fieldCount() const;
    QString fieldName(int index) const;        // as the statement names it (alias), upper case
    int fieldIndex(const QString& name) const; // -1 when missing

    // Field access by number is a lookup in the row buffer. Without a current
    // row every field reads as null (0, "", invalid date); a number out of
    // range, an unknown name or an impossible conversion throws (code 0).
    bool isNull(int index) const;
    qint32 asInteger(int index) const;
    qint64 asInt64(int index) const;
    // Numbers with "." and no trailing zeros ("12.5"), dates "dd/MM/yyyy",
    // timestamps "dd/MM/yyyy HH:mm:ss" (date only at midnight), times
    // "HH:mm:ss", BOOLEAN "True"/"False", blobs read as text; null -> "".
    QString asString(int index) const;
    Currency asMoney(int index) const;
    double asDouble(int index) const;
    QDate asDate(int index) const;
    QDateTime asDateTime(int index) const;
    QTime asTime(int index) const;
    bool asBool(int index) const;
    QByteArray asBytes(int index) const;       // raw bytes of text and blob fields
    // null -> QVariant(); otherwise int, qlonglong, Currency (scales 1 to 4),
    // double, QString, QByteArray (binary blobs), QDate, QTime, QDateTime or bool.
    QVariant asVariant(int index) const;
    QMetaType fieldMetaType(int index) const;  // the type asVariant gives
    int fieldLength(int index) const;          // characters of text fields, 0 for others

    // By name (throws when the field does not exist).
    bool isNull(const QString& f) const { return isNull(need(f)); }
    qint32 asInteger(const QString& f) const { return asInteger(need(f)); }
    qint64 asInt64(const QString& f) const { return asInt64(need(f)); }
    QString asString(const QString& f) const { return asString(need(f)); }
    Currency asMoney(const QString& f) const { return asMoney(need(f)); }
    double asDouble(const QString& f) const { return asDouble(need(f)); }
    QDate asDate(const QString& f) const { return asDate(need(f)); }
    QDateTime asDateTime(const QString& f) const { return asDateTime(need(f)); }
    QTime asTime(const QString& f) const { return asTime(need(f)); }
    bool asBool(const QString& f) const { return asBool(need(f)); }
    QByteArray asBytes(const QString& f) const { return asBytes(need(f)); }
    QVariant asVariant(const QString& f) const { return asVariant(need(f)); }

    struct Impl;

private:
    int need(const QString& name) const;
    std::unique_ptr<Impl> d;
};

// Whether a database name is a plain file path ("/datos/x.fdb",
// "C:\\datos\\x.fdb"), which the embedded engine would open, rather than
// "host:path", "host/port:path", "\\\\host\\path" or "protocol://...".
bool fbIsLocalPath(const QString& name);
// The server that local paths are tried through first: "localhost", or
// MERVANE_LOCAL_SERVER when set ("host" or "host/port"; "-" for none).
QString fbLocalServer();

// Quotes an identifier read from the database catalogue: the blank padding
// is dropped, the case kept and inner quotes doubled ("MY""NAME").
QString fbQuoteIdentifier(const QString& name);
