#include "depuracion/ComparaNombres.h"

#include "depuracion/VocabularioNombres.h"
#include "util/Similares.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// What a difference between two words costs the certainty. Set on the
// labelled pairs: a real duplicate with a few of the strong ones stays above
// 90 %, one weak one leaves it below 90 %, and a "none" is no pair at all.
constexpr double CostoUnidad = 0.005;      // a unit on one side only
constexpr double CostoPlural = 0.005;      // CAJA / CAJAS
constexpr double CostoFuerte = 0.01;       // prefix, gender of an adjective, same sound, joined words
constexpr double CostoErrata = 0.025;      // a typing mistake in a long word, a doubled letter
constexpr double CostoVecina = 0.08;       // a neighbouring key in a word of five or six letters
constexpr double CostoInicial = 0.05;      // an initial for a whole word: J. / JOSE
constexpr double CostoLejana = 0.1;        // a letter for one far from it on the keyboard, in a long word
constexpr double CostoContraccion = 0.02;  // letters left out: HNOS / HERMANOS
constexpr double CostoDebil = 0.15;        // a doubled letter in a short word
constexpr double CostoPalabraDeMas = 0.1;  // a descriptive word on one side alone (never proposed at 90 %)
constexpr double CostoPalabraComun = 0.08; // ... that many names of the catalogue hold
constexpr double CostoPalabraRara = 0.18;  // ... that almost none holds
constexpr double CostoNinguna = 1.0;       // no evidence at all

bool esVocal(char c)
{
    return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

bool esDigito(char c)
{
    return c >= '0' && c <= '9';
}

// Keys of a Spanish keyboard: row and column, the rows shifted as they are.
bool teclasVecinas(char a, char b)
{
    static const char* filas[] = {"QWERTYUIOP", "ASDFGHJKLN", "ZXCVBNM"};
    static const double desplaza[] = {0, 0.25, 0.75};
    auto posicion = [](char c, int& fila, double& x) {
        for (int f = 0; f < 3; ++f)
            for (int i = 0; filas[f][i]; ++i)
                if (filas[f][i] == c) {
                    fila = f;
                    x = i + desplaza[f];
                    return true;
                }
        return false;
    };
    int fa = 0, fb = 0;
    double xa = 0, xb = 0;
    if (!posicion(a, fa, xa) || !posicion(b, fb, xb))
        return false;
    return (fa == fb && std::abs(xa - xb) == 1) || (std::abs(fa - fb) == 1 && std::abs(xa - xb) <= 0.75);
}

enum class Edicion { Ninguna, Sustitucion, Transposicion, Insercion };

// Whether B is A with one edit; Pos is where, Letra the letter inserted or put.
Edicion unaEdicion(std::string_view a, std::string_view b, size_t& Pos, char& Letra, char& Quitada)
{
    if (a.size() == b.size()) {
        size_t i = 0;
        while (i < a.size() && a[i] == b[i])
            ++i;
        if (i == a.size())
            return Edicion::Ninguna;
        Pos = i;
        if (a.substr(i + 1) == b.substr(i + 1)) {
            Letra = b[i];
            Quitada = a[i];
            return Edicion::Sustitucion;
        }
        if (i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2))
            return Edicion::Transposicion;
        return Edicion::Ninguna;
    }
    if (a.size() + 1 != b.size() && b.size() + 1 != a.size())
        return Edicion::Ninguna;
    const std::string_view corta = a.size() < b.size() ? a : b;
    const std::string_view larga = a.size() < b.size() ? b : a;
    size_t i = 0;
    while (i < corta.size() && corta[i] == larga[i])
        ++i;
    if (corta.substr(i) != larga.substr(i + 1))
        return Edicion::Ninguna;
    Pos = i;
    Letra = larga[i];
    return Edicion::Insercion;
}

bool adjetivo(std::string_view w)
{
    if (w.size() < 6)
        return false;
    const std::string_view fin = w.substr(w.size() - 3, 2);
    return fin == "AD" || fin == "ID" || fin == "IC" || fin == "IV" || fin == "OS";
}

