#pragma once
// For the session and login tests: the program's settings pointed at a copy
// of the fixture installation while the object lives, and small reads of
// its databases and files.

#include "support/Installation.h"
#include "support/ScopedEnv.h"

#include <QString>
#include <QVariant>

#include <memory>

class EntornoSesion {
public:
    // Folders and registry of `inst`; the logon user is the one the
    // installation's user ProgramData.xml was written for.
    explicit EntornoSesion(const Installation& inst);
    ~EntornoSesion();

private:
    ScopedEnv m_comun, m_local, m_registro;
    std::unique_ptr<ScopedEnv> m_logon;
};

// The Windows user element under CurrentUser in a user ProgramData.xml.
QString usuarioDelXml(const QString& ruta);
QString leeTexto(const QString& ruta);

// The single value of a select (null when no row), in a transaction of its own.
QVariant valor(FbDatabase& db, const QString& select);
// Runs statements in a transaction of their own and commits.
void ejecuta(FbDatabase& db, const QStringList& sentencias);
