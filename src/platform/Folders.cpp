/*
 * Works out the machine-wide and per-user application-data folders and the logon user name. Each
 * answer comes first from its MERVANE_ environment variable, then from the Windows shell or the
 * Windows logon. Elsewhere the folders come from the XDG variables and the home folder, and the
 * name from USER, LOGNAME and the password database. Folder results go through
 * withoutTrailingSeparator, so callers can append "/name" without doubling a separator.
 */
#include "platform/Folders.h"

#include <QDir>
#include <QtGlobal>

#include <stdexcept>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shlobj.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

QString fromEnvironment(const char* name)
{
    return qEnvironmentVariable(name);
}

QString withoutTrailingSeparator(QString path)
{
    // Strips every trailing '/' or '\' but never empties the path: "/data//" becomes "/data", and
    // a lone "/" stays as it is.
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    return path;
}

#ifdef Q_OS_WIN
QString shellFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    // A failed shell lookup gives an empty string, which the callers pass through unchanged as
    // "cannot tell".
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return {};
    return QString::fromWCharArray(path);
}
#endif

}

QString commonAppDataFolder()
{
    const QString overridden = fromEnvironment("MERVANE_COMMON_APPDATA");
    if (!overridden.isEmpty())
        return withoutTrailingSeparator(overridden);
#ifdef Q_OS_WIN
    return withoutTrailingSeparator(shellFolder(CSIDL_COMMON_APPDATA));
#else
    const QString dirs = fromEnvironment("XDG_DATA_DIRS");
    // Only the first entry of the colon-separated list is used: "/opt/share:/usr/share" gives
    // "/opt/share". An unset or empty variable gives the fallback.
    const QString first = dirs.section(QLatin1Char(':'), 0, 0);
    return withoutTrailingSeparator(first.isEmpty() ? QStringLiteral("/usr/local/share") : first);
#endif
}

QString localAppDataFolder()
{
    const QString overridden = fromEnvironment("MERVANE_LOCAL_APPDATA");
    if (!overridden.isEmpty())
        return withoutTrailingSeparator(overridden);
#ifdef Q_OS_WIN
    return withoutTrailingSeparator(shellFolder(CSIDL_LOCAL_APPDATA));
#else
    const QString dataHome = fromEnvironment("XDG_DATA_HOME");
    if (!dataHome.isEmpty())
        return withoutTrailingSeparator(dataHome);
    const QString home = QDir::homePath();
    // Without a home folder the result is empty rather than a bare "/.local/share".
    return home.isEmpty() ? QString() : withoutTrailingSeparator(home) + QStringLiteral("/.local/share");
#endif
}

QString logonUserName()
{
    const QString overridden = fromEnvironment("MERVANE_LOGON_USER");
    if (!overridden.isEmpty())
        return overridden;
#ifdef Q_OS_WIN
    wchar_t name[257] = {}; // UNLEN + 1
    // The size is both the buffer length in characters and, on return, the length written, so it
    // must match the array.
    DWORD size = 257;
    if (!GetUserNameW(name, &size))
        throw std::runtime_error("GetUserName failed, error " + std::to_string(GetLastError()));
    return QString::fromWCharArray(name);
#else
    // USER is tried before LOGNAME; the password entry of the real user id is the last resort
    // before throwing.
    for (const char* variable : {"USER", "LOGNAME"}) {
        const QString name = fromEnvironment(variable);
        if (!name.isEmpty())
            return name;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    throw std::runtime_error("cannot tell the logon user name");
#endif
}
