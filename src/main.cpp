// Mervane: the program's entry.
#include "platform/FormatoNumerico.h"
#include "platform/MessagePresenter.h"
#include "platform/ui/QtMessagePresenter.h"
#include "app/Catalogos.h"
#include "app/TfMain.h"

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
    registraCatalogos();
    fMain.show();
    const int rc = app.exec();
    setMessagePresenter(nullptr);
    return rc;
}
