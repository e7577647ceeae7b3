#include "platform/Version.h"

#include <QStringList>

QString VersionPrograma()
{
    // The build gives the project version with as many numbers as it was
    // declared with; a file version always has four.
    QStringList parts = QStringLiteral(MERVANE_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    return parts.mid(0, 4).join(QLatin1Char('.'));
}
