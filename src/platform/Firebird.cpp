/*
 * Connects the wrappers to the Firebird client's OO interface: it turns status vectors into
 * FbError, builds attachment and transaction parameter blocks from "key=value" lines, and runs
 * attach, detach, drop, start, commit and rollback. Each FbDatabase and FbTransaction owns an
 * Impl. A database Impl keeps raw pointers to the Impls of its transactions and queries, and a
 * transaction Impl keeps pointers to its queries and its database, so whichever dies first can
 * unhook the others. Ending an attachment unprepares its queries and closes cursors before rolling
 * back; ending a transaction closes its cursors first. A rollback or detach that fails because the
 * connection is lost only releases the handle; other failures are thrown once cleanup is done.
 */
#include "platform/FirebirdImpl.h"

#include <algorithm>
#include <optional>

using namespace Firebird;
using fbimpl::live;

// --- status and errors -------------------------------------------------------

namespace fbimpl {

IMaster* master()
{
    // A function-local static, fetched once on first use; every later call returns the same
    // master.
    static IMaster* m = fb_get_master_interface();
    return m;
}

IUtil* util()
{
    static IUtil* u = master()->getUtilInterface();
    return u;
}

// m_status is declared before m_wrapper, so it is already set when the wrapper is built around it.
Status::Status()
    : m_status(master()->getStatus())
    , m_wrapper(m_status)
{
}

Status::~Status()
{
    // The status the constructor obtained is disposed here, once; the wrapper only points at it.
    m_status->dispose();
}

FbError Status::error() const
{
    std::vector<long> codes;
    const intptr_t* v = m_wrapper.getErrors();
    // The vector is a run of kind/argument entries ended by isc_arg_end. Only gds codes are kept,
    // in order: {isc_arg_gds, FbCode::NoDup, isc_arg_string, ptr, isc_arg_end} yields {NoDup}.
    while (v && *v != isc_arg_end) {
        const intptr_t kind = *v++;
        switch (kind) {
        case isc_arg_gds:
            codes.push_back(long(*v++));
            break;
        case isc_arg_cstring:
            // A counted string takes two entries, so skipping only one would misread every later
            // kind.
            v += 2; // length, pointer
            break;
        default:
            ++v; // one argument: string, number, interpreted text, OS code, SQLSTATE
            break;
        }
    }
    char buffer[4096];
    const unsigned len = util()->formatStatus(buffer, sizeof buffer - 1, &m_wrapper);
    // The length is clamped so the terminator always lands inside the buffer, whatever
    // formatStatus reports.
    buffer[std::min<unsigned>(len, sizeof buffer - 1)] = 0;
    // decodeMessage chooses between UTF-8 and Windows-1252 for the formatted text.
    return FbError(std::move(codes), fbtext::decodeMessage(QByteArray(buffer)).trimmed());
}

void Status::throwError() const
{
    throw error();
}

}

// what() gets the UTF-8 form of the text; text() keeps the QString itself.
FbError::FbError(std::vector<long> codes, const QString& text)
    : std::runtime_error(text.toStdString())
    , m_codes(std::move(codes))
    , m_text(text)
{
}

bool FbError::hasCode(long c) const
{
    return std::find(m_codes.begin(), m_codes.end(), c) != m_codes.end();
}

bool FbError::isConnectionLost() const
{
    static constexpr long lost[] = {
        335544324, // isc_bad_db_handle
        335544528, // isc_shutdown
        335544648, // isc_conn_lost
        335544721, // isc_network_error
        335544726, // isc_net_read_err
        335544727, // isc_net_write_err
        335544741, // isc_lost_db_connection
        335544856, // isc_att_shutdown
    };
    // A lost-connection code counts wherever it sits in the vector, not only as the first code.
    return std::any_of(std::begin(lost), std::end(lost), [this](long c) { return hasCode(c); });
}

// --- parameter lines ---------------------------------------------------------

