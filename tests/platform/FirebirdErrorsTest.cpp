// Transactions, the codes of Firebird errors, and misuse of the layer.
#include "FbTestDb.h"

#include <functional>

namespace {

// Gives each test a fresh database. Table p has rows 1 'a' and 2 'b' and a unique index on u, and
// c.p_id references p. A second attachment comes from t.connectAgain().
class FirebirdErrors : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.exec({"create table p (id integer not null primary key, u varchar(10))",
                "create unique index p_u on p (u)",
                "create table c (id integer not null primary key, p_id integer references p (id))",
                "insert into p values (1, 'a')", "insert into p values (2, 'b')"});
    }
    // Counts rows in a table through t.value; it is used after rollbacks to show which rows were
    // kept.
    qint64 count(const QString& table) { return t.value("select count(*) from " + table).toLongLong(); }

    FbTestDb t;
};

TEST_F(FirebirdErrors, ConstraintViolationsCarryTheirCodes)
{
    struct Case {
        const char* statement;
        long code;
        const char* text;
    };
    // Each statement breaks a different rule on the rows from SetUp: id 1 repeats the primary key,
    // 'a' repeats the unique index p_u, and 99 names no parent. Each gives its own primary code.
    const Case cases[] = {
        {"insert into p values (1, 'x')", FbCode::UniqueViolation, "violation of PRIMARY or UNIQUE KEY"},
        {"insert into p values (3, 'a')", FbCode::NoDup, "attempt to store duplicate value"},
        {"insert into c values (1, 99)", FbCode::ForeignKey, "violation of FOREIGN KEY constraint"},
    };
    // A committed child row for parent 2, so that the delete further down meets the foreign key.
    t.exec({"insert into c values (5, 2)"});
    FbTransaction tr(t.db);
    tr.start();
    FbQuery q(t.db, tr);
    // One query object is used for every case, so a failed execution must leave it ready for the
    // next setSql.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        q.setSql({c.statement});
        // fbErrorOf runs the lambda and returns the FbError it throws.
        const FbError e = fbErrorOf([&] { q.execQuery(); });
        EXPECT_EQ(e.code(), c.code);
        EXPECT_TRUE(e.text().contains(c.text)) << e.text().toStdString();
        EXPECT_GE(e.codes().size(), 2u); // the key value comes as a second code
        // The primary code is the first entry of codes(), so either one can be tested.
        EXPECT_EQ(e.codes().front(), e.code());
        EXPECT_FALSE(e.isConnectionLost());
    }
    // Deleting a referenced row is refused by the foreign key as well.
    q.setSql({"delete from p where id = 2"});
    EXPECT_EQ(fbErrorOf([&] { q.execQuery(); }).code(), FbCode::ForeignKey);
    EXPECT_TRUE(tr.isActive()); // an error leaves the transaction to its owner
}

TEST_F(FirebirdErrors, RowLockedByAnotherConnectionFailsAtOnce)
{
    // Row 1 is updated and left uncommitted, so it stays locked for the rest of the test.
    FbTransaction mine(t.db);
    mine.start();
    FbQuery upd(t.db, mine);
    upd.setSql({"update p set u = 'z' where id = 1"});
    upd.execQuery();

    // A second attachment whose transactions compete with mine for row 1.
    FbDatabase other = t.connectAgain();
    FbTransaction theirs(other); // write, nowait, rec_version, read_committed
    theirs.start();
    FbQuery q(other, theirs);
    // Reading the last committed version does not wait either.
    q.setSql({"select u from p where id = 1"});
    q.execQuery();
    // The reader sees the committed 'a', not the uncommitted 'z'.
    EXPECT_EQ(q.asString(0), "a");

    // A transaction that waited would block this thread for good (the
    // other transaction is ours): the test ends only because none waits.
    for (const char* statement : {"update p set u = 'y' where id = 1", "delete from p where id = 1",
                                  "select u from p where id = 1 with lock"}) {
        SCOPED_TRACE(statement);
        q.setSql({statement});
        // Each statement needs a lock on row 1, which mine holds.
        const FbError e = fbErrorOf([&] { q.execQuery(); });
        // Firebird 3 reports a no-wait row conflict as "deadlock", then
        // "update conflicts with concurrent update", then the other transaction.
        EXPECT_EQ(e.code(), FbCode::Lock);
        EXPECT_TRUE(e.hasCode(335544451)); // isc_update_conflict
        EXPECT_TRUE(e.hasCode(FbCode::ConcurrentTransaction));
    }

    // "lock conflict on no wait transaction" is what a table reservation meets.
    FbTransaction reserving(other, {"read", "nowait", "consistency"});
    const FbError e = fbErrorOf([&] {
        reserving.start();
        FbQuery r(other, reserving);
        r.setSql({"select count(*) from p"});
        r.execQuery();
    });
    // Only the primary code is checked for the reservation conflict.
    EXPECT_EQ(e.code(), FbCode::UpdateConflict);
}

