/*
 * Fills the index one text at a time. Each text is split into words, each word is looked up or
 * added in two dictionaries (written form and lower-case form), and its number is appended to
 * m_palabras, with m_inicio marking where each text ends. preparaTextosDe then builds from those
 * numbers the inverse lists from lower-case word to texts, and builds them again only when texts
 * were added since.
 */
#include "catalog/IndicePalabras.h"

namespace {

std::u16string_view vista(QStringView s)
{
    // A view over the same UTF-16 data, so the transparent dictionaries can be searched without
    // building a std::u16string.
    return {s.utf16(), size_t(s.size())};
}

}

void IndicePalabras::clear()
{
    // Back to the single 0 that keeps textos() at 0 and lets palabras(i) always read two entries.
    m_inicio.assign(1, 0);
    m_palabras.clear();
    m_escritas.clear();
    m_minusculaDe.clear();
    m_mayusculas.clear();
    m_porMinusculas.clear();
    m_minusculas.clear();
    m_textosDeInicio.clear();
    m_textosDe.clear();
    m_textosDeHasta = 0;
}

quint32 IndicePalabras::escrita(QStringView palabra, QStringView minusculas)
{
    const auto it = m_escritas.find(vista(palabra));
    if (it != m_escritas.end())
        return it->second;
    auto [lower, nueva] = m_porMinusculas.try_emplace(std::u16string(vista(minusculas)), quint32(m_minusculas.size()));
    // A pointer into the map's node: unordered_map keeps its keys in place when it rehashes, so
    // the pointer stays valid.
    if (nueva)
        m_minusculas.push_back(&lower->first);
    // Example: "Casa" then "CASA", both with lower-case form "casa", become written words 0 and 1
    // sharing lower-case number 0.
    const quint32 n = quint32(m_minusculaDe.size());
    m_escritas.emplace(std::u16string(vista(palabra)), n);
    m_minusculaDe.push_back(lower->second);
    m_mayusculas.push_back(palabra.toString().toUpper());
    return n;
}

void IndicePalabras::agrega(QStringView Texto)
{
    m_separa.separa(Texto);
    for (qsizetype k = 0; k < m_separa.count(); ++k)
        m_palabras.push_back(escrita(m_separa.palabra(k), m_separa.minusculas(k)));
    m_inicio.push_back(quint32(m_palabras.size()));
}

void IndicePalabras::reserva(int Textos)
{
    if (Textos <= textos())
        return;
    const double porTexto = textos() > 0 ? double(m_palabras.size()) / textos() : 4.0;
    m_inicio.reserve(size_t(Textos) + 1);
    // Generous: room never touched costs no memory, a doubling at the end of
    // a million rows copies tens of megabytes at once.
    m_palabras.reserve(size_t(double(Textos) * (porTexto * 1.5 + 1)));
}

void IndicePalabras::preparaTextosDe()
{
    // The empty test forces a first build even with no texts, where both counts are 0.
    if (m_textosDeHasta == textos() && !m_textosDeInicio.empty())
        return;
    // A text holds each lower-case word once, so counting and placing give
    // every text its place in order.
    m_textosDeInicio.assign(size_t(minusculas()) + 1, 0);
    // Counts go at index+1, and running sums turn them into starts: counts [0,2,1] for words 0 and
    // 1 become [0,2,3], so word 0's texts sit at 0–1 and word 1's at 2.
    for (quint32 e : m_palabras)
        ++m_textosDeInicio[m_minusculaDe[e] + 1];
    for (size_t l = 1; l < m_textosDeInicio.size(); ++l)
        m_textosDeInicio[l] += m_textosDeInicio[l - 1];
    m_textosDe.resize(m_palabras.size());
    std::vector<quint32> lleno(m_textosDeInicio.begin(), m_textosDeInicio.end() - 1);
    // Texts are taken in order, so each word's list comes out ascending.
    for (int t = 0; t < textos(); ++t) {
        for (quint32 e : palabras(t))
            m_textosDe[lleno[m_minusculaDe[e]]++] = quint32(t);
    }
    m_textosDeHasta = textos();
}

qint64 IndicePalabras::memoryUsage() const
{
    qint64 n = qint64(m_inicio.capacity() + m_palabras.capacity() + m_minusculaDe.capacity()
                      + m_textosDeInicio.capacity() + m_textosDe.capacity())
        * 4;
    n += qint64(m_minusculas.capacity()) * qint64(sizeof(void*));
    // Dictionaries: a node and the key's characters per word, twice.
    for (const auto& [k, v] : m_escritas)
        n += 48 + qint64(k.capacity()) * 2;
    for (const auto& [k, v] : m_porMinusculas)
        n += 48 + qint64(k.capacity()) * 2;
    for (const QString& s : m_mayusculas)
        n += qint64(sizeof(QString)) + s.capacity() * 2 + 16;
    return n;
}
