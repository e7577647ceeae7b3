/*
 * Exercises the text, number, user-name and message helpers from util/Util.h with table-driven
 * gtest cases, where each row holds an input and its expected output and streams the input on
 * failure. The message tests build a ScriptedPresenter, giving it the text, title and kind each
 * message should carry and the answer to return, and then check how many messages it recorded and
 * what the last one held. The UsuarioWindows tests set MERVANE_LOGON_USER through a ScopedEnv
 * before calling it.
 */
#include "util/Util.h"

#include "support/ScopedEnv.h"
#include "support/ScriptedPresenter.h"
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <stdexcept>

namespace {

// The ERP keeps its line breaks as CR LF: whatever a memo or a join hands
// over comes out that way, once per break.
TEST(SaltosERP, EveryBreakBecomesCrLf)
{
    // Covers a lone LF, a lone CR and an existing CR LF that is kept. In "a\r\n\nb" the CR LF
    // stays and the LF after it becomes a second break.
    const std::pair<const char*, const char*> casos[] = {
        {"", ""},
        {"una", "una"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\n\nb\r\n", "a\r\n\r\nb\r\n"},
        {"a\r\n\nb", "a\r\n\r\nb"},
    };
    // Each input is streamed after a failed check, so the report names the row that broke.
    for (const auto& [entrada, salida] : casos)
        EXPECT_EQ(SaltosERP(QString::fromLatin1(entrada)), QString::fromLatin1(salida)) << entrada;
}

TEST(QuitaEspacios, RemovesEverySpaceCrAndLf)
{
    // Traced: " ab c\r\nd \n e\r" loses every space, CR and LF and becomes "abcde".
    EXPECT_EQ(QuitaEspacios(QStringLiteral(" ab c\r\nd \n e\r")), QStringLiteral("abcde"));
    // Tabs are not among the characters removed.
    EXPECT_EQ(QuitaEspacios(QStringLiteral("a\tb")), QStringLiteral("a\tb"));
    // A null input gives back a null string, not an error.
    EXPECT_EQ(QuitaEspacios(QString()), QString());
}

TEST(EsVacio, OnlyBlanksCountAsEmpty)
{
    // A null string and one made only of spaces, CR and LF count as empty, which is the same set
    // of characters QuitaEspacios removes.
    EXPECT_TRUE(EsVacio(QString()));
    EXPECT_TRUE(EsVacio(QStringLiteral(" \r\n  ")));
    EXPECT_FALSE(EsVacio(QStringLiteral("  x ")));
    // A tab counts as content, just as QuitaEspacios keeps tabs.
    EXPECT_FALSE(EsVacio(QStringLiteral("\t")));
}

TEST(QuitaCadena, RemovesUntilNoneIsLeft)
{
    // Traced first row: removing the "ab" in the middle of "aabb" leaves a new "ab", which is
    // removed in turn, giving "".
    const struct {
        const char* texto;
        const char* parte;
        const char* esperado;
    } casos[] = {
        {"aabb", "ab", ""},        // removing "ab" uncovers another one
        {"xaabbx", "ab", "xx"},
        {"abcabc", "b", "acac"},
        {"abc", "", "abc"},       // nothing to remove
        {"abc", "zz", "abc"},
        {"AB", "ab", "AB"},       // case matters
    };
    for (const auto& c : casos)
        EXPECT_EQ(QuitaCadena(QString::fromUtf8(c.texto), QString::fromUtf8(c.parte)), QString::fromUtf8(c.esperado))
            << c.texto << " - " << c.parte;
}

TEST(SeparaPalabras, PiecesAsTheListsSplitTheirSearch)
{
    // Each piece is upper-cased ("clavo galv" gives CLAVO and GALV, "caño" gives CAÑO), and a lone
    // separator gives one empty piece.
    const struct {
        const char* texto;
        QStringList esperado;
    } casos[] = {
        {"a  b ", {"A", "", "B"}}, // a doubled separator gives an empty piece, a trailing one nothing
        {"", {}},
        {" ", {""}},
        {" tornillo", {"", "TORNILLO"}},
        {"clavo galv", {"CLAVO", "GALV"}},
        {"caño", {"CAÑO"}},
    };
    for (const auto& c : casos) {
        // The list starts with "antes" so that each row shows SeparaPalabras replaces the list's
        // contents instead of appending to them.
        QStringList lista{QStringLiteral("antes")};
        SeparaPalabras(lista, QString::fromUtf8(c.texto), QLatin1Char(' '));
        EXPECT_EQ(lista, c.esperado) << '"' << c.texto << '"';
    }
    QStringList lista;
    // With ',' as separator, "a,b,,c" keeps the empty piece between the doubled commas.
    SeparaPalabras(lista, QStringLiteral("a,b,,c"), QLatin1Char(','));
    EXPECT_EQ(lista, (QStringList{"A", "B", "", "C"}));
}

TEST(RepiteCadena, RepeatsOrGivesNothing)
{
    EXPECT_EQ(RepiteCadena(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
    EXPECT_EQ(RepiteCadena(QStringLiteral("ab"), 1), QStringLiteral("ab"));
    // A count of zero or less gives an empty string instead of failing.
    EXPECT_EQ(RepiteCadena(QStringLiteral("ab"), 0), QString());
    EXPECT_EQ(RepiteCadena(QStringLiteral("ab"), -2), QString());
}

TEST(ValorEntero, ReadsLikeThePlatformDoes)
{
    // Leading and trailing spaces are skipped but a tab is not ("\t5" gives 0). "$", "0x" and "x"
    // start a hex number, and reading stops at the first character that is not a digit ("1 2"
    // gives 1, "3.9" gives 3). Values past the top are capped ("21474836479" gives 2147483647),
    // while "$FFFFFFFF" wraps to -1 and "-$10" gives -16. Bad input gives 0 and never throws.
    const struct {
        const char* texto;
        int esperado;
    } casos[] = {
        {"12a", 12},      {" 42 ", 42},   {"$1F", 31},      {"0x1F", 31},          {"x1f", 31},
        {"0X1f", 31},     {"-7", -7},     {"+7", 7},        {"", 0},               {"   ", 0},
        {"abc", 0},       {"-", 0},       {"$", 0},         {"0x", 0},             {"$G", 0},
        {"007", 7},       {"\t5", 0},     {"1 2", 1},       {"-$10", -16},         {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1}, {"21474836479", 2147483647}, {"$FFFFFFFF", -1}, {"3.9", 3},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorEntero(QString::fromUtf8(c.texto)), c.esperado) << '"' << c.texto << '"';
}

TEST(ValorReal, PointIsTheDecimalSeparator)
{
    // Only a point works as the decimal separator, and an exponent such as "1e3" is accepted.
    EXPECT_DOUBLE_EQ(ValorReal(QStringLiteral("3.25")), 3.25);
    EXPECT_DOUBLE_EQ(ValorReal(QStringLiteral(" -0.5 ")), -0.5);
    EXPECT_DOUBLE_EQ(ValorReal(QStringLiteral("1e3")), 1000.0);
    EXPECT_DOUBLE_EQ(ValorReal(QStringLiteral("7")), 7.0);
    // Unlike ValorEntero, bad input throws std::invalid_argument instead of returning 0, and that
    // includes a comma, an empty string and trailing letters.
    for (const char* malo : {"3,25", "", "abc", "1,000.5", "12a"})
        EXPECT_THROW(ValorReal(QString::fromUtf8(malo)), std::invalid_argument) << malo;
}

TEST(UsuarioWindows, ReplacesAccentsEnyeAndSpaces)
{
    // Each accented vowel, each Ñ or ñ and each space turns into one underscore, so "José Peña"
    // becomes "Jos__Pe_a".
    ScopedEnv user("MERVANE_LOGON_USER", QStringLiteral("José Peña ÁÉÍÓÚ áéíóú Ñandú"));
    EXPECT_EQ(UsuarioWindows(), QStringLiteral("Jos__Pe_a______________and_"));
}

TEST(UsuarioWindows, AtMost255Characters)
{
    // A 300-character name is cut to its first 255 characters.
    ScopedEnv user("MERVANE_LOGON_USER", QString(300, QLatin1Char('u')));
    EXPECT_EQ(UsuarioWindows(), QString(255, QLatin1Char('u')));
}

TEST(Mensaje, QuestionAnswersYesOrNo)
{
    ScriptedPresenter messages;
    // The third message has no answer in the script, which stands for Enter pressed alone.
    messages.expect(QStringLiteral("¿Eliminar?"), QStringLiteral("Eliminar"), Msg::Question, Msg::Yes)
        .expect(QStringLiteral("¿Eliminar?"), QStringLiteral("Eliminar"), Msg::Question, Msg::No)
        .expect(QStringLiteral("¿Salir?"), QStringLiteral("Salir"), Msg::Question); // Enter alone
    // The scripted Msg::Yes comes back from Mensaje as 6 and Msg::No as 7.
    EXPECT_EQ(Mensaje(QStringLiteral("¿Eliminar?"), QStringLiteral("Eliminar"), 292), 6);
    EXPECT_EQ(Mensaje(QStringLiteral("¿Eliminar?"), QStringLiteral("Eliminar"), 292), 7);
    // With no answer scripted the result is 7, the same as an explicit No.
    EXPECT_EQ(Mensaje(QStringLiteral("¿Salir?"), QStringLiteral("Salir"), 292), 7);
    ASSERT_EQ(messages.count(), 3);
    // The kind given to Mensaje reaches the presenter unchanged.
    EXPECT_EQ(messages.last().kind, 292);
}

TEST(Mensaje, NoticesAnswerOk)
{
    ScriptedPresenter messages;
    messages.allowAny();
    // A notice given Msg::Info answers Msg::Ok, and the presenter records kind 64 with the title
    // that was passed.
    EXPECT_EQ(Mensaje(QStringLiteral("Listo"), QStringLiteral("Aviso del sistema"), Msg::Info), Msg::Ok);
    EXPECT_EQ(messages.last().title, QStringLiteral("Aviso del sistema"));
    EXPECT_EQ(messages.last().kind, 64);
}

TEST(MuestraMensaje, KindsGiveTitlePrefixAndIcon)
{
    // "Aviso" shows the text unchanged, "Error" adds an "Error: " prefix, and "Ex" adds "Aviso: "
    // under a fixed title. Each kind also has its own kind number.
    const struct {
        const char* tipo;
        const char* texto;
        const char* titulo;
        int kind;
    } casos[] = {
        {"Aviso", "Hecho", "Aviso", 64},
        {"Error", "Error: Hecho", "Error", 16},
        {"Ex", "Aviso: Hecho", "No se puede realizar la operación", 48},
    };
    for (const auto& c : casos) {
        ScriptedPresenter messages;
        messages.expect(QString::fromUtf8(c.texto), QString::fromUtf8(c.titulo), c.kind);
        MuestraMensaje(QStringLiteral("Hecho"), QString::fromUtf8(c.tipo));
        ASSERT_EQ(messages.count(), 1) << c.tipo;
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.texto));
    }
    // The kind is matched by case, so "aviso" shows nothing, and an empty kind shows nothing
    // either.
    ScriptedPresenter none;
    MuestraMensaje(QStringLiteral("Hecho"), QStringLiteral("aviso"));
    MuestraMensaje(QStringLiteral("Hecho"), QString());
    EXPECT_EQ(none.count(), 0);
}

TEST(Mensaje, PutsTheCursorBack)
{
    // The program's one application object, shared by every test.
    testApplication();
    // Two override cursors are stacked, and after one Mensaje none is left, so Mensaje clears the
    // whole stack and not only its top level.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    ScriptedPresenter messages;
    messages.allowAny();
    Mensaje(QStringLiteral("x"), QStringLiteral("Aviso"), Msg::Info);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}

TEST(TextoErrorDatos, CodeAndTextUnderTheirHeading)
{
    // The result is the heading, then the code, then "\r" and the text. When the heading is left
    // out (the nullptr rows), "Error " is used. Code 0 with empty text still gives "Error 0\r".
    const struct {
        long codigo;
        const char* texto;
        const char* encabezado;
        const char* esperado;
    } casos[] = {
        {335544344, "I/O error", nullptr, "Error 335544344\rI/O error"},
        {335544569, "Dynamic SQL Error", "Error \r", "Error \r335544569\rDynamic SQL Error"},
        {335544665, "violation", "Error al guardar las claves: ", "Error al guardar las claves: 335544665\rviolation"},
        {0, "", nullptr, "Error 0\r"},
    };
    for (const auto& c : casos) {
        const QString texto = QString::fromUtf8(c.texto);
        const QString r = c.encabezado ? TextoErrorDatos(c.codigo, texto, QString::fromUtf8(c.encabezado))
                                       : TextoErrorDatos(c.codigo, texto);
        EXPECT_EQ(r, QString::fromUtf8(c.esperado));
    }
    // TextoOtroError puts "Error: \r" before the text, with no code.
    EXPECT_EQ(TextoOtroError(QStringLiteral("Sin memoria")), QStringLiteral("Error: \rSin memoria"));
}
