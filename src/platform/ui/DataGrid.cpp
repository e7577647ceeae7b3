/*
 * Couples a QTableView to a MemTableModel and its MemTable. GridDelegate sends painting to an
 * optional CellPainter and builds editors from each column's GridColumn. DataGrid applies column
 * widths and hidden columns, keeps the table's position and the view's current row in step, and
 * maps editing keys to table operations. Row moves go both ways: currentChanged moves the table,
 * the table's currentChanged signal runs followTable, and m_syncing stops the echo. Without
 * setMemModel most methods do nothing.
 */
#include "platform/ui/DataGrid.h"

#include "platform/MemTableModel.h"
#include "platform/ui/LookupCombo.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>

#include <algorithm>

namespace {
// Keeps typed text in capitals while it is typed.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Upper-cases the text in place and accepts everything, so it changes case but never refuses
    // input.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};
} // namespace

GridDelegate::GridDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // A painter that returns false leaves the cell to the standard drawing.
    if (m_painter && m_painter->paintCell(painter, option, index))
        return;
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const MemTableModel*>(index.model());
    // Views over other models get Qt's default editors.
    if (!model)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const GridColumn& col = model->gridColumn(index.column());
    if (col.lookupTable) {
        auto* combo = new LookupCombo(parent);
        combo->setLookup(col.lookupTable, col.lookupKey, col.lookupResult);
        // Grid cells hold null for no choice, not the combo's default of -1.
        combo->setEmptyValue(QVariant());
        return combo;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    const int field = model->fieldOfColumn(index.column());
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && field >= 0) {
        const FieldDef& def = model->table()->fieldDef(field);
        // Only string fields get a length limit: def.size caps the characters typed.
        if (def.type == FieldType::String)
            line->setMaxLength(def.size);
        if (col.upperCase)
            line->setValidator(new UpperCaseValidator(line));
    }
    return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Combos take and give the key in EditRole, not the list text they show.
    if (auto* combo = qobject_cast<LookupCombo*>(editor)) {
        combo->setValue(index.data(Qt::EditRole));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<LookupCombo*>(editor)) {
        model->setData(index, combo->value(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

// ---------------------------------------------------------------------------

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
    , m_delegate(new GridDelegate(this))
{
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed heights: the view never measures rows, whatever their number.
    QHeaderView* rows = verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(DefaultRowHeight);
    rows->hide();
    QHeaderView* titles = horizontalHeader();
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setHighlightSections(false);
    titles->setSectionsClickable(true);
    titles->setFixedHeight(DefaultRowHeight + 4);
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& i) { Q_EMIT rowActivated(i.row()); });
}

DataGrid::~DataGrid()
{
    // m_ownPainter is a member and is destroyed before the delegate, which QObject deletes later
    // as a child, so the delegate must drop the pointer first.
    m_delegate->setCellPainter(nullptr);
}

MemTable* DataGrid::table() const
{
    return m_model ? m_model->table() : nullptr;
}

void DataGrid::setMemModel(MemTableModel* model)
{
    if (m_model) {
        // Old connections are dropped so a former model or its table can no longer move this grid.
        disconnect(m_model->table(), nullptr, this, nullptr);
        disconnect(m_model, nullptr, this, nullptr);
    }
    m_model = model;
    setModel(model);
    m_appliedColumns = -1;
    if (!model)
        return;
    applyColumns();
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // Widths are the designer's until the columns themselves change.
        if (m_appliedColumns != m_model->columnCount())
            applyColumns();
    });
    connect(model->table(), &MemTable::currentChanged, this, &DataGrid::followTable);
    // Starts on the table's current row.
    followTable(model->table()->position());
}

void DataGrid::applyColumns()
{
    if (!m_model)
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn& col = m_model->gridColumn(c);
        setColumnHidden(c, !col.visible);
        // A width of 0 or less keeps the view's own width.
        if (col.width > 0)
            setColumnWidth(c, col.width);
    }
    m_appliedColumns = m_model->columnCount();
}

void DataGrid::setRowHeight(int pixels)
{
    verticalHeader()->setDefaultSectionSize(pixels);
}

void DataGrid::setHeaderHeight(int pixels)
{
    horizontalHeader()->setFixedHeight(pixels);
}

