#pragma once
// Column-oriented storage of one memory-table field. Each kind of field keeps
// its values in one typed vector indexed by stored row number; nulls are one
// bit per row. Texts go to a shared arena (4-byte offset per row) or, when the
// column is interned, to a dictionary of distinct texts with a 1-, 2- or
// 4-byte id per row (the width grows with the dictionary).
#include "platform/MemText.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <cstring>
#include <vector>

namespace memtable_detail {

using memtext::TextRef;

// Empties a container and gives its memory back (`v = {}` on a vector keeps
// its room).
template <class T>
void release(T& v)
{
    T().swap(v);
}

// Gives a vector's unused room back, when it is more than an eighth of what
// is used: copying a big vector to save a few per cent is a pause for nothing.
template <class T>
void shrinkSlack(std::vector<T>& v)
{
    if (v.capacity() - v.size() > v.size() / 8)
        v.shrink_to_fit();
}

// How a value is held outside the columns (edit buffer, search keys).
// Integers, money (raw), dates (Julian day), date-times (milliseconds) and
// booleans use `i`; floating point uses `d`; texts use `s`.
struct Cell {
    bool null = true;
    qint64 i = 0;
    double d = 0;
    QString s;
};

enum class Storage : quint8 { I32, I64, F64, U8, Arena, Interned, Memo };

class Column {
public:
    Column(Storage storage);

    Storage storage() const { return m_storage; }
    bool isText() const { return m_storage >= Storage::Arena; }
    bool isIntegral() const { return m_storage == Storage::I32 || m_storage == Storage::I64 || m_storage == Storage::U8; }
    int rows() const { return m_rows; }

    void appendNull();
    void popBack();
    void reserve(int rows);
    void shrink();
    void clear();

    bool isNull(int r) const { return (m_nulls[size_t(r) >> 6] >> (r & 63)) & 1u; }
    qint64 integer(int r) const
    {
        switch (m_storage) {
        case Storage::I32: return m_i32[size_t(r)];
        case Storage::I64: return m_i64[size_t(r)];
        case Storage::U8: return m_u8[size_t(r)];
        default: return 0;
        }
    }
    double real(int r) const { return m_storage == Storage::F64 ? m_f64[size_t(r)] : double(integer(r)); }
    TextRef text(int r) const
    {
        switch (m_storage) {
        case Storage::Arena: return m_arena.get(m_offsets[size_t(r)]);
        case Storage::Interned: return TextRef::of(m_dict[size_t(internId(r))]);
        case Storage::Memo: return TextRef::of(m_memo[size_t(r)]);
        default: return {};
        }
    }
    int internId(int r) const
    {
        if (m_idWidth == 1)
            return m_u8[size_t(r)];
        if (m_idWidth == 2) {
            quint16 v;
            std::memcpy(&v, m_u8.data() + 2 * size_t(r), 2);
            return v;
        }
        quint32 v;
        std::memcpy(&v, m_u8.data() + 4 * size_t(r), 4);
        return int(v);
    }
    const std::vector<QString>& internTexts() const { return m_dict; }
    // Collation rank of each interned text (same order as compareText).
    const std::vector<quint32>& internRanks() const;

    void read(int r, Cell& out) const;
    void write(int r, const Cell& value);

    qint64 memoryUsage() const;

private:
    void setNullBit(int r, bool null);
    quint32 intern(const QString& s);
    void widenIds(int width);
    void compactArena();

    Storage m_storage;
    int m_rows = 0;
    std::vector<quint64> m_nulls;
    std::vector<qint32> m_i32;
    std::vector<qint64> m_i64;
    std::vector<double> m_f64;
    std::vector<quint8> m_u8; // booleans, or interned ids of m_idWidth bytes each
    std::vector<quint32> m_offsets;
    memtext::TextArena m_arena;
    qint64 m_garbage = 0;
    int m_idWidth = 1;
    std::vector<QString> m_dict;
    QHash<QString, quint32> m_dictIds;
    std::vector<qint32> m_charIds; // id of each one-character Latin-1 text, -1 until seen
    mutable std::vector<quint32> m_ranks;
    std::vector<QString> m_memo;
};

} // namespace memtable_detail
