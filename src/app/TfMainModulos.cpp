// The main window's hosting of module windows: the catalogue dispatcher, the
// opener, the module bar and what happens when a module window closes.
#include "app/TfMain.h"

#include "platform/Tag.h"
#include "session/Sesion.h"
#include "shared/Funciones.h"
#include "util/Util.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

// Puts the module's title in the bar label and fits the label to the text's natural width while
// keeping its height. MuestraFiltro places the filter combo right after that width.
void muestraModulo(QLabel* Modulo, const QString& texto)
{
    Modulo->setText(texto);
    Modulo->resize(Modulo->sizeHint().width(), Modulo->height());
}

} // namespace

// Ribbon actions carry the catalogue index as their tag. No key is passed, so an open window of
// that module is only brought forward.
void TfMain::NavegaMod(QObject* Sender)
{
    AbreModulo(tagOf(Sender), QString());
}

void TfMain::AbreModulo(int Tag, const QString& Clave)
{
    // An unknown tag, or an entry without a factory, is ignored without any message.
    ModuloCatalogo* modulo = moduloCatalogo(Tag);
    if (!modulo || !modulo->Crea)
        return;
    try {
        // AbreForma fills the catalogue entry's own Ventana pointer, so a second click finds the
        // same window. AlAbrir runs after a new open and after a reuse alike.
        AbreForma(modulo->Ventana, *modulo, true, QString(), Tag, Clave);
        if (modulo->Ventana && modulo->AlAbrir)
            modulo->AlAbrir(*modulo->Ventana);
    } catch (...) {
        // Errors of an open window's own work (its first load, a key) end here,
        // so that they never cross the event loop.
        Mensaje(TextoError(std::current_exception()), QStringLiteral("Error"), Msg::Error);
    }
}

bool TfMain::AbreForma(QPointer<TMForm>& Forma, const ModuloCatalogo& Clase, bool Mostrar, const QString& Titulo,
                       int Tag, const QString& Clave)
{
    // Windows are keyed by class name plus title, so one class can be open several times under
    // different titles. NombresFormas and Formas must stay aligned index for index for this lookup
    // to hold.
    const QString nombre = Clase.Clase + Titulo;
    int i = NombresFormas.indexOf(nombre);
    // A name whose window is missing (the list is shorter, or the QPointer was cleared by
    // deletion) is dropped from both lists. It then counts as not open, and a new window is
    // created.
    if (i >= 0 && (i >= Formas.size() || !Formas[i])) {
        // The window was destroyed without closing: its entries are stale.
        NombresFormas.removeAt(i);
        if (i < Formas.size())
            Formas.removeAt(i);
        i = -1;
    }

    // Reuse path. It returns false because nothing was created. A key still reaches the window
    // through DoIt even when Mostrar is false.
    if (i >= 0) {
        TMForm* f = Formas[i];
        Forma = f;
        if (!Clave.isEmpty())
            f->DoIt(Clave);
        if (Mostrar) {
            f->show();
            f->raise();
            muestraModulo(Modulo, f->windowTitle());
            CurrentForm = f;
            MuestraFiltro(f);
        }
        return false;
    }

    // Access is read from the session's Permisos by tag, and a tag out of range counts as none.
    // For example, tag 40 with 30 entries gives 0 and the message below.
    const quint32 acceso = Tag >= 0 && Tag < int(sesion().Permisos.size()) ? sesion().Permisos[size_t(Tag)] : 0;
    if (acceso == 0) {
        Mensaje(QStringLiteral("No tiene permisos para acceder a esta ventana"), QStringLiteral("Aviso del sistema"),
                Msg::Info);
        return false;
    }

    QPointer<TMForm> nueva;
    bool agregada = false;
    try {
        nueva = Clase.Crea();
        if (!nueva)
            throw std::runtime_error("la ventana no se pudo crear");
        Forma = nueva;
        nueva->setNombreClase(Clase.Clase);
        // The window is added to both lists before the later steps can throw. agregada records
        // that, so the catch block knows whether to take the entries out again.
        NombresFormas.append(nombre);
        Formas.append(nueva);
        agregada = true;
        nueva->ensurePolished();

        if (!Titulo.isEmpty())
            nueva->setWindowTitle(Titulo);
        nueva->CustomTitle = Titulo;
        // Only a window whose own tag is not -1 before setTag below is hosted: it is placed in the
        // background panel and maximised. Any other window stays top-level.
        const bool hospedada = tagOf(nueva) != -1;
        if (hospedada) {
            if (Mostrar)
                AgregaForma(nueva);
            nueva->setParent(pParent, Qt::Widget);
        }
        if (!Clave.isEmpty())
            nueva->DoIt(Clave);
        nueva->Acceso = acceso;
        // Closing the window goes through CierraVentana, which unregisters it and schedules the
        // bar refresh.
        nueva->OnClose = [this](TMForm* Sender, TCloseAction& Action) { CierraVentana(Sender, Action); };
        if (!nueva->isVisible())
            nueva->show();
        if (hospedada)
            nueva->Maximiza();
        setTag(nueva, Tag);
        // A window opened without Mostrar was still shown once above, and is hidden here.
        if (Mostrar)
            MuestraFiltro(nueva);
        else
            nueva->hide();
        return true;
    } catch (...) {
        Mensaje(QStringLiteral("Ocurrio un error al crear la ventana\r") + TextoError(std::current_exception()),
                QStringLiteral("Error"), Msg::Error);
        // lastIndexOf finds the entry just appended, leaving any earlier entry with the same name
        // alone.
        if (agregada) {
            const int j = NombresFormas.lastIndexOf(nombre);
            if (j >= 0 && j < Formas.size()) {
                NombresFormas.removeAt(j);
                Formas.removeAt(j);
            }
        }
        // This is read before the delete because deleting clears the QPointer. AgregaForma may
        // already have made the new window current.
        const bool eraActual = nueva && CurrentForm == nueva;
        delete nueva.data();
        Forma = nullptr;
        if (eraActual)
            tFormaTimer(); // the module bar goes back to the windows still open
        return false;
    }
}

