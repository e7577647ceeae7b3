/*
 * Checks the in-memory table from end to end: typed fields and how nulls read, the Browse, Edit
 * and Insert states with post and cancel, unique and sorted indexes, filters, bookmarks, locate
 * and nearest-key search, one reset per suspended update, and merging appended batches into a
 * sorted order. Most tests build a table, open it, load rows through appendRecord and read back
 * the visible order with column. Signal counts come from counter. Each merge test loads one table
 * batch by batch and another in one go over the same rows, then expects both to show the same ID
 * order.
 */
#include "platform/MemTable.h"
#include "platform/MemText.h"


#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// Counts the emissions of one signal.
template <class Signal>
std::shared_ptr<int> counter(MemTable& t, Signal signal)
{
    // The count sits in a shared_ptr, so the lambda's copy and the caller's handle point at one
    // int. The int stays alive as long as either of them does.
    auto n = std::make_shared<int>(0);
    // The table is both sender and context, so the connection ends with the table. auto&&... takes
    // whatever arguments the signal carries, which lets one helper count any signal.
    QObject::connect(&t, signal, &t, [n](auto&&...) { ++*n; });
    return n;
}

// The keys table of an editor: key text, role, and a unique (role, key).
struct Keys {
    // Other code reaches these fields by position: ID is 0, Clave is 1 and Rol is 2. For example,
    // setDefaultValue(2, ...) and asInteger(row, 2) depend on this order.
    MemTable t;
    Keys()
    {
        t.addField("ID", FieldType::Integer);
        t.addField("Clave", FieldType::String, 20);
        t.addField("Rol", FieldType::Integer);
        // Fields are added before open; CopiesStructureAndFieldsByName expects addField on an open
        // table to throw.
        t.open();
    }
    // Values go in field order: ID, Clave, Rol.
    void add(int id, const QString& key, int role) { t.appendRecord({id, key, role}); }
};

// Gives the text of one field for each visible row, in the current index, sort and filter order.
// The name is resolved to a field number once, and each row is then read by its row number.
QStringList column(MemTable& t, const QString& field)
{
    QStringList out;
    const int f = t.needField(field);
    for (int row : t.visibleRows())
        out << t.asString(row, f);
    return out;
}

} // namespace

TEST(MemTable, FieldTypesRoundTripAndReadNullsAsEmpty)
{
    MemTable t;
    t.addField("I", FieldType::Integer);
    t.addField("L", FieldType::Int64);
    t.addField("S", FieldType::String, 10);
    t.addField("M", FieldType::Money);
    t.addField("F", FieldType::Float);
    t.addField("D", FieldType::Date);
    t.addField("T", FieldType::DateTime);
    t.addField("N", FieldType::Memo);
    t.addField("B", FieldType::Boolean);
    t.open();

    // Each case writes one input into a freshly appended row and expects it to read back as the
    // given text. Inputs of another type are converted, such as the text "-7" stored into an
    // Integer field.
    struct Case {
        const char* field;
        QVariant in;
        QString asString;
    };
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7, 8));
    // Worked expectations: S has size 10, so the 16 letters come back as "ABCDEFGHIJ". Raw money
    // 123456789 reads "12345.6789", four decimal places. "1,234.50" accepts the group separator
    // and reads "1234.5" without the trailing zero. Dates read day/month/year, and the Boolean
    // text "S" counts as true.
    const Case cases[] = {
        {"I", 42, "42"},
        {"I", "-7", "-7"},
        {"L", qlonglong(9000000000LL), "9000000000"},
        {"S", QString::fromUtf8("Ñandú"), QString::fromUtf8("Ñandú")},
        {"S", QString::fromUtf8("日本語テキスト"), QString::fromUtf8("日本語テキスト")},
        {"S", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJ"}, // cut to the field's size
        {"M", QVariant::fromValue(Currency::fromRaw(123456789)), "12345.6789"},
        {"M", "1,234.50", "1234.5"},
        {"M", 2.5, "2.5"},
        {"F", 0.125, "0.125"},
        {"D", QDate(2020, 1, 5), "05/01/2020"},
        {"D", "31/12/1999", "31/12/1999"},
        {"T", when, "04/03/2021 05:06:07"},
        {"N", QString(5000, QLatin1Char('x')), QString(5000, QLatin1Char('x'))},
        {"B", true, "True"},
        {"B", "S", "True"},
    };
    for (const Case& c : cases) {
        // The input shown in the trace is cut to 20 characters, so the 5000-letter memo does not
        // flood the output.
        SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString().left(20).toStdString());
        t.append();
        t.fieldByName(c.field).setValue(c.in);
        ASSERT_TRUE(t.post());
        EXPECT_FALSE(t.fieldByName(c.field).isNull());
        EXPECT_EQ(t.fieldByName(c.field).asString(), c.asString);
    }

    // Locating by the full QDateTime, including its 8 milliseconds, finds the T row. This shows
    // storage keeps the milliseconds, although asString shows only seconds.
    ASSERT_TRUE(t.locate("T", when));
    EXPECT_EQ(t.fieldByName("T").asDateTime(), when) << "milliseconds kept";
    // Each row holds only the field its case set. M is therefore null on the T row, and asMoney
    // gives a default Currency.
    EXPECT_EQ(t.fieldByName("M").asMoney(), Currency()) << "a row where M was never set";

    // A new row is all nulls; nulls read as zero, empty or invalid.
    t.append();
    ASSERT_TRUE(t.post());
    for (int f = 0; f < t.fieldCount(); ++f)
        EXPECT_TRUE(t.field(f).isNull()) << t.fieldDef(f).name.toStdString();
    EXPECT_EQ(t.fieldByName("I").asInteger(), 0);
    EXPECT_EQ(t.fieldByName("S").asString(), "");
    EXPECT_FALSE(t.fieldByName("D").asDate().isValid());
    EXPECT_FALSE(t.fieldByName("B").asBoolean());
    EXPECT_FALSE(t.fieldByName("M").value().isValid());

    // Dates read as numbers count days from 30/12/1899 (the zero date).
    t.edit();
    t.fieldByName("D").setDate(QDate(1899, 12, 30));
    t.fieldByName("I").setValue(""); // an empty text clears a number
    ASSERT_TRUE(t.post());
    EXPECT_EQ(t.fieldByName("D").asDouble(), 0.0);
    EXPECT_TRUE(t.fieldByName("I").isNull());
}

