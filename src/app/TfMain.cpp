/*
 * The application's main window. It builds its actions from a table, then the ribbon that shows
 * them, a module bar, and a drawing panel that paints the company name. On the first show, a
 * queued FormShow displays the splash; the next activation, or a fallback timer, runs FormActivate
 * exactly once. FormActivate logs in through Acceso and enables ribbon buttons from the session's
 * permission vector. Keys from the window handle are previewed in eventFilter and forwarded to the
 * current module form.
 */
#include "app/TfMain.h"

#include "catalog/ui/TfListaCatalogo.h"
#include "consolidacion/HistorialConsolidaciones.h"
#include "depuracion/CargaDuplicados.h"
#include "depuracion/ui/TfDuplicados.h"
#include "depuracion/ui/TfEligeCatalogo.h"
#include "depuracion/ui/TfHistorialConsolidaciones.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/Tag.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Ribbon.h"
#include "platform/Version.h"
#include "session/Sesion.h"
#include "shared/Funciones.h"
#include "util/Util.h"
#include "ventanas/EtiquetaClic.h"
#include "ventanas/Iconos.h"
#include "ventanas/TfConecta.h"
#include "ventanas/TfPresentacion.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// One row of kAcciones; tag is the module number that NavegaMod and AplicaPermisos read, and
// several rows share a number (2, 11, and 0 for about and exit).
struct DefAccion {
    const char* nombre;
    int tag;
    const char* caption;
};

// The window's actions: module number in Tag, the caption the user sees.
constexpr DefAccion kAcciones[] = {
    {"acCatArticulos", 7, "Artículos"},
    {"catClientes", 91, "Clientes"},
    {"catProveedores", 92, "Proveedores"},
    {"aSisPermisosDes", 1, "Diseño seguridad"},
    {"aSisPermisos", 2, "&Permisos"},
    {"accCmpConfig", 2, "Conf &compras"},
    {"acc_InvPermisos", 3, "Permisos en almacenes"},
    {"Action1", 4, "Movimientos de almacenes"},
    {"acInvUbicaciones", 5, "Verificar ubicaciones"},
    {"acCatalogos", 6, "Datos del sistema"},
    {"Action3", 8, "Transferencias"},
    {"aSisConfiguracion", 10, "Configuración"},
    {"aSisCatVarios", 11, "Catálogos varios"},
    {"acSucursales", 11, "Administrar Sucursales"},
    {"acInvExistencias", 12, "Existencias globales"},
    {"acInvExistenciasSuc", 13, "Existencias"},
    {"acRepVentasDyn", 14, "Ventas dinámicas"},
    {"acSeriesFolios", 15, "Series y Folios"},
    {"Action2", 16, "Action2"},
    {"acReque", 17, "Requerimientos"},
    {"accCapCompras", 18, "Compras"},
    {"acc_AcercaDe", 0, "Acerca de"},
    {"aSisSalir", 0, "&Salir"},
};

// Outlined text: the text laid down as a path, stroked with the painter's pen
// and filled with its brush, without a background behind the letters.
void TextoContorno(QPainter& Canvas, int X, int Y, const QString& Texto)
{
    // The painter's background mode is saved and restored so the caller's painter is left as it
    // was.
    const Qt::BGMode previo = Canvas.backgroundMode();
    Canvas.setBackgroundMode(Qt::TransparentMode);
    QPainterPath path;
    // addText takes a baseline, so adding the font's ascent makes Y the top of the text: Y 10 with
    // an ascent of 26 puts the baseline at 36.
    path.addText(X, Y + QFontMetrics(Canvas.font()).ascent(), Canvas.font(), Texto);
    Canvas.strokePath(path, Canvas.pen());
    Canvas.fillPath(path, Canvas.brush());
    Canvas.setBackgroundMode(previo);
}

} // namespace