// A word written short by leaving letters out (HNOS / HERMANOS, PQTE /
// PAQUETE, BTLLA / BOTELLA): the same first and last letter, the rest of its
// letters in order in the whole word; without a point, with one vowel at
// most (CASO is no short form of CASTILLO).
bool esContraccion(std::string_view corta, std::string_view larga, bool punto)
{
    if (corta.size() < 2 || (corta.size() < 3 && !punto) || larga.size() < corta.size() + 2
        || corta.front() != larga.front() || corta.back() != larga.back()
        || (!punto && std::count_if(corta.begin(), corta.end(), esVocal) > 1))
        return false;
    size_t j = 1;
    for (size_t i = 1; i + 1 < corta.size(); ++i) {
        while (j + 1 < larga.size() && larga[j] != corta[i])
            ++j;
        if (j + 1 >= larga.size())
            return false;
        ++j;
    }
    return true;
}

struct Relacion {
    double costo = CostoNinguna;
    bool errata = false; // a typing mistake: its similarity is shown
};

// Two words that both stand in the language's dictionary are two words, not
// one mistyped (PALA / PALO, CEPILLO / CERILLO); for people, two names too
// (ROSAS / ROJAS). A short form or a typing mistake is no word of it.
bool dosPalabras(std::string_view a, std::string_view b, bool Personas)
{
    const ClasePalabra ca = PalabraDelIdioma(a);
    if (ca == ClasePalabra::Ninguna)
        return false;
    const ClasePalabra cb = PalabraDelIdioma(b);
    if (cb == ClasePalabra::Ninguna)
        return false;
    return Personas || (ca == ClasePalabra::Comun && cb == ClasePalabra::Comun);
}