TEST(MemTable, RefusesValuesAFieldCannotHoldAndWritesOutsideEditing)
{
    Keys k;
    // The table has just opened and is in Browse, so writing to any field throws until append or
    // edit.
    EXPECT_THROW(k.t.fieldByName("Clave").setString("X"), MemTableError) << "browse state";
    k.t.append();
    // Each input must be refused with kind BadValue: "12a" has trailing letters, "1.5.2" is not a
    // number, and a date is not an integer. ADD_FAILURE runs only if setValue returns instead of
    // throwing.
    for (const QVariant& bad : {QVariant("12a"), QVariant("1.5.2"), QVariant(QDate(2020, 1, 1))}) {
        try {
            k.t.fieldByName("ID").setValue(bad);
            ADD_FAILURE() << "accepted " << bad.toString().toStdString();
        } catch (const MemTableError& e) {
            EXPECT_EQ(e.kind(), MemTableError::BadValue);
        }
    }
    // An unknown name makes fieldByName throw MemTableError.
    EXPECT_THROW(k.t.fieldByName("nope"), MemTableError);
    EXPECT_EQ(k.t.fieldIndex("clave"), 1) << "names ignore case";
    EXPECT_EQ(k.t.fieldIndex("CLAVE"), 1);
}

TEST(MemTable, PostCancelInsertAndDelete)
{
    Keys k;
    // Counts stateChanged over the whole test. The end checks only that the count is above zero,
    // because the exact number depends on every transition below.
    const auto states = counter(k.t, &MemTable::stateChanged);
    k.add(1, "A", 1);
    k.add(2, "B", 1);
    k.add(3, "C", 1);
    // No index is set, so rows show in the order they were appended.
    EXPECT_EQ(column(k.t, "Clave"), QStringList({"A", "B", "C"}));

    k.t.first();
    k.t.edit();
    EXPECT_EQ(k.t.state(), MemTable::State::Edit);
    k.t.fieldByName("Clave").setString("Z");
    EXPECT_EQ(k.t.fieldByName("Clave").asString(), "Z") << "reads the buffer while editing";
    // cancel throws away the edit buffer, so the stored "A" reads again and the state returns to
    // Browse.
    k.t.cancel();
    EXPECT_EQ(k.t.fieldByName("Clave").asString(), "A");
    EXPECT_EQ(k.t.state(), MemTable::State::Browse);

    k.t.next(); // on B
    // insert puts the new row before the current one, B. After post, AB sits between A and B in
    // natural order.
    k.t.insert();
    k.t.fieldByName("Clave").setString("AB");
    EXPECT_EQ(k.t.recordCount(), 4) << "the new row shows while it is inserted";
    ASSERT_TRUE(k.t.post());
    EXPECT_EQ(column(k.t, "Clave"), QStringList({"A", "AB", "B", "C"}));

    // An appended row that is cancelled before post is dropped, so totalCount stays 4.
    k.t.append();
    k.t.fieldByName("Clave").setString("gone");
    k.t.cancel();
    EXPECT_EQ(column(k.t, "Clave"), QStringList({"A", "AB", "B", "C"}));
    EXPECT_EQ(k.t.totalCount(), 4);

    // Moving while editing posts first.
    k.t.first();
    k.t.edit();
    k.t.fieldByName("Clave").setString("A1");
    // Moving posts the pending edit, so the first visible row now reads A1.
    k.t.next();
    EXPECT_EQ(column(k.t, "Clave").first(), "A1");

    // Deleting moves to the next row, or to the previous one at the end.
    k.t.setPosition(1);
    k.t.deleteRecord();
    EXPECT_EQ(k.t.fieldByName("Clave").asString(), "B");
    // last is C. Deleting the final row puts the cursor on the row before it, B again, leaving A1
    // and B.
    k.t.last();
    k.t.deleteRecord();
    EXPECT_EQ(k.t.fieldByName("Clave").asString(), "B");
    EXPECT_EQ(column(k.t, "Clave"), QStringList({"A1", "B"}));
    EXPECT_GT(*states, 0);

    // Edit on an empty table appends.
    k.t.emptyTable();
    // On a table with no rows, edit moves to Insert instead of editing a current row.
    k.t.edit();
    EXPECT_EQ(k.t.state(), MemTable::State::Insert);
}

TEST(MemTable, MovingDropsANewRowNobodyTypedInto)
{
    Keys k;
    k.add(1, "A", 1);
    k.add(2, "B", 1);
    // Field 2 is Rol. The default 5 fills new rows but does not count as a change.
    k.t.setDefaultValue(2, 5);
    k.t.append();
    EXPECT_FALSE(k.t.isModified()) << "defaults are not changes";
    // The appended row holds only defaults, so prior drops it instead of posting it. The cursor
    // was on B before append, so prior lands on A.
    k.t.prior();
    EXPECT_EQ(k.t.state(), MemTable::State::Browse);
    EXPECT_EQ(k.t.totalCount(), 2);
    EXPECT_EQ(k.t.fieldByName("Clave").asString(), "A") << "moved from the row that was current";

    k.t.first();
    // While this row is inserted, the order is new, A, B, and setPosition(2) names B. Dropping the
    // row moves B back to position 1. The test expects the cursor on B, not on whatever is at
    // position 2 afterwards.
    k.t.insert(); // before A, so positions shift when it goes
    EXPECT_TRUE(k.t.setPosition(2));
    EXPECT_EQ(k.t.fieldByName("Clave").asString(), "B") << "the row asked for, not its old position";

    k.t.append();
    k.t.fieldByName("Clave").setString("C");
    // Once a value is typed, the row is modified, so first posts it instead of dropping it, and C
    // stays.
    EXPECT_TRUE(k.t.isModified());
    k.t.first();
    EXPECT_EQ(column(k.t, "Clave"), QStringList({"A", "B", "C"}));
}

