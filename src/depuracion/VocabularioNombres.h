#pragma once
// The catalogue language the duplicate finder knows: small words that do not
// decide identity, the usual short forms of hardware, grocery and company
// words, units, colours, numbers written as words, people's first names and
// pairs of words that look alike but are other things. Every table lives in
// VocabularioNombres.cpp, one entry a line: extend it there. Words are in
// upper case without accents (as SeparaNombre folds them) and without their
// point.

#include <cstdint>
#include <span>
#include <string_view>

enum class ClaseVocablo : std::uint8_t {
    Comun,       // an ordinary word, perhaps written short (Canonica is the whole word)
    Vacia,       // a small word that does not decide identity: dropped
    Unidad,      // a unit, one spelling for all (Canonica)
    UnidadCorta, // a unit only right after a figure (G, L, M ...): a word elsewhere
    Color,       // a colour: must agree (Canonica in the masculine)
    Numero,      // a number written as a word (Valor)
    Marcador,    // NO., NUM., CAL. ...: dropped before a figure, a word elsewhere
    Titulo,      // ARQ., LIC. ...: dropped at the start of a company's name
};

// What a word on one side alone of two names says.
enum class RasgoPalabra : std::uint8_t {
    Ninguno,
    Material, // ACERO, COBRE: another thing
    Giro,     // TIENDA, FERRETERIA before a company's name: may be left out
};

struct Vocablo {
    ClaseVocablo Clase = ClaseVocablo::Comun;
    std::string_view Canonica; // empty: the word itself
    double Valor = 0;          // for Numero
    bool NombrePila = false;   // a person's first name
    bool Apellido = false;     // a common surname
    bool Envase = false;       // a package (CAJA, BOLSA): dropped before a figure
    RasgoPalabra Rasgo = RasgoPalabra::Ninguno;
};

// The entry of a word; null for a word the vocabulary does not hold.
const Vocablo* BuscaVocablo(std::string_view Palabra);
// True for two different words that are known to be other things although
// they look alike (PALA / PALO, BROCA / BROCHA), and for two different first
// names (JULIO / JULIA).
bool SonCosasDistintas(std::string_view A, std::string_view B);

// A word of the language, by the Spanish spelling dictionary (hunspell's,
// read once, the first time it is needed) with its accents and Ñ put back
// as they may have been: Comun, a common word in any of its forms (plural,
// gender, verb forms); Propia, a name only (a surname or place the
// dictionary knows, or a first name or surname of the tables); Ninguna,
// neither (a typing mistake, a brand, a short form). Safe from any thread.
enum class ClasePalabra : std::uint8_t { Ninguna, Comun, Propia };
ClasePalabra PalabraDelIdioma(std::string_view Palabra);
// The kind of a word for RasgoPalabra, in any number and gender.
RasgoPalabra RasgoDe(std::string_view Palabra);

// Whether the dictionary was found (without it every word is Ninguna but
// the tables' names).
bool HayDiccionario();

// The tables, for tests and for whoever extends them.
struct EntradaTabla {
    std::string_view Palabra;
    std::string_view Canonica;
};
std::span<const EntradaTabla> TablaAbreviaturas();
std::span<const EntradaTabla> TablaUnidades();
std::span<const EntradaTabla> TablaColores();
std::span<const std::string_view> TablaPalabrasVacias();
std::span<const std::string_view> TablaNombresPila();
std::span<const EntradaTabla> TablaCosasDistintas();
std::span<const std::string_view> TablaApellidos();
std::span<const std::string_view> TablaMateriales();
std::span<const std::string_view> TablaGiros();