// What joins two different words of letters (without their point).
// Primeras: the words that begin both names, where a catalogue puts its noun (PERICO / PERICA is no adjective).
Relacion relaciona(std::string_view a, bool puntoA, std::string_view b, bool puntoB, bool Personas,
                   bool Primeras = false)
{
    Relacion r;
    if (a == b) {
        r.costo = 0;
        return r;
    }
    if (SonCosasDistintas(a, b))
        return r;
    const std::string_view corta = a.size() <= b.size() ? a : b;
    const std::string_view larga = a.size() <= b.size() ? b : a;
    const bool puntoCorta = a.size() <= b.size() ? puntoA : puntoB;
    // Plural.
    if (corta.size() >= 3 && larga.substr(0, corta.size()) == corta
        && (larga.substr(corta.size()) == "S" || larga.substr(corta.size()) == "ES")) {
        r.costo = CostoPlural;
        return r;
    }
    // Written short: the start of the other word, with a point, or of four
    // letters or more ending where a syllable is cut (before a vowel).
    // Without the point, a word of its own is no short form (CAMION / CAMIONETA).
    if (larga.size() >= corta.size() + (puntoCorta ? 1 : 2) && larga.substr(0, corta.size()) == corta
        && ((puntoCorta && corta.size() >= 2) || (corta.size() >= 4 && !esVocal(corta.back())))) {
        if (!puntoCorta && dosPalabras(corta, larga, Personas))
            return r;
        r.costo = CostoFuerte;
        return r;
    }
    // An initial: J. / JOSE.
    if (puntoCorta && corta.size() == 1 && larga.size() >= 3 && larga.front() == corta.front()) {
        r.costo = CostoInicial;
        return r;
    }
    if (esContraccion(corta, larga, puntoCorta)) {
        if (!puntoCorta && dosPalabras(corta, larga, Personas))
            return r;
        r.costo = CostoContraccion;
        return r;
    }
    size_t pos = 0;
    char letra = 0, quitada = 0;
    const Edicion e = unaEdicion(a, b, pos, letra, quitada);
    const size_t largo = corta.size();
    if (largo < 3)
        return r; // AA / AAA: no typing mistake in so short a word
    // An adjective in the other gender: GALVANIZADO / GALVANIZADA.
    if (e == Edicion::Sustitucion && pos + 1 == a.size() && esVocal(letra) && esVocal(quitada)) {
        if (!Primeras && adjetivo(a) && (letra == 'A' || letra == 'O') && (quitada == 'A' || quitada == 'O'))
            r.costo = CostoFuerte;
        return r; // otherwise another thing (PALOMO / PALOMA)
    }
    // A vowel added at the end: another gender, another thing (LIJADOR / LIJADORA, ANGEL / ANGELA).
    if (e == Edicion::Insercion && pos == corta.size() && esVocal(letra))
        return r;
    const bool mismoSonido = Fonetica(a) == Fonetica(b);
    const bool dobles = a.size() != b.size() && IgualesSinDobles(a, b);
    if ((e != Edicion::Ninguna || mismoSonido || dobles) && dosPalabras(a, b, Personas)) {
        // Two words one letter apart are two things (CEPILLO / CERILLO, MEZA / MESA), two surnames two people
        // (ROSAS / ROJAS); but a doubled letter left out of a long word is a weak mistake (CARRILLO /
        // CARILLO), and a name of one sound written otherwise (VAZQUEZ / VASQUEZ) the same name.
        const bool comunes = PalabraDelIdioma(a) == ClasePalabra::Comun && PalabraDelIdioma(b) == ClasePalabra::Comun;
        if (dobles && largo >= 6) {
            r.errata = true;
            r.costo = CostoDebil;
            return r;
        }
        if (!mismoSonido || comunes)
            return r;
    } else if (dobles && !mismoSonido && e != Edicion::Sustitucion) {
        // Doubled letters left out, not words of the language: ARGOLLA / ARGOLA, VILLARREAL / VILAREAL.
        r.errata = true;
        r.costo = largo >= 5 ? CostoErrata : CostoDebil;
        return r;
    }
    if (mismoSonido) {
        r.errata = true;
        if (largo >= 5)
            r.costo = CostoFuerte;
        else if (e == Edicion::Insercion && letra != 'R' && letra != 'L' && pos > 0 && larga[pos - 1] == letra)
            r.costo = CostoDebil; // CODO / CODDO; CARO / CARRO are two words
        return r;
    }
    if (e == Edicion::Ninguna)
        return r;
    r.errata = true;
    if (e == Edicion::Insercion && pos > 0 && larga[pos - 1] == letra && letra != 'R' && letra != 'L')
        r.costo = largo >= 5 ? CostoErrata : CostoDebil;
    else if (e == Edicion::Sustitucion && !teclasVecinas(letra, quitada))
        // A letter for one far from it on the keyboard makes other words more often than it mistypes one.
        r.costo = largo >= 7 ? CostoLejana : CostoNinguna;
    else if (largo >= 7)
        r.costo = CostoErrata;
    else if (e == Edicion::Transposicion)
        r.costo = largo >= 5 ? CostoErrata : CostoDebil;
    else if (largo >= 5 && e == Edicion::Sustitucion)
        r.costo = CostoVecina;
    return r;
}

struct Partes {
    std::vector<std::pair<std::string_view, std::string_view>> cifras; // figure, unit
    std::vector<std::string_view> colores;
    std::vector<PalabraNombre> palabras;
};

bool esUnidad(std::string_view w)
{
    const Vocablo* v = BuscaVocablo(w);
    return v && (v->Clase == ClaseVocablo::Unidad || v->Clase == ClaseVocablo::UnidadCorta)
        && (v->Canonica.empty() || v->Canonica == w);
}

bool esColor(std::string_view w)
{
    const Vocablo* v = BuscaVocablo(w);
    return v && v->Clase == ClaseVocablo::Color && v->Canonica == w;
}

Partes partes(std::span<const PalabraNombre> n)
{
    Partes p;
    for (size_t i = 0; i < n.size(); ++i) {
        const std::string_view w = n[i].Texto;
        if (!w.empty() && esDigito(w.front())) {
            std::string_view unidad;
            if (i + 1 < n.size() && esUnidad(n[i + 1].Texto))
                unidad = n[++i].Texto;
            p.cifras.emplace_back(w, unidad);
        } else if (esColor(w)) {
            p.colores.push_back(w);
        } else {
            p.palabras.push_back(n[i]);
        }
    }
    std::sort(p.cifras.begin(), p.cifras.end());
    std::sort(p.colores.begin(), p.colores.end());
    return p;
}