namespace {

// "key=value" with the key in lower case and an optional isc_dpb_ / isc_tpb_
// prefix dropped. The value is kept as written: a password may hold blanks.
std::pair<QString, QString> splitLine(const QString& line, QLatin1StringView prefix)
{
    const qsizetype eq = line.indexOf(u'=');
    // Example: "  ISC_DPB_User_Name= Ann " gives key "user_name" and value " Ann ". The prefix is
    // compared after lowering, so callers pass it in lower case. A line without "=" gives a null
    // value.
    QString key = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
    if (key.startsWith(prefix))
        key = key.mid(prefix.size());
    return {key, eq < 0 ? QString() : line.mid(eq + 1)};
}

struct TpbWord {
    const char* name;
    unsigned char tag;
};

// The only words setParams accepts; start() maps each to its tag.
constexpr TpbWord kTpbWords[] = {
    {"write", isc_tpb_write},
    {"read", isc_tpb_read},
    {"nowait", isc_tpb_nowait},
    {"wait", isc_tpb_wait},
    {"rec_version", isc_tpb_rec_version},
    {"no_rec_version", isc_tpb_no_rec_version},
    {"read_committed", isc_tpb_read_committed},
    {"concurrency", isc_tpb_concurrency},
    {"consistency", isc_tpb_consistency},
};

// A builder that is disposed whatever happens.
struct Xpb {
    IXpbBuilder* b;
    Xpb(fbimpl::Status& st, unsigned kind)
    {
        // When check() throws, the constructor never finished, so the destructor does not run and
        // nothing is disposed.
        b = fbimpl::util()->getXpbBuilder(st.get(), kind, nullptr, 0);
        st.check();
    }
    ~Xpb() { b->dispose(); }
};

}

// --- FbDatabase ----------------------------------------------------------------

FbDatabase::Impl::~Impl()
{
    try {
        // release() may throw after it has already cleared the handles; the error is dropped here.
        release();
    } catch (const FbError&) {
        // A destructor cannot report: whatever failed here, the attachment is gone.
    }
    // Surviving transactions lose their database pointer, so needDatabase() throws instead of
    // following a freed Impl.
    for (FbTransaction::Impl* t : transactions)
        t->db = nullptr;
    for (FbQuery::Impl* q : queries)
        fbQueryDatabaseGone(q);
}

IAttachment* FbDatabase::Impl::needAttachment() const
{
    if (!att)
        throw FbError::misuse(QStringLiteral("The database %1 is not connected").arg(name));
    return att;
}

