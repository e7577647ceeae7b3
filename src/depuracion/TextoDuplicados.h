#pragma once
// How the duplicate finder compares names, keys and RFCs: two records are
// alike when these forms of their texts are equal. Texts come as Latin-1
// (the company databases' character set) for speed; the QString forms are
// for tests and for showing why a group was formed.

#include <QString>

#include <string>
#include <string_view>
#include <vector>

// One word of a name as the finder compares it. Punto: it was written with
// a point after it (INOX., CAB.), the mark of a word written short.
struct PalabraNombre {
    std::string_view Texto;
    bool Punto = false;
    bool Codigo = false; // written together with figures or letters (DCD771, DWE-4020): part of a code or a measure
};

// The words of a name as the finder compares them, in the order written:
// upper case without accents (lower-case letters and every accented vowel,
// Ü and Ñ fold as their capitals do); punctuation as a space, except the
// point of an abbreviation (S.A. -> SA; INOX. keeps Punto) and the point,
// comma and slash between digits (1.5, 3/8); figures apart from letters
// (50KG -> 50 KG); the small words that do not decide identity dropped (DE,
// LA, PARA, P/, Y, & ...); the usual short forms written whole (HNOS ->
// HERMANOS), colours in one form (BCO, BLANCA -> BLANCO), units in one
// spelling (KILOS -> KG; the inch mark " -> PULG); numbers as one figure
// (DOS -> 2, 1 1/2 and 1.50 -> 1.5, 1/2 -> 0.5), the marks NO., NUM., CAL.
// and X between figures dropped. With QuitaRazonSocial, a company's legal
// form at the end (SA DE CV, S DE RL ...) and a title at the start (ARQ.,
// LIC. ...) are dropped. The vocabulary is in VocabularioNombres.
class SeparaNombre {
public:
    explicit SeparaNombre(bool QuitaRazonSocial)
        : m_razonSocial(QuitaRazonSocial)
    {
    }
    const std::vector<PalabraNombre>& separa(std::string_view Latin1);

private:
    void pliega(std::string_view Latin1);
    void quitaRazonSocial();
    void canoniza();
    void agregaNumero(double Valor, bool Codigo = false);
    void agregaUnidad(std::string_view Unidad);

    bool m_razonSocial;
    std::string m_texto;  // the folded text, words apart
    std::string m_cifras; // numbers written again in one form
    std::vector<PalabraNombre> m_crudas;
    std::vector<const struct Vocablo*> m_vocablos; // of each of m_crudas
    std::vector<PalabraNombre> m_palabras;
    size_t m_ultimaCifra = std::string::npos; // the last figure written by agregaNumero, and its value
    double m_valorUltima = 0;
};

// The name as one text: its words sorted and joined by one space (so the
// word order does not count).
QString NombreNormalizado(const QString& Nombre, bool QuitaRazonSocial);
// A key as compared: upper case, letters and figures only, and a key of
// figures alone without its leading zeros (a barcode written with a leading
// zero is the same barcode). Empty when shorter than 3 characters.
std::string ClaveNormalizada(std::string_view Latin1);
QString ClaveNormalizada(const QString& Clave);
// An RFC as compared: upper case, letters and figures only. Empty for the
// RFCs shared by design (the public at large and foreigners) and for texts
// shorter than 10 characters.
std::string RfcNormalizado(std::string_view Latin1);
QString RfcNormalizado(const QString& Rfc);
// Whether an RFC as RfcNormalizado gives it is one the SAT could have
// issued: 12 characters for a company, 13 for a person, a real month and
// day, and its check digit right. Two different valid RFCs are two
// taxpayers; an RFC that is not valid says nothing.
bool RfcValido(std::string_view Rfc);
bool RfcValido(const QString& Rfc);
