#include "depuracion/TextoDuplicados.h"

#include "depuracion/VocabularioNombres.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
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

// In the folded text: letters and figures written together, apart as two words.
constexpr char Pegado = '\x01';

// Legal forms of a Mexican company, as words after the points are dropped.
const std::vector<std::vector<std::string_view>>& razonesSociales()
{
    static const std::vector<std::vector<std::string_view>> r = {
        {"S", "DE", "RL", "DE", "CV"},
        {"S", "A", "DE", "C", "V"}, // S. A. DE C. V., written with spaces
        {"S", "DE", "R", "L", "DE", "C", "V"},
        {"S", "A"},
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
        {"SRL"},
        {"INC"},
        {"LLC"},
        {"LTD"},
    };
    return r;
}

}

namespace {

bool esNumero(std::string_view w)
{
    return !w.empty() && esDigito(w.front());
}

// A figure as written: 12, 1.5, 3/8. A fraction of a whole or more (the
// gauge 10/10) is no quantity: false, and it is compared as written.
bool leeNumero(std::string_view w, double& Valor)
{
    const size_t barra = w.find('/');
    auto lee = [](std::string_view t, double& v) {
        if (t.empty() || t.size() > 15)
            return false;
        double entero = 0, fraccion = 0, escala = 1;
        bool punto = false;
        for (char c : t) {
            if (c == '.') {
                if (punto)
                    return false;
                punto = true;
            } else if (esDigito(c)) {
                if (punto)
                    fraccion += (c - '0') * (escala /= 10);
                else
                    entero = entero * 10 + (c - '0');
            } else {
                return false;
            }
        }
        v = entero + fraccion;
        return true;
    };
    if (barra == std::string_view::npos)
        return lee(w, Valor);
    double a = 0, b = 0;
    if (!lee(w.substr(0, barra), a) || !lee(w.substr(barra + 1), b) || b == 0 || a >= b)
        return false;
    Valor = a / b;
    return true;
}

bool esEntero(std::string_view w)
{
    return !w.empty() && std::all_of(w.begin(), w.end(), esDigito);
}

const Vocablo* vocablo(const PalabraNombre& p)
{
    return BuscaVocablo(p.Texto);
}

bool esUnidad(const Vocablo* v)
{
    return v && (v->Clase == ClaseVocablo::Unidad || v->Clase == ClaseVocablo::UnidadCorta);
}

bool esNombrePila(std::string_view w)
{
    const Vocablo* v = BuscaVocablo(w);
    return v && v->NombrePila;
}

bool esPalabraNumero(const Vocablo* v)
{
    return v && v->Clase == ClaseVocablo::Numero;
}

}

