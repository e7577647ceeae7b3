// Module windows on their own: the base class's fields, date pickers, the
// function keys and the background panel's paint event.
#include "VentanasPrueba.h"

#include "platform/Tag.h"
#include "util/FechaUtil.h"

#include <QDateEdit>
#include <QMenuBar>
#include <QWindow>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Each test only needs the shared test application to exist before widgets are built.
class ModuleWindow : public ::testing::Test {
protected:
    void SetUp() override { testApplication(); }
};

// Defaults of a freshly built TMForm before any subclass changes them.
TEST_F(ModuleWindow, StartsWithTheBaseFieldsSet)
{
    TMForm f;
    EXPECT_FALSE(f.Editing);
    EXPECT_TRUE(f.AllowResize);
    EXPECT_EQ(f.MinHeight, 0);
    EXPECT_TRUE(f.DestroyOnce);
    EXPECT_TRUE(f.AllowF10);
    EXPECT_TRUE(f.FmtVar.isEmpty());
    EXPECT_TRUE(f.ClavePers.isEmpty());
    EXPECT_TRUE(f.CloseAllowed);
    EXPECT_EQ(f.Acceso, 0u);
    EXPECT_EQ(f.ToolButton, nullptr);
    // The constructor creates the menu bar and parents it to the form, so the form owns it.
    ASSERT_NE(f.MainMenu, nullptr);
    EXPECT_EQ(f.MainMenu->parent(), &f);
    EXPECT_TRUE(f.CustomTitle.isEmpty());
    EXPECT_TRUE(f.Filtro.isEmpty());
    EXPECT_EQ(f.FiltroIndex, -1);
    // NombreClase defaults to the class name and can be replaced.
    EXPECT_EQ(f.NombreClase(), QStringLiteral("TMForm"));
    f.setNombreClase(QStringLiteral("Tfcat_clientes_lista"));
    EXPECT_EQ(f.NombreClase(), QStringLiteral("Tfcat_clientes_lista"));
}

// Tag 1 gives the first day of the month, 2 the last, and 0 or any other tag today; the dates are
// set once, when the form is polished.
TEST_F(ModuleWindow, DatePickersTakeTheirDateFromTheirTag)
{
    VentanaPrueba f(QStringLiteral("Fechas"), {});
    auto picker = [&](int tag) {
        // Every picker starts on a fixed past date so the change made by the form is visible.
        auto* d = new QDateEdit(QDate(2001, 1, 1), &f);
        setTag(d, tag);
        return d;
    };
    QDateEdit* primero = picker(1);
    QDateEdit* ultimo = picker(2);
    QDateEdit* hoy = picker(0);
    QDateEdit* otro = picker(7);
    f.ensurePolished();
    const QDate d = QDate::currentDate();
    EXPECT_EQ(primero->date(), PrimerDiaMes(d));
    EXPECT_EQ(ultimo->date(), UltimoDiaMes(d));
    EXPECT_EQ(hoy->date(), d);
    EXPECT_EQ(otro->date(), d);
    // Once only: a date the user chose later is kept.
    hoy->setDate(QDate(2020, 5, 5));
    // Running the setup again keeps the date the user chose.
    f.IniciaControles();
    EXPECT_EQ(hoy->date(), QDate(2020, 5, 5));
}

