/*
 * Runs Firebird SQL statements through the OO API on behalf of FbQuery. A query is prepared lazily
 * from its SQL lines, with named parameters first rewritten to '?' placeholders. Values set
 * through ParamRef objects are stored in per-parameter Slots. At each execution, buildInput turns
 * those Slots into an input message whose layout follows the values, not the declared types, so
 * the engine converts them. Results are fetched into outBuf and described by Field entries. Each
 * Impl is listed in its database's and transaction's query lists, which call back through the
 * fbQuery* functions when those objects close or go away.
 */
#include "platform/FirebirdImpl.h"

#include <algorithm>

using namespace Firebird;
using namespace fbimpl;

namespace {

// Engine-like error for a text that cannot fit any VARCHAR parameter.
[[noreturn]] void truncationError()
{
    throw FbError({335544321, 335544914}, // isc_arith_except, isc_string_truncation
                  QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                 "-string right truncation"));
}

constexpr unsigned kMaxVarchar = 32765;

// Rounds a text length up to a multiple of 64, within [64, kMaxVarchar]. For example, 100 becomes
// 128, 0 becomes 64, and 40000 becomes 32765.
unsigned roundUp(qsizetype n)
{
    const unsigned r = unsigned((n + 63) / 64 * 64);
    return qBound(64u, r, kMaxVarchar);
}

}

// Forwards every setter to each slot index it holds. A named parameter that appears several times
// in the SQL shares one ParamRef, so a single call sets all of its occurrences.
class ParamRef final : public FbParam {
public:
    ParamRef(FbQuery::Impl* q, std::vector<int> idx) : m_q(q), m_idx(std::move(idx)) {}
    void add(int i) { m_idx.push_back(i); }

    void setNull() override { each(Kind::Null); }
    void setInt(qint32 v) override { each(Kind::Int32, v); }
    void setInt64(qint64 v) override { each(Kind::Int64, v); }
    void setMoney(Currency v) override { each(Kind::Money, v.raw()); }
    void setDouble(double v) override { each(Kind::Double, 0, v); }
    void setDate(const QDate& v) override
    {
        v.isValid() ? each(Kind::Date, encodeDate(v)) : setNull();
    }
    void setTime(const QTime& v) override
    {
        v.isValid() ? each(Kind::Time, encodeTime(v)) : setNull();
    }
    // The date goes in the high 32 bits and the time in the low 32 bits; buildInput splits them
    // apart again for the Stamp case.
    void setDateTime(const QDateTime& v) override
    {
        if (!v.isValid())
            return setNull();
        const qint64 packed = (qint64(encodeDate(v.date())) << 32) | encodeTime(v.time());
        each(Kind::Stamp, packed);
    }
    void setBool(bool v) override { each(Kind::Bool, v ? 1 : 0); }
    void setString(const QString& v) override
    {
        for (int i : m_idx)
            m_q->setText(i, v);
    }
    void setBytes(const QByteArray& v) override
    {
        for (int i : m_idx)
            m_q->setBytes(i, v);
    }
    void setValue(const QVariant& v) override;

private:
    void each(Kind k, qint64 i = 0, double f = 0)
    {
        for (int x : m_idx)
            m_q->setValue(x, k, i, f);
    }

    FbQuery::Impl* m_q;
    std::vector<int> m_idx;
};

