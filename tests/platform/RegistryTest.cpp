/*
 * Tests RegistryKey, a registry emulation stored in a JSON file whose path comes from the
 * environment; each TempRegistry points it at a scratch file for one test. Keys are paths under a
 * hive, matched without regard to case and stored as top-level JSON members named by hive and
 * path, each holding named values with a type and data. Opening a missing key without create
 * fails, after which reads return the caller's fallback and writes throw RegistryError; opening
 * with create makes the key and its parents. Later tests fix how foreign or damaged file contents
 * are handled.
 */
#include "platform/Registry.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString Conexiones = QStringLiteral("SOFTWARE\\Microsip\\Conexiones");
const QString Barra = QStringLiteral("Software\\Microsip\\Barra Microsip");

TEST(Registry, ValuesRoundTripWithTheirTypes)
{
    // Writes happen in an inner scope, so the values are read back through a different RegistryKey
    // than the one that wrote them.
    TempRegistry registry;
    {
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryHive::CurrentUser, Barra, true));
        key.writeString(QStringLiteral("Usuario"), QStringLiteral("JPEREZ"));
        key.writeString(QStringLiteral("Conexión"), QStringLiteral("Matriz"));
        key.writeInteger(QStringLiteral("Artículos"), -3);
    }
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryHive::CurrentUser, Barra));
    EXPECT_EQ(key.readString(QStringLiteral("Usuario")), QStringLiteral("JPEREZ"));
    EXPECT_EQ(key.readString(QStringLiteral("Conexión")), QStringLiteral("Matriz"));
    // A missing or non-integer value would give 9; -3 shows that negative numbers survive the
    // round trip.
    EXPECT_EQ(key.readInteger(QStringLiteral("Artículos"), 9), -3);
    EXPECT_EQ(key.valueType(QStringLiteral("Usuario")), RegistryType::String);
    EXPECT_EQ(key.valueType(QStringLiteral("Artículos")), RegistryType::Integer);
    EXPECT_EQ(key.valueType(QStringLiteral("Nada")), RegistryType::None);
    // Names come back sorted, not in the order they were written.
    EXPECT_EQ(key.valueNames(), (QStringList{"Artículos", "Conexión", "Usuario"}));

    // Overwriting keeps one value, now of the new type.
    key.writeInteger(QStringLiteral("usuario"), 5);
    // Value names match without case, so writing usuario replaced Usuario instead of adding a
    // fourth value.
    EXPECT_EQ(key.readInteger(QStringLiteral("Usuario"), 0), 5);
    EXPECT_EQ(key.valueNames().size(), 3);
}

TEST(Registry, MissingOrWrongTypeReadsAsTheFallback)
{
    TempRegistry registry;
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryHive::CurrentUser, QStringLiteral("Software\\Nalvex\\Artículos"), true));
    key.writeString(QStringLiteral("JPEREZ_filtro"), QStringLiteral("2"));
    key.writeInteger(QStringLiteral("Usuario"), 7);

    EXPECT_EQ(key.readInteger(QStringLiteral("JPEREZ_filtro"), 0), 0);  // a string is not an integer
    EXPECT_EQ(key.readInteger(QStringLiteral("OTRO_filtro"), 4), 4);    // missing
    EXPECT_EQ(key.readString(QStringLiteral("Usuario")), QString());    // an integer is not a string
    EXPECT_EQ(key.readString(QStringLiteral("Usuario"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(key.readString(QStringLiteral("Falta")), QString());
}

TEST(Registry, KeysAreCaseInsensitiveAndKeepTheirSpelling)
{
    TempRegistry registry;
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryHive::LocalMachine, QStringLiteral("SOFTWARE\\Microsip\\Conexiones\\Matriz"), true));
    key.writeInteger(QStringLiteral("Protocolo"), 1);

    RegistryKey same;
    // Paths and value names are looked up without case, but listings give the spelling used when
    // they were written.
    ASSERT_TRUE(same.open(RegistryHive::LocalMachine, QStringLiteral("software\\MICROSIP\\conexiones\\matriz")));
    EXPECT_EQ(same.readInteger(QStringLiteral("PROTOCOLO"), 0), 1);
    EXPECT_EQ(same.valueNames(), QStringList{"Protocolo"});

    RegistryKey parent;
    // Leading and trailing separators are ignored, and Software matches SOFTWARE.
    ASSERT_TRUE(parent.open(RegistryHive::LocalMachine, QStringLiteral("\\Software\\Microsip\\")));
    EXPECT_EQ(parent.subKeys(), QStringList{"Conexiones"});
}

