/*
 * Presents a MemTable's visible rows as a Qt table model whose columns are a list of their own,
 * each mapped to a field number by resolve, which runs again after every table reset. The table's
 * signals are passed on to the matching Qt begin/end calls so views stay in step, and m_resetting
 * marks a reset in progress, during which data and displayText return empty values. Lookup columns
 * keep a key index per column that lookupRow builds lazily and watchLookup marks stale whenever
 * the lookup table changes. Edits go through setData, which moves the table to the row, opens an
 * edit, writes the field and posts when auto-post is on.
 */
#include "platform/MemTableModel.h"

#include "platform/DisplayFormat.h"

#include <QHash>

// Cached index of one lookup column; it is rebuilt in lookupRow whenever valid is false.
struct MemTableModel::Lookup {
    bool valid = false;
    int keyField = -1;
    int resultField = -1;
    // Decides which map holds the keys: integral key fields go into byNumber, all other key types
    // into byText.
    bool integral = true;
    QHash<qint64, int> byNumber;
    QHash<QString, int> byText;
};

namespace {
bool isNumeric(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Int64 || t == FieldType::Money || t == FieldType::Float;
}

bool isIntegral(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Int64 || t == FieldType::Boolean;
}
} // namespace

MemTableModel::MemTableModel(MemTable* table, QObject* parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
    // A reset may begin here or, without this signal, in rowsReset; m_resetting ensures
    // beginResetModel is called only once per reset.
    connect(table, &MemTable::aboutToReset, this, [this] {
        if (!m_resetting) {
            beginResetModel();
            m_resetting = true;
        }
    });
    // Field numbers and the row count are taken again only after the table is rebuilt, before
    // views are told the reset ended.
    connect(table, &MemTable::rowsReset, this, [this] {
        if (!m_resetting)
            beginResetModel();
        resolve();
        m_rows = m_table->recordCount();
        m_resetting = false;
        endResetModel();
    });
    connect(table, &MemTable::rowsAboutToBeInserted, this,
            [this](int pos, int count) { beginInsertRows({}, pos, pos + count - 1); });
    // m_rows is raised only after the insert completes, so rowCount matches what beginInsertRows
    // announced.
    connect(table, &MemTable::rowsInserted, this, [this](int, int count) {
        m_rows += count;
        endInsertRows();
    });
    connect(table, &MemTable::rowsAboutToBeRemoved, this,
            [this](int pos, int count) { beginRemoveRows({}, pos, pos + count - 1); });
    connect(table, &MemTable::rowsRemoved, this, [this](int, int count) {
        m_rows -= count;
        endRemoveRows();
    });
    // Qt wants the destination row to be past the moved row when moving down, so a move from 2 to
    // 5 is announced with destination 6, while a move from 5 to 2 keeps 2.
    connect(table, &MemTable::rowAboutToBeMoved, this,
            [this](int from, int to) { beginMoveRows({}, from, from, {}, to > from ? to + 1 : to); });
    connect(table, &MemTable::rowMoved, this, [this](int, int) { endMoveRows(); });
    // Changes to rows the model does not yet count, or that arrive during a reset, are ignored.
    connect(table, &MemTable::rowChanged, this, [this](int pos) {
        if (!m_resetting && pos >= 0 && pos < m_rows && columnCount() > 0)
            Q_EMIT dataChanged(index(pos, 0), index(pos, columnCount() - 1));
    });
    resolve();
    m_rows = m_table->recordCount();
}

MemTableModel::~MemTableModel() = default;

void MemTableModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    // An empty list switches on automatic columns, which resolve fills with one column per field.
    m_defaultColumns = columns.empty();
    m_columns = std::move(columns);
    resolve();
    endResetModel();
}

int MemTableModel::addColumn(const GridColumn& column)
{
    // With automatic columns the new column replaces them all, so it becomes column 0.
    const int at = m_defaultColumns ? 0 : int(m_columns.size());
    beginResetModel();
    if (m_defaultColumns)
        m_columns.clear();
    m_defaultColumns = false;
    m_columns.push_back(column);
    resolve();
    endResetModel();
    return at;
}

// Column definitions name fields; their numbers are looked up again after
// every reset, since a table may be closed and rebuilt with other fields.
void MemTableModel::resolve()
{
    if (m_defaultColumns) {
        m_columns.clear();
        for (int f = 0; f < m_table->fieldCount(); ++f) {
            GridColumn c;
            c.field = m_table->fieldDef(f).name;
            m_columns.push_back(c);
        }
    }
    // A column with no field, or with a field the table lacks, maps to -1.
    m_fieldOf.assign(m_columns.size(), -1);
    m_lookups.clear();
    m_lookups.resize(m_columns.size());
    for (size_t c = 0; c < m_columns.size(); ++c) {
        // Each resolve drops every lookup cache; a fresh Lookup starts invalid and is built on
        // first use.
        m_fieldOf[c] = m_columns[c].field.isEmpty() ? -1 : m_table->fieldIndex(m_columns[c].field);
        if (m_columns[c].lookupTable) {
            m_lookups[c] = std::make_unique<Lookup>();
            watchLookup(m_columns[c].lookupTable);
        }
    }
}

