// The ribbon on a window of its own: tabs, key tips and their keys.
#include "session/VentanasPrueba.h"

#include "platform/ui/Ribbon.h"

#include <QAction>
#include <QMouseEvent>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Each test gets a 500-wide window holding a ribbon with three tabs, Uno, Oculta and Dos, where
// Oculta is hidden. Uno has a visible group of four buttons, of which only Alfa has its own key
// tip, and a hidden group holding Xeno. Dos holds Delta, whose tip "A" repeats Alfa's. Every
// action appends its caption to disparadas, so a test can read which actions ran and in what
// order.
class RibbonKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        testApplication();
        ventana.resize(500, 200);
        ribbon = new Ribbon(&ventana);
        // The ribbon is given exactly its header plus body height, so both the tab headers and the
        // buttons lie inside the widget.
        ribbon->setGeometry(0, 0, 500, Ribbon::HeaderHeight + Ribbon::BodyHeight);
        uno = ribbon->addTab(QStringLiteral("Uno"), QStringLiteral("U"));
        oculta = ribbon->addTab(QStringLiteral("Oculta"), QStringLiteral("O"));
        dos = ribbon->addTab(QStringLiteral("Dos"), QStringLiteral("D"));
        // Oculta keeps its tip "O", but the "hidden tab" case expects Alt, O to leave key tips at
        // the tab level with Uno still current.
        ribbon->setTabVisible(oculta, false);
        RibbonGroup* g = uno->addGroup(QStringLiteral("Grupo"));
        for (const char* t : {"Alfa", "Beta", "Bravo", "Apagado"}) {
            auto* a = new QAction(QString::fromLatin1(t), &ventana);
            QObject::connect(a, &QAction::triggered, [this, t] { disparadas << QString::fromLatin1(t); });
            // Only Alfa gets an explicit tip; the other buttons pass an empty one, so the ribbon
            // picks their letters, as the first test checks.
            g->addButton(a, QString::fromLatin1(t) == QStringLiteral("Alfa") ? QStringLiteral("A") : QString());
            acciones << a;
        }
        RibbonGroup* escondido = uno->addGroup(QStringLiteral("Escondido"));
        auto* x = new QAction(QStringLiteral("Xeno"), &ventana);
        QObject::connect(x, &QAction::triggered, [this] { disparadas << QStringLiteral("Xeno"); });
        escondido->addButton(x, QStringLiteral("X"));
        // The group is hidden after Xeno is added, so its tip "X" must not fire ("hidden group"
        // case).
        escondido->hide();
        auto* d = new QAction(QStringLiteral("Delta"), &ventana);
        QObject::connect(d, &QAction::triggered, [this] { disparadas << QStringLiteral("Delta"); });
        // Delta reuses "A" on another tab, so button tips only need to be unique within their tab:
        // Alt, D, A fires Delta and not Alfa.
        dos->addGroup(QStringLiteral("Otro"))->addButton(d, QStringLiteral("A"));
        ribbon->setCurrentTab(uno);
        // The "disabled" case expects this fourth button to be Apagado, whose tip "P" then fires
        // nothing.
        ribbon->buttons()[3]->setAllowed(false);
        // The window is shown so that windowHandle() exists for tecla().
        ventana.show();
    }

    // Sends a press and then a release to the window's QWindow rather than to a widget, so the
    // keys are delivered the way real keyboard input is.
    void tecla(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, key, mods);
        QCoreApplication::sendEvent(ventana.windowHandle(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods);
        QCoreApplication::sendEvent(ventana.windowHandle(), &up);
    }

    // Declared before ventana, so the test application exists before any widget is built, because
    // members are constructed in declaration order.
    struct App {
        App() { testApplication(); }
    } app; // before any widget
    QWidget ventana;
    Ribbon* ribbon = nullptr;
    RibbonTab *uno = nullptr, *oculta = nullptr, *dos = nullptr;
    QList<QAction*> acciones;
    QStringList disparadas;
};

// Worked letters: Alfa keeps A; Beta takes B; in Bravo, B is taken, so R is the next letter; in
// Apagado, A is taken and P is free. The disallowed button still gets a tip.
TEST_F(RibbonKeys, ButtonsWithoutAKeyTipGetAFreeLetterOfTheirCaption)
{
    ribbon->showKeyTips(Ribbon::KeyTips::Buttons);
    QStringList tips;
    for (RibbonButton* b : uno->groups().front()->buttons())
        tips << b->caption() + QLatin1Char('=') + b->keyTip();
    EXPECT_EQ(tips, (QStringList{QStringLiteral("Alfa=A"), QStringLiteral("Beta=B"), QStringLiteral("Bravo=R"),
                                 QStringLiteral("Apagado=P")}));
}

