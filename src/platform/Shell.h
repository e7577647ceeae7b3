#pragma once
// Opening an address with the desktop's default handler (the shell's "open"
// verb on Windows). Tests install a hook so that no browser is started.
#include <QString>

#include <functional>

// Opens Direccion; returns false when the desktop could not open it.
bool abreDireccion(const QString& Direccion);

// Replaces the desktop for abreDireccion; an empty hook restores it.
void setShellOpenHook(std::function<bool(const QString&)> hook);
