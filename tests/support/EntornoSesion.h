#pragma once
// For the session and login tests: a login test's fixture, test folders
// for discovery, and small reads of databases and files.

#include "platform/FbTestDb.h"  // value() and exec() on a database
#include "session/Sesion.h"
#include "support/Installation.h"
#include "support/ModalScript.h"
#include "support/ScriptedPresenter.h"
#include "support/ScopedEnv.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class QListWidget;
class TfConecta;

// A login test: a copy of the installation with the settings pointed at
// it, a session installed as the current one, and the messages and dialogs
// in the test's hands.
class PruebaDeLogin : public ::testing::Test {
protected:
    PruebaDeLogin();
    ~PruebaDeLogin() override;

    Installation inst;  // its environment applied while the test runs
    Sesion s;
    ScriptedPresenter mensajes;
    ModalScript dialogos;
};

// Empty application-data folders of a test (with their Microsip folders),
// a registry of its own and the given logon user, while the object lives.
class CarpetasMicrosip {
public:
    explicit CarpetasMicrosip(const QString& usuarioWindows);
    QString maquina() const;  // the machine-wide ProgramData.xml
    QString usuario() const;  // the user's ProgramData.xml

private:
    QTemporaryDir m_dir;
    ScopedEnv m_comun, m_local, m_logon;
    TempRegistry m_registro;
};

QString leeTexto(const QString& ruta);
// Writes the file (UTF-8); fails the test when it cannot.
void escribeTexto(const QString& ruta, const QString& texto);
// The texts of a list box, in order.
QStringList elementos(const QListWidget* lista);

// Shows the login (discovery runs) and types the user and the password.
void tecleaLogin(TfConecta& dlg, const QString& usuario, const QString& pass);
// A handler for the company dialog: shows it, checks the companies listed
// and the one preselected (empty: none), then takes the entry at `fila`, or
// cancels when `fila` is -1.
ModalScript::Handler eligeEmpresa(const QStringList& lista, const QString& preseleccionada, int fila);