void FbDatabase::Impl::attach(bool create, int pageSize, const QString& charset)
{
    if (att)
        throw FbError::misuse(QStringLiteral("The database %1 is already connected").arg(name));
    if (name.isEmpty())
        throw FbError::misuse(QStringLiteral("No database name was given"));

    // The builder is disposed when this function returns or throws.
    Xpb dpb(st, IXpbBuilder::DPB);
    // NONE is used when no lc_ctype line is given.
    QString ctype = QStringLiteral("NONE");
    auto str = [&](unsigned char tag, const QString& value) {
        dpb.b->insertString(st.get(), tag, value.toUtf8().constData());
        st.check();
    };
    // Blank lines are skipped. An unknown key throws before any server is contacted.
    for (const QString& line : params) {
        if (line.trimmed().isEmpty())
            continue;
        const auto [key, value] = splitLine(line, QLatin1StringView("isc_dpb_"));
        if (key == u"lc_ctype")
            ctype = value.trimmed().toUpper();
        else if (key == u"user_name" || key == u"user") {
            // The engine takes the names of a connection as UTF-8 (the
            // Windows client converts them from the ANSI code page first)
            // and keeps at most 31 bytes of a user name: a longer one is
            // refused here, before it reaches a server.
            if (value.toUtf8().size() > 31)
                throw FbError::misuse(QStringLiteral("The user name takes more than 31 bytes"));
            str(isc_dpb_user_name, value);
        }
        else if (key == u"password")
            str(isc_dpb_password, value);
        else if (key == u"sql_role_name")
            str(isc_dpb_sql_role_name, value);
        else if (key == u"force_write") {
            // "force_write=0" turns synchronous writes off for the database
            // file itself (kept in its header); throw-away databases want it.
            dpb.b->insertInt(st.get(), isc_dpb_force_write, value.toInt() ? 1 : 0);
            st.check();
        }
        else
            throw FbError::misuse(QStringLiteral("Unknown connection parameter: %1").arg(line));
    }
    // lc_ctype is always inserted, after the loop, so the default NONE reaches the server too.
    str(isc_dpb_lc_ctype, ctype);
    dpb.b->insertInt(st.get(), isc_dpb_sql_dialect, 3);
    st.check();
    dpb.b->insertTag(st.get(), isc_dpb_utf8_filename);
    st.check();
    // Page size and default character set go in only on create; connect() passes 0 and an empty
    // string, which are never used.
    if (create) {
        dpb.b->insertInt(st.get(), isc_dpb_page_size, pageSize);
        st.check();
        str(isc_dpb_set_db_charset, charset);
    }
    const unsigned len = dpb.b->getBufferLength(st.get());
    st.check();
    // The buffer belongs to the builder and stays valid until dpb is destroyed, after the attach
    // call.
    const unsigned char* buf = dpb.b->getBuffer(st.get());
    st.check();

    // The dispatcher picks the provider: a "host:" or "host/port:" prefix goes
    // to a server, a plain path to the embedded engine.
    IProvider* prov = fbimpl::master()->getDispatcher();
    const QByteArray file = name.toUtf8();
    att = create ? prov->createDatabase(st.get(), file.constData(), len, buf)
                 : prov->attachDatabase(st.get(), file.constData(), len, buf);
    prov->release();
    if (st.failed()) {
        // Cleared on failure so isConnected() stays false.
        att = nullptr;
        st.throwError();
    }
    charsetId = fbtext::charsetIdForName(ctype);
    // NONE and unknown character sets fall back to Cp1252.
    codec = fbtext::codecForCharset(charsetId, fbtext::Codec::Cp1252);
}

void FbDatabase::Impl::release()
{
    // With no attachment this does nothing, so disconnecting twice is harmless.
    if (!att)
        return;
    for (FbQuery::Impl* q : queries)
        fbQueryUnprepare(q);
    // Only the first error that is not a lost connection is kept; cleanup still goes through every
    // transaction and the detach before it is thrown.
    std::optional<FbError> first;
    for (FbTransaction::Impl* t : transactions) {
        if (!t->tra)
            continue;
        t->closeCursors();
        t->tra->rollback(t->st.get());
        if (t->st.failed()) {
            FbError e = t->st.error();
            if (!e.isConnectionLost() && !first)
                first = e;
            // The handle is released here only after a failed rollback.
            t->tra->release();
        }
        // Cleared either way, so the transaction's destructor does not roll back again.
        t->tra = nullptr;
    }
    att->detach(st.get());
    if (st.failed()) {
        FbError e = st.error();
        // A lost connection has nothing left to close; the handle is just freed.
        if (!e.isConnectionLost() && !first)
            first = e;
        att->release();
    }
    // Cleared before throwing, so a later call does not try to detach again.
    att = nullptr;
    if (first)
        throw *first;
}

FbDatabase::FbDatabase()
    : d(std::make_unique<Impl>())
{
    // The back pointer lets FbTransaction::database() return the wrapper itself.
    d->owner = this;
}

FbDatabase::~FbDatabase() = default;

FbDatabase::FbDatabase(FbDatabase&& o) noexcept
    : d(std::move(o.d))
{
    // A moved-from object has a null d; owner is repointed to the new wrapper.
    if (d)
        d->owner = this;
}

FbDatabase& FbDatabase::operator=(FbDatabase&& o) noexcept
{
    if (this != &o) {
        // Assigning over a connected database destroys its old Impl, whose destructor releases
        // that attachment.
        d = std::move(o.d);
        if (d)
            d->owner = this;
    }
    return *this;
}

