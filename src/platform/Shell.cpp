/*
 * Opens an address with the desktop's handler, or passes it to a hook held in a function-local
 * static when one is installed.
 */
#include "platform/Shell.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<bool(const QString&)>& hookRef()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}
}

bool abreDireccion(const QString& Direccion)
{
    if (hookRef())
        return hookRef()(Direccion);
    return QDesktopServices::openUrl(QUrl::fromUserInput(Direccion));
}

void setShellOpenHook(std::function<bool(const QString&)> hook)
{
    hookRef() = std::move(hook);
}
