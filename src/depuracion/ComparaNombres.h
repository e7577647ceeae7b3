#pragma once
// How alike two names are, as the duplicate finder judges a pair it found
// close: the figures (sizes, counts, gauges, models) and the colours must
// agree, each word of one name must stand for a word of the other, and what
// joins two different words is evidence of some weight:
//  - a plural, an adjective in the other gender (GALVANIZADO / GALVANIZADA),
//    a word that starts the other one written with a point or of four letters
//    or more ending in a consonant (INOX / INOXIDABLE), a word with letters
//    left out (HNOS / HERMANOS, BTLLA / BOTELLA), the same sound (GONZALEZ /
//    GONZALES), a doubled letter (TORNILLO / TORNILO), two words written as
//    one (MINI SUPER / MINISUPER): strong; an initial (J. / JOSE): a little
//    less;
//  - any other typing mistake in a long word: strong, but weak for a letter
//    far from the other on the keyboard; in a word of five or six letters:
//    strong for two letters swapped, weak for a neighbouring key, none
//    otherwise; in a shorter word: weak for a doubled or swapped letter,
//    none otherwise; a vowel changed or added at the end
//    is another gender, another thing (PALOMO / PALOMA, LIJADOR / LIJADORA),
//    but for an adjective;
//  - between words known to be other things, between two first names, and
//    between two words of the language (the Spanish dictionary: CEPILLO /
//    CERILLO, CAMION / CAMIONETA) or, for clients and suppliers, two names
//    (ROSAS / ROJAS): none; but a doubled letter left out of a long word
//    (CARRILLO / CARILLO) stays a weak mistake (VocabularioNombres);
//  - a word written as two (TAPAJUNTA / TAPA JUNTA, PEGAZULEJO / PEGA
//    AZULEJO), figures written together or apart (6204-2RS / 62042RS):
//    strong.
// A unit written on one side only counts little (3/4 / 3/4 PULG); 500 (ML)
// is 0.5 LT. A word on one side alone makes another thing, but for one
// descriptive word where both names hold a model code (TALADRO INALAMBRICO
// DCD771 / TALADRO DCD771), and for a kind of business before a company's
// name (TIENDA, FERRETERIA): never a material, a colour or a size; such a
// pair is never proposed at 90 %, and a word many names of the catalogue
// hold costs less than a rare one. The
// certainty starts at that of an equal name and loses the weight of each
// difference; below CertezaMinima the pair is not proposed. The weights were
// set on the labelled pairs of the tests (tests/depuracion/datos/pares.txt).

#include "depuracion/TextoDuplicados.h"

#include <QString>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The certainty of two equal names, and the least one a pair is proposed with.
constexpr double CertezaNombreIgual = 0.95;
constexpr double CertezaMinima = 0.70;

struct ComparacionNombres {
    bool Parecidos = false;
    double Certeza = 0;
    double Similitud = 1; // of the words told apart by a typing mistake (the lowest); 1 when none
    QString Detalle;      // the words told apart: "TORNILLO / TORNILO; INOX. / INOXIDABLE"
};

// How common a word is in the catalogue searched: the share of its names
// that hold it besides the two compared (0: none), or a negative number when
// the catalogue is too small to tell.
using FrecuenciaPalabra = std::function<double(std::string_view)>;

// Two names as SeparaNombre gives them. Personas: names of clients or
// suppliers, where a person's surnames keep their order (JUAN PEREZ LOPEZ is
// not JUAN LOPEZ PEREZ; it is PEREZ LOPEZ JUAN).
ComparacionNombres ComparaNombres(std::span<const PalabraNombre> A, std::span<const PalabraNombre> B,
                                  bool Personas = false, const FrecuenciaPalabra& Frecuencia = {});
ComparacionNombres ComparaNombres(const QString& A, const QString& B, bool QuitaRazonSocial);

// Whether a name holds a model code (DCD771, GWS-700, MAKITA 4329): then
// one descriptive word on one side alone need not make another thing.
bool TieneCodigo(std::span<const PalabraNombre> Nombre);

// Whether two words are equal once each doubled letter is written once
// (VILLARREAL / VILAREAL).
bool IgualesSinDobles(std::string_view a, std::string_view b);

// Whether Corta may be Larga written short: its start, or Larga with letters
// left out (HNOS / HERMANOS). A quick test for choosing what to compare.
bool PuedeAbreviar(std::string_view Corta, std::string_view Larga);

// Whether a name is written as a person's: its first names (one or more, as
// VocabularioNombres knows them) together at its start or at its end, and
// two words or more besides them, of letters. Apellidos gets the positions
// of the other words, in order.
bool FormaDePersona(std::span<const PalabraNombre> Nombre, std::vector<size_t>* Apellidos = nullptr);

// A word as it sounds: C, Z and S alike before E and I, B and V, LL and Y,
// QU and K, a silent H, doubled letters once. For grouping words to compare.
std::string Fonetica(std::string_view Palabra);