void FbDatabase::setDatabaseName(const QString& name) { live(d)->name = name; }
QString FbDatabase::databaseName() const { return live(d)->name; }
void FbDatabase::setParams(const QStringList& lines) { live(d)->params = lines; }
QStringList FbDatabase::params() const { return live(d)->params; }
void FbDatabase::connect() { live(d)->attach(false, 0, QString()); }
void FbDatabase::disconnect() { live(d)->release(); }
// No live() here: a moved-from object reports false instead of throwing.
bool FbDatabase::isConnected() const { return d && d->att; }

void FbDatabase::ping()
{
    Impl* p = live(d);
    p->needAttachment()->ping(p->st.get());
    p->st.check();
}

void FbDatabase::create(int pageSize, const QString& defaultCharset)
{
    live(d)->attach(true, pageSize, defaultCharset);
}

void FbDatabase::dropDatabase()
{
    Impl* p = live(d);
    IAttachment* att = p->needAttachment();
    for (FbQuery::Impl* q : p->queries)
        fbQueryUnprepare(q);
    for (FbTransaction::Impl* t : p->transactions) {
        if (t->tra) {
            t->closeCursors();
            // Rollback errors are not kept; a failed handle is released and the drop's own status
            // decides what is thrown.
            t->tra->rollback(t->st.get());
            if (t->st.failed())
                t->tra->release(); // the drop below reports what matters
            t->tra = nullptr;
        }
    }
    att->dropDatabase(p->st.get());
    p->st.check();
    // Cleared only after a successful drop; on failure att stays, although the transactions have
    // already been rolled back.
    p->att = nullptr;
}

// --- FbTransaction -------------------------------------------------------------

FbTransaction::Impl::~Impl()
{
    if (tra) {
        closeCursors();
        tra->rollback(st.get());
        if (st.failed())
            tra->release(); // nothing to report from a destructor; the server ends it with the attachment
        tra = nullptr;
    }
    for (FbQuery::Impl* q : queries)
        fbQueryTransactionGone(q);
    // Taking itself off the database's list keeps the database from reaching a freed Impl later.
    if (db)
        std::erase(db->transactions, this);
}

FbDatabase::Impl* FbTransaction::Impl::needDatabase() const
{
    if (!db)
        throw FbError::misuse(QStringLiteral("The transaction's database no longer exists"));
    return db;
}

void FbTransaction::Impl::closeCursors()
{
    for (FbQuery::Impl* q : queries)
        fbQueryCloseCursor(q);
}

FbTransaction::FbTransaction(FbDatabase& db, const QStringList& params)
    : d(std::make_unique<Impl>())
{
    d->owner = this;
    d->db = db.impl();
    // This throws before push_back. If setParams throws after it, d already exists, so the Impl's
    // destructor takes it off the list again.
    if (!d->db)
        throw FbError::misuse(QStringLiteral("The database object was moved from"));
    d->db->transactions.push_back(d.get());
    setParams(params);
}

FbTransaction::~FbTransaction() = default;

FbTransaction::FbTransaction(FbTransaction&& o) noexcept
    : d(std::move(o.d))
{
    if (d)
        d->owner = this;
}

FbTransaction& FbTransaction::operator=(FbTransaction&& o) noexcept
{
    if (this != &o) {
        d = std::move(o.d);
        // Assigning over an active transaction destroys its old Impl, which rolls it back.
        if (d)
            d->owner = this;
    }
    return *this;
}

QStringList FbTransaction::defaultParams()
{
    return {QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("rec_version"),
            QStringLiteral("read_committed")};
}

void FbTransaction::setParams(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QString key = splitLine(line, QLatin1StringView("isc_tpb_")).first;
        // Blank lines give an empty key and pass; "isc_tpb_Write" is accepted, and any text after
        // "=" is ignored.
        if (!key.isEmpty() && std::none_of(std::begin(kTpbWords), std::end(kTpbWords),
                                           [&](const TpbWord& w) { return key == QLatin1StringView(w.name); }))
            throw FbError::misuse(QStringLiteral("Unknown transaction parameter: %1").arg(line));
    }
    live(d)->params = lines;
}

QStringList FbTransaction::params() const { return live(d)->params; }

