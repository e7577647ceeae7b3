// The duplicate finder: how names, keys and RFCs are compared, the groups
// it forms from each kind of evidence, on tables of cases and on the
// fixture's planted duplicates.

#include "depuracion/Duplicados.h"
#include "depuracion/CargaDuplicados.h"
#include "depuracion/ComparaNombres.h"
#include "depuracion/VocabularioNombres.h"
#include "platform/FbTestDb.h"
#include "support/Installation.h"
#include "util/Similares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

struct CasoNombre {
    const char* a;
    const char* b;
    bool empresa;
    bool iguales;
};

class NombresIguales : public ::testing::TestWithParam<CasoNombre> { };

// Both names go through NombreNormalizado with the same flag, and the resulting strings are
// compared exactly, so "equal" here means identical normalized text rather than a similarity
// score. On failure both normalized forms are printed, separated by a bar, to show where they
// part.
TEST_P(NombresIguales, ComoLosComparaElBuscador)
{
    const CasoNombre& c = GetParam();
    const QString a = NombreNormalizado(QString::fromUtf8(c.a), c.empresa);
    const QString b = NombreNormalizado(QString::fromUtf8(c.b), c.empresa);
    EXPECT_EQ(a == b, c.iguales) << a.toStdString() << " | " << b.toStdString();
}

// Rows ending in false guard distinctions the normalizer must keep. Examples are "1.5" against
// "15", "3/8" against "3 8", and a KG against an LT. The company flag matters too: the same "SA DE
// CV" pair is equal with true and unequal with false.
INSTANTIATE_TEST_SUITE_P(
    Casos, NombresIguales,
    ::testing::Values(
        CasoNombre {"CEMENTO GRIS 50 KG", "CEMENTO GRIS 50KG", false, true},
        CasoNombre {"CEMENTO GRIS 50 KG", "cemento gris 50 kgs.", false, true},
        CasoNombre {"CEMENTO GRIS 50 KG", "GRIS,  CEMENTO - 50 KILOS", false, true},
        CasoNombre {"CAMIÓN DE ACERO", "camion de acero", false, true},
        CasoNombre {"MARTILLO DE UÑA 16 OZ", "MARTILLO DE UNA 16OZ", false, true},
        CasoNombre {"PINTURA 19 LT", "PINTURA 19 LITROS", false, true},
        CasoNombre {"CABLE CAL. 12", "CABLE CAL 12", false, true},
        CasoNombre {"AGUA 1.5 LT", "AGUA 1,5 LT", false, true}, CasoNombre {"AGUA 1.5 LT", "AGUA 15 LT", false, false},
        CasoNombre {"TORNILLO 3/8", "TORNILLO 3 8", false, false},
        CasoNombre {"TORNILLO 3/8", "TORNILLO 5/8", false, false},
        CasoNombre {"CEMENTO GRIS 50 KG", "CEMENTO GRIS 50 LT", false, false},
        CasoNombre {"ACEROS Y PERFILES DEL NORTE SA DE CV", "ACEROS Y PERFILES DEL NORTE", true, true},
        CasoNombre {"ACEROS Y PERFILES DEL NORTE, S.A. DE C.V.", "Aceros y Perfiles del Norte", true, true},
        CasoNombre {"CONSTRUCTORA DEL BAJIO S DE RL DE CV", "CONSTRUCTORA DEL BAJIO", true, true},
        CasoNombre {"ACEROS Y PERFILES DEL NORTE SA DE CV", "ACEROS Y PERFILES DEL NORTE", false, false},
        CasoNombre {"SA", "SA", true, true},
        // Lower case folds as upper case does: every accented vowel, Ü and Ñ.
        CasoNombre {"manguera jardín", "MANGUERA JARDIN", false, true},
        CasoNombre {"árbol éxito índigo óleo único", "ARBOL EXITO INDIGO OLEO UNICO", false, true},
        CasoNombre {"àèìòù âêîôû äëïöü", "AEIOU AEIOU AEIOU", false, true},
        CasoNombre {"pingüino cañón", "PINGUINO CANON", false, true},
        CasoNombre {"MANGUERA JARDÍN", "manguera jardin", false, true},
        // Small words, short forms with and without a point, units, numbers as words.
        CasoNombre {"LLAVE DE TUERCA 1/2", "LLAVE TUERCA 1/2", false, true},
        CasoNombre {"TORNILLO P/MADERA", "TORNILLO PARA MADERA", false, true},
        CasoNombre {"PEREZ & GOMEZ", "PEREZ Y GOMEZ", true, true},
        CasoNombre {"MATERIALES GOMEZ HNOS.", "MATERIALES GOMEZ HERMANOS", true, true},
        CasoNombre {"GPO. CONSTRUCTOR", "GRUPO CONSTRUCTOR", true, true},
        CasoNombre {"CABLE RJO", "CABLE ROJO", false, true}, CasoNombre {"PINTURA BLANCA", "PINTURA BCO.", false, true},
        CasoNombre {"TUBO 3/4\"", "TUBO 3/4 PULG", false, true},
        CasoNombre {"TUBO 3/4 PULGADAS", "TUBO 3/4 PULG.", false, true},
        CasoNombre {"MANGUERA 15 METROS", "MANGUERA 15 MTS", false, true},
        CasoNombre {"AZUCAR DOS KILOS", "AZUCAR 2 KG", false, true},
        CasoNombre {"TREINTA Y DOS PIEZAS", "32 PZAS", false, true},
        CasoNombre {"ACEITE UN LITRO", "ACEITE 1 LT", false, true},
        CasoNombre {"CLAVO 1 1/2", "CLAVO 1.5", false, true}, CasoNombre {"CLAVO 1-1/2", "CLAVO 1 1/2", false, true},
        CasoNombre {"BROCA 1/2", "BROCA 0.50", false, true}, CasoNombre {"AGUA 1,000 ML", "AGUA 1000 ML", false, true},
        CasoNombre {"BOTAS NO. 27", "BOTAS 27", false, true}, CasoNombre {"MALLA 6X6", "MALLA 6 X 6", false, true},
        CasoNombre {"ARQ. LUIS GOMEZ", "LUIS GOMEZ", true, true},
        CasoNombre {"ACEROS DEL NORTE S. A. DE C. V.", "ACEROS DEL NORTE", true, true},
        CasoNombre {"ACEROS DEL NORTE S. DE R. L. DE C. V.", "ACEROS DEL NORTE", true, true},
        CasoNombre {"LECHE S/AZUCAR", "LECHE SIN AZUCAR", false, true},
        // ... and what still keeps names apart.
        CasoNombre {"LECHE S/AZUCAR", "LECHE AZUCAR", false, false},
        CasoNombre {"MALLA 6X6 10/10", "MALLA 6X6 6/6", false, false},
        CasoNombre {"TUBO 3/4 PULG", "TUBO 3/4 MM", false, false},
        CasoNombre {"TUBO TIPO M 3/4", "TUBO TIPO L 3/4", false, false},
        CasoNombre {"AZUCAR DOS KILOS", "AZUCAR 3 KG", false, false},
        CasoNombre {"MARTILLO DE UÑA 16 OZ", "MARTILLO 16 OZ", false, false}));

