#pragma once
// Internals of MemTable shared by its source files.
#include "platform/MemColumn.h"
#include "platform/MemTable.h"

#include <QHash>
#include <QMultiHash>

#include <array>
#include <optional>
#include <vector>

namespace memtable_detail {

// The weights of a text's first 32 letters, eight to a word (zero past the
// end, or past a letter a word cannot key).
struct MergeKey {
    std::array<quint64, 4> words {};
    // -1, 0 or 1, word by word (the library's comparison calls memcmp).
    friend int compare(const MergeKey& a, const MergeKey& b)
    {
        for (size_t i = 0; i < a.words.size(); ++i) {
            if (a.words[i] != b.words[i])
                return a.words[i] < b.words[i] ? -1 : 1;
        }
        return 0;
    }
};

struct IndexData {
    QString name;
    std::vector<int> fields;
    std::vector<bool> descending;
    bool unique = false;
    bool caseInsensitive = false;
    bool temporary = false; // made by sortBy or setIndexFieldNames
    std::vector<int> rows;  // stored rows in key order; valid unless dirty
    bool dirty = true;
    QMultiHash<size_t, int> keys; // unique indexes: key hash -> row, kept at every post
    // Rows merged in batches: the key of the first 32 letters of each
    // row, side by side with `rows`, so that most comparisons of a merge read
    // neither a row number nor a text. Any other change of the index drops it.
    std::vector<MergeKey> mergeKeys;
};

struct FieldFilter {
    bool active = false;
    int field = -1;
    Cell value;
    bool caseInsensitive = false;
};

} // namespace memtable_detail

struct MemTable::Private {
    using Cell = memtable_detail::Cell;
    using Column = memtable_detail::Column;
    using IndexData = memtable_detail::IndexData;

    MemTable* q = nullptr;
    std::vector<FieldDef> fields;
    QHash<QString, int> fieldNames; // upper-cased name -> field
    std::vector<Column> columns;
    std::vector<Cell> defaults;

    bool open = false;
    quint32 generation = 1;
    int slots = 0;                 // stored rows, deleted ones included
    int liveCount = 0;
    std::vector<quint64> live;     // posted and not deleted
    std::vector<int> natural;      // live rows in append/insert order

    std::vector<IndexData> indexes;
    int current = -1;              // current index; -1 natural order

    std::vector<int> visible;
    bool visibleDirty = false;
    bool filtered = false;
    FilterHandler onFilter;
    memtable_detail::FieldFilter fieldFilter;

    int curRow = -1;
    int pos = -1;
    bool eof = true;
    bool bof = true;

    State state = State::Inactive;
    std::vector<Cell> buffer;
    std::vector<bool> changed;
    bool modified = false; // a field was set since edit/append/insert (handlers aside)
    int editRow = -1;
    int insertBefore = -1; // insert(): the row the new one goes before
    int prevRow = -1;      // current row before append/insert, for cancel
    bool pendingInVisible = false; // the inserted row already shows among the visible rows

    bool mergeAppends = false;
    std::vector<int> appended;     // merged at endUpdate
    int rowBeforeAppends = -1;

    int updateLevel = 0;
    bool resetPending = false;
    bool cursorMoved = false;
    State stateAtBegin = State::Inactive;

    PostErrorHandler onPostError;
    NewRecordHandler onNewRecord;

