// The catalogue search on memory tables built in the test: the cases of the
// list windows, and the fast paths against the plain rules row by row.
#include "catalog/BusquedaCatalogo.h"
#include "platform/MemTable.h"
#include "util/Similares.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The rules as written, one row at a time, with the shared word lists.
struct Referencia {
    int campo = 2;
    bool clave = false;
    bool similar = false;
    int filtroIndex = 0;
    QStringList codigos;
    QStringList listaP;

    static bool consume(QString texto, const QStringList& palabras)
    {
        for (const QString& p : palabras) {
            const qsizetype i = p.isEmpty() ? -1 : texto.indexOf(p);
            if (i < 0)
                return false;
            texto.remove(i, p.size());
        }
        return true;
    }

    void texto(const QString& t)
    {
        listaP.clear();
        qsizetype inicio = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] == u' ') {
                listaP << t.mid(inicio, i - inicio).toUpper();
                inicio = i + 1;
            }
        }
        if (inicio < t.size())
            listaP << t.mid(inicio).toUpper();
        PalabrasBusqueda.clear();
        for (const QString& p : listaP) {
            if (p.size() > 2)
                PalabrasBusqueda.add(p);
        }
        PalabrasEncontradas.clear();
    }

    bool acepta(const MemTable& t, int row) const
    {
        if (filtroIndex >= 1 && filtroIndex <= codigos.size() && t.asString(row, 5) != codigos[filtroIndex - 1])
            return false;
        if (listaP.isEmpty())
            return true;
        const QString s = t.asString(row, campo);
        if (clave) {
            for (const QString& pieza : s.split(u'^')) {
                if (consume(pieza, listaP))
                    return true;
            }
            return false;
        }
        if (consume(s.toUpper(), listaP))
            return true;
        return similar && PalabrasSimilares(s);
    }

    // The rows a pass lets through, in the table's order, and the found words.
    std::vector<int> pasada(const MemTable& t, std::vector<int> orden) const
    {
        std::vector<int> out;
        for (int r : orden) {
            if (acepta(t, r))
                out.push_back(r);
        }
        return out;
    }
};

// An article-like table: id, key, name, interned line, interned status.
struct Tabla {
    MemTable t;
    explicit Tabla(bool lineaInterna = true)
    {
        t.addField("ID", FieldType::Integer);
        t.addField("CLAVE", FieldType::String, 300);
        t.addField("NOMBRE", FieldType::String, 100);
        FieldDef linea;
        linea.name = "LINEA";
        linea.size = 50;
        linea.interned = lineaInterna;
        t.addField(linea);
        t.addField("UNIDAD", FieldType::String, 5);
        FieldDef estatus;
        estatus.name = "ESTATUS";
        estatus.size = 1;
        estatus.interned = true;
        t.addField(estatus);
        t.open();
    }
    void add(int id, const QString& clave, const QString& nombre, const QString& linea = {},
             const QString& estatus = QStringLiteral("A"))
    {
        t.appendRecord({id, clave, nombre, linea, QString(), estatus});
    }
    std::vector<int> ids()
    {
        std::vector<int> out;
        for (int r : t.visibleRows())
            out.push_back(t.asInteger(r, 0));
        return out;
    }
};

struct Lista {
    Tabla datos;
    BusquedaCatalogo busqueda {datos.t};
    bool marcado = false;

    explicit Lista(bool lineaInterna = true)
        : datos(lineaInterna)
    {
        busqueda.setEstatus(5, {"A", "C", "V", "S", "B"});
        busqueda.setCampo(2, false);
        datos.t.setOnFilter([this](int row) { return busqueda.acepta(row); });
        datos.t.setFiltered(true);
    }
    void similares(bool on)
    {
        marcado = on;
        busqueda.CambiaSimilar(on);
        busqueda.Aplica();
    }
    std::vector<int> busca(const QString& texto)
    {
        busqueda.CambiaTexto(texto, marcado);
        busqueda.Aplica();
        return datos.ids();
    }
};

