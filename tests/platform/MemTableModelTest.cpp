/*
 * Tests MemTableModel, the Qt item model over a MemTable, and the formatNumber and formatMoney
 * patterns that its cells use. The model keeps its own list of GridColumns, separate from the
 * table's fields. Each column maps to a field by name and may carry a title, format, alignment,
 * text callback or lookup. Edits go from setData through the table's edit and post. Table changes
 * come back as model signals: one reset for a bulk change such as loading or refiltering, and row
 * signals for changes to single rows.
 */
#include "platform/DisplayFormat.h"
#include "platform/MemTableModel.h"

#include "MemTableSamples.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tallies each model signal through lambdas that capture this; each test declares it after its
// model so that its counts begin from that point.
struct Counts {
    int aboutToReset = 0;
    int reset = 0;
    int inserted = 0;
    int removed = 0;
    int moved = 0;
    int changed = 0;
    explicit Counts(QAbstractItemModel& m)
    {
        QObject::connect(&m, &QAbstractItemModel::modelAboutToBeReset, [this] { ++aboutToReset; });
        QObject::connect(&m, &QAbstractItemModel::modelReset, [this] { ++reset; });
        QObject::connect(&m, &QAbstractItemModel::rowsInserted, [this] { ++inserted; });
        QObject::connect(&m, &QAbstractItemModel::rowsRemoved, [this] { ++removed; });
        QObject::connect(&m, &QAbstractItemModel::rowsMoved, [this] { ++moved; });
        QObject::connect(&m, &QAbstractItemModel::dataChanged, [this] { ++changed; });
    }
};

// A client list in miniature: the RFC field comes last, its column fifth.
struct Clients {
    // Declared before model, so the table exists when the model is constructed over it.
    MemTable t;
    MemTableModel model {&t};
    Clients()
    {
        t.addField("cliente_id", FieldType::Integer);
        t.addField("clave_cliente", FieldType::String, 20);
        t.addField("nombre", FieldType::String, 150);
        t.addField("estatus", FieldType::String, 1);
        t.addField("limite_credito", FieldType::Money);
        t.addField("alta", FieldType::Date);
        t.addField("rfc_curp", FieldType::String, 20);
        t.setLabel(2, "Nombre");
        t.open();
        // Money raws are in ten-thousandths: 12345000 is 1,234.50 and -5000 is -0.50; the second
        // row's date is null.
        t.appendRecord({1, "C1", "ACME", "A", QVariant::fromValue(Currency::fromRaw(12345000)), QDate(2020, 1, 5), "AAA010101AAA"});
        t.appendRecord({2, "C2", "BETA", "B", QVariant::fromValue(Currency::fromRaw(-5000)), QVariant(), "BBB020202BBB"});
        GridColumn id;
        id.field = "cliente_id";
        id.visible = false;
        GridColumn key;
        key.field = "clave_cliente";
        key.title = "Clave";
        GridColumn name;
        name.field = "nombre";
        name.width = 252;
        GridColumn status;
        status.field = "estatus";
        status.title = "Estatus";
        // The callback replaces the field's value as the cell text: 'A' shows as Activo, and any
        // other status shows as blank.
        status.text = [](const MemTable& table, int row) {
            return table.asString(row, 3) == "A" ? QStringLiteral("Activo") : QString();
        };
        GridColumn since;
        since.field = "alta";
        GridColumn rfc;
        rfc.field = "rfc_curp";
        rfc.title = "RFC";
        GridColumn credit;
        credit.field = "limite_credito";
        credit.title = "Límite de crédito";
        // Column order differs from field order: rfc_curp is field 6 but column 5, and
        // limite_credito is field 4 but the last column.
        model.setColumns({id, key, name, status, since, rfc, credit});
    }
    QString cell(int row, int column) const { return model.index(row, column).data().toString(); }
};

} // namespace

