/*
 * Reads and writes the program's settings, sending each key to one store: the current user's
 * registry, or for machine-wide keys the local machine's registry or, where that is not available,
 * an INI file. A missing, empty or non-string stored value reads as the key's default. It also
 * holds the reversible encoding used for the administrator's name, the administrator check built
 * on it, and the web address accessor.
 */
#include "platform/Settings.h"

#include "platform/Folders.h"
#include "platform/Registry.h"

#include <QByteArray>
#include <QSettings>
#include <QtDebug>

#include <stdexcept>

namespace {

// The bytes mixed into every code; changing them makes every stored code decode to something else.
const QByteArray Mezcla = QByteArrayLiteral("Nalvex-Mervane\x5a\xa5");
// Marks a code as produced by Codifica; Decodifica returns empty for text without it.
const QLatin1String Marca("mv1:");

// Each byte is XORed with the key byte at i modulo the key's length and with the low byte of i *
// 31 (for i = 9, 279 becomes 23), so applying it twice restores the input and Codifica and
// Decodifica share it.
QByteArray mezcla(QByteArray data)
{
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(data[i] ^ Mezcla[i % Mezcla.size()] ^ char(i * 31));
    return data;
}

}

const QString& Settings::path()
{
    static const QString p = QStringLiteral("Software\\Nalvex\\Mervane");
    return p;
}

QString Settings::name(Key key)
{
    switch (key) {
    case Key::AdminUser: return QStringLiteral("AdminUser");
    case Key::WebAddress: return QStringLiteral("WebAddress");
    }
    // Reached only for a Key outside the enumerators, which the switch does not cover.
    throw std::invalid_argument("unknown setting");
}

QString Settings::defaultValue(Key key)
{
    switch (key) {
    // The default is kept encoded, like a stored value, so callers always decode what value()
    // returns.
    case Key::AdminUser: return Codifica(QStringLiteral("SYSDBA"));
    case Key::WebAddress: return QStringLiteral("https://www.nalvex.com.mx");
    }
    throw std::invalid_argument("unknown setting");
}

QString Settings::machineFile()
{
    return commonAppDataFolder() + QStringLiteral("/Nalvex/Mervane/settings.ini");
}

bool Settings::isMachineWide(Key key)
{
    return key == Key::AdminUser;
}

namespace {

// Where the machine's settings are kept: the local machine's registry on
// Windows (unless the registry is a file, as in tests), a file elsewhere.
bool machineInRegistry()
{
#ifdef Q_OS_WIN
    return !registryIsFileBacked();
#else
    return false;
#endif
}

}

QString Settings::value(Key key)
{
    QString stored;
    if (isMachineWide(key) && !machineInRegistry()) {
        const QSettings file(machineFile(), QSettings::IniFormat);
        const QVariant v = file.value(name(key));
        // A value stored with another type reads as empty, and so as the default.
        stored = v.typeId() == QMetaType::QString ? v.toString() : QString();
    } else {
        RegistryKey registry;
        if (!registry.open(isMachineWide(key) ? RegistryHive::LocalMachine : RegistryHive::CurrentUser, path()))
            return defaultValue(key);
        stored = registry.readString(name(key));
    }
    // An empty stored value also falls back to the default, so a setting cannot be cleared to
    // empty.
    return stored.isEmpty() ? defaultValue(key) : stored;
}

void Settings::setValue(Key key, const QString& value)
{
    if (isMachineWide(key) && !machineInRegistry()) {
        QSettings file(machineFile(), QSettings::IniFormat);
        file.setValue(name(key), value);
        // sync() writes the file now, which is what makes status() report a write failure.
        file.sync();
        if (file.status() != QSettings::NoError)
            throw RegistryError("cannot write " + machineFile().toStdString());
        return;
    }
    RegistryKey registry;
    if (!registry.open(isMachineWide(key) ? RegistryHive::LocalMachine : RegistryHive::CurrentUser, path(), true))
        throw RegistryError("cannot create the registry key " + path().toStdString());
    registry.writeString(name(key), value);
}

QString Codifica(const QString& texto)
{
    return Marca + QString::fromLatin1(mezcla(texto.toUtf8()).toBase64());
}

QString Decodifica(const QString& codigo)
{
    if (!codigo.startsWith(Marca))
        return {};
    // Any invalid base64 aborts decoding rather than yielding partial bytes.
    const auto decoded = QByteArray::fromBase64Encoding(codigo.mid(Marca.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    return QString::fromUtf8(mezcla(*decoded));
}

bool esAdministrador(const QString& usuario)
{
    QString admin = Decodifica(Settings::value(Settings::Key::AdminUser));
    if (admin.isEmpty()) {
        qWarning("The administrator's user name in the settings cannot be decoded; the default is used");
        admin = Decodifica(Settings::defaultValue(Settings::Key::AdminUser));
    }
    // Both sides are upper-cased, so "admin" and "ADMIN" match the same stored name.
    return admin.toUpper() == usuario.toUpper();
}

void setAdministrador(const QString& usuario)
{
    Settings::setValue(Settings::Key::AdminUser, Codifica(usuario.toUpper()));
}

QString DireccionWeb()
{
    return Settings::value(Settings::Key::WebAddress);
}