void SeparaNombre::pliega(std::string_view Latin1)
{
    const Pliegue& p = pliegue();
    m_texto.clear();
    m_texto.reserve(Latin1.size() * 2 + 8);
    const size_t n = Latin1.size();
    size_t junta = std::string::npos; // where the last abbreviation's point was dropped
    size_t inicioPalabra = 0;
    auto separa = [this, &junta] {
        // The point dropped after a single letter (J. LUIS) was an initial's: kept as its mark.
        if (junta == m_texto.size() && !m_texto.empty() && esLetra(m_texto.back()))
            m_texto.push_back('.');
        if (!m_texto.empty() && m_texto.back() != ' ' && m_texto.back() != Pegado)
            m_texto.push_back(' ');
    };
    for (size_t i = 0; i < n; ++i) {
        const unsigned char u = static_cast<unsigned char>(Latin1[i]);
        char c = p.c[u];
        const char anterior = m_texto.empty() ? ' ' : m_texto.back();
        if (c == 0) {
            const char siguiente = i + 1 < n ? p.c[static_cast<unsigned char>(Latin1[i + 1])] : char(0);
            if (u == ',' && esDigito(anterior) && esDigito(siguiente)) {
                // 1,000 is a thousand; 1,5 one and a half.
                size_t k = i + 1;
                while (k < n && esDigito(Latin1[k]))
                    ++k;
                if (k - i - 1 == 3 && (k >= n || Latin1[k] != ','))
                    continue;
                m_texto.push_back('.');
                continue;
            }
            if ((u == '.' || u == '/') && esDigito(anterior) && esDigito(siguiente)) {
                m_texto.push_back(char(u));
                continue;
            }
            // The inch mark (3/4", 3/4''), the foot mark (5').
            if ((u == '"' || u == '\'') && esDigito(anterior)) {
                const bool pulgada = u == '"' || (i + 1 < n && Latin1[i + 1] == '\'');
                if (pulgada && u == '\'')
                    ++i;
                m_texto.append(pulgada ? " PULG " : " PIE ");
                continue;
            }
            // A hyphen between letters and figures is part of a code (DWE-4020, 2801-20).
            if (u == '-' && (esDigito(anterior) || esLetra(anterior)) && (esDigito(siguiente) || esLetra(siguiente))
                && (esDigito(anterior) || esDigito(siguiente))) {
                m_texto.push_back(Pegado);
                inicioPalabra = m_texto.size();
                continue;
            }
            // P/ C/ S/: para, con, sin (and C/U, cada uno).
            if (u == '/' && esLetra(anterior) && m_texto.size() - inicioPalabra == 1
                && (anterior == 'P' || anterior == 'C' || anterior == 'S')) {
                m_texto.push_back('/');
                if (anterior == 'C' && (siguiente == 'U')
                    && (i + 2 >= n || p.c[static_cast<unsigned char>(Latin1[i + 2])] == 0)) {
                    m_texto.push_back('U');
                    ++i;
                }
                m_texto.push_back(' ');
                continue;
            }
            if (u == '.' && esLetra(anterior)) {
                // The point after a single letter (S.A., C.V.) joins the letters.
                const size_t letra = m_texto.size() - 1;
                if (letra == 0 || m_texto[letra - 1] == ' ' || m_texto[letra - 1] == Pegado || letra == junta) {
                    junta = m_texto.size();
                    continue;
                }
                // After a word: the word was written short.
                m_texto.append(". ");
                continue;
            }
            separa();
            continue;
        }
        // Figures apart from letters, marked as written together (a code: DCD771, or a measure: 50KG).
        if (anterior != ' ' && !m_texto.empty()
            && ((esDigito(c) && esLetra(anterior)) || (esLetra(c) && esDigito(anterior))))
            m_texto.push_back(Pegado);
        if (m_texto.empty() || m_texto.back() == ' ' || m_texto.back() == Pegado)
            inicioPalabra = m_texto.size();
        m_texto.push_back(c);
    }

    m_crudas.clear();
    size_t inicio = 0;
    for (size_t i = 0; i <= m_texto.size(); ++i) {
        if (i == m_texto.size() || m_texto[i] == ' ' || m_texto[i] == Pegado) {
            if (i > inicio) {
                PalabraNombre w {std::string_view(m_texto.data() + inicio, i - inicio), false};
                w.Codigo
                    = (inicio > 0 && m_texto[inicio - 1] == Pegado) || (i < m_texto.size() && m_texto[i] == Pegado);
                if (w.Texto.size() > 1 && w.Texto.back() == '.') {
                    w.Texto.remove_suffix(1);
                    w.Punto = true;
                }
                m_crudas.push_back(w);
            }
            inicio = i + 1;
        }
    }
}

void SeparaNombre::agregaNumero(double Valor, bool Codigo)
{
    // Whole part, then up to four decimals without trailing zeros (printf is slow for a million names).
    char buf[40];
    int n = 0;
    // Six decimals: a weight in grams is written in kilograms (0.25 G is 0.00025 KG).
    const double redondo = std::round(Valor * 1e6) / 1e6;
    auto entero = static_cast<unsigned long long>(std::max(0.0, std::floor(redondo)));
    auto decimales = static_cast<unsigned>(std::llround((redondo - std::floor(redondo)) * 1e6));
    if (decimales >= 1000000) {
        ++entero;
        decimales -= 1000000;
    }
    char inverso[24];
    int k = 0;
    do {
        inverso[k++] = char('0' + entero % 10);
        entero /= 10;
    } while (entero && k < 20);
    while (k)
        buf[n++] = inverso[--k];
    if (decimales) {
        buf[n++] = '.';
        for (unsigned d = 100000; d && decimales; d /= 10) {
            buf[n++] = char('0' + decimales / d);
            decimales %= d;
        }
    }
    // m_cifras is reserved so that it never moves while the words point into it.
    const size_t desde = m_cifras.size();
    m_cifras.append(buf, size_t(n));
    m_palabras.push_back({std::string_view(m_cifras.data() + desde, m_cifras.size() - desde), false, Codigo});
    m_ultimaCifra = m_palabras.size() - 1;
    m_valorUltima = Valor;
}

void SeparaNombre::agregaUnidad(std::string_view Unidad)
{
    // Millilitres and grams as litres and kilograms (500 ML is 1/2 LT), so that a measure compares as one
    // figure whichever unit it was written in.
    const bool mili = Unidad == "ML" || Unidad == "GR";
    if (mili && m_ultimaCifra + 1 == m_palabras.size()) {
        m_palabras.pop_back();
        agregaNumero(m_valorUltima / 1000);
        m_palabras.push_back({Unidad == "ML" ? std::string_view("LT") : std::string_view("KG"), false});
        return;
    }
    m_palabras.push_back({Unidad, false});
}

