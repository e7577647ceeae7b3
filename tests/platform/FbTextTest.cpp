/*
 * Tests for fbtext. translateParams turns named :params into positional ? marks and lists their
 * upper-cased names, skipping quoted strings, quoted identifiers, comments, q'' literals and
 * :digits. encode and decode convert between QString and Windows-1252 or UTF-8 bytes. Charset
 * names map to ids, which choose a codec with a fallback, and decodeMessage reads server messages
 * in either encoding.
 */
#include "platform/FbText.h"

#include <gtest/gtest.h>

using fbtext::Codec;

TEST(FbText, NamedParametersBecomePositional)
{
    struct Case {
        const char* in;
        const char* out;
        QStringList names;
    };
    // Names are upper-cased (:x becomes X), and a plain ? gets an empty name. '$' can be part of a
    // name, ':1' stays as text, and an unterminated quote keeps everything after it as text.
    const Case cases[] = {
        {"select * from t where a = :a and b = :B_1", "select * from t where a = ? and b = ?", {"A", "B_1"}},
        {"values (:x, :X, ?)", "values (?, ?, ?)", {"X", "X", ""}},
        {"where s = ':no' and n = 'it''s :no'", "where s = ':no' and n = 'it''s :no'", {}},
        {"select \"col:no\" from t", "select \"col:no\" from t", {}},
        {"a = :a -- :no\nand b = :b", "a = ? -- :no\nand b = ?", {"A", "B"}},
        {"a /* :no \n :no */ = :a", "a /* :no \n :no */ = ?", {"A"}},
        {"x = q'{:no '}' or y = :y", "x = q'{:no '}' or y = ?", {"Y"}},
        {"x = :a$1+:b", "x = ?+?", {"A$1", "B"}},
        {"time '10:30' and :1", "time '10:30' and :1", {}},
        {"unterminated ':a", "unterminated ':a", {}},
    };
    for (const Case& c : cases) {
        const auto p = fbtext::translateParams(QString::fromUtf8(c.in));
        EXPECT_EQ(p.sql, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(p.names, c.names) << c.in;
    }
}

TEST(FbText, Windows1252RoundTrip)
{
    const QString text = QString::fromUtf8("Añil € “x” – …ŸžŠ");
    const QByteArray bytes = fbtext::encode(text, Codec::Cp1252);
    // Windows-1252 gives one byte per character; the euro sign at index 5 becomes 0x80.
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(quint8(bytes[5]), 0x80);
    EXPECT_EQ(fbtext::decode(bytes.constData(), bytes.size(), Codec::Cp1252), text);
    // Undefined bytes and characters outside the code page.
    EXPECT_EQ(fbtext::decode("\x81", 1, Codec::Cp1252), QString(QChar(0x81)));
    EXPECT_EQ(fbtext::encode(QString(QChar(0x81)), Codec::Cp1252), QByteArray("\x81"));
    EXPECT_EQ(fbtext::encode(QString::fromUtf8("я"), Codec::Cp1252), QByteArray("?"));
    EXPECT_EQ(fbtext::encode(QString::fromUtf8("ñ"), Codec::Utf8), QByteArray("\xc3\xb1"));
}

TEST(FbText, CharsetsAndMessages)
{
    EXPECT_EQ(fbtext::charsetIdForName("None"), 0u);
    EXPECT_EQ(fbtext::charsetIdForName("utf8"), 4u);
    EXPECT_EQ(fbtext::charsetIdForName("ISO8859_1"), 21u);
    EXPECT_EQ(fbtext::charsetIdForName("WIN1252"), 53u);
    // Ids 4 and 21 pick their own codec whatever the fallback is. Id 0 (None) and the unknown id
    // 52 take the fallback.
    EXPECT_TRUE(fbtext::codecForCharset(4, Codec::Cp1252) == Codec::Utf8);
    EXPECT_TRUE(fbtext::codecForCharset(21, Codec::Utf8) == Codec::Cp1252);
    EXPECT_TRUE(fbtext::codecForCharset(0, Codec::Utf8) == Codec::Utf8);
    EXPECT_TRUE(fbtext::codecForCharset(52, Codec::Cp1252) == Codec::Cp1252); // unknown: fallback
    EXPECT_FALSE(fbtext::isKnownCharset(52));
    // Valid UTF-8 is read as UTF-8. A lone 0xF1 is not valid UTF-8, so it is read as Windows-1252
    // and gives ñ as well.
    EXPECT_EQ(fbtext::decodeMessage("clave \xc3\xb1"), QString::fromUtf8("clave ñ"));
    EXPECT_EQ(fbtext::decodeMessage("clave \xf1"), QString::fromUtf8("clave ñ"));
}
