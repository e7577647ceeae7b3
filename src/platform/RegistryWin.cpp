// The Windows registry, 32-bit view (the ERP is a 32-bit program and keeps
// its keys there).

#include "platform/RegistryBackend.h"

#ifdef Q_OS_WIN

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Added to every open, create and delete, so all keys are looked up in the 32-bit view.
const REGSAM View = KEY_WOW64_32KEY;

HKEY rootOf(RegistryHive hive)
{
    return hive == RegistryHive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// The pointer is only valid while the QString lives; every caller passes a string that outlives
// the API call.
LPCWSTR wide(const QString& s)
{
    return reinterpret_cast<LPCWSTR>(s.utf16());
}

// Closes the key when it goes out of scope; copying is deleted so a key is never closed twice.
class Handle {
public:
    Handle() = default;
    ~Handle()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool open(RegistryHive hive, const QString& path, REGSAM access)
    {
        return RegOpenKeyExW(rootOf(hive), wide(path), 0, access | View, &m_key) == ERROR_SUCCESS;
    }
    // Returns the status code rather than a bool so setValue can report it; it opens the key when
    // it already exists.
    LONG create(RegistryHive hive, const QString& path)
    {
        return RegCreateKeyExW(rootOf(hive), wide(path), 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_READ | KEY_WRITE | View, nullptr, &m_key, nullptr);
    }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// The message carries the status code so that a failure can be told apart from others.
[[noreturn]] void fail(const char* what, const QString& path, LONG code)
{
    throw RegistryError(std::string(what) + " " + path.toStdString() + ": error " + std::to_string(code));
}

// The names of a key's subkeys or of its values.
QStringList names(RegistryHive hive, const QString& path, bool subkeys)
{
    QStringList result;
    Handle key;
    // A key that cannot be opened gives an empty list, the same as a key without entries.
    if (!key.open(hive, path, KEY_READ))
        return result;
    DWORD keys = 0, longestKey = 0, values = 0, longestValue = 0;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &keys, &longestKey, nullptr, &values, &longestValue,
                         nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return result;
    const DWORD count = subkeys ? keys : values;
    // The longest lengths exclude the terminating null, hence the extra character.
    std::vector<wchar_t> buffer((subkeys ? longestKey : longestValue) + 1);
    for (DWORD i = 0; i < count; ++i) {
        // Reset on each pass, because each enumeration call overwrites size with the length of the
        // name it returned.
        DWORD size = DWORD(buffer.size());
        const LONG status = subkeys
            ? RegEnumKeyExW(key.get(), i, buffer.data(), &size, nullptr, nullptr, nullptr, nullptr)
            : RegEnumValueW(key.get(), i, buffer.data(), &size, nullptr, nullptr, nullptr, nullptr);
        // An entry that fails, for instance one removed during the loop, is skipped rather than
        // ending the list.
        if (status == ERROR_SUCCESS)
            result.append(QString::fromWCharArray(buffer.data(), int(size)));
    }
    return result;
}

class WindowsRegistry final : public RegistryBackend {
public:
    bool keyExists(RegistryHive hive, const QString& path) override
    {
        Handle key;
        return key.open(hive, path, KEY_READ);
    }

    bool createKey(RegistryHive hive, const QString& path) override
    {
        Handle key;
        return key.create(hive, path) == ERROR_SUCCESS;
    }

    QStringList subKeys(RegistryHive hive, const QString& path) override { return names(hive, path, true); }

    QStringList valueNames(RegistryHive hive, const QString& path) override { return names(hive, path, false); }

    std::optional<RegistryValue> value(RegistryHive hive, const QString& path, const QString& name) override
    {
        Handle key;
        if (!key.open(hive, path, KEY_READ))
            return std::nullopt;
        DWORD type = 0, size = 0;
        // The first query asks only for the type and size; the second reads the data into a buffer
        // of that size.
        if (RegQueryValueExW(key.get(), wide(name), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        // The extra zero character leaves a terminator even when the stored string lacks one.
        std::vector<BYTE> data(size + sizeof(wchar_t));
        if (RegQueryValueExW(key.get(), wide(name), nullptr, &type, data.data(), &size) != ERROR_SUCCESS)
            return std::nullopt;
        if (type == REG_SZ || type == REG_EXPAND_SZ) {
            const auto* text = reinterpret_cast<const wchar_t*>(data.data());
            int length = int(size / sizeof(wchar_t));
            // Stored strings may end with one, several or no nulls; all trailing ones are dropped,
            // so "abc\0" reads as "abc".
            while (length > 0 && text[length - 1] == L'\0')
                --length;
            return RegistryValue{RegistryType::String, QString::fromWCharArray(text, length)};
        }
        // Only a DWORD of exactly four bytes counts as an integer; any other size falls through to
        // Other.
        if (type == REG_DWORD && size == sizeof(DWORD)) {
            DWORD number = 0;
            memcpy(&number, data.data(), sizeof number);
            return RegistryValue{RegistryType::Integer, QVariant::fromValue(quint32(number))};
        }
        // Unlike the file store, other types are reported with no data at all.
        return RegistryValue{RegistryType::Other, QVariant()};
    }

    void setValue(RegistryHive hive, const QString& path, const QString& name, const RegistryValue& value) override
    {
        Handle key;
        // Opens the key, creating it and any missing parents, so writing a value never needs a
        // separate createKey.
        LONG result = key.create(hive, path);
        if (result != ERROR_SUCCESS)
            fail("cannot open the registry key", path, result);
        if (value.type == RegistryType::String) {
            const QString text = value.data.toString();
            result = RegSetValueExW(key.get(), wide(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.utf16()),
                                    DWORD((text.size() + 1) * sizeof(wchar_t)));
        } else if (value.type == RegistryType::Integer) {
            const DWORD number = value.data.value<quint32>();
            result = RegSetValueExW(key.get(), wide(name), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                    sizeof number);
        } else {
            throw RegistryError("only strings and integers can be written to the registry");
        }
        if (result != ERROR_SUCCESS)
            fail("cannot write the registry value in", path, result);
    }

    bool deleteValue(RegistryHive hive, const QString& path, const QString& name) override
    {
        Handle key;
        // A missing key means there is nothing to delete, so it returns false instead of throwing.
        if (!key.open(hive, path, KEY_READ | KEY_WRITE))
            return false;
        return RegDeleteValueW(key.get(), wide(name)) == ERROR_SUCCESS;
    }

    bool deleteKey(RegistryHive hive, const QString& path) override
    {
        {
            Handle key;
            if (!key.open(hive, path, KEY_ALL_ACCESS))
                return false;
            // With a null subkey this deletes every subkey and value but leaves the key itself,
            // which the next step removes.
            const LONG result = RegDeleteTreeW(key.get(), nullptr);
            if (result != ERROR_SUCCESS)
                fail("cannot delete the registry key", path, result);
        }
        // Done after the handle is closed; the 32-bit view is passed again so the same key is
        // removed.
        const LONG result = RegDeleteKeyExW(rootOf(hive), wide(path), View, 0);
        if (result != ERROR_SUCCESS)
            fail("cannot delete the registry key", path, result);
        return true;
    }
};

}

RegistryBackend& windowsRegistryBackend()
{
    static WindowsRegistry store;
    return store;
}

#endif