void SeparaNombre::canoniza()
{
    m_palabras.clear();
    m_cifras.clear();
    // Each word looked up once.
    m_vocablos.resize(m_crudas.size());
    for (size_t i = 0; i < m_crudas.size(); ++i)
        m_vocablos[i] = vocablo(m_crudas[i]);
    m_cifras.reserve(64 * (m_crudas.size() + 1));
    m_ultimaCifra = std::string::npos;
    const size_t n = m_crudas.size();
    bool trasNumero = false; // the last word written is a figure
    bool trasMedida = false; // ... or a figure and its unit
    auto siguienteEsNumero = [&](size_t i) {
        return i + 1 < n && (esNumero(m_crudas[i + 1].Texto) || esPalabraNumero(m_vocablos[i + 1]));
    };
    for (size_t i = 0; i < n; ++i) {
        const PalabraNombre& w = m_crudas[i];
        if (esNumero(w.Texto)) {
            double v = 0;
            if (!leeNumero(w.Texto, v)) {
                m_palabras.push_back({w.Texto, false, w.Codigo});
                trasNumero = true;
                continue;
            }
            // A whole and a fraction: 1 1/2 is 1.5.
            double f = 0;
            bool codigo = w.Codigo && esEntero(w.Texto);
            if (esEntero(w.Texto) && i + 1 < n && m_crudas[i + 1].Texto.find('/') != std::string_view::npos
                && leeNumero(m_crudas[i + 1].Texto, f) && f < 1) {
                v += f;
                ++i;
                codigo = false;
            }
            agregaNumero(v, codigo);
            trasNumero = true;
            continue;
        }
        // The X of a size (6X6, 1/2 X 6) says nothing the figures do not; before a unit it is "per" (X KG).
        if (w.Texto == "X" && (trasNumero || trasMedida) && siguienteEsNumero(i))
            continue;
        if (w.Texto == "X" && i + 1 < n && m_vocablos[i + 1] && m_vocablos[i + 1]->Clase == ClaseVocablo::Unidad)
            continue;
        trasMedida = trasNumero && esUnidad(m_vocablos[i]);
        // UN KILO, MEDIO LITRO.
        if ((w.Texto == "UN" || w.Texto == "UNA" || w.Texto == "MEDIO" || w.Texto == "MEDIA") && i + 1 < n
            && esUnidad(m_vocablos[i + 1])) {
            agregaNumero(w.Texto.front() == 'U' ? 1 : 0.5);
            trasNumero = true;
            continue;
        }
        const Vocablo* voc = m_vocablos[i];
        if (!voc) {
            m_palabras.push_back(w);
            trasNumero = false;
            continue;
        }
        if (voc->Envase && siguienteEsNumero(i))
            continue;
        switch (voc->Clase) {
        case ClaseVocablo::Vacia:
            continue;
        case ClaseVocablo::Marcador:
            if (siguienteEsNumero(i))
                continue;
            m_palabras.push_back(w);
            break;
        case ClaseVocablo::Numero: {
            // TREINTA Y DOS, CIENTO VEINTE, DOS MIL.
            double total = 0, actual = 0;
            size_t j = i;
            while (j < n) {
                const Vocablo* v = m_vocablos[j];
                if (v && v->Clase == ClaseVocablo::Numero) {
                    if (v->Valor == 1000) {
                        total += std::max(actual, 1.0) * 1000;
                        actual = 0;
                    } else {
                        actual += v->Valor;
                    }
                    ++j;
                } else if (m_crudas[j].Texto == "Y" && j + 1 < n && esPalabraNumero(m_vocablos[j + 1])
                           && actual >= 20) {
                    ++j;
                } else {
                    break;
                }
            }
            agregaNumero(total + actual);
            i = j - 1;
            trasNumero = true;
            continue;
        }
        case ClaseVocablo::UnidadCorta:
            if (!trasNumero) {
                m_palabras.push_back(w);
                break;
            }
            agregaUnidad(voc->Canonica);
            break;
        case ClaseVocablo::Unidad:
            if (trasNumero) {
                agregaUnidad(voc->Canonica);
                break;
            }
            m_palabras.push_back({voc->Canonica, false});
            break;
        case ClaseVocablo::Color:
            m_palabras.push_back({voc->Canonica, false});
            break;
        case ClaseVocablo::Titulo:
            m_palabras.push_back(w);
            break;
        case ClaseVocablo::Comun:
            // A short form that starts its word (INOX, GALV) stays as written, as if with its point: it
            // stands for any word of the other name it starts (MEX for MEXICO or MEXICANA). Another
            // short form (HNOS, GPO) is written whole.
            if (voc->Canonica.empty())
                m_palabras.push_back(w);
            else if (voc->Canonica.substr(0, w.Texto.size()) == w.Texto && !esNombrePila(voc->Canonica))
                m_palabras.push_back({w.Texto, true});
            else
                m_palabras.push_back({voc->Canonica, false});
            break;
        }
        trasNumero = false;
    }
}