TEST_F(RibbonKeys, KeyTipsWalkFromTabToButton)
{
    struct Caso {
        const char* nombre;
        QList<int> teclas;
        QStringList disparadas;
        Ribbon::KeyTips modo;
        const char* pestana;
    };
    // Each case gives the keys, the actions expected to run, and the key-tip mode and tab left
    // afterwards. For example, Alt shows the tab tips, U picks Uno and shows its button tips, and
    // A fires Alfa and ends key tips. "escape back" steps from buttons back to tabs with Dos still
    // current, and a second Alt turns key tips off, so A runs nothing.
    const Caso casos[] = {
        {"Alt, U, A", {Qt::Key_Alt, Qt::Key_U, Qt::Key_A}, {"Alfa"}, Ribbon::KeyTips::None, "Uno"},
        {"Alt, D, A", {Qt::Key_Alt, Qt::Key_D, Qt::Key_A}, {"Delta"}, Ribbon::KeyTips::None, "Dos"},
        {"auto tip", {Qt::Key_Alt, Qt::Key_U, Qt::Key_R}, {"Bravo"}, Ribbon::KeyTips::None, "Uno"},
        {"hidden tab", {Qt::Key_Alt, Qt::Key_O}, {}, Ribbon::KeyTips::Tabs, "Uno"},
        {"hidden group", {Qt::Key_Alt, Qt::Key_U, Qt::Key_X}, {}, Ribbon::KeyTips::Buttons, "Uno"},
        {"disabled", {Qt::Key_Alt, Qt::Key_U, Qt::Key_P}, {}, Ribbon::KeyTips::Buttons, "Uno"},
        {"escape back", {Qt::Key_Alt, Qt::Key_D, Qt::Key_Escape}, {}, Ribbon::KeyTips::Tabs, "Dos"},
        {"escape out", {Qt::Key_Alt, Qt::Key_Escape}, {}, Ribbon::KeyTips::None, "Uno"},
        {"alt again", {Qt::Key_Alt, Qt::Key_Alt, Qt::Key_A}, {}, Ribbon::KeyTips::None, "Uno"},
        {"no alt", {Qt::Key_U, Qt::Key_A}, {}, Ribbon::KeyTips::None, "Uno"},
    };
    for (const Caso& c : casos) {
        // Earlier cases leave the mode, the tab and the fired list changed, so each case starts
        // from the same state.
        ribbon->showKeyTips(Ribbon::KeyTips::None);
        ribbon->setCurrentTab(uno);
        disparadas.clear();
        for (int k : c.teclas)
            tecla(k, k == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
        QStringList esperadas;
        for (const QString& s : c.disparadas)
            esperadas << s;
        EXPECT_EQ(disparadas, esperadas) << c.nombre;
        EXPECT_EQ(ribbon->keyTipMode(), c.modo) << c.nombre;
        EXPECT_EQ(ribbon->currentTab()->caption(), QString::fromLatin1(c.pestana)) << c.nombre;
    }
}

TEST_F(RibbonKeys, OtherAltCombinationsLeaveKeyTipsAndPassThrough)
{
    int vistas = 0;
    // Counts the F4 presses that reach ventana and returns false, so the filter never consumes
    // them.
    struct Cuenta : QObject {
        int* n;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F4)
                ++*n;
            return false;
        }
    } cuenta;
    cuenta.n = &vistas;
    ventana.installEventFilter(&cuenta);
    tecla(Qt::Key_Alt, Qt::AltModifier);
    tecla(Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(ribbon->keyTipMode(), Ribbon::KeyTips::None);
    // A count of one shows that Alt+F4 both closed key-tip mode and was passed on to the window.
    EXPECT_EQ(vistas, 1);
}

TEST_F(RibbonKeys, AClickOnATabHeaderSelectsIt)
{
    // The test expects this point, 46 pixels past the width of "Uno" and inside the header band,
    // to fall on Dos. That only holds if the hidden Oculta takes no room between the two headers.
    const QPoint enDos(ribbon->fontMetrics().horizontalAdvance(QStringLiteral("Uno")) + 26 + 20, 12);
    QMouseEvent press(QEvent::MouseButtonPress, enDos, ribbon->mapToGlobal(enDos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The event goes straight to the ribbon, so the position is in ribbon coordinates.
    QCoreApplication::sendEvent(ribbon, &press);
    EXPECT_EQ(ribbon->currentTab(), dos);
}

} // namespace
