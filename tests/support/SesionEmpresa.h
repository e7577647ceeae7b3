#pragma once
// A session of the program on a private copy of the fixture installation:
// the company database open (embedded engine, SYSDBA), the session installed
// as the current one and the registry pointed at a file of the test's own,
// all while the object lives.

#include "session/Sesion.h"
#include "support/Installation.h"
#include "support/ScopedEnv.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class SesionEmpresa {
public:
    explicit SesionEmpresa(const QString& empresa = Installation::mainCompany());
    ~SesionEmpresa();
    SesionEmpresa(const SesionEmpresa&) = delete;
    SesionEmpresa& operator=(const SesionEmpresa&) = delete;

    Sesion& sesion() { return m_sesion; }
    const Installation& instalacion() const { return m_instalacion; }

    // Statements run on the company database, each committed on its own.
    void ejecuta(const QStringList& sentencias);
    // The first column of the first row of a select, in a transaction of its
    // own; Null when there is no row.
    QVariant valor(const QString& select);
    // The rows of a select whose one column is named x (several columns
    // joined with "|" by the select), sorted.
    QStringList filas(const QString& select);
    // The session's company connection closed underneath it, as a server
    // that went away closes it: another connection deletes its attachment,
    // and its next statement meets a lost connection.
    void cortaConexion();

private:
    Installation m_instalacion;
    TempRegistry m_registro;
    // The user's application data (the consolidation history) inside the
    // test's own installation, never the machine's.
    ScopedEnv m_datosLocales {"MERVANE_LOCAL_APPDATA", m_instalacion.localAppData()};
    Sesion m_sesion;
};
