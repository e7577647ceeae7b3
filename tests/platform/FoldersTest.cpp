/*
 * Checks where the folder and logon-name helpers look for their answers. Variables with the
 * MERVANE_ prefix come first. Elsewhere than on Windows, the XDG variables and then HOME supply
 * the folders, and USER, LOGNAME and finally the password database supply the name. The tests use
 * ScopedEnv with a value to set a variable and with an empty QString to clear one, always within a
 * C++ scope, so each inner block lets exactly one source through.
 */
#include "platform/Folders.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(Folders, EnvironmentOverridesBothFolders)
{
    // The trailing slash given here is dropped from the result, while the local path without one
    // comes back unchanged.
    ScopedEnv common("MERVANE_COMMON_APPDATA", QStringLiteral("/srv/instalacion/comun/"));
    ScopedEnv local("MERVANE_LOCAL_APPDATA", QStringLiteral("/srv/instalacion/local"));
    EXPECT_EQ(commonAppDataFolder(), QStringLiteral("/srv/instalacion/comun"));
    EXPECT_EQ(localAppDataFolder(), QStringLiteral("/srv/instalacion/local"));
}

TEST(Folders, EnvironmentOverridesTheLogonName)
{
    ScopedEnv user("MERVANE_LOGON_USER", QStringLiteral("José Pérez"));
    EXPECT_EQ(logonUserName(), QStringLiteral("José Pérez"));
}

#ifndef Q_OS_WIN
TEST(Folders, XdgDefaults)
{
    // The overrides are cleared so that the XDG variables are reached.
    ScopedEnv common("MERVANE_COMMON_APPDATA", QString());
    ScopedEnv local("MERVANE_LOCAL_APPDATA", QString());
    {
        ScopedEnv dirs("XDG_DATA_DIRS", QStringLiteral("/opt/datos:/usr/share"));
        ScopedEnv home("XDG_DATA_HOME", QStringLiteral("/home/ana/datos/"));
        // Only the first entry of the colon-separated XDG_DATA_DIRS is used, and the home folder
        // loses its trailing slash.
        EXPECT_EQ(commonAppDataFolder(), QStringLiteral("/opt/datos"));
        EXPECT_EQ(localAppDataFolder(), QStringLiteral("/home/ana/datos"));
    }
    ScopedEnv dirs("XDG_DATA_DIRS", QString());
    ScopedEnv dataHome("XDG_DATA_HOME", QString());
    ScopedEnv home("HOME", QStringLiteral("/home/ana"));
    // With no XDG variables set, the common folder falls back to a fixed path and the local one is
    // built from HOME plus .local/share.
    EXPECT_EQ(commonAppDataFolder(), QStringLiteral("/usr/local/share"));
    EXPECT_EQ(localAppDataFolder(), QStringLiteral("/home/ana/.local/share"));
}

TEST(Folders, LogonNameFromTheUsualVariables)
{
    // The override is cleared, so the name must come from the usual variables; USER is tried
    // before LOGNAME.
    ScopedEnv none("MERVANE_LOGON_USER", QString());
    {
        ScopedEnv user("USER", QStringLiteral("ana"));
        EXPECT_EQ(logonUserName(), QStringLiteral("ana"));
    }
    ScopedEnv user("USER", QString());
    {
        ScopedEnv logname("LOGNAME", QStringLiteral("beto"));
        EXPECT_EQ(logonUserName(), QStringLiteral("beto"));
    }
    ScopedEnv logname("LOGNAME", QString());
    EXPECT_FALSE(logonUserName().isEmpty()); // from the password database
}
#endif

}