// Currency is tested before the switch because a custom meta type id never matches the built-in
// cases. Unsigned 32-bit and all long types go through Int64 so values above the int32 range
// survive. Any other type is sent as its string form.
void ParamRef::setValue(const QVariant& v)
{
    if (v.isNull())
        return setNull();
    if (v.metaType() == QMetaType::fromType<Currency>())
        return setMoney(v.value<Currency>());
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return setBool(v.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return setInt(v.toInt());
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return setInt64(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return setDouble(v.toDouble());
    case QMetaType::QDate:
        return setDate(v.toDate());
    case QMetaType::QTime:
        return setTime(v.toTime());
    case QMetaType::QDateTime:
        return setDateTime(v.toDateTime());
    case QMetaType::QByteArray:
        return setBytes(v.toByteArray());
    default:
        return setString(v.toString());
    }
}

// --- lifetime and links ----------------------------------------------------------

FbQuery::Impl::~Impl()
{
    // The Impl unlinks itself from both owners' lists so they never call back into a destroyed
    // query.
    unprepare();
    if (db)
        std::erase(db->queries, this);
    if (tr)
        std::erase(tr->queries, this);
}

FbDatabase::Impl* FbQuery::Impl::needDb() const
{
    if (!db)
        throw FbError::misuse(QStringLiteral("Query %1: its database no longer exists").arg(name));
    return db;
}

FbTransaction::Impl* FbQuery::Impl::needTr() const
{
    if (!tr)
        throw FbError::misuse(QStringLiteral("Query %1: its transaction no longer exists").arg(name));
    return tr;
}

// Returns the transaction to execute in. If the transaction is not running, it is started only
// when autoStart is on; otherwise this throws.
ITransaction* FbQuery::Impl::activeTransaction()
{
    needDb()->needAttachment();
    FbTransaction::Impl* t = needTr();
    if (!t->tra) {
        if (!autoStart)
            throw FbError::misuse(QStringLiteral("Query %1: the transaction is not active").arg(name));
        t->owner->start();
    }
    return t->tra;
}

void fbQueryCloseCursor(FbQuery::Impl* q) { q->closeCursor(); }
void fbQueryUnprepare(FbQuery::Impl* q) { q->unprepare(); }

// The statement belongs to the attachment, so it must go. A lost transaction only closes the
// cursor, because a prepared statement outlives its transaction.
void fbQueryDatabaseGone(FbQuery::Impl* q)
{
    q->unprepare();
    q->db = nullptr;
}

void fbQueryTransactionGone(FbQuery::Impl* q)
{
    q->closeCursor();
    q->tr = nullptr;
}

void FbQuery::Impl::closeCursor()
{
    if (!rs)
        return;
    // If close fails, release() still frees the local interface, so rs never dangles.
    rs->close(st.get());
    if (st.failed())
        rs->release(); // its transaction or connection ended it already
    rs = nullptr;
    rowValid = false;
}

void FbQuery::Impl::unprepare()
{
    closeCursor();
    rowValid = false;
    affected.reset();
    if (stmt) {
        stmt->free(st.get());
        if (st.failed())
            stmt->release(); // the connection is gone and the statement with it
        stmt = nullptr;
    }
    // wireMeta is included because the input layout is derived from inMeta and must be rebuilt
    // after a new prepare.
    for (IMessageMetadata** m : {&inMeta, &outMeta, &wireMeta}) {
        if (*m)
            (*m)->release();
        *m = nullptr;
    }
    wire.clear();
    inBuf.clear();
    slots.clear();
    positional.clear();
    named.clear();
    namedIndex.clear();
    fields.clear();
    fieldIndex.clear();
    outBuf.clear();
}

// --- prepare ------------------------------------------------------------------------

void FbQuery::Impl::prepare()
{
    if (stmt)
        return;
    FbDatabase::Impl* d = needDb();
    IAttachment* att = d->needAttachment();
    FbTransaction::Impl* t = needTr();
    if (!t->tra && autoStart)
        t->owner->start();

    // With paramCheck off, parsed.names stays empty, so no named parameters exist and only
    // positional access works.
    const QString text = lines.join(u'\n');
    fbtext::ParsedSql parsed;
    if (paramCheck)
        parsed = fbtext::translateParams(text);
    else
        parsed.sql = text;
    const QByteArray sql = fbtext::encode(parsed.sql, d->codec);

    // Preparing needs a transaction. Without an active one a short read-only
    // one serves: the statement outlives it, and parameters can be set
    // before the caller starts the real transaction.
    ITransaction* own = nullptr;
    if (!t->tra) {
        static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                            isc_tpb_rec_version, isc_tpb_nowait};
        own = att->startTransaction(st.get(), sizeof tpb, tpb);
        st.check();
    }
    stmt = att->prepare(st.get(), own ? own : t->tra, unsigned(sql.size()), sql.constData(), 3,
                        IStatement::PREPARE_PREFETCH_METADATA);
    // The error is captured before the commit below, because the commit reuses st and would
    // overwrite the prepare failure.
    const bool failed = st.failed();
    std::optional<FbError> error;
    if (failed)
        error = st.error();
    if (own) {
        own->commit(st.get());
        if (st.failed())
            own->release(); // it read nothing; the engine ends it with the attachment
    }
    if (failed) {
        stmt = nullptr;
        throw *error;
    }
    // A failure while describing leaves a half-filled state; unprepare frees the statement and
    // metadata before rethrowing.
    try {
        hasCursor = (stmt->getFlags(st.get()) & IStatement::FLAG_HAS_CURSOR) != 0;
        st.check();
        inMeta = stmt->getInputMetadata(st.get());
        st.check();
        outMeta = stmt->getOutputMetadata(st.get());
        st.check();
        describeParams();
        describeFields();
    } catch (...) {
        unprepare();
        throw;
    }

    for (int i = 0; i < int(slots.size()); ++i)
        positional.push_back(std::make_unique<ParamRef>(this, std::vector<int>{i}));
    // parsed.names runs parallel to the '?' placeholders, with an empty name for a plain '?'.
    // Names were uppercased by translateParams, and paramByName uppercases its lookup to match. A
    // repeated name adds its slot to the existing ParamRef; for example, ":A ... :A" yields one
    // named entry covering slots 0 and 1.
    for (int i = 0; i < int(slots.size()) && i < int(parsed.names.size()); ++i) {
        const QString& n = parsed.names[i];
        if (n.isEmpty())
            continue;
        auto it = namedIndex.constFind(n);
        if (it == namedIndex.constEnd()) {
            namedIndex.insert(n, int(named.size()));
            named.push_back(std::make_unique<ParamRef>(this, std::vector<int>{i}));
        } else {
            named[*it]->add(i);
        }
    }
}

