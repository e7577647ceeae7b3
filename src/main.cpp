// Mervane: the program's entry.
#include "platform/MessagePresenter.h"
#include "platform/ui/QtMessagePresenter.h"
#include "session/ui/TfMain.h"

#include <QApplication>
#include <QLocale>

namespace {

// Numbers read and written the same way whatever the regional settings:
// "$" as currency, "," between thousands, "." as decimal point.
void fijaFormatoNumerico()
{
    QLocale formato(QLocale::Spanish, QLocale::Mexico);
    if (formato.decimalPoint() != QLatin1String(".") || formato.groupSeparator() != QLatin1String(",")
        || formato.currencySymbol() != QLatin1String("$"))
        formato = QLocale(QLocale::English, QLocale::UnitedStates);
    QLocale::setDefault(formato);
}

} // namespace

int main(int argc, char** argv)
{
    fijaFormatoNumerico();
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