// Actions are built before the ribbon because the ribbon's buttons take those actions; FormCreate
// comes last because its layout places dxRibbon and Panel1.
TfMain::TfMain(QWidget* parent)
    : QWidget(parent)
    , m_sesion(std::make_unique<Sesion>())
{
    setObjectName(QStringLiteral("fMain"));
    setAttribute(Qt::WA_QuitOnClose);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    resize(880, 568);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Acceso calls Termina when the login dialog is not accepted.
    Termina = [] { QCoreApplication::quit(); };

    creaAcciones();
    creaRibbon();
    creaBarraModulo();

    // tStart is started by FormActivate and stops itself on its first timeout, so it fires once,
    // 50 ms after the login begins.
    tStart = new QTimer(this);
    tStart->setObjectName(QStringLiteral("tStart"));
    tStart->setInterval(50);
    connect(tStart, &QTimer::timeout, this, &TfMain::tStartTimer);
    tForma = new QTimer(this);
    tForma->setObjectName(QStringLiteral("tForma"));
    tForma->setInterval(50);
    connect(tForma, &QTimer::timeout, this, &TfMain::tFormaTimer);

    FormCreate();
}

TfMain::~TfMain()
{
    // Module windows go first: they may still use the session while they close.
    for (const QPointer<TMForm>& f : Formas)
        delete f.data();
    Formas.clear();
    NombresFormas.clear();
    // The default session is cleared before m_sesion is destroyed, so data routines cannot reach a
    // freed session.
    setSesion(nullptr);
    // Frees the queries, then disconnects the company, system and metadata databases.
    m_sesion.reset();
    // pParent goes after the session, before QWidget's own destructor deletes the remaining
    // children.
    delete pParent;
    pParent = nullptr;
}

// The reference points into the session and is valid only while m_sesion lives.
const QString& TfMain::NomEmp() const
{
    return m_sesion->NomEmp;
}

void TfMain::creaAcciones()
{
    ActionManager = new QObject(this);
    ActionManager->setObjectName(QStringLiteral("ActionManager"));
    // Each action is a direct child of ActionManager named after its row, which is how the lookups
    // below and acciones() find them; each name looked up must be present in kAcciones.
    for (const DefAccion& d : kAcciones) {
        auto* a = new QAction(QString::fromUtf8(d.caption), ActionManager);
        a->setObjectName(QString::fromLatin1(d.nombre));
        setTag(a, d.tag);
    }
    auto accion = [this](const char* nombre) {
        return ActionManager->findChild<QAction*>(QString::fromLatin1(nombre), Qt::FindDirectChildrenOnly);
    };
    acCatArticulos = accion("acCatArticulos");
    catClientes = accion("catClientes");
    catProveedores = accion("catProveedores");
    aSisPermisosDes = accion("aSisPermisosDes");
    aSisPermisos = accion("aSisPermisos");
    acc_AcercaDe = accion("acc_AcercaDe");
    aSisSalir = accion("aSisSalir");

    acCatArticulos->setIcon(icono(Icono::Articulos, 32));
    catClientes->setIcon(icono(Icono::Clientes, 32));
    catProveedores->setIcon(icono(Icono::Proveedores, 32));
    aSisPermisosDes->setIcon(icono(Icono::Diseno, 32));
    aSisPermisos->setIcon(icono(Icono::Permisos, 32));
    acc_AcercaDe->setIcon(icono(Icono::AcercaDe, 32));

    // Every table action except about and exit opens its module through NavegaMod; the two
    // consolidation actions below are children of this window, so acciones() does not return them
    // and they get their own slots.
    for (QAction* a : acciones()) {
        if (a == acc_AcercaDe || a == aSisSalir)
            continue;
        connect(a, &QAction::triggered, this, [this, a] { NavegaMod(a); });
    }
    connect(acc_AcercaDe, &QAction::triggered, this, &TfMain::acc_AcercaDeExecute);
    connect(aSisSalir, &QAction::triggered, this, &TfMain::aSisSalirExecute);

    aBuscarDuplicados = new QAction(icono(Icono::Duplicados, 32), QStringLiteral("Buscar duplicados"), this);
    aBuscarDuplicados->setObjectName(QStringLiteral("aBuscarDuplicados"));
    aHistorialConsolidaciones
        = new QAction(icono(Icono::Historial, 32), QStringLiteral("Historial de consolidaciones"), this);
    aHistorialConsolidaciones->setObjectName(QStringLiteral("aHistorialConsolidaciones"));
    connect(aBuscarDuplicados, &QAction::triggered, this, &TfMain::aBuscarDuplicadosExecute);
    connect(aHistorialConsolidaciones, &QAction::triggered, this, &TfMain::aHistorialConsolidacionesExecute);
}