Wire fbimpl::describe(IMessageMetadata* meta, unsigned i, Status& st)
{
    Wire w;
    // The nullable bit is cleared so the type compares equal to the SQL_* constants used
    // elsewhere.
    w.type = meta->getType(st.get(), i) & ~1u; // the low bit only says "nullable"
    st.check();
    w.subType = meta->getSubType(st.get(), i);
    st.check();
    w.length = meta->getLength(st.get(), i);
    st.check();
    w.scale = meta->getScale(st.get(), i);
    st.check();
    w.charset = meta->getCharSet(st.get(), i);
    st.check();
    return w;
}

void FbQuery::Impl::describeParams()
{
    const unsigned count = inMeta->getCount(st.get());
    st.check();
    slots.resize(count);
    for (unsigned i = 0; i < count; ++i)
        slots[i].described = describe(inMeta, i, st);
}

void FbQuery::Impl::describeFields()
{
    const unsigned count = outMeta->getCount(st.get());
    st.check();
    fields.resize(count);
    for (unsigned i = 0; i < count; ++i) {
        Field& f = fields[i];
        static_cast<Wire&>(f) = describe(outMeta, i, st);
        const char* alias = outMeta->getAlias(st.get(), i);
        st.check();
        f.name = QString::fromUtf8(alias);
        // An expression column with no alias falls back to the underlying field name.
        if (f.name.isEmpty()) {
            f.name = QString::fromUtf8(outMeta->getField(st.get(), i));
            st.check();
        }
        f.offset = outMeta->getOffset(st.get(), i);
        st.check();
        f.nullOffset = outMeta->getNullOffset(st.get(), i);
        st.check();
        // Blobs with a subtype other than 1 are read as Latin1, so each byte maps to one character
        // unchanged.
        if (f.type == SQL_BLOB && f.subType != 1)
            f.codec = fbtext::Codec::Latin1;
        else
            f.codec = fbtext::codecForCharset(f.charset, db->codec);
        // Only the low byte is the character set id, as in codecForCharset. Ids 4 (UTF8) and 3
        // (UNICODE_FSS) give the maximum bytes per character.
        const unsigned cs = f.charset & 0xFF;
        f.bytesPerChar = cs == 4 ? 4 : cs == 3 ? 3 : 1;
        // With duplicate column names, the first column keeps the name lookup.
        if (!fieldIndex.contains(f.name))
            fieldIndex.insert(f.name, int(i));
    }
    outBuf.assign(outMeta->getMessageLength(st.get()), 0);
    st.check();
}

