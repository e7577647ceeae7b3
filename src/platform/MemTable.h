#pragma once
// In-memory table: the one dataset behind every list, editor and dialog.
//
// Rows live in column-oriented storage and keep their stored row number for
// life (a bookmark is that number plus the table's generation). The cursor
// walks the visible rows: the rows of the current order (natural or an index)
// that pass the filter, held as one vector rebuilt once per filter pass.
//
// Editing works on a buffer: append/insert/edit open it, the field setters
// write to it, post validates the unique indexes and stores it, cancel drops
// it. A refused post calls the post-error handler and leaves the row being
// edited. Between beginUpdate and endUpdate no signal is sent and indexes are
// rebuilt only at the end, so loading a catalogue costs little more than
// reading it.
#include "platform/Currency.h"

#include <QAnyStringView>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

enum class FieldType { Integer, Int64, String, Money, Float, Date, DateTime, Memo, Boolean };

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 20;         // characters of a String field; longer texts are cut
    QString label;         // display label; the name when empty
    bool interned = false; // keep one copy per distinct text (line names, statuses)
    QVariant defaultValue; // value of the field in new rows
};

class MemTableError : public std::runtime_error {
public:
    enum Kind { KeyViolation, NotEditing, Closed, UnknownField, BadValue, Structure, Unsupported };
    MemTableError(Kind kind, const QString& text);
    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};

struct MemBookmark {
    int row = -1;
    quint32 generation = 0;
    bool isNull() const { return row < 0; }
    friend bool operator==(const MemBookmark&, const MemBookmark&) = default;
};

class MemTable;

// A field of the current record. Reads give the edit buffer while the table
// is in edit or insert state; writes need one of those states. Reading a null
// gives 0, an empty text or an invalid date.
class MemField {
public:
    MemField(MemTable* table, int field)
        : m_table(table)
        , m_field(field)
    {
    }

    int index() const { return m_field; }
    MemTable* table() const { return m_table; }
    QString name() const;
    QString label() const;
    FieldType type() const;
    int size() const;

    bool isNull() const;
    qint32 asInteger() const;
    qint64 asInt64() const;
    QString asString() const;
    Currency asMoney() const;
    double asDouble() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;
    QVariant value() const; // QVariant() for null; money as Currency

    void clear(); // null
    void setInteger(qint32 v);
    void setInt64(qint64 v);
    void setString(const QString& v);
    void setString(QString&& v); // takes the text over (loaders pass what the query gave)
    void setMoney(Currency v);
    void setDouble(double v);
    void setDate(const QDate& v);
    void setDateTime(const QDateTime& v);
    void setBoolean(bool v);
    void setValue(const QVariant& v); // converted to the field's type; throws BadValue

private:
    MemTable* m_table;
    int m_field;
};

