/*
 * Tests of the word-similarity helpers. DistanciaEdicion counts edits between two strings, an
 * exchanged neighbouring pair as one; Similitud turns that into a score, optionally ignoring case,
 * and SonSimilares asks whether the score is above UmbralSimilitud. PalabrasTexto splits a text
 * into sorted, distinct words and PalabrasOrdenadas keeps a sorted list without case-insensitive
 * duplicates. PalabrasSimilares works on the shared lists PalabrasBusqueda and
 * PalabrasEncontradas, so its fixture clears them around each test.
 */
#include "util/Similares.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The expected scores match 1 − distance / longer length: TORNILLO against TORNILO is 1 − 1/8 =
// 0.875, caja against CAJA compared exactly is 1 − 4/4 = 0, and two empty strings give 1.
TEST(Similitud, Table)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        bool ignora;
        double esperado;
    } casos[] = {
        {u"TORNILLO", u"TORNILO", true, 0.875},
        {u"CAJA", u"CAJAS", true, 0.8},
        {u"", u"", true, 1.0},
        {u"", u"", false, 1.0},
        {u"CLAVO", u"CALVO", true, 0.8},
        {u"caja", u"CAJA", true, 1.0},
        {u"caja", u"CAJA", false, 0.0},
        {u"Caño", u"CAÑO", true, 1.0},
        {u"abc", u"", true, 0.0},
        {u"aba", u"bab", false, 2.0 / 3.0},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(Similitud(QStringView(c.a), QStringView(c.b), c.ignora), c.esperado)
            << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
}

// An exchange of neighbouring letters counts as one edit, as in CLAVO/CALVO and ab/ba, and the
// distance is the same in both directions.
TEST(DistanciaEdicion, Table)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
        int esperado;
    } casos[] = {
        {u"aba", u"bab", 1}, // the exchanged pair takes the diagonal itself
        {u"bab", u"aba", 1},
        {u"CLAVO", u"CALVO", 1},
        {u"TORNILLO", u"TORNILO", 1},
        {u"", u"", 0},
        {u"abc", u"", 3},
        {u"", u"abc", 3},
        {u"abc", u"abc", 0},
        {u"ab", u"ba", 1},
        {u"kitten", u"sitting", 3},
        {u"caja", u"CAJA", 4}, // compared exactly
        {u"abcdef", u"azcdez", 2},
        {u"GALVANIZADO", u"CLAVO", 8},
    };
    for (const auto& c : casos)
        EXPECT_EQ(DistanciaEdicion(QStringView(c.a), QStringView(c.b)), c.esperado)
            << QString::fromUtf16(c.a).toStdString() << " / " << QString::fromUtf16(c.b).toStdString();
}

TEST(SonSimilares, ThresholdIsStrict)
{
    // 20 characters 7 apart: exactly 0.65, which is not enough; 6 apart is.
    const QString base(20, QLatin1Char('A'));
    const QString siete = QString(13, QLatin1Char('A')) + QString(7, QLatin1Char('B'));
    const QString seis = QString(14, QLatin1Char('A')) + QString(6, QLatin1Char('B'));
    EXPECT_DOUBLE_EQ(Similitud(base, siete, true), 0.65);
    EXPECT_FALSE(SonSimilares(base, siete));
    EXPECT_TRUE(SonSimilares(base, seis));
    // Two empty strings score 1 and so count as similar; clavo against CALVO ignores case and
    // scores 0.8.
    EXPECT_TRUE(SonSimilares(u"", u""));
    EXPECT_TRUE(SonSimilares(u"clavo", u"CALVO"));
    EXPECT_FALSE(SonSimilares(u"clavo", u"GALVANIZADO"));
}

// The fast test must agree with the plain formula everywhere: random words
// over a small alphabet (so that they share much) of assorted lengths.
TEST(SonSimilares, AgreesWithSimilitud)
{
    // A fixed seed makes any failing pair reproducible from run to run.
    std::mt19937 random(20240229);
    const QString alfabeto = QStringLiteral("abcABñÑ");
    // Words are 0 to 13 letters from an alphabet holding ñ and Ñ, so case folding of non-ASCII
    // letters is exercised too.
    auto palabra = [&] {
        QString w;
        const int largo = int(random() % 14);
        for (int i = 0; i < largo; ++i)
            w.append(alfabeto[int(random() % alfabeto.size())]);
        return w;
    };
    int similares = 0;
    for (int n = 0; n < 20000; ++n) {
        const QString a = palabra();
        // Two times in three b is a fresh word; otherwise it is a with its last letter replaced by
        // b (just b when a is empty), which keeps many pairs above the threshold.
        const QString b = random() % 3 ? palabra() : a.left(a.size() - 1) + QStringLiteral("b");
        const bool esperado = Similitud(a, b, true) > UmbralSimilitud;
        similares += esperado;
        ASSERT_EQ(SonSimilares(a, b), esperado) << a.toStdString() << " / " << b.toStdString();
        // SonSimilaresMinusculas is given words already lowercased and must reach the same answer.
        ASSERT_EQ(SonSimilaresMinusculas(a.toLower(), b.toLower()), esperado) << a.toStdString() << " / " << b.toStdString();
    }
    EXPECT_GT(similares, 1000); // both answers were exercised
}

