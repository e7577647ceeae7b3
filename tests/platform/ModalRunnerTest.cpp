/*
 * Tests runModal(), which runs a dialog either through its own event loop or, when setModalHook()
 * has installed a hook, through that hook, which receives the dialog and returns its result.
 * ModalScript is a hook for tests. It matches each dialog shown against ordered expectations by
 * class or object name, runs the matching action and records what was shown. It reports unexpected
 * or never-shown dialogs as non-fatal failures and restores the previously active hook when it
 * ends.
 */
#include "platform/ui/ModalRunner.h"

#include "support/ModalScript.h"
#include "support/TestApplication.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>

namespace {

class ModalRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { testApplication(); }
};

// A dialog of the tests with one edit box, as program dialogs have.
class DialogoPrueba : public QDialog {
    Q_OBJECT
public:
    // vNombre is parented to the dialog, which owns and deletes it; the object name lets the
    // script match the dialog by name as well as by class.
    DialogoPrueba()
    {
        setObjectName(QStringLiteral("fPrueba"));
        vNombre = new QLineEdit(this);
        vNombre->setObjectName(QStringLiteral("vNombre"));
    }
    QLineEdit* vNombre;
};

TEST_F(ModalRunnerTest, WithoutHookTheDialogRunsForReal)
{
    QDialog dialog;
    // The timer uses the dialog as its context and fires once exec's loop runs, closing the
    // dialog.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.accept(); });
    EXPECT_EQ(runModal(dialog), QDialog::Accepted);
}

TEST_F(ModalRunnerTest, HookGetsTheDialogAndDecides)
{
    // setModalHook returns the previous hook so it can be restored at the end of the test.
    const ModalHook before = setModalHook([](QDialog& d) {
        d.setWindowTitle(QStringLiteral("visto"));
        return int(QDialog::Accepted);
    });
    QDialog dialog;
    EXPECT_EQ(runModal(dialog), QDialog::Accepted);
    // runModal also stores the hook's return as the dialog's result, even though the hook never
    // called accept().
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("visto"));
    setModalHook(before);
}

TEST_F(ModalRunnerTest, ScriptFillsDialogsByClassOrName)
{
    ModalScript dialogs;
    // Expectations are used in order: the first by class, the second by object name, the third by
    // class with ModalScript::accept, which runs its function and accepts.
    dialogs.expect<DialogoPrueba>([](DialogoPrueba& d) {
               d.vNombre->setText(QStringLiteral("TORNILLO"));
               d.accept();
               return d.result();
           })
        .expect(QStringLiteral("fPrueba"), ModalScript::reject())
        .expect<QInputDialog>(ModalScript::accept([](QDialog& d) {
            static_cast<QInputDialog&>(d).setTextValue(QStringLiteral("3/8"));
        }));

    DialogoPrueba first;
    bool accepted = false;
    // Calling accept() inside the script emits accepted, as a real close would.
    QObject::connect(&first, &QDialog::accepted, [&accepted] { accepted = true; });
    EXPECT_EQ(runModal(first), QDialog::Accepted);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(first.vNombre->text(), QStringLiteral("TORNILLO"));

    DialogoPrueba second;
    EXPECT_EQ(runModal(second), QDialog::Rejected);

    QInputDialog input;
    EXPECT_EQ(runModal(input), QDialog::Accepted);
    EXPECT_EQ(input.textValue(), QStringLiteral("3/8"));

    // Each dialog is recorded as class/objectName, or as the class alone when it has no name.
    EXPECT_EQ(dialogs.shown(), (QStringList{"DialogoPrueba/fPrueba", "DialogoPrueba/fPrueba", "QInputDialog"}));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(ModalRunnerTest, UnexpectedDialogFailsAndIsRejected)
{
    int result = -1;
    // An unexpected dialog fails and is rejected without being shown.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript dialogs;
            QDialog dialog;
            result = runModal(dialog);
        },
        "unexpected dialog QDialog");
    EXPECT_EQ(result, QDialog::Rejected);

    // The unexpected dialog does not use up the waiting expectation, which the TfEmpresas dialog
    // then satisfies.
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript dialogs;
            dialogs.expect(QStringLiteral("TfEmpresas"), ModalScript::accept());
            QDialog dialog;
            result = runModal(dialog);
            // The expected one still comes afterwards.
            QDialog empresas;
            empresas.setObjectName(QStringLiteral("TfEmpresas"));
            EXPECT_EQ(runModal(empresas), QDialog::Accepted);
        },
        "unexpected dialog QDialog, expected TfEmpresas");
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST_F(ModalRunnerTest, MissingDialogFails)
{
    EXPECT_NONFATAL_FAILURE(
        {
            ModalScript dialogs;
            dialogs.expect(QStringLiteral("TfEmpresas"), ModalScript::accept());
        },
        "expected dialog not shown: TfEmpresas");
}

TEST_F(ModalRunnerTest, ScriptPutsThePreviousHookBack)
{
    {
        ModalScript dialogs;
        // A string expectation also matches an unnamed QDialog by its class name.
        dialogs.expect(QStringLiteral("QDialog"), ModalScript::accept());
        QDialog dialog;
        EXPECT_EQ(runModal(dialog), QDialog::Accepted);
    }
    QDialog dialog;
    // Once the script is gone the real loop runs again, so the timer has to close the dialog.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
    EXPECT_EQ(runModal(dialog), QDialog::Rejected);
}

}

#include "ModalRunnerTest.moc"