TEST(MemTable, UniqueIndexRefusesPostAndKeepsTheRowInEdit)
{
    MemTable prices;
    prices.addField("PrecioEmpresaID", FieldType::Integer);
    prices.addField("Precio", FieldType::Money);
    prices.open();
    // The index is added right after open, while the table is empty, so every later append is
    // checked against it.
    prices.addIndex("iLista", "PrecioEmpresaID", MemTable::Unique);
    int errors = 0;
    // kind starts as BadValue, so finding KeyViolation later proves the handler wrote it.
    MemTableError::Kind kind = MemTableError::BadValue;
    // With a handler set, a refused post calls it and post returns false instead of throwing. The
    // row is still in Insert or Edit while the handler runs.
    prices.setOnPostError([&](MemTable& t, const MemTableError& e) {
        ++errors;
        kind = e.kind();
        EXPECT_TRUE(t.isEditing()) << "the handler sees the row still in edit";
    });
    prices.appendRecord({1, 10});
    prices.appendRecord({2, 20});

    prices.append();
    prices.fieldByName("PrecioEmpresaID").setInteger(1);
    prices.fieldByName("Precio").setMoney(Currency::fromDouble(30));
    // ID 1 already belongs to the first row, so the unique index refuses the post.
    EXPECT_FALSE(prices.post());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(kind, MemTableError::KeyViolation);
    EXPECT_EQ(prices.state(), MemTable::State::Insert);
    EXPECT_EQ(prices.fieldByName("Precio").asMoney(), Currency::fromDouble(30)) << "the typed values stay";

    // next has to post first. The post is refused again, so errors reaches 2 and the row stays in
    // Insert.
    prices.next(); // moving posts first: refused, the cursor stays
    EXPECT_EQ(prices.state(), MemTable::State::Insert);
    EXPECT_EQ(errors, 2);

    // ID 3 is not used yet, so the same pending row now posts.
    prices.fieldByName("PrecioEmpresaID").setInteger(3);
    EXPECT_TRUE(prices.post());
    EXPECT_EQ(prices.totalCount(), 3);

    // Editing a row into another's key is refused; keeping its own key is not.
    prices.first();
    prices.edit();
    prices.fieldByName("PrecioEmpresaID").setInteger(2);
    // Setting the first row's ID to 2 clashes with the second row. Putting back its own key 1 is
    // accepted, because a row is not a duplicate of itself.
    EXPECT_FALSE(prices.post());
    prices.fieldByName("PrecioEmpresaID").setInteger(1);
    prices.fieldByName("Precio").setMoney(Currency::fromDouble(11));
    EXPECT_TRUE(prices.post());

    // Without a handler the refusal throws.
    prices.setOnPostError({});
    prices.append();
    prices.fieldByName("PrecioEmpresaID").setInteger(2);
    EXPECT_THROW(prices.post(), MemTableError);
    // cancel drops the refused row, so appendRecord can start again from Browse.
    prices.cancel();

    // A unique index over duplicates already there cannot be made.
    prices.appendRecord({4, 20});
    EXPECT_THROW(prices.addIndex("iPrecio", "Precio", MemTable::Unique), MemTableError);
    EXPECT_EQ(prices.indexNames(), QStringList({"iLista"}));
}

TEST(MemTable, MultiFieldUniqueIndexWithCaseOption)
{
    MemTable refs; // table and column that refer to a catalogue
    refs.addField("Nombre", FieldType::String, 30);
    refs.addField("Campo", FieldType::String, 20);
    refs.open();
    // Field names joined by ';' form one key. CaseInsensitive makes a lowercase copy of an
    // existing pair count as a duplicate.
    refs.addIndex("iRef", "Nombre;Campo", MemTable::Unique | MemTable::CaseInsensitive);
    refs.appendRecord({"DOCTOS_VE_DET", "ARTICULO_ID"});
    refs.appendRecord({"DOCTOS_VE_DET", "OTRO_ID"});
    refs.appendRecord({"CAPAS_COSTOS", "ARTICULO_ID"});
    // This pair matches the first row when case is ignored. appendRecord throws, and the
    // totalCount check shows the row is not kept.
    EXPECT_THROW(refs.appendRecord({"doctos_ve_det", "articulo_id"}), MemTableError);
    EXPECT_EQ(refs.totalCount(), 3);
    EXPECT_EQ(refs.state(), MemTable::State::Browse) << "appendRecord cancels what it could not post";
    refs.setIndexName("iRef");
    // iRef orders by Nombre and then Campo, so CAPAS_COSTOS comes first.
    EXPECT_EQ(column(refs, "Nombre"), QStringList({"CAPAS_COSTOS", "DOCTOS_VE_DET", "DOCTOS_VE_DET"}));
}

TEST(MemTable, SortedIndexesOrderTextsWithoutCaseOrAccents)
{
    MemTable t;
    t.addField("Nombre", FieldType::String, 40);
    t.addField("Grupo", FieldType::Integer);
    t.open();
    const QStringList names = {QString::fromUtf8("Ñu"), "NUEZ", "oso", QString::fromUtf8("Ábaco"), "abeto",
                               "Zapato", "ABACO", "nz"};
    int g = 0;
    // Grupo alternates with position: Ñu 0, NUEZ 1, oso 0, Ábaco 1, abeto 0, Zapato 1, ABACO 0, nz
    // 1.
    for (const QString& n : names)
        t.appendRecord({n, g++ % 2});
    t.append(); // a null name sorts first
    t.fieldByName("Grupo").setInteger(1);
    t.post();

    // The name matches without regard to case, and indexFieldNames reports the declared spelling
    // "Nombre".
    t.setIndexFieldNames("NOMBRE");
    // Á sorts with A, but Ñ sorts after every N and before O, giving NUEZ, nz, Ñu, oso. Letter
    // case does not split ABACO from abeto.
    EXPECT_EQ(column(t, "Nombre"), QStringList({"", "ABACO", QString::fromUtf8("Ábaco"), "abeto", "NUEZ", "nz",
                                                QString::fromUtf8("Ñu"), "oso", "Zapato"}));
    EXPECT_EQ(t.indexFieldNames(), "Nombre");

    // Descending reverses the whole order: Zapato comes first, and the null name comes last.
    t.sortBy("Nombre", true);
    EXPECT_EQ(column(t, "Nombre").first(), "Zapato");
    EXPECT_EQ(column(t, "Nombre").last(), "") << "nulls go last when descending";

    // The order expected below shows Grupo ascending, with Nombre descending inside each group.
    // Group 0 runs oso to ABACO, then group 1 runs Zapato to the null name, whose row has Grupo 1.
    t.addIndex("iGrupoNombre", "Grupo;Nombre", {}, "Nombre");
    t.setIndexName("iGrupoNombre");
    EXPECT_EQ(column(t, "Nombre"), QStringList({"oso", QString::fromUtf8("Ñu"), "abeto", "ABACO", "Zapato", "nz",
                                                "NUEZ", QString::fromUtf8("Ábaco"), ""}));
    EXPECT_EQ(t.indexName(), "iGrupoNombre");
    // An empty index name goes back to natural order, which starts with the first appended row,
    // Ñu.
    t.setIndexName("");
    EXPECT_EQ(column(t, "Nombre").first(), QString::fromUtf8("Ñu")) << "natural order again";
}