QString latin1(std::string_view s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString conPunto(const PalabraNombre& w)
{
    return latin1(w.Texto) + (w.Punto ? QStringLiteral(".") : QString());
}

std::string junta(const std::vector<PalabraNombre>& v, const std::vector<bool>& usada)
{
    std::string r;
    for (size_t i = 0; i < v.size(); ++i)
        if (!usada[i])
            r.append(v[i].Texto);
    return r;
}

}

std::string Fonetica(std::string_view w)
{
    std::string r;
    r.reserve(w.size());
    const size_t n = w.size();
    auto en = [&](size_t i) { return i < n ? w[i] : char(0); };
    for (size_t i = 0; i < n; ++i) {
        const char c = w[i];
        const char s = en(i + 1);
        char x = c;
        switch (c) {
        case 'H':
            if (i > 0 && (w[i - 1] == 'C' || w[i - 1] == 'S'))
                break;
            continue; // silent
        case 'V':
            x = 'B';
            break;
        case 'Z':
            x = 'S';
            break;
        case 'C':
            if (s == 'E' || s == 'I')
                x = 'S';
            else if (s != 'H')
                x = 'K';
            break;
        case 'Q':
            x = 'K';
            if (s == 'U' && (en(i + 2) == 'E' || en(i + 2) == 'I'))
                ++i;
            break;
        case 'G':
            if (s == 'E' || s == 'I')
                x = 'J';
            else if (s == 'U' && (en(i + 2) == 'E' || en(i + 2) == 'I'))
                ++i;
            break;
        case 'L':
            if (s == 'L') {
                x = 'Y';
                ++i;
            }
            break;
        case 'Y':
            if (!esVocal(s))
                x = 'I';
            break;
        default:
            break;
        }
        if (r.empty() || r.back() != x)
            r.push_back(x);
    }
    return r;
}

bool IgualesSinDobles(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i] != b[j])
            return false;
        const char c = a[i];
        while (i < a.size() && a[i] == c)
            ++i;
        while (j < b.size() && b[j] == c)
            ++j;
    }
    return i == a.size() && j == b.size();
}

bool PuedeAbreviar(std::string_view Corta, std::string_view Larga)
{
    return Larga.size() > Corta.size() && !Corta.empty()
        && (Larga.substr(0, Corta.size()) == Corta || esContraccion(Corta, Larga, false));
}

bool FormaDePersona(std::span<const PalabraNombre> Nombre, std::vector<size_t>* Apellidos)
{
    const size_t n = Nombre.size();
    if (n < 3)
        return false;
    auto pila = [&](size_t i) {
        const Vocablo* v = BuscaVocablo(Nombre[i].Texto);
        return v && v->NombrePila;
    };
    for (const PalabraNombre& w : Nombre)
        if (w.Texto.empty() || esDigito(w.Texto.front()))
            return false;
    size_t desde = 0, hasta = n; // the other words: [desde, hasta)
    if (pila(0)) {
        while (desde < n && pila(desde))
            ++desde;
    } else if (pila(n - 1)) {
        while (hasta > 0 && pila(hasta - 1))
            --hasta;
    } else {
        return false;
    }
    if (hasta < desde + 2)
        return false;
    for (size_t i = desde; i < hasta; ++i)
        if (pila(i))
            return false;
    if (Apellidos)
        for (size_t i = desde; i < hasta; ++i)
            Apellidos->push_back(i);
    return true;
}

