#pragma once
// What a registry store must offer RegistryKey. Paths arrive normalised: no
// leading, trailing or doubled backslashes.

#include "platform/Registry.h"

#include <QVariant>

#include <optional>

struct RegistryValue {
    RegistryType type = RegistryType::None;
    QVariant data; // QString for String, quint32 for Integer
};

class RegistryBackend {
public:
    virtual ~RegistryBackend() = default;
    virtual bool keyExists(RegistryHive hive, const QString& path) = 0;
    virtual bool createKey(RegistryHive hive, const QString& path) = 0;
    virtual QStringList subKeys(RegistryHive hive, const QString& path) = 0;
    virtual QStringList valueNames(RegistryHive hive, const QString& path) = 0;
    virtual std::optional<RegistryValue> value(RegistryHive hive, const QString& path, const QString& name) = 0;
    virtual void setValue(RegistryHive hive, const QString& path, const QString& name, const RegistryValue& value) = 0;
    virtual bool deleteValue(RegistryHive hive, const QString& path, const QString& name) = 0;
    virtual bool deleteKey(RegistryHive hive, const QString& path) = 0;
};

RegistryBackend& fileRegistryBackend();
#ifdef Q_OS_WIN
RegistryBackend& windowsRegistryBackend();
#endif
