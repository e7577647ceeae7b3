#pragma once
// The program's grid: a table view over a MemTableModel, set up for lists of
// a million rows (fixed row heights, nothing sized to contents), whole-row
// selection with Ctrl and Shift, and the table's cursor kept on the grid's
// current row in both directions. Cells go to a CellPainter first; lookup
// columns edit with a LookupCombo.
#include "platform/MemTable.h"
#include "platform/ui/CellPainter.h"

#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>

class MemTableModel;

class GridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridDelegate(QObject* parent = nullptr);
    void setCellPainter(CellPainter* painter) { m_painter = painter; }
    CellPainter* cellPainter() const { return m_painter; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    CellPainter* m_painter = nullptr;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int DefaultRowHeight = 17;

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setMemModel(MemTableModel* model); // widths and hidden columns come from its columns
    MemTableModel* memModel() const { return m_model; }
    MemTable* table() const;
    void applyColumns();

    void setRowHeight(int pixels);    // every row
    void setHeaderHeight(int pixels); // column titles
    void setMultiSelect(bool on);     // Ctrl+click and Shift+arrows select several rows
    void setCellPainter(CellPainter* painter); // not owned; nullptr: plain cells
    void setCellPainter(FunctionCellPainter::Function function);
    CellPainter* cellPainter() const;

    // Editor grids: Down on the last row and Insert add a row, Ctrl+Delete
    // removes the current one (without asking), Escape drops a pending edit.
    void setAllowAppend(bool on) { m_allowAppend = on; }
    void setAllowDelete(bool on) { m_allowDelete = on; }
    // Cells, appending and deleting at once (a form switching to view mode).
    void setEditingAllowed(bool on);
    bool isEditingAllowed() const;

    std::vector<MemBookmark> selectedBookmarks() const; // in list order
    int selectedRowCount() const;

Q_SIGNALS:
    void rowActivated(int pos); // Enter or double click on a row

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followTable(int pos);

    MemTableModel* m_model = nullptr;
    GridDelegate* m_delegate;
    std::unique_ptr<FunctionCellPainter> m_ownPainter;
    int m_appliedColumns = -1;
    bool m_allowAppend = false;
    bool m_allowDelete = false;
    bool m_syncing = false;
};