namespace {

double valor(std::string_view Cifra)
{
    const std::string t(Cifra);
    return std::strtod(t.c_str(), nullptr);
}

// The figures of a name one after the other as written (6204-2RS: 62042).
std::string cifrasSeguidas(std::span<const PalabraNombre> n)
{
    std::string r;
    for (const PalabraNombre& w : n)
        if (!w.Texto.empty() && esDigito(w.Texto.front()))
            r.append(w.Texto);
    return r;
}

// The codes of a name: letters written together with figures (DCD771:
// DCD; not a unit, 50KG, nor the X of a size, 6X6), figures of three digits
// or more written together with letters, or of four or more alone without a
// unit after them (MAKITA 4329).
std::vector<std::string_view> codigos(std::span<const PalabraNombre> n)
{
    std::vector<std::string_view> r;
    for (size_t i = 0; i < n.size(); ++i) {
        const std::string_view w = n[i].Texto;
        if (w.empty())
            continue;
        if (!esDigito(w.front())) {
            if (n[i].Codigo && w.size() >= 2 && !esUnidad(w))
                r.push_back(w);
            continue;
        }
        const bool entero = std::all_of(w.begin(), w.end(), esDigito);
        const bool conUnidad = i + 1 < n.size() && esUnidad(n[i + 1].Texto);
        if (entero && !conUnidad && (w.size() >= 4 || (n[i].Codigo && w.size() >= 3)))
            r.push_back(w);
    }
    std::sort(r.begin(), r.end());
    return r;
}

// A code of one name that the other one holds too (written with it or apart: GWS700 / GWS 700).
bool codigoComun(std::span<const PalabraNombre> A, std::span<const PalabraNombre> B)
{
    auto en = [](std::span<const PalabraNombre> n, std::string_view c) {
        return std::any_of(n.begin(), n.end(), [c](const PalabraNombre& w) { return w.Texto == c; });
    };
    for (std::string_view c : codigos(A))
        if (en(B, c))
            return true;
    for (std::string_view c : codigos(B))
        if (en(A, c))
            return true;
    return false;
}

}

bool TieneCodigo(std::span<const PalabraNombre> Nombre)
{
    return !codigos(Nombre).empty();
}

namespace {

}