// --- parameters ---------------------------------------------------------------------

void FbQuery::Impl::setValue(int index, Kind kind, qint64 i, double f)
{
    Slot& s = slots[size_t(index)];
    if (kind == Kind::Bool && s.described.type != SQL_BOOLEAN)
        kind = Kind::Int32; // other types take 1 and 0
    s.kind = kind;
    s.i = i;
    s.f = f;
    // Clearing bytes keeps an earlier text value from lingering in the slot.
    s.bytes.clear();
}

void FbQuery::Impl::setText(int index, const QString& v)
{
    Slot& s = slots[size_t(index)];
    const Wire& w = s.described;
    // Text goes in the parameter's own character set when this layer can
    // write it, otherwise in the connection's, and the engine converts.
    const bool own = (isText(w.type) || (w.type == SQL_BLOB && w.subType == 1)) && fbtext::isKnownCharset(w.charset);
    s.charset = own ? w.charset : db->charsetId;
    s.bytes = fbtext::encode(v, fbtext::codecForCharset(s.charset, db->codec));
    s.kind = Kind::Text;
}

void FbQuery::Impl::setBytes(int index, const QByteArray& v)
{
    Slot& s = slots[size_t(index)];
    // Raw bytes are marked as text, so buildInput sends them as a VARCHAR or writes them into a
    // blob, like strings.
    s.charset = 1; // OCTETS
    s.bytes = v;
    s.kind = Kind::Text;
}

ISC_QUAD FbQuery::Impl::writeBlob(ITransaction* tra, const QByteArray& data)
{
    ISC_QUAD id{};
    IBlob* blob = db->att->createBlob(st.get(), tra, &id, 0, nullptr);
    st.check();
    constexpr qsizetype chunk = 32768;
    // Data is written in 32 KiB segments. For example, 70000 bytes go as 32768, 32768 and 4464.
    // Empty data writes no segment and yields an empty blob.
    for (qsizetype pos = 0; pos < data.size(); pos += chunk) {
        const unsigned n = unsigned(std::min(chunk, data.size() - pos));
        blob->putSegment(st.get(), n, data.constData() + pos);
        if (st.failed()) {
            FbError e = st.error();
            blob->cancel(st.get());
            if (st.failed())
                blob->release(); // the first error is the one to report
            throw e;
        }
    }
    blob->close(st.get());
    if (st.failed()) {
        FbError e = st.error();
        blob->release();
        throw e;
    }
    return id;
}

