#include "platform/Version.h"

#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>

#include <vector>
#endif

namespace {

// The numbers the build was given (the same that the Windows version
// resource carries), always four.
QString versionDeLaCompilacion()
{
    QStringList parts = QStringLiteral(MERVANE_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

#ifdef Q_OS_WIN
// The running executable's file version, from its version resource; empty
// when it has none.
QString versionDelEjecutable()
{
    wchar_t path[MAX_PATH];
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n == MAX_PATH)
        return {};
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0)
        return {};
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data()))
        return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT len = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &len) || !info)
        return {};
    return QStringLiteral("%1.%2.%3.%4")
        .arg(HIWORD(info->dwFileVersionMS))
        .arg(LOWORD(info->dwFileVersionMS))
        .arg(HIWORD(info->dwFileVersionLS))
        .arg(LOWORD(info->dwFileVersionLS));
}
#endif

} // namespace

QString VersionPrograma()
{
#ifdef Q_OS_WIN
    const QString propia = versionDelEjecutable();
    if (!propia.isEmpty())
        return propia;
#endif
    return versionDeLaCompilacion();
}
