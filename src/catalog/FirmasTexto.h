#pragma once
// Signatures of texts for the exact search: which characters, and which
// pairs of neighbouring characters, the upper case of a text holds, folded
// into two 64-bit masks. A word can only be in a text whose masks hold all
// of the word's bits, so most texts are refused without reading them.

#include <QAnyStringView>
#include <QStringList>

#include <vector>

// Upper case of each Latin-1 character as QString::toUpper gives it; 0 for
// the characters whose upper case is longer than one (ß): a text holding
// one goes to the plain test.
struct MayusculasLatin1 {
    char16_t m[256];
    std::vector<unsigned char> largas;
    MayusculasLatin1();
    // Whether the text (Latin-1) holds a character of `largas`.
    bool tieneLargas(const unsigned char* Texto, qsizetype Largo) const;
};
const MayusculasLatin1& mayusculasLatin1();

class FirmasTexto {
public:
    struct Firma {
        quint64 letras = ~quint64(0);
        quint64 pares = ~quint64(0);
        // Whether a text of this signature may hold what `busqueda` asks.
        bool puedeTener(const Firma& busqueda) const
        {
            return (letras & busqueda.letras) == busqueda.letras && (pares & busqueda.pares) == busqueda.pares;
        }
    };

    // A stored text's signature; every bit set for a text that is not
    // Latin-1 or holds a character whose upper case is longer.
    static Firma de(QAnyStringView Texto);
    // What the exact test asks of a text: the characters of every word (they
    // stay in what is left as words are cut out) and the pairs of the first
    // (the only one looked for in the text as it is).
    static Firma deBusqueda(const QStringList& Palabras);

    void agrega(QAnyStringView Texto) { m_firmas.push_back(de(Texto)); }
    int textos() const { return int(m_firmas.size()); }
    const Firma& at(int i) const { return m_firmas[size_t(i)]; }
    void clear() { m_firmas.clear(); }
    void reserva(int Textos) { m_firmas.reserve(size_t(Textos)); }
    qint64 memoryUsage() const { return qint64(m_firmas.capacity() * sizeof(Firma)); }

private:
    std::vector<Firma> m_firmas;
};