TEST(Registry, SubkeysAreListedAndHivesAreSeparate)
{
    TempRegistry registry;
    for (const char* name : {"Sucursal", "Matriz", "Bodega Norte"}) {
        RegistryKey key;
        ASSERT_TRUE(key.open(RegistryHive::LocalMachine, Conexiones + QLatin1Char('\\') + QLatin1String(name), true));
        key.writeString(QStringLiteral("Directorio de datos"), QStringLiteral("C:\\Microsip datos\\"));
    }
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryHive::LocalMachine, Conexiones));
    // Subkeys lists only direct children, sorted; the parent key has no values of its own.
    EXPECT_EQ(key.subKeys(), (QStringList{"Bodega Norte", "Matriz", "Sucursal"}));
    EXPECT_TRUE(key.valueNames().isEmpty());

    // The same path under CurrentUser was never written because hives are separate; the failed
    // open leaves the object closed, and listing it gives nothing.
    EXPECT_FALSE(key.open(RegistryHive::CurrentUser, Conexiones));
    EXPECT_FALSE(key.isOpen());
    EXPECT_TRUE(key.subKeys().isEmpty());
}

TEST(Registry, MissingKeyOpensOnlyWhenCreated)
{
    TempRegistry registry;
    RegistryKey key;
    EXPECT_FALSE(key.open(RegistryHive::CurrentUser, Barra));
    EXPECT_FALSE(RegistryKey::exists(RegistryHive::CurrentUser, Barra));
    // A closed key reads as the fallback and refuses writes.
    EXPECT_EQ(key.readInteger(QStringLiteral("x"), 3), 3);
    EXPECT_THROW(key.writeString(QStringLiteral("x"), QStringLiteral("y")), RegistryError);
    EXPECT_FALSE(QFile::exists(registry.file())); // reading creates nothing

    EXPECT_TRUE(key.open(RegistryHive::CurrentUser, Barra, true));
    // Creating a key makes every intermediate key exist as well.
    EXPECT_TRUE(RegistryKey::exists(RegistryHive::CurrentUser, QStringLiteral("Software\\Microsip")));
    EXPECT_TRUE(RegistryKey::exists(RegistryHive::CurrentUser, Barra)); // an empty key is kept
}

TEST(Registry, DeletingValuesAndKeys)
{
    TempRegistry registry;
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryHive::LocalMachine, Conexiones + QStringLiteral("\\Matriz"), true));
    key.writeInteger(QStringLiteral("Protocolo"), 0);
    key.writeString(QStringLiteral("Nombre del servidor"), QStringLiteral("srv"));
    // deleteValue matches without case and returns false once the value is gone.
    EXPECT_TRUE(key.deleteValue(QStringLiteral("protocolo")));
    EXPECT_FALSE(key.deleteValue(QStringLiteral("Protocolo")));
    EXPECT_EQ(key.valueNames(), QStringList{"Nombre del servidor"});

    // deleteKey removes the key with everything under it but leaves its parent; a second call
    // returns false, and the hive root cannot be deleted.
    EXPECT_TRUE(RegistryKey::deleteKey(RegistryHive::LocalMachine, QStringLiteral("SOFTWARE\\Microsip")));
    EXPECT_FALSE(RegistryKey::exists(RegistryHive::LocalMachine, Conexiones));
    EXPECT_TRUE(RegistryKey::exists(RegistryHive::LocalMachine, QStringLiteral("SOFTWARE")));
    EXPECT_FALSE(RegistryKey::deleteKey(RegistryHive::LocalMachine, QStringLiteral("SOFTWARE\\Microsip")));
    EXPECT_THROW(RegistryKey::deleteKey(RegistryHive::LocalMachine, QStringLiteral("\\")), RegistryError);
}

TEST(Registry, FileIsReadableJsonWithTypedValues)
{
    TempRegistry registry;
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryHive::CurrentUser, Barra, true));
    key.writeString(QStringLiteral("Usuario"), QStringLiteral("SYSDBA"));
    key.writeInteger(QStringLiteral("Grande"), -1);

    QFile file(registry.file());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // Each key is a top-level member named by the full hive name followed by the path.
    const QJsonObject values = root.value(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsip\\Barra Microsip")).toObject();
    EXPECT_EQ(values.value(QStringLiteral("Usuario")).toObject().value(QStringLiteral("type")).toString(),
              QStringLiteral("REG_SZ"));
    // Integers are stored as unsigned 32-bit data, so -1 is written as 4294967295, which is 2^32 -
    // 1.
    EXPECT_EQ(values.value(QStringLiteral("Grande")).toObject().value(QStringLiteral("data")).toDouble(), 4294967295.0);
    // Keys that only hold keys are implied.
    EXPECT_FALSE(root.contains(QStringLiteral("HKEY_CURRENT_USER\\Software")));
}

