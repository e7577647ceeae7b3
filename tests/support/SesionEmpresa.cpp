#include "support/SesionEmpresa.h"

SesionEmpresa::SesionEmpresa(const QString& empresa)
{
    m_sesion.fbDatabase.setDatabaseName(m_instalacion.companyDb(empresa));
    m_sesion.fbDatabase.setParams(Installation::adminParams());
    m_sesion.fbDatabase.connect();
    m_sesion.UsuarioActual = QStringLiteral("SYSDBA");
    setSesion(&m_sesion);
}

SesionEmpresa::~SesionEmpresa()
{
    setSesion(nullptr);
}

void SesionEmpresa::ejecuta(const QStringList& sentencias)
{
    FbTransaction t(m_sesion.fbDatabase);
    t.start();
    FbQuery q(m_sesion.fbDatabase, t);
    for (const QString& s : sentencias) {
        q.setSql({s});
        q.execQuery();
        q.close();
    }
    t.commit();
}

QVariant SesionEmpresa::valor(const QString& select)
{
    FbTransaction t(m_sesion.fbDatabase);
    t.start();
    FbQuery q(m_sesion.fbDatabase, t);
    q.setSql({select});
    q.execQuery();
    const QVariant v = q.eof() ? QVariant() : q.asVariant(0);
    q.close();
    t.commit();
    return v;
}
