/*
 * Returns the single QApplication of the test process, built on the first call and reused
 * afterwards. A QCoreApplication that is not a widget application makes the call throw.
 */
#include "support/TestApplication.h"

#include <QApplication>

#include <stdexcept>

QApplication& testApplication()
{
    if (QCoreApplication* existing = QCoreApplication::instance()) {
        if (auto* app = qobject_cast<QApplication*>(existing))
            return *app;
        throw std::logic_error("a QCoreApplication exists already; widget tests need a QApplication");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // argc and argv are static because QApplication keeps referring to them for as long as it
    // lives.
    static int argc = 1;
    static char name[] = "mervane-test";
    static char* argv[] = {name, nullptr};
    // The application is never deleted, so it lasts until the process ends.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