void TfMain::aBuscarDuplicadosExecute()
{
    auto* lista = qobject_cast<TfListaCatalogo*>(CurrentForm.data());
    if (!lista) {
        // No list open: ask which catalogue, among those the user may open,
        // and open its list as the ribbon does (the merge editor goes through it).
        const std::pair<int, const CatalogoDuplicados*> catalogos[] = {
            {tagOf(acCatArticulos), &catalogoArticulos()},
            {tagOf(catClientes), &catalogoClientes()},
            {tagOf(catProveedores), &catalogoProveedores()},
        };
        std::vector<const CatalogoDuplicados*> permitidos;
        std::vector<int> modulos;
        // A catalogue is offered only if its module number indexes Permisos, its entry is non-zero
        // and moduloCatalogo knows the module.
        for (const auto& [modulo, cat] : catalogos)
            if (modulo >= 0 && modulo < int(sesion().Permisos.size()) && sesion().Permisos[size_t(modulo)] != 0
                && moduloCatalogo(modulo)) {
                permitidos.push_back(cat);
                modulos.push_back(modulo);
            }
        if (permitidos.empty()) {
            Mensaje(QStringLiteral("No tiene permisos para acceder a esta ventana"),
                    QStringLiteral("Aviso del sistema"), Msg::Info);
            return;
        }
        TfEligeCatalogo elige(permitidos, this);
        if (runModal(elige) != QDialog::Accepted || elige.Elegido() < 0)
            return;
        // permitidos and modulos were filled together, so the chosen index selects the same row in
        // both: with only clients allowed, index 0 gives module 91.
        const int modulo = modulos[size_t(elige.Elegido())];
        AbreModulo(modulo, QString());
        // The list is taken from the window the module opened; it is null when the opening failed.
        lista = qobject_cast<TfListaCatalogo*>(moduloCatalogo(modulo)->Ventana.data());
        if (!lista)
            return; // the opener said why
    }
    // The duplicate catalogue is found by the list definition's caption; without one, nothing
    // happens.
    const CatalogoDuplicados* cat = catalogoDuplicados(lista->Definicion().Caption);
    if (!cat)
        return;
    try {
        HistorialConsolidaciones historial(sesion().fbDatabase);
        TfDuplicados v(*cat, sesion(), historial, lista, lista);
        // The search runs once the window is on the screen.
        QTimer::singleShot(0, &v, [&v] { v.Busca(); });
        runModal(v);
    } catch (const std::exception& e) {
        Mensaje(TextoError(e), QStringLiteral("Error"), Msg::Error);
    }
}

void TfMain::aHistorialConsolidacionesExecute()
{
    try {
        HistorialConsolidaciones historial(sesion().fbDatabase);
        TfHistorialConsolidaciones v(historial, QString(), this);
        runModal(v);
    } catch (const std::exception& e) {
        // Failures in opening the history or the window are reported with the exception's own
        // text.
        Mensaje(QString::fromUtf8(e.what()), QStringLiteral("Error"), Msg::Error);
    }
}

QList<QAction*> TfMain::acciones() const
{
    return ActionManager->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly);
}