// Every entry of the vocabulary's tables does what its table says.
TEST(TablasVocabulario, AbreviaturasUnidadesColoresYPalabrasVacias)
{
    // The string_views are not null-terminated, so each one is converted from Latin-1 with its
    // explicit size. Both are normalized with the same flag, false by default, and compared as
    // strings.
    auto igual = [](std::string_view a, std::string_view b, bool empresa = false) {
        return NombreNormalizado(QString::fromLatin1(a.data(), qsizetype(a.size())), empresa)
            == NombreNormalizado(QString::fromLatin1(b.data(), qsizetype(b.size())), empresa);
    };
    // Copies a string_view into a std::string so it can be joined with literals and the point
    // suffix by operator+.
    auto texto = [](std::string_view a) { return std::string(a); };
    // A short form is its whole word, with its point or without: the same
    // name, or (for a short form that starts its word) a name alike at 90 %
    // or more.
    for (const EntradaTabla& e : TablaAbreviaturas())
        for (const char* punto : {"", "."}) {
            // Each abbreviation is tried twice, bare and with a trailing point. For an entry X the
            // strings are "X FINO" and "X. FINO", each set against the canonical word followed by
            // " FINO".
            const std::string corta = texto(e.Palabra) + punto + " FINO";
            const std::string larga = texto(e.Canonica) + " FINO";
            // ComparaNombres is only the fallback. The expectation holds if the normalized names
            // are identical, or else if the comparator calls them alike with a certainty of 0.9 or
            // more.
            const ComparacionNombres c
                = ComparaNombres(QString::fromLatin1(corta.c_str()), QString::fromLatin1(larga.c_str()), false);
            EXPECT_TRUE(igual(corta, larga) || (c.Parecidos && c.Certeza >= 0.9)) << corta;
        }
    // Each unit spelling follows the figure 5, where a unit can stand, and must normalize to the
    // same text as its canonical form.
    for (const EntradaTabla& e : TablaUnidades())
        EXPECT_TRUE(igual("CABLE 5 " + texto(e.Palabra), "CABLE 5 " + texto(e.Canonica))) << e.Palabra;
    // Colours need no figure before them: "CABLE" plus the table word must equal "CABLE" plus its
    // canonical colour.
    for (const EntradaTabla& e : TablaColores())
        EXPECT_TRUE(igual("CABLE " + texto(e.Palabra), "CABLE " + texto(e.Canonica))) << e.Palabra;
    // A stop word between two words disappears: "TUBO <word> PVC" must normalize like "TUBO PVC".
    for (std::string_view v : TablaPalabrasVacias())
        EXPECT_TRUE(igual("TUBO " + texto(v) + " PVC", "TUBO PVC")) << v;
    // A single letter is a unit only after a figure.
    EXPECT_TRUE(igual("QUESO 5 G", "QUESO 5 GRAMOS"));
    // Here G follows a word, not a figure, so it must not be read as grams and the two names stay
    // different. The QUESO case above shows the opposite.
    EXPECT_FALSE(igual("PLAYERA TALLA G", "PLAYERA TALLA GRAMOS"));
}

// Each pair in TablaCosasDistintas must never be proposed as alike. Both argument orders are
// checked, so the result cannot depend on which record is passed first.
TEST(TablasVocabulario, LasCosasDistintasYLosNombresDePilaNoSeProponen)
{
    for (const EntradaTabla& e : TablaCosasDistintas()) {
        // The shared prefix "TIENDA " makes the two names differ only by the table word.
        const QString a
            = QStringLiteral("TIENDA ") + QString::fromLatin1(e.Palabra.data(), qsizetype(e.Palabra.size()));
        const QString b
            = QStringLiteral("TIENDA ") + QString::fromLatin1(e.Canonica.data(), qsizetype(e.Canonica.size()));
        EXPECT_FALSE(ComparaNombres(a, b, false).Parecidos) << e.Palabra << " / " << e.Canonica;
        EXPECT_FALSE(ComparaNombres(b, a, false).Parecidos) << e.Canonica << " / " << e.Palabra;
    }
    // Two first names are two people, however alike they look.
    const std::vector<std::string_view> nombres(TablaNombresPila().begin(), TablaNombresPila().end());
    // Counts the ordered pairs of different first names whose full names pass the plain similarity
    // filter, that is, the pairs that were actually checked.
    int pares = 0;
    // The pairs are ordered, so JULIO/JULIA and JULIA/JULIO are each tested and counted once.
    for (std::string_view a : nombres)
        for (std::string_view b : nombres) {
            if (a == b)
                continue;
            // Both sides carry the same surnames "RUIZ SOTO", so the first name is the only
            // difference.
            const QString na = QString::fromLatin1(a.data(), qsizetype(a.size())) + QStringLiteral(" RUIZ SOTO");
            const QString nb = QString::fromLatin1(b.data(), qsizetype(b.size())) + QStringLiteral(" RUIZ SOTO");
            // Pairs whose raw Similitud score is below 0.85 are skipped. Only names that plain
            // similarity would bring close are tested against ComparaNombres.
            if (Similitud(na, nb, true) < 0.85)
                continue;
            ++pares;
            EXPECT_FALSE(ComparaNombres(na, nb, true).Parecidos) << a << " / " << b;
        }
    // Requiring more than 50 pairs makes sure the loop tested real near-misses and did not pass
    // vacuously.
    EXPECT_GT(pares, 50); // JULIO / JULIA, ANGEL / ANGELA, MARIO / MARIA ...
}

// One row of the certainty table: two names, the company/person flag passed to ComparaNombres, and
// an inclusive range for the certainty.
struct CasoParecido {
    const char* a;
    const char* b;
    bool empresa;
    // Only hasta is checked to select the "not proposed" case, so a row with hasta 0 ignores
    // desde.
    double desde, hasta; // the certainty expected; 0, 0: not proposed
};

class NombresParecidos : public ::testing::TestWithParam<CasoParecido> { };

TEST_P(NombresParecidos, LaCertezaDiceCuantoSeParecen)
{
    const CasoParecido& c = GetParam();
    const ComparacionNombres r = ComparaNombres(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.empresa);
    // The not-proposed case checks only that Parecidos is false. The certainty and detail are
    // printed to diagnose a failure.
    if (c.hasta == 0) {
        EXPECT_FALSE(r.Parecidos) << r.Certeza << " " << r.Detalle.toStdString();
        return;
    }
    // A proposed pair must have Parecidos true and a certainty within [desde, hasta], both ends
    // included. For example, 0.9–0.95 is strong evidence and 0.7–0.89 is weaker.
    EXPECT_TRUE(r.Parecidos);
    EXPECT_GE(r.Certeza, c.desde) << r.Detalle.toStdString();
    EXPECT_LE(r.Certeza, c.hasta) << r.Detalle.toStdString();
}