void TfMain::MuestraFiltro(TMForm* Forma, bool AjustaAncho)
{
    // The combo is visible only for windows that have filter options. For the others it is hidden
    // and left untouched.
    vFiltro->setVisible(!Forma->Filtro.isEmpty());
    if (Forma->Filtro.isEmpty())
        return;
    // Drops the previous window's connection, so changes reach only the window now shown. clear,
    // addItems and setCurrentIndex run while nothing is connected, so restoring the index never
    // calls DoFiltroChange.
    vFiltro->disconnect(this);
    vFiltro->clear();
    vFiltro->addItems(Forma->Filtro);
    vFiltro->setCurrentIndex(Forma->FiltroIndex);
    // If the window is destroyed while the connection still exists, the guarded pointer makes the
    // lambda do nothing.
    QPointer<TMForm> destino = Forma;
    connect(vFiltro, &QComboBox::currentIndexChanged, this, [this, destino] {
        if (destino)
            destino->DoFiltroChange(vFiltro);
    });
    // Placed 15 px to the right of the module label, whose width muestraModulo has just fitted.
    vFiltro->move(Modulo->x() + Modulo->width() + 15, vFiltro->y());
    if (AjustaAncho) {
        const QFontMetrics fm(vFiltro->font());
        int ancho = 0;
        for (const QString& s : Forma->Filtro)
            ancho = qMax(ancho, fm.horizontalAdvance(s));
        // The width is the widest filter text plus 25 px; texts 80 and 120 px wide give 145 px.
        // tFormaTimer passes false and keeps the current width.
        vFiltro->resize(ancho + 25, vFiltro->height());
    }
}

void TfMain::QuitaForma(TMForm* Forma)
{
    // Uses the same class-name-plus-custom-title key that AbreForma stored. A key that is not
    // found leaves both lists unchanged.
    const int i = NombresFormas.indexOf(Forma->NombreClase() + Forma->CustomTitle);
    if (i >= 0 && i < Formas.size()) {
        NombresFormas.removeAt(i);
        Formas.removeAt(i);
    }
}

void TfMain::AgregaForma(TMForm* F)
{
    bClose->show();
    muestraModulo(Modulo, F->windowTitle());
    CurrentForm = F;
}

void TfMain::CierraVentana(TMForm* Sender, TCloseAction& Action)
{
    // caFree lets the window free itself. The bar refresh runs later from the timer, not in the
    // middle of the close.
    Action = TCloseAction::caFree;
    QuitaForma(Sender);
    tForma->start();
}

void TfMain::bCloseClick()
{
    QPointer<TMForm> f = CurrentForm;
    if (!f)
        return;
    // close() runs the window's own handlers, which can destroy it, so the guarded pointer is
    // checked again. Only a window that allows closing is deleted here.
    if (f->close() && f && f->CloseAllowed)
        delete f.data();
}

// QuitaForma has already removed the closing window from Formas, so it is never picked. The lowest
// window still listed becomes current.
TMForm* TfMain::formaAlFondo() const
{
    // Children are kept bottom to top; the logo and windows already closed
    // are not candidates.
    for (QObject* o : pParent->children()) {
        auto* f = qobject_cast<TMForm*>(o);
        if (f && Formas.contains(f))
            return f;
    }
    return nullptr;
}

void TfMain::tFormaTimer()
{
    // Stopped first, so each close triggers a single refresh.
    tForma->stop();
    if (TMForm* f = formaAlFondo()) {
        CurrentForm = f;
        muestraModulo(Modulo, f->windowTitle());
        f->raise();
        f->show();
        MuestraFiltro(f, false);
    } else {
        // With no listed window left, the bar is reset: no close button, no filter, no title and
        // no current form.
        bClose->hide();
        vFiltro->hide();
        Modulo->clear();
        CurrentForm = nullptr;
    }
}
