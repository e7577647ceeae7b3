#pragma once
// Text helpers of the Firebird layer that need no database: translating
// ":name" parameters, and the byte encodings texts travel in.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fbtext {

// The statement with every ":name" (and every "?") replaced by "?", and the
// name of each placeholder in order ("" for a "?"); names in upper case.
// String literals, quoted identifiers and comments are left alone.
struct ParsedSql {
    QString sql;
    QStringList names;
};
ParsedSql translateParams(const QString& sql);

// How text bytes are read and written. Cp1252 also serves Latin-1 columns:
// Windows programs that connect with lc_ctype NONE store Windows-1252 bytes
// there, and the two agree everywhere but 0x80-0x9F.
enum class Codec { Cp1252, Latin1, Utf8 };

QString decode(const char* data, qsizetype size, Codec codec);
QByteArray encode(const QString& text, Codec codec);

// The codec for a Firebird character set id; `fallback` for NONE and for
// character sets this layer does not know.
Codec codecForCharset(unsigned charsetId, Codec fallback);
bool isKnownCharset(unsigned charsetId);

// Character set id and codec for an lc_ctype value ("None", "UTF8", ...).
unsigned charsetIdForName(const QString& name);

// Status texts are UTF-8 when they carry metadata names, Windows-1252 when
// they carry data of a NONE connection.
QString decodeMessage(const QByteArray& bytes);

}