TEST(MemTable, FindNearestAndFindKeyInTheCurrentOrder)
{
    MemTable t;
    t.addField("Nombre", FieldType::String, 40);
    t.open();
    for (const char* n : {"PEDRO", "JUAN", "ANA", "JULIA", "LUIS"})
        t.appendRecord({n});
    // With no current index, findNearest throws.
    EXPECT_THROW(t.findNearest({"JU"}), MemTableError) << "needs a current index";
    t.setIndexFieldNames("Nombre");

    struct Case {
        const char* typed;
        const char* lands;
    };
    // The sorted order is ANA, JUAN, JULIA, LUIS, PEDRO. findNearest ignores case and lands on the
    // first key not below the typed text. "K" falls between JULIA and LUIS, so it lands on LUIS.
    // Empty text lands on ANA, and "ZZZ" is past every key, so it lands on the last one, PEDRO.
    for (const Case& c : {Case {"ju", "JUAN"}, Case {"JUL", "JULIA"}, Case {"K", "LUIS"}, Case {"", "ANA"},
                          Case {"ZZZ", "PEDRO"}}) {
        EXPECT_TRUE(t.findNearest({c.typed}));
        EXPECT_EQ(t.fieldByName("Nombre").asString(), c.lands) << c.typed;
    }
    EXPECT_TRUE(t.findKey({"LUIS"}));
    EXPECT_EQ(t.fieldByName("Nombre").asString(), "LUIS");
    // findKey needs the whole key. "LUI" is only a prefix, so the call fails and the cursor stays
    // on LUIS.
    EXPECT_FALSE(t.findKey({"LUI"}));
    EXPECT_EQ(t.fieldByName("Nombre").asString(), "LUIS") << "a missing key leaves the cursor";
}

TEST(MemTable, PostsKeepTheCurrentOrderAndFilter)
{
    Keys k;
    for (int i = 1; i <= 5; ++i)
        k.add(i, QString("K%1").arg(i), i % 2);
    k.t.setIndexFieldNames("Clave");
    // The filter reads field 2 (Rol) by row number, not through the cursor.
    k.t.setOnFilter([&](int row) { return k.t.asInteger(row, 2) == 1; });
    k.t.setFiltered(true);
    EXPECT_EQ(column(k.t, "Clave"), QStringList({"K1", "K3", "K5"}));

    // The counters start after setup, so they count only the posts below.
    const auto moved = counter(k.t, &MemTable::rowMoved);
    const auto removed = counter(k.t, &MemTable::rowsRemoved);
    const auto resets = counter(k.t, &MemTable::rowsReset);
    k.t.locate("Clave", "K1");
    k.t.edit();
    // K9 sorts after K5, so the row moves from first to last, one rowMoved, and the cursor goes
    // with it.
    k.t.fieldByName("Clave").setString("K9");
    ASSERT_TRUE(k.t.post());
    EXPECT_EQ(column(k.t, "Clave"), QStringList({"K3", "K5", "K9"}));
    EXPECT_EQ(k.t.fieldByName("Clave").asString(), "K9") << "the cursor follows the row";
    EXPECT_EQ(*moved, 1);

    k.t.edit();
    // With Rol 0 the row fails the filter, so the post takes it out of the visible rows with one
    // rowsRemoved.
    k.t.fieldByName("Rol").setInteger(0); // now filtered out
    ASSERT_TRUE(k.t.post());
    EXPECT_EQ(column(k.t, "Clave"), QStringList({"K3", "K5"}));
    EXPECT_EQ(*removed, 1);

    // K0 passes the filter and sorts first. Its post adds one row without resetting the grid.
    k.t.append();
    k.t.fieldByName("Clave").setString("K0");
    k.t.fieldByName("Rol").setInteger(1);
    ASSERT_TRUE(k.t.post());
    EXPECT_EQ(column(k.t, "Clave"), QStringList({"K0", "K3", "K5"}));
    EXPECT_EQ(*resets, 0) << "single rows never reset the grid";
}

TEST(MemTable, BookmarksSurviveSortingAndFiltering)
{
    Keys k;
    for (int i = 1; i <= 6; ++i)
        k.add(i, QString("K%1").arg(7 - i), i % 3);
    k.t.locate("ID", 4);
    const MemBookmark mark = k.t.bookmark();
    ASSERT_FALSE(mark.isNull());

    // Sorting by Clave reverses the ID order, and the bookmark still finds ID 4.
    k.t.sortBy("Clave");
    k.t.first();
    EXPECT_TRUE(k.t.gotoBookmark(mark));
    EXPECT_EQ(k.t.fieldByName("ID").asInteger(), 4);

    // Only IDs 1 and 4 have Rol 1, so two rows are visible.
    k.t.setFilter("Rol", 1);
    k.t.setFiltered(true); // ID 4 has Rol 1
    EXPECT_EQ(k.t.recordCount(), 2);
    k.t.first();
    EXPECT_TRUE(k.t.gotoBookmark(mark));
    EXPECT_EQ(k.t.fieldByName("ID").asInteger(), 4);

    // The text "2" is converted for the integer field. IDs 2 and 5 show and ID 4 is hidden, so
    // gotoBookmark fails while the bookmark stays valid.
    k.t.setFilter("Rol", "2"); // a text value for an integer field
    EXPECT_FALSE(k.t.gotoBookmark(mark)) << "filtered out";
    EXPECT_TRUE(k.t.bookmarkValid(mark));
    k.t.setFiltered(false);
    EXPECT_TRUE(k.t.gotoBookmark(mark));
    // Deleting the marked row makes the bookmark invalid.
    k.t.deleteRecord();
    EXPECT_FALSE(k.t.bookmarkValid(mark)) << "deleted";

    k.t.locate("ID", 5);
    const MemBookmark other = k.t.bookmark();
    // After emptyTable, bookmarks taken before stay invalid even when new rows are added.
    k.t.emptyTable();
    k.add(1, "X", 1);
    EXPECT_FALSE(k.t.bookmarkValid(other)) << "from before the table was emptied";
}

TEST(MemTable, FieldEqualsFilterComparesTextExactlyOrIgnoringCase)
{
    MemTable t;
    t.addField("politica", FieldType::Integer);
    t.addField("estatus", FieldType::String, 1);
    t.open();
    t.appendRecord({12, "A"});
    t.appendRecord({12, "b"});
    t.appendRecord({7, "B"});
    // The text "12" is converted for the integer field. The filter is stored but has no effect
    // until setFiltered(true).
    t.setFilter("politica", "12");
    EXPECT_EQ(t.recordCount(), 3) << "not filtered until switched on";
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 2);
    // The new filter replaces the old one and is not combined with it. Combined, "B" with politica
    // 12 would match no row. Alone, the exact "B" matches row 3, and ignoring case also matches
    // "b" in row 2.
    t.setFilter("estatus", "B");
    EXPECT_EQ(t.recordCount(), 1);
    t.setFilter("estatus", "B", true);
    EXPECT_EQ(t.recordCount(), 2);
    t.clearFilter();
    EXPECT_EQ(t.recordCount(), 3);
    // "doce" cannot be read as an integer, so setting the filter throws.
    EXPECT_THROW(t.setFilter("politica", "doce"), MemTableError);
}

