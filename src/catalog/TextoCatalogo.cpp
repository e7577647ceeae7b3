/*
 * Text helpers for the catalogue lists' search: a UTF-16 view of any Qt string view, a test that a
 * text holds all of a set of words, and the split of joined keys.
 */
#include "catalog/TextoCatalogo.h"

#include <type_traits>

QStringView Utf16(QAnyStringView texto, std::vector<char16_t>& buffer)
{
    return texto.visit([&](auto v) {
        using V = decltype(v);
        if constexpr (std::is_same_v<V, QStringView>) {
            return v;
        } else if constexpr (std::is_same_v<V, QLatin1StringView>) {
            // Each Latin-1 byte is its own code point, so it is widened as is; reading through
            // unsigned char keeps bytes above 127 from turning negative.
            buffer.resize(size_t(v.size()));
            const auto* p = reinterpret_cast<const unsigned char*>(v.data());
            for (qsizetype i = 0; i < v.size(); ++i)
                buffer[size_t(i)] = p[i];
            return QStringView(buffer.data(), v.size());
        } else {
            // UTF-8: not what the tables hand out, but a view may hold it.
            const QString s = v.toString();
            const auto* p = reinterpret_cast<const char16_t*>(s.utf16());
            buffer.assign(p, p + s.size());
            return QStringView(buffer.data(), s.size());
        }
    });
}

bool ContieneTodas(QString Texto, const QStringList& Palabras)
{
    for (const QString& palabra : Palabras) {
        if (palabra.isEmpty())
            return false;
        const qsizetype p = Texto.indexOf(palabra);
        if (p < 0)
            return false;
        // Cutting the match out stops one occurrence serving two words: in "ana", ["a","a"] is
        // true and ["an","an"] false.
        Texto.remove(p, palabra.size());
    }
    return true;
}

QStringList PiezasClave(const QString& Clave)
{
    return Clave.split(QLatin1Char('^'));
}
