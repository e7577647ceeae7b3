#pragma once
// The program's own settings. Each setting has a name and a default; a
// setting that is missing, or stored with another type, reads as its default.
//
// Per-user settings live in the registry (current user) under
// "Software\Nalvex\Mervane". Machine-wide ones (the administrator's name,
// which a user must not be able to change for themselves) live on Windows
// under the same key of the local machine, elsewhere in machineFile().

#include <QString>

class Settings {
public:
    enum class Key {
        AdminUser,  // the administrator's user name, stored encoded
        WebAddress, // the maker's web page, shown in the about window
    };

    static const QString& path(); // "Software\Nalvex\Mervane"
    // The machine-wide store where there is no machine registry: an INI file
    // under the common application-data folder.
    static QString machineFile();
    static bool isMachineWide(Key key);
    static QString name(Key key);  // the registry value name
    // The value as stored (AdminUser stays encoded) or the default.
    static QString value(Key key);
    static QString defaultValue(Key key);
    // Stores the value as given; throws RegistryError when it cannot.
    static void setValue(Key key, const QString& value);
};

// The reversible encoding of the administrator's name: base64 of the UTF-8
// text mixed with a constant, so that the name is not stored in clear.
QString Codifica(const QString& texto);
QString Decodifica(const QString& codigo); // empty when it is not a code of ours

// Whether the user (compared in upper case) is the administrator. A stored
// name that cannot be decoded counts as the default one (and says so in the
// log), so that a damaged setting does not lock the administrator out.
bool esAdministrador(const QString& usuario);
// Makes the user the administrator (stores the name encoded, in upper case).
void setAdministrador(const QString& usuario);
// The maker's web page address.
QString DireccionWeb();
