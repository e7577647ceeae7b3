/*
 * Implements one column of the memory table. Scalars live in one typed vector per storage kind,
 * nulls in a 64-bit word per 64 rows, and texts in an arena, a dictionary of ids, or plain
 * QStrings. Rows are only added or removed at the end (appendNull, popBack); read and write move
 * values between a row and a Cell. Texts replaced in the arena are counted as garbage until the
 * arena is rewritten. The dictionary grows its id width in place as it fills.
 */
#include "platform/MemColumn.h"

#include <algorithm>
#include <numeric>

namespace memtable_detail {

namespace {
template <class V>
qint64 capacityBytes(const V& v)
{
    // Counts allocated room, not just the elements in use, so the estimate reflects what the
    // vector really holds.
    return qint64(v.capacity() * sizeof(typename V::value_type));
}

qint64 stringBytes(const QString& s)
{
    // QString header plus its shared block (header and UTF-16 units).
    return qint64(sizeof(QString)) + (s.isEmpty() ? 0 : 16 + 2 * s.capacity());
}
} // namespace

Column::Column(Storage storage)
    : m_storage(storage)
{
    // The constructor goes through clear() so a fresh interned column already has its dictionary
    // entry 0 and its letter table.
    clear();
}

void Column::clear()
{
    m_rows = 0;
    release(m_nulls);
    release(m_i32);
    release(m_i64);
    release(m_f64);
    release(m_u8);
    release(m_offsets);
    release(m_memo);
    m_arena.clear();
    m_garbage = 0;
    m_idWidth = 1;
    release(m_dict);
    release(m_dictIds);
    release(m_ranks);
    release(m_charIds);
    if (m_storage == Storage::Interned) {
        // One slot per Latin-1 code unit for the single-letter fast path in intern(); -1 means
        // that letter has no id yet.
        m_charIds.assign(256, -1);
        // Entry 0 is the empty text, so a zero id (what nulls and fresh rows hold) reads back as
        // "" without a lookup.
        m_dict.emplace_back(); // id 0: the empty text (and nulls)
        m_dictIds.insert(QString(), 0);
    }
}

void Column::appendNull()
{
    // A new null word starts every 64 rows: row 64 is bit 0 of word 1.
    if ((m_rows & 63) == 0)
        m_nulls.push_back(0);
    m_nulls.back() |= quint64(1) << (m_rows & 63);
    switch (m_storage) {
    case Storage::I32: m_i32.push_back(0); break;
    case Storage::I64: m_i64.push_back(0); break;
    case Storage::F64: m_f64.push_back(0); break;
    case Storage::U8: m_u8.push_back(0); break;
    case Storage::Arena: m_offsets.push_back(0); break;
    case Storage::Interned:
        // A null interned row stores id 0 in m_idWidth bytes, so each row keeps the same stride
        // inside m_u8.
        if (m_idWidth == 1)
            m_u8.push_back(0);
        else
            m_u8.resize(m_u8.size() + size_t(m_idWidth));
        break;
    case Storage::Memo: m_memo.emplace_back(); break;
    }
    ++m_rows;
}

void Column::popBack()
{
    if (m_rows == 0)
        return;
    // Writing a null first counts an arena text as garbage and drops a memo string before the slot
    // disappears.
    write(m_rows - 1, Cell {}); // give back any text it held
    --m_rows;
    // Example: going from 65 rows to 64 clears bit 0 of word 1, and that word is then popped
    // because 64 is a multiple of 64.
    m_nulls[size_t(m_rows) >> 6] &= ~(quint64(1) << (m_rows & 63));
    if ((m_rows & 63) == 0)
        m_nulls.pop_back();
    switch (m_storage) {
    case Storage::I32: m_i32.pop_back(); break;
    case Storage::I64: m_i64.pop_back(); break;
    case Storage::F64: m_f64.pop_back(); break;
    case Storage::U8: m_u8.pop_back(); break;
    case Storage::Arena: m_offsets.pop_back(); break;
    case Storage::Interned: m_u8.resize(m_u8.size() - size_t(m_idWidth)); break;
    case Storage::Memo: m_memo.pop_back(); break;
    }
}

void Column::reserve(int rows)
{
    const size_t n = size_t(rows);
    // Rounds up to whole words: 100 rows need 2 null words.
    m_nulls.reserve((n + 63) / 64);
    switch (m_storage) {
    case Storage::I32: m_i32.reserve(n); break;
    case Storage::I64: m_i64.reserve(n); break;
    case Storage::F64: m_f64.reserve(n); break;
    case Storage::U8: m_u8.reserve(n); break;
    case Storage::Arena: m_offsets.reserve(n); break;
    // Reserves at the current id width only; a later widenIds reallocates anyway.
    case Storage::Interned: m_u8.reserve(n * size_t(m_idWidth)); break;
    case Storage::Memo: m_memo.reserve(n); break;
    }
}

void Column::shrink()
{
    shrinkSlack(m_nulls);
    shrinkSlack(m_i32);
    shrinkSlack(m_i64);
    shrinkSlack(m_f64);
    shrinkSlack(m_u8);
    shrinkSlack(m_offsets);
    shrinkSlack(m_memo);
}

void Column::setNullBit(int r, bool null)
{
    const quint64 bit = quint64(1) << (r & 63);
    if (null)
        m_nulls[size_t(r) >> 6] |= bit;
    else
        m_nulls[size_t(r) >> 6] &= ~bit;
}

void Column::read(int r, Cell& out) const
{
    // Every field of out is reset, so a Cell reused across rows never keeps another row's value.
    out.null = isNull(r);
    out.i = 0;
    out.d = 0;
    out.s.clear();
    if (out.null)
        return;
    switch (m_storage) {
    case Storage::I32:
    case Storage::I64:
    case Storage::U8: out.i = integer(r); break;
    case Storage::F64: out.d = m_f64[size_t(r)]; break;
    case Storage::Arena: out.s = text(r).toString(); break;
    case Storage::Interned: out.s = m_dict[size_t(internId(r))]; break;
    case Storage::Memo: out.s = m_memo[size_t(r)]; break;
    }
}

void Column::write(int r, const Cell& value)
{
    setNullBit(r, value.null);
    const size_t i = size_t(r);
    switch (m_storage) {
    case Storage::I32: m_i32[i] = value.null ? 0 : qint32(value.i); break;
    case Storage::I64: m_i64[i] = value.null ? 0 : value.i; break;
    // Booleans are stored as 0 or 1: an integer of 5 writes 1.
    case Storage::U8: m_u8[i] = value.null ? 0 : quint8(value.i != 0); break;
    case Storage::F64: m_f64[i] = value.null ? 0 : value.d; break;
    case Storage::Arena: {
        // Offset 0 marks a row without an arena entry; a replaced entry's size is added to the
        // garbage before its offset is overwritten.
        if (m_offsets[i] != 0)
            m_garbage += memtext::TextArena::entryBytes(m_arena.get(m_offsets[i]));
        m_offsets[i] = value.null ? 0 : m_arena.add(value.s);
        // Edited texts leave their old copy behind; rewrite the arena once
        // the dead part outweighs the live one.
        if (m_garbage > (1 << 20) && m_garbage * 2 > m_arena.usedBytes())
            compactArena();
        break;
    }
    case Storage::Interned: {
        // intern() may widen m_u8 before returning, so the width test below must come after the
        // call.
        const quint32 id = value.null ? 0 : intern(value.s);
        if (m_idWidth == 1)
            m_u8[i] = quint8(id);
        else if (m_idWidth == 2) {
            const quint16 v = quint16(id);
            std::memcpy(m_u8.data() + 2 * i, &v, 2);
        } else
            std::memcpy(m_u8.data() + 4 * i, &id, 4);
        break;
    }
    case Storage::Memo: m_memo[i] = value.null ? QString() : value.s; break;
    }
}

quint32 Column::intern(const QString& s)
{
    // Flags and statuses are single letters: answer them without hashing.
    const bool letter = s.size() == 1 && s.front().unicode() < 256;
    // A one-letter text already seen returns its id from the table without hashing.
    if (letter && m_charIds[s.front().unicode()] >= 0)
        return quint32(m_charIds[s.front().unicode()]);
    const auto it = m_dictIds.constFind(s);
    if (it != m_dictIds.constEnd())
        return it.value();
    const quint32 id = quint32(m_dict.size());
    // Widening happens before the new text is stored. With ids 0 to 255 taken, the next new text
    // gets 256, which no longer fits a byte, so every row moves to 2 bytes first.
    if (m_idWidth == 1 && id > 0xFF)
        widenIds(2);
    else if (m_idWidth == 2 && id > 0xFFFF)
        widenIds(4);
    m_dict.push_back(s);
    m_dictIds.insert(s, id);
    if (letter)
        m_charIds[s.front().unicode()] = qint32(id);
    return id;
}

void Column::widenIds(int width)
{
    // Existing ids are read at the old width through internId() and copied into a fresh buffer of
    // the new width; m_idWidth changes only after the swap.
    std::vector<quint8> wider(size_t(m_rows) * size_t(width));
    for (int r = 0; r < m_rows; ++r) {
        const quint32 id = quint32(internId(r));
        if (width == 2) {
            const quint16 v = quint16(id);
            std::memcpy(wider.data() + 2 * size_t(r), &v, 2);
        } else {
            std::memcpy(wider.data() + 4 * size_t(r), &id, 4);
        }
    }
    m_u8.swap(wider);
    m_idWidth = width;
}

void Column::compactArena()
{
    memtext::TextArena fresh;
    // Live texts are copied in row order into a new arena and their offsets rewritten; null rows
    // keep offset 0.
    for (size_t r = 0; r < m_offsets.size(); ++r) {
        if (m_offsets[r] != 0)
            m_offsets[r] = fresh.add(m_arena.get(m_offsets[r]).toString());
    }
    std::swap(m_arena, fresh);
    m_garbage = 0;
}

const std::vector<quint32>& Column::internRanks() const
{
    // The dictionary only grows until clear(), which also empties m_ranks, so a size mismatch is
    // enough to detect stale ranks.
    if (m_ranks.size() != m_dict.size()) {
        std::vector<quint32> order(m_dict.size());
        std::iota(order.begin(), order.end(), 0u);
        std::sort(order.begin(), order.end(), [this](quint32 a, quint32 b) {
            return memtext::compareText(TextRef::of(m_dict[a]), TextRef::of(m_dict[b])) < 0;
        });
        m_ranks.assign(m_dict.size(), 0);
        for (size_t pos = 0; pos < order.size(); ++pos)
            m_ranks[order[pos]] = quint32(pos);
    }
    return m_ranks;
}

qint64 Column::memoryUsage() const
{
    // Vectors of the other storage kinds are empty, so summing all of them still gives this
    // column's figure.
    qint64 bytes = capacityBytes(m_nulls) + capacityBytes(m_i32) + capacityBytes(m_i64) + capacityBytes(m_f64)
        + capacityBytes(m_u8) + capacityBytes(m_offsets) + capacityBytes(m_ranks) + capacityBytes(m_dict)
        + capacityBytes(m_memo) + capacityBytes(m_charIds);
    if (m_storage == Storage::Arena)
        bytes += m_arena.memoryUsage();
    for (const QString& s : m_dict)
        bytes += stringBytes(s) - qint64(sizeof(QString));
    for (const QString& s : m_memo)
        bytes += stringBytes(s) - qint64(sizeof(QString));
    // QHash: one span entry and one node (key and id) per text, roughly.
    bytes += qint64(m_dictIds.capacity()) * qint64(sizeof(QString) + 8 + 2);
    return bytes;
}

} // namespace memtable_detail