ComparacionNombres ComparaNombres(std::span<const PalabraNombre> A, std::span<const PalabraNombre> B, bool Personas,
                                  const FrecuenciaPalabra& Frecuencia)
{
    ComparacionNombres r;
    // Two people's names: their surnames one for one, in order.
    std::vector<size_t> apellidosA, apellidosB;
    if (Personas && FormaDePersona(A, &apellidosA) && FormaDePersona(B, &apellidosB)
        && apellidosA.size() == apellidosB.size()) {
        for (size_t i = 0; i < apellidosA.size(); ++i) {
            const PalabraNombre& a = A[apellidosA[i]];
            const PalabraNombre& b = B[apellidosB[i]];
            // A surname has no plural: CAMPO and CAMPOS, FLOR and FLORES are two.
            const std::string_view corta = a.Texto.size() < b.Texto.size() ? a.Texto : b.Texto;
            const std::string_view larga = a.Texto.size() < b.Texto.size() ? b.Texto : a.Texto;
            if (larga.substr(0, corta.size()) == corta
                && (larga.substr(corta.size()) == "S" || larga.substr(corta.size()) == "ES"))
                return r;
            if (relaciona(a.Texto, a.Punto, b.Texto, b.Punto, Personas).costo >= CostoNinguna)
                return r;
        }
    }
    Partes a = partes(A);
    Partes b = partes(B);
    double costo = 0;
    // Figures written together or apart (6204-2RS / 62042RS): one code.
    bool cifrasJuntas = false;
    if (a.cifras.size() != b.cifras.size()) {
        const std::string sa = cifrasSeguidas(A);
        if (sa.empty() || sa != cifrasSeguidas(B))
            return r;
        cifrasJuntas = true;
        costo += CostoFuerte;
    }
    // Colours must agree; a colour on one side alone goes with the words,
    // where it may meet its short form or a mistyped self (TRANSP.).
    if (a.colores != b.colores) {
        std::vector<std::string_view> soloA, soloB;
        std::set_difference(a.colores.begin(), a.colores.end(), b.colores.begin(), b.colores.end(),
                            std::back_inserter(soloA));
        std::set_difference(b.colores.begin(), b.colores.end(), a.colores.begin(), a.colores.end(),
                            std::back_inserter(soloB));
        for (std::string_view c : soloA)
            a.palabras.push_back({c, false});
        for (std::string_view c : soloB)
            b.palabras.push_back({c, false});
    }
    if (a.palabras.empty() && b.palabras.empty() && a.cifras.empty())
        return r;
    // Figures: equal; a unit may be missing on one side, not be another.
    for (size_t i = 0; !cifrasJuntas && i < a.cifras.size(); ++i) {
        const auto& [ca, ua] = a.cifras[i];
        const auto& [cb, ub] = b.cifras[i];
        if (ca != cb) {
            // Millilitres and grams are written as litres and kilograms; without its unit the figure is as written.
            const bool mil = (ua.empty() && (ub == "LT" || ub == "KG") && std::abs(valor(ca) - valor(cb) * 1000) < 1e-6)
                || (ub.empty() && (ua == "LT" || ua == "KG") && std::abs(valor(cb) - valor(ca) * 1000) < 1e-6);
            if (!mil)
                return r;
            costo += CostoUnidad;
            continue;
        }
        if (ua != ub) {
            if (!ua.empty() && !ub.empty())
                return r;
            costo += CostoUnidad;
        }
    }
    // Words: the equal ones out, then what joins the rest.
    std::vector<bool> usadaA(a.palabras.size()), usadaB(b.palabras.size());
    for (size_t i = 0; i < a.palabras.size(); ++i)
        for (size_t j = 0; j < b.palabras.size(); ++j)
            if (!usadaB[j] && a.palabras[i].Texto == b.palabras[j].Texto) {
                usadaA[i] = usadaB[j] = true;
                break;
            }
    QStringList detalles;
    const std::string restoA = junta(a.palabras, usadaA);
    const std::string restoB = junta(b.palabras, usadaB);
    if (!restoA.empty() && restoA == restoB) {
        // Written together or apart: MINI SUPER / MINISUPER.
        QStringList da, db;
        for (size_t i = 0; i < a.palabras.size(); ++i)
            if (!usadaA[i])
                da << conPunto(a.palabras[i]);
        for (size_t j = 0; j < b.palabras.size(); ++j)
            if (!usadaB[j])
                db << conPunto(b.palabras[j]);
        detalles << da.join(u' ') + QStringLiteral(" / ") + db.join(u' ');
        costo += CostoFuerte;
        std::fill(usadaA.begin(), usadaA.end(), true);
        std::fill(usadaB.begin(), usadaB.end(), true);
    }
    // A word written as two (TAPAJUNTA / TAPA JUNTA, PEGAZULEJO / PEGA AZULEJO) among other differences.
    auto juntas = [&](std::vector<PalabraNombre>& x, std::vector<bool>& usadaX, std::vector<PalabraNombre>& y,
                      std::vector<bool>& usadaY) {
        for (size_t i = 0; i < x.size(); ++i) {
            const std::string_view w = x[i].Texto;
            if (usadaX[i] || w.size() < 6 || esDigito(w.front()))
                continue;
            for (size_t j = 0; j + 1 < y.size(); ++j) {
                if (usadaY[j] || usadaY[j + 1])
                    continue;
                const std::string_view u = y[j].Texto;
                const std::string_view v = y[j + 1].Texto;
                if (u.size() < 2 || v.size() < 2 || u.size() + v.size() < w.size() || w.substr(0, u.size()) != u)
                    continue;
                const std::string_view resto = w.substr(u.size());
                if (resto == v || (u.back() == v.front() && resto == v.substr(1))) {
                    usadaX[i] = usadaY[j] = usadaY[j + 1] = true;
                    costo += CostoFuerte;
                    detalles << conPunto(x[i]) + QStringLiteral(" / ") + conPunto(y[j]) + u' ' + conPunto(y[j + 1]);
                    break;
                }
            }
        }
    };
    juntas(a.palabras, usadaA, b.palabras, usadaB);
    juntas(b.palabras, usadaB, a.palabras, usadaA);
    struct Par {
        double costo;
        size_t i, j;
        bool errata;
    };
    std::vector<Par> pares;
    for (size_t i = 0; i < a.palabras.size(); ++i) {
        if (usadaA[i])
            continue;
        for (size_t j = 0; j < b.palabras.size(); ++j) {
            if (usadaB[j])
                continue;
            const Relacion rel = relaciona(a.palabras[i].Texto, a.palabras[i].Punto, b.palabras[j].Texto,
                                           b.palabras[j].Punto, Personas, i == 0 && j == 0);
            if (rel.costo < CostoNinguna)
                pares.push_back({rel.costo, i, j, rel.errata});
        }
    }
    std::stable_sort(pares.begin(), pares.end(), [](const Par& x, const Par& y) { return x.costo < y.costo; });
    for (const Par& p : pares) {
        if (usadaA[p.i] || usadaB[p.j])
            continue;
        usadaA[p.i] = usadaB[p.j] = true;
        costo += p.costo;
        const QString wa = conPunto(a.palabras[p.i]);
        const QString wb = conPunto(b.palabras[p.j]);
        detalles << wa + QStringLiteral(" / ") + wb;
        if (p.errata)
            r.Similitud
                = std::min(r.Similitud, Similitud(latin1(a.palabras[p.i].Texto), latin1(b.palabras[p.j].Texto), true));
    }
    // A word on one side alone: another thing (a qualifier, a material, a second surname), but for one
    // descriptive word where a code agrees (TALADRO INALAMBRICO DEWALT DCD771 / TALADRO DEWALT DCD771) and
    // for the kind of business before a company's name (TIENDA DE ABARROTES LA PROVIDENCIA).
    const auto solasA = std::count(usadaA.begin(), usadaA.end(), false);
    const auto solasB = std::count(usadaB.begin(), usadaB.end(), false);
    if (solasA + solasB > 1)
        return r;
    if (solasA + solasB == 1) {
        const bool enA = solasA == 1;
        const std::vector<PalabraNombre>& x = enA ? a.palabras : b.palabras;
        const std::vector<bool>& usada = enA ? usadaA : usadaB;
        const PalabraNombre& w = x[size_t(std::find(usada.begin(), usada.end(), false) - usada.begin())];
        const auto iguales = std::count(usada.begin(), usada.end(), true);
        const RasgoPalabra rasgo = RasgoDe(w.Texto);
        const bool deMas = Personas ? rasgo == RasgoPalabra::Giro && iguales >= 2 && !FormaDePersona(enA ? A : B)
                                    : rasgo != RasgoPalabra::Material && !esColor(w.Texto) && !w.Codigo
                && w.Texto.size() >= 4 && codigoComun(A, B);
        if (!deMas)
            return r;
        // A word many names hold costs less than one almost none holds.
        const double parte = Frecuencia ? Frecuencia(w.Texto) : -1;
        costo += parte < 0   ? CostoPalabraDeMas
            : parte >= 0.001 ? CostoPalabraComun
            : parte <= 0     ? CostoPalabraRara
                             : CostoPalabraDeMas;
        detalles << (enA ? conPunto(w) + QStringLiteral(" / -") : QStringLiteral("- / ") + conPunto(w));
    }
    r.Certeza = std::max(0.0, CertezaNombreIgual - costo);
    r.Parecidos = r.Certeza >= CertezaMinima;
    r.Detalle = detalles.join(QStringLiteral("; "));
    return r;
}

ComparacionNombres ComparaNombres(const QString& A, const QString& B, bool QuitaRazonSocial)
{
    SeparaNombre sa(QuitaRazonSocial), sb(QuitaRazonSocial);
    const QByteArray la = A.toLatin1();
    const QByteArray lb = B.toLatin1();
    const std::vector<PalabraNombre>& pa = sa.separa(std::string_view(la.constData(), size_t(la.size())));
    const std::vector<PalabraNombre>& pb = sb.separa(std::string_view(lb.constData(), size_t(lb.size())));
    return ComparaNombres(pa, pb, QuitaRazonSocial);
}
