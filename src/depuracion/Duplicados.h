#pragma once
// The duplicate finder: groups a catalogue's records into groups of likely
// duplicates, each with the evidence that formed it:
//  - Clave: two records hold the same key or barcode (ClaveNormalizada);
//  - Rfc: two clients or suppliers share an RFC (RfcNormalizado);
//  - Nombre: the names are equal word for word in any order (SeparaNombre),
//    but a person's surnames in theirs (FormaDePersona), or equal once the
//    spaces are dropped (MINISUPER / MINI SUPER);
//  - Similares: the names are alike as ComparaNombres judges them: the same
//    figures and colours, and every word of one standing for a word of the
//    other (written short, with a typing mistake ...), with a certainty of
//    its own. Only names close enough to be worth it are compared: those
//    whose words begin alike (their first three sounds), or that differ in
//    one word whose start is one typing mistake away.
// Two different valid RFCs (RfcValido) are two taxpayers: no evidence but a
// shared key puts them in one group, and a group that holds them says
// "RFC distinto" and is less than 90 % certain.
// Evidence joins records transitively: a group is every record linked to
// another one by some evidence. Groups come biggest first, then the most
// certain, then by name. The finder works on Latin-1 texts as the database
// gives them and keeps only numbers per record, so a million names fit.

#include "depuracion/TextoDuplicados.h"

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

enum class Evidencia : quint8 { Clave, Rfc, Nombre, Similares };

// The text for a kind of evidence: "Misma clave", "Mismo RFC", "Mismo nombre",
// "Nombre parecido".
QString TextoEvidencia(Evidencia Tipo);

struct PruebaDuplicado {
    Evidencia Tipo = Evidencia::Nombre;
    int IdA = 0;
    int IdB = 0;
    double Puntaje = 1; // for Similares, the similarity of the words told apart by a typing mistake; 1 otherwise
    QString Detalle;    // the key, the RFC, or the words told apart
    double Certeza = 1; // for Similares, how sure the comparison of the names is
};

struct GrupoDuplicados {
    std::vector<int> Ids; // ascending
    std::vector<PruebaDuplicado> Pruebas;
    double Certeza = 0;  // of the strongest evidence, 0..1
    QString Nombre;      // the name of the group's first record
    QString RfcDistinto; // the different valid RFCs the group holds ("AAA010101AA1 / BBB...")
    bool tiene(Evidencia Tipo) const;
    // One line on why the group was formed: "Misma clave (7501000100018);
    // Nombre parecido (TORNILLO / TORNILO, 88 %)" (the percentage only for a
    // typing mistake); "RFC distinto (...)" after it when the group holds two
    // taxpayers.
    QString Motivo() const;
};

class BuscadorDuplicados {
public:
    // QuitaRazonSocial: names of companies (clients, suppliers) are compared
    // without their legal form.
    explicit BuscadorDuplicados(bool QuitaRazonSocial);
    ~BuscadorDuplicados();

    void reserva(int Registros);
    // Texts in Latin-1; a key or RFC of an identifier not added is ignored.
    // Every name comes before the keys and RFCs, each identifier once.
    void agregaNombre(int Id, std::string_view Nombre);
    void agregaClave(int Id, std::string_view Clave);
    void agregaRfc(int Id, std::string_view Rfc);
    void agregaNombre(int Id, const QString& Nombre);
    void agregaClave(int Id, const QString& Clave);
    void agregaRfc(int Id, const QString& Rfc);

    int registros() const { return int(m_ids.size()); }
    QString nombre(int Id) const;

    // The groups, leaving out those whose records all belong to one of
    // Descartados (sets the user marked as not duplicates).
    std::vector<GrupoDuplicados> busca(const std::vector<std::vector<int>>& Descartados = {});

private:
    struct Enlace {
        int a, b; // record numbers
        Evidencia tipo;
        double puntaje;
        QString detalle;
        double certeza = 1;
    };
    struct Llave {
        std::uint64_t hash;
        std::uint32_t quitada; // the word left out of the name's key; Entera for the whole key
        std::uint32_t registro;
    };
    static constexpr std::uint32_t Entera = 0xFFFFFFFFu;
    static constexpr std::uint32_t ConPunto = 0x80000000u;  // in m_orden: the word was written with a point
    static constexpr std::uint32_t ConCodigo = 0x40000000u; // ... written together with figures or letters
    static constexpr std::uint32_t Numero = 0x3FFFFFFFu;    // ... the word's number
    struct HashVista {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };

    int registro(int Id) const;
    std::uint32_t palabra(std::string_view w);
    std::uint64_t hashJunto(const std::uint32_t* Palabras, size_t n) const;
    void agregaTexto(std::vector<std::pair<std::uint64_t, std::uint32_t>>& Destino, std::string& Textos,
                     std::vector<std::uint32_t>& Inicios, int Registro, const std::string& Texto);
    void enlazaIguales(const std::vector<std::pair<std::uint64_t, std::uint32_t>>& Llaves, const std::string& Textos,
                       const std::vector<std::uint32_t>& Inicios, Evidencia Tipo);
    void enlazaNombres();
    void clasificaPalabras();
    std::vector<Llave> llavesParecidos() const;
    void enlazaParecidos();
    void comparaPar(int a, int b);
    std::vector<PalabraNombre> palabrasDe(int Registro) const;
    bool tieneCodigo(int Registro);
    // Whether the name of Registro and a name with the same words and Quitada more may be one thing: Quitada
    // completes a word of it (TAPAJUNTA / TAPA JUNTA), is a kind of business (clients and suppliers), or one
    // of the two names holds a model code (articles).
    bool puedeSobrar(int Registro, int Otro, std::uint32_t Quitada);
    double frecuencia(std::string_view Palabra) const;
    const std::vector<std::uint32_t>& vecinas(std::uint32_t Palabra);
    // Joins the groups of a and b unless they hold different valid RFCs and
    // the evidence is no shared key; true when they are (or were) one group.
    bool une(int a, int b, Evidencia Tipo);
    int raiz(int a);
    std::vector<std::uint32_t> rfcsDe(int Raiz) const;

    SeparaNombre m_separa;
    bool m_personas;                 // names of clients or suppliers: a person's surnames keep their order
    std::vector<size_t> m_apellidos; // work list of agregaNombre
    std::vector<int> m_ids;
    mutable std::vector<std::pair<int, int>> m_registroDe; // (identifier, record), sorted
    // Names: Latin-1 texts back to back.
    std::string m_nombres;
    std::vector<std::uint32_t> m_inicioNombre {0};
    // Words of each name, sorted by number; and in the order written, with ConPunto.
    std::vector<std::uint32_t> m_palabras;
    std::vector<std::uint32_t> m_inicioPalabras {0};
    std::vector<std::uint32_t> m_orden;
    std::vector<std::uint64_t> m_hashJunto; // per name: its words joined without spaces
    std::unordered_map<std::string, std::uint32_t, HashVista, std::equal_to<>> m_diccionario;
    std::vector<const std::string*> m_textoPalabra;
    // Keys and RFCs: normalised texts back to back, with (hash, number of the text).
    std::string m_claves, m_rfcs;
    std::vector<std::uint32_t> m_inicioClave {0}, m_inicioRfc {0};
    std::vector<std::pair<std::uint64_t, std::uint32_t>> m_llavesClave, m_llavesRfc;
    std::vector<std::uint32_t> m_registroClave, m_registroRfc;
    // Valid RFCs: each record's (SinRfc when none), numbered by their text.
    static constexpr std::uint32_t SinRfc = 0xFFFFFFFFu;
    static constexpr std::uint32_t VariosRfc = 0x80000000u; // in m_rfcGrupo: an index into m_rfcsVarios
    std::vector<std::uint32_t> m_rfcDe;
    std::unordered_map<std::string, std::uint32_t, HashVista, std::equal_to<>> m_numeroRfc;
    std::vector<const std::string*> m_textoRfc;
    // Per group root while grouping: its valid RFC, SinRfc, or VariosRfc | index of its list.
    std::vector<std::uint32_t> m_rfcGrupo;
    std::vector<std::vector<std::uint32_t>> m_rfcsVarios;

    std::vector<int> m_padre;
    std::vector<int> m_unicos; // one record of each name
    std::vector<Enlace> m_enlaces;
    // Per word: its part of a name's key (0: none, as for units) and whether it is of letters.
    std::vector<std::uint64_t> m_corta;
    std::vector<bool> m_letras;
    std::vector<std::uint32_t> m_nombresCon; // per word: how many names hold it
    std::vector<std::int8_t> m_conCodigo;    // per record: whether its name holds a code (-1: not known yet)
    // Words one typing mistake apart at their start, through the words with one of their first letters left out.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> m_borrados;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> m_vecinas;
    std::unordered_set<std::uint64_t> m_comparados;
};
