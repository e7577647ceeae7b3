#include "depuracion/TextoDuplicados.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

// Upper case without accents of each Latin-1 character; 0 for the characters
// that separate words.
struct Pliegue {
    std::array<char, 256> c {};
    Pliegue()
    {
        for (int i = '0'; i <= '9'; ++i)
            c[size_t(i)] = char(i);
        for (int i = 'A'; i <= 'Z'; ++i) {
            c[size_t(i)] = char(i);
            c[size_t(i + 32)] = char(i);
        }
        auto pon = [this](const char* desde, char a) {
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(desde); *p; ++p)
                c[*p] = a;
        };
        pon("\xC0\xC1\xC2\xC3\xC4\xC5\xE0\xE1\xE2\xE3\xE4\xE5\xAA", 'A');
        pon("\xC7\xE7", 'C');
        pon("\xC8\xC9\xCA\xCB\xE8\xE9\xEA\xEB", 'E');
        pon("\xCC\xCD\xCE\xCF\xEC\xED\xEE\xEF", 'I');
        pon("\xD1\xF1", 'N');
        pon("\xD2\xD3\xD4\xD5\xD6\xD8\xF2\xF3\xF4\xF5\xF6\xF8\xBA", 'O');
        pon("\xD9\xDA\xDB\xDC\xF9\xFA\xFB\xFC", 'U');
        pon("\xDD\xFD\xFF", 'Y');
    }
};
const Pliegue& pliegue()
{
    static const Pliegue p;
    return p;
}

bool esDigito(char c)
{
    return c >= '0' && c <= '9';
}

bool esLetra(char c)
{
    return c >= 'A' && c <= 'Z';
}

// One spelling for each unit.
const std::unordered_map<std::string_view, std::string_view>& unidades()
{
    static const std::unordered_map<std::string_view, std::string_view> u = {
        {"KGS", "KG"},       {"KILO", "KG"},       {"KILOS", "KG"},  {"KILOGRAMO", "KG"},  {"KILOGRAMOS", "KG"},
        {"LTS", "LT"},       {"LITRO", "LT"},      {"LITROS", "LT"}, {"LTR", "LT"},        {"MTS", "M"},
        {"MT", "M"},         {"METRO", "M"},       {"METROS", "M"},  {"GRS", "GR"},        {"GRAMO", "GR"},
        {"GRAMOS", "GR"},    {"G", "GR"},          {"MLS", "ML"},    {"MILILITROS", "ML"}, {"CMS", "CM"},
        {"MMS", "MM"},       {"PZ", "PZA"},        {"PZAS", "PZA"},  {"PIEZA", "PZA"},     {"PIEZAS", "PZA"},
        {"PULGADA", "PULG"}, {"PULGADAS", "PULG"}, {"PLG", "PULG"},
    };
    return u;
}

// Legal forms of a Mexican company, as words after the points are dropped.
const std::vector<std::vector<std::string_view>>& razonesSociales()
{
    static const std::vector<std::vector<std::string_view>> r = {
        {"S", "DE", "RL", "DE", "CV"},
        {"SAPI", "DE", "CV"},
        {"SAB", "DE", "CV"},
        {"SA", "DE", "CV"},
        {"SPR", "DE", "RL"},
        {"S", "DE", "RL"},
        {"SC", "DE", "RL"},
        {"SA"},
        {"SC"},
        {"AC"},
        {"SPR"},
        {"SAS"},
    };
    return r;
}

}