class MemTable : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum IndexOption { Unique = 1, Descending = 2, CaseInsensitive = 4 };
    Q_DECLARE_FLAGS(IndexOptions, IndexOption)
    enum LocateOption { LocateCaseInsensitive = 1, LocatePartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    using FilterHandler = std::function<bool(int row)>;
    using PostErrorHandler = std::function<void(MemTable& table, const MemTableError& error)>;
    using NewRecordHandler = std::function<void(MemTable& table)>;

    explicit MemTable(QObject* parent = nullptr);
    ~MemTable() override;

    // Structure. Fields are added and removed while the table is closed.
    int addField(const FieldDef& def);
    int addField(const QString& name, FieldType type, int size = 0, const QString& label = {});
    void clearFields();
    void copyStructure(const MemTable& other); // fields only
    int fieldCount() const;
    const FieldDef& fieldDef(int field) const;
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when missing
    int needField(const QString& name) const;  // throws UnknownField
    void setLabel(int field, const QString& label);
    void setInterned(int field, bool on); // while closed
    void setDefaultValue(int field, const QVariant& value);
    MemField field(int field);
    MemField fieldByName(const QString& name); // throws UnknownField

    // Life: open starts empty; close and emptyTable drop every row (bookmarks
    // taken before become invalid).
    void open();
    void close();
    bool isOpen() const;
    void emptyTable();
    State state() const;
    bool isEditing() const; // edit or insert
    bool isModified() const; // a field was set since the edit began (new-row defaults aside)
    int editingRow() const; // stored row of the edit buffer, -1 in browse

    // Indexes: "A;B" field lists. Unique indexes refuse posts that repeat a
    // key (nulls count as a value). Texts sort without regard to case and
    // accents; CaseInsensitive makes unique keys ignore case as well.
    void addIndex(const QString& name, const QString& fields, IndexOptions options = {},
                  const QString& descendingFields = {});
    void clearIndexes(); // definitions too; back to the natural order
    QStringList indexNames() const;
    void setIndexName(const QString& name); // empty: natural order
    QString indexName() const;
    void setIndexFieldNames(const QString& fields); // an index on exactly these fields, made when missing
    QString indexFieldNames() const;
    void sortBy(const QString& fields, bool descending = false);

    // Cursor over the visible rows (positions 0..recordCount()-1). Moving
    // posts a pending edit first (a new row left untouched is dropped
    // instead); when that post is refused the cursor stays.
    int recordCount() const; // visible rows, a pending inserted row included
    int totalCount() const;  // stored rows, filter ignored
    bool isEmpty() const;
    int position() const; // -1 when there is no current row
    bool setPosition(int pos);
    int currentRow() const; // stored row of the current record, -1 when none
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int distance);
    bool eof() const;
    bool bof() const;

    MemBookmark bookmark() const; // of the current row
    MemBookmark bookmarkOf(int row) const;
    bool bookmarkValid(const MemBookmark& b) const;
    int rowOf(const MemBookmark& b) const; // stored row; -1 when no longer valid
    bool gotoBookmark(const MemBookmark& b); // false when deleted or filtered out

    // Editing the current record.
    void append();
    void insert(); // before the current row
    void edit();   // on an empty table: append
    bool post();   // false when refused (the post-error handler was called)
    void cancel();
    void deleteRecord();
    void appendRecord(const QVariantList& values); // in field order; throws on refusal
    // Copies the fields of `src`'s stored row that this table also has (by
    // name) into the edit buffer; the others are left as they are.
    void copyFieldsFrom(const MemTable& src, int srcRow);

    // Any stored row, without the cursor. The row being edited reads its edit
    // buffer; a row number outside the table throws.
    bool isNull(int row, int field) const;
    qint32 asInteger(int row, int field) const;
    qint64 asInt64(int row, int field) const;
    QString asString(int row, int field) const;
    Currency asMoney(int row, int field) const;
    double asDouble(int row, int field) const; // dates: days since 30/12/1899
    QDate asDate(int row, int field) const;
    QDateTime asDateTime(int row, int field) const;
    bool asBoolean(int row, int field) const;
    QVariant value(int row, int field) const;
    // Fast paths for filter loops: stored text (no copy; valid until the
    // column changes) and, for interned fields, the text's id and the texts.
    QAnyStringView textView(int row, int field) const;
    int internedId(int row, int field) const;
    const std::vector<QString>& internedTexts(int field) const;

    const std::vector<int>& visibleRows() const;
    int rowAt(int pos) const;       // stored row at a visible position
    int positionOf(int row) const;  // visible position of a stored row, -1 when hidden

    // Filtering: a row is visible when the field filter (if set) and the
    // filter handler (if set) accept it, while filtered() is on. The handler
    // gets a stored row number and reads it with the by-row accessors (the
    // cursor does not move during a pass); after changing what it tests,
    // call refilter().
    void setOnFilter(FilterHandler handler);
    void setFilter(const QString& field, const QVariant& value, bool caseInsensitive = false);
    void clearFilter();
    void setFiltered(bool on);
    bool isFiltered() const;
    void refilter();     // every row again
    void narrowFilter(); // only the rows visible now (the filter got stricter)

    // Searching the visible rows.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});
    int findPosition(const QString& fields, const QVariantList& values, LocateOptions options = {}) const;
    // In the current index: the first row whose key is not below `key`
    // (leading fields may be given alone); the last row when all are below.
    bool findNearest(const QVariantList& key);
    bool findKey(const QVariantList& key); // exact; the cursor stays when missing

    void setOnPostError(PostErrorHandler handler);
    void setOnNewRecord(NewRecordHandler handler);

    // Suspended updates (nestable). The first change inside sends
    // aboutToReset; endUpdate rebuilds what is needed and sends rowsReset.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const;
    void reserve(int rows); // room for this many rows in every column, index and row list
    // Rows appended while updates are suspended normally leave every index
    // and the visible rows to be rebuilt; with merging on, endUpdate sorts
    // the new rows alone and merges them into the built indexes and, those
    // the filter accepts, into the visible rows (a table that fills in
    // batches while it is shown). The cursor stays on the row it was on
    // before the first append, or goes to the first row when there was none.
    void setMergeAppends(bool on);

    qint64 memoryUsage() const; // bytes held by rows, texts, indexes and row lists

Q_SIGNALS:
    void aboutToReset();
    void rowsReset();
    void rowsAboutToBeInserted(int pos, int count);
    void rowsInserted(int pos, int count);
    void rowsAboutToBeRemoved(int pos, int count);
    void rowsRemoved(int pos, int count);
    void rowAboutToBeMoved(int from, int to); // `to`: position after the move
    void rowMoved(int from, int to);
    void rowChanged(int pos);
    void stateChanged(MemTable::State state);
    void currentChanged(int pos);

private:
    friend class MemField;
    struct Private;
    std::unique_ptr<Private> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(MemTable::IndexOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(MemTable::LocateOptions)

// Suspends a table's updates for a scope.
class MemUpdateScope {
public:
    explicit MemUpdateScope(MemTable& table)
        : m_table(table)
    {
        m_table.beginUpdate();
    }
    ~MemUpdateScope() { m_table.endUpdate(); }
    MemUpdateScope(const MemUpdateScope&) = delete;
    MemUpdateScope& operator=(const MemUpdateScope&) = delete;

private:
    MemTable& m_table;
};
