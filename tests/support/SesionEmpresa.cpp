#include "support/SesionEmpresa.h"

#include "catalog/LectorLista.h"
#include "platform/FbTestDb.h"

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
    // The readers of the lists closed meanwhile end before the company goes.
    LectorLista::esperaTodos();
    setSesion(nullptr);
}

void SesionEmpresa::ejecuta(const QStringList& sentencias)
{
    FbTestDb::exec(m_sesion.fbDatabase, sentencias);
}

QVariant SesionEmpresa::valor(const QString& select)
{
    return FbTestDb::value(m_sesion.fbDatabase, select);
}

QStringList SesionEmpresa::filas(const QString& select)
{
    QStringList r;
    const QString todo = valor("select list(x, '~') from (" + select + ")").toString();
    if (!todo.isEmpty())
        r = todo.split('~');
    r.sort();
    return r;
}