// Works in two passes. The first computes a Wire for each slot and rebuilds wireMeta, inBuf and
// the slot offsets only when a Wire differs from the last run. The second writes null flags and
// values into inBuf. tra is needed because text for blob parameters is written as a new blob on
// every call.
void FbQuery::Impl::buildInput(ITransaction* tra)
{
    if (slots.empty())
        return;
    bool changed = wire.size() != slots.size() || !wireMeta;
    wire.resize(slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        Wire w;
        switch (s.kind) {
        case Kind::Unset:
        case Kind::Null:
            w = s.described;
            break;
        case Kind::Int32:
        case Kind::Bool:
            w = s.kind == Kind::Bool ? Wire{SQL_BOOLEAN, 1} : Wire{SQL_LONG, 4};
            break;
        case Kind::Int64:
            w = {SQL_INT64, 8};
            break;
        case Kind::Money:
            // A scale of -4 makes the engine read Currency's raw integer as raw × 10⁻⁴.
            w = {SQL_INT64, 8, 0, -4};
            break;
        case Kind::Double:
            w = {SQL_DOUBLE, 8};
            break;
        case Kind::Date:
            w = {SQL_TYPE_DATE, 4};
            break;
        case Kind::Time:
            w = {SQL_TYPE_TIME, 4};
            break;
        case Kind::Stamp:
            w = {SQL_TIMESTAMP, 8};
            break;
        case Kind::Text:
            if (s.described.type == SQL_BLOB) {
                w = s.described;
            } else {
                if (s.bytes.size() > qsizetype(kMaxVarchar))
                    truncationError();
                // Keep the message layout between runs: the parameter's own
                // size, or a rounded one for longer texts.
                const unsigned own = isText(s.described.type) ? s.described.length : 0;
                unsigned len = std::max(own, unsigned(s.bytes.size()));
                if (len > own)
                    len = std::max(len, roundUp(s.bytes.size()));
                if (wire[i].type == SQL_VARYING && wire[i].charset == s.charset && wire[i].length >= len)
                    len = wire[i].length;
                // The length never drops below 1, even for an empty text.
                w = {SQL_VARYING, std::max(len, 1u), s.charset};
            }
            break;
        }
        if (!(w == wire[i])) {
            wire[i] = w;
            changed = true;
        }
    }
    if (changed) {
        if (wireMeta)
            wireMeta->release();
        wireMeta = nullptr;
        // Building from inMeta keeps the parameter count and order the statement expects, while
        // the types and lengths come from the values.
        IMetadataBuilder* b = inMeta->getBuilder(st.get());
        st.check();
        try {
            for (unsigned i = 0; i < wire.size(); ++i) {
                const Wire& w = wire[i];
                b->setType(st.get(), i, w.type);
                st.check();
                b->setLength(st.get(), i, w.length);
                st.check();
                b->setScale(st.get(), i, unsigned(w.scale));
                st.check();
                b->setCharSet(st.get(), i, w.charset);
                st.check();
                b->setSubType(st.get(), i, w.subType);
                st.check();
            }
            wireMeta = b->getMetadata(st.get());
            st.check();
        } catch (...) {
            b->release();
            throw;
        }
        b->release();
        inBuf.assign(wireMeta->getMessageLength(st.get()), 0);
        st.check();
        for (unsigned i = 0; i < wire.size(); ++i) {
            slots[i].offset = wireMeta->getOffset(st.get(), i);
            st.check();
            slots[i].nullOffset = wireMeta->getNullOffset(st.get(), i);
            st.check();
        }
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        const Slot& s = slots[i];
        unsigned char* p = inBuf.data() + s.offset;
        const bool isNull = s.kind == Kind::Unset || s.kind == Kind::Null;
        // The null indicator is -1 for NULL and 0 otherwise. An Unset parameter is sent as NULL.
        store<short>(inBuf.data() + s.nullOffset, isNull ? -1 : 0);
        switch (s.kind) {
        case Kind::Unset:
        case Kind::Null:
            break;
        case Kind::Int32:
            store<qint32>(p, qint32(s.i));
            break;
        case Kind::Bool:
            store<unsigned char>(p, s.i ? 1 : 0);
            break;
        case Kind::Int64:
        case Kind::Money:
            store<qint64>(p, s.i);
            break;
        case Kind::Double:
            store<double>(p, s.f);
            break;
        case Kind::Date:
            store<ISC_DATE>(p, ISC_DATE(s.i));
            break;
        case Kind::Time:
            store<ISC_TIME>(p, ISC_TIME(s.i));
            break;
        case Kind::Stamp:
            store<ISC_DATE>(p, ISC_DATE(s.i >> 32));
            store<ISC_TIME>(p + sizeof(ISC_DATE), ISC_TIME(s.i & 0xFFFFFFFF));
            break;
        case Kind::Text:
            if (wire[i].type == SQL_BLOB) {
                store<ISC_QUAD>(p, writeBlob(tra, s.bytes));
            } else {
                // The VARCHAR is stored as a 2-byte length followed by the bytes. The length fits
                // because texts over kMaxVarchar were rejected in the first pass.
                store<unsigned short>(p, (unsigned short)s.bytes.size());
                std::memcpy(p + 2, s.bytes.constData(), size_t(s.bytes.size()));
            }
            break;
        }
    }
}