// Each tab gets a key-tip letter; Reportes is built with an empty Consultas group but hidden, and
// the Seguridad group is hidden too.
void TfMain::creaRibbon()
{
    dxRibbon = new Ribbon(this);
    RibbonTab* catalogos = dxRibbon->addTab(QStringLiteral("Catálogos"), QStringLiteral("C"));
    RibbonGroup* grupo = catalogos->addGroup(QString());
    grupo->addButton(acCatArticulos, QStringLiteral("A"));
    grupo->addButton(catClientes);
    grupo->addButton(catProveedores);
    RibbonGroup* consolidacion = catalogos->addGroup(QStringLiteral("Consolidación"));
    consolidacion->addButton(aBuscarDuplicados, QStringLiteral("D"));
    consolidacion->addButton(aHistorialConsolidaciones, QStringLiteral("H"));

    RibbonTab* reportes = dxRibbon->addTab(QStringLiteral("Reportes"), QStringLiteral("R"));
    reportes->addGroup(QStringLiteral("Consultas"));
    dxRibbon->setTabVisible(reportes, false);

    RibbonTab* sistema = dxRibbon->addTab(QStringLiteral("Sistema"), QStringLiteral("S"));
    RibbonGroup* seguridad = sistema->addGroup(QStringLiteral("Seguridad"));
    seguridad->addButton(aSisPermisosDes)->setCaption(QStringLiteral("Diseño"));
    seguridad->addButton(aSisPermisos);
    seguridad->hide();
    sistema->addGroup(QStringLiteral("Sistema"))->addButton(acc_AcercaDe, QStringLiteral("A"));

    dxRibbon->setCurrentTab(catalogos);
}

void TfMain::creaBarraModulo()
{
    // The module bar has a fixed height of 25 px; its close button is kept at the right edge and
    // its bottom line is drawn by eventFilter.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(25);
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, QColor(0x1e, 0x39, 0x5b));
    Panel1->setPalette(pal);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(16);
    f.setBold(true);
    Panel1->setFont(f);

    Modulo = new QLabel(Panel1);
    Modulo->setObjectName(QStringLiteral("Modulo"));
    // The label starts with zero width.
    Modulo->setGeometry(8, 0, 0, 25);
    Modulo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    vFiltro = new QComboBox(Panel1);
    vFiltro->setObjectName(QStringLiteral("vFiltro"));
    QFont ff(QStringLiteral("Tahoma"));
    ff.setPixelSize(12);
    ff.setBold(false);
    vFiltro->setFont(ff);
    vFiltro->setGeometry(0, 2, 120, 21);
    vFiltro->hide();

    bClose = new QToolButton(Panel1);
    bClose->setObjectName(QStringLiteral("bClose"));
    bClose->setAutoRaise(true);
    bClose->setIcon(icono(Icono::Cerrar, 16));
    bClose->setIconSize(QSize(14, 14));
    bClose->setToolTip(QStringLiteral("Cerrar"));
    bClose->setFocusPolicy(Qt::NoFocus);
    bClose->resize(25, 23);
    bClose->hide();
    connect(bClose, &QToolButton::clicked, this, &TfMain::bCloseClick);
    Panel1->installEventFilter(this);

    // The logo is created hidden under this window; FormShow moves it into pParent and shows it.
    BackGround = new EtiquetaClic(this);
    BackGround->setObjectName(QStringLiteral("BackGround"));
    BackGround->setPixmap(logoNalvex());
    BackGround->resize(300, 86);
    BackGround->setToolTip(QStringLiteral("Nalvex Soluciones"));
    BackGround->OnClick = [this] { BackGroundClick(); };
    BackGround->OnMouseEnter = [this] { BackGround->setCursor(Qt::PointingHandCursor); };
    BackGround->OnMouseLeave = [this] { BackGround->unsetCursor(); };
    BackGround->hide();
}

void TfMain::FormCreate()
{
    // The session's connections are the default of the data routines.
    setSesion(m_sesion.get());
    // An empty company name makes PintaFondo draw nothing until the login fills it in.
    m_sesion->NomEmp.clear();
    setWindowTitle(QStringLiteral("Nalvex Soluciones v") + VersionPrograma());
    // FirstTime lets FormActivate run its login only once.
    FirstTime = true;

    pParent = new TDrawingPanel(this);
    pParent->setObjectName(QStringLiteral("pParent"));
    QPalette pal = pParent->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pParent->setPalette(pal);
    pParent->SetOnPaint([this](QObject* Sender) { PintaFondo(Sender); });
    pParent->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(dxRibbon);
    layout->addWidget(Panel1);
    // With stretch 1, pParent takes all the height that the ribbon and the bar leave.
    layout->addWidget(pParent, 1);
}