// Per the table, words split at commas, spaces, tabs, newlines and carriage returns, come back
// sorted, and those under three characters are dropped; in a"b c" the quote inside a word stays a
// letter and c" is too short.
TEST(PalabrasTexto, SplitsLikeACommaSeparatedText)
{
    const struct {
        const char16_t* texto;
        QStringList esperado;
    } casos[] = {
        {u"uno,dos  tres", {"dos", "tres", "uno"}},
        {u"\"tornillo largo\",clavo", {"clavo", "tornillo largo"}},
        {u"\"ab\"\"cd\"", {"ab\"cd"}},
        {u"\"abc\"def", {"abc", "def"}},
        {u"\"abc def", {"abc def"}},          // an unclosed quote runs to the end
        {u"ab, x, yz, abc,,", {"abc"}},        // words of one or two characters are left out
        {u"Caja caja CAJA cajas", {"Caja", "cajas"}}, // case-insensitive duplicates: the first stays
        {u"uno\tdos\ntres\rcuatro", {"cuatro", "dos", "tres", "uno"}},
        {u"uno\u00A0dos", {"uno\u00A0dos"}}, // a no-break space is not a blank
        {u"  ", {}},
        {u"", {}},
        {u"a\"b c\"", {"a\"b"}},
    };
    // One PalabrasTexto is reused for every case, so each separa() must replace the previous words
    // rather than add to them.
    PalabrasTexto palabras;
    for (const auto& c : casos) {
        palabras.separa(QStringView(c.texto));
        EXPECT_EQ(palabras.lista(), c.esperado) << QString::fromUtf16(c.texto).toStdString();
    }
    palabras.separa(u"Tornillo Ñandú");
    ASSERT_EQ(palabras.count(), 2);
    EXPECT_EQ(palabras.minusculas(0), QStringLiteral("tornillo"));
    EXPECT_EQ(palabras.minusculas(1), QStringLiteral("ñandú"));
}

TEST(PalabrasOrdenadas, SortedWithoutDuplicates)
{
    // add() refuses clavo after CLAVO, keeping the first spelling, and indexOf matches regardless
    // of case; TORNILLO sorts before TORNILO since L comes before O.
    PalabrasOrdenadas lista;
    EXPECT_TRUE(lista.add(QStringLiteral("TORNILO")));
    EXPECT_TRUE(lista.add(QStringLiteral("CLAVO")));
    EXPECT_TRUE(lista.add(QStringLiteral("TORNILLO")));
    EXPECT_FALSE(lista.add(QStringLiteral("clavo")));
    EXPECT_EQ(lista.lista(), (QStringList{"CLAVO", "TORNILLO", "TORNILO"}));
    EXPECT_EQ(lista.minusculas(1), QStringLiteral("tornillo"));
    EXPECT_EQ(lista.indexOf(u"Tornilo"), 2);
    EXPECT_EQ(lista.indexOf(u"PIJA"), -1);
    lista.clear();
    EXPECT_TRUE(lista.isEmpty());
}

class PalabrasSimilaresTest : public ::testing::Test {
protected:
    // Both lists are globals read and written by PalabrasSimilares, so they are cleared before and
    // after each test to keep tests from seeing each other's words.
    void SetUp() override { limpia(); }
    void TearDown() override { limpia(); }
    static void limpia()
    {
        PalabrasBusqueda.clear();
        PalabrasEncontradas.clear();
    }
    // Replaces the search list; PalabrasBusqueda keeps its words sorted, so the order given here
    // doesn't matter.
    static void busca(const QStringList& palabras)
    {
        PalabrasBusqueda.clear();
        for (const QString& p : palabras)
            PalabrasBusqueda.add(p);
    }
};