void ferreteria(Tabla& d)
{
    d.add(1, "TOR-038", "TORNILLO 3/8", "TORNILLERIA");
    d.add(2, "T38", "TORNILO 3/8", "TORNILLERIA");
    d.add(3, "TOR-003^tor-3", "TORNILLO GALVANIZADO 3 X 3", "TORNILLERIA");
    d.add(4, "CLV-1", "CLAVO CON CABEZA", "CLAVOS", "B");
    d.add(5, "CALV-2", "CALVO GALVANIZADO", "CLAVOS");
    d.add(6, "pij-1", "Pija para lámina 3 x 1", "", "C");
    d.add(7, "", "", "TORNILLERIA");
}

using Ids = std::vector<int>;

TEST(BusquedaCatalogo, WordsConsumeAnOccurrenceEachInAnyOrder)
{
    Lista l;
    ferreteria(l.datos);
    const struct {
        const char* texto;
        Ids esperado;
    } casos[] = {
        {"", {1, 2, 3, 4, 5, 6, 7}},
        {"TORNILLO 3", {1, 3}},
        {"3 TORNILLO", {1, 3}},
        {"3 3", {3}},
        {"3 3 3", {}},
        {"tornillo", {1, 3}},       // typed in lower case: upper-cased like the names
        {"TORNILLO  3", {}},        // two spaces: an empty word, found nowhere
        {" TORNILLO", {}},
        {"TORNILLO ", {1, 3}},      // nothing after a trailing space
        {"LAMINA", {}},             // accents are compared as they are
        {"LÁMINA", {6}},
        {"ZZZ", {}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(l.busca(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

TEST(BusquedaCatalogo, SimilarWordsRescueRowsTheExactTestRefuses)
{
    Lista l;
    ferreteria(l.datos);
    l.similares(true);
    // TORNILO 3/8 resembles TORNILLO; "3" is too short to be a search word.
    EXPECT_EQ(l.busca("TORNILLO 3"), (Ids {1, 2, 3}));
    EXPECT_EQ(l.busqueda.Encontradas(), QStringList {"TORNILO"});
    // Two spaces: the exact test fails everywhere, similar words still work.
    EXPECT_EQ(l.busca("TORNILLO  3"), (Ids {1, 2, 3}));
    EXPECT_EQ(l.busqueda.Encontradas(), (QStringList {"TORNILLO", "TORNILO", "TORNILLO"}));
    EXPECT_EQ(l.busqueda.EncontradasUnicas(), (QStringList {"TORNILLO", "TORNILO"}));
    // CLAVO and CALVO are one exchange apart; GALVANIZADO is not CLAVO.
    EXPECT_EQ(l.busca("CLAVO"), (Ids {4, 5}));
    // Short words only: no search word, so every row passes.
    EXPECT_EQ(l.busca("3"), (Ids {1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(l.busqueda.Encontradas().isEmpty());
    // The shared lists hold this search's words after the pass.
    l.busca("CLAVO");
    EXPECT_EQ(PalabrasBusqueda.lista(), QStringList {"CLAVO"});
    EXPECT_EQ(PalabrasEncontradas, l.busqueda.Encontradas());
    // Unticking the box: exact only again.
    l.similares(false);
    EXPECT_EQ(l.datos.ids(), (Ids {4}));
}

TEST(BusquedaCatalogo, StatusFilterComesFirst)
{
    Lista l;
    ferreteria(l.datos);
    l.similares(true);
    l.busqueda.setFiltroIndex(5); // "Solo baja"
    EXPECT_EQ(l.busca(""), (Ids {4}));
    // CALVO GALVANIZADO would be found through CALVO, but its status is A:
    // it is not tested at all, so nothing of it is found.
    EXPECT_EQ(l.busca("CLAVO"), (Ids {4}));
    EXPECT_TRUE(l.busqueda.Encontradas().isEmpty());
    l.busqueda.setFiltroIndex(2);
    l.busqueda.Aplica();
    EXPECT_EQ(l.datos.ids(), Ids {});
    l.busqueda.setFiltroIndex(0); // "Todos"
    l.busqueda.Aplica();
    EXPECT_EQ(l.datos.ids(), (Ids {4, 5}));
    l.busqueda.setFiltroIndex(9); // outside the entries: everything
    l.busqueda.Aplica();
    EXPECT_EQ(l.datos.ids(), (Ids {4, 5}));
}

TEST(BusquedaCatalogo, KeySearchSplitsAtCaretComparesAsStoredAndNeverSimilar)
{
    Lista l;
    ferreteria(l.datos);
    l.similares(true);
    l.busqueda.setCampo(1, true);
    EXPECT_EQ(l.busca("TOR"), (Ids {1, 3}));
    EXPECT_EQ(l.busca("TOR 3"), (Ids {1, 3}));     // TOR-038 and TOR-003 each hold both
    EXPECT_EQ(l.busca("tor-3"), Ids {});            // the box upper-cases; keys are as stored
    EXPECT_EQ(l.busca("PIJ"), Ids {});
    EXPECT_EQ(l.busca("TOR-00 3"), (Ids {3}));
    EXPECT_EQ(l.busca("CLV-2"), Ids {});            // no similar keys
    EXPECT_TRUE(l.busqueda.Encontradas().isEmpty());
    EXPECT_EQ(l.busca("TOR  3"), Ids {});
    // All words must sit in one piece.
    l.datos.add(8, "AB^CD", "X");
    EXPECT_EQ(l.busca("AB CD"), Ids {});
    EXPECT_EQ(l.busca("CD"), (Ids {8}));
}

TEST(BusquedaCatalogo, SearchingAnInternedField)
{
    Lista l;
    ferreteria(l.datos);
    l.busqueda.setCampo(3, false);
    EXPECT_EQ(l.busca("TORNILLERIA"), (Ids {1, 2, 3, 7}));
    l.similares(true);
    EXPECT_EQ(l.busca("CLAVITOS"), (Ids {4, 5}));
    EXPECT_EQ(l.busqueda.Encontradas(), (QStringList {"CLAVOS", "CLAVOS"}));
}

TEST(BusquedaCatalogo, HighlightsWordsOnceEachThenFoundWordsAtWordStarts)
{
    Lista l;
    ferreteria(l.datos);
    using R = BusquedaCatalogo::Resalte;
    constexpr quint32 Y = BusquedaCatalogo::ColorExacto;
    constexpr quint32 P = BusquedaCatalogo::ColorSimilar;
    EXPECT_EQ(Y, 0x99FDF6u);
    EXPECT_EQ(P, 0xF1D9FFu);

    l.busca("3 3 X");
    // Both 3s: the second looks on past the first occurrence.
    EXPECT_EQ(l.busqueda.ResaltaTexto("Tornillo 3 x 3"),
              (std::vector<R> {{9, 1, Y}, {13, 1, Y}, {11, 1, Y}}));
    l.busca("3 3 3");
    EXPECT_EQ(l.busqueda.ResaltaTexto("3 x 3"), (std::vector<R> {{0, 1, Y}, {4, 1, Y}}));
    l.busca("A  B");
    EXPECT_EQ(l.busqueda.ResaltaTexto("A B"), (std::vector<R> {{0, 1, Y}, {2, 1, Y}}));

    l.similares(true);
    l.busca("TORNILLO 3/8");
    // Row 2 was rescued through 3/8 and TORNILO; a found word already
    // highlighted as typed is not drawn again.
    EXPECT_EQ(l.busqueda.EncontradasUnicas(), (QStringList {"3/8", "TORNILO"}));
    EXPECT_EQ(l.busqueda.ResaltaTexto("TORNILO 3/8 galvanizado"),
              (std::vector<R> {{8, 3, Y}, {0, 7, P}}));
    // A found word inside another word is not highlighted.
    EXPECT_EQ(l.busqueda.ResaltaTexto("XTORNILO"), std::vector<R> {});

    // The key cell: the piece holding the words, highlighted.
    l.busqueda.setCampo(1, true);
    l.busca("3 TOR");
    std::vector<R> r;
    EXPECT_EQ(l.busqueda.PiezaClave("AB^TOR-3^TOR-03", &r), "TOR-3");
    EXPECT_EQ(r, (std::vector<R> {{4, 1, Y}, {0, 3, Y}}));
    r.clear();
    EXPECT_EQ(l.busqueda.PiezaClave("AB^CD", &r), "CD"); // none: the last
    l.busca("");
    EXPECT_EQ(l.busqueda.PiezaClave("AB^CD", nullptr), "AB");
}

TEST(BusquedaCatalogo, HighlightsSitOnTheOriginalWhenUpperCaseChangesTheLength)
{
    Lista l;
    using R = BusquedaCatalogo::Resalte;
    constexpr quint32 Y = BusquedaCatalogo::ColorExacto;
    constexpr quint32 P = BusquedaCatalogo::ColorSimilar;
    // "Straße 3" reads "STRASSE 3" in upper case: one character more before the 3.
    l.busca("STRASSE 3");
    EXPECT_EQ(l.busqueda.ResaltaTexto("Straße 3"), (std::vector<R> {{0, 6, Y}, {7, 1, Y}}));
    EXPECT_EQ(l.busqueda.ResaltaTexto("ßß 3 ß"), (std::vector<R> {{3, 1, Y}}));
    // A match that ends inside "ß" takes the whole character.
    l.busca("AS");
    EXPECT_EQ(l.busqueda.ResaltaTexto("Maße"), (std::vector<R> {{1, 2, Y}}));
    l.busca("SE");
    EXPECT_EQ(l.busqueda.ResaltaTexto("Maße"), (std::vector<R> {{2, 2, Y}}));
    // Found words too, and the key's pieces.
    l.datos.add(1, "K", "STRASSE NUEVA");
    l.similares(true);
    l.busca("STRASE");
    ASSERT_EQ(l.busqueda.EncontradasUnicas(), (QStringList {"STRASSE"}));
    EXPECT_EQ(l.busqueda.ResaltaTexto("ß Straße"), (std::vector<R> {{2, 6, P}}));
    l.similares(false);
    l.busqueda.setCampo(1, true);
    l.busca("3");
    std::vector<R> r;
    EXPECT_EQ(l.busqueda.PiezaClave("ßß-3", &r), "ßß-3");
    EXPECT_EQ(r, (std::vector<R> {{3, 1, Y}}));
}

// ---------------------------------------------------------------- against the plain rules

QString palabraAlAzar(std::mt19937& azar)
{
    static const QStringList raices = {"TORNILLO", "tornilo", "Tuerca", "CLAVO", "CALVO", "GALVANIZADO", "ß",
                                       "Straße", "STRASSE", "Ñandú", "ÑANDU", "3/8", "3", "X", "aba", "bab",
                                       "\"DOBLE PASO\"", "A,B", "ÿ", "µm", "日本", "PIJA", "PIJAS", "LÁMINA"};
    QString w = raices[azar() % raices.size()];
    if (azar() % 4 == 0)
        w += QChar(u"AEIOSÁ"[azar() % 6]);
    if (azar() % 5 == 0 && w.size() > 2)
        w.remove(int(azar() % w.size()), 1);
    return w;
}

QString textoAlAzar(std::mt19937& azar, int palabras, const QString& separadores)
{
    QString t;
    for (int i = 0; i < palabras; ++i) {
        if (i > 0)
            t += separadores[int(azar() % separadores.size())];
        t += palabraAlAzar(azar);
    }
    return t;
}

void llenaAlAzar(Tabla& d, std::mt19937& azar, int filas)
{
    static const QStringList lineas = {"TORNILLERIA", "CLAVOS", "", "PINTURAS Y SOLVENTES", "Straße"};
    static const QStringList estatus = {"A", "B", "C", "V", "S", "Z"};
    MemUpdateScope suspende(d.t);
    for (int i = 0; i < filas; ++i) {
        const QString clave = textoAlAzar(azar, 1 + int(azar() % 3), "^^-");
        d.add(i, clave, textoAlAzar(azar, int(azar() % 6), "  ,\t"), lineas[azar() % lineas.size()],
              estatus[azar() % estatus.size()]);
    }
}

struct Cobertura {
    int parciales = 0;      // passes that kept some rows but not all
    int conEncontradas = 0; // passes that found similar words
};

void comparaConReferencia(Lista& l, Referencia& ref, const QString& texto, const char* donde, Cobertura& c)
{
    l.busqueda.CambiaTexto(texto, l.marcado);
    l.busqueda.Aplica();
    const std::vector<int> visibles = l.datos.t.visibleRows();
    const QStringList encontradas = l.busqueda.Encontradas();
    // The order the pass walked: the table's without filter.
    l.datos.t.setFiltered(false);
    const std::vector<int> orden = l.datos.t.visibleRows();
    l.datos.t.setFiltered(true);
    ref.texto(texto);
    ASSERT_EQ(visibles, ref.pasada(l.datos.t, orden)) << donde << " [" << texto.toStdString() << "]";
    ASSERT_EQ(encontradas, PalabrasEncontradas) << donde << " [" << texto.toStdString() << "]";
    c.parciales += !visibles.empty() && visibles.size() < orden.size();
    c.conEncontradas += !encontradas.isEmpty();
}

TEST(BusquedaCatalogo, FastPathsAgreeWithThePlainRulesOnRandomData)
{
    std::mt19937 azar(4242);
    for (bool lineaInterna : {true, false}) {
        Lista l(lineaInterna);
        llenaAlAzar(l.datos, azar, 1500);
        Referencia ref;
        Cobertura cobertura;
        ref.codigos = {"A", "C", "V", "S", "B"};
        for (int ronda = 0; ronda < 40; ++ronda) {
            ref.campo = 1 + int(azar() % 3);
            ref.clave = ref.campo == 1;
            ref.similar = azar() % 2;
            ref.filtroIndex = int(azar() % 7);
            l.busqueda.setCampo(ref.campo, ref.clave);
            l.busqueda.setFiltroIndex(ref.filtroIndex);
            l.marcado = ref.similar;
            l.busqueda.CambiaSimilar(ref.similar);
            if (azar() % 3 == 0)
                l.datos.t.sortBy(azar() % 2 ? "NOMBRE" : "ID", azar() % 2);
            // Typed one character at a time, then a few edits.
            const QString completo = textoAlAzar(azar, 1 + int(azar() % 3), "  ");
            for (qsizetype n = 1; n <= completo.size(); ++n)
                comparaConReferencia(l, ref, completo.left(n), "typing", cobertura);
            comparaConReferencia(l, ref, completo.left(completo.size() / 2), "deleting", cobertura);
        }
        // The data did exercise the paths: partial results, found words, and
        // the plain routines only for the odd texts.
        EXPECT_GT(cobertura.parciales, 100);
        EXPECT_GT(cobertura.conEncontradas, 50);
        EXPECT_GT(l.busqueda.memoriaIndice(), 0);

    }
}

// The box's contents after each edit of a sequence, each step's rows compared
// with a full filter pass of a search that never saw the earlier steps.
TEST(BusquedaCatalogo, EditSequencesGiveWhatAFullPassGives)
{
    struct Secuencia {
        const char* que;
        QStringList pasos;
    };
    const Secuencia secuencias[] = {
        {"typing", {"T", "TO", "TOR", "TORN", "TORNILLO", "TORNILLO ", "TORNILLO 3", "TORNILLO 3/", "TORNILLO 3/8"}},
        {"typing over the first word",
         {"TORNILLO 3", "C 3", "CL 3", "CLA 3", "CLAV 3", "CLAVO 3"}},
        {"typing over a middle word",
         {"TORNILLO GALVANIZADO 3", "TORNILLO G 3", "TORNILLO X 3", "TORNILLO 3 3"}},
        {"paste", {"", "CLAVO 3 PULGADAS", "GALVANIZADO", "3 X 3"}},
        {"deleting in the middle",
         {"TORNILLO GALVANIZADO 3", "TORNILLO GALVANIZAD 3", "TORNILLO  3", "TORNILLO 3", "TORNILL 3", "TORNILL"}},
        {"words grow again after a change", {"CLAVO", "CLAVO 3", "CALVO 3", "CALVO 3 ", "CALVO 3 P"}},
    };
    for (bool similares : {false, true}) {
        Lista l;
        ferreteria(l.datos);
        l.datos.add(8, "C-3", "CLAVO 3 PULGADAS", "CLAVOS");
        l.datos.add(9, "G-3", "CALVO GALVANIZADO 3 PULGADAS", "CLAVOS");
        l.similares(similares);
        for (const Secuencia& s : secuencias) {
            for (const QString& texto : s.pasos) {
                Lista completa;
                ferreteria(completa.datos);
                completa.datos.add(8, "C-3", "CLAVO 3 PULGADAS", "CLAVOS");
                completa.datos.add(9, "G-3", "CALVO GALVANIZADO 3 PULGADAS", "CLAVOS");
                completa.similares(similares);
                EXPECT_EQ(l.busca(texto), completa.busca(texto))
                    << s.que << " [" << texto.toStdString() << "] similares " << similares;
                EXPECT_EQ(l.busqueda.Encontradas(), completa.busqueda.Encontradas()) << s.que;
            }
        }
    }
}

TEST(BusquedaCatalogo, IndexFollowsRowsAddedAndChanged)
{
    Lista l;
    ferreteria(l.datos);
    l.similares(true);
    EXPECT_EQ(l.busca("CLAVO"), (Ids {4, 5}));
    l.datos.add(9, "N", "CLAVA DE ACERO");
    l.busqueda.Aplica();
    EXPECT_EQ(l.datos.ids(), (Ids {4, 5, 9}));
    // Change a row's name through the table.
    l.datos.t.locate("ID", 5);
    l.datos.t.edit();
    l.datos.t.fieldByName("NOMBRE").setString("BROCHA");
    ASSERT_TRUE(l.datos.t.post());
    l.busqueda.Aplica();
    EXPECT_EQ(l.datos.ids(), (Ids {4, 9}));
}

TEST(BusquedaCatalogo, GrowingWordsNarrowTheLastResultOnlyWithoutSimilarWords)
{
    Lista l;
    ferreteria(l.datos);
    int llamadas = 0;
    l.datos.t.setOnFilter([&](int row) {
        ++llamadas;
        return l.busqueda.acepta(row);
    });
    l.busca("T");
    llamadas = 0;
    EXPECT_EQ(l.busca("TO"), (Ids {1, 2, 3}));
    EXPECT_EQ(llamadas, 3); // only the rows T let through
    llamadas = 0;
    EXPECT_EQ(l.busca("TORNILLO"), (Ids {1, 3}));
    EXPECT_EQ(llamadas, 3);
    llamadas = 0;
    l.busca("TORNILL"); // shorter: every row again
    EXPECT_EQ(llamadas, 7);
    l.similares(true);
    llamadas = 0;
    l.busca("TORNILLO");
    EXPECT_EQ(llamadas, 7);
}

} // namespace