FbDatabase& FbTransaction::database() const
{
    // Throws when the database is gone; otherwise returns the database's wrapper.
    return *live(d)->needDatabase()->owner;
}

bool FbTransaction::isActive() const { return d && d->tra; }

void FbTransaction::start()
{
    Impl* p = live(d);
    // The database and the attachment are checked before the transaction's own state.
    IAttachment* att = p->needDatabase()->needAttachment();
    if (p->tra)
        throw FbError::misuse(QStringLiteral("The transaction is already active"));
    Xpb tpb(p->st, IXpbBuilder::TPB);
    for (const QString& line : p->params) {
        const QString key = splitLine(line, QLatin1StringView("isc_tpb_")).first;
        // Each recognised word adds its tag in the order written; a repeated word adds its tag
        // again.
        for (const TpbWord& w : kTpbWords) {
            if (key == QLatin1StringView(w.name)) {
                tpb.b->insertTag(p->st.get(), w.tag);
                p->st.check();
            }
        }
    }
    const unsigned len = tpb.b->getBufferLength(p->st.get());
    p->st.check();
    const unsigned char* buf = tpb.b->getBuffer(p->st.get());
    p->st.check();
    ITransaction* t = att->startTransaction(p->st.get(), len, buf);
    p->st.check();
    // Set only after a successful start, so a failure leaves the transaction inactive.
    p->tra = t;
}

static ITransaction* activeTransaction(FbTransaction::Impl* p)
{
    if (!p->tra)
        throw FbError::misuse(QStringLiteral("The transaction is not active"));
    return p->tra;
}

void FbTransaction::commit()
{
    Impl* p = live(d);
    ITransaction* t = activeTransaction(p);
    p->closeCursors();
    t->commit(p->st.get());
    p->st.check();
    // Cleared only after check(), so a failed commit leaves the transaction active, ready for a
    // rollback.
    p->tra = nullptr;
}

void FbTransaction::commitRetaining()
{
    Impl* p = live(d);
    // Cursors stay open and the handle stays set.
    activeTransaction(p)->commitRetaining(p->st.get());
    p->st.check();
}

void FbTransaction::rollback()
{
    Impl* p = live(d);
    ITransaction* t = activeTransaction(p);
    p->closeCursors();
    t->rollback(p->st.get());
    if (p->st.failed()) {
        FbError e = p->st.error();
        // Any other failure is thrown and leaves tra set; a lost connection is absorbed and the
        // transaction becomes inactive.
        if (!e.isConnectionLost())
            throw e;
        // The server already ended it with the connection: free the handle.
        t->release();
    }
    p->tra = nullptr;
}

// --- local paths -----------------------------------------------------------------

bool fbIsLocalPath(const QString& name)
{
    // UNC names ("\\\\host\\path") and URLs are never local.
    if (name.isEmpty() || name.startsWith(QStringLiteral("\\\\")) || name.contains(QStringLiteral("://")))
        return false;
    // A colon after the first character names a host; one right after a
    // single letter is a Windows drive.
    const qsizetype colon = name.indexOf(u':');
    // "/data/x.fdb" has no colon and is local; "C:\\data\\x.fdb" has its colon after one letter
    // and is local; "srv:/data" and "srv/3050:/x" name hosts.
    return colon < 0 || (colon == 1 && name.front().isLetter());
}

QString fbLocalServer()
{
    const QString configured = qEnvironmentVariable("MERVANE_LOCAL_SERVER");
    // "-" gives an empty string, meaning no server; an unset or empty variable gives "localhost".
    if (configured == u"-")
        return {};
    return configured.isEmpty() ? QStringLiteral("localhost") : configured;
}

// --- identifiers ---------------------------------------------------------------

QString fbQuoteIdentifier(const QString& name)
{
    // Catalogue names come blank-padded; the padding is not part of the name.
    QString n = name;
    qsizetype end = n.size();
    // Only trailing blanks are dropped; leading ones stay. "MY\"NAME   " becomes "\"MY\"\"NAME\"".
    while (end > 0 && n[end - 1] == u' ')
        --end;
    n.truncate(end);
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}
