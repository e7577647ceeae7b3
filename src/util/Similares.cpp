/*
 * Computes an edit distance that counts adjacent exchanges, turns it into a similarity against
 * UmbralSimilitud, and uses that to match search words against the words of a text. Minusculas
 * lowers text without changing its length. That lets PalabrasTexto index its original and lowered
 * copies with the same spans, and lets length checks run before lowering. Work buffers live in a
 * thread_local Trabajo reached through trabajo(), so each function that fills t.a and t.b
 * overwrites what an earlier call left there.
 */
#include "util/Similares.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

PalabrasOrdenadas PalabrasBusqueda;
QStringList PalabrasEncontradas;

namespace {

constexpr int SinLimite = std::numeric_limits<int>::max();

// The distance of the algorithm over two runs of characters; a result above
// `limite` only says "more than limite". `fila` is the caller's work row.
int distancia(const char16_t* a, qsizetype la, const char16_t* b, qsizetype lb, int limite, std::vector<int>& fila)
{
    // r is the longer text (a when both are as long), s the shorter.
    const char16_t* r = a;
    const char16_t* s = b;
    qsizetype lr = la;
    qsizetype ls = lb;
    if (lb > la) {
        std::swap(r, s);
        std::swap(lr, ls);
    }
    // Equal leading characters are dropped, then equal trailing ones, so the table covers only the
    // differing middle.
    while (ls > 0 && *r == *s) {
        ++r;
        ++s;
        --lr;
        --ls;
    }
    while (ls > 0 && r[lr - 1] == s[ls - 1]) {
        --lr;
        --ls;
    }
    // Once the shorter text is used up, each remaining character of the longer one is one
    // insertion: "casas" against "casa" leaves lr at 1 and returns 1.
    if (ls == 0)
        return int(lr);
    // No edit changes the length by more than one.
    if (limite != SinLimite && lr - ls > limite)
        return limite + 1;

    // One row of ls+1 values is reused for every row of the table; row 0 holds 0 to ls.
    fila.resize(size_t(ls) + 1);
    for (qsizetype j = 0; j <= ls; ++j)
        fila[size_t(j)] = int(j);
    int* d = fila.data();
    for (qsizetype i = 1; i <= lr; ++i) {
        const char16_t ri = r[i - 1];
        const char16_t anterior = i > 1 ? r[i - 2] : char16_t(0);
        int x = int(i - 1); // diagonal
        int y = int(i);     // left
        int minimo = y;
        for (qsizetype j = 1; j <= ls; ++j) {
            const char16_t sj = s[j - 1];
            // A match, or a pair exchanged between r and s, takes the diagonal value unchanged.
            // Anything else costs 1 over the best of above, left and diagonal.
            if (ri == sj || (i > 1 && j > 1 && ri == s[j - 2] && sj == anterior))
                y = x;
            else
                y = 1 + std::min({d[j], y, x});
            // Saves the previous row's value at j before it is overwritten, because it is the
            // diagonal for column j+1.
            x = d[j];
            d[j] = y;
            minimo = std::min(minimo, y);
        }
        // A row's smallest value never drops in the rows below it.
        if (limite != SinLimite && minimo > limite)
            return limite + 1;
    }
    return d[ls];
}

double similitud(qsizetype distancia, qsizetype largo)
{
    return 1.0 - double(distancia) / double(largo);
}

// The largest distance that still counts as similar for texts whose longer
// length is `largo` (-1 when none does), by the very formula of Similitud.
int calculaDistanciaMaxima(qsizetype largo)
{
    // Starts just above the estimate and steps down using the same floating formula as Similitud,
    // so rounding cannot disagree. For length 10: int(10 × 0.35) + 2 = 5. similitud then gives 0.5
    // at 5 and 0.6 at 4, then 0.7 at 3, the first value above 0.65, so the result is 3.
    int d = int(double(largo) * (1.0 - UmbralSimilitud)) + 2;
    while (d >= 0 && !(similitud(d, largo) > UmbralSimilitud))
        --d;
    return d;
}

int distanciaMaxima(qsizetype largo)
{
    // Lengths 1 to 255 are computed once, on the first call, into a static table. Entry 0 stays 0,
    // and longer lengths are computed on each call.
    static const auto tabla = [] {
        std::array<int, 256> t{};
        for (qsizetype i = 1; i < qsizetype(t.size()); ++i)
            t[size_t(i)] = calculaDistanciaMaxima(i);
        return t;
    }();
    return largo < qsizetype(tabla.size()) ? tabla[size_t(largo)] : calculaDistanciaMaxima(largo);
}

struct Trabajo {
    std::vector<int> fila;
    std::vector<char16_t> a;
    std::vector<char16_t> b;
    PalabrasTexto palabras;
    std::vector<char> usadas;
};

Trabajo& trabajo()
{
    static thread_local Trabajo t;
    return t;
}

QStringView vista(const std::vector<char16_t>& v)
{
    return QStringView(v.data(), qsizetype(v.size()));
}

// Words in lower case, character code by character code.
int comparaMinusculas(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* x = a.utf16();
    const char16_t* y = b.utf16();
    for (qsizetype i = 0; i < n; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool esBlanco(char16_t c)
{
    return c >= 1 && c <= u' ';
}

}

int ComparaPalabras(QStringView a, QStringView b)
{
    Trabajo& t = trabajo();
    Minusculas(a, t.a);
    Minusculas(b, t.b);
    return comparaMinusculas(vista(t.a), vista(t.b));
}

void Minusculas(QStringView texto, std::vector<char16_t>& destino)
{
    destino.clear();
    const char16_t* p = texto.utf16();
    const qsizetype n = texto.size();
    // ASCII is lowered directly. Any other character is lowered only when its lower-case form
    // takes as many code units, so destino always has texto's length.
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(c, p[i + 1]));
            if (QChar::requiresSurrogates(lower)) {
                destino.push_back(QChar::highSurrogate(lower));
                destino.push_back(QChar::lowSurrogate(lower));
            } else {
                // Keeps the length: a pair stays two characters.
                destino.push_back(c);
                destino.push_back(p[i + 1]);
            }
            ++i;
        } else if (c < 128) {
            destino.push_back(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
        } else {
            const char32_t lower = QChar::toLower(char32_t(c));
            destino.push_back(QChar::requiresSurrogates(lower) ? c : char16_t(lower));
        }
    }
}

