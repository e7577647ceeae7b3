/*
 * Tests for DataGrid showing a MemTableModel over a MemTable. It covers columns set up from
 * GridColumn, the table cursor and the grid's current row kept in step through locate and filter
 * passes, and selections returned as bookmarks that still find their rows after a resort. It also
 * covers per-cell painter callbacks, CellPainter highlights, LookupCombo holding a key while
 * showing its name, and keyboard editing in editable grids. Articles builds the shared 30-row
 * table and grid; WithApp makes sure the test application exists first.
 */
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"

#include "MemTableSamples.h"
#include "support/TestApplication.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <gtest/gtest.h>

namespace {

struct WithApp {
    WithApp() { testApplication(); }
};

// WithApp is the base, so testApplication runs before the DataGrid member widget is built: base
// classes are initialized before members.
struct Articles : WithApp {
    MemTable t;
    // The model is declared after t because it takes t's address, and members are built in
    // declaration order.
    MemTableModel model {&t};
    DataGrid grid;
    Articles()
    {
        t.addField("ARTICULO_ID", FieldType::Integer);
        t.addField("NOMBRE", FieldType::String, 100);
        t.open();
        // IDs run from 1 to 30 while names count down from "ARTICULO 30" to "ARTICULO 01", so
        // sorting by NOMBRE reverses ID order. Row r holds ID r + 1.
        for (int i = 1; i <= 30; ++i)
            t.appendRecord({i, QStringLiteral("ARTICULO %1").arg(31 - i, 2, 10, QLatin1Char('0'))});
        GridColumn id;
        id.field = "ARTICULO_ID";
        id.visible = false;
        GridColumn name;
        name.field = "NOMBRE";
        name.title = "Artículo";
        name.width = 400;
        model.setColumns({id, name});
        grid.setMemModel(&model);
        grid.setMultiSelect(true);
        grid.resize(600, 300);
    }
    // Finds the bookmark's current row and reads column 0, ARTICULO_ID.
    int idAt(const MemBookmark& b) { return t.asInteger(t.rowOf(b), 0); }
};

} // namespace

