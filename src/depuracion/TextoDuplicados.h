#pragma once
// How the duplicate finder compares names, keys and RFCs: two records are
// alike when these forms of their texts are equal. Texts come as Latin-1
// (the company databases' character set) for speed; the QString forms are
// for tests and for showing why a group was formed.

#include <QString>

#include <string>
#include <string_view>
#include <vector>

// The words of a name as the finder compares them: upper case without
// accents; punctuation as a space, except the point of an abbreviation
// (S.A. -> SA) and the point, comma and slash between digits (1.5, 3/8);
// figures apart from letters (50KG -> 50 KG); the usual spellings of a unit
// as one (KGS, KILOS -> KG); with QuitaRazonSocial, the company's legal form
// at the end dropped (SA DE CV, S DE RL ...). Words in the order written.
class SeparaNombre {
public:
    explicit SeparaNombre(bool QuitaRazonSocial)
        : m_razonSocial(QuitaRazonSocial)
    {
    }
    const std::vector<std::string_view>& separa(std::string_view Latin1);

private:
    void agregaPalabra(size_t Inicio);
    void quitaRazonSocial();

    bool m_razonSocial;
    std::string m_texto;
    std::vector<std::string_view> m_palabras;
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