TEST(MemTable, LocateByValuesWithOptions)
{
    Keys k;
    k.add(10, "TORNILLO", 1);
    k.add(20, "tuerca", 2);
    k.add(30, "TUERCA", 1);
    struct Case {
        QString fields;
        QVariantList values;
        MemTable::LocateOptions options;
        int id; // 0: not found
    };
    // Each case starts on ID 10, and a failed locate leaves the cursor there, which is why the
    // expected ID falls back to 10. "30" is converted to a number, while "no number" finds
    // nothing. Exact "TUERCA" finds 30. Ignoring case, the earlier "tuerca" (20) matches first. A
    // partial key matches the start of the text.
    const Case cases[] = {
        {"ID", {20}, {}, 20},
        {"ID", {"30"}, {}, 30},
        {"ID", {99}, {}, 0},
        {"ID", {"no number"}, {}, 0},
        {"Clave", {"TUERCA"}, {}, 30},
        {"Clave", {"TUERCA"}, MemTable::LocateCaseInsensitive, 20},
        {"Clave", {"tor"}, MemTable::LocateCaseInsensitive | MemTable::LocatePartialKey, 10},
        {"Clave", {"TOR"}, {}, 0},
        {"Clave;Rol", {"tuerca", 1}, MemTable::LocateCaseInsensitive, 30},
        {"Clave", {"TORNILLO DE MAS DE VEINTE LETRAS"}, {}, 0}, // not cut to the field's size
    };
    for (const Case& c : cases) {
        k.t.first();
        EXPECT_EQ(k.t.locate(c.fields, c.values, c.options), c.id != 0) << c.fields.toStdString();
        EXPECT_EQ(k.t.fieldByName("ID").asInteger(), c.id ? c.id : 10) << c.fields.toStdString();
    }
}

TEST(MemTable, NavigationOverTheVisibleRows)
{
    Keys k;
    // ID is field 0, which the filter below reads.
    for (int i = 1; i <= 5; ++i)
        k.add(i, "", 0);
    // The filter hides ID 3, leaving four visible rows.
    k.t.setOnFilter([&](int row) { return k.t.asInteger(row, 0) != 3; });
    k.t.setFiltered(true);
    QList<int> seen;
    for (k.t.first(); !k.t.eof(); k.t.next())
        seen << k.t.fieldByName("ID").asInteger();
    EXPECT_EQ(seen, QList<int>({1, 2, 4, 5}));
    seen.clear();
    for (k.t.last(); !k.t.bof(); k.t.prior())
        seen << k.t.fieldByName("ID").asInteger();
    EXPECT_EQ(seen, QList<int>({5, 4, 2, 1}));
    k.t.first();
    // moveBy counts visible rows. Two steps from ID 1 pass ID 2 and skip the hidden 3, landing on
    // 4.
    k.t.moveBy(2);
    EXPECT_EQ(k.t.fieldByName("ID").asInteger(), 4);
    // Moving past the end sets eof and keeps position at the last visible index, 3.
    k.t.moveBy(10);
    EXPECT_TRUE(k.t.eof());
    EXPECT_EQ(k.t.position(), 3);

    MemTable empty;
    empty.addField("x", FieldType::Integer);
    empty.open();
    empty.first();
    // An empty table is at both eof and bof, with position -1, and deleting throws.
    EXPECT_TRUE(empty.eof() && empty.bof());
    EXPECT_EQ(empty.position(), -1);
    EXPECT_THROW(empty.deleteRecord(), MemTableError);
}

TEST(MemTable, SuspendedUpdatesSendOneResetAndBuildIndexesAtTheEnd)
{
    Keys k;
    k.t.addIndex("iClave", "Clave");
    k.t.setIndexName("iClave");
    const auto about = counter(k.t, &MemTable::aboutToReset);
    const auto reset = counter(k.t, &MemTable::rowsReset);
    const auto inserted = counter(k.t, &MemTable::rowsInserted);
    const auto current = counter(k.t, &MemTable::currentChanged);
    {
        MemUpdateScope scope(k.t);
        for (int i = 0; i < 1000; ++i)
            k.add(i, QString("K%1").arg(999 - i, 3, 10, QLatin1Char('0')), 1);
        // While the scope is open, no reset is sent.
        EXPECT_EQ(*reset, 0);
    }
    // Leaving the scope sends exactly one aboutToReset, one rowsReset and one currentChanged. No
    // rowsInserted is sent for the single rows, and the iClave order is already built.
    EXPECT_EQ(*about, 1);
    EXPECT_EQ(*reset, 1);
    EXPECT_EQ(*inserted, 0);
    EXPECT_EQ(*current, 1);
    EXPECT_EQ(column(k.t, "Clave").first(), "K000");
    EXPECT_EQ(column(k.t, "Clave").last(), "K999");

    // Only reading inside a suspended update changes nothing.
    MemUpdateScope reading(k.t);
    for (k.t.first(); !k.t.eof(); k.t.next()) {
    }
    EXPECT_EQ(*about, 1);
}

TEST(MemTable, CopiesStructureAndFieldsByName)
{
    MemTable editor; // the editor's table has more fields than the dialog's
    editor.addField("ARTICULO_ID", FieldType::Integer);
    editor.addField("Nombre", FieldType::String, 150);
    editor.addField("Descuento", FieldType::Money);
    editor.addField("dscto_id", FieldType::Integer);
    editor.open();
    editor.appendRecord({5, "CLAVO", QVariant::fromValue(Currency::fromDouble(2.5)), 77});

    MemTable dialog;
    dialog.addField("articulo_id", FieldType::Integer);
    dialog.addField("NOMBRE", FieldType::String, 150);
    // Descuento is Money in the editor but Float here, so the copy has to convert.
    dialog.addField("Descuento", FieldType::Float);
    dialog.open();
    dialog.append();
    // Names match without regard to case, and Money 2.5 arrives as the float 2.5. dscto_id has no
    // field here and is not copied.
    dialog.copyFieldsFrom(editor, editor.rowAt(0));
    ASSERT_TRUE(dialog.post());
    EXPECT_EQ(dialog.fieldByName("ARTICULO_ID").asInteger(), 5);
    EXPECT_DOUBLE_EQ(dialog.fieldByName("Descuento").asDouble(), 2.5);

    editor.append();
    // Copying back fills three fields, and dscto_id stays null.
    editor.copyFieldsFrom(dialog, dialog.rowAt(0));
    ASSERT_TRUE(editor.post());
    EXPECT_TRUE(editor.fieldByName("dscto_id").isNull()) << "a field the dialog lacks comes back empty";

    MemTable copy;
    // copyStructure takes the four field definitions, including the size 150. The table then has
    // to be opened.
    copy.copyStructure(editor);
    copy.open();
    EXPECT_EQ(copy.fieldCount(), 4);
    EXPECT_EQ(copy.fieldDef(1).size, 150);
    EXPECT_THROW(copy.addField("otro", FieldType::Integer), MemTableError) << "structure changes need it closed";
    copy.close();
    EXPECT_FALSE(copy.isOpen());
    // After close, recordCount reads 0.
    EXPECT_EQ(copy.recordCount(), 0);
}