// The bands in use are 0.9–0.95 for strong evidence, 0.7–0.89 for weaker, and 0.85–0.95 for an
// initial set against a full first name. Rows with 0, 0 must not be proposed at all.
INSTANTIATE_TEST_SUITE_P(
    Casos, NombresParecidos,
    ::testing::Values(
        // Strong evidence: written short, plural, gender of an adjective, same sound, joined words.
        CasoParecido {"TORN. HEXAGONAL GALV 1/4", "TORNILLO HEXAGONAL GALVANIZADO 1/4", false, 0.9, 0.95},
        CasoParecido {"TUERCA INOXIDABLE", "TUERCA INOX", false, 0.9, 0.95},
        CasoParecido {"GUANTES DE CARNAZA", "GUANTE CARNAZA", false, 0.9, 0.95},
        CasoParecido {"RONDANA GALVANIZADA", "RONDANA GALVANIZADO", false, 0.9, 0.95},
        CasoParecido {"JUAN CARLOS GONZALEZ", "JUAN CARLOS GONZALES", true, 0.9, 0.95},
        CasoParecido {"PORTA BROCAS 1/2", "PORTABROCAS 1/2", false, 0.9, 0.95},
        // Letters left out: a short form the tables do not hold.
        CasoParecido {"TRNLLO HEXAGONAL 1/4", "TORNILLO HEXAGONAL 1/4", false, 0.9, 0.95},
        CasoParecido {"AGUA NATURAL BTLLA 1 LT", "AGUA NATURAL BOTELLA 1 LT", false, 0.9, 0.95},
        CasoParecido {"FERRETERIA CASO", "FERRETERIA CASTILLO", true, 0, 0},
        CasoParecido {"J. LUIS PEREZ", "JOSE LUIS PEREZ", true, 0.85, 0.95},
        CasoParecido {"CINTA MASKING 3/4", "CINTA MASKING 3/4 PULG", false, 0.9, 0.95},
        // A typing mistake: strong in a long word, weak in a short one, none in the shortest.
        CasoParecido {"SILICON TRANSPARNTE", "SILICON TRANSPARENTE", false, 0.9, 0.95},
        CasoParecido {"CODDO PVC 1/2", "CODO PVC 1/2", false, 0.7, 0.89},
        CasoParecido {"TALLER EL GATO", "TALLER EL PATO", true, 0, 0},
        // What must agree.
        CasoParecido {"CABLE THW CAL 12", "CABLE THW CAL 14", false, 0, 0},
        CasoParecido {"PINTURA ROJA 1 LT", "PINTURA AZUL 1 LT", false, 0, 0},
        CasoParecido {"PINTURA ROJA 1 LT", "PINTURA 1 LT", false, 0, 0},
        CasoParecido {"ROTOMARTILLO DW500", "ROTOMARTILLO DW600", false, 0, 0},
        CasoParecido {"ACEITE 1 LT", "ACEITE 1 KG", false, 0, 0},
        // A word on one side alone is another thing; and people.
        CasoParecido {"CAFE SOLUBLE 200 G", "CAFE SOLUBLE DESCAFEINADO 200 G", false, 0, 0},
        CasoParecido {"JUAN PEREZ LOPEZ", "JUAN PEREZ", true, 0, 0},
        CasoParecido {"JULIO MARTINEZ LOPEZ", "JULIA MARTINEZ LOPEZ", true, 0, 0},
        CasoParecido {"ANGEL RAMIREZ SOTO", "ANGELA RAMIREZ SOTO", true, 0, 0},
        // A person's surnames keep their order; the first names may come last.
        CasoParecido {"JUAN PEREZ LOPEZ", "JUAN LOPEZ PEREZ", true, 0, 0},
        CasoParecido {"JUAN PEREZ LOPEZ", "JUAN LOPES PEREZ", true, 0, 0},
        CasoParecido {"PEREZ LOPEZ, JUAN", "JUAN PEREZ LOPES", true, 0.9, 0.95}));

// Two words one letter apart: when both are words of the language (by the
// Spanish dictionary, none of them in a table of the code) they are two
// things, and two surnames two people; when one is no word, a typing mistake.
struct CasoIdioma {
    const char* a;
    const char* b;
    bool empresa;
    // Whether ComparaNombres must report the two names as alike.
    bool parecidos;
};

class PalabrasDelIdioma : public ::testing::TestWithParam<CasoIdioma> { };

TEST_P(PalabrasDelIdioma, DosPalabrasSonDosCosasUnaErrataNo)
{
    // The expected results depend on the Spanish dictionary being present. Each case stops at once
    // with a setup hint rather than failing on its comparison.
    ASSERT_TRUE(HayDiccionario()) << "the Spanish dictionary (hunspell-es) is installed by scripts/setup.sh";
    const CasoIdioma& c = GetParam();
    const ComparacionNombres r = ComparaNombres(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.empresa);
    // The failure message carries both names, the certainty and the comparator's detail text.
    EXPECT_EQ(r.Parecidos, c.parecidos) << c.a << " | " << c.b << ": " << r.Certeza << " " << r.Detalle.toStdString();
}

// The pairs differ by about one letter. Rows expected false have two real words on either side, or
// two real surnames; rows expected true have one misspelt side.
INSTANTIATE_TEST_SUITE_P(Casos, PalabrasDelIdioma,
                         ::testing::Values(
                             // Both words (with their accents and Ñ put back, in any number or gender).
                             CasoIdioma {"LAVABO DE PORCELANA", "LAVADO DE PORCELANA", false, false},
                             CasoIdioma {"PLACA DE ACERO 1/4", "PLAGA DE ACERO 1/4", false, false},
                             CasoIdioma {"VARILLA CORRUGADA 3/8", "VAJILLA CORRUGADA 3/8", false, false},
                             CasoIdioma {"TARJA DE ACERO INOXIDABLE", "TARTA DE ACERO INOXIDABLE", false, false},
                             CasoIdioma {"PINZAS DE PRESION 10", "PINTAS DE PRESION 10", false, false},
                             CasoIdioma {"CAMION DE VOLTEO", "CAMIONETA DE VOLTEO", false, false},
                             // One of them is no word: a typing mistake, also a verb's form where a thing is named.
                             CasoIdioma {"TORNILLO PARA LAMINA 1/4", "TORNLLO PARA LAMINA 1/4", false, true},
                             CasoIdioma {"ABRAZADERA SINFIN 2", "ABRASADERA SINFIN 2", false, true},
                             CasoIdioma {"BISAGRA DE PISTON 35 MM", "VISAGRA DE PISTON 35 MM", false, true},
                             CasoIdioma {"ARGOLLA GALVANIZADA 2", "ARGOLA GALVANIZADA 2", false, true},
                             CasoIdioma {"CANDADO DE ACERO 50 MM", "CANDANDO DE ACERO 50 MM", false, true},
                             CasoIdioma {"JABON DE TOCADOR", "JABBON DE TOCADOR", false, true},
                             // Surnames: two real ones are two people; a mistyped one is the same person.
                             CasoIdioma {"MATERIALES ROSAS HERNANDEZ", "MATERIALES ROJAS HERNANDEZ", true, false},
                             CasoIdioma {"DANIEL MORA AVILA", "DANIEL MOTA AVILA", true, false},
                             CasoIdioma {"ELENA PAZ CORTES", "ELENA PAEZ CORTES", true, false},
                             CasoIdioma {"GUILLERMO SANCHEZ ORTEGA", "GUILERMO SANCHEZ ORTEGA", true, true},
                             CasoIdioma {"TERESA BECERRA LIMON", "TERESA BECERA LIMON", true, true},
                             CasoIdioma {"SERGIO VILLARREAL CANTU", "SERGIO VILAREAL CANTU", true, true}));

