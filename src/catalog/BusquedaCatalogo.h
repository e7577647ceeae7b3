#pragma once
// The search of a catalogue list: which rows of the list's memory table pass
// the status filter and the words typed in the search box, and which
// characters of a cell are highlighted. No widgets: the list window hands it
// what the user typed and chose, installs acepta() as the table's filter and
// calls Aplica() for a filter pass.
//
// A row passes when
//  1. with a status filter entry 1..n chosen, its status code is that entry's;
//  2. and there are no search words, or
//  3. (a searched field other than the key) the field's text in upper case
//     holds every search word, each word taking an occurrence of its own
//     (ContieneTodas); failing that, with similar words on, the similar-word
//     test PalabrasSimilares accepts the field's text;
//  4. (the key field) one of the key's pieces between '^', as stored, holds
//     every search word the same way; never similar words.
//
// The similar-word test runs over an index of the column's distinct words
// (built on the first similar search of a field), and the exact test over the
// stored Latin-1 text; both give the very answers, and the similar test the
// very found words in the very order, of the plain routines. A pass whose
// words only grew from the last one (similar words off) tests only the rows
// the last pass let through.
//
// Each search keeps its own search words and found words, and lends them to
// the shared lists PalabrasBusqueda and PalabrasEncontradas around a pass, so
// that two open lists do not mix their words.

#include "catalog/FirmasTexto.h"
#include "catalog/IndicePalabras.h"
#include "util/Similares.h"

#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <unordered_map>
#include <vector>

class MemTable;

class BusquedaCatalogo {
public:
    // Highlight colours in blue-green-red order.
    static constexpr quint32 ColorExacto = 0x99FDF6;  // a pale yellow
    static constexpr quint32 ColorSimilar = 0xF1D9FF; // a pale pink

    struct Resalte {
        int Inicio = 0; // first character in the text
        int Largo = 0;
        quint32 Color = ColorExacto;
        friend bool operator==(const Resalte&, const Resalte&) = default;
    };

    explicit BusquedaCatalogo(MemTable& Tabla);
    ~BusquedaCatalogo();
    BusquedaCatalogo(const BusquedaCatalogo&) = delete;
    BusquedaCatalogo& operator=(const BusquedaCatalogo&) = delete;

    MemTable& tabla() const { return m_tabla; }

    // Status filter: the status field and the code that each filter entry
    // 1..n selects. Entry 0 ("Todos") and any index outside 1..n let every
    // row through.
    void setEstatus(int Campo, const QStringList& Codigos);
    void setFiltroIndex(int Index);
    int FiltroIndex() const { return m_filtroIndex; }

    // The field searched (FieldIndex); Clave when it is the key field.
    void setCampo(int FieldIndex, bool Clave);
    int FieldIndex() const { return m_campo; }
    bool esClave() const { return m_clave; }

    // The search text changed: ListaP := its words (SeparaPalabras at each
    // space, upper case), the found words emptied, and, when LlenaSimilares
    // (the similar-words box is checked), the search words := the words of
    // ListaP longer than two characters.
    void CambiaTexto(const QString& Texto, bool LlenaSimilares);
    // The similar-words box was clicked: bSimilar := Marcado, the found words
    // emptied and, when Marcado, the search words filled from ListaP.
    void CambiaSimilar(bool Marcado);
    // bSimilar alone (taken from the box when the window is shown).
    void setSimilar(bool On);
    bool Similar() const { return m_similar; }

    const QStringList& ListaP() const { return m_listaP; }
    const PalabrasOrdenadas& Busqueda() const { return m_busqueda; }
    // The found words with repeats, in the order found, and each once in the
    // order first found.
    const QStringList& Encontradas() const { return m_encontradas; }
    const QStringList& EncontradasUnicas() const;

    // The table's filter event.
    bool acepta(int Row);
    // A filter pass over the table (only over the rows shown when the words
    // only grew); afterwards the shared word lists hold this search's.
    void Aplica();
    // Forgets what was computed from the rows (the table was reloaded or a
    // row changed).
    void Invalida();
    // Builds the similar-word index of the searched field now (a loader may
    // do it after the rows are in, rather than on the first keystroke).
    void PreparaIndice();
    // The words and signatures of the rows added since (a loader calls it
    // as rows arrive); the list of texts per word waits for a similar search.
    void ExtiendeIndice();
    // The rows a load expects in all: the word index and the signatures take
    // their room at once rather than doubling (and copying) on the way.
    void ReservaIndice(int Renglones);
    // The rows came in batches, each tested as it arrived: one pass in the
    // list's order, so that the found words come in that order, as after a
    // search on the whole table. The answers are kept: no row is tested again.
    void RepasaEnOrden();

    // Highlights of the searched column's cell (not the key while searching
    // by key): each search word at its first occurrence in the upper-cased
    // text not highlighted yet (looking on up to ten times, each within the
    // 100 characters after the last), in pale yellow; then, with similar
    // words on, each found word at its first occurrence when that starts the
    // text or follows a space and is not highlighted yet, in pale pink.
    std::vector<Resalte> ResaltaTexto(const QString& Texto) const;
    // The key cell while searching by key: the first piece holding every
    // search word (the last when none does; the text up to the first '^'
    // without search words), and the search words' highlights in it.
    QString PiezaClave(const QString& Clave, std::vector<Resalte>* Resaltes) const;

