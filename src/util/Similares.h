#pragma once
// Similar words: the edit distance and similarity of two texts, and the test
// behind the catalogue lists' "Buscar palabras similares" search.
//
// The shared lists and work buffers belong to the user-interface thread.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// Order of the sorted word lists: the lower-case forms (Minusculas) compared
// character code by character code; words that differ only in case are the
// same word.
int ComparaPalabras(QStringView a, QStringView b);

// A list of words kept sorted by ComparaPalabras, duplicates ignored. Keeps
// each word's lower-case form for the similarity test.
class PalabrasOrdenadas {
public:
    void clear();
    bool add(const QString& palabra); // false when the word was there already
    qsizetype count() const { return m_palabras.size(); }
    bool isEmpty() const { return m_palabras.isEmpty(); }
    const QString& at(qsizetype i) const { return m_palabras.at(i); }
    const QString& minusculas(qsizetype i) const { return m_minusculas.at(i); }
    qsizetype indexOf(QStringView palabra) const; // -1 when missing
    bool contains(QStringView palabra) const { return indexOf(palabra) >= 0; }
    const QStringList& lista() const { return m_palabras; }
    QStringList::const_iterator begin() const { return m_palabras.begin(); }
    QStringList::const_iterator end() const { return m_palabras.end(); }

private:
    qsizetype lowerBound(QStringView minusculas) const;

    QStringList m_palabras;
    QStringList m_minusculas;
};

// The search words, filled by the list window from its search text.
extern PalabrasOrdenadas PalabrasBusqueda;
// The words of rows' texts that matched a search word, in upper case, in the
// order found; emptied by the list window when the search text changes.
extern QStringList PalabrasEncontradas;

// 1 - DistanciaEdicion / the longer length; 1 for two empty texts.
double Similitud(QStringView A, QStringView B, bool IgnoraMayusculas);
// Insertions, deletions, substitutions and exchanges of two adjacent
// characters count 1 each; characters compared exactly. An exchanged pair
// takes the diagonal value itself, so "aba" and "bab" are 1 apart.
int DistanciaEdicion(QStringView A, QStringView B);
// True when every word of PalabrasBusqueda (in its order) finds its own
// similar word among the words of Texto; adds the words taken to
// PalabrasEncontradas. True for no search words.
bool PalabrasSimilares(QStringView Texto);

// The building blocks of PalabrasSimilares, for callers that index texts.

// The similarity that counts as a match: strictly greater than this.
constexpr double UmbralSimilitud = 0.65;
// Similitud(a, b, true) > UmbralSimilitud, without allocating, cut short by
// the length difference and by the distance growing past the bound.
bool SonSimilares(QStringView a, QStringView b);
// The same for texts already in lower case (as PalabrasOrdenadas and
// PalabrasTexto keep them).
bool SonSimilaresMinusculas(QStringView a, QStringView b);
// The lower-case form the similarity test compares (character by character,
// so the length does not change).
void Minusculas(QStringView texto, std::vector<char16_t>& destino);

// The words of a text as PalabrasSimilares sees them: separated by commas
// and blanks (any character up to the space), double quotes grouping words
// as in a comma-separated text; sorted by ComparaPalabras without
// duplicates; words of one or two characters left out. Reuses its storage.
class PalabrasTexto {
public:
    void separa(QStringView texto);
    qsizetype count() const { return qsizetype(m_orden.size()); }
    QStringView palabra(qsizetype i) const;    // as written
    QStringView minusculas(qsizetype i) const; // in lower case
    QStringList lista() const;

private:
    struct Tramo {
        qsizetype inicio;
        qsizetype largo;
    };
    std::vector<char16_t> m_texto;
    std::vector<char16_t> m_minusculas;
    std::vector<Tramo> m_orden;
};