void TfMain::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Keyboard preview: the window's keys pass here before any control.
    QWindow* w = windowHandle();
    // The filter is installed again only when the native window handle changes, so keys are not
    // filtered twice.
    if (w && w != m_preview) {
        w->installEventFilter(this);
        m_preview = w;
    }
    // m_mostrada queues FormShow only once, and only for a show requested by the program rather
    // than one the system caused.
    if (!m_mostrada && !e->spontaneous()) {
        m_mostrada = true;
        // The splash is shown once the window itself is on the screen.
        QMetaObject::invokeMethod(this, &TfMain::FormShow, Qt::QueuedConnection);
    }
}

void TfMain::FormShow()
{
    if (QScreen* screen = this->screen()) {
        const QRect s = screen->availableGeometry();
        // An oversized window is shrunk to the screen's work area less 50 px: on an 800-wide area,
        // a width of 880 becomes 750.
        if (s.width() < width())
            resize(s.width() - 50, height());
        if (s.height() < height())
            resize(width(), s.height() - 50);
    }
    BackGround->setParent(pParent);
    colocaLogo();
    BackGround->show();

    TfPresentacion presentacion(this);
    presentacion.Tipo = 0;
    runModal(presentacion);
    // m_presentada is set only after the splash closes, so activations during the splash do not
    // start the login.
    m_presentada = true;

    // Activation normally follows; where the platform gives none, the login
    // still runs once the splash is gone.
    activateWindow();
    raise();
    // Whichever comes first, this timer or event(), runs the login; the FirstTime check keeps the
    // other from running it again.
    QTimer::singleShot(0, this, [this] {
        if (FirstTime)
            FormActivate();
    });
}

bool TfMain::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && FirstTime && m_presentada)
        QMetaObject::invokeMethod(this, &TfMain::FormActivate, Qt::QueuedConnection);
    return QWidget::event(e);
}