// A button tagged -N belongs to key FN; releasing the key clicks each enabled button with that tag
// once, skips disabled ones, and F4 clicks nothing here even though bF4 exists.
TEST_F(ModuleWindow, FunctionKeysClickTheEnabledButtonsTaggedForThem)
{
    VentanaPrueba f(QStringLiteral("Teclas"), {});
    QMap<QString, int> clics;
    auto boton = [&](const QString& nombre, int tag, bool enabled) {
        auto* b = new QToolButton(&f);
        b->setObjectName(nombre);
        setTag(b, tag);
        b->setEnabled(enabled);
        // The name is captured by value since the lambda outlives this call; the map by reference.
        QObject::connect(b, &QToolButton::clicked, [&clics, nombre] { ++clics[nombre]; });
    };
    boton(QStringLiteral("bSaveClose"), -11, true);
    boton(QStringLiteral("bOtroF11"), -11, true);
    boton(QStringLiteral("bApagado"), -11, false);
    boton(QStringLiteral("bF5"), -5, true);
    boton(QStringLiteral("bF12"), -12, true);
    boton(QStringLiteral("bF4"), -4, true);

    struct Caso {
        int key;
        QStringList clicados;
    };
    const Caso casos[] = {
        {Qt::Key_F11, {QStringLiteral("bOtroF11"), QStringLiteral("bSaveClose")}},
        {Qt::Key_F5, {QStringLiteral("bF5")}},
        {Qt::Key_F12, {QStringLiteral("bF12")}},
        {Qt::Key_F4, {}},
        {Qt::Key_F6, {}},
        {Qt::Key_A, {}},
    };
    f.show();
    f.Busqueda->setFocus();
    for (const Caso& c : casos) {
        clics.clear();
        QKeyEvent up(QEvent::KeyRelease, c.key, Qt::NoModifier);
        // Sent to the window handle so the release goes through the window rather than straight to
        // a widget.
        QCoreApplication::sendEvent(f.windowHandle(), &up);
        QStringList clicados = clics.keys();
        clicados.sort();
        EXPECT_EQ(clicados, c.clicados) << c.key;
        for (int n : clics)
            EXPECT_EQ(n, 1);
    }
    // TeclasArriba records every release the form saw, six here, unmapped keys included.
    EXPECT_EQ(f.TeclasArriba.size(), qsizetype(std::size(casos)));

    // A handler that takes the key (sets it to 0) leaves the buttons alone.
    struct Toma : VentanaPrueba {
        Toma() : VentanaPrueba(QStringLiteral("Toma"), {}) {}
        void FormKeyUp(QObject*, int& Key, Qt::KeyboardModifiers) override { Key = 0; }
    } g;
    int clicsG = 0;
    auto* b = new QToolButton(&g);
    setTag(b, -11);
    QObject::connect(b, &QToolButton::clicked, [&] { ++clicsG; });
    int key = Qt::Key_F11;
    // Calling KeyUp directly: the handler zeroes Key first, so no tagged button is clicked.
    g.KeyUp(&g, key, Qt::NoModifier);
    EXPECT_EQ(clicsG, 0);
}

// Key presses reach the form before the focused search box: both are recorded in TeclasAbajo, but
// the key named by TeclaTragada is swallowed, so only "w" lands in the box.
TEST_F(ModuleWindow, AWindowOfItsOwnPreviewsItsKeys)
{
    VentanaPrueba f(QStringLiteral("Sola"), {});
    f.TeclaTragada = Qt::Key_Q;
    f.show();
    f.Busqueda->setFocus();
    for (auto [key, text] : {std::pair{Qt::Key_W, "w"}, std::pair{Qt::Key_Q, "q"}}) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QCoreApplication::sendEvent(f.windowHandle(), &down);
    }
    EXPECT_EQ(f.TeclasAbajo, (QList<int>{Qt::Key_W, Qt::Key_Q}));
    EXPECT_EQ(f.Busqueda->text(), QStringLiteral("w"));
}

// The panel paints its palette background, then calls the handler with itself as sender; Canvas is
// valid only during that call and throws logic_error outside it.
TEST_F(ModuleWindow, DrawingPanelCallsItsPaintHandlerAfterPainting)
{
    TDrawingPanel panel;
    panel.resize(120, 60);
    QPalette pal = panel.palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel.setPalette(pal);
    QObject* sender = nullptr;
    panel.SetOnPaint([&](QObject* s) {
        sender = s;
        panel.Canvas().fillRect(QRect(0, 0, 10, 10), Qt::red);
    });
    // grab renders the widget, which runs the paint event and the handler.
    const QImage img = panel.grab().toImage();
    EXPECT_EQ(sender, &panel);
    EXPECT_EQ(QColor(img.pixel(5, 5)), QColor(Qt::red));
    // Outside the red square the white palette background shows.
    EXPECT_EQ(QColor(img.pixel(50, 30)), QColor(Qt::white));
    EXPECT_THROW(panel.Canvas(), std::logic_error);
}

} // namespace
