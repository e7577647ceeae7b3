/*
 * Builds the two 64-bit masks of a text. Each character of its upper case sets one bit of letras,
 * and each pair of neighbouring characters sets one bit of pares. Stored texts are upper-cased one
 * byte at a time through a table filled once from QString::toUpper, while search words are read as
 * they stand.
 */
#include "catalog/FirmasTexto.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// Letters A–Z take bits 0–25 and digits bits 26–35; any other character shares one of bits 36–63
// by its code modulo 28, e.g. U+0178 (376) gives 36 + 12 = 48.
int bitLetra(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'0' && c <= u'9')
        return 26 + (c - u'0');
    return 36 + int(c % 28u);
}

int bitPar(char16_t a, char16_t b)
{
    // The top 6 bits of the 32-bit product give 0–63, one bit for each ordered pair.
    return int(((quint32(a) * 31u + quint32(b)) * 0x9E3779B1u) >> 26);
}

} // namespace

MayusculasLatin1::MayusculasLatin1()
{
    for (int c = 0; c < 256; ++c) {
        const QString u = QString(QChar(char16_t(c))).toUpper();
        // ÿ (255) upper-cases to U+0178, still one character, so it is kept although it leaves
        // Latin-1; ß becomes two and is recorded in largas.
        m[c] = u.size() == 1 ? u.front().unicode() : char16_t(0);
        if (u.size() != 1)
            largas.push_back(static_cast<unsigned char>(c));
    }
}

bool MayusculasLatin1::tieneLargas(const unsigned char* Texto, qsizetype Largo) const
{
    return Largo > 0 && std::any_of(largas.begin(), largas.end(), [&](unsigned char c) {
        return std::memchr(Texto, c, size_t(Largo)) != nullptr;
    });
}

const MayusculasLatin1& mayusculasLatin1()
{
    static const MayusculasLatin1 t;
    return t;
}

FirmasTexto::Firma FirmasTexto::de(QAnyStringView Texto)
{
    const bool latin1 = Texto.visit([](auto v) { return std::is_same_v<decltype(v), QLatin1StringView>; });
    if (!latin1)
        return {};
    const MayusculasLatin1& M = mayusculasLatin1();
    const auto* p = static_cast<const unsigned char*>(Texto.data());
    const qsizetype n = Texto.size();
    if (M.tieneLargas(p, n))
        return {};
    // Starts empty, unlike the all-set default that the refusals above return, so that any bit
    // left unset can refuse a search.
    Firma f {0, 0};
    char16_t antes = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = M.m[p[i]];
        f.letras |= quint64(1) << bitLetra(c);
        if (i > 0)
            f.pares |= quint64(1) << bitPar(antes, c);
        antes = c;
    }
    return f;
}

FirmasTexto::Firma FirmasTexto::deBusqueda(const QStringList& Palabras)
{
    Firma f {0, 0};
    for (qsizetype k = 0; k < Palabras.size(); ++k) {
        const QString& w = Palabras.at(k);
        for (qsizetype i = 0; i < w.size(); ++i) {
            const char16_t c = w.at(i).unicode();
            // No upper-casing here: the words must already be in the case the table gives stored
            // texts, or their bits will not match.
            f.letras |= quint64(1) << bitLetra(c);
            if (k == 0 && i > 0)
                f.pares |= quint64(1) << bitPar(w.at(i - 1).unicode(), c);
        }
    }
    return f;
}
