// Keeping indexes, the visible rows, filters and searches.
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


// ---------------------------------------------------------------------------
// Building and keeping indexes

void MemTable::Private::buildKeys(IndexData& x) const
{
    // Rebuilds the unique-key hash from every stored row in natural order. Rows that share a hash
    // are compared field by field, and the first real duplicate throws KeyViolation, leaving the
    // hash filled only up to that row.
    x.keys.clear();
    x.keys.reserve(qsizetype(natural.size()));
    for (int r : natural) {
        const size_t h = hashStored(x, r);
        // Equal hashes sit together in the multi-hash, so the walk stops at the first entry with
        // another hash.
        for (auto it = x.keys.constFind(h); it != x.keys.cend() && it.key() == h; ++it) {
            if (equalRows(x, it.value(), r))
                throw MemTableError(MemTableError::KeyViolation,
                                    QStringLiteral("Valor duplicado en el índice %1").arg(x.name));
        }
        x.keys.insert(h, r);
    }
}

// Gives the number of the first unique index whose key, built from `cells`, matches a stored row
// other than `self`, or -1 when none does. Passing the edited row as `self` stops a row from
// clashing with its own stored key. For example, editing row 7 without touching its key finds row
// 7 under that hash and skips it.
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
            // A CaseInsensitive unique index compares with case ignored, so "abc" clashes with a
            // stored "ABC".
            for (int f : x.fields)
                same = same && equalCellRow(f, cells[size_t(f)], it.value(), x.caseInsensitive);
            if (same)
                return int(i);
        }
    }
    return -1;
}

namespace {
// A null change list means a whole row comes or goes, so every index is concerned. Otherwise only
// indexes with at least one changed field are.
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
        // The merge keys run parallel to x.rows, so any change made outside a merge drops them.
        // mergeTexts rebuilds them when their count no longer matches.
        memtable_detail::release(x.mergeKeys);
        if (x.unique)
            x.keys.remove(hashStored(x, row), row);
        // A dirty index has no valid row list to search. It will be sorted whole later.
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
        // Only a whole new row waiting for endUpdate's merge keeps the merge keys. The merge
        // splices the row in together with its key.
        const bool merged = !changedFields && mergePending(row);
        if (!merged)
            memtable_detail::release(x.mergeKeys); // not a row of the next merge
        if (x.unique)
            x.keys.insert(hashStored(x, row), row);
        if (x.dirty)
            continue;
        if (merged)
            continue; // merged at endUpdate
        // Field changes during an update are still placed at once. Only whole appended rows make
        // the index dirty, and if it is the current order the visible rows go dirty too.
        if (updating() && !changedFields) {
            // A row appended while loading: sort once at the end instead.
            x.dirty = true;
            memtable_detail::release(x.rows);
            if (int(i) == current)
                visibleDirty = true;
            continue;
        }
        // Binary search for the row's place under rowLess, then an insert that shifts the later
        // entries.
        const auto at = std::lower_bound(x.rows.begin(), x.rows.end(), row,
                                         [&](int a, int b) { return rowLess(x, a, b); });
        x.rows.insert(at, row);
    }
}

const std::vector<int>& MemTable::Private::orderRows()
{
    // An index built now must not take the waiting rows twice.
    if (!appended.empty())
        mergeAppended(curRow);
    // Without a current index the order is the natural one, the stored rows as they are.
    if (current < 0)
        return natural;
    IndexData& x = indexes[size_t(current)];
    // A dirty index is sorted here, on first use, rather than when it went dirty.
    if (x.dirty)
        buildIndex(x);
    return x.rows;
}

// Where `row` (now at visible position `at`, or -1) belongs in the visible
// rows of the current order, counted as if it were not there.
int MemTable::Private::visibleInsertPos(int row, int at) const
{
    // In the natural order a row stays where it is, so `at` is returned unchanged, and that
    // includes -1.
    if (current < 0)
        return at;
    const IndexData& x = indexes[size_t(current)];
    const auto less = [&](int a, int b) { return rowLess(x, a, b); };
    // A row not shown yet is searched among all visible rows.
    if (at < 0)
        return int(std::lower_bound(visible.begin(), visible.end(), row, less) - visible.begin());
    // The row's place is looked for first among the entries before it and then among those after
    // it. The result after it is reduced by one because the row's own slot goes away. For example,
    // with visible [a,r,b,c], at=1 and r now between b and c, the search after it gives 3, and
    // 3−1=2 is its place in [a,b,c].
    const auto before = std::lower_bound(visible.begin(), visible.begin() + at, row, less);
    if (before != visible.begin() + at)
        return int(before - visible.begin());
    return int(std::lower_bound(visible.begin() + at + 1, visible.end(), row, less) - visible.begin()) - 1;
}