// --- running ------------------------------------------------------------------------

void FbQuery::Impl::fetch()
{
    const int r = rs->fetchNext(st.get(), outBuf.data());
    if (st.failed()) {
        rowValid = false;
        st.throwError();
    }
    // rowValid is true only for an actual row; end of data leaves it false, which eof() reports.
    rowValid = r == IStatus::RESULT_OK;
}

// --- FbQuery ------------------------------------------------------------------------

FbQuery::FbQuery(FbDatabase& db, FbTransaction& tr)
    : d(std::make_unique<Impl>())
{
    d->owner = this;
    d->db = db.impl();
    d->tr = tr.impl();
    // The query is refused if its transaction belongs to a different database.
    if (!d->db || !d->tr || d->tr->db != d->db)
        throw FbError::misuse(QStringLiteral("A query needs a transaction of its own database"));
    d->db->queries.push_back(d.get());
    d->tr->queries.push_back(d.get());
}

FbQuery::~FbQuery() = default;

FbQuery::FbQuery(FbQuery&& o) noexcept
    : d(std::move(o.d))
{
    // The Impl's owner back-pointer follows the move, so callbacks that go through owner reach the
    // new object.
    if (d)
        d->owner = this;
}

FbQuery& FbQuery::operator=(FbQuery&& o) noexcept
{
    if (this != &o) {
        d = std::move(o.d);
        if (d)
            d->owner = this;
    }
    return *this;
}

QString FbQuery::name() const { return live(d)->name; }
void FbQuery::setName(const QString& n) { live(d)->name = n; }
FbDatabase& FbQuery::database() const { return *live(d)->needDb()->owner; }
FbTransaction& FbQuery::transaction() const { return *live(d)->needTr()->owner; }

// Every SQL change unprepares, so the next use re-prepares with the new text.
void FbQuery::clearSql()
{
    live(d)->unprepare();
    d->lines.clear();
}

void FbQuery::addSql(const QString& line)
{
    live(d)->unprepare();
    d->lines << line;
}

void FbQuery::setSql(const QStringList& lines)
{
    live(d)->unprepare();
    d->lines = lines;
}

QStringList FbQuery::sql() const { return live(d)->lines; }

void FbQuery::setParamCheck(bool on)
{
    // Unprepares only when the setting actually changes, because translation alters both the SQL
    // text and the parameter names.
    if (live(d)->paramCheck != on)
        d->unprepare();
    d->paramCheck = on;
}

void FbQuery::setTrimTrailing(bool on) { live(d)->trim = on; }
void FbQuery::setAutoStart(bool on) { live(d)->autoStart = on; }
void FbQuery::setAutoCommit(bool on) { live(d)->autoCommit = on; }

void FbQuery::prepare() { live(d)->prepare(); }
bool FbQuery::isPrepared() const { return d && d->stmt; }

// Preparing on demand makes the parameter count reflect the current SQL.
int FbQuery::paramCount() const
{
    live(d)->prepare();
    return int(d->slots.size());
}