void TfMain::FormActivate()
{
    if (!FirstTime)
        return;
    // FirstTime is cleared before the modal login, so activations while it is open return at once.
    FirstTime = false;
    // Started before the login, so its timeout maximizes the window while the login dialog is
    // still running.
    tStart->start();
    try {
        if (Acceso()) {
            setWindowTitle(Usuario + QStringLiteral(" - ") + NomEmp());
            show();
            raise();
            activateWindow();
        }
    } catch (...) {
        // The login could not set up the session: no module may be opened,
        // but what needs no rights (module 0: the about window) stays.
        m_sesion->Permisos.fill(0);
        // This relies on Permisos having at least one entry.
        m_sesion->Permisos[0] = 1;
        AplicaPermisos();
        QString texto;
        try {
            // Rethrowing the current exception sorts it: database errors get their code and text,
            // anything else a general message.
            throw;
        } catch (const FbError& fb) {
            texto = TextoErrorDatos(fb.code(), fb.text());
        } catch (...) {
            texto = TextoError(std::current_exception());
        }
        Mensaje(texto, QStringLiteral("Error de datos"), Msg::Error);
    }
    // Override cursors are popped until none remain, in case the failing code left some pushed.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void TfMain::tStartTimer()
{
    tStart->stop();
    showMaximized();
    // Without a window manager (a bare X server) the state changes but the
    // size does not: the window then takes the screen's work area itself.
    QTimer::singleShot(300, this, [this] {
        QScreen* s = screen();
        // If the window claims to be maximized but is still more than 100 px narrower than the
        // work area (880 against 1920 − 100, say), it takes the work area directly.
        if (s && isMaximized() && width() < s->availableGeometry().width() - 100)
            setGeometry(s->availableGeometry());
    });
}

bool TfMain::Acceso()
{
    TfConecta conecta(*m_sesion, this);
    if (runModal(conecta) != QDialog::Accepted) {
        if (Termina)
            Termina();
        return false;
    }
    // The session is started first; the repaint shows the new company name, then permissions and
    // the user name are read from the session.
    m_sesion->IniciaSesion(conecta.UsuarioServidor);
    pParent->update();
    AplicaPermisos();
    Usuario = m_sesion->UsuarioActual;
    return true;
}

void TfMain::AplicaPermisos()
{
    // Buttons with a negative tag or no action are skipped; the rest are allowed only if the
    // action's module number indexes Permisos with a non-zero entry, so tag 91 against a 50-entry
    // vector is refused.
    for (RibbonButton* b : dxRibbon->buttons()) {
        if (tagOf(b) < 0 || !b->action())
            continue;
        const int modulo = tagOf(b->action());
        const bool permitido
            = modulo >= 0 && modulo < int(m_sesion->Permisos.size()) && m_sesion->Permisos[size_t(modulo)] != 0;
        b->setAllowed(permitido);
    }
}

RibbonButton* TfMain::botonDe(const QAction* action) const
{
    // Returns the first button that shows the action, or null when there is none.
    for (RibbonButton* b : dxRibbon->buttons())
        if (b->action() == action)
            return b;
    return nullptr;
}

void TfMain::PintaFondo(QObject*)
{
    QPainter& canvas = pParent->Canvas();
    QFont f(QStringLiteral("Arial"), 28);
    f.setBold(true);
    canvas.setFont(f);
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(QPen(Qt::black, 1.4));
    canvas.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    // The company name is drawn at the panel's top left as black-outlined, white-filled bold text.
    TextoContorno(canvas, 10, 10, NomEmp());
}

void TfMain::pintaBarraModulo()
{
    QPainter p(Panel1);
    p.setPen(QColor(0xd3, 0xd8, 0xde));
    // A one-pixel light line along the bar's bottom row.
    p.drawLine(0, Panel1->height() - 1, Panel1->width(), Panel1->height() - 1);
}

void TfMain::colocaLogo()
{
    if (BackGround->parent() != pParent)
        return;
    // Pins the logo 10 px in from the bottom-right corner: a panel of 880×400 and a logo of 300×86
    // give (570, 304); before FormShow reparents it, the logo is left alone.
    BackGround->move(pParent->width() - BackGround->width() - 10, pParent->height() - BackGround->height() - 10);
}

bool TfMain::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == pParent && e->type() == QEvent::Resize) {
        colocaLogo();
    } else if (watched == Panel1 && e->type() == QEvent::Resize) {
        bClose->move(Panel1->width() - bClose->width() - 2, 1);
    } else if (watched == Panel1 && e->type() == QEvent::Paint) {
        pintaBarraModulo();
    } else if (watched == m_preview && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
        // Letters typed while the ribbon shows its key tips belong to the ribbon.
        if (dxRibbon->keyTipMode() == Ribbon::KeyTips::None)
            return PrevisualizaTecla(static_cast<QKeyEvent*>(e), this, *this);
    }
    return QWidget::eventFilter(watched, e);
}

void TfMain::FormKeyDown(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    // Key events go to the current module form; with none open, they are ignored.
    if (CurrentForm)
        CurrentForm->FormKeyDown(Sender, Key, Shift);
}

void TfMain::FormKeyPress(QObject* Sender, QChar& Key)
{
    if (CurrentForm)
        CurrentForm->FormKeyPress(Sender, Key);
}

void TfMain::FormKeyUp(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift)
{
    if (CurrentForm)
        CurrentForm->KeyUp(Sender, Key, Shift);
}

void TfMain::acc_AcercaDeExecute()
{
    TfPresentacion acerca(this);
    // The same window as the splash, with Tipo 1 instead of 0.
    acerca.Tipo = 1;
    runModal(acerca);
}

void TfMain::aSisSalirExecute()
{
    // Closing quits the application, because the constructor set WA_QuitOnClose.
    close();
}

void TfMain::BackGroundClick()
{
    abreDireccion(DireccionWeb());
}
