#include "ventanas/MForm.h"

#include "platform/Tag.h"
#include "util/FechaUtil.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <map>

// ---------------------------------------------------------------- TMForm

TMForm::TMForm(QWidget* parent)
    : QWidget(parent)
{
    Editing = true;
    DestroyOnce = true;
    // Hosted in the background panel, the window covers it with its own colour.
    setAutoFillBackground(true);
    // The menu is part of every module window but never shown inside the host.
    MainMenu = new QMenuBar(this);
    MainMenu->hide();
    AllowResize = true;
    FiltroIndex = -1;
    Filtro.clear();
    AllowF10 = true;
    ToolButton = nullptr;
    CloseAllowed = true;
    Editing = false;
}

TMForm::~TMForm()
{
    if (!DestroyOnce)
        return;
    DestroyOnce = false;
    delete MainMenu;
    MainMenu = nullptr;
    Filtro.clear();
}

void TMForm::DoIt(const QString&) {}
void TMForm::DoFiltroChange(QObject*) {}
void TMForm::FormKeyDown(QObject*, int&, Qt::KeyboardModifiers) {}
void TMForm::FormKeyPress(QObject*, QChar&) {}
void TMForm::FormKeyUp(QObject*, int&, Qt::KeyboardModifiers) {}
void TMForm::FormCloseQuery(QObject*, bool&) {}

QString TMForm::NombreClase() const
{
    return m_nombreClase.isEmpty() ? QString::fromLatin1(metaObject()->className()) : m_nombreClase;
}

void TMForm::IniciaControles()
{
    if (m_iniciada)
        return;
    m_iniciada = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const int ancho = screen->availableGeometry().width();
        if (ancho < width())
            resize(ancho, height());
    }
    const QDate hoy = QDate::currentDate();
    for (QDateTimeEdit* picker : findChildren<QDateTimeEdit*>()) {
        switch (tagOf(picker)) {
        case 1: picker->setDate(PrimerDiaMes(hoy)); break;
        case 2: picker->setDate(UltimoDiaMes(hoy)); break;
        default: picker->setDate(hoy); break;
        }
    }
}

bool TMForm::ClickTeclaFuncion(int Key)
{
    if (Key < Qt::Key_F5 || Key > Qt::Key_F12)
        return false;
    const int tag = -(Key - Qt::Key_F1 + 1);
    bool clicked = false;
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        if (tagOf(b) == tag && b->isEnabled()) {
            b->click();
            clicked = true;
        }
    }
    return clicked;
}

void TMForm::Maximiza()
{
    m_maximizada = true;
    if (QWidget* p = parentWidget()) {
        p->installEventFilter(this);
        setGeometry(p->rect());
    }
}

bool TMForm::event(QEvent* e)
{
    if (e->type() == QEvent::Polish)
        IniciaControles();
    else if (e->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    else if (e->type() == QEvent::ParentChange && m_maximizada)
        Maximiza();
    return QWidget::event(e);
}

bool TMForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parentWidget() && m_maximizada && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    else if (watched == m_preview && e->type() == QEvent::KeyPress)
        return PrevisualizaTecla(static_cast<QKeyEvent*>(e), this, *this);
    else if (watched == m_preview && e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->isAutoRepeat())
            return false;
        int key = k->key();
        KeyUp(this, key, k->modifiers());
        return key == 0;
    }
    return QWidget::eventFilter(watched, e);
}

void TMForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Shown as a window of its own (not hosted), the window previews its keys.
    if (isWindow()) {
        QWindow* w = windowHandle();
        if (w && w != m_preview) {
            w->installEventFilter(this);
            m_preview = w;
        }
    }
}

void TMForm::KeyUp(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    FormKeyUp(Sender, Key, Shift);
    if (Key != 0)
        ClickTeclaFuncion(Key);
}

void TMForm::closeEvent(QCloseEvent* e)
{
    bool canClose = true;
    FormCloseQuery(this, canClose);
    if (!canClose) {
        e->ignore();
        return;
    }
    TCloseAction action = TCloseAction::caHide;
    if (OnClose)
        OnClose(this, action);
    switch (action) {
    case TCloseAction::caNone:
        e->ignore();
        break;
    case TCloseAction::caFree:
        e->accept();
        deleteLater();
        break;
    case TCloseAction::caHide:
        e->accept();
        break;
    case TCloseAction::caMinimize:
        e->ignore();
        if (isWindow())
            showMinimized();
        break;
    }
}

// ---------------------------------------------------------------- TDrawingPanel

TDrawingPanel::TDrawingPanel(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

QPainter& TDrawingPanel::Canvas() const
{
    if (!FCanvas)
        throw std::logic_error("TDrawingPanel::Canvas outside of a paint");
    return *FCanvas;
}

void TDrawingPanel::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    if (!FOnPaint)
        return;
    QPainter painter(this);
    FCanvas = &painter;
    struct Reset {
        QPainter*& p;
        ~Reset() { p = nullptr; }
    } reset{FCanvas};
    FOnPaint(this);
}

// ---------------------------------------------------------------- dispatcher table

namespace {
std::map<int, ModuloCatalogo>& tabla()
{
    static std::map<int, ModuloCatalogo> t;
    return t;
}
}

void registraModulo(int Modulo, const QString& Clase, std::function<TMForm*()> Crea,
                    std::function<void(TMForm&)> AlAbrir)
{
    ModuloCatalogo& m = tabla()[Modulo];
    m.Modulo = Modulo;
    m.Clase = Clase;
    m.Crea = std::move(Crea);
    m.AlAbrir = std::move(AlAbrir);
}

ModuloCatalogo* moduloCatalogo(int Modulo)
{
    auto it = tabla().find(Modulo);
    return it == tabla().end() ? nullptr : &it->second;
}

void quitaModulo(int Modulo)
{
    tabla().erase(Modulo);
}
