// Values through parameters and fields: every type, nulls, conversions,
// named parameters, text encodings, blobs, many rows.
#include "FbTestDb.h"


namespace {

// One round-trip case: the column type, the value to write, and what the read must give.
struct TypeCase {
    const char* sqlType;
    QVariant value;    // written with setValue
    QVariant expected; // read back with asVariant
    QString text;      // read back with asString
};

// The 123 milliseconds show whether fractions of a second survive in TIMESTAMP.
const QDateTime kStamp(QDate(1999, 12, 31), QTime(23, 59, 58, 123));

std::vector<TypeCase> typeCases()
{
    // Money raws are in ten-thousandths: raw -12345 is -1.2345, stored by DECIMAL(9,2) as -1.23
    // (raw -12300). The BIGINT value is 2^53 + 1, which a double cannot hold. Text reads use
    // dd/MM/yyyy, TIME drops milliseconds, and a midnight timestamp shows only its date.
    return {
        {"SMALLINT", -123, -123, "-123"},
        {"INTEGER", 2147483647, 2147483647, "2147483647"},
        {"BIGINT", qlonglong(9007199254740993), qlonglong(9007199254740993), "9007199254740993"},
        {"NUMERIC(18,4)", QVariant::fromValue(Currency::fromRaw(123456789)),
         QVariant::fromValue(Currency::fromRaw(123456789)), "12345.6789"},
        {"NUMERIC(18,4)", QVariant::fromValue(Currency::fromRaw(-25000)),
         QVariant::fromValue(Currency::fromRaw(-25000)), "-2.5"},
        {"DECIMAL(9,2)", QVariant::fromValue(Currency::fromRaw(-12345)),
         QVariant::fromValue(Currency::fromRaw(-12300)), "-1.23"},
        {"NUMERIC(4,1)", 12.3, QVariant::fromValue(Currency::fromRaw(123000)), "12.3"},
        {"NUMERIC(18,6)", 0.000123, 0.000123, "0.000123"},
        {"DOUBLE PRECISION", 1.0 / 3, 1.0 / 3, "0.333333333333333"},
        {"FLOAT", 1.5, 1.5, "1.5"},
        {"CHAR(5)", "ab", "ab   ", "ab   "},
        {"VARCHAR(30)", QString::fromUtf8("Añil ñandú € «x»"), QString::fromUtf8("Añil ñandú € «x»"),
         QString::fromUtf8("Añil ñandú € «x»")},
        {"DATE", QDate(2024, 2, 29), QDate(2024, 2, 29), "29/02/2024"},
        {"DATE", QDate(1, 1, 1), QDate(1, 1, 1), "01/01/0001"},
        {"TIME", QTime(13, 45, 30, 250), QTime(13, 45, 30, 250), "13:45:30"},
        {"TIMESTAMP", kStamp, kStamp, "31/12/1999 23:59:58"},
        {"TIMESTAMP", QDateTime(QDate(2001, 5, 6), QTime(0, 0)), QDateTime(QDate(2001, 5, 6), QTime(0, 0)),
         "06/05/2001"},
        {"BLOB SUB_TYPE TEXT", QString::fromUtf8("línea 1\nlínea 2"), QString::fromUtf8("línea 1\nlínea 2"),
         QString::fromUtf8("línea 1\nlínea 2")},
        {"BLOB SUB_TYPE 0", QByteArray("\x00\x01\xff", 3), QByteArray("\x00\x01\xff", 3),
         QString::fromLatin1("\x00\x01\xff", 3)},
        {"BOOLEAN", true, true, "True"},
        // the engine converts what does not match the column
        {"INTEGER", "42", 42, "42"},
        {"INTEGER", true, 1, "1"},
        {"VARCHAR(10)", 7, "7", "7"},
        {"NUMERIC(18,4)", 1.23456, QVariant::fromValue(Currency::fromRaw(12346)), "1.2346"},
        {"DATE", kStamp, QDate(1999, 12, 31), "31/12/1999"},
    };
}

class FirebirdTypes : public ::testing::Test {
protected:
    FbTestDb t;
};

TEST_F(FirebirdTypes, ValuesAndNullsRoundTripThroughEveryType)
{
    // Each case gets its own table, T0, T1 and so on, because every case needs a different column
    // type.
    const auto cases = typeCases();
    for (size_t i = 0; i < cases.size(); ++i) {
        const TypeCase& c = cases[i];
        SCOPED_TRACE(QStringLiteral("%1 <- %2").arg(c.sqlType, c.value.toString()).toStdString());
        const QString table = QStringLiteral("T%1").arg(i);
        t.exec({QStringLiteral("create table %1 (k integer not null primary key, v %2)").arg(table, c.sqlType)});

        FbTransaction tr(t.db);
        tr.start();
        FbQuery ins(t.db, tr);
        ins.setSql({QStringLiteral("insert into %1 (k, v) values (:k, :v)").arg(table)});
        // Row k=1 carries the value and row k=2 carries a null, and the select reads them in that
        // order.
        ins.paramByName("k").setInt(1);
        ins.paramByName("v").setValue(c.value);
        ins.execQuery();
        ins.paramByName("k").setInt(2);
        ins.paramByName("v").setNull();
        ins.execQuery();
        // The same transaction object is committed and then started again for the reads.
        tr.commit();

        tr.start();
        FbQuery sel(t.db, tr);
        sel.setSql({QStringLiteral("select v from %1 order by k").arg(table)});
        sel.execQuery();
        ASSERT_FALSE(sel.eof());
        EXPECT_FALSE(sel.isNull(0));
        EXPECT_EQ(sel.asVariant(0), c.expected) << sel.asVariant(0).toString().toStdString();
        // The variant's type must be the one fieldMetaType declares for the column.
        EXPECT_EQ(sel.asVariant(0).metaType(), sel.fieldMetaType(0));
        EXPECT_EQ(sel.asString(0), c.text);
        sel.next();
        ASSERT_FALSE(sel.eof());
        // The field is found by its stored uppercase name V.
        EXPECT_TRUE(sel.isNull("V"));
        EXPECT_FALSE(sel.asVariant(0).isValid());
        EXPECT_EQ(sel.asString(0), QString());
        // A null field reads as empty text and as 0, without throwing.
        EXPECT_EQ(sel.asInteger(0), 0);
        sel.next();
        EXPECT_TRUE(sel.eof());
    }
}

TEST_F(FirebirdTypes, TypedSettersAndReadersAgree)
{
    t.exec({"create table v (i integer, b bigint, m numeric(18,4), d double precision, s varchar(20),"
            " f date, h time, ts timestamp)"});
    FbTransaction tr(t.db);
    tr.start();
    FbQuery q(t.db, tr);
    q.setSql({"insert into v values (?, ?, ?, ?, ?, ?, ?, ?)"});
    q.param(0).setInt(-7);
    q.param(1).setInt64(-5000000000);
    q.param(2).setMoney(Currency::fromRaw(-9999));
    q.param(3).setDouble(2.75);
    // Text with surrounding spaces goes into the varchar so that it can be read later as an
    // amount.
    q.param(4).setString(" 12.5 ");
    q.param(5).setDate(QDate(2020, 1, 31));
    q.param(6).setTime(QTime(8, 0, 1));
    q.param(7).setDateTime(kStamp);
    q.execQuery();
    q.setSql({"select * from v"});
    q.execQuery();
    EXPECT_EQ(q.asInteger("I"), -7);
    EXPECT_EQ(q.asInt64("b"), -5000000000);
    EXPECT_EQ(q.asMoney("M"), Currency::fromRaw(-9999));
    EXPECT_EQ(q.asInteger("M"), -1);             // rounded half away from zero
    EXPECT_DOUBLE_EQ(q.asDouble("M"), -0.9999);
    // The double 2.75 reads as money raw 27500 and as the integer 3, rounded half away from zero.
    EXPECT_EQ(q.asMoney("D"), Currency::fromRaw(27500));
    EXPECT_EQ(q.asInteger("D"), 3);
    EXPECT_EQ(q.asMoney("S"), Currency::fromRaw(125000)); // text read as an amount
    EXPECT_DOUBLE_EQ(q.asDouble("S"), 12.5);
    // A DATE read as a date-time comes back at midnight.
    EXPECT_EQ(q.asDateTime("F"), QDateTime(QDate(2020, 1, 31), QTime(0, 0)));
    EXPECT_EQ(q.asTime("H"), QTime(8, 0, 1));
    EXPECT_EQ(q.asDate("TS"), kStamp.date());
    EXPECT_EQ(q.asTime("TS"), kStamp.time());
    // fieldLength is the declared length, 20 for varchar(20).
    EXPECT_EQ(q.fieldLength(4), 20);
    EXPECT_EQ(fbErrorOf([&] { q.asInteger("S"); }).code(), 0); // " 12.5 " is no integer
    // An integer field cannot be read as a date.
    EXPECT_EQ(fbErrorOf([&] { q.asDate("I"); }).code(), 0);
}

TEST_F(FirebirdTypes, NamedParameterAppearingTwiceSetsEveryPlace)
{
    t.exec({"create table n (id integer, nombre varchar(20), \"Raro:x\" integer)",
            "insert into n values (1, 'uno', null)", "insert into n values (2, ':nada', null)",
            "insert into n values (3, 'tres', 5)", "insert into n values (11, 'once', null)"});
    FbTransaction tr(t.db);
    FbQuery q(t.db, tr);
    q.setAutoStart(true);
    q.setSql({"select count(*) from n",
              "where (id = :id or id = :ID + 10) -- :comentario",
              "  and nombre <> ':nada' /* :otro",
              "  :otro */ and \"Raro:x\" is null and nombre <> 'it''s :x'"});
    // Only :id and :ID are parameters, and they count as 2. Every other colon sits in a comment, a
    // string literal or a quoted identifier.
    EXPECT_EQ(q.paramCount(), 2);
    q.paramByName("Id").setInt(1);
    q.execQuery();
    EXPECT_EQ(q.asInteger(0), 2); // rows 1 and 11: both places hold the value
    q.paramByName("id").setInt(-9);
    q.execQuery();
    EXPECT_EQ(q.asInteger(0), 1); // row 1, through the second place only
    q.paramByName("id").setInt(2); // row 2 is ':nada', which the literal excludes
    q.execQuery();
    EXPECT_EQ(q.asInteger(0), 0);
    // Names that appear only in comments, literals or quoted identifiers can't be found as
    // parameters.
    for (const char* missing : {"comentario", "otro", "nada", "x"})
        EXPECT_EQ(fbErrorOf([&] { q.paramByName(missing); }).code(), 0) << missing;
}

TEST_F(FirebirdTypes, PsqlBlockKeepsItsOwnVariablesWhenParamCheckIsOff)
{
    t.exec({"create table e (id integer)"});
    FbTransaction tr(t.db);
    FbQuery q(t.db, tr);
    q.setAutoStart(true);
    // With the check off, :i is sent as written for the block's own variable instead of being
    // turned into a parameter.
    q.setParamCheck(false);
    q.setSql({"execute block as",
              "declare i integer = 0;",
              "begin",
              "  while (i < 5) do begin i = i + 1; insert into e values (:i); end",
              "end"});
    q.execQuery();
    // A positional ? is still a parameter with the check off; :total stays the block's variable.
    q.setSql({"execute block (base integer = ?) returns (total integer) as",
              "begin select sum(id) + :base from e into :total; suspend; end"});
    q.param(0).setInt(100);
    q.execQuery();
    ASSERT_FALSE(q.eof());
    // The ids 1 to 5 add up to 15, plus the base of 100.
    EXPECT_EQ(q.asInteger("TOTAL"), 115);
    // An executable procedure returns its one row straight from the execution.
    q.setSql({"create procedure doble (x integer) returns (y integer) as begin y = x * 2; end"});
    q.execQuery();
    // The new procedure is committed before the statement that calls it.
    tr.commit();
    // The check is back on, so :x becomes a parameter.
    q.setParamCheck(true);
    q.setSql({"execute procedure doble(:x)"});
    q.paramByName("x").setInt(21);
    q.execQuery();
    // No cursor is open, yet the row returned by the execution can be read and eof is false.
    EXPECT_FALSE(q.isOpen());
    EXPECT_FALSE(q.eof());
    EXPECT_EQ(q.asInteger("Y"), 42);
}

TEST_F(FirebirdTypes, TrailingBlanksAreTrimmedOnlyWhenAsked)
{
    t.exec({"create table b (c char(10), v varchar(10), x blob sub_type text)",
            "insert into b values ('ab', 'cd  ', 'ef  ')"});
    FbTransaction tr(t.db);
    FbQuery q(t.db, tr);
    q.setAutoStart(true);
    q.setSql({"select c, v, x from b"});
    q.execQuery();
    // CHAR pads to 10 characters, and the trailing blanks in the varchar and the blob are kept as
    // stored.
    EXPECT_EQ(q.asString(0), "ab        ");
    EXPECT_EQ(q.asString(1), "cd  ");
    EXPECT_EQ(q.asString(2), "ef  ");
    // The setting applies at once to the row already fetched, with no new execution.
    EXPECT_EQ(q.fieldLength(0), 10);
    q.setTrimTrailing(true);
    EXPECT_EQ(q.asString(0), "ab");
    EXPECT_EQ(q.asString(1), "cd");
    EXPECT_EQ(q.asString(2), "ef");
    // asVariant trims as well.
    EXPECT_EQ(q.asVariant(0), QVariant("ab"));
}

TEST(FirebirdText, MultiByteCharKeepsItsLengthInCharacters)
{
    // The char(3) holding ñ pads to three characters rather than three bytes, and fieldLength
    // counts characters.
    FbTestDb t(QStringLiteral("UTF8"), QStringLiteral("UTF8"));
    t.exec({"create table u (c char(3), v varchar(5))", "insert into u values ('ñ', 'ñandú')"});
    FbTransaction tr(t.db);
    FbQuery q(t.db, tr);
    q.setAutoStart(true);
    q.setSql({"select c, v from u"});
    q.execQuery();
    EXPECT_EQ(q.asString(0), QString::fromUtf8("ñ  "));
    EXPECT_EQ(q.asString(1), QString::fromUtf8("ñandú"));
    EXPECT_EQ(q.fieldLength(0), 3);
    q.setTrimTrailing(true);
    EXPECT_EQ(q.asString(0), QString::fromUtf8("ñ"));
}

TEST(FirebirdText, LatinTextReadsTheSameThroughNoneAndUtf8Connections)
{
    FbTestDb t; // lc_ctype None, ISO8859_1 columns
    t.exec({"create table l (id integer, v varchar(20))"});
    FbTransaction tr(t.db);
    FbQuery q(t.db, tr);
    q.setAutoStart(true);
    q.setSql({"insert into l values (:id, :v)"});
    q.paramByName("id").setInt(1);
    q.paramByName("v").setString(QString::fromUtf8("Añil ÑANDÚ"));
    q.execQuery();
    // Windows programs on a NONE connection store Windows-1252 bytes; they come back as written.
    q.paramByName("id").setInt(2);
    // €, “, ” and … are each stored as one byte: seven characters give an octet_length of 7.
    q.paramByName("v").setString(QString::fromUtf8("€ “x” …"));
    q.execQuery();
    tr.commit();
    EXPECT_EQ(t.value("select v from l where id = 2"), QString::fromUtf8("€ “x” …"));
    EXPECT_EQ(t.value("select octet_length(v) from l where id = 2"), 7);

    // A second attachment, this time with the UTF8 character set, reads the same row.
    FbDatabase utf8;
    utf8.setDatabaseName(t.path());
    utf8.setParams({"lc_ctype=UTF8", "user_name=SYSDBA", "password=masterkey"});
    utf8.connect();
    EXPECT_EQ(FbTestDb::value(utf8, "select v from l where id = 1"), QString::fromUtf8("Añil ÑANDÚ"));
    FbTransaction tu(utf8);
    FbQuery qu(utf8, tu);
    qu.setAutoStart(true);
    // A UTF8 parameter matches the row written through the NONE connection.
    qu.setSql({"select count(*) from l where v = :v"});
    qu.paramByName("v").setString(QString::fromUtf8("Añil ÑANDÚ"));
    qu.execQuery();
    EXPECT_EQ(qu.asInteger(0), 1);
}

TEST_F(FirebirdTypes, LongBlobTextIsWrittenAndReadAsText)
{
    t.exec({"create table x (id integer, memo blob sub_type text)"});
    QString memo;
    // About 100000 characters, with accented letters so that the byte count differs from the
    // character count.
    for (int i = 0; memo.size() < 100000; ++i)
        memo += QStringLiteral("Renglón %1: año, señal, acción.\n").arg(i);
    FbTransaction tr(t.db);
    tr.start();
    FbQuery q(t.db, tr);
    q.setSql({"insert into x values (1, :memo)"});
    q.paramByName("memo").setString(memo);
    q.execQuery();
    q.setSql({"select memo, char_length(memo) from x"});
    q.execQuery();
    EXPECT_EQ(q.asString("MEMO"), memo);
    // char_length counts characters, which here equals the QString size.
    EXPECT_EQ(q.asInteger(1), memo.size());
    tr.commit();
    // A text longer than any VARCHAR still reaches a blob, but not a VARCHAR parameter.
    tr.start();
    // The parameter has the varchar's size, so the long text can't be bound to it.
    q.setSql({"select count(*) from x where cast(memo as varchar(100)) = :v"});
    q.paramByName("v").setString(memo);
    EXPECT_TRUE(fbErrorOf([&] { q.execQuery(); }).hasCode(335544914)); // isc_string_truncation
}

TEST_F(FirebirdTypes, SelectStartsOnTheFirstRowAndWalksThemAll)
{
    t.exec({"create table r (id integer, precio numeric(18,4))"});
    FbTransaction tr(t.db);
    tr.start();
    FbQuery q(t.db, tr);
    // The check is off, so :i in the block stays the block's variable.
    q.setParamCheck(false);
    q.setSql({"execute block as declare i integer = 1; begin",
              "while (i <= 50000) do begin insert into r values (:i, cast(:i as numeric(18,4)) / 100); i = i + 1; end end"});
    q.execQuery();
    q.setSql({"update r set precio = precio + 1 where id <= 3"});
    q.execQuery();
    // rowsAffected counts the three updated rows.
    EXPECT_EQ(q.rowsAffected(), 3);

    // The alias Clave comes back as CLAVE, fieldIndex ignores case, and an unknown name gives -1.
    q.setSql({"select id as Clave, precio from r order by id"});
    q.execQuery();
    EXPECT_TRUE(q.isOpen());
    EXPECT_EQ(q.fieldName(0), "CLAVE");
    EXPECT_EQ(q.fieldIndex("clave"), 0);
    EXPECT_EQ(q.fieldIndex("nada"), -1);
    EXPECT_EQ(q.asInteger(0), 1);
    // Row 1 has price 1/100 plus the update's 1, which makes 1.01.
    EXPECT_EQ(q.asString(1), "1.01");
    qint64 count = 0, sum = 0;
    Currency total;
    // execQuery already leaves q on the first row, so the loop reads before it calls next.
    for (; !q.eof(); q.next()) {
        ++count;
        sum += q.asInteger(0);
        total = total + q.asMoney(1);
    }
    EXPECT_EQ(count, 50000);
    EXPECT_EQ(sum, 50000LL * 50001 / 2);
    // Prices add up to sum/100 + 3; in ten-thousandths that is (sum/100 + 3) * 10000 = (sum + 300)
    // * 100.
    EXPECT_EQ(total, Currency::fromRaw((50000LL * 50001 / 2 + 300) * 100));
    q.close();
    EXPECT_FALSE(q.isOpen());
}

TEST_F(FirebirdTypes, InsertReturningIsReadableAfterAutoCommit)
{
    t.exec({"create table g (id integer generated by default as identity, nombre varchar(10))"});
    FbTransaction tr(t.db);
    FbQuery q(t.db, tr);
    q.setAutoStart(true);
    q.setAutoCommit(true);
    q.setSql({"insert into g (nombre) values (:n) returning id"});
    q.paramByName("n").setString("uno");
    q.execQuery();
    // The RETURNING row can still be read after the auto commit has ended tr.
    EXPECT_EQ(q.asInteger("ID"), 1);
    EXPECT_EQ(q.rowsAffected(), 1);
    EXPECT_FALSE(tr.isActive());
}

}