void DataGrid::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void DataGrid::setCellPainter(CellPainter* painter)
{
    m_delegate->setCellPainter(painter);
    viewport()->update();
}

void DataGrid::setCellPainter(FunctionCellPainter::Function function)
{
    // An empty function drops the owned painter and leaves plain cells; a non-empty one replaces
    // any owned painter set before.
    m_ownPainter = function ? std::make_unique<FunctionCellPainter>(std::move(function)) : nullptr;
    setCellPainter(m_ownPainter.get());
}

CellPainter* DataGrid::cellPainter() const
{
    return m_delegate->cellPainter();
}

std::vector<MemBookmark> DataGrid::selectedBookmarks() const
{
    std::vector<MemBookmark> out;
    if (!m_model || !selectionModel())
        return out;
    std::vector<int> rows;
    // Under ExtendedSelection ranges can overlap and come in click order, so rows are gathered,
    // sorted and made unique to give list order.
    for (const QItemSelectionRange& r : selectionModel()->selection()) {
        for (int row = r.top(); row <= r.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    MemTable* t = m_model->table();
    for (int pos : rows) {
        // Positions at or past recordCount have no record and are skipped.
        if (pos < t->recordCount())
            out.push_back(t->bookmarkOf(t->rowAt(pos)));
    }
    return out;
}

int DataGrid::selectedRowCount() const
{
    // Counts distinct selected rows that have a record, building the bookmark list to do so.
    return int(selectedBookmarks().size());
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    MemTable* t = table();
    // While followTable is moving the view, or when the row already is the table's, nothing is
    // sent back to the table.
    if (m_syncing || !t || !current.isValid() || current.row() == t->position())
        return;
    if (!t->setPosition(current.row())) {
        // A pending edit was refused: the grid goes back to the table's row.
        QTimer::singleShot(0, this, [this] {
            if (table())
                followTable(table()->position());
        });
    }
}

void DataGrid::followTable(int pos)
{
    // Positions outside the model's rows are ignored.
    if (!m_model || pos < 0 || pos >= m_model->rowCount())
        return;
    const QModelIndex now = currentIndex();
    if (now.isValid() && now.row() == pos)
        return;
    int column = now.isValid() ? now.column() : 0;
    // Keeps the current column, or starts at 0, and steps right past hidden columns; the last
    // column is used even when hidden.
    while (column < m_model->columnCount() - 1 && isColumnHidden(column))
        ++column;
    m_syncing = true;
    const QModelIndex target = m_model->index(pos, column);
    // Setting the current index calls currentChanged, and m_syncing makes it skip moving the table
    // again.
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
    m_syncing = false;
}

void DataGrid::setEditingAllowed(bool on)
{
    // Without a model only the append and delete switches change.
    if (m_model)
        m_model->setReadOnly(!on);
    m_allowAppend = on;
    m_allowDelete = on;
}

bool DataGrid::isEditingAllowed() const
{
    return m_model && !m_model->isReadOnly();
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    MemTable* t = table();
    // While a cell editor is open, keys take the view's normal path to the editor.
    if (!t || !t->isOpen() || state() == QAbstractItemView::EditingState) {
        QTableView::keyPressEvent(event);
        return;
    }
    const bool plain = event->modifiers() == Qt::NoModifier;
    // A row just inserted that nothing has been typed into yet.
    const bool untouchedNewRow = t->state() == MemTable::State::Insert && !t->isModified();
    if (event->key() == Qt::Key_Escape && t->isEditing()) {
        t->cancel();
    } else if (m_allowAppend && plain && event->key() == Qt::Key_Down && currentIndex().row() == m_model->rowCount() - 1) {
        // Down on the last row adds no second row while the last one is still an untouched new
        // row.
        if (!untouchedNewRow)
            t->append();
    } else if (m_allowAppend && plain && event->key() == Qt::Key_Insert) {
        t->insert();
    } else if (m_allowDelete && event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier
               && t->recordCount() > 0) {
        // Reached only when Ctrl is the sole modifier and the table has records.
        t->deleteRecord();
    } else {
        // Keys not handled above keep the view's own behaviour.
        QTableView::keyPressEvent(event);
        return;
    }
    // Handled keys are accepted so they do not go on to the parent.
    event->accept();
}