void MemTableModel::watchLookup(MemTable* table)
{
    // Each lookup table is connected only once, even when several columns or resolve passes use
    // it.
    if (std::find(m_watched.begin(), m_watched.end(), table) != m_watched.end())
        return;
    m_watched.push_back(table);
    // Any change to a lookup table invalidates the cache of every column that uses it and repaints
    // those columns' display text.
    const auto stale = [this, table] {
        for (size_t c = 0; c < m_columns.size(); ++c) {
            if (m_columns[c].lookupTable != table || !m_lookups[c])
                continue;
            m_lookups[c]->valid = false;
            if (!m_resetting && m_rows > 0)
                Q_EMIT dataChanged(index(0, int(c)), index(m_rows - 1, int(c)), {Qt::DisplayRole});
        }
    };
    connect(table, &MemTable::rowsReset, this, stale);
    connect(table, &MemTable::rowsInserted, this, stale);
    connect(table, &MemTable::rowsRemoved, this, stale);
    connect(table, &MemTable::rowChanged, this, stale);
    // When a lookup table is destroyed its columns lose their lookup, and lookupRow then returns
    // -1 for them.
    connect(table, &QObject::destroyed, this, [this, table] {
        m_watched.erase(std::find(m_watched.begin(), m_watched.end(), table));
        for (GridColumn& c : m_columns) {
            if (c.lookupTable == table)
                c.lookupTable = nullptr;
        }
    });
}

int MemTableModel::lookupRow(int column, int row) const
{
    const GridColumn& col = m_columns[size_t(column)];
    Lookup& l = *m_lookups[size_t(column)];
    MemTable* t = col.lookupTable;
    // A closed lookup table finds nothing, and its cache is left as it was.
    if (!t || !t->isOpen())
        return -1;
    if (!l.valid) {
        l.keyField = t->fieldIndex(col.lookupKey);
        l.resultField = t->fieldIndex(col.lookupResult);
        l.byNumber.clear();
        l.byText.clear();
        if (l.keyField >= 0) {
            l.integral = isIntegral(t->fieldDef(l.keyField).type);
            // The first row with a key wins, as a lookup finds it.
            const std::vector<int>& rows = t->visibleRows();
            // Rows are walked backwards so that the earliest row overwrites later duplicates; with
            // key 7 on rows 3 and 9, row 3 ends up in the map.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
                if (t->isNull(*it, l.keyField))
                    continue;
                if (l.integral)
                    l.byNumber.insert(t->asInt64(*it, l.keyField), *it);
                else
                    l.byText.insert(t->asString(*it, l.keyField), *it);
            }
        }
        l.valid = true;
    }
    const int field = m_fieldOf[size_t(column)];
    // The cache is still built when the key or result field is missing, so the lookup is not
    // rebuilt on every call.
    if (l.keyField < 0 || l.resultField < 0 || field < 0 || m_table->isNull(row, field))
        return -1;
    if (l.integral) {
        // A key that is no whole number (a text field holding "x") finds nothing.
        const QVariant v = m_table->value(row, field);
        bool ok = false;
        const qint64 key = v.toLongLong(&ok);
        return ok ? l.byNumber.value(key, -1) : -1;
    }
    // Text keys must match exactly as their string form.
    return l.byText.value(m_table->asString(row, field), -1);
}

QString MemTableModel::lookupText(int column, int row) const
{
    const int r = lookupRow(column, row);
    if (r < 0)
        return {};
    const Lookup& l = *m_lookups[size_t(column)];
    return m_columns[size_t(column)].lookupTable->asString(r, l.resultField);
}

const GridColumn& MemTableModel::gridColumn(int column) const
{
    return m_columns.at(size_t(column));
}

int MemTableModel::columnOfField(const QString& field) const
{
    const int f = m_table->fieldIndex(field);
    // A field name unknown to the table gives -1 at once rather than matching a column without a
    // field.
    for (size_t c = 0; c < m_fieldOf.size(); ++c) {
        if (f >= 0 && m_fieldOf[c] == f)
            return int(c);
    }
    return -1;
}

int MemTableModel::fieldOfColumn(int column) const
{
    return column >= 0 && column < int(m_fieldOf.size()) ? m_fieldOf[size_t(column)] : -1;
}

void MemTableModel::setReadOnly(bool on)
{
    m_readOnly = on;
}

void MemTableModel::setAutoPost(bool on)
{
    m_autoPost = on;
}

