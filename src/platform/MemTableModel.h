#pragma once
// Table model over a MemTable's visible rows, for every grid of the program.
// Model row = visible position of the table; columns are a list of their own
// (a column names its field, so column and field order may differ). The
// model follows the table's signals: one reset per filter pass, single-row
// signals for appends, deletes and posts.
#include "platform/MemTable.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

struct GridColumn {
    QString field;       // field shown; empty for a column without data
    QString title;       // header; the field's label when empty
    int width = -1;      // pixels; -1 keeps the grid's default
    bool visible = true; // hidden columns keep their column number
    bool readOnly = true;
    QString format;          // numbers: DisplayFormat pattern; dates: QDate/QDateTime format
    Qt::Alignment alignment; // none: numbers right, everything else left
    bool upperCase = false;  // typed text is stored in capitals
    // Lookup: the field holds a key of lookupTable's lookupKey field; the
    // cell shows lookupResult of that row (empty when there is none).
    MemTable* lookupTable = nullptr;
    QString lookupKey;
    QString lookupResult;
    // Display text of its own (status names, dates in words); wins over
    // format and lookup. Such a column is not editable.
    std::function<QString(const MemTable& table, int row)> text;
};

class MemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        RowRole = Qt::UserRole + 1, // stored row number (int)
        FieldRole,                  // field number of the column, -1 when none
    };

    explicit MemTableModel(MemTable* table, QObject* parent = nullptr);
    ~MemTableModel() override;

    MemTable* table() const { return m_table; }
    void setColumns(std::vector<GridColumn> columns); // empty: one read-only column per field
    int addColumn(const GridColumn& column);
    const GridColumn& gridColumn(int column) const;
    int columnOfField(const QString& field) const; // first column showing it, -1 when none
    int fieldOfColumn(int column) const;           // -1 when the column shows no field
    void setReadOnly(bool on);                     // every column, whatever its own flag
    bool isReadOnly() const { return m_readOnly; }
    void setAutoPost(bool on); // setData posts at once (default) or leaves the row in edit
    bool autoPost() const { return m_autoPost; }
    QString displayText(int pos, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    // A typed value the field cannot take; the row is left as it was.
    void setDataFailed(const QModelIndex& index, const QString& message);
    // A value typed into a cell was taken (and, with auto-post, posted):
    // row is the table's stored row, previous the field's value before.
    // Not sent when the cell was left with the value it had.
    void cellEdited(int row, int field, const QVariant& previous);

private:
    struct Lookup;
    void resolve();
    void watchLookup(MemTable* table);
    int lookupRow(int column, int row) const;
    QString lookupText(int column, int row) const;

    MemTable* m_table;
    std::vector<GridColumn> m_columns;
    bool m_defaultColumns = true;
    std::vector<int> m_fieldOf;
    mutable std::vector<std::unique_ptr<Lookup>> m_lookups; // per column
    std::vector<MemTable*> m_watched;
    int m_rows = 0;
    bool m_resetting = false;
    bool m_readOnly = false;
    bool m_autoPost = true;
};
