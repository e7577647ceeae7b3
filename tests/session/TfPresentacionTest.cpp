// The splash and about window.
#include "VentanasPrueba.h"

#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Version.h"
#include "platform/ui/ModalRunner.h"
#include "ventanas/EtiquetaClic.h"
#include "ventanas/TfPresentacion.h"
#include "support/ScopedEnv.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class Presentacion : public ::testing::Test {
protected:
    void SetUp() override { testApplication(); }

    static void clic(QWidget* w)
    {
        const QPointF p(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(w, &release);
    }

    TempRegistry registro;
};

TEST_F(Presentacion, SplashIsBorderlessShowsTheVersionAndClosesAfterOneAndAHalfSeconds)
{
    TfPresentacion p;
    // The splash keeps its fixed size, and its name label is bold.
    EXPECT_EQ(p.size(), QSize(357, 402));
    EXPECT_EQ(p.Label1->text(), QStringLiteral("varsel"));
    EXPECT_TRUE(p.Label1->font().bold());
    // The close timer is idle after construction; the check inside the queued call shows it
    // running once the window is shown.
    EXPECT_FALSE(p.tClose->isActive());
    EXPECT_EQ(p.lbWeb->cursor().shape(), Qt::PointingHandCursor);

    bool cerrada = false;
    // Once it runs: checked, clicked, and then its close timer's tick fired
    // at once instead of waited for.
    QTimer::singleShot(0, &p, [&] {
        EXPECT_TRUE(p.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(p.lbVersion->text(), QStringLiteral("Versión ") + VersionPrograma());
        EXPECT_EQ(p.tClose->interval(), 1500);
        EXPECT_EQ(p.lbVersion->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        clic(&p); // the splash cannot be clicked away
        EXPECT_TRUE(p.isVisible());
        EXPECT_TRUE(p.tClose->isActive());
        // Calling the timer's slot stands for the 1500 ms tick. The window then hides, which also
        // ends runModal.
        p.tCloseTimer();
        cerrada = !p.isVisible();
    });
    // runModal blocks until the window closes. The zero-delay call above runs in its loop after
    // the window is shown.
    runModal(p);
    EXPECT_TRUE(cerrada);
    EXPECT_EQ(p.Tipo, 0);
}

TEST_F(Presentacion, AboutHasADialogBorderLastsLongerAndClosesOnAClick)
{
    TfPresentacion p;
    p.Tipo = 1;
    p.show();
    EXPECT_FALSE(p.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Acerca de..."));
    // The about window waits 45000 ms (45 s) against the splash's 1500 ms, and the timer runs as
    // soon as it is shown.
    EXPECT_EQ(p.tClose->interval(), 45000);
    EXPECT_TRUE(p.tClose->isActive());
    EXPECT_EQ(p.height(), 402);

    // A click on the web address opens it and leaves the window open.
    QStringList abiertas;
    // The hook records each address instead of opening it and reports success, and it is cleared
    // right after the click.
    setShellOpenHook([&](const QString& d) {
        abiertas << d;
        return true;
    });
    clic(p.lbWeb);
    setShellOpenHook({});
    EXPECT_EQ(abiertas, QStringList{DireccionWeb()});
    EXPECT_TRUE(p.isVisible());
    // The label shows the tail of the address, with the scheme left off as the next test shows.
    EXPECT_TRUE(DireccionWeb().endsWith(p.lbWeb->text()));

    clic(&p);
    EXPECT_FALSE(p.isVisible());
    EXPECT_FALSE(p.tClose->isActive());
    EXPECT_EQ(p.Tipo, 0); // back to splash on close
}

TEST_F(Presentacion, TheWebAddressIsASetting)
{
    // Set before the window is built, because both the label and the click read the setting.
    Settings::setValue(Settings::Key::WebAddress, QStringLiteral("https://ejemplo.nalvex.test/"));
    TfPresentacion p;
    EXPECT_EQ(p.lbWeb->text(), QStringLiteral("ejemplo.nalvex.test/"));
    QStringList abiertas;
    setShellOpenHook([&](const QString& d) {
        abiertas << d;
        return true;
    });
    p.lbWebClick();
    setShellOpenHook({});
    EXPECT_EQ(abiertas, QStringList{QStringLiteral("https://ejemplo.nalvex.test/")});
}

} // namespace
