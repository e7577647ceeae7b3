/*
 * Tests the message presenter at four levels: how a message style picks its default answer, the
 * fallback presenter used when none is installed, the ScriptedPresenter test double, and the Qt
 * message box presenter. Code reaches presenters through messagePresenter(), so a
 * ScriptedPresenter takes effect just by being in scope and restores the previous one when it
 * ends. Qt tests need the application from testApplication() in SetUp. Tests that show a real box
 * schedule their keyboard or click action on a zero-delay timer before show() blocks in the box's
 * event loop.
 */
#include "platform/MessagePresenter.h"
#include "platform/ui/QtMessagePresenter.h"

#include "support/ScriptedPresenter.h"
#include "support/TestApplication.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QMessageBox>
#include <QKeyEvent>
#include <QTimer>

namespace {

TEST(MessagePresenter, DefaultAnswerIsTheDefaultButton)
{
    EXPECT_EQ(Msg::defaultAnswer(Msg::Question), Msg::No);
    EXPECT_EQ(Msg::defaultAnswer(Msg::Info), Msg::Ok);
    EXPECT_EQ(Msg::defaultAnswer(Msg::Error), Msg::Ok);
    EXPECT_EQ(Msg::defaultAnswer(Msg::Warning), Msg::Ok);
    // Styles are plain ints, so sums of values are accepted as well as the named kinds; these two
    // fix Yes and Cancel as the defaults for such combined styles.
    EXPECT_EQ(Msg::defaultAnswer(4 + 32), Msg::Yes);
    EXPECT_EQ(Msg::defaultAnswer(3 + 512), Msg::Cancel);
}

TEST(MessagePresenter, FallbackNeverConsents)
{
    // The call returns what was installed before; null here means no presenter is active, so the
    // calls below reach the fallback.
    ASSERT_EQ(setMessagePresenter(nullptr), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(messagePresenter().show(QStringLiteral("¿Eliminar?\rSeguro"), QStringLiteral("Eliminar"), Msg::Question),
              Msg::No);
    // Even a style whose default answer is Yes (see 4 + 32 above) is answered No, because the
    // fallback never agrees to a question.
    EXPECT_EQ(messagePresenter().show(QStringLiteral("¿Seguro?"), QStringLiteral("Eliminar"), 4 + 32), Msg::No);
    EXPECT_EQ(messagePresenter().show(QStringLiteral("Hecho"), QStringLiteral("Aviso"), Msg::Info), Msg::Ok);
    const std::string err = testing::internal::GetCapturedStderr();
    // The fallback prints each message to stderr as [title] text, turning the \r line break into
    // \n.
    EXPECT_NE(err.find("[Eliminar] ¿Eliminar?\nSeguro"), std::string::npos) << err;
}

TEST(ScriptedPresenter, RecordsAndAnswersInOrder)
{
    ScriptedPresenter messages;
    // expect() matches a message whose text contains the given part and whose title and kind
    // match, and answers it Yes; answerNext() lets the following message through with No even
    // though nothing expects it.
    messages.expect(QStringLiteral("eliminar"), QStringLiteral("Eliminar"), Msg::Question, Msg::Yes).answerNext(Msg::No);
    EXPECT_EQ(messagePresenter().show(QStringLiteral("¿Desea eliminar el artículo?"), QStringLiteral("Eliminar"),
                                      Msg::Question),
              Msg::Yes);
    EXPECT_EQ(messagePresenter().show(QStringLiteral("¿Salir?"), QStringLiteral("Salir"), Msg::Question), Msg::No);
    ASSERT_EQ(messages.count(), 2);
    EXPECT_EQ(messages.messages()[0].title, QStringLiteral("Eliminar"));
    EXPECT_EQ(messages.messages()[1].answer, Msg::No);
    // shown() also searches by part of the text rather than the whole text.
    EXPECT_TRUE(messages.shown(QStringLiteral("el artículo")));
    EXPECT_EQ(messages.texts(), (QStringList{"¿Desea eliminar el artículo?", "¿Salir?"}));
    // pending() counts expectations not yet met, and both have been used here.
    EXPECT_EQ(messages.pending(), 0);
}

TEST(ScriptedPresenter, PutsThePreviousPresenterBack)
{
    MessagePresenter* before = &messagePresenter();
    {
        ScriptedPresenter outer;
        {
            ScriptedPresenter inner;
            // Each ScriptedPresenter installs itself on construction and reinstates whatever was
            // active before when destroyed, so nested ones unwind in order.
            EXPECT_EQ(&messagePresenter(), &inner);
        }
        EXPECT_EQ(&messagePresenter(), &outer);
    }
    EXPECT_EQ(&messagePresenter(), before);
}

TEST(ScriptedPresenter, UnexpectedMessageFails)
{
    // A message with no matching expectation is reported as a non-fatal failure naming its title
    // and text.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPresenter messages;
            messagePresenter().show(QStringLiteral("Sorpresa"), QStringLiteral("Aviso"), Msg::Info);
        },
        "unexpected message [Aviso] \"Sorpresa\"");
    // EXPECT_NONFATAL_FAILURE demands exactly one failure, so the later Info message must satisfy
    // the expectation. The figures in parentheses are the styles, with Error printing as 16 and
    // Info as 64.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPresenter messages;
            messages.expect(QStringLiteral("Guardado"), QString(), Msg::Info);
            // Of another kind: it fails, and the expectation waits for the right one.
            messagePresenter().show(QStringLiteral("Guardado"), QStringLiteral("Aviso"), Msg::Error);
            messagePresenter().show(QStringLiteral("Guardado"), QStringLiteral("Aviso"), Msg::Info);
        },
        "unexpected message [Aviso] \"Guardado\" (16), expected [] \"Guardado\" (64)");
}