const std::vector<PalabraNombre>& SeparaNombre::separa(std::string_view Latin1)
{
    pliega(Latin1);
    if (m_razonSocial)
        quitaRazonSocial();
    canoniza();
    return m_palabras;
}

void SeparaNombre::quitaRazonSocial()
{
    bool quito = true;
    while (quito && m_crudas.size() > 1) {
        quito = false;
        for (const auto& r : razonesSociales()) {
            if (r.size() >= m_crudas.size())
                continue;
            if (std::equal(r.begin(), r.end(), m_crudas.end() - std::ptrdiff_t(r.size()),
                           [](std::string_view a, const PalabraNombre& b) { return a == b.Texto; })) {
                m_crudas.resize(m_crudas.size() - r.size());
                quito = true;
                break;
            }
        }
    }
    // A title before a person's name (ARQ. LUIS ..., LIC. PATRICIA ...).
    while (m_crudas.size() > 2) {
        const Vocablo* v = vocablo(m_crudas.front());
        if (!v || v->Clase != ClaseVocablo::Titulo)
            break;
        m_crudas.erase(m_crudas.begin());
    }
}

QString NombreNormalizado(const QString& Nombre, bool QuitaRazonSocial)
{
    SeparaNombre s(QuitaRazonSocial);
    const QByteArray latin1 = Nombre.toLatin1();
    QStringList r;
    for (const PalabraNombre& w : s.separa(std::string_view(latin1.constData(), size_t(latin1.size()))))
        r << QString::fromLatin1(w.Texto.data(), qsizetype(w.Texto.size()));
    r.sort();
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
        // The Ñ of an RFC stays apart from N: it is a letter of the name's initials, with its own value in the
        // check digit.
        const auto u = static_cast<unsigned char>(ch);
        if (u == 0xD1 || u == 0xF1)
            r.push_back(char(0xD1));
        else if (ch == '&')
            r.push_back('&');
        else if (const char c = p.c[u])
            r.push_back(c);
    }
    if (r.size() < 10 || r == "XAXX010101000" || r == "XEXX010101000")
        r.clear();
    return r;
}

bool RfcValido(std::string_view Rfc)
{
    // Three letters (a company) or four (a person), the date as YYMMDD, two characters of the homoclave and
    // the check digit: modulo 11 over the SAT's alphabet, weights 13 down to 2 on the first twelve characters
    // (a company's padded with a space in front).
    const size_t letras = Rfc.size() == 12 ? 3 : Rfc.size() == 13 ? 4 : 0;
    if (letras == 0)
        return false;
    auto valor = [](char c) -> int {
        if (esDigito(c))
            return c - '0';
        if (c >= 'A' && c <= 'N')
            return c - 'A' + 10;
        if (c == '&')
            return 24;
        if (c >= 'O' && c <= 'Z')
            return c - 'O' + 25;
        if (c == ' ')
            return 37;
        if (static_cast<unsigned char>(c) == 0xD1)
            return 38;
        return -1;
    };
    for (size_t i = 0; i < letras; ++i)
        if (!esLetra(Rfc[i]) && Rfc[i] != '&' && static_cast<unsigned char>(Rfc[i]) != 0xD1)
            return false;
    const std::string_view fecha = Rfc.substr(letras, 6);
    if (!std::all_of(fecha.begin(), fecha.end(), esDigito))
        return false;
    const int mes = (fecha[2] - '0') * 10 + fecha[3] - '0';
    const int dia = (fecha[4] - '0') * 10 + fecha[5] - '0';
    if (mes < 1 || mes > 12 || dia < 1 || dia > 31)
        return false;
    for (size_t i = letras + 6; i < Rfc.size(); ++i)
        if (!esLetra(Rfc[i]) && !esDigito(Rfc[i]))
            return false;
    int suma = 0;
    for (size_t i = 0; i < 12; ++i) {
        const int v = i == 0 && letras == 3 ? 37 : valor(Rfc[i - (letras == 3 ? 1 : 0)]);
        suma += v * int(13 - i);
    }
    const int resto = (11 - suma % 11) % 11;
    const char digito = resto == 10 ? 'A' : char('0' + resto);
    return Rfc.back() == digito;
}

QString RfcNormalizado(const QString& Rfc)
{
    const QByteArray b = Rfc.toLatin1();
    const std::string r = RfcNormalizado(std::string_view(b.constData(), size_t(b.size())));
    return QString::fromLatin1(r.data(), qsizetype(r.size()));
}

bool RfcValido(const QString& Rfc)
{
    const QByteArray b = Rfc.toLatin1();
    return RfcValido(RfcNormalizado(std::string_view(b.constData(), size_t(b.size()))));
}
