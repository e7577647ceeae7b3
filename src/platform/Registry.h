#pragma once
// The registry: the machine's and the user's trees of keys and typed values.
//
// On Windows this is the real registry, 32-bit view. Elsewhere (and on Windows
// too when MERVANE_REGISTRY is set) it is a JSON file with the same keys,
// value names and value types: the file named by MERVANE_REGISTRY, or
// registryFilePath()'s default under the local application-data folder.
//
// Key paths use backslashes ("Software\Microsip\Barra Microsip"); key and
// value names are compared without regard to case, as Windows does.

#include <QString>
#include <QStringList>

#include <stdexcept>

enum class RegistryHive { LocalMachine, CurrentUser };

enum class RegistryType {
    None,    // no such value
    String,  // REG_SZ (REG_EXPAND_SZ reads as one too)
    Integer, // REG_DWORD
    Other,   // any other kind of value
};

class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RegistryKey {
public:
    // Opens hive\path. With create, a missing key is made (with its parents).
    // False when the key does not exist and was not to be (or could not be)
    // created; the object stays closed then.
    bool open(RegistryHive hive, const QString& path, bool create = false);
    void close() { m_open = false; }
    bool isOpen() const { return m_open; }
    RegistryHive hive() const { return m_hive; }
    QString path() const { return m_path; }

    // Reads on a closed key give nothing and the fallbacks.
    QStringList subKeys() const;
    QStringList valueNames() const;
    RegistryType valueType(const QString& name) const;
    bool hasValue(const QString& name) const { return valueType(name) != RegistryType::None; }
    // A missing value, or one of another type, reads as the fallback.
    QString readString(const QString& name, const QString& fallback = QString()) const;
    int readInteger(const QString& name, int fallback = 0) const;

    // Writes throw RegistryError when the key is closed or the store refuses.
    void writeString(const QString& name, const QString& value);
    void writeInteger(const QString& name, int value);
    // False when there was no such value.
    bool deleteValue(const QString& name);

    static bool exists(RegistryHive hive, const QString& path);
    // Removes the key with everything below it; false when it did not exist.
    static bool deleteKey(RegistryHive hive, const QString& path);

private:
    void requireOpen() const;

    RegistryHive m_hive = RegistryHive::CurrentUser;
    QString m_path;
    bool m_open = false;
};

// The file of the file-backed registry: MERVANE_REGISTRY when set, else
// "mervane/registry.json" under localAppDataFolder().
QString registryFilePath();
// Whether the file-backed registry is in use (always, except on Windows
// without MERVANE_REGISTRY).
bool registryIsFileBacked();
