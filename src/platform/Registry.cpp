/*
 * Implements RegistryKey on top of a backend chosen on each call: the Windows registry, or a JSON
 * file when file backing is on. Paths are normalised before use. Reads on a closed key return
 * their fallbacks, while writes and value deletions on a closed key throw RegistryError.
 */
#include "platform/Registry.h"

#include "platform/Folders.h"
#include "platform/RegistryBackend.h"

namespace {

QString normalised(const QString& path)
{
    QString p = path;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // Both slash kinds become backslashes and empty segments drop out, so "/Software//X/" becomes
    // "Software\X" and a path made only of separators becomes empty.
    return p.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

RegistryBackend& backend()
{
#ifdef Q_OS_WIN
    // The environment is read on every call, so setting MERVANE_REGISTRY switches the store for
    // later calls.
    if (!registryIsFileBacked())
        return windowsRegistryBackend();
#endif
    return fileRegistryBackend();
}

}

QString registryFilePath()
{
    const QString overridden = qEnvironmentVariable("MERVANE_REGISTRY");
    if (!overridden.isEmpty())
        return overridden;
    return localAppDataFolder() + QStringLiteral("/mervane/registry.json");
}

bool registryIsFileBacked()
{
#ifdef Q_OS_WIN
    return !qEnvironmentVariable("MERVANE_REGISTRY").isEmpty();
#else
    return true;
#endif
}

bool RegistryKey::open(RegistryHive hive, const QString& path, bool create)
{
    // Clearing the flag first means a failed open leaves the key closed, even if it was open
    // before.
    m_open = false;
    m_hive = hive;
    m_path = normalised(path);
    RegistryBackend& store = backend();
    // createKey is tried only when the key is missing and create is set.
    m_open = store.keyExists(hive, m_path) || (create && store.createKey(hive, m_path));
    return m_open;
}

void RegistryKey::requireOpen() const
{
    if (!m_open)
        throw RegistryError("registry key not open: " + m_path.toStdString());
}

QStringList RegistryKey::subKeys() const
{
    return m_open ? backend().subKeys(m_hive, m_path) : QStringList();
}

QStringList RegistryKey::valueNames() const
{
    return m_open ? backend().valueNames(m_hive, m_path) : QStringList();
}

RegistryType RegistryKey::valueType(const QString& name) const
{
    if (!m_open)
        return RegistryType::None;
    const auto value = backend().value(m_hive, m_path, name);
    return value ? value->type : RegistryType::None;
}

QString RegistryKey::readString(const QString& name, const QString& fallback) const
{
    if (!m_open)
        return fallback;
    const auto value = backend().value(m_hive, m_path, name);
    return value && value->type == RegistryType::String ? value->data.toString() : fallback;
}

int RegistryKey::readInteger(const QString& name, int fallback) const
{
    if (!m_open)
        return fallback;
    const auto value = backend().value(m_hive, m_path, name);
    // A DWORD is unsigned; the program reads it as a signed 32-bit integer.
    return value && value->type == RegistryType::Integer ? int(value->data.value<quint32>()) : fallback;
}

void RegistryKey::writeString(const QString& name, const QString& value)
{
    requireOpen();
    backend().setValue(m_hive, m_path, name, {RegistryType::String, value});
}

void RegistryKey::writeInteger(const QString& name, int value)
{
    requireOpen();
    // Stores the value as an unsigned DWORD; readInteger casts it back, so -1 round-trips through
    // 0xFFFFFFFF.
    backend().setValue(m_hive, m_path, name, {RegistryType::Integer, QVariant::fromValue(quint32(value))});
}

bool RegistryKey::deleteValue(const QString& name)
{
    requireOpen();
    return backend().deleteValue(m_hive, m_path, name);
}

bool RegistryKey::exists(RegistryHive hive, const QString& path)
{
    return backend().keyExists(hive, normalised(path));
}

bool RegistryKey::deleteKey(RegistryHive hive, const QString& path)
{
    const QString p = normalised(path);
    // A path made only of separators also normalises to empty and would name the whole hive.
    if (p.isEmpty())
        throw RegistryError("refusing to delete a whole hive");
    return backend().deleteKey(hive, p);
}
