// Indexes, the visible rows, filters and searches.
#include "platform/MemTablePrivate.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <optional>

using memtable_detail::Cell;
using memtable_detail::Column;
using memtable_detail::IndexData;
using memtable_detail::Storage;
using memtext::TextRef;

namespace {

template <class T>
int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

size_t mix(size_t h, size_t v)
{
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

size_t hashDouble(double d)
{
    return std::hash<double>()(d == 0 ? 0.0 : d); // -0.0 and 0.0 are one key
}

constexpr size_t NullHash = 0x6e756c6cu;

} // namespace

// ---------------------------------------------------------------------------
// Comparisons. Nulls come first; texts use the shared collation.

int MemTable::Private::compareStored(const Column& c, int a, int b) const
{
    const bool na = c.isNull(a);
    const bool nb = c.isNull(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (c.storage()) {
    case Storage::I32:
    case Storage::I64:
    case Storage::U8: return threeWay(c.integer(a), c.integer(b));
    case Storage::F64: return threeWay(c.real(a), c.real(b));
    case Storage::Interned: {
        const auto& ranks = c.internRanks();
        return threeWay(ranks[size_t(c.internId(a))], ranks[size_t(c.internId(b))]);
    }
    case Storage::Arena:
    case Storage::Memo: break;
    }
    return memtext::compareText(c.text(a), c.text(b));
}

int MemTable::Private::compareRows(const IndexData& x, int a, int b, size_t fromField) const
{
    for (size_t k = fromField; k < x.fields.size(); ++k) {
        const int r = compareStored(columns[size_t(x.fields[k])], a, b);
        if (r)
            return x.descending[k] ? -r : r;
    }
    return 0;
}

bool MemTable::Private::rowLess(const IndexData& x, int a, int b) const
{
    const int r = compareRows(x, a, b);
    return r ? r < 0 : a < b;
}

bool MemTable::Private::equalRows(const IndexData& x, int a, int b) const
{
    for (int f : x.fields) {
        const Column& c = columns[size_t(f)];
        if (c.isNull(a) || c.isNull(b)) {
            if (c.isNull(a) != c.isNull(b))
                return false;
        } else if (c.isText()) {
            if (!memtext::equalText(c.text(a), c.text(b), x.caseInsensitive))
                return false;
        } else if (compareStored(c, a, b) != 0) {
            return false;
        }
    }
    return true;
}

int MemTable::Private::compareCellRow(int field, const Cell& key, int row, bool primaryOnly) const
{
    const Column& c = columns[size_t(field)];
    const bool nr = c.isNull(row);
    if (key.null || nr)
        return key.null == nr ? 0 : (key.null ? -1 : 1);
    switch (c.storage()) {
    case Storage::I32:
    case Storage::I64:
    case Storage::U8: return threeWay(key.i, c.integer(row));
    case Storage::F64: return threeWay(key.d, c.real(row));
    default: break;
    }
    return primaryOnly ? memtext::comparePrimary(TextRef::of(key.s), c.text(row))
                       : memtext::compareText(TextRef::of(key.s), c.text(row));
}

bool MemTable::Private::equalCellRow(int field, const Cell& key, int row, bool caseInsensitive) const
{
    const Column& c = columns[size_t(field)];
    const bool nr = c.isNull(row);
    if (key.null || nr)
        return key.null == nr;
    if (c.isText())
        return memtext::equalText(TextRef::of(key.s), c.text(row), caseInsensitive);
    return compareCellRow(field, key, row, false) == 0;
}

size_t MemTable::Private::hashStored(const IndexData& x, int row) const
{
    size_t h = 0;
    for (int f : x.fields) {
        const Column& c = columns[size_t(f)];
        size_t v = NullHash;
        if (!c.isNull(row)) {
            if (c.isText())
                v = memtext::hashText(c.text(row), x.caseInsensitive);
            else if (c.storage() == Storage::F64)
                v = hashDouble(c.real(row));
            else
                v = std::hash<qint64>()(c.integer(row));
        }
        h = mix(h, v);
    }
    return h;
}

size_t MemTable::Private::hashCells(const IndexData& x, const std::vector<Cell>& cells) const
{
    size_t h = 0;
    for (int f : x.fields) {
        const Cell& cell = cells[size_t(f)];
        const Column& c = columns[size_t(f)];
        size_t v = NullHash;
        if (!cell.null) {
            if (c.isText())
                v = memtext::hashText(TextRef::of(cell.s), x.caseInsensitive);
            else if (c.storage() == Storage::F64)
                v = hashDouble(cell.d);
            else
                v = std::hash<qint64>()(c.storage() == Storage::U8 ? qint64(cell.i != 0) : cell.i);
        }
        h = mix(h, v);
    }
    return h;
}

// ---------------------------------------------------------------------------
// Building and keeping indexes

void MemTable::Private::buildIndex(IndexData& x) const
{
    // Sort (key, row) pairs where the key orders the first field: exactly for
    // numbers and interned texts (ties go on to the other fields), sixteen
    // letters at a time for other texts. Texts of a catalogue share long
    // beginnings ("TORNILLO HEX ..."), so each run of equal keys is sorted
    // again by its next sixteen letters rather than by whole-text
    // comparisons, which would jump around the arena at every step.
    struct Keyed {
        quint64 key;
        quint64 low;
        int row;
        bool operator==(const Keyed& o) const { return key == o.key && low == o.low; }
    };
    const auto textKey = [](Keyed& k, TextRef t, qsizetype from) {
        k.key = memtext::prefixKey(t, from);
        k.low = memtext::keyContinues(k.key) ? memtext::prefixKey(t, from + 8) : 0;
    };
    const Column& c0 = columns[size_t(x.fields[0])];
    const bool desc0 = x.descending[0];
    const bool text = c0.storage() == Storage::Arena || c0.storage() == Storage::Memo;
    std::vector<int> nulls;
    std::vector<Keyed> keyed;
    keyed.reserve(natural.size());
    const std::vector<quint32>* ranks = c0.storage() == Storage::Interned ? &c0.internRanks() : nullptr;
    for (int r : natural) {
        if (c0.isNull(r)) {
            nulls.push_back(r);
            continue;
        }
        Keyed item {0, 0, r};
        quint64& k = item.key;
        switch (c0.storage()) {
        case Storage::I32:
        case Storage::I64:
        case Storage::U8: k = quint64(c0.integer(r)) ^ (quint64(1) << 63); break;
        case Storage::F64: {
            const double v = c0.real(r) == 0 ? 0.0 : c0.real(r);
            const quint64 bits = std::bit_cast<quint64>(v);
            k = (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
            break;
        }
        case Storage::Interned: k = (*ranks)[size_t(c0.internId(r))]; break;
        case Storage::Arena:
        case Storage::Memo: textKey(item, c0.text(r), 0); break;
        }
        keyed.push_back(item);
    }
    const auto keyLess = [desc0](const Keyed& a, const Keyed& b) {
        if (a.key != b.key)
            return desc0 ? a.key > b.key : a.key < b.key;
        return desc0 ? a.low > b.low : a.low < b.low;
    };
    const auto fullLess = [&](const Keyed& a, const Keyed& b) { return rowLess(x, a.row, b.row); };
    if (!text) {
        std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            if (!(a == b))
                return keyLess(a, b);
            const int r = compareRows(x, a.row, b.row, 1);
            return r ? r < 0 : a.row < b.row;
        });
    } else {
        struct Run {
            size_t begin;
            size_t end;
            qsizetype depth;
        };
        std::vector<Run> work {{0, keyed.size(), 0}};
        while (!work.empty()) {
            const Run run = work.back();
            work.pop_back();
            const auto b = keyed.begin() + qsizetype(run.begin);
            const auto e = keyed.begin() + qsizetype(run.end);
            if (run.depth > 0) {
                for (auto it = b; it != e; ++it)
                    textKey(*it, c0.text(it->row), run.depth);
            }
            std::sort(b, e, keyLess);
            for (size_t i = run.begin; i < run.end;) {
                size_t j = i + 1;
                while (j < run.end && keyed[j] == keyed[i])
                    ++j;
                if (j - i > 1) {
                    if (memtext::keyContinues(keyed[i].key) && memtext::keyContinues(keyed[i].low))
                        work.push_back({i, j, run.depth + 16});
                    else
                        std::sort(keyed.begin() + qsizetype(i), keyed.begin() + qsizetype(j), fullLess);
                }
                i = j;
            }
        }
    }
    std::sort(nulls.begin(), nulls.end(), [&](int a, int b) { return rowLess(x, a, b); });
    std::vector<int> rows;
    rows.reserve(natural.size());
    if (!desc0)
        rows.insert(rows.end(), nulls.begin(), nulls.end());
    for (const Keyed& k : keyed)
        rows.push_back(k.row);
    if (desc0)
        rows.insert(rows.end(), nulls.begin(), nulls.end());
    x.rows.swap(rows);
    x.dirty = false;
}

void MemTable::Private::buildKeys(IndexData& x) const
{
    x.keys.clear();
    x.keys.reserve(qsizetype(natural.size()));
    for (int r : natural) {
        const size_t h = hashStored(x, r);
        for (auto it = x.keys.constFind(h); it != x.keys.cend() && it.key() == h; ++it) {
            if (equalRows(x, it.value(), r))
                throw MemTableError(MemTableError::KeyViolation,
                                    QStringLiteral("Valor duplicado en el índice %1").arg(x.name));
        }
        x.keys.insert(h, r);
    }
}

int MemTable::Private::keyViolation(const std::vector<Cell>& cells, int self) const
{
    for (size_t i = 0; i < indexes.size(); ++i) {
        const IndexData& x = indexes[i];
        if (!x.unique)
            continue;
        const size_t h = hashCells(x, cells);
        for (auto it = x.keys.constFind(h); it != x.keys.cend() && it.key() == h; ++it) {
            if (it.value() == self)
                continue;
            bool same = true;
            for (int f : x.fields)
                same = same && equalCellRow(f, cells[size_t(f)], it.value(), x.caseInsensitive);
            if (same)
                return int(i);
        }
    }
    return -1;
}

namespace {
bool concerns(const IndexData& x, const std::vector<bool>* changed)
{
    if (!changed)
        return true;
    return std::any_of(x.fields.begin(), x.fields.end(), [&](int f) { return (*changed)[size_t(f)]; });
}
} // namespace

void MemTable::Private::indexRemove(int row, const std::vector<bool>* changedFields)
{
    for (IndexData& x : indexes) {
        if (!concerns(x, changedFields))
            continue;
        if (x.unique)
            x.keys.remove(hashStored(x, row), row);
        if (!x.dirty) {
            const auto it = std::find(x.rows.begin(), x.rows.end(), row);
            if (it != x.rows.end())
                x.rows.erase(it);
        }
    }
}

void MemTable::Private::indexAdd(int row, const std::vector<bool>* changedFields)
{
    for (size_t i = 0; i < indexes.size(); ++i) {
        IndexData& x = indexes[i];
        if (!concerns(x, changedFields))
            continue;
        if (x.unique)
            x.keys.insert(hashStored(x, row), row);
        if (x.dirty)
            continue;
        if (updating() && !changedFields) {
            // A row appended while loading: sort once at the end instead.
            x.dirty = true;
            x.rows = {};
            if (int(i) == current)
                visibleDirty = true;
            continue;
        }
        const auto at = std::lower_bound(x.rows.begin(), x.rows.end(), row,
                                         [&](int a, int b) { return rowLess(x, a, b); });
        x.rows.insert(at, row);
    }
}

const std::vector<int>& MemTable::Private::orderRows()
{
    if (current < 0)
        return natural;
    IndexData& x = indexes[size_t(current)];
    if (x.dirty)
        buildIndex(x);
    return x.rows;
}

// Where `row` (now at visible position `at`, or -1) belongs in the visible
// rows of the current order, counted as if it were not there.
int MemTable::Private::visibleInsertPos(int row, int at) const
{
    if (current < 0)
        return at;
    const IndexData& x = indexes[size_t(current)];
    const auto less = [&](int a, int b) { return rowLess(x, a, b); };
    if (at < 0)
        return int(std::lower_bound(visible.begin(), visible.end(), row, less) - visible.begin());
    const auto before = std::lower_bound(visible.begin(), visible.begin() + at, row, less);
    if (before != visible.begin() + at)
        return int(before - visible.begin());
    return int(std::lower_bound(visible.begin() + at + 1, visible.end(), row, less) - visible.begin()) - 1;
}

// ---------------------------------------------------------------------------
// Visible rows

bool MemTable::Private::accepts(int row) const
{
    if (fieldFilter.active && !equalCellRow(fieldFilter.field, fieldFilter.value, row, fieldFilter.caseInsensitive))
        return false;
    return !onFilter || onFilter(row);
}

void MemTable::Private::rebuildVisible(const std::vector<int>* candidates)
{
    const bool filtering = filtered && (onFilter || fieldFilter.active);
    const std::vector<int>& source = candidates ? *candidates : orderRows();
    if (!filtering) {
        if (&source != &visible)
            visible = source;
    } else {
        std::vector<int> out;
        out.reserve(source.size());
        for (int r : source) {
            if (accepts(r))
                out.push_back(r);
        }
        visible.swap(out);
    }
    visibleDirty = false;
    pendingInVisible = false;
    if (updating())
        cursorMoved = true;
    if (state == State::Insert) {
        // The row being inserted joins the visible rows when it is posted.
        curRow = editRow;
        pos = -1;
        return;
    }
    fixCursor(curRow, 0);
}

void MemTable::Private::ensureVisible()
{
    if (open && visibleDirty)
        rebuildVisible();
}

void MemTable::Private::applyOrder(int index)
{
    if (!open) {
        current = index;
        return;
    }
    if (!checkBrowse())
        return;
    changeBegins();
    current = index;
    if (updating()) {
        visibleDirty = true;
        return;
    }
    rebuildVisible();
    notifyReset();
}

std::vector<int> MemTable::Private::fieldList(const QString& names) const
{
    std::vector<int> out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = n.trimmed();
        if (name.isEmpty())
            continue;
        const int f = fieldNames.value(name.toUpper(), -1);
        if (f < 0)
            throw MemTableError(MemTableError::UnknownField, QStringLiteral("Campo %1 inexistente").arg(name));
        out.push_back(f);
    }
    return out;
}