// A semicolon separates the positive, negative and zero sections; a leading comma or #,## turns on
// grouping; trailing # marks optional decimals. For example, "#.##" gives 0.5 as ".5" with no
// leading zero, and "0.00" gives -0.001 as "0.00" with no sign once it has been rounded.
TEST(DisplayFormat, PatternsOfTheGrids)
{
    struct Case {
        const char* pattern;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"$#,##0.00", 1234.5, "$1,234.50"},
        {"$#,##0.00", -1234.5, "-$1,234.50"},
        {"$#,##0.00", 0, "$0.00"},
        {",0.00##;-,0.00##", 1234567.12346, "1,234,567.1235"},
        {",0.00##;-,0.00##", 1234.5, "1,234.50"},
        {",0.00##;-,0.00##", -0.5, "-0.50"},
        {",0.00;-,0.00", 12.346, "12.35"},
        {"0.000", 2.5, "2.500"},
        {"#,##0", 999.5, "1,000"},
        {"#.##", 0.5, ".5"},
        {"0.00;(0.00);cero", 0, "cero"},
        {"0.00;(0.00)", -3, "(3.00)"},
        {"0.00", -0.001, "0.00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatNumber(c.pattern, c.value), c.text) << c.pattern << " " << c.value;
        // The same cases go through Currency.fromDouble and must give the same text as the double
        // path.
        EXPECT_EQ(formatMoney(c.pattern, Currency::fromDouble(c.value)), c.text) << c.pattern << " " << c.value;
    }
    // Money is exact: no binary rounding on the way.
    EXPECT_EQ(formatMoney("0.00", Currency::fromRaw(26750)), "2.68");
    EXPECT_EQ(formatMoney(",0.00##", Currency::fromRaw(12345678901234)), "1,234,567,890.1234");
}