// PalabrasOrdenadas

void PalabrasOrdenadas::clear()
{
    m_palabras.clear();
    m_minusculas.clear();
}

qsizetype PalabrasOrdenadas::lowerBound(QStringView minusculas) const
{
    // Binary search over m_minusculas. It works because add inserts each word at its own bound.
    const auto it = std::lower_bound(m_minusculas.begin(), m_minusculas.end(), minusculas,
                                     [](const QString& x, QStringView y) { return comparaMinusculas(x, y) < 0; });
    return it - m_minusculas.begin();
}

qsizetype PalabrasOrdenadas::indexOf(QStringView palabra) const
{
    std::vector<char16_t> lower;
    Minusculas(palabra, lower);
    const qsizetype i = lowerBound(vista(lower));
    return i < m_minusculas.size() && comparaMinusculas(m_minusculas.at(i), vista(lower)) == 0 ? i : -1;
}

bool PalabrasOrdenadas::add(const QString& palabra)
{
    std::vector<char16_t> lower;
    Minusculas(palabra, lower);
    const qsizetype i = lowerBound(vista(lower));
    // Words that differ only in case are refused, so the first spelling stays: after "Casa",
    // adding "CASA" returns false.
    if (i < m_minusculas.size() && comparaMinusculas(m_minusculas.at(i), vista(lower)) == 0)
        return false;
    m_palabras.insert(i, palabra);
    m_minusculas.insert(i, vista(lower).toString());
    return true;
}

// Distance and similarity

int DistanciaEdicion(QStringView A, QStringView B)
{
    return distancia(A.utf16(), A.size(), B.utf16(), B.size(), SinLimite, trabajo().fila);
}

double Similitud(QStringView A, QStringView B, bool IgnoraMayusculas)
{
    const qsizetype largo = std::max(A.size(), B.size());
    // Covers two empty texts, and keeps the division in similitud off zero.
    if (largo == 0)
        return 1;
    if (!IgnoraMayusculas)
        return similitud(DistanciaEdicion(A, B), largo);
    Trabajo& t = trabajo();
    Minusculas(A, t.a);
    Minusculas(B, t.b);
    return similitud(DistanciaEdicion(vista(t.a), vista(t.b)), largo);
}

bool SonSimilaresMinusculas(QStringView a, QStringView b)
{
    const qsizetype largo = std::max(a.size(), b.size());
    if (largo == 0)
        return similitud(0, 1) > UmbralSimilitud; // Similitud of two empty texts is 1
    const int maxima = distanciaMaxima(largo);
    // Every edit changes the length by at most one, so a larger gap is already too far. For length
    // 10, maxima is 3, so texts of 10 and 6 characters fail here.
    if (std::abs(a.size() - b.size()) > maxima)
        return false;
    return distancia(a.utf16(), a.size(), b.utf16(), b.size(), maxima, trabajo().fila) <= maxima;
}

bool SonSimilares(QStringView a, QStringView b)
{
    const qsizetype largo = std::max(a.size(), b.size());
    if (largo > 0 && std::abs(a.size() - b.size()) > distanciaMaxima(largo))
        return false;
    Trabajo& t = trabajo();
    Minusculas(a, t.a);
    Minusculas(b, t.b);
    return SonSimilaresMinusculas(vista(t.a), vista(t.b));
}