// What else a clerk changes when capturing a record twice.
INSTANTIATE_TEST_SUITE_P(OtrasFormas, NombresParecidos,
                         ::testing::Values(
                             // A word written as two, among other differences.
                             CasoParecido {"TAPAJUNTA DE ALUMINIO 3 M", "TAPA JUNTA ALUM. 3 MTS", false, 0.9, 0.95},
                             CasoParecido {"PEGAZULEJO BLANCO 20 KG", "PEGA AZULEJO BCO 20 KILOS", false, 0.9, 0.95},
                             // Codes with or without a hyphen or space.
                             CasoParecido {"RODAMIENTO 6204-2RS", "RODAMIENTO 62042RS", false, 0.9, 0.95},
                             CasoParecido {"MULTIMETRO TRUPER MUT-33", "MULTIMETRO TRUPER MUT 33", false, 0.9, 0.95},
                             // One descriptive word more where a code agrees: proposed, never as sure; a material, a
                             // colour or no code decides.
                             CasoParecido {"TALADRO INALAMBRICO DEWALT DCD771", "TALADRO DEWALT DCD-771", false, 0.7,
                                           0.89},
                             CasoParecido {"BROCA DEWALT DW1316", "BROCA COBALTO DEWALT DW1316", false, 0, 0},
                             CasoParecido {"TALADRO 1/2 650 W", "TALADRO INALAMBRICO 1/2 650 W", false, 0, 0},
                             CasoParecido {"ABARROTES LA PROVIDENCIA DEL SUR",
                                           "TIENDA DE ABARROTES LA PROVIDENCIA DEL SUR", true, 0.7, 0.89},
                             CasoParecido {"CONSTRUCTORA ALFA", "CONSTRUCTORA ALFA OMEGA", true, 0, 0},
                             // Counts and measures written otherwise.
                             CasoParecido {"TAQUETE 1/4 C/100", "TAQUETE 1/4 CAJA 100 PZAS", false, 0.9, 0.95},
                             CasoParecido {"CLAVO 2 1/2 POR KILO", "CLAVO 2 1/2 X KG", false, 0.9, 0.95},
                             CasoParecido {"THINNER 500 ML", "THINNER 1/2 LT", false, 0.9, 0.95},
                             CasoParecido {"SOLDADURA 6013 1/8 1 KG", "SOLDADURA 6013 1/8 1000 GR", false, 0.9, 0.95},
                             CasoParecido {"THINNER 500 ML", "THINNER 1 LT", false, 0, 0},
                             CasoParecido {"TAQUETE 1/4 C/100", "TAQUETE 1/4 C/50", false, 0, 0}));

// Key and RFC normalization: punctuation, spaces and case are ignored, and a leading zero is
// dropped.
TEST(ClavesYRfc, SeComparanSinPuntuacionNiCerosALaIzquierda)
{
    EXPECT_EQ(ClaveNormalizada(QStringLiteral("TOR-038")), ClaveNormalizada(QStringLiteral("tor 038")));
    // Only the leading zero goes: "07501001200015" becomes "7501001200015".
    EXPECT_EQ(ClaveNormalizada(QStringLiteral("07501001200015")), QStringLiteral("7501001200015"));
    // Zeros inside a key are kept, so "CEM-050" (CEM050) and "CEM50" stay distinct.
    EXPECT_NE(ClaveNormalizada(QStringLiteral("CEM-050")), ClaveNormalizada(QStringLiteral("CEM50")));
    // A key that is too short after normalization gives an empty string, as "A-1" does here.
    EXPECT_EQ(ClaveNormalizada(QStringLiteral("A-1")), QString()); // too short to tell anything
    EXPECT_EQ(RfcNormalizado(QStringLiteral("fec-950101-ab1")), QStringLiteral("FEC950101AB1"));
    // The generic RFCs normalize to an empty string, so two records carrying them are never
    // matched by RFC.
    EXPECT_EQ(RfcNormalizado(QStringLiteral("XAXX010101000")), QString()); // the public at large
    EXPECT_EQ(RfcNormalizado(QStringLiteral("XEXX010101000")), QString()); // foreigners
    // Ñ is not folded to N in an RFC, unlike in names.
    EXPECT_NE(RfcNormalizado(QStringLiteral("MUÑ800101AB1")), RfcNormalizado(QStringLiteral("MUN800101AB1")));
}

// Collects each group's Ids into a set. Tests can then compare groups regardless of their order in
// the result. The order inside each Ids vector still counts, because vectors compare element by
// element.
std::set<std::vector<int>> idsDe(const std::vector<GrupoDuplicados>& g)
{
    std::set<std::vector<int>> r;
    for (const GrupoDuplicados& x : g)
        r.insert(x.Ids);
    return r;
}

// Returns the first group whose Ids contain id, or nullptr. The pointer points into g and is valid
// only while g stays alive and unchanged.
const GrupoDuplicados* grupoCon(const std::vector<GrupoDuplicados>& g, int id)
{
    for (const GrupoDuplicados& x : g)
        if (std::find(x.Ids.begin(), x.Ids.end(), id) != x.Ids.end())
            return &x;
    return nullptr;
}

