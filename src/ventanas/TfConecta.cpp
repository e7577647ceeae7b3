/*
 * Runs the login dialog. The constructor builds fixed-position widgets and a query on the
 * session's configuration database. On each shown event it does not skip, showEvent centres the
 * window and FormShow fills the connection list and the stored user from Fuentes. bOkClick drives
 * the connection: ConectaBase opens the system database with the typed credentials and role, then
 * eligeEmpresa lists the companies, picks one directly or through TfEmpresas, and opens its
 * database; GuardaUltimo stores the choice and the metadata database is opened last. Query is
 * shared by these steps, which close it around each statement.
 */
#include "ventanas/TfConecta.h"

#include "platform/Firebird.h"
#include "platform/ui/ModalRunner.h"
#include "session/Sesion.h"
#include "ventanas/TfEmpresas.h"
#include "shared/Funciones.h"
#include "util/Util.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace {

// Sent as sql_role_name on every database ConectaBase opens; the company database inherits it
// through the fbConfig parameters copied in eligeEmpresa.
const QString kRol = QStringLiteral("SRHFHHI_JMSSYRQF");

// The band across the top of the login.
QPixmap imagenSuperior()
{
    // Drawn at 351x90, the size of the Imagen label and the dialog's width, so the band fills it
    // without scaling.
    QPixmap p(351, 90);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The gradient runs diagonally from the top-left to the bottom-right corner.
    QLinearGradient fondo(0, 0, 351, 90);
    fondo.setColorAt(0, QColor(0x12, 0x3a, 0x6b));
    fondo.setColorAt(1, QColor(0x1f, 0x7a, 0x8c));
    g.fillRect(p.rect(), fondo);
    g.setPen(Qt::NoPen);
    // Translucent white circles, alpha 40 and then 25 of 255, lie partly outside the pixmap and
    // are clipped at its edge.
    g.setBrush(QColor(255, 255, 255, 40));
    g.drawEllipse(QPointF(310, 20), 70, 70);
    g.setBrush(QColor(255, 255, 255, 25));
    g.drawEllipse(QPointF(345, 80), 45, 45);
    g.setPen(Qt::white);
    QFont titulo(QStringLiteral("Tahoma"));
    titulo.setPixelSize(24);
    titulo.setBold(true);
    g.setFont(titulo);
    g.drawText(QRect(18, 14, 320, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Nalvex Soluciones"));
    QFont sub(QStringLiteral("Tahoma"));
    sub.setPixelSize(12);
    g.setFont(sub);
    g.setPen(QColor(0xd8, 0xe8, 0xf0));
    g.drawText(QRect(20, 50, 320, 20), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Catálogos de artículos, clientes y proveedores"));
    return p;
}

// Labels fill the left column, x 14 to 138, so the fields can start at x 140 on the same y as
// their label.
QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto, int y)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setGeometry(14, y, 124, 21);
    return l;
}

} // namespace