TEST(MemTable, DefaultsAndNewRecordHandlerFillNewRows)
{
    Keys k;
    k.t.setDefaultValue(2, 7);
    // The Rol default and the handler's ID both apply to the appended row. Clave, which neither
    // touches, stays null.
    k.t.setOnNewRecord([](MemTable& t) { t.fieldByName("ID").setInteger(-1); });
    k.t.append();
    EXPECT_EQ(k.t.fieldByName("Rol").asInteger(), 7);
    EXPECT_EQ(k.t.fieldByName("ID").asInteger(), -1);
    EXPECT_TRUE(k.t.fieldByName("Clave").isNull());
    k.t.post();
}

// The bulk sort goes eight, then sixteen letters at a time; the incremental
// path compares whole rows. Both must agree with the collation.
TEST(MemTable, BulkAndIncrementalIndexesAgreeWithTheCollation)
{
    // A fixed seed makes the random names the same on every run.
    std::mt19937 rng(7);
    const QStringList words = {"TORNILLO", "TORNILLOS", "HEX", QString::fromUtf8("GALVANIZADO"), "1/4", "1/2", "X",
                               QString::fromUtf8("ÑANDU"), "nandu", QString::fromUtf8("Ωmega"), "PIJA"};
    MemTable t;
    t.addField("Nombre", FieldType::String, 100);
    t.open();
    // Each name has one to six words with spaces. Words such as TORNILLO and TORNILLOS share long
    // beginnings, so comparisons have to run across several letter chunks.
    auto name = [&] {
        QString n;
        const int count = 1 + int(rng() % 6);
        for (int w = 0; w < count; ++w)
            n += (w ? " " : "") + words[int(rng() % words.size())];
        return n;
    };
    {
        // The 5000 rows and the index are both created inside the scope.
        MemUpdateScope load(t);
        for (int i = 0; i < 5000; ++i)
            t.appendRecord({name()});
        t.addIndex("iNombre", "Nombre");
        t.setIndexName("iNombre");
    }
    // These 300 rows are appended outside any scope.
    for (int i = 0; i < 300; ++i)
        t.appendRecord({name()});
    const std::vector<int>& rows = t.visibleRows();
    ASSERT_EQ(rows.size(), 5300u);
    // Every pair of neighbouring rows has to be in non-decreasing order under compareText.
    for (size_t i = 1; i < rows.size(); ++i) {
        const QString a = t.asString(rows[i - 1], 0);
        const QString b = t.asString(rows[i], 0);
        ASSERT_LE(memtext::compareText(memtext::TextRef::of(a), memtext::TextRef::of(b)), 0)
            << a.toStdString() << " / " << b.toStdString();
    }
}

TEST(MemTable, ArticleListRowsStayCompact)
{
    MemTable art;
    art.addField("ARTICULO_ID", FieldType::Integer);
    art.addField("CLAVE_ARTICULO", FieldType::String, 300);
    art.addField("NOMBRE", FieldType::String, 100);
    art.addField("ES_ALMACENABLE", FieldType::String, 1);
    art.addField("ES_JUEGO", FieldType::String, 1);
    art.addField("ESTATUS", FieldType::String, 1);
    art.addField("LINEA", FieldType::String, 50);
    art.addField("UNIDAD_VENTA", FieldType::String, 5);
    art.addField("UNIDAD_COMPRA", FieldType::String, 5);
    art.addField("FECHA_ULTIMA_COMPRA", FieldType::Date);
    art.addField("GRUPO", FieldType::String, 50);
    art.addField("PRECIO", FieldType::Money);
    // These four fields are set as interned before open.
    for (const char* f : {"LINEA", "UNIDAD_VENTA", "UNIDAD_COMPRA", "GRUPO"})
        art.setInterned(art.needField(f), true);
    art.open();

    const int rows = 200000;
    std::mt19937 rng(1);
    const char* words[] = {"TORNILLO", "HEXAGONAL", "GALVANIZADO", "TUERCA", "ARANDELA", "PLANA", "BROCA",
                           "CONCRETO", "CABLE", "COBRE", "TUBO", "CODO", "VALVULA", "1/4", "3/8", "X", "PULGADA"};
    {
        MemUpdateScope load(art);
        for (int i = 0; i < rows; ++i) {
            QString name;
            for (int w = 0; w < 4 + int(rng() % 4); ++w)
                name += QLatin1String(w ? " " : "") + QLatin1String(words[rng() % 17]);
            art.append();
            art.field(0).setInteger(i + 1);
            art.field(1).setString(QStringLiteral("A%1").arg(rng() % 10000000, 7, 10, QLatin1Char('0')));
            art.field(2).setString(std::move(name));
            art.field(3).setString("S");
            art.field(4).setString(rng() % 10 ? "N" : "S");
            // Each ESTATUS is one of five letters.
            art.field(5).setString(QString(QLatin1Char("ACVSB"[rng() % 5])));
            art.field(6).setString(QStringLiteral("LINEA %1").arg(rng() % 400));
            art.field(7).setString("PZA");
            art.field(8).setString(rng() % 2 ? "PZA" : "CAJA");
            art.field(9).setDate(QDate(2000, 1, 1).addDays(rng() % 9000));
            art.field(10).setString(QStringLiteral("GRUPO %1").arg(rng() % 40));
            art.field(11).setMoney(Currency::fromRaw(qint64(rng() % 100000000)));
            ASSERT_TRUE(art.post());
        }
        // All four indexes are added inside the load scope.
        art.addIndex("iID", "ARTICULO_ID");
        art.addIndex("iArticulo", "NOMBRE");
        art.addIndex("iClave", "CLAVE_ARTICULO");
        art.addIndex("iLin", "LINEA");
        art.setIndexName("iArticulo");
    }
    for (const char* index : {"iID", "iClave", "iLin", "iArticulo"})
        art.setIndexName(index); // every index built
    const std::vector<int>& byName = art.visibleRows(); // big enough to sort on two threads
    for (size_t i = 1; i < byName.size(); ++i) {
        ASSERT_LE(memtext::compareText(memtext::TextRef::of(art.asString(byName[i - 1], 2)),
                                       memtext::TextRef::of(art.asString(byName[i], 2))),
                  0);
    }
    // memoryUsage is divided across the 200000 rows. The result is recorded as a property and has
    // to stay below 200 bytes.
    const double perRow = double(art.memoryUsage()) / rows;
    RecordProperty("bytes_per_row", QString::number(perRow, 'f', 1).toStdString());
    EXPECT_LT(perRow, 200.0) << "target is 300 bytes per row with everything built";
    EXPECT_EQ(art.recordCount(), rows);
    EXPECT_EQ(art.internedTexts(5).size(), 6u) << "five statuses and the empty text";
}