const std::vector<std::string_view>& SeparaNombre::separa(std::string_view Latin1)
{
    const Pliegue& p = pliegue();
    m_texto.clear();
    m_texto.reserve(Latin1.size() * 2);
    // First pass: the folded text, one space between words.
    const size_t n = Latin1.size();
    size_t junta = std::string::npos; // where the last abbreviation's point was dropped
    for (size_t i = 0; i < n; ++i) {
        const unsigned char u = static_cast<unsigned char>(Latin1[i]);
        char c = p.c[u];
        const char anterior = m_texto.empty() ? ' ' : m_texto.back();
        if (c == 0) {
            const char siguiente = i + 1 < n ? p.c[static_cast<unsigned char>(Latin1[i + 1])] : char(0);
            if ((u == '.' || u == ',' || u == '/') && esDigito(anterior) && esDigito(siguiente)) {
                m_texto.push_back(u == ',' ? '.' : char(u));
                continue;
            }
            // The point after a single letter (S.A., C.V.) joins the letters.
            if (u == '.' && esLetra(anterior)) {
                const size_t letra = m_texto.size() - 1;
                if (letra == 0 || m_texto[letra - 1] == ' ' || letra == junta) {
                    junta = m_texto.size();
                    continue;
                }
            }
            if (anterior != ' ')
                m_texto.push_back(' ');
            continue;
        }
        // Figures apart from letters.
        if (anterior != ' ' && !m_texto.empty()
            && ((esDigito(c) && esLetra(anterior)) || (esLetra(c) && esDigito(anterior))))
            m_texto.push_back(' ');
        m_texto.push_back(c);
    }
    while (!m_texto.empty() && m_texto.back() == ' ')
        m_texto.pop_back();

    m_palabras.clear();
    size_t inicio = 0;
    for (size_t i = 0; i <= m_texto.size(); ++i) {
        if (i == m_texto.size() || m_texto[i] == ' ') {
            if (i > inicio)
                m_palabras.emplace_back(m_texto.data() + inicio, i - inicio);
            inicio = i + 1;
        }
    }
    const auto& u = unidades();
    for (size_t i = 0; i < m_palabras.size(); ++i) {
        std::string_view& w = m_palabras[i];
        auto it = u.find(w);
        if (it == u.end())
            continue;
        // A lone G is a unit only right after a figure.
        if (w.size() == 1 && (i == 0 || !esDigito(m_palabras[i - 1].back())))
            continue;
        w = it->second;
    }
    if (m_razonSocial)
        quitaRazonSocial();
    return m_palabras;
}

void SeparaNombre::quitaRazonSocial()
{
    bool quito = true;
    while (quito && m_palabras.size() > 1) {
        quito = false;
        for (const auto& r : razonesSociales()) {
            if (r.size() >= m_palabras.size())
                continue;
            if (std::equal(r.begin(), r.end(), m_palabras.end() - std::ptrdiff_t(r.size()))) {
                m_palabras.resize(m_palabras.size() - r.size());
                quito = true;
                break;
            }
        }
    }
}

QString NombreNormalizado(const QString& Nombre, bool QuitaRazonSocial)
{
    SeparaNombre s(QuitaRazonSocial);
    const QByteArray latin1 = Nombre.toLatin1();
    std::vector<std::string_view> palabras = s.separa(std::string_view(latin1.constData(), size_t(latin1.size())));
    std::sort(palabras.begin(), palabras.end());
    QStringList r;
    for (std::string_view w : palabras)
        r << QString::fromLatin1(w.data(), qsizetype(w.size()));
    return r.join(u' ');
}

std::string ClaveNormalizada(std::string_view Latin1)
{
    const Pliegue& p = pliegue();
    std::string r;
    r.reserve(Latin1.size());
    bool soloDigitos = true;
    for (char ch : Latin1) {
        const char c = p.c[static_cast<unsigned char>(ch)];
        if (c == 0)
            continue;
        soloDigitos = soloDigitos && esDigito(c);
        r.push_back(c);
    }
    if (soloDigitos) {
        const size_t ceros = r.find_first_not_of('0');
        r.erase(0, ceros == std::string::npos ? r.size() : ceros);
    }
    if (r.size() < 3)
        r.clear();
    return r;
}

QString ClaveNormalizada(const QString& Clave)
{
    const QByteArray b = Clave.toLatin1();
    const std::string r = ClaveNormalizada(std::string_view(b.constData(), size_t(b.size())));
    return QString::fromLatin1(r.data(), qsizetype(r.size()));
}

std::string RfcNormalizado(std::string_view Latin1)
{
    const Pliegue& p = pliegue();
    std::string r;
    r.reserve(Latin1.size());
    for (char ch : Latin1) {
        // The Ñ of an RFC stays apart from N: it is a letter of the name's initials.
        const char c = static_cast<unsigned char>(ch) == 0xD1 || static_cast<unsigned char>(ch) == 0xF1
            ? '&'
            : p.c[static_cast<unsigned char>(ch)];
        if (c == 0 && ch != '&')
            continue;
        r.push_back(c == 0 ? '&' : c);
    }
    if (r.size() < 10 || r == "XAXX010101000" || r == "XEXX010101000")
        r.clear();
    return r;
}

QString RfcNormalizado(const QString& Rfc)
{
    const QByteArray b = Rfc.toLatin1();
    const std::string r = RfcNormalizado(std::string_view(b.constData(), size_t(b.size())));
    return QString::fromLatin1(r.data(), qsizetype(r.size()));
}