TEST(MemTableModel, ColumnsAreTheirOwnListAndFormatTheirCells)
{
    Clients c;
    EXPECT_EQ(c.model.columnCount(), 7);
    EXPECT_EQ(c.model.rowCount(), 2);
    // Field names are matched without regard to case; fieldOfColumn maps back from the column to
    // the field's position in the table.
    EXPECT_EQ(c.model.columnOfField("RFC_CURP"), 5);
    EXPECT_EQ(c.model.fieldOfColumn(5), 6);
    EXPECT_EQ(c.model.fieldOfColumn(0), 0) << "a hidden column keeps its number";
    EXPECT_FALSE(c.model.gridColumn(0).visible);

    EXPECT_EQ(c.model.headerData(1, Qt::Horizontal).toString(), "Clave");
    EXPECT_EQ(c.model.headerData(2, Qt::Horizontal).toString(), "Nombre") << "the field's label";
    // The header is the column's title if it has one, then the field's label, then the field's
    // name.
    EXPECT_EQ(c.model.headerData(4, Qt::Horizontal).toString(), "alta") << "the field's name";

    EXPECT_EQ(c.cell(0, 5), "AAA010101AAA");
    EXPECT_EQ(c.cell(0, 3), "Activo");
    EXPECT_EQ(c.cell(1, 3), "");
    // A money column without a format shows a dollar sign, group commas and two decimals, with the
    // minus sign ahead of the dollar sign.
    EXPECT_EQ(c.cell(0, 6), "$1,234.50");
    EXPECT_EQ(c.cell(1, 6), "-$0.50");
    EXPECT_EQ(c.cell(0, 4), "05/01/2020");
    EXPECT_EQ(c.cell(1, 4), "") << "null date";
    // By default money is aligned right and text left.
    EXPECT_EQ(c.model.index(0, 6).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(c.model.index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft, Qt::AlignLeft);
    // RowRole gives the table row behind a view row, as rowAt reports it, and FieldRole gives the
    // field number behind a column.
    EXPECT_EQ(c.model.index(1, 2).data(MemTableModel::RowRole).toInt(), c.t.rowAt(1));
    EXPECT_EQ(c.model.index(1, 5).data(MemTableModel::FieldRole).toInt(), 6);

    GridColumn precise;
    precise.field = "limite_credito";
    precise.format = ",0.00##;-,0.00##";
    precise.alignment = Qt::AlignCenter;
    // addColumn appends the column and returns its index; the column's own format and alignment
    // replace the defaults for money.
    const int col = c.model.addColumn(precise);
    EXPECT_EQ(c.cell(0, col), "1,234.50");
    EXPECT_EQ(c.model.index(0, col).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);

    // A model without a column list shows every field in table order, so column 6 is rfc_curp
    // here.
    MemTableModel plain(&c.t); // without columns: every field, in order
    EXPECT_EQ(plain.columnCount(), c.t.fieldCount());
    EXPECT_EQ(plain.index(0, 6).data().toString(), "AAA010101AAA");
}

TEST(MemTableModel, LookupColumnsShowTheNameAndFollowTheLookupTable)
{
    // Builds a roles table with ids 1 and 2 and a keys table whose second field points at a role;
    // roleColumn gives a lookup column over that link.
    RolesAndKeys rk({{1, "Principal"}, {2, "Proveedor"}});
    MemTable& roles = rk.roles;
    MemTable& keys = rk.keys;
    keys.appendRecord({"K1", 2});
    keys.appendRecord({"K2", 9});
    keys.appendRecord({"K3", QVariant()});

    MemTableModel model(&keys);
    GridColumn key;
    key.field = "clave";
    model.setColumns({key, rk.roleColumn()});
    // Key 2 shows its role's name, and a key with no matching role shows blank, as a null key
    // does; EditRole gives the key itself.
    EXPECT_EQ(model.index(0, 1).data().toString(), "Proveedor");
    EXPECT_EQ(model.index(1, 1).data().toString(), "") << "no such role";
    EXPECT_EQ(model.index(2, 1).data().toString(), "") << "null";
    EXPECT_EQ(model.index(0, 1).data(Qt::EditRole).toInt(), 2) << "edits the key";

    // Editing a row of the lookup table is seen by the model over the keys table, which sends
    // dataChanged so that its cells show the new name.
    Counts counts(model);
    roles.locate("ID", 2);
    roles.edit();
    roles.fieldByName("Nombre").setString("Del proveedor");
    roles.post();
    EXPECT_GT(counts.changed, 0);
    EXPECT_EQ(model.index(0, 1).data().toString(), "Del proveedor");

    // setData on a lookup column writes the key, here 1, and the cell then shows that role's name.
    EXPECT_TRUE(model.setData(model.index(1, 1), 1));
    EXPECT_EQ(model.index(1, 1).data().toString(), "Principal");
}

TEST(MemTableModel, SetDataWritesThroughEditAndPost)
{
    MemTable prices;
    prices.addField("Lista", FieldType::Integer);
    prices.addField("Clave", FieldType::String, 5);
    prices.addField("Precio", FieldType::Money);
    prices.open();
    // A unique index on Lista makes a post with a repeated number fail.
    prices.addIndex("iLista", "Lista", MemTable::Unique);
    int refusals = 0;
    // Each failed post calls this handler, so refusals counts how often the index refused a row.
    prices.setOnPostError([&](MemTable&, const MemTableError&) { ++refusals; });
    prices.appendRecord({1, "A", 10});
    prices.appendRecord({2, "B", 20});

    MemTableModel model(&prices);
    std::vector<GridColumn> cols(3);
    const char* names[] = {"Lista", "Clave", "Precio"};
    for (int i = 0; i < 3; ++i) {
        cols[size_t(i)].field = names[i];
        cols[size_t(i)].readOnly = false;
    }
    cols[1].upperCase = true;
    model.setColumns(cols);
    QString failure;
    QObject::connect(&model, &MemTableModel::setDataFailed, [&](const QModelIndex&, const QString& m) { failure = m; });

    // Text with a group comma is read as money: 1,250.75 gives raw 12507500. Auto post is on, so
    // the table goes back to Browse.
    EXPECT_TRUE(model.setData(model.index(1, 2), "1,250.75"));
    EXPECT_EQ(prices.asMoney(prices.rowAt(1), 2), Currency::fromRaw(12507500));
    // EditRole gives the plain number without grouping, ready for an editor.
    EXPECT_EQ(model.index(1, 2).data(Qt::EditRole).toString(), "1250.75");
    EXPECT_EQ(prices.state(), MemTable::State::Browse);

    // upperCase turns the text to capitals, and the five-character field cuts off the rest.
    EXPECT_TRUE(model.setData(model.index(0, 1), "abcdefg"));
    EXPECT_EQ(model.index(0, 1).data().toString(), "ABCDE") << "capitals, cut to the field";

    // "uno" cannot become an integer, so setData returns false before any edit and reports the
    // problem through setDataFailed.
    EXPECT_FALSE(model.setData(model.index(0, 0), "uno"));
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(prices.state(), MemTable::State::Browse) << "a value it cannot hold leaves the row as it was";

    // The value 2 does get written, but the post fails on the unique index. The row stays in Edit
    // showing the typed value until cancel restores 1.
    EXPECT_FALSE(model.setData(model.index(0, 0), 2)) << "the unique index refuses";
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(prices.state(), MemTable::State::Edit);
    EXPECT_EQ(model.index(0, 0).data().toString(), "2") << "the grid shows what was typed";
    prices.cancel();
    EXPECT_EQ(model.index(0, 0).data().toString(), "1");

    // With auto post off, setData leaves the row in Edit until post is called.
    model.setAutoPost(false);
    EXPECT_TRUE(model.setData(model.index(0, 2), 5));
    EXPECT_EQ(prices.state(), MemTable::State::Edit);
    prices.post();

    // A read-only model removes the editable flag and refuses setData on every cell.
    model.setReadOnly(true);
    EXPECT_FALSE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 2), 7));
}