// Rows appended batch by batch with merging on, a name edited between two
// batches: the same order as one sort of the same rows (names sharing long
// beginnings, accents, case, empty texts and nulls; both directions).
TEST(MemTable, MergedBatchesGiveTheOrderOfOneSort)
{
    const QStringList partes {"TORNILLO GALVANIZADO ", "TORNILLO GALVANIZADA ", "Tornillo galvanizado ",
                              "TÓRNILLO ", "ÁRBOL ", "arbol ", "", "Z"};
    std::mt19937 azar(7);
    std::vector<QVariant> nombres;
    for (int i = 0; i < 3000; ++i) {
        // Every 97th row (i = 0, 97, ... 2910, 31 rows) gets a null name. The "" part gives empty
        // texts that are not null.
        if (i % 97 == 0) {
            nombres.emplace_back();
            continue;
        }
        QString n = partes[int(azar() % partes.size())];
        // About two in three names get a number from 0 to 49 appended. Names without one keep the
        // part's trailing space.
        if (azar() % 3)
            n += QString::number(azar() % 50);
        nombres.emplace_back(n);
    }
    // Runs all four combinations of ascending or descending with and without a filter.
    for (const auto& [desc, filtro] : {std::pair {false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(testing::Message() << "desc " << desc << " filter " << filtro);
        // With filtro on, only IDs divisible by 3 are visible.
        auto nueva = [filtro = filtro] {
            auto t = std::make_unique<MemTable>();
            t->addField("ID", FieldType::Integer);
            t->addField("Nombre", FieldType::String, 40);
            t->open();
            if (filtro) {
                // A search typed while the rows arrive: every third row.
                MemTable* p = t.get();
                t->setOnFilter([p](int row) { return p->asInteger(row, 0) % 3 == 0; });
                t->setFiltered(true);
            }
            return t;
        };
        auto unaVez = nueva();
        auto porLotes = nueva();
        // porLotes is sorted before any row arrives and merges each batch as its scope ends.
        // unaVez is loaded first and sorted once.
        porLotes->sortBy("Nombre", desc);
        porLotes->setMergeAppends(true);
        int id = 0;
        // The batch sizes add up to 1 + 64 + 500 + 1000 + 1435 = 3000.
        for (int lote : {1, 64, 500, 1000, 1435}) {
            MemUpdateScope suspende(*porLotes);
            for (int i = 0; i < lote; ++i, ++id)
                porLotes->appendRecord({id, nombres[size_t(id)]});
        }
        ASSERT_EQ(id, 3000);
        porLotes->setMergeAppends(false);
        for (int i = 0; i < id; ++i)
            unaVez->appendRecord({i, nombres[size_t(i)]});
        unaVez->sortBy("Nombre", desc);
        // Comparing IDs, not names, means rows with equal names must also be in the same order in
        // both tables.
        EXPECT_EQ(column(*porLotes, "ID"), column(*unaVez, "ID"));
    }
}

// A name edited while batches arrive takes its new place, and the next
// batches merge around it.
TEST(MemTable, ANameEditedBetweenMergedBatchesKeepsTheOrder)
{
    const auto nombre = [](int i) {
        // BROCA or TORNILLO, with a suffix of i % 37, gives many equal names.
        return QStringLiteral("%1 GALVANIZADO %2").arg(i % 2 ? "TORNILLO" : "BROCA").arg(i % 37);
    };
    auto nueva = [] {
        auto t = std::make_unique<MemTable>();
        t->addField("ID", FieldType::Integer);
        t->addField("Nombre", FieldType::String, 40);
        t->open();
        t->sortBy("Nombre");
        return t;
    };
    auto porLotes = nueva();
    porLotes->setMergeAppends(true);
    const auto lote = [&](int desde, int hasta) {
        MemUpdateScope suspende(*porLotes);
        for (int i = desde; i < hasta; ++i)
            porLotes->appendRecord({i, nombre(i)});
    };
    // After the first batch, ID 5 becomes "ARANDELA 99", which sorts before every BROCA and
    // TORNILLO name. The second batch then merges around it.
    lote(0, 200);
    ASSERT_TRUE(porLotes->locate("ID", 5));
    porLotes->edit();
    porLotes->fieldByName("Nombre").setString(QStringLiteral("ARANDELA 99"));
    ASSERT_TRUE(porLotes->post());
    lote(200, 400);
    porLotes->setMergeAppends(false);

    auto unaVez = nueva();
    for (int i = 0; i < 400; ++i)
        unaVez->appendRecord({i, i == 5 ? QStringLiteral("ARANDELA 99") : nombre(i)});
    EXPECT_EQ(column(*porLotes, "ID"), column(*unaVez, "ID"));
}

// Inside one suspended update with merging on, rows are also inserted in the
// middle, and rows just appended are edited or deleted before the update
// ends: the table ends as the same changes made without merging.
TEST(MemTable, MergingOnWithInsertsEditsAndDeletesInOneUpdate)
{
    // 7919 shares no factor with 1000, so IDs 0 to 159 get distinct four-digit names.
    const auto nombre = [](int i) { return QStringLiteral("ARTICULO %1").arg((i * 7919) % 1000, 4, 10, QChar(u'0')); };
    auto nueva = [](bool merging) {
        auto t = std::make_unique<MemTable>();
        t->addField("ID", FieldType::Integer);
        t->addField("Nombre", FieldType::String, 40);
        t->open();
        t->sortBy("Nombre");
        t->setMergeAppends(merging);
        return t;
    };
    // The first 100 rows are appended outside the scope. The rest, plus the insert, edit and
    // delete, happen inside one scope that ends when the lambda returns.
    const auto cambios = [&](MemTable& t) {
        for (int i = 0; i < 100; ++i)
            t.appendRecord({i, nombre(i)});
        MemUpdateScope suspende(t);
        for (int i = 100; i < 150; ++i)
            t.appendRecord({i, nombre(i)});
        ASSERT_TRUE(t.locate("ID", 40));
        // The inserted row gets ID 1000 and a name that sorts just after "ARTICULO 0500".
        t.insert(); // before a stored row
        t.fieldByName("ID").setInteger(1000);
        t.fieldByName("Nombre").setString(QStringLiteral("ARTICULO 0500 INSERTADO"));
        ASSERT_TRUE(t.post());
        // ID 120 is appended in this scope. Its new name, "AAA PRIMERO", moves it ahead of every
        // other row.
        ASSERT_TRUE(t.locate("ID", 120)); // appended in this update
        t.edit();
        t.fieldByName("Nombre").setString(QStringLiteral("AAA PRIMERO"));
        ASSERT_TRUE(t.post());
        ASSERT_TRUE(t.locate("ID", 130));
        // Deleting ID 130 within the same scope makes the total 160 + 1 − 1 = 160.
        t.deleteRecord();
        for (int i = 150; i < 160; ++i)
            t.appendRecord({i, nombre(i)});
    };
    auto conMezcla = nueva(true);
    auto sinMezcla = nueva(false);
    cambios(*conMezcla);
    cambios(*sinMezcla);
    EXPECT_EQ(conMezcla->recordCount(), 160);
    EXPECT_EQ(column(*conMezcla, "ID"), column(*sinMezcla, "ID"));
    // Sorting by ID and then by Nombre again builds the name order from scratch, to compare with
    // the merged one.
    conMezcla->setMergeAppends(false);
    conMezcla->sortBy("ID");
    conMezcla->sortBy("Nombre"); // a fresh build agrees with the merged order
    EXPECT_EQ(column(*conMezcla, "ID"), column(*sinMezcla, "ID"));
}

// What a table no longer needs goes back: the keys of a merging load once it
// ends, and every row's storage when the table closes or empties.
TEST(MemTable, MemoryIsGivenBackAfterAMergedLoadAndOnClose)
{
    MemTable t;
    t.addField("ID", FieldType::Integer);
    t.addField("Nombre", FieldType::String, 40);
    t.open();
    // The baseline is taken just after open, before any row or sort.
    const qint64 vacia = t.memoryUsage();
    t.sortBy("Nombre");
    t.setMergeAppends(true);
    for (int lote = 0; lote < 20; ++lote) {
        MemUpdateScope suspende(t);
        for (int i = 0; i < 2000; ++i)
            t.appendRecord({lote * 2000 + i, QStringLiteral("ARTICULO %1").arg((lote * 2000 + i) * 7919 % 40000)});
    }
    const qint64 cargando = t.memoryUsage();
    t.setMergeAppends(false);
    const qint64 cargada = t.memoryUsage();
    // Turning merging off has to free more than 16 bytes per row, 40000 × 16 = 640000 bytes.
    EXPECT_LT(cargada, cargando - 40000 * 16) << "the merge's keys of each row are gone";

    MemTable unaVez;
    unaVez.copyStructure(t);
    unaVez.open();
    for (int i = 0; i < 40000; ++i)
        unaVez.appendRecord({i, QStringLiteral("ARTICULO %1").arg(i * 7919 % 40000)});
    unaVez.sortBy("Nombre");
    unaVez.first();
    // After the merged load, memory has to stay below five quarters of what a table loaded and
    // sorted in one go uses.
    EXPECT_LT(cargada, unaVez.memoryUsage() * 5 / 4) << "about what a load in one go holds";

    for (const bool cierra : {true, false}) {
        SCOPED_TRACE(cierra ? "close" : "emptyTable");
        if (cierra) {
            t.close();
            t.open();
        } else {
            for (int i = 0; i < 40000; ++i)
                t.appendRecord({i, QStringLiteral("ARTICULO %1").arg(i)});
            t.emptyTable();
        }
        // Both close and reopen, and emptyTable after 40000 rows, have to come back to within 64
        // KiB of the empty baseline.
        EXPECT_LT(t.memoryUsage(), vacia + 64 * 1024);
    }
}

// The same for an index led by a number (equal numbers ordered by name, then
// by row), with a filter: merged batches give the order of one sort.
TEST(MemTable, MergedBatchesOnANumberIndexGiveTheOrderOfOneSort)
{
    std::mt19937 azar(11);
    std::vector<std::pair<int, QString>> filas;
    // With 40 numbers and 30 names, many rows tie on both fields, so row order decides among them.
    for (int i = 0; i < 2500; ++i)
        filas.emplace_back(int(azar() % 40), QStringLiteral("N%1").arg(azar() % 30));
    auto nueva = [] {
        auto t = std::make_unique<MemTable>();
        t->addField("ID", FieldType::Integer);
        t->addField("Num", FieldType::Integer);
        t->addField("Nombre", FieldType::String, 10);
        t->open();
        MemTable* p = t.get();
        // IDs with a remainder of 1 after dividing by 4 are hidden.
        t->setOnFilter([p](int row) { return p->asInteger(row, 0) % 4 != 1; });
        t->setFiltered(true);
        return t;
    };
    for (const bool desc : {false, true}) {
        SCOPED_TRACE(desc);
        auto porLotes = nueva();
        // Descending applies to the whole two-field key.
        porLotes->addIndex("iNum", "Num;Nombre", desc ? MemTable::Descending : MemTable::IndexOptions {});
        porLotes->setIndexName("iNum");
        porLotes->setMergeAppends(true);
        int id = 0;
        // The batches add up to 3 + 97 + 400 + 2000 = 2500 rows, all of filas.
        for (int lote : {3, 97, 400, 2000}) {
            MemUpdateScope suspende(*porLotes);
            for (int i = 0; i < lote; ++i, ++id)
                porLotes->appendRecord({id, filas[size_t(id)].first, filas[size_t(id)].second});
        }
        porLotes->setMergeAppends(false);
        auto unaVez = nueva();
        for (int i = 0; i < id; ++i)
            unaVez->appendRecord({i, filas[size_t(i)].first, filas[size_t(i)].second});
        unaVez->addIndex("iNum", "Num;Nombre", desc ? MemTable::Descending : MemTable::IndexOptions {});
        unaVez->setIndexName("iNum");
        EXPECT_EQ(column(*porLotes, "ID"), column(*unaVez, "ID"));
    }
}