// Each row pairs a name with a key. The comments on the rows give the group each row should form
// and the evidence behind it.
TEST(BuscadorDuplicados, CadaEvidenciaFormaSuGrupoYLoDice)
{
    // The false flag compares names as articles, not as companies or people.
    BuscadorDuplicados b(false);
    const struct {
        int id;
        const char* nombre;
        const char* clave;
    } filas[] = {
        {1, "TORNILLO GALVANIZADO 1/4", "T-1"}, // 1-2: one word similar
        {2, "TORNILO GALVANIZADO 1/4", "T-2"},
        {3, "TORNILLO GALVANIZADO 3/4", "T-3"},   // another size: not a duplicate
        {4, "BROCA PARA CONCRETO 1/4", "750100"}, // 4-5: the same barcode
        {5, "BROCA SDS 6 MM", "0750100"},
        {6, "PEGAMENTO BLANCO 1 LT", "P-6"}, // 6-7-8: the same name three times
        {7, "pegamento  blanco 1lt", "P-7"},
        {8, "BLANCO PEGAMENTO 1 LITRO", "P-8"},
        {9, "LIJA DE AGUA 100", "L-9"},      // alone
        {10, "MINISUPER EL TREBOL", "M-10"}, // 10-11: equal without spaces
        {11, "MINI SUPER EL TREBOL", "M-11"},
        {12, "TORNILLO AISLADO 1/4 TORO", "T-12"}, // two words that begin alike: alone
        {13, "CLAVO CALIDAD 2 CORTO", "C-13"},
    };
    // Every record gets both a name and a key, so name evidence and key evidence compete on the
    // same ids.
    for (const auto& f : filas) {
        b.agregaNombre(f.id, QString::fromUtf8(f.nombre));
        b.agregaClave(f.id, QString::fromUtf8(f.clave));
    }
    // Id 99 has a key but no name. It must not join record 1 through the shared "T-1": the
    // expected groups below hold only {1, 2} from that family.
    b.agregaClave(99, QStringLiteral("T-1")); // a key of a record that is not there
    const std::vector<GrupoDuplicados> g = b.busca();
    // Records 3, 9, 12 and 13 must stay out of every group. The set comparison also rules out any
    // extra group.
    EXPECT_EQ(idsDe(g), (std::set<std::vector<int>> {{1, 2}, {4, 5}, {6, 7, 8}, {10, 11}}));

    // Biggest first.
    ASSERT_FALSE(g.empty());
    // Groups come largest first, so the three-record name group leads.
    EXPECT_EQ(g.front().Ids, (std::vector<int> {6, 7, 8}));
    EXPECT_TRUE(g.front().tiene(Evidencia::Nombre));
    // The group's Nombre is the name exactly as row 6 gave it, not a normalized form.
    EXPECT_EQ(g.front().Nombre, QStringLiteral("PEGAMENTO BLANCO 1 LT"));

    const GrupoDuplicados* similar = grupoCon(g, 1);
    ASSERT_TRUE(similar);
    ASSERT_EQ(similar->Pruebas.size(), 1u);
    EXPECT_EQ(similar->Pruebas[0].Tipo, Evidencia::Similares);
    // The score of 0.875 is shown in the reason as 87 %, not 88, together with the two words that
    // differ.
    EXPECT_DOUBLE_EQ(similar->Pruebas[0].Puntaje, 0.875);
    EXPECT_EQ(similar->Motivo(), QStringLiteral("Nombre parecido (TORNILLO / TORNILO, 87 %)"));

    const GrupoDuplicados* clave = grupoCon(g, 4);
    ASSERT_TRUE(clave);
    // The key in the reason appears in its normalized form, "750100", although row 5 wrote it with
    // a leading zero.
    EXPECT_EQ(clave->Motivo(), QStringLiteral("Misma clave (750100)"));
    // Key evidence yields a higher certainty than a similar name.
    EXPECT_GT(clave->Certeza, similar->Certeza);
    // Among groups of two, the key comes before the similar name.
    const auto pos = [&](const GrupoDuplicados* x) { return x - g.data(); };
    EXPECT_LT(pos(clave), pos(similar));

    // "MINISUPER" and "MINI SUPER" count as the same name, not merely similar ones, once spaces
    // are ignored.
    EXPECT_TRUE(grupoCon(g, 10)->tiene(Evidencia::Nombre));
}

TEST(BuscadorDuplicados, LosApellidosDeUnaPersonaGuardanSuOrden)
{
    // The true flag treats names as people or companies, so surnames keep their order.
    BuscadorDuplicados b(true);
    b.agregaNombre(1, QStringLiteral("JUAN PEREZ LOPEZ"));
    b.agregaNombre(2, QStringLiteral("JUAN LOPEZ PEREZ"));
    b.agregaNombre(3, QStringLiteral("PEREZ LOPEZ, JUAN"));
    b.agregaNombre(4, QStringLiteral("MATERIALES PEREZ LOPEZ"));
    b.agregaNombre(5, QStringLiteral("MATERIALES LOPEZ PEREZ"));
    const std::vector<GrupoDuplicados> g = b.busca();
    // Record 1 groups with 3, where the first name moved to the end after a comma, but not with 2,
    // whose surnames are swapped. Company names 4 and 5 group even with the surnames swapped.
    EXPECT_EQ(idsDe(g), (std::set<std::vector<int>> {{1, 3}, {4, 5}}));
    for (const GrupoDuplicados& x : g)
        EXPECT_TRUE(x.tiene(Evidencia::Nombre)) << x.Motivo().toStdString();
    // Articles are no people: any order.
    BuscadorDuplicados a(false);
    a.agregaNombre(1, QStringLiteral("JUAN PEREZ LOPEZ"));
    a.agregaNombre(2, QStringLiteral("JUAN LOPEZ PEREZ"));
    EXPECT_EQ(idsDe(a.busca()), (std::set<std::vector<int>> {{1, 2}}));
}

TEST(BuscadorDuplicados, RfcUneEmpresasYDescartadosNoVuelven)
{
    BuscadorDuplicados b(true);
    b.agregaNombre(1, QStringLiteral("FERRETERIA EL CLAVO"));
    b.agregaNombre(2, QStringLiteral("MATERIALES GOMEZ"));
    b.agregaNombre(3, QStringLiteral("CLIENTE DE MOSTRADOR"));
    b.agregaNombre(4, QStringLiteral("VENTAS AL PUBLICO"));
    // The RFC is compared without regard to case, so 1 and 2 group despite different names.
    b.agregaRfc(1, QStringLiteral("FEC950101AB1"));
    b.agregaRfc(2, QStringLiteral("fec950101ab1"));
    // Records 3 and 4 share only the generic RFC and have different names, so no group forms for
    // them.
    b.agregaRfc(3, QStringLiteral("XAXX010101000"));
    b.agregaRfc(4, QStringLiteral("XAXX010101000"));
    std::vector<GrupoDuplicados> g = b.busca();
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0].Ids, (std::vector<int> {1, 2}));
    EXPECT_EQ(g[0].Motivo(), QStringLiteral("Mismo RFC (FEC950101AB1)"));

    // Passing a discarded set that covers every member of a group, here {1, 2} plus an extra 7 in
    // any order, drops that group.
    EXPECT_TRUE(b.busca({{2, 1, 7}}).empty());
    // A discarded set that does not cover the group, {1, 3} against {1, 2}, leaves the group in
    // place.
    EXPECT_EQ(b.busca({{1, 3}}).size(), 1u);
}