TEST(DataGrid, SetsUpForLargeListsFromTheModelsColumns)
{
    Articles a;
    EXPECT_TRUE(a.grid.isColumnHidden(0));
    EXPECT_EQ(a.grid.columnWidth(1), 400);
    EXPECT_EQ(a.grid.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    EXPECT_EQ(a.grid.rowHeight(0), DataGrid::DefaultRowHeight);
    EXPECT_EQ(a.grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(a.grid.selectionMode(), QAbstractItemView::ExtendedSelection);

    // refilter rebuilds the visible rows, and the width the user set must still hold afterwards.
    a.grid.setColumnWidth(1, 250); // the user's width survives filter passes
    a.t.refilter();
    EXPECT_EQ(a.grid.columnWidth(1), 250);
}

TEST(DataGrid, KeepsTheTableCursorAndTheCurrentRowTogether)
{
    Articles a;
    // Row 7 holds ID 8.
    a.grid.setCurrentIndex(a.model.index(7, 1));
    EXPECT_EQ(a.t.position(), 7);
    EXPECT_EQ(a.t.fieldByName("ARTICULO_ID").asInteger(), 8);

    // locate moves the table cursor to ID 20 at row 19. The grid follows, and its column stays 1
    // because column 0 is hidden.
    ASSERT_TRUE(a.t.locate("ARTICULO_ID", 20));
    EXPECT_EQ(a.grid.currentIndex().row(), 19);
    EXPECT_EQ(a.grid.currentIndex().column(), 1) << "never lands on a hidden column";

    // After a filter pass the grid follows the row the table kept.
    a.t.setOnFilter([&](int row) { return a.t.asInteger(row, 0) > 10; });
    a.t.setFiltered(true);
    EXPECT_EQ(a.t.fieldByName("ARTICULO_ID").asInteger(), 20);
    EXPECT_EQ(a.grid.currentIndex().row(), a.t.position());
}

TEST(DataGrid, SelectedRowsAreBookmarksInListOrder)
{
    Articles a;
    QItemSelectionModel* sel = a.grid.selectionModel();
    const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    EXPECT_EQ(a.grid.selectedRowCount(), 1) << "the current row is selected";
    // ClearAndSelect drops the first selected row, then rows 12, 3 and 5 are added. Bookmarks come
    // back in list order, rows 3, 5 and 12, which are IDs 4, 6 and 13.
    sel->select(a.model.index(12, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    sel->select(a.model.index(3, 0), rows);
    sel->select(a.model.index(5, 0), rows);
    std::vector<MemBookmark> marks = a.grid.selectedBookmarks();
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(a.idAt(marks[0]), 4);
    EXPECT_EQ(a.idAt(marks[1]), 6);
    EXPECT_EQ(a.idAt(marks[2]), 13);
    EXPECT_EQ(a.grid.selectedRowCount(), 3);

    // After the resort every bookmark still resolves, and the last one leaves the cursor on ID 13.
    a.t.sortBy("NOMBRE"); // reverses the list: the bookmarks still name the same rows
    for (const MemBookmark& b : marks)
        EXPECT_TRUE(a.t.gotoBookmark(b));
    EXPECT_EQ(a.t.fieldByName("ARTICULO_ID").asInteger(), 13);
}

TEST(DataGrid, HandsEveryCellToItsPainter)
{
    Articles a;
    int painted = 0;
    int ownerDrawn = 0;
    // The painter returns true when it drew the cell itself and false to let the grid paint it;
    // odd rows are left to the grid. Grabbing the viewport paints the cells, which drives both
    // counters.
    a.grid.setCellPainter([&](QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) {
        ++painted;
        if (index.row() % 2)
            return false; // the grid paints these
        ++ownerDrawn;
        CellPainter::paintText(p, option, index.data().toString(), {{0, 8, QColor(0xF6, 0xFD, 0x99)}});
        return true;
    });
    a.grid.show();
    const QImage shot = a.grid.viewport()->grab().toImage();
    EXPECT_GT(painted, 10);
    EXPECT_GT(ownerDrawn, 5);
    EXPECT_FALSE(shot.isNull());
    // The grid outlives the counters the lambda captures by reference, so the painter is cleared
    // before they go out of scope.
    a.grid.setCellPainter(nullptr);
}

TEST(CellPainter, DrawsHighlightsBehindTheMatchedCharacters)
{
    testApplication();
    QImage image(300, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 20);
    option.font = QApplication::font();
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled;
    const QColor yellow(0xF6, 0xFD, 0x99); // 0x99FDF6 in blue-green-red order
    const QString text = "TORNILLO 3 PULGADAS";
    {
        QPainter p(&image);
        // Two highlights: one character at index 9 (the "3"), and eight characters from index 11
        // moved one pixel left by the trailing -1.
        CellPainter::paintText(&p, option, text, {{9, 1, yellow}, {11, 8, yellow, -1}});
    }
    const int x3 = CellPainter::textOffset(option, text, 9);
    const int xPul = CellPainter::textOffset(option, text, 11) - 1;
    // Pixels are read one row below CellPainter::TextTop, at the x where each highlighted
    // character starts.
    const int y = CellPainter::TextTop + 1;
    EXPECT_EQ(image.pixelColor(x3, y), yellow);
    EXPECT_EQ(image.pixelColor(xPul, y), yellow) << "the shift moves the range";
    EXPECT_NE(image.pixelColor(CellPainter::textOffset(option, text, 2), y), yellow) << "unmatched text";
}

TEST(LookupCombo, HoldsTheKeyAndShowsTheName)
{
    testApplication();
    RolesAndKeys rk({{5, "Principal"}, {7, "Proveedor"}});
    MemTable& roles = rk.roles;
    LookupCombo combo;
    combo.setLookup(&roles, "ID", "Nombre");
    EXPECT_EQ(combo.count(), 2);
    // With no key set, value is QVariant(-1).
    EXPECT_EQ(combo.value(), QVariant(-1)) << "nothing chosen";
    QVariant last;
    QObject::connect(&combo, &LookupCombo::valueChanged, [&](const QVariant& v) { last = v; });
    combo.setValue(7);
    EXPECT_EQ(combo.currentText(), "Proveedor");
    EXPECT_EQ(combo.value().toInt(), 7);
    EXPECT_EQ(last.toInt(), 7);
    // A stored key the list does not hold shows nothing chosen and stays
    // the value; a default offered that the list lacks is no choice.
    combo.setValue(99);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.value().toInt(), 99);
    EXPECT_EQ(last.toInt(), 99);
    combo.preselect(98);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.value(), QVariant(-1));
    combo.setValue(99);
    combo.setCurrentIndex(0); // the user's choice replaces it
    EXPECT_EQ(combo.value().toInt(), 5);
    combo.setCurrentIndex(-1);
    EXPECT_EQ(combo.value(), QVariant(-1));

    combo.setValue(5);
    // Down is ignored while read-only. Once editable, it moves from key 5 to the next item, 7.
    combo.setReadOnly(true);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&combo, &down);
    EXPECT_EQ(combo.value().toInt(), 5) << "read-only";
    combo.setReadOnly(false);
    QApplication::sendEvent(&combo, &down);
    EXPECT_EQ(combo.value().toInt(), 7);

    // The combo tracks changes to its table, so a new role adds an item.
    roles.appendRecord({9, "Barras"});
    EXPECT_EQ(combo.count(), 3) << "follows its table";
}

TEST(DataGrid, EditsLookupColumnsWithACombo)
{
    testApplication();
    RolesAndKeys rk({{1, "Principal"}, {2, "Proveedor"}});
    MemTable& keys = rk.keys;
    keys.appendRecord({"K1", 1});
    MemTableModel model(&keys);
    model.setColumns({rk.roleColumn()});
    DataGrid grid;
    grid.setMemModel(&model);

    // For a lookup column the grid's delegate creates a LookupCombo. setEditorData shows the name
    // for key 1, and setModelData writes key 2 into column 1 of keys, so the cell now reads
    // "Proveedor".
    GridDelegate* delegate = qobject_cast<GridDelegate*>(grid.itemDelegate());
    ASSERT_TRUE(delegate);
    const QModelIndex cell = model.index(0, 0);
    QWidget* editor = delegate->createEditor(grid.viewport(), QStyleOptionViewItem(), cell);
    auto* combo = qobject_cast<LookupCombo*>(editor);
    ASSERT_TRUE(combo);
    delegate->setEditorData(combo, cell);
    EXPECT_EQ(combo->currentText(), "Principal");
    combo->setValue(2);
    delegate->setModelData(combo, &model, cell);
    EXPECT_EQ(keys.asInteger(keys.rowAt(0), 1), 2);
    EXPECT_EQ(cell.data().toString(), "Proveedor");
    delete editor;

    // Editor grids append, insert and delete from the keyboard.
    grid.setEditingAllowed(true);
    grid.setCurrentIndex(model.index(0, 0));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Down on the last row appends a row in Insert state. A second Down on that untouched row adds
    // nothing.
    QApplication::sendEvent(&grid, &down);
    EXPECT_EQ(keys.state(), MemTable::State::Insert);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    QApplication::sendEvent(&grid, &down);
    EXPECT_EQ(model.rowCount(), 2) << "not twice on an untouched row";
    keys.fieldByName("clave").setString("K2");
    keys.post();
    // Ctrl+Delete removes the current record only while editing is allowed: the count goes from 2
    // to 1 and then stays there, and the cells stop being editable.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(&grid, &del);
    EXPECT_EQ(keys.totalCount(), 1);
    grid.setEditingAllowed(false);
    QApplication::sendEvent(&grid, &del);
    EXPECT_EQ(keys.totalCount(), 1);
    EXPECT_FALSE(model.flags(cell) & Qt::ItemIsEditable);

    // Escape in the grid drops a pending edit.
    keys.edit();
    keys.fieldByName("rol_id").setInteger(1);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&grid, &esc);
    EXPECT_EQ(keys.state(), MemTable::State::Browse);
    EXPECT_EQ(cell.data().toString(), "Proveedor");
}
