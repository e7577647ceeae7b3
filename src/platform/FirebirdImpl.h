#pragma once
// Internals shared by Firebird.cpp and FbQuery.cpp. Nothing outside this
// layer includes it: it is where firebird/Interface.h comes in.
#include "platform/FbText.h"
#include "platform/Firebird.h"

#include <firebird/Interface.h>

#include <QHash>

#include <cstring>
#include <optional>

namespace fbimpl {

Firebird::IMaster* master();
Firebird::IUtil* util();

// One reusable status object. get() clears it for the next call; check()
// throws FbError when that call failed.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    Firebird::CheckStatusWrapper* get()
    {
        m_wrapper.init();
        return &m_wrapper;
    }
    bool failed() const { return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    void check() const
    {
        if (failed())
            throwError();
    }
    [[noreturn]] void throwError() const;
    FbError error() const;

private:
    Firebird::IStatus* m_status;
    mutable Firebird::CheckStatusWrapper m_wrapper;
};

// The implementation of a wrapper, which a move leaves empty.
template <typename Impl>
Impl* live(const std::unique_ptr<Impl>& d)
{
    if (!d)
        throw FbError::misuse(QStringLiteral("The object was moved from"));
    return d.get();
}

}

struct FbDatabase::Impl {
    FbDatabase* owner = nullptr;
    QString name;
    QStringList params;
    Firebird::IAttachment* att = nullptr;
    fbimpl::Status st;
    // Text of NONE columns and of statements travels in this encoding.
    fbtext::Codec codec = fbtext::Codec::Cp1252;
    unsigned charsetId = 0;
    std::vector<FbTransaction::Impl*> transactions;
    std::vector<FbQuery::Impl*> queries;

    ~Impl();
    void attach(bool create, int pageSize, const QString& charset);
    void release(); // ends transactions and statements, then forgets the attachment
    Firebird::IAttachment* needAttachment() const;
};

struct FbTransaction::Impl {
    FbTransaction* owner = nullptr;
    FbDatabase::Impl* db = nullptr;
    QStringList params;
    Firebird::ITransaction* tra = nullptr;
    fbimpl::Status st;
    std::vector<FbQuery::Impl*> queries;

    ~Impl();
    FbDatabase::Impl* needDatabase() const;
    void closeCursors();
};

// Message layouts and values shared by FbQuery.cpp and FbFields.cpp.
namespace fbimpl {

// Firebird dates count days from 1858-11-17, times ten-thousandths of a second.
constexpr qint64 kJulianOfDayZero = 2400001;

inline QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kJulianOfDayZero); }
inline QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }
inline ISC_DATE encodeDate(const QDate& d) { return ISC_DATE(d.toJulianDay() - kJulianOfDayZero); }
inline ISC_TIME encodeTime(const QTime& t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }

template <typename T>
T load(const unsigned char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
void store(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

enum class Kind : unsigned char { Unset, Null, Int32, Int64, Money, Double, Text, Date, Time, Stamp, Bool };

// The type of one message item. A parameter goes into the message with its
// own described type when the value is null, otherwise with the value's
// type, which the engine converts.
struct Wire {
    unsigned type = 0;
    unsigned length = 0;
    unsigned charset = 0;
    int scale = 0;
    int subType = 0;
    bool operator==(const Wire&) const = default;
};

struct Slot {
    Wire described;
    Kind kind = Kind::Unset;
    qint64 i = 0;
    double f = 0;
    QByteArray bytes;     // text already encoded for `charset`
    unsigned charset = 0; // of `bytes`
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// A column of the result: its type as the statement describes it, and where
// it sits in the row buffer.
struct Field : Wire {
    QString name;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    fbtext::Codec codec = fbtext::Codec::Cp1252;
    unsigned bytesPerChar = 1;
};

// Item `i` of a message as the statement describes it.
Wire describe(Firebird::IMessageMetadata* meta, unsigned i, Status& st);

inline bool isText(unsigned type) { return type == SQL_TEXT || type == SQL_VARYING; }
inline bool isInteger(unsigned type) { return type == SQL_SHORT || type == SQL_LONG || type == SQL_INT64; }

}

class ParamRef;

struct FbQuery::Impl {
    FbQuery* owner = nullptr;
    FbDatabase::Impl* db = nullptr;
    FbTransaction::Impl* tr = nullptr;
    QString name;
    QStringList lines;
    bool paramCheck = true;
    bool trim = false;
    bool autoStart = false;
    bool autoCommit = false;

    // prepared state
    Firebird::IStatement* stmt = nullptr;
    bool hasCursor = false;
    Firebird::IMessageMetadata* inMeta = nullptr;
    Firebird::IMessageMetadata* outMeta = nullptr;
    Firebird::IMessageMetadata* wireMeta = nullptr;
    std::vector<fbimpl::Wire> wire;
    std::vector<unsigned char> inBuf;
    std::vector<fbimpl::Slot> slots;
    std::vector<std::unique_ptr<ParamRef>> positional;
    std::vector<std::unique_ptr<ParamRef>> named;
    QHash<QString, int> namedIndex;
    std::vector<fbimpl::Field> fields;
    QHash<QString, int> fieldIndex;
    std::vector<unsigned char> outBuf;

    // execution state
    Firebird::IResultSet* rs = nullptr;
    bool rowValid = false;
    std::optional<qint64> affected;
    fbimpl::Status st;

    ~Impl();
    FbDatabase::Impl* needDb() const;
    FbTransaction::Impl* needTr() const;
    Firebird::ITransaction* activeTransaction();
    void prepare();
    void unprepare();
    void closeCursor();
    void describeParams();
    void describeFields();
    void setValue(int index, fbimpl::Kind kind, qint64 i = 0, double f = 0);
    void setText(int index, const QString& v);
    void setBytes(int index, const QByteArray& v);
    void buildInput(Firebird::ITransaction* tra);
    ISC_QUAD writeBlob(Firebird::ITransaction* tra, const QByteArray& data);
    QByteArray readBlob(const fbimpl::Field& f) const;
    void fetch();

    const fbimpl::Field& field(int index) const;
    const unsigned char* data(const fbimpl::Field& f) const { return outBuf.data() + f.offset; }
    bool null(const fbimpl::Field& f) const
    {
        return !rowValid || fbimpl::load<short>(outBuf.data() + f.nullOffset) != 0;
    }
    qint64 integer(const fbimpl::Field& f) const;
    QByteArray textBytes(const fbimpl::Field& f) const;
    QString text(const fbimpl::Field& f) const;
};

// The database and the transaction reach their queries through these.
void fbQueryCloseCursor(FbQuery::Impl* q);
void fbQueryUnprepare(FbQuery::Impl* q);
void fbQueryDatabaseGone(FbQuery::Impl* q);
void fbQueryTransactionGone(FbQuery::Impl* q);