// Validity checks the shape (three or four letters, a real date, a length of 12 or 13) and the
// check digit. Dashes and lower case are accepted, and the generic RFCs and the empty string are
// invalid.
TEST(ClavesYRfc, UnRfcValidoTieneSuFormaYSuDigitoVerificador)
{
    const struct {
        const char* rfc;
        bool valido;
    } casos[] = {
        {"GODE561231GR8", true},  // a person: four letters
        {"MAB9307148T4", true},   // a company: three
        {"mab-930714-8t4", true}, // written with dashes, in lower case
        {"MUÑ800101AB6", true},   // the Ñ has its own value
        {"MUN800101AB6", false},   {"A&B0501013K4", true},
        {"ABC01010105A", true}, // a check digit of 10
        {"GODE561231GR9", false},  {"VACE460910SX6", false},
        {"MAB9313148T4", false},                             // month 13
        {"MAB9307328T4", false},                             // day 32
        {"MAB930714T4", false},                              // one character short
        {"GODE561231GR81", false},                           // one too many
        {"1AB9307148T4", false},   {"XAXX010101000", false}, // the generic ones say nothing
        {"XEXX010101000", false},  {"", false},
    };
    // The UTF-8 conversion matters for the Ñ row, whose letter has its own value in the check
    // digit.
    for (const auto& c : casos)
        EXPECT_EQ(RfcValido(QString::fromUtf8(c.rfc)), c.valido) << c.rfc;
}

// Two records' RFCs as the finder weighs them, with the same or alike names.
struct CasoRfc {
    const char* nota;
    const char* nombreA;
    const char* nombreB;
    const char* rfcA; // null: none
    const char* rfcB;
    // When true, both records get key C-0001; otherwise record 2 gets C-0002, which shares nothing
    // with record 1.
    bool claveComun;
    bool propuesto;
    bool rfcDistinto; // "RFC distinto" in the reason, under 90 %
};

class RfcDelBuscador : public ::testing::TestWithParam<CasoRfc> { };

// Builds two records with the given names and optional RFCs plus a key each. It then checks
// whether they are proposed and, if so, whether the reason and the certainty reflect differing
// RFCs.
TEST_P(RfcDelBuscador, DosContribuyentesNoSeProponenSinUnaClaveComun)
{
    const CasoRfc& c = GetParam();
    BuscadorDuplicados b(true);
    b.agregaNombre(1, QString::fromUtf8(c.nombreA));
    b.agregaNombre(2, QString::fromUtf8(c.nombreB));
    // A null RFC pointer skips agregaRfc, so that record has no RFC at all.
    if (c.rfcA)
        b.agregaRfc(1, QString::fromUtf8(c.rfcA));
    if (c.rfcB)
        b.agregaRfc(2, QString::fromUtf8(c.rfcB));
    b.agregaClave(1, QStringLiteral("C-0001"));
    b.agregaClave(2, c.claveComun ? QStringLiteral("C-0001") : QStringLiteral("C-0002"));
    const std::vector<GrupoDuplicados> g = b.busca();
    // Exactly one group when proposed, none otherwise. The note names the row on failure.
    ASSERT_EQ(g.size(), c.propuesto ? 1u : 0u) << c.nota;
    if (!c.propuesto)
        return;
    EXPECT_EQ(g[0].Ids, (std::vector<int> {1, 2}));
    // The reason contains "RFC distinto" only when two different valid RFCs were joined by some
    // other evidence.
    EXPECT_EQ(g[0].Motivo().contains(QStringLiteral("RFC distinto")), c.rfcDistinto) << g[0].Motivo().toStdString();
    // Differing RFCs hold the certainty under 0.9; every other proposed row must reach 0.9 or
    // more.
    if (c.rfcDistinto)
        EXPECT_LT(g[0].Certeza, 0.9);
    else
        EXPECT_GE(g[0].Certeza, 0.9) << g[0].Motivo().toStdString();
}

// Names are "Caso" plus an index because the notes contain spaces and commas, which gtest does not
// allow in parameter names.
INSTANTIATE_TEST_SUITE_P(
    Casos, RfcDelBuscador,
    ::testing::Values(CasoRfc {"equal", "FERRETERIA LA PALMA", "FERRETERIA LA PALMA", "FLE080512K78", "FLE080512K78",
                               false, true, false},
                      CasoRfc {"equal, with dashes and spaces", "MATERIALES GARCIA", "GARCIA MATERIALES Y ACABADOS",
                               "MGA020315JK0", "mga-020315 jk0", false, true, false},
                      CasoRfc {"different valid, same name", "FERRETERIA LA PALMA", "FERRETERIA LA PALMA",
                               "FLE080512K78", "FLE110923B24", false, false, false},
                      CasoRfc {"different valid, a person's name", "JORGE PELAYO LUNA", "JORGE PELAYO LUNA",
                               "PELJ780214H30", "PELJ850630QA8", false, false, false},
                      CasoRfc {"different valid, alike names", "RICARDO HERNANDEZ MARTINEZ",
                               "RICARDO HERNANDEZ MARTINES", "HEMR600707ZXA", "HEMR640909YW7", false, false, false},
                      CasoRfc {"different valid, a shared key", "FERRETERIA LA PALMA", "FERRETERIA LA PALMA",
                               "FLE080512K78", "FLE110923B24", true, true, true},
                      CasoRfc {"generic on both sides", "FERRETERIA LA PALMA", "FERRETERIA LA PALMA", "XAXX010101000",
                               "XAXX010101000", false, true, false},
                      CasoRfc {"generic against a valid one", "FERRETERIA LA PALMA", "FERRETERIA LA PALMA",
                               "XEXX010101000", "FLE080512K78", false, true, false},
                      CasoRfc {"a wrong check digit", "RAUL GARCIA MORENO", "RAUL GARCIA MORENO", "GAMR820517T68",
                               "GAMR820517T69", false, true, false},
                      CasoRfc {"a wrong length", "JORGE PELAYO LUNA", "JORGE PELAYO LUNA", "PELJ780214H30",
                               "PELJ850630Q", false, true, false},
                      CasoRfc {"one side only", "JOSE LUIS TORRES MEDINA", "JOSE LUIS TORRES MEDINA", "TOMJ691105R26",
                               nullptr, false, true, false}),
    [](const auto& info) { return "Caso" + std::to_string(info.index); });

