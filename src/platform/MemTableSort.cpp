// Comparing rows and keys, and building a sorted index in one go.
#include "platform/MemTablePrivate.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <functional>
#include <system_error>
#include <thread>

using memtable_detail::Cell;
using memtable_detail::Column;
using memtable_detail::IndexData;
using memtable_detail::Storage;
using memtext::TextRef;

namespace {

// Returns -1, 0 or 1 using only operator<, so two values that are neither less nor greater than
// each other count as equal.
template <class T>
int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Folds one field's hash v into the running hash h. The shifts of h make the result depend on
// field order, so keys (1, 2) and (2, 1) usually hash differently.
size_t mix(size_t h, size_t v)
{
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

size_t hashDouble(double d)
{
    // std::hash may give -0.0 and 0.0 different hashes even though they compare equal. Mapping
    // both to 0.0 keeps the hashes consistent with compareStored and with buildIndex's keys.
    return std::hash<double>()(d == 0 ? 0.0 : d); // -0.0 and 0.0 are one key
}

// The value mixed in for a null field by hashStored and hashCells, whatever the field's kind.
constexpr size_t NullHash = 0x6e756c6cu;

} // namespace

// ---------------------------------------------------------------------------
// Comparisons. Nulls come first; texts use the shared collation.

int MemTable::Private::compareStored(const Column& c, int a, int b) const
{
    // A null sorts before any value. Two nulls tie, which leaves the order to later fields or to
    // the row number.
    const bool na = c.isNull(a);
    const bool nb = c.isNull(b);
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (c.storage()) {
    case Storage::I32:
    case Storage::I64:
    case Storage::U8: return threeWay(c.integer(a), c.integer(b));
    case Storage::F64: return threeWay(c.real(a), c.real(b));
    // Interned texts compare by their ranks, looked up by intern id, so no text is read here.
    case Storage::Interned: {
        const auto& ranks = c.internRanks();
        return threeWay(ranks[size_t(c.internId(a))], ranks[size_t(c.internId(b))]);
    }
    // Arena and Memo texts leave the switch and take the collated comparison below.
    case Storage::Arena:
    case Storage::Memo: break;
    }
    return memtext::compareText(c.text(a), c.text(b));
}

// The first field from fromField on that differs decides, negated when that field is descending.
// For fields (A asc, B desc) with equal A and a's B below b's, compareStored gives -1 and the
// result is 1. buildIndex passes fromField 1 when its keys have already ordered the first field.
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
    // Ties fall back to the row number, so no two rows are equivalent and the sort result does not
    // depend on input order.
    return r ? r < 0 : a < b;
}

// Text fields use the index's caseInsensitive flag here, unlike compareRows. So two rows can count
// as equal for a unique index while still differing in sort order.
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

// The key is the left operand. Interned storage takes the default branch and compares text.
// primaryOnly swaps the full collation for memtext::comparePrimary.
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

// Text fields compare with the given case flag. Every other kind reuses compareCellRow.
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

// Must give the same hash as hashCells for the same values, because buffer cells are looked up
// against stored rows. Texts hash with the index's case flag, matching equalRows.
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
        // For U8 storage the cell's i is hashed as 0 or 1, whatever non-zero value it holds.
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
// Bulk build

namespace {

// A row with the key of its first index field: the whole value for numbers
// and interned texts, sixteen letters of other texts (key, then low).
struct Keyed {
    // An unsigned word whose plain order matches the ascending order of the field.
    quint64 key;
    quint64 low;
    int row;
    bool operator==(const Keyed& o) const { return key == o.key && low == o.low; }
};

struct Run {
    size_t begin;
    size_t end;
    // Grows by 16 at each split; the letters before it are equal across the run.
    qsizetype depth; // letters already ordered
    bool whole;      // equal so far and no letters left to key: compare rows
};

// Keys 16 letters starting at `from`. low is keyed only when the first word says the text
// continues; otherwise it is 0.
void textKey(Keyed& k, TextRef t, qsizetype from)
{
    k.key = memtext::prefixKey(t, from);
    k.low = memtext::keyContinues(k.key) ? memtext::prefixKey(t, from + 8) : 0;
}

} // namespace

