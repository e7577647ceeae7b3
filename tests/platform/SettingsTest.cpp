/*
 * Tests the settings helpers. The administrator name is written encoded into a machine-wide INI
 * file, and that file is the only source the check reads; other values come from the user's
 * registry settings and fall back to defaults when missing or of the wrong type. Codifica and
 * Decodifica must round-trip without leaving the clear text visible, and the program version must
 * be four numbers. Each test that touches storage first builds a TempMachine, so its registry and
 * common data folder are temporary and discarded afterwards.
 */
#include "platform/Settings.h"

#include "platform/Registry.h"
#include "platform/Version.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// A machine of the test's own: the registry and the common application-data
// folder (where the machine-wide settings are) are temporary.
class TempMachine {
public:
    // MERVANE_COMMON_APPDATA is pointed at the temporary folder. m_dir is declared before
    // m_common, so the folder exists before its path is read, and on destruction the variable is
    // restored before the folder is removed.
    TempMachine()
        : m_common("MERVANE_COMMON_APPDATA", m_dir.path())
    {
    }

private:
    TempRegistry m_registry;
    QTemporaryDir m_dir;
    ScopedEnv m_common;
};

// The warnings logged while the object lives.
class LogCapture {
public:
    // Clears the shared list so a capture sees only the messages logged after it starts. The
    // handler collects messages of every type, and the previous handler is put back by the
    // destructor.
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    const QStringList& lines() const { return s_lines; }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text) { s_lines.append(text); }
    // The list is static because a Qt message handler is a plain function with no object to reach,
    // so all captures share this one list.
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST(Settings, DefaultsWithoutAnythingStored)
{
    TempMachine machine;
    // With nothing stored, the default administrator matches regardless of case.
    EXPECT_TRUE(esAdministrador(QStringLiteral("SYSDBA")));
    EXPECT_TRUE(esAdministrador(QStringLiteral("sysdba")));
    EXPECT_FALSE(esAdministrador(QStringLiteral("JPEREZ")));
    EXPECT_EQ(DireccionWeb(), QStringLiteral("https://www.nalvex.com.mx"));
    EXPECT_EQ(Settings::value(Settings::Key::AdminUser), Settings::defaultValue(Settings::Key::AdminUser));
}

TEST(Settings, AdministratorIsStoredEncodedForTheWholeMachine)
{
    TempMachine machine;
    // Set in lower case, the name is later decoded as "JPEREZ", so it is stored in upper case.
    setAdministrador(QStringLiteral("jperez"));
    EXPECT_TRUE(esAdministrador(QStringLiteral("JPEREZ")));
    EXPECT_FALSE(esAdministrador(QStringLiteral("SYSDBA")));

    // Not among the user's own settings.
    EXPECT_FALSE(RegistryKey::exists(RegistryHive::CurrentUser, Settings::path()));
    const QSettings file(Settings::machineFile(), QSettings::IniFormat);
    const QString stored = file.value(QStringLiteral("AdminUser")).toString();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(QStringLiteral("JPEREZ"), Qt::CaseInsensitive));
    // The stored text is neither the clear name nor plain Base64 of it.
    EXPECT_FALSE(QByteArray::fromBase64(stored.toLatin1()).contains("JPEREZ"));
    EXPECT_EQ(Decodifica(stored), QStringLiteral("JPEREZ"));
}

TEST(Settings, AUserCannotMakeThemselvesAdministrator)
{
    TempMachine machine;
    // What the user may write: their own settings (and the file-backed
    // registry's machine part, which lives among the user's files).
    for (RegistryHive hive : {RegistryHive::CurrentUser, RegistryHive::LocalMachine}) {
        RegistryKey key;
        ASSERT_TRUE(key.open(hive, Settings::path(), true));
        key.writeString(QStringLiteral("AdminUser"), Codifica(QStringLiteral("JPEREZ")));
    }
    EXPECT_FALSE(esAdministrador(QStringLiteral("JPEREZ")));
    EXPECT_TRUE(esAdministrador(QStringLiteral("SYSDBA")));
}

TEST(Settings, AnUndecodableAdministratorFallsBackToTheDefaultWithALogLine)
{
    TempMachine machine;
    // Two clear names, one value with the prefix but a body that cannot be decoded, and one with
    // an empty body. Each must fall back to the default administrator and log a line that mentions
    // "administrator".
    for (const char* stored : {"SYSDBA", "JPEREZ", "mv1:***", "mv1:"}) {
        {
            QSettings file(Settings::machineFile(), QSettings::IniFormat);
            file.setValue(QStringLiteral("AdminUser"), QString::fromLatin1(stored));
        }
        // Started after the write, so only messages from reading are captured.
        const LogCapture log;
        EXPECT_TRUE(esAdministrador(QStringLiteral("sysdba"))) << stored;
        EXPECT_FALSE(esAdministrador(QStringLiteral("JPEREZ"))) << stored;
        ASSERT_FALSE(log.lines().isEmpty()) << stored;
        EXPECT_TRUE(log.lines().front().contains(QStringLiteral("administrator"))) << log.lines().front().toStdString();
    }
}

TEST(Settings, EncodingRoundTrips)
{
    // Includes the empty string and non-ASCII text. Every input must decode back exactly, and no
    // non-empty input may appear inside its own code.
    for (const char* text : {"", "SYSDBA", "ADMINISTRADOR", "Peña Ñandú", "a"}) {
        const QString clear = QString::fromUtf8(text);
        const QString code = Codifica(clear);
        EXPECT_EQ(Decodifica(code), clear) << text;
        if (!clear.isEmpty()) {
            EXPECT_FALSE(code.contains(clear)) << text;
        }
    }
    // Decodifica returns an empty QString for any text that is not a valid code.
    EXPECT_EQ(Decodifica(QStringLiteral("SYSDBA")), QString()); // a clear name is not a code
    EXPECT_EQ(Decodifica(QStringLiteral("mv1:***")), QString());
}

TEST(Settings, StoredValuesWin)
{
    TempMachine machine;
    Settings::setValue(Settings::Key::WebAddress, QStringLiteral("https://ejemplo.mx"));
    EXPECT_EQ(DireccionWeb(), QStringLiteral("https://ejemplo.mx"));

    // A value of another type reads as the default.
    RegistryKey key;
    ASSERT_TRUE(key.open(RegistryHive::CurrentUser, Settings::path()));
    // An integer under the same name replaces the string, and reading gives the default rather
    // than a converted 1.
    key.writeInteger(Settings::name(Settings::Key::WebAddress), 1);
    EXPECT_EQ(DireccionWeb(), QStringLiteral("https://www.nalvex.com.mx"));
}

TEST(Version, FourNumbersFromTheBuild)
{
    const QString version = VersionPrograma();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
        << version.toStdString();
    // MERVANE_VERSION comes from the build and supplies the leading part of the four-number
    // version.
    EXPECT_TRUE(version.startsWith(QStringLiteral(MERVANE_VERSION)));
}

}