namespace {
// The first position in [first, last) where `before` is false (it is true up
// to some position and false from there on), searched from `first` in
// doubling steps: a new row near the last one costs a few comparisons, all
// on nearby entries, whatever the size of the table.
template <class Before>
size_t gallop(size_t first, size_t last, Before before)
{
    // For example, with `before` true at 0..4 and false from 5, first=0 and last=10: the steps try
    // 1, 3 and 7, then 7 fails. The binary search over [4,7) then returns 5. When before(first) is
    // already false, first is returned.
    size_t at = first;
    size_t step = 1;
    while (at < last && before(at)) {
        const size_t next = at + step;
        if (next >= last || !before(next)) {
            size_t lo = at + 1;
            size_t hi = std::min(next, last);
            while (lo < hi) {
                const size_t mid = lo + (hi - lo) / 2;
                if (before(mid))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            return lo;
        }
        at = next;
        step *= 2;
    }
    return at;
}

// Puts add[i] before the old v[at[i]] (`at` does not decrease), in place from
// the back: the old entries move once, as blocks, and a vector that already
// has the room takes no new memory (a table filling in batches would
// otherwise copy all its rows, and touch fresh pages, at every batch).
template <class T>
void spliceAt(std::vector<T>& v, const std::vector<size_t>& at, const std::vector<T>& add)
{
    // For example, v=[10,20,30], at=[1,3] and add=[15,35]. First 35 lands at slot 4. Then [20,30]
    // move to slots 2..3 and 15 goes to slot 1, giving [10,15,20,30,35]. Every at[i] must be at
    // most the old size.
    size_t end = v.size();
    v.resize(v.size() + add.size());
    for (size_t i = add.size(); i-- > 0;) {
        std::move_backward(v.begin() + qsizetype(at[i]), v.begin() + qsizetype(end), v.begin() + qsizetype(end + i + 1));
        // Each place is shifted by i, the number of new entries that stay in front of it.
        v[at[i] + i] = add[i];
        end = at[i];
    }
}

// Where each of the sorted rows `add` goes among the sorted rows `rows`:
// `before(p, i)` tells whether the old row at p goes before add[i].
template <class Before>
std::vector<size_t> placesOf(size_t old, size_t added, Before before)
{
    std::vector<size_t> at(added);
    // `add` is sorted, so each search starts where the one before ended. The total cost depends on
    // the gaps between new rows, not on the table's size. Several new rows may share a place.
    size_t from = 0;
    for (size_t i = 0; i < added; ++i) {
        from = gallop(from, old, [&](size_t p) { return before(p, i); });
        at[i] = from;
    }
    return at;
}

// Merges the sorted rows `add` into the sorted rows `rows`.
template <class Less>
void mergeSorted(std::vector<int>& rows, const std::vector<int>& add, Less less)
{
    if (add.empty())
        return;
    // An old row goes before a new one only when it is strictly less, so on ties rowLess decides.
    spliceAt(rows, placesOf(rows.size(), add.size(), [&](size_t p, size_t i) { return less(rows[p], add[i]); }), add);
}

memtable_detail::MergeKey mergeKey(const Column& c, int r)
{
    memtable_detail::MergeKey k;
    // A null cell keeps a default-built key.
    if (c.isNull(r))
        return k;
    const TextRef t = c.text(r);
    // Each word holds the text from letter 8*i on. The fill stops at the first word that says the
    // text does not go on.
    for (size_t i = 0; i < k.words.size(); ++i) {
        k.words[i] = memtext::prefixKey(t, qsizetype(8 * i));
        if (!memtext::keyContinues(k.words[i]))
            break;
    }
    return k;
}
} // namespace

// Rows appended in one suspended update: each built index and the visible
// rows take them in one merge, in the very order a full rebuild gives
// (rowLess breaks ties by row number).
void MemTable::Private::mergeAppended(int keepRow)
{
    // The waiting rows are taken out first, so orderRows and ensureVisible, called again during
    // this merge, find nothing left to merge.
    std::vector<int> added;
    added.swap(appended);
    std::vector<int> inOrder; // the new rows in the current index's order
    for (size_t i = 0; i < indexes.size(); ++i) {
        IndexData& x = indexes[i];
        // Dirty indexes are sorted whole later and take the new rows then.
        if (x.dirty)
            continue;
        std::vector<int> sorted = added;
        const Column& c0 = columns[size_t(x.fields[0])];
        // When the first key field is stored as text, the merge uses the prefix keys. Other fields
        // sort with rowLess and are merged directly.
        if (c0.storage() == Storage::Arena || c0.storage() == Storage::Memo) {
            mergeTexts(x, sorted);
        } else {
            const auto less = [&](int a, int b) { return rowLess(x, a, b); };
            std::sort(sorted.begin(), sorted.end(), less);
            mergeSorted(x.rows, sorted, less);
        }
        if (int(i) == current)
            inOrder.swap(sorted);
    }
    if (visibleDirty)
        return; // rebuilt whole, new rows included
    // This is the same test rebuildVisible uses: a filter counts only while filtering is on and a
    // field filter or handler is set.
    const bool filtering = filtered && (onFilter || fieldFilter.active);
    if (current >= 0 && !indexes[size_t(current)].dirty) {
        // The current index has them in place: no text is compared again.
        const IndexData& x = indexes[size_t(current)];
        // With no filter and counts that add up, the visible rows are exactly the index's rows.
        if (!filtering && visible.size() + inOrder.size() == x.rows.size()) {
            visible = x.rows; // every row shows
        } else {
            // The visible rows are the old order's rows the filter took: one
            // walk down the new order places the new rows the filter takes.
            std::vector<int> out;
            out.reserve(visible.size() + inOrder.size());
            size_t a = 0;
            size_t v = 0;
            // x.rows now holds the old and new rows in index order. The visible rows are a
            // subsequence of the old order, and inOrder follows the new rows' order. Two pointers
            // therefore place every kept row in a single walk.
            for (int r : x.rows) {
                if (a < inOrder.size() && r == inOrder[a]) {
                    ++a;
                    if (!filtering || accepts(r))
                        out.push_back(r);
                } else if (v < visible.size() && r == visible[v]) {
                    out.push_back(r);
                    ++v;
                }
            }
            // If a visible row was never met in the walk, `out` is incomplete and the merge falls
            // back to a full filter pass.
            if (v == visible.size())
                visible.swap(out);
            else
                visibleDirty = true; // a visible row outside the order: filter them all again
        }
    } else if (current >= 0) {
        // The current index is dirty here, so the new rows are sorted by its comparison and merged
        // into the visible rows, which are assumed to follow it.
        const IndexData& x = indexes[size_t(current)];
        const auto less = [&](int a, int b) { return rowLess(x, a, b); };
        std::sort(added.begin(), added.end(), less);
        if (filtering)
            std::erase_if(added, [&](int r) { return !accepts(r); });
        mergeSorted(visible, added, less);
    } else {
        // In the natural order the new rows go to the end, in the order they were appended.
        if (filtering)
            std::erase_if(added, [&](int r) { return !accepts(r); });
        visible.insert(visible.end(), added.begin(), added.end());
    }
    pendingInVisible = false;
    cursorMoved = true;
    if (visibleDirty)
        rebuildVisible();
    // The cursor goes back to keepRow, or by the rules of fixCursor to the first row. eof and bof
    // are both true only when nothing is visible.
    fixCursor(keepRow, 0);
    eof = bof = visible.empty();
}

// Texts compare slowly and lie all over the arena: the keys of their first
// 32 letters (names of a catalogue share long beginnings), kept beside the
// index's rows while it merges, decide most comparisons; equal keys compare
// the rows.
void MemTable::Private::mergeTexts(IndexData& x, std::vector<int>& added)
{
    using memtable_detail::MergeKey;
    // Only the first index field gets prefix keys. Equal keys fall back to rowLess, which compares
    // every field and then the row number.
    const Column& c0 = columns[size_t(x.fields[0])];
    std::vector<MergeKey>& keys = x.mergeKeys;
    // The keys are rebuilt from x.rows whenever their count differs, for example after indexAdd or
    // indexRemove released them. Room for the new rows is reserved up front so the splice below
    // does not reallocate.
    if (keys.size() != x.rows.size()) {
        keys.clear();
        keys.reserve(x.rows.size() + added.size());
        for (int r : x.rows)
            keys.push_back(mergeKey(c0, r));
    }
    // The first field's direction decides, so a descending index swaps the operands of compare.
    const bool desc = x.descending[0];
    // The order of two keys in the index (0: equal keys, the rows decide).
    const auto keyOrder = [desc](const MergeKey& a, const MergeKey& b) { return desc ? compare(b, a) : compare(a, b); };
    std::vector<std::pair<MergeKey, int>> add;
    add.reserve(added.size());
    for (int r : added)
        add.emplace_back(mergeKey(c0, r), r);
    // The new rows are sorted by key, with rowLess breaking ties, so that they come out in index
    // order.
    std::sort(add.begin(), add.end(), [&](const auto& a, const auto& b) {
        const int o = keyOrder(a.first, b.first);
        return o ? o < 0 : rowLess(x, a.second, b.second);
    });
    added.clear();
    std::vector<MergeKey> addKeys;
    addKeys.reserve(add.size());
    for (const auto& [k, r] : add) {
        added.push_back(r);
        addKeys.push_back(k);
    }
    // Both splices use the same places, which keeps keys[p] matched to x.rows[p].
    const std::vector<size_t> at = placesOf(x.rows.size(), added.size(), [&](size_t p, size_t i) {
        const int o = keyOrder(keys[p], addKeys[i]);
        return o ? o < 0 : rowLess(x, x.rows[p], added[i]);
    });
    spliceAt(x.rows, at, added);
    spliceAt(keys, at, addKeys);
}

// ---------------------------------------------------------------------------
// Visible rows

bool MemTable::Private::accepts(int row) const
{
    // The field filter is tested first and the handler only for rows it accepts. A row must pass
    // both.
    if (fieldFilter.active && !equalCellRow(fieldFilter.field, fieldFilter.value, row, fieldFilter.caseInsensitive))
        return false;
    return !onFilter || onFilter(row);
}

void MemTable::Private::rebuildVisible(const std::vector<int>* candidates)
{
    // `source` may be `visible` itself (narrowFilter), so the filtered rows are collected apart
    // and swapped in, and an unfiltered pass skips copying a vector onto itself.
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
    // A row being inserted is not in the visible rows, so the cursor points at the edit buffer's
    // row with no position.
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
    // Whoever reads the visible rows in a merging update sees the rows
    // appended so far, as without merging.
    if (open && !appended.empty())
        mergeAppended(curRow);
    if (open && visibleDirty)
        rebuildVisible();
}

void MemTable::Private::applyOrder(int index)
{
    // On a closed table only the choice is recorded. The order is built when rows are read.
    if (!open) {
        current = index;
        return;
    }
    // checkBrowse may post a pending edit. When that post is refused, the order stays as it was,
    // and clearIndexes relies on this.
    if (!checkBrowse())
        return;
    changeBegins();
    current = index;
    // Inside an update the visible rows are only marked dirty, and endUpdate rebuilds them.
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
    // Names are split on ';', trimmed and looked up in upper case. For example, "Code; name;"
    // gives two fields. An empty string gives an empty list, and an unknown name throws
    // UnknownField.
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
        // The match must be exact on both the fields and their directions. Temporary indexes count
        // too, so an ordering requested again reuses its index.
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
    // The new order is dirty and is sorted by orderRows on first use.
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
    // Each field is descending when the whole index is Descending or when the field is listed in
    // descendingFields.
    for (int f : x.fields)
        x.descending.push_back(options.testFlag(Descending) || std::find(desc.begin(), desc.end(), f) != desc.end());
    x.unique = options.testFlag(Unique);
    x.caseInsensitive = options.testFlag(CaseInsensitive);
    // Sorting waits for first use and is needed only when the open table has rows.
    x.dirty = d->open && d->liveCount > 0;
    // Unique keys are built at once, so a table that already repeats a key throws before the index
    // is stored or replaces an older one.
    if (d->open && x.unique)
        d->buildKeys(x);
    for (size_t i = 0; i < d->indexes.size(); ++i) {
        if (d->indexes[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            d->indexes[i] = std::move(x);
            // Replacing the current index rebuilds the visible rows from its new definition.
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
        // applyOrder leaves current unchanged when a pending edit could not be posted. The
        // definitions are then kept.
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
        // Temporary orders cannot be chosen by name. Choosing the current index again sends no
        // reset.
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
    // A temporary order reports no name, although indexFieldNames still lists its fields.
    if (d->current < 0 || d->indexes[size_t(d->current)].temporary)
        return {};
    return d->indexes[size_t(d->current)].name;
}

void MemTable::Private::orderBy(const QString& names, bool descending, const QString& temporaryName)
{
    std::vector<int> flds = fieldList(names);
    // An empty field list goes back to the natural order.
    if (flds.empty()) {
        applyOrder(-1);
        return;
    }
    // Every field takes the same direction. The name passed in serves only for new temporary
    // orders, because findIndex matches by fields and directions alone.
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
    // The value is converted to the field's cell once, here. When filtering is off, the filter is
    // only stored until setFiltered turns it on.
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
    // Turning filtering on or off reruns the filter passes over every row.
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
    // A closed table, or a refused pending edit, leaves the visible rows as they are.
    if (!open || !checkBrowse())
        return;
    changeBegins();
    if (updating()) {
        visibleDirty = true;
        return;
    }
    // The current visible rows serve as candidates only when they are up to date. Otherwise
    // narrowFilter does a full pass.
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
        // A text field with a non-null key compares texts, by prefix when LocatePartialKey is set.
        // A stored null reads as empty text. Any other field, or a null key, uses exact cell
        // equality, so partial keys apply only to text.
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
    // Each field needs exactly one value. A mismatch throws, whereas a value that cannot be
    // converted just finds nothing.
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
    // A single non-null integral key compares stored integers directly. In U8 storage the key is
    // reduced to 0 or 1, so for example a key of 5 matches a stored 1.
    if (flds.size() == 1 && c0.isIntegral() && !keys[0].null) {
        const qint64 want = c0.storage() == Storage::U8 ? qint64(keys[0].i != 0) : keys[0].i;
        for (size_t p = 0; p < rows.size(); ++p) {
            // The null test comes after the integer match because a null cell may hold a matching
            // integer.
            if (c0.integer(rows[p]) == want && !c0.isNull(rows[p]))
                return int(p);
        }
        return -1;
    }
    // The scan goes through visible positions in order, so the first match in the current order
    // wins.
    for (size_t p = 0; p < rows.size(); ++p) {
        if (d->matchRow(flds, keys, rows[p], options))
            return int(p);
    }
    return -1;
}

bool MemTable::locate(const QString& fields, const QVariantList& values, LocateOptions options)
{
    d->checkOpen();
    // A refused pending edit stops the search before any position is looked up.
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
    // This comparison tells whether a visible row sorts before the key (std::lower_bound's value
    // is unused). Only the key's leading fields are compared, case ignored, with each field's
    // direction applied. It relies on the visible rows following the current index.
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
    // The checks run in this order: an open table, a current index, a pending edit posted, then a
    // key of 1 to field-count values. Unlike findPosition, a value that cannot be converted
    // propagates here.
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
    // When every row sorts below the key the cursor goes to the last row. For example, keys A, C
    // and E searched for F give a lower bound of 3, clamped to 2.
    return setPosition(std::min(d->lowerBoundVisible(x, *cells), int(d->visible.size()) - 1));
}

bool MemTable::findKey(const QVariantList& key)
{
    const auto found = d->indexSearchKey(key);
    if (!found)
        return false;
    const std::vector<Cell>& cells = *found;
    const IndexData& x = d->indexes[size_t(d->current)];
    // The scan goes from the lower bound through the run of rows equal to the key with case
    // ignored. The first of them equal under the index's own case rule is taken, so a
    // case-sensitive index skips "ABC" to find "abc".
    for (int p = d->lowerBoundVisible(x, cells); p < int(d->visible.size()); ++p) {
        const int row = d->visible[size_t(p)];
        bool primaryEqual = true;
        bool exact = true;
        for (size_t k = 0; k < cells.size(); ++k) {
            primaryEqual = primaryEqual && d->compareCellRow(x.fields[k], cells[k], row, true) == 0;
            exact = exact && d->equalCellRow(x.fields[k], cells[k], row, x.caseInsensitive);
        }
        // The first row past the case-blind run ends the search, and the cursor stays where it
        // was.
        if (!primaryEqual)
            break;
        if (exact)
            return setPosition(p);
    }
    return false;
}
