// Mervane: the program's entry.
#include "platform/FormatoNumerico.h"
#include "platform/MessagePresenter.h"
#include "platform/ui/QtMessagePresenter.h"
#include "articles/ui/Tfcat_articulos_lista.h"
#include "clients/ui/Tfcat_clientes_lista.h"
#include "app/TfMain.h"
#include "suppliers/ui/Tfcat_proveedores_lista.h"

#include <QApplication>

int main(int argc, char** argv)
{
    FijaFormatoNumerico();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mervane"));
    QApplication::setOrganizationName(QStringLiteral("Nalvex"));

    QtMessagePresenter presenter;
    setMessagePresenter(&presenter);

    TfMain fMain;
    // Objects that live as long as the main window are created here, right
    // after it, and the catalogue list windows are registered with the
    // dispatcher before the first ribbon click.
    registraModulo<Tfcat_articulos_lista>(7, QStringLiteral("Tfcat_articulos_lista"));
    registraModulo<Tfcat_clientes_lista>(91, QStringLiteral("Tfcat_clientes_lista"));
    registraModulo<Tfcat_proveedores_lista>(92, QStringLiteral("Tfcat_proveedores_lista"));
    fMain.show();
    const int rc = app.exec();
    setMessagePresenter(nullptr);
    return rc;
}