TEST(Registry, HandWrittenFileIsReadAndOtherTypesReadAsFallback)
{
    TempRegistry registry;
    QFile file(registry.file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The string Protocolo and the REG_EXPAND_SZ and REG_BINARY entries stand for values this code
    // did not write itself.
    file.write(R"({
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsip\\Conexiones\\Local": {
        "Protocolo": {"type": "REG_SZ", "data": "1"},
        "Directorio de datos": {"type": "REG_EXPAND_SZ", "data": "C:\\Datos\\"},
        "Nombre del servidor": {"type": "REG_BINARY", "data": "AAEC"}
      },
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsip\\Conexiones\\Remota": {
        "Protocolo": {"type": "REG_DWORD", "data": 1}
      }
    })");
    file.close();

    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryHive::LocalMachine, Conexiones));
    // Conexiones exists only as a prefix of these paths, yet it opens and lists them as subkeys.
    EXPECT_EQ(key.subKeys(), (QStringList{"Local", "Remota"}));
    ASSERT_TRUE(key.open(RegistryHive::LocalMachine, Conexiones + QStringLiteral("\\Local")));
    // REG_SZ data of "1" is still a string, so the integer read returns the fallback.
    EXPECT_EQ(key.readInteger(QStringLiteral("Protocolo"), -1), -1);
    // REG_EXPAND_SZ reads as a string.
    EXPECT_EQ(key.readString(QStringLiteral("Directorio de datos")), QStringLiteral("C:\\Datos\\"));
    EXPECT_EQ(key.valueType(QStringLiteral("Nombre del servidor")), RegistryType::Other);
    EXPECT_EQ(key.readString(QStringLiteral("Nombre del servidor")), QString());

    // Writing elsewhere keeps what it does not understand.
    key.writeInteger(QStringLiteral("Nuevo"), 2);
    // After a write to the same key, the REG_BINARY value is still there with its type.
    EXPECT_EQ(key.valueType(QStringLiteral("Nombre del servidor")), RegistryType::Other);
    ASSERT_TRUE(key.open(RegistryHive::LocalMachine, Conexiones + QStringLiteral("\\Remota")));
    EXPECT_EQ(key.readInteger(QStringLiteral("Protocolo"), -1), 1);
}

TEST(Registry, DamagedFileReadsEmptyAndIsNotOverwritten)
{
    TempRegistry registry;
    QFile file(registry.file());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not json");
    file.close();

    RegistryKey key;
    // Unparsable contents read as an empty registry, and even create refuses, so the damaged file
    // is left as it was.
    EXPECT_FALSE(key.open(RegistryHive::CurrentUser, Barra));
    EXPECT_FALSE(key.open(RegistryHive::CurrentUser, Barra, true));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{ not json"));
}

TEST(Registry, FollowsTheFileNamedByTheEnvironment)
{
    TempRegistry first;
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryHive::CurrentUser, Barra, true));
    key.writeString(QStringLiteral("Usuario"), QStringLiteral("UNO"));
    {
        TempRegistry second;
        // The nested TempRegistry switches to another file, so the data written above cannot be
        // seen.
        EXPECT_FALSE(RegistryKey::exists(RegistryHive::CurrentUser, Barra));
    }
    // After the inner one ends, the same open key reads UNO again, so the file is found from the
    // environment rather than fixed when the key was opened.
    EXPECT_EQ(key.readString(QStringLiteral("Usuario")), QStringLiteral("UNO"));
    EXPECT_EQ(registryFilePath(), first.file());
    EXPECT_TRUE(registryIsFileBacked());
}

TEST(Registry, DefaultFileLivesUnderLocalAppData)
{
    // With MERVANE_REGISTRY given no value, the path is built from MERVANE_LOCAL_APPDATA plus
    // mervane/registry.json.
    ScopedEnv noRegistry("MERVANE_REGISTRY", QString());
    ScopedEnv local("MERVANE_LOCAL_APPDATA", QStringLiteral("/tmp/mervane-local"));
    EXPECT_EQ(registryFilePath(), QStringLiteral("/tmp/mervane-local/mervane/registry.json"));
}

}
