#pragma once
// The words of a column of texts as the similar-word test sees them, kept
// once for the whole column: every text becomes the list of its words in the
// order PalabrasTexto gives (sorted, repeats dropped, words of one or two
// characters left out), each word a number in a dictionary of the distinct
// words of the column. A search then compares each search word once with
// each distinct word, and a text only looks up numbers.

#include "util/Similares.h"

#include <QString>
#include <QStringView>

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class IndicePalabras {
public:
    // Adds the next text (number textos() before the call).
    void agrega(QStringView Texto);
    void clear();
    // Room for this many texts, their words counted at the average so far.
    void reserva(int Textos);
    int textos() const { return int(m_inicio.size()) - 1; }

    // The words of text i: numbers of written words, in PalabrasTexto order.
    std::span<const quint32> palabras(int i) const
    {
        return {m_palabras.data() + m_inicio[size_t(i)], m_palabras.data() + m_inicio[size_t(i) + 1]};
    }

    // Written words (as the text had them, the first spelling of a text
    // among those equal in lower case).
    int escritas() const { return int(m_minusculaDe.size()); }
    // Its upper case, as the similar-word test adds it to the found words.
    const QString& mayusculas(quint32 escrita) const { return m_mayusculas[escrita]; }
    // The number of its lower-case form.
    quint32 minusculaDe(quint32 escrita) const { return m_minusculaDe[escrita]; }

    // Distinct lower-case forms: what the similarity compares.
    int minusculas() const { return int(m_minusculas.size()); }
    QStringView minuscula(quint32 i) const
    {
        const std::u16string& s = *m_minusculas[i];
        return QStringView(s.data(), qsizetype(s.size()));
    }

    // The texts that hold each lower-case word, for the texts added so far
    // (made again when texts were added since).
    void preparaTextosDe();
    int textosDeHasta() const { return m_textosDeHasta; }
    std::span<const quint32> textosDe(quint32 minuscula) const
    {
        return {m_textosDe.data() + m_textosDeInicio[minuscula], m_textosDe.data() + m_textosDeInicio[minuscula + 1]};
    }

    qint64 memoryUsage() const;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
    };
    using Diccionario = std::unordered_map<std::u16string, quint32, Hash, std::equal_to<>>;

    quint32 escrita(QStringView palabra, QStringView minusculas);

    PalabrasTexto m_separa;

    std::vector<quint32> m_inicio {0}; // per text, into m_palabras; one more at the end
    std::vector<quint32> m_palabras;
    Diccionario m_escritas;          // written word -> number
    std::vector<quint32> m_minusculaDe;
    std::vector<QString> m_mayusculas;
    Diccionario m_porMinusculas;     // lower-case form -> number
    std::vector<const std::u16string*> m_minusculas; // keys of m_porMinusculas by number
    std::vector<quint32> m_textosDeInicio; // per lower-case word, into m_textosDe; one more at the end
    std::vector<quint32> m_textosDe;
    int m_textosDeHasta = 0;
};