// PalabrasTexto

void PalabrasTexto::separa(QStringView texto)
{
    m_texto.clear();
    m_orden.clear();
    const char16_t* p = texto.utf16();
    const char16_t* fin = p + texto.size();
    // A NUL ends the text, as it ended the strings this rule comes from.
    if (const char16_t* nul = std::find(p, fin, u'\0'); nul != fin)
        fin = nul;

    // Keeps a word only if it is longer than two characters. A shorter one is cut back off
    // m_texto, so the kept words lie end to end in it.
    auto agrega = [this](qsizetype inicio) {
        const qsizetype largo = qsizetype(m_texto.size()) - inicio;
        if (largo > 2)
            m_orden.push_back({inicio, largo});
        else
            m_texto.resize(size_t(inicio));
    };

    while (p < fin && esBlanco(*p))
        ++p;
    while (p < fin) {
        const qsizetype inicio = qsizetype(m_texto.size());
        if (*p == u'"') {
            // Up to the closing quote; a doubled quote stands for one.
            ++p;
            while (p < fin) {
                if (*p == u'"') {
                    if (p + 1 < fin && p[1] == u'"') {
                        m_texto.push_back(u'"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                // Inside quotes, blanks and commas belong to the word; a quote never closed runs
                // to the end of the text.
                m_texto.push_back(*p++);
            }
        } else {
            // An unquoted word ends at a blank, a control character or a comma.
            while (p < fin && *p > u' ' && *p != u',')
                m_texto.push_back(*p++);
        }
        agrega(inicio);
        while (p < fin && esBlanco(*p))
            ++p;
        // One comma is taken after the word. Between two commas the loop then reads an empty word,
        // which agrega drops, and moves on.
        if (p < fin && *p == u',') {
            ++p;
            while (p < fin && esBlanco(*p))
                ++p;
        }
    }

    // Lowered as one block after splitting, keeping the same length, so each Tramo indexes m_texto
    // and m_minusculas alike.
    Minusculas(vista(m_texto), m_minusculas);

    const char16_t* base = m_minusculas.data();
    auto vistaDe = [base](const Tramo& t) { return QStringView(base + t.inicio, t.largo); };
    std::sort(m_orden.begin(), m_orden.end(), [&](const Tramo& x, const Tramo& y) {
        const int c = comparaMinusculas(vistaDe(x), vistaDe(y));
        return c != 0 ? c < 0 : x.inicio < y.inicio; // the first written wins among equals
    });
    // Of equal words, unique keeps the first, which the sort made the earliest written: "Casa
    // casa" keeps "Casa".
    m_orden.erase(std::unique(m_orden.begin(), m_orden.end(),
                              [&](const Tramo& x, const Tramo& y) {
                                  return comparaMinusculas(vistaDe(x), vistaDe(y)) == 0;
                              }),
                  m_orden.end());
}

QStringView PalabrasTexto::palabra(qsizetype i) const
{
    const Tramo& t = m_orden[size_t(i)];
    return QStringView(m_texto.data() + t.inicio, t.largo);
}

QStringView PalabrasTexto::minusculas(qsizetype i) const
{
    const Tramo& t = m_orden[size_t(i)];
    return QStringView(m_minusculas.data() + t.inicio, t.largo);
}

QStringList PalabrasTexto::lista() const
{
    QStringList result;
    result.reserve(count());
    for (qsizetype i = 0; i < count(); ++i)
        result.append(palabra(i).toString());
    return result;
}

// The search

bool PalabrasSimilares(QStringView Texto)
{
    // With no search words, every text matches and nothing is added to PalabrasEncontradas.
    if (PalabrasBusqueda.isEmpty())
        return true;
    Trabajo& t = trabajo();
    PalabrasTexto& palabras = t.palabras;
    palabras.separa(Texto);
    const qsizetype n = palabras.count();
    // Marks text words already taken, so two search words cannot share one: the search "rojo roja"
    // fails on the text "rojo".
    t.usadas.assign(size_t(n), 0);
    for (qsizetype k = 0; k < PalabrasBusqueda.count(); ++k) {
        const QString& buscada = PalabrasBusqueda.minusculas(k);
        qsizetype elegida = -1;
        // Each search word takes the first unused similar word in the text's sorted order, with no
        // going back.
        for (qsizetype i = 0; i < n && elegida < 0; ++i)
            if (!t.usadas[size_t(i)] && SonSimilaresMinusculas(buscada, palabras.minusculas(i)))
                elegida = i;
        // Words appended for earlier search words in this call stay in PalabrasEncontradas.
        if (elegida < 0)
            return false;
        t.usadas[size_t(elegida)] = 1;
        PalabrasEncontradas.append(palabras.palabra(elegida).toString().toUpper());
    }
    return true;
}
