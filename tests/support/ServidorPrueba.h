#pragma once
// The private Firebird server of the server tests (scripts/fbserver.sh,
// started by ctest's fbserver fixture in MERVANE_SERVER_DIR).

#include <QString>

// The port it listens on, empty when none was started.
QString puertoServidor();
// fbserver.sh "pause" (killed at once, as a crash would) or "resume" (started
// again on the same port); answers whether the script succeeded.
bool ordenServidor(const QString& orden);
// A file on this machine as the server reaches it ("127.0.0.1/port:path").
QString porServidor(const QString& ruta);