    // --- structure and checks (MemTable.cpp) ---
    [[noreturn]] void failOpen() const;
    [[noreturn]] void failField(int field) const;
    [[noreturn]] void failRow(int row) const;
    void checkOpen() const
    {
        if (!open)
            failOpen();
    }
    void checkField(int field) const
    {
        if (field < 0 || field >= int(fields.size()))
            failField(field);
    }
    void checkRow(int row) const
    {
        if (!open || row < 0 || row >= slots)
            failRow(row);
    }
    bool isLive(int row) const { return (live[size_t(row) >> 6] >> (row & 63)) & 1u; }
    void setLive(int row, bool on);
    int newSlot();
    void resetRows();
    bool updating() const { return updateLevel > 0; }
    void changeBegins(); // a change that invalidates the visible rows
    void notifyReset();
    void setCursor(int pos);
    void moved(); // the cursor moved: signal now or at endUpdate
    void fixCursor(int preferredRow, int fallbackPos);
    bool checkBrowse(); // posts a pending edit; false when refused
    void placeVisible(int row, bool inserted);
    void removeVisibleAt(int pos);
    // The cursor goes to `keepRow` (the first visible row when hidden).
    void mergeAppended(int keepRow);
    void mergeTexts(IndexData& x, std::vector<int>& added); // sorts `added` and merges it into x
    // The row just posted waits in `appended` for the merge.
    bool mergePending(int row) const
    {
        return mergeAppends && updating() && !natural.empty() && natural.back() == row;
    }
    void shrink();

    // --- values (MemTableValues.cpp) ---
    // Search keys keep their whole text (truncate false): a longer text matches nothing.
    Cell cellFromVariant(int field, const QVariant& v, bool truncate = true) const;
    QVariant variantFromCell(int field, const Cell& c) const;
    void readCell(int row, int field, Cell& out) const;
    const Cell* bufferCell(int row, int field) const
    {
        return row == editRow && editRow >= 0 ? &buffer[size_t(field)] : nullptr;
    }
    void setBuffer(int field, Cell&& c);
    Cell& editCell(int field) // checks the state; marks the field changed
    {
        checkField(field);
        if (state != State::Edit && state != State::Insert)
            failEditing(field);
        changed[size_t(field)] = true;
        modified = true;
        return buffer[size_t(field)];
    }
    [[noreturn]] void failEditing(int field) const;
    void cellEdited();         // tells the grid about the edited row
    void resetBuffer();        // a new record: defaults, else nulls
    void beginNewRecord(bool beforeCurrent);

    // --- indexes, filters and search (MemTableIndex.cpp) ---
    int compareStored(const Column& c, int a, int b) const;
    int compareRows(const IndexData& x, int a, int b, size_t fromField = 0) const;
    bool equalRows(const IndexData& x, int a, int b) const;
    bool rowLess(const IndexData& x, int a, int b) const;
    int compareCellRow(int field, const Cell& key, int row, bool primaryOnly) const;
    bool equalCellRow(int field, const Cell& key, int row, bool caseInsensitive) const;
    size_t hashStored(const IndexData& x, int row) const;
    size_t hashCells(const IndexData& x, const std::vector<Cell>& cells) const;
    void buildIndex(IndexData& x) const;
    void buildKeys(IndexData& x) const;
    const std::vector<int>& orderRows();
    void rebuildVisible(const std::vector<int>* candidates = nullptr);
    void ensureVisible();
    void filterPass(bool onlyVisible);
    bool accepts(int row) const;
    int keyViolation(const std::vector<Cell>& cells, int self) const; // index number, -1 none
    // changedFields null: every index is concerned (a new or deleted row).
    void indexRemove(int row, const std::vector<bool>* changedFields);
    void indexAdd(int row, const std::vector<bool>* changedFields);
    int visibleInsertPos(int row, int at) const;
    void applyOrder(int index);
    void orderBy(const QString& names, bool descending, const QString& temporaryName);
    int findIndex(const std::vector<int>& flds, const std::vector<bool>& desc) const;
    int addTemporary(const QString& name, std::vector<int> flds, std::vector<bool> desc);
    std::vector<int> fieldList(const QString& names) const;
    bool matchRow(const std::vector<int>& flds, const std::vector<Cell>& keys, int row, LocateOptions opts) const;
    int lowerBoundVisible(const IndexData& x, const std::vector<Cell>& key) const;
    std::optional<std::vector<Cell>> indexSearchKey(const QVariantList& values);
};
