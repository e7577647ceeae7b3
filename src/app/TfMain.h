#pragma once
// The program's main window: the ribbon, the module bar and the background
// panel in which the module windows live. It owns the database session,
// runs the start-up (splash, login on the first activation) and turns ribbon
// actions into module windows through the catalogue dispatcher.
#include "ventanas/MForm.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QTimer;
class QToolButton;
class EtiquetaClic;
class Ribbon;
class RibbonButton;
class Sesion;

class TfMain : public QWidget {
    Q_OBJECT
public:
    explicit TfMain(QWidget* parent = nullptr);
    ~TfMain() override;

    Sesion& sesion() const { return *m_sesion; }

    // Session fields shown by the window.
    bool FirstTime = true;
    TDrawingPanel* pParent = nullptr;
    QString Usuario;
    QPointer<TMForm> CurrentForm;
    const QString& NomEmp() const;

    // Components.
    Ribbon* dxRibbon;
    QWidget* Panel1;
    QLabel* Modulo;
    QToolButton* bClose;
    QComboBox* vFiltro;
    EtiquetaClic* BackGround;
    QObject* ActionManager;
    QTimer* tStart;
    QTimer* tForma;

    // Actions (every one is also found by its objectName under ActionManager).
    QAction* acCatArticulos;
    QAction* catClientes;
    QAction* catProveedores;
    QAction* aSisPermisosDes;
    QAction* aSisPermisos;
    QAction* acc_AcercaDe;
    QAction* aSisSalir;
    // The consolidation commands, outside the module actions: they act on the current list.
    QAction* aBuscarDuplicados;
    QAction* aHistorialConsolidaciones;
    QList<QAction*> acciones() const;

    // The ribbon's buttons, by the action they are bound to.
    RibbonButton* botonDe(const QAction* action) const;

    // Open module windows: names (class name + title) and windows, index for index.
    QStringList NombresFormas;
    QList<QPointer<TMForm>> Formas;

    // Start-up and shutdown.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void tStartTimer();
    bool Acceso();
    void AplicaPermisos();
    void PintaFondo(QObject* Sender);

    // Actions.
    void NavegaMod(QObject* Sender);
    void acc_AcercaDeExecute();
    void aSisSalirExecute();
    void BackGroundClick();
    void aBuscarDuplicadosExecute();
    void aHistorialConsolidacionesExecute();

    // Keyboard preview: the current module window's handlers get the keys first.
    void FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void FormKeyUp(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift);

    // Module windows.
    void AbreModulo(int Tag, const QString& Clave);
    bool AbreForma(QPointer<TMForm>& Forma, const ModuloCatalogo& Clase, bool Mostrar, const QString& Titulo,
                   int Tag, const QString& Clave);
    void MuestraFiltro(TMForm* Forma, bool AjustaAncho = true);
    void QuitaForma(TMForm* Forma);
    void AgregaForma(TMForm* F);
    void CierraVentana(TMForm* Sender, TCloseAction& Action);
    void bCloseClick();
    void tFormaTimer();

    // Ends the program when the login is cancelled; tests replace it.
    std::function<void()> Termina;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void creaAcciones();
    void creaRibbon();
    void creaBarraModulo();
    void colocaLogo();
    void pintaBarraModulo();
    TMForm* formaAlFondo() const;

    std::unique_ptr<Sesion> m_sesion;
    bool m_mostrada = false;
    bool m_presentada = false;
    QPointer<QObject> m_preview;
};
