/*
 * Reads, sets and restores the connection's exp_origen context variable and deletes the
 * exp_sync_id rows of origin -4, each with one statement. A writer calls marcaOrigenReplicacion
 * before writing and borraMarcasReplicacion at the end in its transaction, then
 * restauraOrigenReplicacion with what the first call answered.
 */
#include "consolidacion/MarcasReplicacion.h"

#include "platform/Firebird.h"
#include "util/Util.h"

OrigenReplicacion marcaOrigenReplicacion(FbQuery& q)
{
    // Closing first lets the caller pass a query that is still open on another statement.
    q.close();
    q.setSql({QStringLiteral("select rdb$get_context('USER_SESSION', 'exp_origen') from rdb$database")});
    q.execQuery();
    // A null context value means the connection never had the variable, so habia is false and the
    // restore sets it back to null.
    OrigenReplicacion antes {!q.isNull(0), q.asString(0)};
    q.close();
    q.setSql({QStringLiteral("select rdb$set_context('USER_SESSION', 'exp_origen', -4) from rdb$database")});
    q.execQuery();
    q.close();
    return antes;
}

void restauraOrigenReplicacion(FbDatabase& db, FbTransaction& tr, const OrigenReplicacion& antes)
{
    FbQuery q(db, tr);
    q.setAutoStart(true);
    q.setSql({QStringLiteral("select rdb$set_context('USER_SESSION', 'exp_origen', :v) from rdb$database")});
    if (antes.habia)
        q.paramByName(QStringLiteral("v")).setString(antes.valor);
    else
        q.paramByName(QStringLiteral("v")).setNull();
    q.execQuery();
    q.close();
}

bool existeTablaEn(FbQuery& q, const QString& nombre)
{
    q.close();
    q.setSql({QStringLiteral("select count(*)"), QStringLiteral("from rdb$relations"),
              QStringLiteral("where rdb$relation_name=:n")});
    // The catalogue holds unquoted names in upper case, so the name is upper-cased after
    // QuitaEspacios before comparing.
    q.paramByName(QStringLiteral("n")).setString(QuitaEspacios(nombre).toUpper());
    q.execQuery();
    const bool existe = q.asInteger(0) > 0;
    q.close();
    return existe;
}

void borraMarcasReplicacion(FbQuery& q)
{
    if (!existeTablaEn(q, QStringLiteral("EXP_SYNC_ID")))
        return;
    q.setSql({QStringLiteral("delete"), QStringLiteral("from exp_sync_id"), QStringLiteral("where exp_origen=-4")});
    q.execQuery();
    q.close();
}