// The session is held by reference and must outlive the dialog, since Query and every connection
// are built on its databases.
TfConecta::TfConecta(Sesion& s, QWidget* parent)
    : QDialog(parent), m_sesion(s)
{
    setObjectName(QStringLiteral("fConecta"));
    setWindowTitle(QStringLiteral("Nalvex Soluciones"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // The 205 px height covers the band (0-90), the three rows (102-173) and the buttons
    // (178-201).
    setFixedSize(351, 205);
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    setAutoFillBackground(true);

    Imagen = new QLabel(this);
    Imagen->setObjectName(QStringLiteral("Imagen"));
    Imagen->setGeometry(0, 0, 351, 90);
    Imagen->setPixmap(imagenSuperior());

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 92, 335, 4);

    Label1 = etiqueta(this, QStringLiteral("Label1"), QStringLiteral("Nombre de usuario:"), 102);
    Label2 = etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Conexión:"), 127);
    Label3 = etiqueta(this, QStringLiteral("Label3"), QStringLiteral("Contraseña:"), 152);

    vUsuario = new QLineEdit(this);
    vUsuario->setObjectName(QStringLiteral("vUsuario"));
    vUsuario->setMaxLength(31);
    vUsuario->setGeometry(140, 102, 197, 21);

    vConexiones = new QComboBox(this);
    vConexiones->setObjectName(QStringLiteral("vConexiones"));
    vConexiones->setGeometry(140, 127, 197, 21);

    vPass = new QLineEdit(this);
    vPass->setObjectName(QStringLiteral("vPass"));
    vPass->setMaxLength(31);
    vPass->setEchoMode(QLineEdit::Password);
    // 42 is the code of '*', so the password shows asterisks instead of the style's default mask.
    vPass->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    vPass->setGeometry(140, 152, 197, 21);

    bOk = new QPushButton(QStringLiteral("&Aceptar"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setGeometry(176, 178, 78, 23);
    // Starts disabled; vUsuarioChange enables it once user, password and a connection are present.
    bOk->setEnabled(false);

    bCancel = new QPushButton(QStringLiteral("Ca&ncelar"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->setGeometry(259, 178, 78, 23);

    // Filtered so eventFilter can turn Enter into a move to the next field.
    for (QWidget* w : {static_cast<QWidget*>(vUsuario), static_cast<QWidget*>(vConexiones),
                       static_cast<QWidget*>(vPass)})
        w->installEventFilter(this);
    // Each edit or change of connection re-checks whether Aceptar may be pressed.
    connect(vUsuario, &QLineEdit::textChanged, this, [this] { vUsuarioChange(); });
    connect(vPass, &QLineEdit::textChanged, this, [this] { vUsuarioChange(); });
    connect(vConexiones, &QComboBox::currentIndexChanged, this, [this] { vUsuarioChange(); });
    connect(bOk, &QPushButton::clicked, this, [this] { bOkClick(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancelClick(); });

    // Results of Query have trailing blanks trimmed, so names read from the database compare
    // without padding.
    Query = std::make_unique<FbQuery>(m_sesion.fbConfig, m_sesion.fbConfigTrans);
    Query->setName(QStringLiteral("Query"));
    Query->setTrimTrailing(true);
}

TfConecta::~TfConecta() = default;

void TfConecta::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window;
    // skipping them keeps the typed fields from being reloaded.
    if (e->spontaneous())
        return;
    if (const QScreen* pantalla = screen())
        move(pantalla->availableGeometry().center() - rect().center());
    FormShow();
}

void TfConecta::FormShow()
{
    // Cleared so a dialog shown again does not carry the previous company.
    Empresa.clear();
    // The list is filled even when reading fails; the warning is shown after the fields are set.
    const bool leido = Fuentes.Lee();

    QList<TConn> conexiones = Fuentes.conexiones();
    // stable_sort keeps connections whose names differ only in case in the order they were read.
    std::stable_sort(conexiones.begin(), conexiones.end(),
                     [](const TConn& a, const TConn& b) { return antesEnLista(a.Nombre, b.Nombre); });
    {
        // Blocked so clearing and filling the combo does not run vUsuarioChange for each item; it
        // runs once below.
        const QSignalBlocker bloqueo(vConexiones);
        vConexiones->clear();
        for (const TConn& c : conexiones)
            vConexiones->addItem(c.Nombre, c.DB);
        // The ERP writes the name with either case.
        const int ultima = vConexiones->findText(Fuentes.ultimaConexion(), Qt::MatchFixedString);
        // With the stored name 'SUCURSAL' and 'Sucursal' at index 2, the index is 2; if it is not
        // found, the first row is used; an empty list gives -1, which keeps Aceptar disabled.
        vConexiones->setCurrentIndex(ultima >= 0 ? ultima : (vConexiones->count() > 0 ? 0 : -1));
    }
    // The field changes only when a user is stored, so a name typed during an earlier show stays.
    if (!Fuentes.usuario().isEmpty())
        vUsuario->setText(Fuentes.usuario());
    vPass->clear();
    vUsuarioChange();

    if (!leido)
        Mensaje(QStringLiteral("No fue posible cargar la configuración de Microsip\rDebe loguearse en "
                               "Microsip para después poder entrar a este sistema"),
                QStringLiteral("Aviso del sistema"), Msg::Info);

    if (vUsuario->text().isEmpty())
        vUsuario->setFocus();
    else
        vPass->setFocus();
}

void TfConecta::vUsuarioChange()
{
    // The user goes through EsVacio, while the password only needs one character, so a password of
    // spaces still counts.
    bOk->setEnabled(!EsVacio(vUsuario->text()) && !vPass->text().isEmpty()
                    && vConexiones->currentIndex() >= 0);
}

bool TfConecta::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // Enter moves from the user to the connection and then to the password; each case consumes
        // the key, so the dialog's default button never fires from these fields.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (o == vUsuario) {
                vConexiones->setFocus();
                return true;
            }
            if (o == vConexiones) {
                vPass->setFocus();
                return true;
            }
            if (o == vPass) {
                // From the password, focus goes to Aceptar only when it can be pressed; otherwise
                // the key is simply swallowed.
                if (bOk->isEnabled() && bOk->isVisible())
                    bOk->setFocus();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

void TfConecta::bCancelClick()
{
    reject();
}

void TfConecta::bOkClick()
{
    // eligeEmpresa may restore this cursor before showing TfEmpresas, so every later restore first
    // checks that an override is still set.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool conectado = false;
    try {
        conectado = ConectaBase(m_sesion.fbConfig, false);
        if (conectado) {
            // Stored before the metadata connection, so the choice is kept even if that connection
            // fails.
            GuardaUltimo();
            // A failure here has already been reported by Conectar.
            ConectaBase(m_sesion.fbMetadatos, true);
        }
    } catch (const FbError& e) {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        // The dialog stays open after a database error, so the user can correct the fields and try
        // again.
        Mensaje(TextoErrorDatos(e.code(), e.text()), QStringLiteral("Error de datos"), Msg::Error);
        return;
    } catch (...) {
        // Nothing may leave the button's handler: the dialog stays open.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        Mensaje(TextoOtroError(TextoError(std::current_exception())), QStringLiteral("Error"), Msg::Error);
        return;
    }
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // Acceptance depends only on the first ConectaBase; the metadata result does not decide it.
    if (conectado)
        accept();
}

bool TfConecta::ConectaBase(FbDatabase& DB, bool Metadatos)
{
    userid = QuitaEspacios(vUsuario->text());
    // A non-empty warning stops before the existing connection is touched.
    const QString aviso = avisoNombreDeUsuario(userid);
    if (!aviso.isEmpty()) {
        Mensaje(aviso, QStringLiteral("Aviso del sistema"), Msg::Info);
        return false;
    }
    // Disconnecting first makes the new parameters and file name apply to a fresh connection.
    DB.disconnect();
    // The password is sent as typed, untrimmed, while the user name has already gone through
    // QuitaEspacios.
    DB.setParams({QStringLiteral("lc_ctype=None"), QStringLiteral("user_name=") + userid,
                  QStringLiteral("password=") + vPass->text(), QStringLiteral("sql_role_name=") + kRol});

    // currentData holds the DB value FormShow stored with each connection, used as the data
    // directory.
    const QString ubicacion = vConexiones->currentData().toString();
    DB.setDatabaseName(ArchivoSistema(ubicacion, Metadatos));

    // For the metadata database only the connection counts; nothing is read from it.
    if (Metadatos)
        return m_sesion.Conectar(DB);
    if (!m_sesion.Conectar(DB))
        return false;
    m_sesion.IniciaConfig();
    Query->close();
    // current_user gives the name as the server authenticated it, which later lookups use instead
    // of userid.
    Query->setSql({QStringLiteral("select current_user from rdb$database")});
    Query->execQuery();
    UsuarioServidor = Query->asString(0).trimmed();
    Query->close();
    return eligeEmpresa(ubicacion);
}

QString TfConecta::ArchivoSistema(const QString& ubicacion, bool Metadatos)
{
    // The separator follows the location: 'C:\Datos\' gives 'C:\Datos\System\Config.fdb', and
    // '/datos/' with Metadatos gives '/datos/System/Metadatos.fdb'. The location must end with its
    // separator, because nothing is inserted before System.
    const QString sep = ubicacion.contains(QLatin1Char('\\')) ? QStringLiteral("\\") : QStringLiteral("/");
    return ubicacion + QStringLiteral("System") + sep
        + (Metadatos ? QStringLiteral("Metadatos.fdb") : QStringLiteral("Config.fdb"));
}

// ConectaBase on the system database, once connected: the user's companies,
// the one remembered, the choice and the company database.
bool TfConecta::eligeEmpresa(const QString& ubicacion)
{
    FbQuery& q = *Query;
    const QString usr = UsuarioServidor;

    q.close();
    q.setSql({QStringLiteral("select usuario_id,acceso_empresas"), QStringLiteral("from usuarios"),
              QStringLiteral("where nombre=:usr"), QStringLiteral("  and tipo='U'")});
    q.paramByName(QStringLiteral("usr")).setString(usr);
    q.execQuery();
    // When no user of type 'U' matches, the id is 0 and acceso is empty, which falls through to
    // the query that lists every company.
    const int usuarioId = q.eof() ? 0 : q.asInteger(0);
    const QString acceso = q.eof() ? QString() : q.asString(1);
    q.close();

    // 'L' limits the list to companies linked in empresas_usuarios; any other value lists every
    // company.
    if (acceso == QLatin1String("L")) {
        q.setSql({QStringLiteral("select e.nombre_corto"), QStringLiteral("from empresas e"),
                  QStringLiteral("  join empresas_usuarios u on e.empresa_id=u.empresa_id"),
                  QStringLiteral("where u.usuario_id=:id")});
        q.paramByName(QStringLiteral("id")).setInt(usuarioId);
    } else {
        q.setSql({QStringLiteral("select nombre_corto"), QStringLiteral("from empresas")});
    }
    q.execQuery();
    QStringList empresas;
    for (; !q.eof(); q.next())
        empresas << q.asString(0);
    q.close();

    // Restored before TfEmpresas can open, so the choice is not made under a wait cursor.
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    TfEmpresas fEmpresas(this);
    fEmpresas.setEmpresas(empresas);

    // Reads the remembered company id from the three-level registry path under the user's root
    // node (padre_id 0), the same path GuardaUltimo writes.
    q.setSql({QStringLiteral("select valor"), QStringLiteral("from registry"),
              QStringLiteral("where nombre='Empresa'"), QStringLiteral("  and padre_id="),
              QStringLiteral("    (select elemento_id"), QStringLiteral("    from registry"),
              QStringLiteral("    where nombre='Microsip'"), QStringLiteral("      and padre_id="),
              QStringLiteral("        (select elemento_id"), QStringLiteral("        from registry"),
              QStringLiteral("        where nombre=:usr"), QStringLiteral("          and padre_id=0))")});
    q.paramByName(QStringLiteral("usr")).setString(usr);
    q.execQuery();
    // A missing row, or a value ValorEntero does not turn into a positive number, gives 0, so
    // nothing is preselected.
    const int recordada = q.eof() ? 0 : ValorEntero(q.asString(0));
    q.close();
    Empresa.clear();
    if (recordada > 0) {
        q.setSql({QStringLiteral("select nombre_corto"), QStringLiteral("from empresas"),
                  QStringLiteral("where empresa_id=:id")});
        q.paramByName(QStringLiteral("id")).setInt(recordada);
        q.execQuery();
        // A remembered id that is not in empresas leaves Empresa empty.
        if (!q.eof())
            Empresa = q.asString(0);
        q.close();
    }
    fEmpresas.Empresa = Empresa;

    // The company database gets the same user, password and role as the configuration database
    // before its file name is set.
    m_sesion.fbDatabase.disconnect();
    m_sesion.fbDatabase.setParams(m_sesion.fbConfig.params());

    QString nombre;
    // A single company connects without showing the list. With no companies the list opens empty
    // with Aceptar disabled, so only Cancel remains and the login returns false.
    if (empresas.size() == 1)
        nombre = empresas.front();
    else if (runModal(fEmpresas) == QDialog::Accepted)
        nombre = fEmpresas.seleccionada();
    else
        return false;

    Empresa = nombre;
    // The location plus the short name plus '.fdb': 'C:\Datos\' and 'EMPRESA1' give
    // 'C:\Datos\EMPRESA1.fdb'.
    m_sesion.fbDatabase.setDatabaseName(ubicacion + Empresa + QStringLiteral(".fdb"));
    if (!m_sesion.Conectar(m_sesion.fbDatabase))
        return false;
    // Query still runs on the configuration database; if the name is not found, EmpresaID keeps
    // any earlier value.
    q.setSql({QStringLiteral("select empresa_id"), QStringLiteral("from empresas"),
              QStringLiteral("where nombre_corto=:n")});
    q.paramByName(QStringLiteral("n")).setString(Empresa);
    q.execQuery();
    if (!q.eof())
        EmpresaID = q.asInteger(0);
    q.close();
    return true;
}

void TfConecta::GuardaUltimo()
{
    // The user and connection name are stored first, whatever happens to the company.
    Fuentes.GuardaUltimo(userid, vConexiones->currentText());
    // Without a company id there is no registry value to write.
    if (EmpresaID <= 0)
        return;
    try {
        m_sesion.IniciaConfig();
        // Each call's result is the parent id of the next, building the three-level path
        // eligeEmpresa reads; only the last node carries the company id as its value.
        const int raiz = m_sesion.EscribeRegistro(*Query, UsuarioServidor, 0, QStringLiteral("L"), false, {});
        const int microsip = m_sesion.EscribeRegistro(*Query, QStringLiteral("Microsip"), raiz,
                                                      QStringLiteral("L"), false, {});
        m_sesion.EscribeRegistro(*Query, QStringLiteral("Empresa"), microsip, QStringLiteral("V"), true,
                                 QString::number(EmpresaID));
        m_sesion.ConfirmaConfig();
    } catch (const FbError&) {
        // Remembering the company is a convenience for the next login; a
        // failure here must not stop this one, so it is not reported.
        try {
            m_sesion.CancelaConfig();
        } catch (const FbError&) {
            // Same reason: the rollback's own failure is not reported either.
        }
    }
}
