// Mervane: the program's entry.
#include "platform/FormatoNumerico.h"
#include "platform/MessagePresenter.h"
#include "platform/Termination.h"
#include "platform/ui/QtMessagePresenter.h"
#include "app/Catalogos.h"
#include "app/TfMain.h"
#include "catalog/LectorLista.h"
#include "shared/Tfdatos.h"

#include <QApplication>

int main(int argc, char** argv)
{
    FijaFormatoNumerico();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mervane"));
    QApplication::setOrganizationName(QStringLiteral("Nalvex"));

    QtMessagePresenter presenter;
    setMessagePresenter(&presenter);

    // After the main window and its lists are gone, the list readers they
    // cancelled end (on their own threads) before the program does.
    struct EsperaLectores {
        ~EsperaLectores() { LectorLista::esperaTodos(); }
    } esperaLectores;
    TfMain fMain;
    Tfdatos fdatos;
    setDatos(&fdatos);
    // Objects that live as long as the main window are created here, right
    // after it, and the catalogue list windows are registered with the
    // dispatcher before the first ribbon click.
    registraCatalogos();
    // Asked to end from outside (SIGTERM, a console closing): the windows
    // close as they would by hand, every event loop ends (also a login or a
    // message box waiting for the user), and the main window closes the
    // connections as it goes.
    onTerminationRequest([] {
        QApplication::closeAllWindows();
        QCoreApplication::exit(0);
    });
    fMain.show();
    const int rc = app.exec();
    onTerminationRequest(nullptr);
    setDatos(nullptr);
    setMessagePresenter(nullptr);
    return rc;
}