// With autoStart and autoCommit, execQuery starts tr on its own and commits after each insert.
TEST_F(FirebirdErrors, AutoCommitCommitsEachStatement)
{
    FbTransaction tr(t.db);
    FbQuery q(t.db, tr);
    q.setAutoStart(true);
    q.setAutoCommit(true);
    q.setSql({"insert into p values (:id, null)"});
    for (int id : {10, 11}) {
        q.paramByName("id").setInt(id);
        q.execQuery();
        EXPECT_FALSE(tr.isActive());
    }
    // A separate attachment sees both rows, so they were committed and not just visible inside tr.
    FbDatabase other = t.connectAgain();
    EXPECT_EQ(FbTestDb::value(other, "select count(*) from p where id >= 10"), 2);
    // A select is not committed under its own open cursor.
    q.setSql({"select id from p order by id"});
    q.execQuery();
    EXPECT_TRUE(tr.isActive());
    // The cursor can still be read: the first row in id order is 1.
    EXPECT_EQ(q.asInteger(0), 1);
}

TEST_F(FirebirdErrors, TransactionsRollBackWhenDestroyedOrDisconnected)
{
    {
        FbTransaction tr(t.db);
        tr.start();
        FbQuery q(t.db, tr);
        q.setSql({"insert into p values (20, null)"});
        q.execQuery();
    }
    // Insert 20 was undone when tr went out of scope, so only the two rows from SetUp remain.
    EXPECT_EQ(count("p"), 2);

    FbTransaction tr(t.db);
    tr.start();
    FbQuery q(t.db, tr);
    q.setSql({"insert into p values (21, null)"});
    q.execQuery();
    q.setSql({"select id from p"});
    q.execQuery();
    // Disconnecting while tr is active and q holds an open cursor ends all three states below.
    t.db.disconnect();
    EXPECT_FALSE(tr.isActive());
    EXPECT_FALSE(q.isOpen());
    EXPECT_FALSE(q.isPrepared());
    t.db.connect();
    // Row 21 is gone as well, so the disconnect rolled tr back.
    EXPECT_EQ(count("p"), 2);
    // The same objects work again on the new attachment.
    tr.start();
    // q still holds the select, so execQuery runs it again through tr on the new attachment.
    q.execQuery();
    EXPECT_EQ(q.asInteger(0), 1);
}

TEST_F(FirebirdErrors, SeveralTransactionsShareOneConnection)
{
    FbTransaction writer(t.db);
    // Read committed with rec_version lets the reader see each commit of the writer without
    // waiting on its uncommitted rows.
    FbTransaction reader(t.db, {"read", "nowait", "rec_version", "read_committed"});
    writer.start();
    reader.start();
    FbQuery w(t.db, writer);
    FbQuery r(t.db, reader);
    w.setSql({"insert into p values (30, null)"});
    w.execQuery();
    r.setSql({"select count(*) from p"});
    r.execQuery();
    // Row 30 is not committed yet, so the count is still 2.
    EXPECT_EQ(r.asInteger(0), 2);
    // commitRetaining commits row 30 but keeps writer active, so w can go on in the same
    // transaction.
    writer.commitRetaining();
    EXPECT_TRUE(writer.isActive());
    r.execQuery();
    EXPECT_EQ(r.asInteger(0), 3);
    w.setSql({"insert into p values (31, null)"});
    w.execQuery();
    // The rollback discards only row 31, because row 30 was already committed; the count stays at
    // 3.
    writer.rollback();
    r.execQuery();
    EXPECT_EQ(r.asInteger(0), 3);
    r.setSql({"delete from p"});
    EXPECT_NE(fbErrorOf([&] { r.execQuery(); }).code(), 0); // a read-only transaction
    reader.commit();
    EXPECT_FALSE(reader.isActive());
}

// Each case is caught by the layer itself, as the code 0 and the empty codes list show.
TEST_F(FirebirdErrors, MisuseThrowsWithCodeZero)
{
    FbTransaction tr(t.db);
    FbQuery q(t.db, tr);
    q.setSql({"select id from p where id = :id"});
    // "sometimes" is not a known transaction parameter, so the constructor throws.
    auto unknownTx = [&] { FbTransaction bad(t.db, {"write", "sometimes"}); };
    // The cases run in order and share state. "unknown field" starts tr, so "start twice" fails;
    // the disconnect in "query on a closed connection" is what makes "transaction on a closed
    // connection" fail.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"exec without an active transaction", [&] { q.execQuery(); }},
        {"commit when not active", [&] { tr.commit(); }},
        {"rollback when not active", [&] { tr.rollback(); }},
        {"unknown parameter", [&] { q.paramByName("nombre"); }},
        {"parameter number out of range", [&] { q.param(1); }},
        {"unknown field", [&] { tr.start(); q.execQuery(); q.asString("NOMBRE"); }},
        {"field number out of range", [&] { q.asInteger(1); }},
        {"start twice", [&] { tr.start(); }},
        {"next on a closed query", [&] { q.close(); q.next(); }},
        {"unknown transaction parameter", unknownTx},
        {"connect twice", [&] { t.db.connect(); }},
        {"query on a closed connection", [&] { t.db.disconnect(); q.execQuery(); }},
        {"transaction on a closed connection", [&] { tr.start(); }},
        {"unknown connection parameter", [&] { t.db.setParams({"lc_ctype=None", "colour=blue"}); t.db.connect(); }},
        {"no database name", [] { FbDatabase none; none.connect(); }},
    };
    for (const auto& [what, run] : cases) {
        SCOPED_TRACE(what);
        const FbError e = fbErrorOf(run);
        EXPECT_EQ(e.code(), 0) << e.text().toStdString();
        EXPECT_TRUE(e.codes().empty());
        EXPECT_FALSE(e.text().isEmpty());
    }
}