TEST(MemTableModel, OneResetPerFilterPassAndRowSignalsForSingleRows)
{
    MemTable t;
    t.addField("ID", FieldType::Integer);
    t.addField("Nombre", FieldType::String, 40);
    t.open();
    {
        // The scope groups the 20000 appends into one update, so they do not arrive one row at a
        // time.
        MemUpdateScope load(t);
        for (int i = 0; i < 20000; ++i)
            t.appendRecord({i, QStringLiteral("ROW %1").arg(i)});
    }
    MemTableModel model(&t);
    Counts counts(model);
    int threshold = 0;
    // Keeps rows whose ID mod 7 is at least threshold: 0 keeps all of them, and 3 keeps residues 3
    // to 6.
    t.setOnFilter([&](int row) { return t.asInteger(row, 0) % 7 >= threshold; });
    t.setFiltered(true);
    threshold = 3;
    t.refilter();
    // Turning filtering on and calling refilter each cost one reset pair, with no row signals.
    EXPECT_EQ(counts.aboutToReset, 2);
    EXPECT_EQ(counts.reset, 2);
    EXPECT_EQ(counts.inserted + counts.removed + counts.moved, 0) << "never row by row";
    EXPECT_EQ(model.rowCount(), t.recordCount());

    // Narrowing the filter costs one more reset.
    t.narrowFilter();
    EXPECT_EQ(counts.reset, 3);

    // A single append is reported as one inserted row; setting its fields sends dataChanged.
    t.append();
    t.fieldByName("ID").setInteger(6);
    t.fieldByName("Nombre").setString("ZZZ");
    EXPECT_EQ(counts.inserted, 1);
    EXPECT_EQ(model.rowCount(), t.recordCount());
    EXPECT_GT(counts.changed, 0);
    t.post();
    // Once the table is ordered by Nombre, renaming the row for ID 6 to AAA moves it to the top
    // with a single rowsMoved and no reset.
    t.setIndexFieldNames("Nombre");
    const int resets = counts.reset;
    t.locate("ID", 6);
    t.edit();
    t.fieldByName("Nombre").setString("AAA");
    t.post();
    EXPECT_EQ(counts.moved, 1);
    EXPECT_EQ(model.index(0, 1).data().toString(), "AAA");
    // Deleting one record sends a single rowsRemoved, and no reset.
    t.deleteRecord();
    EXPECT_EQ(counts.removed, 1);
    EXPECT_EQ(counts.reset, resets);
    EXPECT_EQ(model.rowCount(), t.recordCount());
}

TEST(MemTableModel, StaysQuietWhileTheTableLoads)
{
    MemTable t;
    t.addField("ID", FieldType::Integer);
    t.open();
    MemTableModel model(&t);
    Counts counts(model);
    t.beginUpdate();
    t.appendRecord({1});
    // The first change inside beginUpdate starts a reset; endUpdate finishes it, so the hundred
    // appends give one reset pair and no inserted rows.
    EXPECT_EQ(counts.aboutToReset, 1);
    EXPECT_FALSE(model.index(0, 0).data().isValid()) << "nothing is read while the table loads";
    for (int i = 2; i <= 100; ++i)
        t.appendRecord({i});
    t.endUpdate();
    EXPECT_EQ(counts.reset, 1);
    EXPECT_EQ(counts.inserted, 0);
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_EQ(model.index(99, 0).data().toInt(), 100);

    // The table rebuilt with other fields: the model follows.
    t.close();
    // After the table is closed, cleared and rebuilt with other fields in another order, a model
    // without a column list shows the new fields in the new order.
    t.clearFields();
    t.addField("Nombre", FieldType::String, 30);
    t.addField("ID", FieldType::Integer);
    t.open();
    t.appendRecord({"X", 5});
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toString(), "X");
}