int MemTable::Private::findIndex(const std::vector<int>& flds, const std::vector<bool>& desc) const
{
    for (size_t i = 0; i < indexes.size(); ++i) {
        if (indexes[i].fields == flds && indexes[i].descending == desc)
            return int(i);
    }
    return -1;
}

int MemTable::Private::addTemporary(const QString& name, std::vector<int> flds, std::vector<bool> desc)
{
    // Keep one temporary order at a time (besides the current one).
    for (size_t i = indexes.size(); i-- > 0;) {
        if (indexes[i].temporary && int(i) != current) {
            indexes.erase(indexes.begin() + qsizetype(i));
            if (current > int(i))
                --current;
        }
    }
    IndexData x;
    x.name = name;
    x.fields = std::move(flds);
    x.descending = std::move(desc);
    x.temporary = true;
    x.dirty = true;
    indexes.push_back(std::move(x));
    return int(indexes.size()) - 1;
}

// ---------------------------------------------------------------------------
// Public: indexes

void MemTable::addIndex(const QString& name, const QString& fields, IndexOptions options,
                        const QString& descendingFields)
{
    IndexData x;
    x.name = name;
    x.fields = d->fieldList(fields);
    if (x.fields.empty())
        throw MemTableError(MemTableError::Structure, QStringLiteral("Índice %1 sin campos").arg(name));
    const std::vector<int> desc = d->fieldList(descendingFields);
    for (int f : x.fields)
        x.descending.push_back(options.testFlag(Descending) || std::find(desc.begin(), desc.end(), f) != desc.end());
    x.unique = options.testFlag(Unique);
    x.caseInsensitive = options.testFlag(CaseInsensitive);
    x.dirty = d->open && d->liveCount > 0;
    if (d->open && x.unique)
        d->buildKeys(x);
    for (size_t i = 0; i < d->indexes.size(); ++i) {
        if (d->indexes[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            d->indexes[i] = std::move(x);
            if (int(i) == d->current)
                d->applyOrder(int(i));
            return;
        }
    }
    d->indexes.push_back(std::move(x));
}

void MemTable::clearIndexes()
{
    if (d->current >= 0) {
        d->applyOrder(-1);
        if (d->current >= 0)
            return; // a pending edit was refused
    }
    d->indexes.clear();
}

QStringList MemTable::indexNames() const
{
    QStringList names;
    for (const IndexData& x : d->indexes) {
        if (!x.temporary)
            names << x.name;
    }
    return names;
}

void MemTable::setIndexName(const QString& name)
{
    if (name.isEmpty()) {
        d->applyOrder(-1);
        return;
    }
    for (size_t i = 0; i < d->indexes.size(); ++i) {
        if (!d->indexes[i].temporary && d->indexes[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            if (int(i) != d->current)
                d->applyOrder(int(i));
            return;
        }
    }
    throw MemTableError(MemTableError::Structure, QStringLiteral("Índice %1 inexistente").arg(name));
}

QString MemTable::indexName() const
{
    if (d->current < 0 || d->indexes[size_t(d->current)].temporary)
        return {};
    return d->indexes[size_t(d->current)].name;
}

void MemTable::Private::orderBy(const QString& names, bool descending, const QString& temporaryName)
{
    std::vector<int> flds = fieldList(names);
    if (flds.empty()) {
        applyOrder(-1);
        return;
    }
    std::vector<bool> desc(flds.size(), descending);
    int i = findIndex(flds, desc);
    if (i < 0)
        i = addTemporary(temporaryName, std::move(flds), std::move(desc));
    if (i != current)
        applyOrder(i);
}

void MemTable::setIndexFieldNames(const QString& fields)
{
    d->orderBy(fields, false, QLatin1Char('@') + fields.toUpper());
}

QString MemTable::indexFieldNames() const
{
    if (d->current < 0)
        return {};
    QStringList names;
    for (int f : d->indexes[size_t(d->current)].fields)
        names << d->fields[size_t(f)].name;
    return names.join(QLatin1Char(';'));
}

void MemTable::sortBy(const QString& fields, bool descending)
{
    d->orderBy(fields, descending, QStringLiteral("@sort"));
}

// ---------------------------------------------------------------------------
// Public: filters

void MemTable::setOnFilter(FilterHandler handler)
{
    d->onFilter = std::move(handler);
}

void MemTable::setFilter(const QString& field, const QVariant& value, bool caseInsensitive)
{
    const int f = needField(field);
    memtable_detail::FieldFilter ff;
    ff.active = true;
    ff.field = f;
    ff.value = d->cellFromVariant(f, value, false);
    ff.caseInsensitive = caseInsensitive;
    d->fieldFilter = std::move(ff);
    if (d->filtered)
        refilter();
}

void MemTable::clearFilter()
{
    d->fieldFilter = {};
    if (d->filtered)
        refilter();
}

void MemTable::setFiltered(bool on)
{
    if (d->filtered == on)
        return;
    d->filtered = on;
    refilter();
}

bool MemTable::isFiltered() const
{
    return d->filtered;
}

void MemTable::Private::filterPass(bool onlyVisible)
{
    if (!open || !checkBrowse())
        return;
    changeBegins();
    if (updating()) {
        visibleDirty = true;
        return;
    }
    rebuildVisible(onlyVisible && !visibleDirty ? &visible : nullptr);
    notifyReset();
}

void MemTable::refilter()
{
    d->filterPass(false);
}

void MemTable::narrowFilter()
{
    d->filterPass(true);
}

// ---------------------------------------------------------------------------
// Public: searching

bool MemTable::Private::matchRow(const std::vector<int>& flds, const std::vector<Cell>& keys, int row,
                                 LocateOptions opts) const
{
    const bool ci = opts.testFlag(LocateCaseInsensitive);
    for (size_t k = 0; k < flds.size(); ++k) {
        const Column& c = columns[size_t(flds[k])];
        const Cell& key = keys[k];
        if (c.isText() && !key.null) {
            const TextRef t = c.isNull(row) ? TextRef {} : c.text(row);
            const TextRef want = TextRef::of(key.s);
            if (opts.testFlag(LocatePartialKey) ? !memtext::startsWith(t, want, ci) : !memtext::equalText(t, want, ci))
                return false;
        } else if (!equalCellRow(flds[k], key, row, ci)) {
            return false;
        }
    }
    return true;
}

int MemTable::findPosition(const QString& fields, const QVariantList& values, LocateOptions options) const
{
    if (!d->open)
        return -1;
    const std::vector<int> flds = d->fieldList(fields);
    if (flds.empty() || int(flds.size()) != values.size())
        throw MemTableError(MemTableError::Unsupported, QStringLiteral("Búsqueda con %1 valores para %2").arg(values.size()).arg(fields));
    std::vector<Cell> keys;
    for (size_t k = 0; k < flds.size(); ++k) {
        try {
            keys.push_back(d->cellFromVariant(flds[k], values[qsizetype(k)], false));
        } catch (const MemTableError&) {
            return -1; // a value the field cannot hold is in no row
        }
    }
    d->ensureVisible();
    const std::vector<int>& rows = d->visible;
    const Column& c0 = d->columns[size_t(flds[0])];
    if (flds.size() == 1 && c0.isIntegral() && !keys[0].null) {
        const qint64 want = c0.storage() == Storage::U8 ? qint64(keys[0].i != 0) : keys[0].i;
        for (size_t p = 0; p < rows.size(); ++p) {
            if (c0.integer(rows[p]) == want && !c0.isNull(rows[p]))
                return int(p);
        }
        return -1;
    }
    for (size_t p = 0; p < rows.size(); ++p) {
        if (d->matchRow(flds, keys, rows[p], options))
            return int(p);
    }
    return -1;
}

bool MemTable::locate(const QString& fields, const QVariantList& values, LocateOptions options)
{
    d->checkOpen();
    if (!d->checkBrowse())
        return false;
    const int p = findPosition(fields, values, options);
    return p >= 0 && setPosition(p);
}

bool MemTable::locate(const QString& field, const QVariant& value, LocateOptions options)
{
    return locate(field, QVariantList {value}, options);
}

int MemTable::Private::lowerBoundVisible(const IndexData& x, const std::vector<Cell>& key) const
{
    const auto rowBelowKey = [&](int row, int) {
        for (size_t k = 0; k < key.size(); ++k) {
            int r = compareCellRow(x.fields[k], key[k], row, true);
            if (x.descending[k])
                r = -r;
            if (r)
                return r > 0;
        }
        return false;
    };
    return int(std::lower_bound(visible.begin(), visible.end(), 0, rowBelowKey) - visible.begin());
}

// A search in the current index: the key's cells, or nothing when a pending
// edit was refused.
std::optional<std::vector<Cell>> MemTable::Private::indexSearchKey(const QVariantList& values)
{
    checkOpen();
    if (current < 0)
        throw MemTableError(MemTableError::Unsupported, QStringLiteral("La tabla no tiene un índice actual"));
    if (!checkBrowse())
        return std::nullopt;
    const IndexData& x = indexes[size_t(current)];
    if (values.isEmpty() || values.size() > qsizetype(x.fields.size()))
        throw MemTableError(MemTableError::Unsupported, QStringLiteral("Llave de %1 valores para el índice %2").arg(values.size()).arg(x.name));
    std::vector<Cell> key;
    for (qsizetype k = 0; k < values.size(); ++k)
        key.push_back(cellFromVariant(x.fields[size_t(k)], values[k], false));
    ensureVisible();
    return key;
}

bool MemTable::findNearest(const QVariantList& key)
{
    const auto cells = d->indexSearchKey(key);
    if (!cells || d->visible.empty())
        return false;
    const IndexData& x = d->indexes[size_t(d->current)];
    return setPosition(std::min(d->lowerBoundVisible(x, *cells), int(d->visible.size()) - 1));
}

bool MemTable::findKey(const QVariantList& key)
{
    const auto found = d->indexSearchKey(key);
    if (!found)
        return false;
    const std::vector<Cell>& cells = *found;
    const IndexData& x = d->indexes[size_t(d->current)];
    for (int p = d->lowerBoundVisible(x, cells); p < int(d->visible.size()); ++p) {
        const int row = d->visible[size_t(p)];
        bool primaryEqual = true;
        bool exact = true;
        for (size_t k = 0; k < cells.size(); ++k) {
            primaryEqual = primaryEqual && d->compareCellRow(x.fields[k], cells[k], row, true) == 0;
            exact = exact && d->equalCellRow(x.fields[k], cells[k], row, x.caseInsensitive);
        }
        if (!primaryEqual)
            break;
        if (exact)
            return setPosition(p);
    }
    return false;
}
