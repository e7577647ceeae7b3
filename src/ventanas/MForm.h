#pragma once
// Module windows: the base class TMForm of the windows that live inside the
// main window (the catalogue lists), the background panel TDrawingPanel that
// hosts them, and the table of catalogue windows the ribbon can open.
#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenuBar;
class QPainter;
class QToolButton;

// What a window does after its close handler ran (the platform's close actions).
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TMForm : public QWidget {
    Q_OBJECT
public:
    explicit TMForm(QWidget* parent = nullptr);
    ~TMForm() override;

    bool Editing = false;
    bool AllowResize = true;
    int MinHeight = 0;
    bool DestroyOnce = true;
    bool AllowF10 = true;
    QString FmtVar;
    QString ClavePers;
    bool CloseAllowed = true;
    quint32 Acceso = 0;
    QToolButton* ToolButton = nullptr;
    QMenuBar* MainMenu = nullptr;
    QString CustomTitle;
    QStringList Filtro;
    int FiltroIndex = -1;

    // Acts on a key handed over by the opener.
    virtual void DoIt(const QString& Clave);
    // The main window's filter box changed while this window is current.
    virtual void DoFiltroChange(QObject* Sender);

    // Key handlers. The main window previews the keys of its module windows
    // and hands them here (Key set to 0 swallows the key), key-ups through
    // KeyUp; a module window shown as a window of its own previews its own
    // keys the same way.
    virtual void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    virtual void FormKeyPress(QObject* Sender, QChar& Key);
    virtual void FormKeyUp(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

    // Whether the window may close (FormCloseQuery) and its close handler.
    virtual void FormCloseQuery(QObject* Sender, bool& CanClose);
    std::function<void(TMForm* Sender, TCloseAction& Action)> OnClose;

    // The class name used in the key of the open windows' list; the opener
    // sets it from the dispatcher table, otherwise the meta-object's name.
    QString NombreClase() const;
    void setNombreClase(const QString& nombre) { m_nombreClase = nombre; }

    // Fills the parent and follows its size (a maximized child window).
    void Maximiza();
    bool Maximizada() const { return m_maximizada; }

    // Sets the date pickers from their Tag and fits the width to the screen;
    // runs once, when the window is first polished (after the subclass has
    // built its controls). Public so that a window can run it earlier.
    void IniciaControles();

    // The window's key-up handling: the FormKeyUp handler, then, for F5 to
    // F12 (when the handler kept the key), a click on every enabled button
    // whose Tag stands for the key (F5 = -5 ... F12 = -12).
    void KeyUp(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    // Clicks the enabled buttons tagged for Key; false when none or not F5..F12.
    bool ClickTeclaFuncion(int Key);

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString m_nombreClase;
    bool m_maximizada = false;
    bool m_iniciada = false;
    QPointer<QObject> m_preview;
};

// Hands a key event of a window to a form's key handlers (FormKeyDown and
// FormKeyPress for a press, FormKeyUp for a release), as the platform's
// keyboard preview does. Returns true when a handler swallowed the key.
template <class Form>
bool PrevisualizaTecla(QKeyEvent* e, QObject* Sender, Form& Forma)
{
    if (e->type() == QEvent::KeyPress) {
        int key = e->key();
        Forma.FormKeyDown(Sender, key, e->modifiers());
        if (key == 0)
            return true;
        if (!e->text().isEmpty()) {
            QChar c = e->text().at(0);
            Forma.FormKeyPress(Sender, c);
            if (c.isNull())
                return true;
        }
        return false;
    }
    if (e->type() == QEvent::KeyRelease && !e->isAutoRepeat()) {
        int key = e->key();
        Forma.FormKeyUp(Sender, key, e->modifiers());
        return key == 0;
    }
    return false;
}

// A panel that tells its owner after it has painted itself; the owner draws
// on Canvas() from the OnPaint handler.
class TDrawingPanel : public QWidget {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject* Sender)>;

    explicit TDrawingPanel(QWidget* parent = nullptr);

    void SetOnPaint(TNotifyEvent handler) { FOnPaint = std::move(handler); }
    const TNotifyEvent& OnPaint() const { return FOnPaint; }
    // The painter of the paint in progress; throws outside of OnPaint.
    QPainter& Canvas() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TNotifyEvent FOnPaint;
    QPainter* FCanvas = nullptr;
};

// The catalogue dispatcher's table: module number -> window class. The
// catalogue folders register their list windows; the main window's opener
// creates them from here.
struct ModuloCatalogo {
    int Modulo = 0;
    QString Clase;                             // class name, key of the open windows' list
    std::function<TMForm*()> Crea;             // makes a new window (owner: the application)
    std::function<void(TMForm&)> AlAbrir;      // after opening or bringing it back
    QPointer<TMForm> Ventana;                  // the window's global reference
};

// Adds or replaces the entry of a module number.
void registraModulo(int Modulo, const QString& Clase, std::function<TMForm*()> Crea,
                    std::function<void(TMForm&)> AlAbrir = {});
// A list window: created with its default constructor, SetType(1) after opening.
template <class T>
void registraModulo(int Modulo, const QString& Clase)
{
    registraModulo(Modulo, Clase, [] { return new T; }, [](TMForm& f) { static_cast<T&>(f).SetType(1); });
}
// The entry of a module number, or nullptr.
ModuloCatalogo* moduloCatalogo(int Modulo);
void quitaModulo(int Modulo);