// A record without an RFC between two taxpayers of one name joins one of them, not both.
TEST(BuscadorDuplicados, UnRegistroSinRfcNoUneADosContribuyentes)
{
    // Five records share one name, and record 6 differs by a final S and carries its own RFC.
    BuscadorDuplicados b(true);
    for (int id = 1; id <= 5; ++id)
        b.agregaNombre(id, QStringLiteral("FERRETERIA LA PALMA"));
    b.agregaNombre(6, QStringLiteral("FERRETERIA LA PALMAS"));
    // Records 1 and 2 hold different valid RFCs, and 4 holds 2's RFC written with dashes. Records
    // 3 and 5 have none and could join either taxpayer.
    b.agregaRfc(1, QStringLiteral("FLE080512K78"));
    b.agregaRfc(2, QStringLiteral("FLE110923B24"));
    b.agregaRfc(4, QStringLiteral("FLE-110923-B24"));
    b.agregaRfc(6, QStringLiteral("ECO120704L94"));
    const std::vector<GrupoDuplicados> g = b.busca();
    // The two groups are built around taxpayers 1 and 2. A record without an RFC may join one of
    // them but never bridge both.
    ASSERT_EQ(g.size(), 2u);
    for (const GrupoDuplicados& x : g) {
        // No group joins different RFCs, so RfcDistinto stays empty in each.
        EXPECT_TRUE(x.RfcDistinto.isEmpty()) << x.Motivo().toStdString();
        EXPECT_FALSE(std::find(x.Ids.begin(), x.Ids.end(), 1) != x.Ids.end()
                     && std::find(x.Ids.begin(), x.Ids.end(), 2) != x.Ids.end());
        // Record 6, whose RFC matches nobody's, is in no group.
        EXPECT_EQ(std::count(x.Ids.begin(), x.Ids.end(), 6), 0);
    }
    // Records 2 and 4 share an RFC once dashes are dropped, so they must resolve to the same group
    // pointer.
    EXPECT_EQ(grupoCon(g, 2), grupoCon(g, 4));
}

// The loader reads clients' RFCs from their main address and suppliers' from their own row.
TEST(BuscadorDuplicados, LeeLosRfcDeLaBaseYNoUneContribuyentesDistintos)
{
    // Opens the default company. The rows inserted below are written to it before the loader reads
    // it.
    Installation inst;
    FbDatabase db = inst.openCompany();
    // Client template: %1 is the id. All three clients share the same name.
    const QString cliente = QStringLiteral(
        "INSERT INTO clientes (cliente_id, nombre, estatus, limite_credito, moneda_id, cond_pago_id, "
        "usuario_creador, fecha_hora_creacion) VALUES (%1, 'TLAPALERIA LA PROVIDENCIA', 'A', 0, 1, 2, 'SYSDBA', "
        "CURRENT_TIMESTAMP)");
    // Address template: the id, the client, the consignee name, the RFC, and es_dir_ppal ('S' for
    // the main address). The multi-argument arg fills %3, %4 and %5 after the two single arg
    // calls.
    const QString direccion = QStringLiteral(
        "INSERT INTO dirs_clientes (dir_cli_id, cliente_id, nombre_consig, calle, ciudad_id, estado_id, pais_id, "
        "rfc_curp, es_dir_ppal) VALUES (%1, %2, '%3', 'Calle Hidalgo 4', 13, 11, 1, '%4', '%5')");
    // Supplier template: %1 is the id and %2 the RFC, held on the supplier row itself.
    const QString proveedor = QStringLiteral(
        "INSERT INTO proveedores (proveedor_id, nombre, ciudad_id, estado_id, pais_id, rfc_curp, estatus, moneda_id, "
        "cond_pago_id, usuario_creador, fecha_hora_creacion) VALUES (%1, 'ALUMINIOS Y CANCELES DEL BAJIO', 13, 11, "
        "1, '%2', 'N', 1, 2, 'SYSDBA', CURRENT_TIMESTAMP)");
    // Clients 20901 and 20902 get different RFCs on their main addresses. Client 20903's only
    // address is not the main one, so it counts as having no RFC. Suppliers 30901 and 30903 share
    // an RFC, written with dashes on one side.
    FbTestDb::exec(db,
                   {cliente.arg(20901), cliente.arg(20902), cliente.arg(20903),
                    direccion.arg(21901).arg(20901).arg(QStringLiteral("Dirección principal"),
                                                        QStringLiteral("FLE080512K78"), QStringLiteral("S")),
                    direccion.arg(21902).arg(20902).arg(QStringLiteral("Dirección principal"),
                                                        QStringLiteral("FLE110923B24"), QStringLiteral("S")),
                    // A consignee's RFC is not the client's.
                    direccion.arg(21903).arg(20903).arg(QStringLiteral("BODEGA"), QStringLiteral("FLE110923B24"),
                                                        QStringLiteral("N")),
                    proveedor.arg(30901).arg(QStringLiteral("ALU071031H28")),
                    proveedor.arg(30902).arg(QStringLiteral("ALU140228G53")),
                    proveedor.arg(30903).arg(QStringLiteral("ALU-071031-H28"))});
    FbTransaction tr(db);
    BuscadorDuplicados clientes(true);
    // CargaBuscador reads the catalogue's names and RFCs through tr into the finder.
    CargaBuscador(db, tr, catalogoClientes(), clientes);
    std::vector<GrupoDuplicados> g = clientes.busca();
    const GrupoDuplicados* sinRfc = grupoCon(g, 20903);
    ASSERT_TRUE(sinRfc);
    // The client without an RFC joins exactly one of the two taxpayers, never both.
    EXPECT_EQ(sinRfc->Ids.size(), 2u) << sinRfc->Motivo().toStdString();
    // 20901 and 20902 are not in the same group. Equal pointers would also result if neither were
    // grouped, so this also requires at least one of them to be grouped.
    EXPECT_NE(grupoCon(g, 20901), grupoCon(g, 20902));

    BuscadorDuplicados proveedores(true);
    CargaBuscador(db, tr, catalogoProveedores(), proveedores);
    g = proveedores.busca();
    const GrupoDuplicados* mismo = grupoCon(g, 30901);
    ASSERT_TRUE(mismo);
    // 30903's dashed RFC matches 30901's, so they group in id order.
    EXPECT_EQ(mismo->Ids, (std::vector<int> {30901, 30903}));
    EXPECT_TRUE(mismo->tiene(Evidencia::Rfc)) << mismo->Motivo().toStdString();
    // 30902 has the same name but a different valid RFC, so it stays out of every group.
    EXPECT_EQ(grupoCon(g, 30902), nullptr);
}

// The fixture's planted duplicates: which records, and by which evidence.
struct Plantado {
    const char* empresa;
    // A function returning the catalogue description. Its Empresas flag also selects how the
    // finder compares names.
    const CatalogoDuplicados& (*catalogo)();
    std::vector<int> ids;
    std::vector<Evidencia> evidencias;
};

class PlantadosDelFixture : public ::testing::TestWithParam<Plantado> { };