TEST(ScriptedPresenter, MissingMessageFails)
{
    // An expectation still pending when the presenter is destroyed fails at that point.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedPresenter messages;
            messages.expect(QStringLiteral("Nunca"), QStringLiteral("Aviso"));
        },
        "expected message not shown: [Aviso] \"Nunca\"");
}

TEST(ScriptedPresenter, AllowAnyStillChecksExpectations)
{
    ScriptedPresenter messages;
    // allowAny() answers unmatched messages instead of failing them, here with No for a question,
    // while the expectation still gives its own answer when its text arrives.
    messages.allowAny().expect(QStringLiteral("Segundo"), QString(), 0, Msg::Yes);
    EXPECT_EQ(messagePresenter().show(QStringLiteral("Primero"), QStringLiteral("t"), Msg::Question), Msg::No);
    EXPECT_EQ(messagePresenter().show(QStringLiteral("Segundo"), QStringLiteral("t"), Msg::Question), Msg::Yes);
    EXPECT_EQ(messages.pending(), 0);
}

// A key as the user presses it: to the widget that has the focus.
void press(QWidget& window, int key)
{
    // Falls back to the window itself when nothing inside it has focus; a press and a release are
    // both sent, as a real keystroke produces.
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

// The real message box, driven with the keyboard under the offscreen
// platform.
class QtMessagePresenterTest : public ::testing::Test {
protected:
    void SetUp() override { testApplication(); }

    // Shows the message and, once the box is up, runs `act` on it.
    static int showAndAct(int style, std::function<void(QMessageBox&)> act)
    {
        // The timer is queued before show() blocks, so it fires inside the box's modal loop, when
        // the box is the active modal widget.
        QTimer::singleShot(0, [act] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box";
                return;
            }
            act(*box);
            // If act left the box open, it is rejected so that show() returns and the test fails
            // rather than hangs.
            if (box->isVisible()) {
                ADD_FAILURE() << "the message box is still open";
                box->reject();
            }
        });
        QtMessagePresenter presenter;
        return presenter.show(QStringLiteral("¿Eliminar el registro?\rNo se puede deshacer"),
                              QStringLiteral("Eliminar"), style);
    }
};

TEST_F(QtMessagePresenterTest, QuestionHasSpanishYesNoWithNoAsDefault)
{
    QMessageBox box;
    // setUp() configures a box without showing it, so its buttons, icon and text can be checked
    // directly.
    QtMessagePresenter::setUp(box, QStringLiteral("a\rb"), QStringLiteral("Eliminar"), Msg::Question);
    ASSERT_EQ(box.buttons().size(), 2);
    QStringList texts;
    for (QAbstractButton* b : box.buttons())
        texts.append(b->text());
    // Sorted so the check does not depend on the order in which the box lists its buttons.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"No", "Sí"}));
    ASSERT_NE(box.defaultButton(), nullptr);
    EXPECT_EQ(box.defaultButton()->text(), QStringLiteral("No"));
    EXPECT_EQ(box.icon(), QMessageBox::Question);
    // setUp turns the \r line break into \n for the box text.
    EXPECT_EQ(box.text(), QStringLiteral("a\nb"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Eliminar"));
    // Application modality blocks input to every other window while the question is open.
    EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
}

TEST_F(QtMessagePresenterTest, IconsAndOkButtonByKind)
{
    // Every kind here gets a single Aceptar button, and only the icon differs.
    const struct {
        int kind;
        QMessageBox::Icon icon;
    } casos[] = {{Msg::Error, QMessageBox::Critical}, {Msg::Warning, QMessageBox::Warning}, {Msg::Info, QMessageBox::Information}};
    for (const auto& c : casos) {
        QMessageBox box;
        QtMessagePresenter::setUp(box, QStringLiteral("x"), QStringLiteral("t"), c.kind);
        EXPECT_EQ(box.icon(), c.icon) << c.kind;
        ASSERT_EQ(box.buttons().size(), 1) << c.kind;
        EXPECT_EQ(box.buttons().front()->text(), QStringLiteral("Aceptar"));
    }
}

TEST_F(QtMessagePresenterTest, EnterAloneAnswersNo)
{
    // Return activates the default button, so a user who only presses Enter declines.
    EXPECT_EQ(showAndAct(Msg::Question, [](QMessageBox& box) { press(box, Qt::Key_Return); }), Msg::No);
}

TEST_F(QtMessagePresenterTest, ClickingYesAnswersSix)
{
    const int answer = showAndAct(Msg::Question, [](QMessageBox& box) {
        for (QAbstractButton* b : box.buttons())
            if (b->text() == QStringLiteral("Sí"))
                b->click();
    });
    // Checked as the number 6, so the numeric answer stays fixed and not only its name.
    EXPECT_EQ(answer, 6);
}

TEST_F(QtMessagePresenterTest, NoticeAnswersOk)
{
    EXPECT_EQ(showAndAct(Msg::Info, [](QMessageBox& box) { press(box, Qt::Key_Return); }), Msg::Ok);
    // With a single button, Escape also closes the box with Ok.
    EXPECT_EQ(showAndAct(Msg::Error, [](QMessageBox& box) { press(box, Qt::Key_Escape); }), Msg::Ok);
}

}
