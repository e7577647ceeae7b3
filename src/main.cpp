// Mervane: the program's entry.
#include "platform/FormatoNumerico.h"
#include "platform/MessagePresenter.h"
#include "platform/ui/QtMessagePresenter.h"
#include "session/ui/TfMain.h"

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
    // dispatcher (registraModulo) before the first ribbon click.
    fMain.show();
    const int rc = app.exec();
    setMessagePresenter(nullptr);
    return rc;
}
