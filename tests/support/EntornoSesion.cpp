/*
 * Support for login and company tests: a fixture that applies the install environment, starts the
 * test application and installs its session until destroyed; temporary application-data folders
 * published through environment variables; UTF-8 file reading and writing; and handlers that fill
 * the login dialog or drive the company dialog, checking its list, preselection and OK button
 * before choosing a row or cancelling.
 */
#include "support/EntornoSesion.h"

#include "ventanas/TfConecta.h"
#include "ventanas/TfEmpresas.h"
#include "support/TestApplication.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>

#include <gtest/gtest.h>

#include <stdexcept>

// The environment is applied before the application starts and the session is set; the destructor
// clears the session.
PruebaDeLogin::PruebaDeLogin()
{
    inst.applyEnvironment();
    testApplication();
    setSesion(&s);
}

PruebaDeLogin::~PruebaDeLogin()
{
    setSesion(nullptr);
}

// Each member pairs an environment variable name with a folder under the temporary directory or
// with the given user name.
CarpetasMicrosip::CarpetasMicrosip(const QString& usuarioWindows)
    : m_comun("MERVANE_COMMON_APPDATA", m_dir.filePath(QStringLiteral("common"))),
      m_local("MERVANE_LOCAL_APPDATA", m_dir.filePath(QStringLiteral("local"))),
      m_logon("MERVANE_LOGON_USER", usuarioWindows)
{
    // Both folders are created; if either fails the constructor throws, so no test runs without
    // them.
    if (!QDir(m_dir.path()).mkpath(QStringLiteral("common/Microsip"))
        || !QDir(m_dir.path()).mkpath(QStringLiteral("local/Microsip")))
        throw std::runtime_error("cannot create the test's application-data folders");
}

QString CarpetasMicrosip::maquina() const
{
    return m_dir.filePath(QStringLiteral("common/Microsip/ProgramData.xml"));
}

QString CarpetasMicrosip::usuario() const
{
    return m_dir.filePath(QStringLiteral("local/Microsip/ProgramData.xml"));
}

void escribeTexto(const QString& ruta, const QString& texto)
{
    QFile f(ruta);
    // On a failed open the assertion returns from the function, so nothing is written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << ruta.toStdString();
    f.write(texto.toUtf8());
}

QString leeTexto(const QString& ruta)
{
    QFile f(ruta);
    // An unopenable file reads as an empty string, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QStringList elementos(const QListWidget* lista)
{
    QStringList r;
    for (int i = 0; i < lista->count(); ++i)
        r << lista->item(i)->text();
    return r;
}

void tecleaLogin(TfConecta& dlg, const QString& usuario, const QString& pass)
{
    dlg.show();
    dlg.vUsuario->setText(usuario);
    dlg.vPass->setText(pass);
}

ModalScript::Handler eligeEmpresa(const QStringList& lista, const QString& preseleccionada, int fila)
{
    return [=](QDialog& d) {
        auto* f = qobject_cast<TfEmpresas*>(&d);
        if (!f) {
            ADD_FAILURE() << "not the company dialog";
            return int(QDialog::Rejected);
        }
        f->show();
        EXPECT_EQ(elementos(f->vEmpresas), lista);
        EXPECT_EQ(f->seleccionada(), preseleccionada);
        EXPECT_EQ(f->bOk->isEnabled(), !lista.isEmpty());
        // A negative row cancels; otherwise that row is chosen and OK clicked, and the dialog's
        // result is returned.
        if (fila < 0) {
            f->bCancel->click();
        } else {
            f->vEmpresas->setCurrentRow(fila);
            f->bOk->click();
        }
        return f->result();
    };
}
