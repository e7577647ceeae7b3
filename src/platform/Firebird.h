#pragma once
// Thin RAII layer over the Firebird client's OO API. The only place that
// includes firebird/Interface.h is Firebird.cpp.
//
// Objects are move-only. A transaction that goes out of scope while active
// rolls back. Nothing here shows anything to the user: every failure throws
// FbError, including misuse (a query on a closed connection).

#include "platform/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <stdexcept>
#include <vector>

// Firebird error codes the program branches on.
namespace FbCode {
constexpr long Lock = 335544336;           // isc_deadlock (lock conflict on no wait)
constexpr long UpdateConflict = 335544345; // isc_lock_conflict
constexpr long NoDup = 335544349;          // isc_no_dup (unique index)
constexpr long ForeignKey = 335544466;     // isc_foreign_key
constexpr long Login = 335544472;          // isc_login
constexpr long UniqueKey = 335544548;      // isc_unique_key_violation? (primary/unique constraint)
constexpr long UniqueViolation = 335544665;// isc_unique_key_violation
constexpr long Except = 335544517;         // isc_except (user exception)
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

    // A local path opens with the embedded engine; "host:path" (or
    // "\\host\path") goes through a server.
    void setDatabaseName(const QString& name);
    QString databaseName() const;

    // Parameter lines: "lc_ctype=None", "user_name=SYSDBA", "password=...",
    // "sql_role_name=...". Unknown lines throw on connect.
    void setParams(const QStringList& lines);
    QStringList params() const;

    void connect();                  // attach; throws FbError
    void create(int pageSize = 8192, const QString& defaultCharset = QStringLiteral("ISO8859_1"));
    void disconnect();               // rolls back the transactions still active
    void dropDatabase();             // attached database is dropped
    bool isConnected() const;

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
    void start();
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
// in the statement sets every place.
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
    // Null QVariant -> null; otherwise by the variant's type.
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

    // ":name" placeholders are translated to positional ones once per prepare.
    // Switch off for statements whose body uses ":var" itself (PSQL blocks).
    void setParamCheck(bool on);
    void setTrimTrailing(bool on);  // trim trailing blanks of text fields read
    void setAutoStart(bool on);     // start the transaction when it is not active
    void setAutoCommit(bool on);    // commit the transaction after each execQuery

    void prepare();
    bool isPrepared() const;
    int paramCount() const;
    FbParam& param(int index);                 // positional, 0-based
    FbParam& paramByName(const QString& name); // case-insensitive; throws when unknown

    // Runs the statement. A select is left open on its first row (eof() when none).
    void execQuery();
    bool isOpen() const;
    bool eof() const;
    void next();
    void close();
    qint64 rowsAffected() const;

    int fieldCount() const;
    QString fieldName(int index) const;        // as the statement names it (alias), upper case
    int fieldIndex(const QString& name) const; // -1 when missing

    bool isNull(int index) const;
    qint32 asInteger(int index) const;
    qint64 asInt64(int index) const;
    QString asString(int index) const;         // numbers and dates are formatted; blobs read as text
    Currency asMoney(int index) const;
    double asDouble(int index) const;
    QDate asDate(int index) const;
    QDateTime asDateTime(int index) const;
    QVariant asVariant(int index) const;       // null -> QVariant(); typed otherwise

    // By name (throws when the field does not exist).
    bool isNull(const QString& f) const { return isNull(need(f)); }
    qint32 asInteger(const QString& f) const { return asInteger(need(f)); }
    qint64 asInt64(const QString& f) const { return asInt64(need(f)); }
    QString asString(const QString& f) const { return asString(need(f)); }
    Currency asMoney(const QString& f) const { return asMoney(need(f)); }
    double asDouble(const QString& f) const { return asDouble(need(f)); }
    QDate asDate(const QString& f) const { return asDate(need(f)); }
    QDateTime asDateTime(const QString& f) const { return asDateTime(need(f)); }
    QVariant asVariant(const QString& f) const { return asVariant(need(f)); }

    struct Impl;

private:
    int need(const QString& name) const;
    std::unique_ptr<Impl> d;
};

// Quotes an identifier read from the database catalogue ("MY""NAME").
QString fbQuoteIdentifier(const QString& name);