TEST_F(FirebirdErrors, ObjectsOutlivingTheirDatabaseThrowInsteadOfCrashing)
{
    auto db = std::make_unique<FbDatabase>(t.connectAgain());
    auto tr = std::make_unique<FbTransaction>(*db);
    FbQuery q(*db, *tr);
    q.setSql({"select count(*) from p"});
    tr->start();
    q.execQuery();
    // Destroying the transaction closes the query's open cursor.
    tr.reset();
    EXPECT_FALSE(q.isOpen());
    // q's transaction no longer exists, so execQuery throws a layer error instead of using it.
    EXPECT_EQ(fbErrorOf([&] { q.execQuery(); }).code(), 0);
    FbTransaction orphan(*db);
    // orphan outlives its database, and so does q.
    db.reset();
    EXPECT_EQ(fbErrorOf([&] { orphan.start(); }).code(), 0);
    // Once the database is destroyed, even asking q for it throws.
    EXPECT_EQ(fbErrorOf([&] { q.database(); }).code(), 0);
}

// After the moves, q2 refers to db2 and tr2, so the links between objects follow the move.
TEST_F(FirebirdErrors, MovedObjectsKeepWorking)
{
    FbDatabase db = t.connectAgain();
    FbTransaction tr(db);
    FbQuery q(db, tr);
    FbDatabase db2 = std::move(db);
    FbTransaction tr2 = std::move(tr);
    FbQuery q2 = std::move(q);
    EXPECT_EQ(&q2.database(), &db2);
    EXPECT_EQ(&q2.transaction(), &tr2);
    EXPECT_FALSE(db.isConnected()); // NOLINT(bugprone-use-after-move): moved-from is empty
    // Trying to connect the moved-from database gives a layer error.
    EXPECT_EQ(fbErrorOf([&] { db.connect(); }).code(), 0);
    q2.setAutoStart(true);
    q2.setSql({"select count(*) from p"});
    // autoStart starts tr2 on db2, which is still connected after the move.
    q2.execQuery();
    EXPECT_EQ(q2.asInteger(0), 2);
}

TEST(FirebirdNames, QuotedIdentifiers)
{
    const std::pair<const char*, const char*> cases[] = {
        {"ARTICULOS", "\"ARTICULOS\""},
        {"CLAVES_ARTICULOS               ", "\"CLAVES_ARTICULOS\""},
        {"Mixed Case", "\"Mixed Case\""},
        {"MY\"NAME", "\"MY\"\"NAME\""},
    };
    // Trailing blanks are dropped, case and inner spaces are kept, and an inner double quote is
    // doubled: MY"NAME becomes "MY""NAME".
    for (const auto& [in, out] : cases)
        EXPECT_EQ(fbQuoteIdentifier(in), out) << in;
}

TEST_F(FirebirdErrors, QuotedCatalogueNamesWorkInStatements)
{
    t.exec({"create table \"Tabla rara\" (\"Col\"\"x\" integer)", "insert into \"Tabla rara\" values (4)"});
    FbTransaction tr(t.db);
    FbQuery q(t.db, tr);
    q.setAutoStart(true);
    q.setSql({"select trim(rdb$relation_name), rdb$field_name from rdb$relation_fields",
              "where rdb$relation_name = 'Tabla rara'"});
    q.execQuery();
    const QString table = q.asString(0);
    const QString column = q.asString(1);
    // The SQL trims the table name but not rdb$field_name, so the quoting has to drop the padding
    // on the column name.
    q.setSql({"select " + fbQuoteIdentifier(column) + " from " + fbQuoteIdentifier(table)});
    q.execQuery();
    EXPECT_EQ(q.asInteger(0), 4);
}

TEST_F(FirebirdErrors, SyntaxErrorsComeFromTheEngine)
{
    FbTransaction tr(t.db);
    FbQuery q(t.db, tr);
    q.setAutoStart(true);
    q.setSql({"select nada from p"});
    const FbError e = fbErrorOf([&] { q.execQuery(); });
    EXPECT_EQ(e.code(), 335544569); // isc_dsql_error
    EXPECT_TRUE(e.text().contains("NADA")) << e.text().toStdString();
    // A statement that fails to prepare leaves q unprepared.
    EXPECT_FALSE(q.isPrepared());
}

}
