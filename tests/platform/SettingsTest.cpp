#include "platform/Settings.h"

#include "platform/Registry.h"
#include "platform/Version.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

TEST(Settings, DefaultsWithoutAnythingStored)
{
    TempRegistry registry;
    EXPECT_TRUE(esAdministrador(QStringLiteral("SYSDBA")));
    EXPECT_TRUE(esAdministrador(QStringLiteral("sysdba")));
    EXPECT_FALSE(esAdministrador(QStringLiteral("JPEREZ")));
    EXPECT_EQ(DireccionWeb(), QStringLiteral("https://www.nalvex.com.mx"));
    EXPECT_EQ(Settings::value(Settings::Key::AdminUser), Settings::defaultValue(Settings::Key::AdminUser));
}

TEST(Settings, AdministratorIsStoredEncoded)
{
    TempRegistry registry;
    setAdministrador(QStringLiteral("jperez"));
    EXPECT_TRUE(esAdministrador(QStringLiteral("JPEREZ")));
    EXPECT_FALSE(esAdministrador(QStringLiteral("SYSDBA")));

    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryHive::CurrentUser, QStringLiteral("Software\\Nalvex\\Mervane")));
    const QString stored = key.readString(QStringLiteral("AdminUser"));
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("JPEREZ"), Qt::CaseInsensitive));
    EXPECT_FALSE(QByteArray::fromBase64(stored.toLatin1()).contains("JPEREZ"));
    EXPECT_EQ(Decodifica(stored), QStringLiteral("JPEREZ"));
}

TEST(Settings, EncodingRoundTrips)
{
    for (const char* text : {"", "SYSDBA", "ADMINISTRADOR", "Peña Ñandú", "a"}) {
        const QString clear = QString::fromUtf8(text);
        const QString code = Codifica(clear);
        EXPECT_EQ(Decodifica(code), clear) << text;
        if (!clear.isEmpty()) {
            EXPECT_FALSE(code.contains(clear)) << text;
        }
    }
    EXPECT_EQ(Decodifica(QStringLiteral("SYSDBA")), QString()); // a clear name is not a code
    EXPECT_EQ(Decodifica(QStringLiteral("mv1:***")), QString());
}

TEST(Settings, StoredValuesWin)
{
    TempRegistry registry;
    Settings::setValue(Settings::Key::WebAddress, QStringLiteral("https://ejemplo.mx"));
    EXPECT_EQ(DireccionWeb(), QStringLiteral("https://ejemplo.mx"));

    // A value of another type reads as the default.
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryHive::CurrentUser, Settings::path()));
    key.writeInteger(Settings::name(Settings::Key::WebAddress), 1);
    EXPECT_EQ(DireccionWeb(), QStringLiteral("https://www.nalvex.com.mx"));
}

TEST(Version, FourNumbersFromTheBuild)
{
    const QString version = VersionPrograma();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
        << version.toStdString();
    EXPECT_TRUE(version.startsWith(QStringLiteral(MERVANE_VERSION)));
}

}
