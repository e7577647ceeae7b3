#pragma once
// Text as the memory tables keep it: one byte per character when every
// character fits in Latin-1, UTF-16 otherwise, packed into a chunked arena and
// addressed by a 32-bit offset. Also the one collation used by every index:
// letters compare without regard to case or accents first (Ñ sorts after N),
// and only exact ties fall back to the code units.
#include <QAnyStringView>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <vector>

namespace memtext {

// A view on stored text; valid until the text's column changes.
struct TextRef {
    const void* data = nullptr;
    qsizetype size = 0;
    bool wide = false;

    static TextRef of(QStringView s) { return {s.utf16(), s.size(), true}; }
    char16_t at(qsizetype i) const
    {
        return wide ? static_cast<const char16_t*>(data)[i]
                    : char16_t(static_cast<const unsigned char*>(data)[i]);
    }
    QAnyStringView view() const
    {
        if (wide)
            return QStringView(static_cast<const char16_t*>(data), size);
        return QLatin1StringView(static_cast<const char*>(data), size);
    }
    QString toString() const
    {
        if (wide)
            return QString(reinterpret_cast<const QChar*>(data), size);
        return QString::fromLatin1(static_cast<const char*>(data), size);
    }
};

// Collation weight of one code unit (accents and case folded).
unsigned weight(char16_t c);
// Upper-case fold used for case-insensitive equality (accents kept).
char16_t foldCase(char16_t c);

// Full order: folded weights, then code units. 0 only for equal texts.
int compareText(TextRef a, TextRef b);
// Folded weights only (nearest-key search: "ju" finds "JUAN").
int comparePrimary(TextRef a, TextRef b);
bool equalText(TextRef a, TextRef b, bool caseInsensitive);
bool startsWith(TextRef text, TextRef prefix, bool caseInsensitive);
size_t hashText(TextRef t, bool caseInsensitive);
// Eight weights from `from` packed big-endian, zero-padded past the end. A
// character outside Latin-1 gives the byte 0xFF and ends the key, so equal
// keys with a 0xFF byte need a full comparison.
quint64 prefixKey(TextRef t, qsizetype from = 0);
inline bool keyContinues(quint64 key)
{
    // The text may go on past the key: eight real weights, none saturated.
    for (int i = 0; i < 8; ++i, key >>= 8) {
        if ((key & 0xFF) == 0 || (key & 0xFF) == 0xFF)
            return false;
    }
    return true;
}

// Append-only store of texts. Offset 0 is the empty text. Each entry is a
// varint header (length << 1 | wide) followed by the characters; entries
// never cross a chunk. Chunks start small and grow to 1 MiB.
class TextArena {
public:
    static constexpr qsizetype MaxLength = 65535;

    TextArena();
    quint32 add(QStringView s); // s.size() <= MaxLength
    TextRef get(quint32 offset) const
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(
            m_chunks[offset >> ChunkBits].get() + (offset & ChunkMask));
        quint32 h = *p++;
        if (h & 0x80) {
            h = (h & 0x7F) | (quint32(*p & 0x7F) << 7);
            if (*p++ & 0x80)
                h |= quint32(*p++) << 14;
        }
        TextRef r;
        r.size = qsizetype(h >> 1);
        r.wide = h & 1;
        if (r.wide && (reinterpret_cast<quintptr>(p) & 1))
            ++p;
        r.data = p;
        return r;
    }
    static qsizetype entryBytes(TextRef t);
    void clear();
    qint64 memoryUsage() const;
    qint64 usedBytes() const { return m_used; }

private:
    static constexpr int ChunkBits = 20;
    static constexpr quint32 ChunkMask = (1u << ChunkBits) - 1;
    char* reserve(qsizetype bytes, quint32& offset);

    std::vector<std::unique_ptr<char[]>> m_chunks;
    std::vector<quint32> m_capacity;
    quint32 m_fill = 0; // bytes used in the last chunk
    qint64 m_used = 0;
};

} // namespace memtext