    // Figures for the benchmark: bytes of the similar-word index, and the
    // number of filter calls answered without the fast paths.
    qint64 memoriaIndice() const { return m_indice.memoryUsage() + m_firmas.memoryUsage(); }
    qint64 llamadasLentas() const { return m_lentas; }

private:
    struct PorTexto {
        qint8 acepta = -1; // -1 not computed yet
        QStringList agregadas;
    };
    struct Pasada {
        bool valida = false;
        int campo = -1;
        bool clave = false;
        int filtroIndex = 0;
        QStringList listaP;
    };

    void cambia(); // the search changed: what was prepared no longer holds
    // The searched field has a word index (a text field of the table's own):
    // the index and signatures are those of that field. False otherwise.
    bool indiceDelCampo();
    bool extiendeDelCampo();
    void vaciaEncontradas();
    void llenaBusqueda();
    void prepara();
    void preparaSimilares();
    // The signatures and the word index are of the searched field.
    void delCampo();
    void extiendeIndice(int Row);
    void extiendeMascaras();
    void marcaCandidatas();
    const std::vector<std::uint8_t>& parecidas(const QString& Palabra);
    // A row's answer: Pasa or NoPasa, with ConPalabras when the similar-word
    // test took words of it (they go to the found words when the pass
    // reaches the row).
    enum : quint8 { Pasa = 1, NoPasa = 2, ConPalabras = 4 };
    quint8 calcula(int Row);
    void guarda(int Row);
    void calculaBloque(int Row);
    void calculaFilas(std::vector<int> Rows);
    void repiteEncontradas(int Row);
    bool pasaEstatus(int Row);
    bool aceptaClave(int Row);
    const PorTexto& porTexto(int Row);
    bool exacta(QAnyStringView Texto);
    bool exactaLatin1(const unsigned char* Texto, qsizetype Largo);
    bool exactaFila(int Row);
    void extiendeFirmas(int Row);
    // The words taken go to Destino when given; Tomadas counts them.
    bool similar(int Row, QStringList* Destino, int& Tomadas);
    bool similarSimple(QAnyStringView Texto, QStringList* Destino);
    bool puedeEstrechar() const;
    bool campoInterno() const;

    MemTable& m_tabla;
    QMetaObject::Connection m_conexion;

    int m_campoEstatus = -1;
    QStringList m_codigos;
    int m_filtroIndex = 0;
    int m_campo = -1;
    bool m_clave = false;
    bool m_similar = false;
    QStringList m_listaP;
    PalabrasOrdenadas m_busqueda;
    QStringList m_encontradas;
    mutable QStringList m_unicas;
    mutable QSet<QString> m_unicasVistas;
    mutable qsizetype m_unicasHasta = 0;

    // Prepared for the current search.
    bool m_listo = false;
    bool m_hayVacia = false;
    bool m_estatusActivo = false;
    bool m_estatusInterno = false;
    bool m_interno = false;            // the searched field keeps each distinct text once
    QString m_codigo;
    std::vector<qint8> m_estatusPorId; // interned status: id -> passes (-1 unknown)
    std::vector<PorTexto> m_porTexto;  // interned searched field: id -> result
    // The answers of 64 stored rows, a bit each.
    struct Respuestas {
        quint64 calculadas = 0;
        quint64 pasan = 0;
        quint64 conPalabras = 0;
    };
    std::vector<Respuestas> m_respuestas;
    // The words the similar test took of the rows it tested ahead of the
    // pass: per row an offset into m_tomadas (a count, then the words).
    std::unordered_map<int, quint32> m_tomadasDe;
    std::vector<quint32> m_tomadas;
    bool m_indiceUsable = false;       // masks below match the index and the words
    std::vector<quint32> m_porMinuscula; // lower-case word -> bit k: similar to search word k
    std::vector<quint32> m_mascaras;     // the same by written word
    std::vector<quint64> m_candidatas;   // stored rows worth the similar test, a bit each
    int m_candidatasHasta = 0;           // rows the bits cover

    const MayusculasLatin1* m_mayusculas;
    FirmasTexto::Firma m_firma;        // what the exact test asks of a text
    FirmasTexto m_firmas;              // of the searched field's texts, by stored row
    int m_firmasCampo = -1;
    IndicePalabras m_indice;
    int m_indiceCampo = -1;
    // Similarity of a search word (lower case) to each lower-case word of the
    // index, kept for the words of the last searches.
    struct Parecidas {
        QString palabra;
        std::vector<std::uint8_t> si;
    };
    std::vector<Parecidas> m_parecidas;

    Pasada m_ultima;
    QString m_resto;
    std::vector<char16_t> m_buffer;
    qint64 m_lentas = 0;
};