FbParam& FbQuery::param(int index)
{
    live(d)->prepare();
    if (index < 0 || size_t(index) >= d->positional.size())
        throw FbError::misuse(QStringLiteral("Query %1: no parameter number %2").arg(d->name).arg(index));
    return *d->positional[size_t(index)];
}

FbParam& FbQuery::paramByName(const QString& name)
{
    live(d)->prepare();
    auto it = d->namedIndex.constFind(name.toUpper());
    if (it == d->namedIndex.constEnd())
        throw FbError::misuse(QStringLiteral("Query %1: no parameter named %2").arg(d->name, name));
    return *d->named[size_t(*it)];
}

void FbQuery::execQuery()
{
    Impl* q = live(d);
    q->closeCursor();
    q->rowValid = false;
    q->affected.reset();
    // The transaction is obtained before prepare, so prepare uses the running transaction instead
    // of its short read-only one. buildInput then needs it for writing blobs.
    ITransaction* tra = q->activeTransaction();
    q->prepare();
    q->buildInput(tra);
    // A statement without parameters gets null metadata and a null buffer.
    IMessageMetadata* in = q->slots.empty() ? nullptr : q->wireMeta;
    void* inBuf = q->slots.empty() ? nullptr : q->inBuf.data();
    if (q->hasCursor) {
        IResultSet* rs = q->stmt->openCursor(q->st.get(), tra, in, inBuf, q->outMeta, 0);
        q->st.check();
        q->rs = rs;
        // The first row is fetched at once, so eof() is meaningful straight after execQuery.
        q->fetch();
        return;
    }
    const bool out = !q->fields.empty();
    q->stmt->execute(q->st.get(), tra, in, inBuf, out ? q->outMeta : nullptr, out ? q->outBuf.data() : nullptr);
    q->st.check();
    // Without a cursor, output is the single row the execute filled into outBuf, if the statement
    // has fields.
    q->rowValid = out;
    if (q->autoCommit) {
        // The affected count is read and cached before the commit, and rowsAffected returns this
        // cached value. The cursor path returns earlier and never auto-commits.
        q->affected = qint64(q->stmt->getAffectedRecords(q->st.get()));
        q->st.check();
        q->tr->owner->commit();
    }
}

bool FbQuery::isOpen() const { return d && d->rs; }
bool FbQuery::eof() const { return !d || !d->rowValid; }

void FbQuery::next()
{
    Impl* q = live(d);
    if (!q->rs)
        throw FbError::misuse(QStringLiteral("Query %1 is not open").arg(q->name));
    // Once the end has been reached, further calls do nothing instead of fetching past it.
    if (q->rowValid)
        q->fetch();
}

void FbQuery::close()
{
    live(d)->closeCursor();
    d->rowValid = false;
}

qint64 FbQuery::rowsAffected() const
{
    Impl* q = live(d);
    if (q->affected)
        return *q->affected;
    if (!q->stmt)
        return 0;
    const qint64 n = qint64(q->stmt->getAffectedRecords(q->st.get()));
    q->st.check();
    return n;
}

int FbQuery::fieldCount() const { return int(live(d)->fields.size()); }
QString FbQuery::fieldName(int index) const { return live(d)->field(index).name; }

int FbQuery::fieldIndex(const QString& name) const
{
    Impl* q = live(d);
    auto it = q->fieldIndex.constFind(name);
    // The uppercase retry lets a lowercase name find a column reported in uppercase.
    if (it == q->fieldIndex.constEnd())
        it = q->fieldIndex.constFind(name.toUpper());
    return it == q->fieldIndex.constEnd() ? -1 : *it;
}

int FbQuery::need(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw FbError::misuse(QStringLiteral("Query %1: no field named %2").arg(d->name, name));
    return i;
}

bool FbQuery::isNull(int index) const
{
    const Impl* q = live(d);
    return q->null(q->field(index));
}