QString MemTableModel::displayText(int pos, int column) const
{
    if (m_resetting || pos < 0 || pos >= m_rows || column < 0 || column >= int(m_columns.size()))
        return {};
    const GridColumn& col = m_columns[size_t(column)];
    // pos is a visible position; rowAt turns it into the stored row that the MemTable accessors
    // take.
    const int row = m_table->rowAt(pos);
    if (col.text)
        return col.text(*m_table, row);
    const int field = m_fieldOf[size_t(column)];
    if (field < 0 || m_table->isNull(row, field))
        return {};
    if (col.lookupTable)
        return lookupText(column, row);
    switch (m_table->fieldDef(field).type) {
    case FieldType::Money:
        // Money always has a format: the column's own, or this default pattern.
        return formatMoney(col.format.isEmpty() ? QStringLiteral("$#,##0.00") : col.format,
                           m_table->asMoney(row, field));
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Int64:
        // Whole and fractional numbers without a column format fall through to the table's plain
        // string.
        if (!col.format.isEmpty())
            return formatNumber(col.format, m_table->asDouble(row, field));
        break;
    case FieldType::Date:
        return m_table->asDate(row, field).toString(col.format.isEmpty() ? QStringLiteral("dd/MM/yyyy") : col.format);
    case FieldType::DateTime:
        return m_table->asDateTime(row, field)
            .toString(col.format.isEmpty() ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : col.format);
    default:
        break;
    }
    return m_table->asString(row, field);
}

int MemTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int MemTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const
{
    if (m_resetting || !index.isValid() || index.row() >= m_rows || index.column() >= int(m_columns.size()))
        return {};
    const int column = index.column();
    const GridColumn& col = m_columns[size_t(column)];
    const int field = m_fieldOf[size_t(column)];
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.row(), column);
    case Qt::EditRole: {
        if (field < 0)
            return {};
        const int row = m_table->rowAt(index.row());
        const FieldType type = m_table->fieldDef(field).type;
        // Lookup, money and float fields are edited as their text form; other types give the raw
        // value.
        if (col.lookupTable || type == FieldType::Money || type == FieldType::Float)
            return m_table->isNull(row, field) ? QVariant() : QVariant(m_table->asString(row, field));
        return m_table->value(row, field);
    }
    case Qt::TextAlignmentRole: {
        if (col.alignment)
            return QVariant::fromValue(col.alignment);
        // Only plain numeric fields are right-aligned; lookup and custom-text columns show text,
        // so they stay left.
        const bool right = field >= 0 && !col.lookupTable && !col.text && isNumeric(m_table->fieldDef(field).type);
        return QVariant::fromValue(Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft));
    }
    case RowRole:
        return m_table->rowAt(index.row());
    case FieldRole:
        return field;
    default:
        return {};
    }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles get Qt's default answer.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& col = m_columns[size_t(section)];
    if (!col.title.isEmpty())
        return col.title;
    const int field = m_fieldOf[size_t(section)];
    return field >= 0 ? m_table->fieldDef(field).label : QString();
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& col = m_columns[size_t(index.column())];
    // A column is editable only when neither the model nor the column is read-only, it has no text
    // function, and it shows a field.
    if (!m_readOnly && !col.readOnly && !col.text && m_fieldOf[size_t(index.column())] >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool MemTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable) || index.row() >= m_rows)
        return false;
    const GridColumn& col = m_columns[size_t(index.column())];
    const int field = m_fieldOf[size_t(index.column())];
    // Edits apply to the table's current row, so the table must move there first; a refused move
    // rejects the edit.
    if (m_table->position() != index.row() && !m_table->setPosition(index.row()))
        return false;
    // Remembers whether the edit was opened here, so a failed write cancels only an edit this call
    // started.
    const bool started = !m_table->isEditing();
    if (started)
        m_table->edit();
    const int row = m_table->editingRow();
    const QVariant previous = m_table->field(field).value();
    QVariant v = value;
    if (col.upperCase && v.metaType().id() == QMetaType::QString)
        v = v.toString().toUpper();
    try {
        m_table->field(field).setValue(v);
    } catch (const MemTableError& e) {
        if (started)
            m_table->cancel();
        Q_EMIT setDataFailed(index, e.text());
        return false;
    }
    const QVariant now = m_table->field(field).value();
    // A refused post returns false and sends no cellEdited; the row may still be in edit.
    if (m_autoPost && !m_table->post())
        return false;
    // Values are compared by null state and string form, so retyping the same value sends nothing.
    if (previous.isNull() != now.isNull() || previous.toString() != now.toString())
        Q_EMIT cellEdited(row, field, previous);
    return true;
}

void MemTableModel::sort(int column, Qt::SortOrder order)
{
    const int field = fieldOfColumn(column);
    // Sorting is left to the table by field name; columns without a field do not sort.
    if (field >= 0)
        m_table->sortBy(m_table->fieldDef(field).name, order == Qt::DescendingOrder);
}
