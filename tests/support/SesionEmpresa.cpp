/*
 * The constructor connects the session to the chosen company as SYSDBA and installs it as the
 * current session; the destructor waits for list readers and clears it. Members are built in
 * declaration order: the installation, the temporary registry and the local data variable exist
 * before the session connects. The session is destroyed first, before any of them.
 */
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

void SesionEmpresa::cortaConexion()
{
    // This connection reports its own id, which tells the second connection which attachment to
    // delete.
    const QVariant propia = valor(QStringLiteral("select current_connection from rdb$database"));
    FbDatabase otra;
    otra.setDatabaseName(m_sesion.fbDatabase.databaseName());
    otra.setParams(Installation::adminParams());
    otra.connect();
    FbTestDb::exec(otra,
                   {QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + propia.toString()});
}

QStringList SesionEmpresa::filas(const QString& select)
{
    QStringList r;
    // The list() aggregate folds every row into one '~'-separated text, so the selected values
    // must not contain '~'. With no rows the result is null and converts to an empty string.
    // Splitting that would give one empty entry, which the check below avoids. Example: rows "b"
    // and "a" give "b~a", returned as ["a", "b"].
    const QString todo = valor("select list(x, '~') from (" + select + ")").toString();
    if (!todo.isEmpty())
        r = todo.split('~');
    r.sort();
    return r;
}
