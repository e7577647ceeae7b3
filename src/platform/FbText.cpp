/*
 * Supports the Firebird layer with SQL text helpers. translateParams turns :name parameters into
 * '?' and records their names. decode and encode convert between QString and UTF-8, Latin1 or
 * Windows-1252 bytes. codecForCharset, isKnownCharset and charsetIdForName map Firebird character
 * set ids and names. decodeMessage turns engine message bytes into text.
 */
#include "platform/FbText.h"

#include <QStringDecoder>

namespace fbtext {

namespace {

bool isNameStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// Index just past a literal or quoted identifier that starts at `i` with the
// quote `q`; a doubled quote inside does not end it.
qsizetype skipQuoted(const QString& s, qsizetype i, QChar q)
{
    for (++i; i < s.size(); ++i) {
        if (s[i] == q) {
            // A doubled quote is an escaped quote. For example, in 'it''s' the scan continues past
            // the two quotes. An unterminated literal runs to the end of the string.
            if (i + 1 < s.size() && s[i + 1] == q)
                ++i;
            else
                return i + 1;
        }
    }
    return s.size();
}

// Q'<x>...<x>' literals: the closing delimiter pairs with the opening one.
qsizetype skipQLiteral(const QString& s, qsizetype i)
{
    if (i + 2 >= s.size())
        return s.size();
    QChar open = s[i + 2];
    // For example, Q'{it's}' ends only at "}'", so a lone quote inside does not close it.
    QChar close = open == u'(' ? u')' : open == u'[' ? u']' : open == u'{' ? u'}' : open == u'<' ? u'>' : open;
    for (qsizetype j = i + 3; j + 1 < s.size(); ++j)
        if (s[j] == close && s[j + 1] == u'\'')
            return j + 2;
    return s.size();
}

// Windows-1252 0x80-0x9F; 0 marks the five undefined bytes (kept as C1).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Characters below 0x80 and from 0xA0 to 0xFF map to the same byte. Other characters are looked up
// in the table, and anything unmapped becomes '?'.
char cp1252Byte(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int k = 0; k < 32; ++k)
        if (kCp1252High[k] == u)
            return char(0x80 + k);
    if (u >= 0x80 && u < 0xA0)
        return char(u); // an undefined byte read earlier goes back unchanged
    return '?';
}

}

// Quoted literals, quoted identifiers, Q literals and comments are copied through untouched, so a
// colon or '?' inside them is never a parameter. For example, "a = :id AND b = ':x' OR c = ?"
// becomes "a = ? AND b = ':x' OR c = ?" with names ["ID", ""].
ParsedSql translateParams(const QString& sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        qsizetype end = i;
        if (c == u'\'' || c == u'"') {
            end = skipQuoted(sql, i, c);
        } else if ((c == u'q' || c == u'Q') && i + 1 < n && sql[i + 1] == u'\''
                   && (i == 0 || !isNameChar(sql[i - 1]))) {
            end = skipQLiteral(sql, i);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            end = sql.indexOf(u'\n', i);
            end = end < 0 ? n : end;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == u':' && i + 1 < n && isNameStart(sql[i + 1])) {
            end = i + 2;
            while (end < n && isNameChar(sql[end]))
                ++end;
            out.names << sql.mid(i + 1, end - i - 1).toUpper();
            out.sql += u'?';
            i = end;
            continue;
        } else if (c == u'?') {
            out.names << QString();
            end = i + 1;
        } else {
            end = i + 1;
        }
        out.sql += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return out;
}

QString decode(const char* data, qsizetype size, Codec codec)
{
    switch (codec) {
    case Codec::Utf8:
        return QString::fromUtf8(data, size);
    case Codec::Latin1:
        return QString::fromLatin1(data, size);
    case Codec::Cp1252:
        break;
    }
    // The bytes are decoded as Latin1 first, then only the 0x80–0x9F characters with a table entry
    // are replaced.
    QString s = QString::fromLatin1(data, size);
    char16_t* p = reinterpret_cast<char16_t*>(s.data());
    for (qsizetype k = 0; k < size; ++k) {
        const char16_t u = p[k];
        if (u >= 0x80 && u < 0xA0 && kCp1252High[u - 0x80])
            p[k] = kCp1252High[u - 0x80];
    }
    return s;
}

QByteArray encode(const QString& text, Codec codec)
{
    switch (codec) {
    case Codec::Utf8:
        return text.toUtf8();
    case Codec::Latin1:
        return text.toLatin1();
    case Codec::Cp1252:
        break;
    }
    // One byte is written per UTF-16 unit, so a surrogate pair becomes two '?' bytes.
    QByteArray b(text.size(), Qt::Uninitialized);
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype k = 0; k < text.size(); ++k)
        b[k] = cp1252Byte(p[k]);
    return b;
}

// Firebird character set ids (RDB$CHARACTER_SETS).
enum : unsigned { CsNone = 0, CsOctets = 1, CsAscii = 2, CsUnicodeFss = 3, CsUtf8 = 4,
                  CsIso8859_1 = 21, CsWin1252 = 53 };

Codec codecForCharset(unsigned charsetId, Codec fallback)
{
    // ASCII and ISO8859_1 share the Cp1252 codec. NONE and other ids use the caller's fallback.
    switch (charsetId & 0xFF) {
    case CsUnicodeFss:
    case CsUtf8:
        return Codec::Utf8;
    case CsOctets:
        return Codec::Latin1;
    case CsAscii:
    case CsIso8859_1:
    case CsWin1252:
        return Codec::Cp1252;
    default:
        return fallback;
    }
}

bool isKnownCharset(unsigned charsetId)
{
    switch (charsetId & 0xFF) {
    case CsNone: case CsOctets: case CsAscii: case CsUnicodeFss: case CsUtf8:
    case CsIso8859_1: case CsWin1252:
        return true;
    default:
        return false;
    }
}

unsigned charsetIdForName(const QString& name)
{
    // An unrecognised name maps to NONE.
    const QString n = name.trimmed().toUpper();
    if (n == u"UTF8")
        return CsUtf8;
    if (n == u"UNICODE_FSS")
        return CsUnicodeFss;
    if (n == u"ISO8859_1")
        return CsIso8859_1;
    if (n == u"WIN1252")
        return CsWin1252;
    if (n == u"ASCII")
        return CsAscii;
    if (n == u"OCTETS")
        return CsOctets;
    return CsNone;
}

QString decodeMessage(const QByteArray& bytes)
{
    // Strict UTF-8 is tried first; any decoding error falls back to Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    return decode(bytes.constData(), bytes.size(), Codec::Cp1252);
}

}