// Sorts (key, row) pairs. Texts of a catalogue share long beginnings
// ("TORNILLO HEX ..."), so a run of equal keys is keyed again by its next
// sixteen letters and sorted by those, instead of comparing whole texts that
// lie all over the arena. The runs are independent: on a big table a second
// thread takes half of them.
void MemTable::Private::buildIndex(IndexData& x) const
{
    // Rows whose first field is null are kept aside and never keyed. All other live rows, in
    // natural order, get a Keyed entry.
    const Column& c0 = columns[size_t(x.fields[0])];
    const bool desc0 = x.descending[0];
    const bool text = c0.storage() == Storage::Arena || c0.storage() == Storage::Memo;
    for (int f : x.fields)
        columns[size_t(f)].internRanks(); // filled now: the sort only reads
    std::vector<int> nulls;
    std::vector<Keyed> keyed;
    keyed.reserve(natural.size());
    const std::vector<quint32>& ranks = c0.internRanks();
    for (int r : natural) {
        if (c0.isNull(r)) {
            nulls.push_back(r);
            continue;
        }
        Keyed item {0, 0, r};
        switch (c0.storage()) {
        case Storage::I32:
        case Storage::I64:
        // Flipping the sign bit maps signed order onto unsigned order: -1 becomes 0x7FFF..., 0
        // becomes 0x8000..., and 1 becomes 0x8000...1.
        case Storage::U8: item.key = quint64(c0.integer(r)) ^ (quint64(1) << 63); break;
        case Storage::F64: {
            const double v = c0.real(r) == 0 ? 0.0 : c0.real(r); // one key for -0.0 and 0.0
            const quint64 bits = std::bit_cast<quint64>(v);
            // For a negative double every bit is inverted, so larger magnitudes key lower. For a
            // non-negative double only the sign bit is set, which puts it above every negative. So
            // -2.0 < -1.0 < 0.0 < 1.0 as unsigned keys.
            item.key = (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
            break;
        }
        case Storage::Interned: item.key = ranks[size_t(c0.internId(r))]; break;
        case Storage::Arena:
        case Storage::Memo: textKey(item, c0.text(r), 0); break;
        }
        keyed.push_back(item);
    }
    // desc0 reverses both words. Equal pairs return false, as a strict ordering requires.
    const auto keyLess = [desc0](const Keyed& a, const Keyed& b) {
        if (a.key != b.key)
            return desc0 ? a.key > b.key : a.key < b.key;
        return desc0 ? a.low > b.low : a.low < b.low;
    };
    if (!text) {
        // The key holds the whole first-field value here. Equal keys go straight to compareRows
        // from field 1, then to the row number.
        std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
            if (!(a == b))
                return keyLess(a, b);
            const int r = compareRows(x, a.row, b.row, 1);
            return r ? r < 0 : a.row < b.row;
        });
    } else {
        // Keys the run at its depth, sorts it and hands out its equal runs.
        const auto split = [&](const Run& run, std::vector<Run>& out) {
            // Runs cover disjoint ranges of keyed, so two threads splitting different runs never
            // touch the same entries.
            const auto b = keyed.begin() + qsizetype(run.begin);
            const auto e = keyed.begin() + qsizetype(run.end);
            // No letters are left to key, so the run is ordered by whole-row comparison
            // (collation, later fields, row number).
            if (run.whole) {
                std::sort(b, e, [&](const Keyed& p, const Keyed& q) { return rowLess(x, p.row, q.row); });
                return;
            }
            // Depth-0 keys were already computed while gathering, so only deeper runs are keyed
            // again.
            if (run.depth > 0) {
                for (auto it = b; it != e; ++it)
                    textKey(*it, c0.text(it->row), run.depth);
            }
            std::sort(b, e, keyLess);
            for (size_t i = run.begin; i < run.end;) {
                size_t j = i + 1;
                // Entries with equal key and low form a group. A single entry is already in place
                // and is not pushed.
                while (j < run.end && keyed[j] == keyed[i])
                    ++j;
                if (j - i > 1) {
                    // The texts are read further only if both words continue. Otherwise the
                    // group's texts end within these 16 letters and become a whole run.
                    const bool more = memtext::keyContinues(keyed[i].key) && memtext::keyContinues(keyed[i].low);
                    out.push_back({i, j, run.depth + 16, !more});
                }
                i = j;
            }
        };
        // Splits depth-first on its own stack until no run is left, so deep shared prefixes need
        // no recursion.
        const auto finish = [&](const Run& first) {
            std::vector<Run> stack {first};
            while (!stack.empty()) {
                const Run run = stack.back();
                stack.pop_back();
                split(run, stack);
            }
        };
        std::vector<Run> runs;
        // The first split over all keyed entries yields the independent runs the workers share.
        split({0, keyed.size(), 0, false}, runs);
        std::atomic<size_t> next {0};
        const auto worker = [&] {
            // The atomic counter hands out each run index exactly once, whether one or two threads
            // take them.
            for (size_t i; (i = next++) < runs.size();)
                finish(runs[i]);
        };
        // Below 100000 keyed rows, or with a single run, the work stays on this thread.
        if (keyed.size() >= 100000 && runs.size() > 1) {
            std::thread helper;
            try {
                helper = std::thread(worker);
            } catch (const std::system_error&) {
                // No second thread to be had: this one does all the runs.
            }
            worker();
            if (helper.joinable())
                helper.join();
        } else {
            worker();
        }
    }
    // All these rows tie on the first field, so rowLess orders them by the later fields, then by
    // row number.
    std::sort(nulls.begin(), nulls.end(), [&](int a, int b) { return rowLess(x, a, b); });
    std::vector<int> rows;
    rows.reserve(natural.size());
    // Nulls go first when ascending and last when descending. This matches compareStored's
    // nulls-first order negated by descending.
    if (!desc0)
        rows.insert(rows.end(), nulls.begin(), nulls.end());
    for (const Keyed& k : keyed)
        rows.push_back(k.row);
    if (desc0)
        rows.insert(rows.end(), nulls.begin(), nulls.end());
    x.rows.swap(rows);
    x.dirty = false;
    // The merge keys no longer line up with the rebuilt rows.
    memtable_detail::release(x.mergeKeys);
}
