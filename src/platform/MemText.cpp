/*
 * Stores texts in a chunked append-only arena and provides the collation, equality, hashing and
 * key-prefix functions used to compare them. A weight table, built once, folds each Latin-1
 * character's case and accents into a dense rank. Comparisons first skip identical code units with
 * a word-at-a-time scan, then compare weights, and compare raw code units only on a tie. Pairs of
 * views are dispatched on their storage widths, so each inner loop reads plain pointers. The arena
 * writes a varint header and the characters into its last chunk, and get() reads them back as
 * TextRef views.
 */
#include "platform/MemText.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace memtext {

namespace {

// Letter a Latin-1 character sorts as: case and accents folded.
char16_t baseLetter(char16_t c)
{
    // ASCII a–z fold to A–Z; any other code below 0xC0 is returned unchanged by the next check.
    if (c >= u'a' && c <= u'z')
        return char16_t(c - 32);
    if (c < 0xC0)
        return c;
    if (c >= 0xE0 && c != 0xF7 && c != 0xFF)
        c = char16_t(c - 0x20); // Latin-1 lower case sits 0x20 above upper case
    if (c <= 0xC5)
        return u'A';
    if (c == 0xC7)
        return u'C';
    if (c >= 0xC8 && c <= 0xCB)
        return u'E';
    if (c >= 0xCC && c <= 0xCF)
        return u'I';
    if (c == 0xD0)
        return u'D';
    if ((c >= 0xD2 && c <= 0xD6) || c == 0xD8)
        return u'O';
    if (c >= 0xD9 && c <= 0xDC)
        return u'U';
    if (c == 0xDD || c == 0xFF)
        return u'Y';
    return c; // Ñ, Æ, Þ, ß, ×, ÷ keep their own place
}

// Holds the primary weights for codes 0–255. At least the 26 pairs a/A..z/Z share keys, so there
// are at most 230 distinct keys and every weight lies in 1..230. A weight is therefore never 0 and
// never 0xFF, which prefixKey needs for its padding and its marker.
struct Weights {
    std::array<unsigned char, 256> w {};
    Weights()
    {
        // Sort key: base letter doubled, Ñ just after N; then dense ranks from 1.
        std::array<unsigned, 256> key {};
        for (unsigned c = 0; c < 256; ++c) {
            const char16_t b = baseLetter(char16_t(c));
            // Doubling leaves the odd slots free, so Ñ's key N*2+1 falls between N and O, and ñ
            // shares that key.
            key[c] = b == 0xD1 ? u'N' * 2u + 1u : unsigned(b) * 2u;
        }
        std::array<unsigned, 256> sorted = key;
        std::sort(sorted.begin(), sorted.end());
        const auto end = std::unique(sorted.begin(), sorted.end());
        // Each weight is the key's position among the distinct sorted keys, plus one. For example,
        // 'a', 'A' and 'á' all have the key 'A'*2 and so get the same weight.
        for (unsigned c = 0; c < 256; ++c)
            w[c] = static_cast<unsigned char>(std::lower_bound(sorted.begin(), end, key[c]) - sorted.begin() + 1);
    }
};

const Weights& weights()
{
    static const Weights table;
    return table;
}

inline unsigned weightOf(const std::array<unsigned char, 256>& w, char16_t c)
{
    // Units past Latin-1 weigh 256 + c, which is above every Latin-1 weight, and among themselves
    // they keep code-unit order.
    return c < 256 ? w[c] : 256u + c;
}

// Length of the common prefix of two runs of the same width.
template <class T>
qsizetype commonPrefix(const T* a, const T* b, qsizetype n)
{
    // Compares eight bytes at a time, which is 8 Latin-1 units or 4 UTF-16 units; memcpy avoids
    // any alignment requirement.
    constexpr qsizetype per = qsizetype(8 / sizeof(T));
    qsizetype i = 0;
    for (; i + per <= n; i += per) {
        quint64 x;
        quint64 y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            // The lowest-addressed differing byte is at the low end of the word on little-endian
            // and at the high end on big-endian. Example for UTF-16 on little-endian: if unit 2 is
            // the first to differ, the first set bit of x^y lies in 32..47, and dividing by 16
            // gives 2.
            const int bit = std::endian::native == std::endian::little ? std::countr_zero(x ^ y)
                                                                       : std::countl_zero(x ^ y);
            return i + bit / int(8 * sizeof(T));
        }
    }
    // Handles the tail shorter than one word, or the whole run when n < per.
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

template <class A, class B>
int primaryFrom(const A* a, qsizetype na, const B* b, qsizetype nb, qsizetype from)
{
    const auto& w = weights().w;
    const qsizetype n = std::min(na, nb);
    // Starting at `from` is valid because the skipped units are identical and therefore weigh the
    // same.
    for (qsizetype i = from; i < n; ++i) {
        const unsigned wa = weightOf(w, char16_t(a[i]));
        const unsigned wb = weightOf(w, char16_t(b[i]));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    // When every shared position ties, the shorter text sorts first, so "ju" sorts before "JUAN".
    return na < nb ? -1 : na > nb ? 1 : 0;
}

template <class A, class B>
int unitsFrom(const A* a, qsizetype na, const B* b, qsizetype nb, qsizetype from)
{
    const qsizetype n = std::min(na, nb);
    for (qsizetype i = from; i < n; ++i) {
        if (char16_t(a[i]) != char16_t(b[i]))
            return char16_t(a[i]) < char16_t(b[i]) ? -1 : 1;
    }
    return na < nb ? -1 : na > nb ? 1 : 0;
}

template <class F>
auto visit2(TextRef a, TextRef b, F&& f)
{
    using N = const unsigned char*;
    using W = const char16_t*;
    // Makes one instantiation per width pair, so the callee never tests the width for each
    // character.
    if (!a.wide && !b.wide)
        return f(static_cast<N>(a.data), static_cast<N>(b.data));
    if (a.wide && b.wide)
        return f(static_cast<W>(a.data), static_cast<W>(b.data));
    if (a.wide)
        return f(static_cast<W>(a.data), static_cast<N>(b.data));
    return f(static_cast<N>(a.data), static_cast<W>(b.data));
}

template <class A, class B>
qsizetype prefixOf(const A* a, const B* b, qsizetype n)
{
    // The word scan needs equal widths, so a Latin-1 text compared with a UTF-16 one is scanned
    // from position 0.
    if constexpr (std::is_same_v<A, B>)
        return commonPrefix(a, b, n);
    else
        return 0;
}

} // namespace

unsigned weight(char16_t c)
{
    return weightOf(weights().w, c);
}

char16_t foldCase(char16_t c)
{
    if (c < 128)
        return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
    // Accents are kept, so 'é' folds to 'É' and not to 'E'; ÷ and ÿ stay unchanged.
    if (c < 256)
        return (c >= 0xE0 && c != 0xF7 && c != 0xFF) ? char16_t(c - 0x20) : c;
    // Beyond Latin-1, the fold is Qt's upper-case mapping of the single unit.
    return QChar(c).toUpper().unicode();
}

int comparePrimary(TextRef a, TextRef b)
{
    return visit2(a, b, [&](auto pa, auto pb) {
        const qsizetype from = prefixOf(pa, pb, std::min(a.size, b.size));
        return primaryFrom(pa, a.size, pb, b.size, from);
    });
}

int compareText(TextRef a, TextRef b)
{
    return visit2(a, b, [&](auto pa, auto pb) {
        const qsizetype from = prefixOf(pa, pb, std::min(a.size, b.size));
        const int r = primaryFrom(pa, a.size, pb, b.size, from);
        // A tie on weights falls back to code units from the same `from`, since the units before
        // it are equal. Example: "ana" and "Ana" tie on weights, then 'a' (0x61) > 'A' (0x41)
        // gives 1.
        return r ? r : unitsFrom(pa, a.size, pb, b.size, from);
    });
}

bool startsWith(TextRef text, TextRef prefix, bool caseInsensitive)
{
    // A longer prefix can never match, and this check also keeps pt[i] inside text.
    if (text.size < prefix.size)
        return false;
    return visit2(text, prefix, [&](auto pt, auto pp) {
        const qsizetype same = prefixOf(pt, pp, prefix.size);
        for (qsizetype i = same; i < prefix.size; ++i) {
            const char16_t x = char16_t(pt[i]);
            const char16_t y = char16_t(pp[i]);
            // Units that differ still match only when the comparison is case-insensitive and they
            // are equal after foldCase.
            if (x != y && (!caseInsensitive || foldCase(x) != foldCase(y)))
                return false;
        }
        return true;
    });
}

bool equalText(TextRef a, TextRef b, bool caseInsensitive)
{
    // With equal sizes, startsWith compares the whole text.
    return a.size == b.size && startsWith(a, b, caseInsensitive);
}

size_t hashText(TextRef t, bool caseInsensitive)
{
    quint64 h = 1469598103934665603ull; // FNV-1a over 16-bit units, so both widths agree
    for (qsizetype i = 0; i < t.size; ++i) {
        // Folding here keeps the hash consistent with equalText, so texts that are equal ignoring
        // case hash alike. Reading through at() gives the same 16-bit values whether the text is
        // stored narrow or wide.
        const char16_t c = caseInsensitive ? foldCase(t.at(i)) : t.at(i);
        h = (h ^ c) * 1099511628211ull;
    }
    return size_t(h ^ quint64(t.size));
}

quint64 prefixKey(TextRef t, qsizetype from)
{
    const auto& w = weights().w;
    quint64 key = 0;
    // Reads at most eight units. Positions past the end stay zero, which is below every weight, so
    // a shorter text still sorts first under unsigned key comparison. Example: "AB" puts w['A'] in
    // the top byte, w['B'] in the next, then six zero bytes.
    const qsizetype n = std::min<qsizetype>(t.size, from + 8);
    int shift = 56;
    for (qsizetype i = from; i < n; ++i, shift -= 8) {
        const char16_t c = t.at(i);
        if (c >= 256) {
            // Outside Latin-1 the weight does not fit in a byte: mark it and
            // stop, so that the rest is decided by a full comparison.
            key |= quint64(0xFF) << shift;
            break;
        }
        key |= quint64(w[c]) << shift;
    }
    return key;
}

// ---------------------------------------------------------------------------

TextArena::TextArena()
{
    // Going through clear() means the empty entry exists at offset 0 from construction on.
    clear();
}

void TextArena::clear()
{
    m_chunks.clear();
    m_capacity.clear();
    m_chunks.emplace_back(new char[64]);
    m_capacity.push_back(64);
    // get() decodes a header byte of 0 as length 0, narrow: this is the shared empty text that
    // add() returns for empty input.
    m_chunks[0][0] = 0; // the empty text at offset 0
    m_fill = 1;
    m_used = 1;
}

char* TextArena::reserve(qsizetype bytes, quint32& offset)
{
    // An entry never spans two chunks; when it does not fit, the current chunk's tail is left
    // unused and a new chunk begins.
    if (m_fill + bytes > m_capacity.back()) {
        // The offset has only 32 - ChunkBits bits for the chunk index, which caps the number of
        // chunks.
        if (m_chunks.size() >= (size_t(1) << (32 - ChunkBits)))
            throw std::length_error("memory table text column full");
        // Capacities double from 64 up to 1 MiB, and the max with bytes keeps a single entry
        // inside its chunk.
        quint32 cap = std::min<quint32>(m_capacity.back() * 2, 1u << ChunkBits);
        cap = std::max<quint32>(cap, quint32(bytes));
        m_chunks.emplace_back(new char[cap]);
        m_capacity.push_back(cap);
        m_fill = 0;
    }
    // Packs the chunk index above ChunkBits and the byte position below it; get() splits them
    // apart again.
    offset = (quint32(m_chunks.size() - 1) << ChunkBits) | m_fill;
    char* p = m_chunks.back().get() + m_fill;
    m_fill += quint32(bytes);
    m_used += bytes;
    return p;
}

quint32 TextArena::add(QStringView s)
{
    const qsizetype n = s.size();
    if (n == 0)
        return 0;
    if (n > MaxLength)
        throw std::length_error("text too long for a memory table column");
    const bool wide = !QtPrivate::isLatin1(s);
    // The header value is the length shifted left, with the wide flag in bit 0.
    const quint32 h = (quint32(n) << 1) | quint32(wide);
    // Uses 7 bits per byte, with the high bit marking continuation. Example: 100 narrow characters
    // give h = 200, stored as 0xC8 then 0x01, and get() rebuilds 72 | 1 << 7 = 200.
    const int headerBytes = h < 0x80 ? 1 : h < 0x4000 ? 2 : 3;
    quint32 offset = 0;
    // Wide entries reserve one extra byte for the possible alignment pad below.
    char* p = reserve(headerBytes + (wide ? 1 + 2 * n : n), offset);
    if (headerBytes == 1) {
        *p++ = char(h);
    } else {
        *p++ = char(0x80 | (h & 0x7F));
        *p++ = char(headerBytes == 3 ? (0x80 | ((h >> 7) & 0x7F)) : (h >> 7));
        if (headerBytes == 3)
            *p++ = char(h >> 14);
    }
    if (wide) {
        // UTF-16 data starts on an even address; get() applies the same rule after the header, so
        // both land on the same byte.
        if (reinterpret_cast<quintptr>(p) & 1)
            ++p;
        std::memcpy(p, s.utf16(), size_t(2 * n));
    } else {
        const char16_t* src = s.utf16();
        // Every unit here is below 256, so narrowing keeps its value.
        for (qsizetype i = 0; i < n; ++i)
            p[i] = char(src[i]);
    }
    return offset;
}

qsizetype TextArena::entryBytes(TextRef t)
{
    if (t.size == 0)
        return 0;
    // h leaves out the wide flag because size << 1 is even, as are 0x80 and 0x4000, so the flag
    // never changes the header length. The pad byte is always counted, as reserve() takes it.
    const qsizetype h = t.size << 1;
    return (h < 0x80 ? 1 : h < 0x4000 ? 2 : 3) + (t.wide ? 1 + 2 * t.size : t.size);
}

qint64 TextArena::memoryUsage() const
{
    qint64 bytes = qint64(m_chunks.capacity() * sizeof(m_chunks[0]) + m_capacity.capacity() * sizeof(quint32));
    // Counts whole chunk capacities, including unused tails, so the result is at least
    // usedBytes().
    for (quint32 c : m_capacity)
        bytes += c;
    return bytes;
}

} // namespace memtext