TEST_P(PlantadosDelFixture, SeEncuentranConSuEvidencia)
{
    const Plantado& p = GetParam();
    Installation inst;
    // Opens the company named in the row rather than the default one.
    FbDatabase db = inst.openCompany(QString::fromLatin1(p.empresa));
    FbTransaction tr(db);
    BuscadorDuplicados b(p.catalogo().Empresas);
    CargaBuscador(db, tr, p.catalogo(), b);
    const std::vector<GrupoDuplicados> g = b.busca();
    // The group holding the row's first id must contain exactly the listed ids, in that order.
    // Each listed evidence must be present, though the group may hold others too.
    const GrupoDuplicados* grupo = grupoCon(g, p.ids.front());
    ASSERT_TRUE(grupo) << "no group for " << p.ids.front();
    EXPECT_EQ(grupo->Ids, p.ids);
    for (Evidencia e : p.evidencias)
        EXPECT_TRUE(grupo->tiene(e)) << TextoEvidencia(e).toStdString() << ": " << grupo->Motivo().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, PlantadosDelFixture,
    ::testing::Values(Plantado {"FERREMAX", catalogoArticulos, {10001, 10002}, {Evidencia::Similares}},
                      Plantado {"FERREMAX", catalogoArticulos, {10010, 10011}, {Evidencia::Nombre}},
                      Plantado {"FERREMAX", catalogoArticulos, {10012, 10051}, {Evidencia::Nombre}},
                      Plantado {"FERREMAX", catalogoClientes, {20001, 20002}, {Evidencia::Rfc, Evidencia::Nombre}},
                      Plantado {"FERREMAX", catalogoProveedores, {30001, 30002}, {Evidencia::Rfc, Evidencia::Nombre}},
                      Plantado {"SURTIDORA", catalogoArticulos, {10001, 10015}, {Evidencia::Clave, Evidencia::Nombre}},
                      Plantado {"SURTIDORA", catalogoClientes, {20002, 20004}, {Evidencia::Rfc, Evidencia::Nombre}}));

TEST(BuscadorDuplicados, LosArticulosDeFerremaxSonLosPlantados)
{
    Installation inst;
    FbDatabase db = inst.openCompany();
    FbTransaction tr(db);
    BuscadorDuplicados b(false);
    CargaBuscador(db, tr, catalogoArticulos(), b);
    // The loader reads 55 articles from this company.
    EXPECT_EQ(b.registros(), 55);
    const std::vector<GrupoDuplicados> g = b.busca();
    // Exactly the three planted pairs are grouped, with no other group among the 55 articles.
    EXPECT_EQ(idsDe(g), (std::set<std::vector<int>> {{10001, 10002}, {10010, 10011}, {10012, 10051}}));
    // nombre returns the record's name as stored, without normalization.
    EXPECT_EQ(b.nombre(10051), QStringLiteral("CEMENTO GRIS 50KG"));
}

// A name written in lower case with accents, as the database gives it:
// the same name as the one in capitals without them.
TEST(BuscadorDuplicados, UnNombreEnMinusculasConAcentosDesdeLaBase)
{
    Installation inst;
    FbDatabase db = inst.openCompany();
    FbTestDb::exec(db,
                   {QStringLiteral("INSERT INTO articulos (articulo_id, nombre, linea_articulo_id, unidad_venta, "
                                   "unidad_compra, estatus, usuario_creador, fecha_hora_creacion) VALUES (10901, "
                                   "'manguera para jardín 15 m', 1, 'PZA', 'PZA', 'A', 'SYSDBA', CURRENT_TIMESTAMP)")});
    // Confirms the database returns the lower-case accented name unchanged, so the finder really
    // receives it in that form.
    ASSERT_EQ(FbTestDb::value(db, QStringLiteral("select nombre from articulos where articulo_id = 10901")).toString(),
              QStringLiteral("manguera para jardín 15 m"));
    FbTransaction tr(db);
    BuscadorDuplicados b(false);
    CargaBuscador(db, tr, catalogoArticulos(), b);
    const std::vector<GrupoDuplicados> g = b.busca();
    const GrupoDuplicados* grupo = grupoCon(g, 10901);
    ASSERT_TRUE(grupo);
    // The new record groups with 10048 by equal name once case and accents are folded.
    EXPECT_EQ(grupo->Ids, (std::vector<int> {10048, 10901}));
    EXPECT_TRUE(grupo->tiene(Evidencia::Nombre)) << grupo->Motivo().toStdString();
}

TEST(RevisionDuplicados, MuestraLoQueSeComparaYPropneElDeMasDocumentos)
{
    Installation inst;
    FbDatabase db = inst.openCompany();
    FbTransaction tr(db);
    // Asks for two real articles and id 424242, which is expected not to exist.
    const std::vector<RegistroRevision> r = CargaRevision(db, tr, catalogoArticulos(), {10051, 10012, 424242});
    // The missing id yields no row, and the rest keep the requested order: 10051 first, then
    // 10012.
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Id, 10051);
    EXPECT_EQ(r[0].Nombre, QStringLiteral("CEMENTO GRIS 50KG"));
    EXPECT_EQ(r[0].Clave, QStringLiteral("CEM50"));
    EXPECT_EQ(r[0].Estatus, QStringLiteral("Activo"));
    EXPECT_EQ(r[1].Clave, QStringLiteral("CEM-050"));
    // Documentos must equal the distinct sales, purchase and inventory documents using the
    // article, counted per table and summed.
    for (const RegistroRevision& x : r) {
        const int docs
            = FbTestDb::value(
                  db,
                  QStringLiteral("select (select count(distinct docto_ve_id) from doctos_ve_det where articulo_id=%1)"
                                 " + (select count(distinct docto_cm_id) from doctos_cm_det where articulo_id=%1)"
                                 " + (select count(distinct docto_in_id) from doctos_in_det where articulo_id=%1) from "
                                 "rdb$database")
                      .arg(x.Id))
                  .toInt();
        EXPECT_EQ(x.Documentos, docs) << x.Id;
        EXPECT_FALSE(x.Segunda.isEmpty());
        EXPECT_TRUE(x.UltimoDocumento.isValid());
    }
    // The record with more documents; r[0] wins a tie.
    const RegistroRevision& mas = r[0].Documentos >= r[1].Documentos ? r[0] : r[1];
    // The default choice is checked against the document counts only when they differ.
    if (r[0].Documentos != r[1].Documentos)
        EXPECT_EQ(ConservadoPorOmision(r), mas.Id);

    // Equal documents: the oldest.
    std::vector<RegistroRevision> iguales = r;
    // Equal document counts force the tie to be settled by creation time.
    iguales[0].Documentos = iguales[1].Documentos = 3;
    iguales[0].Creacion = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    iguales[1].Creacion = QDateTime(QDate(2021, 1, 1), QTime(0, 0));
    // With equal documents the record created first is kept.
    EXPECT_EQ(ConservadoPorOmision(iguales), iguales[0].Id);
    // With equal creation times as well, the smaller id is kept.
    iguales[1].Creacion = iguales[0].Creacion;
    EXPECT_EQ(ConservadoPorOmision(iguales), std::min(iguales[0].Id, iguales[1].Id));
}

}
