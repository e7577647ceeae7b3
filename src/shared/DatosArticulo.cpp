/*
 * Reads one article's name and status by its id through the given or shared query. When no row
 * matches, existe stays false and both texts stay empty.
 */
#include "shared/DatosArticulo.h"

#include "platform/Firebird.h"
#include "shared/Funciones.h"

ArticuloLeido LeeDatosArticulo(int Articulo, FbQuery* Query)
{
    FbQuery& q = QueryCompartida(Query);
    q.close();
    q.setSql({QStringLiteral("SELECT nombre,estatus"), QStringLiteral("FROM articulos WHERE articulo_id=:id")});
    q.paramByName(QStringLiteral("id")).setInt(Articulo);
    q.execQuery();
    ArticuloLeido d;
    d.existe = !q.eof();
    if (d.existe) {
        d.nombre = q.asString(0);
        // The status is trimmed so deBaja can compare it exactly with "B".
        d.estatus = q.asString(1).trimmed();
    }
    q.close();
    return d;
}