// Per the table, each search word in sorted order takes the first unused text word scoring above
// 0.65 ignoring case, and the search stops with false at the first word that finds none; JARDIN
// against jardín scores 1 − 1/6 and is found as JARDÍN.
TEST_F(PalabrasSimilaresTest, Table)
{
    const struct {
        QStringList busqueda;
        const char16_t* texto;
        bool esperado;
        QStringList encontradas;
    } casos[] = {
        {{"CLAVO"}, u"CALVO GALVANIZADO", true, {"CALVO"}},
        {{"TORNILO"}, u"Tornillo 3/8 galv", true, {"TORNILLO"}},
        {{"CAJA"}, u"cajas, Caja", true, {"CAJA"}}, // words are tried in sorted order
        // Both search words resemble the one word; the first in order takes it.
        {{"TORNILO", "TORNILLO"}, u"TORNILLO 3/8", false, {"TORNILLO"}},
        {{"TORNILO", "TORNILLO"}, u"TORNILLO TORNILO", true, {"TORNILLO", "TORNILO"}},
        {{"TORNILLO"}, u"TO NI LL", false, {}}, // only two-character words
        {{"AB"}, u"AB CD", false, {}},
        {{"CLAVO", "PIJA"}, u"CLAVO GALV", false, {"CLAVO"}}, // stops at the first miss
        {{"PIJA", "CLAVO"}, u"CLAVO GALV", false, {"CLAVO"}}, // searched in sorted order, not as given
        {{}, u"", true, {}},
        {{}, u"lo que sea", true, {}},
        {{"MANGUERA"}, u"\"manguera jardín\" verde", false, {}}, // quotes make one long word
        {{"JARDIN"}, u"manguera jardín", true, {"JARDÍN"}},
    };
    for (const auto& c : casos) {
        busca(c.busqueda);
        // Found words accumulate across calls, so the list is emptied before each case.
        PalabrasEncontradas.clear();
        EXPECT_EQ(PalabrasSimilares(QStringView(c.texto)), c.esperado)
            << c.busqueda.join(',').toStdString() << " in " << QString::fromUtf16(c.texto).toStdString();
        EXPECT_EQ(PalabrasEncontradas, c.encontradas) << QString::fromUtf16(c.texto).toStdString();
    }
}

// The search written the plain way, word list by word list, must give the
// same answers and the same found words as the buffered one.
TEST_F(PalabrasSimilaresTest, AgreesWithThePlainSearch)
{
    std::mt19937 random(7);
    const QStringList vocabulario{"TORNILLO", "tornilo", "CLAVO", "calvo", "CAJA", "cajas", "3/8", "de",
                                  "GALVANIZADO", "galbanizado", "Pija", "PIJAS", "\"caja roja\"", "ñandú"};
    auto texto = [&] {
        QStringList partes;
        const int n = int(random() % 6);
        for (int i = 0; i < n; ++i)
            partes.append(vocabulario[int(random() % vocabulario.size())]);
        return partes.join(random() % 2 ? QStringLiteral(" ") : QStringLiteral(", "));
    };
    PalabrasTexto separador;
    for (int n = 0; n < 3000; ++n) {
        busca({});
        const int buscadas = int(random() % 3);
        for (int i = 0; i < buscadas; ++i)
            PalabrasBusqueda.add(vocabulario[int(random() % vocabulario.size())].toUpper());
        const QString t = texto();

        separador.separa(t);
        QStringList libres = separador.lista();
        QStringList esperadas;
        bool esperado = true;
        // Search words, in PalabrasBusqueda order, each take the first remaining text word above
        // 0.65, and takeAt removes it so no text word answers two search words.
        for (const QString& buscada : PalabrasBusqueda) {
            qsizetype tomada = -1;
            for (qsizetype i = 0; i < libres.size() && tomada < 0; ++i)
                if (Similitud(buscada, libres[i], true) > 0.65)
                    tomada = i;
            if (tomada < 0) {
                esperado = false;
                break;
            }
            esperadas.append(libres.takeAt(tomada).toUpper());
        }

        PalabrasEncontradas.clear();
        ASSERT_EQ(PalabrasSimilares(t), esperado) << t.toStdString();
        ASSERT_EQ(PalabrasEncontradas, esperadas) << t.toStdString();
    }
}

// The found list grows across calls: the miss on MARTILLO adds nothing, and CLAVO is matched again
// in the third text because each call starts from the whole search list.
TEST_F(PalabrasSimilaresTest, FoundWordsAccumulateAcrossRows)
{
    busca({"CLAVO"});
    EXPECT_TRUE(PalabrasSimilares(u"CALVO"));
    EXPECT_FALSE(PalabrasSimilares(u"MARTILLO"));
    EXPECT_TRUE(PalabrasSimilares(u"clavos"));
    EXPECT_EQ(PalabrasEncontradas, (QStringList{"CALVO", "CLAVOS"}));
}

}
