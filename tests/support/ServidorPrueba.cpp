/*
 * The helpers read the port the server script wrote into the server folder, run that script with a
 * verb, and build connection strings that reach local files through the server.
 */
#include "support/ServidorPrueba.h"

#include "support/EntornoSesion.h"

#include <QProcess>

QString puertoServidor()
{
    return leeTexto(QStringLiteral(MERVANE_SERVER_DIR "/port")).trimmed();
}

bool ordenServidor(const QString& orden)
{
    QProcess p;
    p.start(QStringLiteral("bash"),
            {QStringLiteral(MERVANE_SOURCE_DIR "/scripts/fbserver.sh"), orden, QStringLiteral(MERVANE_SERVER_DIR)});
    // Success requires finishing within two minutes, a normal exit and exit code 0; a timeout
    // counts as failure.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString porServidor(const QString& ruta)
{
    return QStringLiteral("127.0.0.1/") + puertoServidor() + QLatin1Char(':') + ruta;
}
