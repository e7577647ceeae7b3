#include "catalog/EliminacionCatalogo.h"

#include "platform/Firebird.h"
#include "session/Sesion.h"
#include "util/Util.h"

void borraRegistroCatalogo(FbQuery& q, const DefinicionEliminacion& def, qint64 id)
{
    q.close();
    q.setSql({QStringLiteral("DELETE FROM ") + def.tabla,
              QStringLiteral("WHERE ") + def.columnaId + QStringLiteral(" = :") + def.columnaId});
    q.paramByName(def.columnaId).setInt64(id);
    q.execQuery();
    // The additional-data rows refer to the record by value only: nothing
    // in the database removes them with it.
    q.setSql({QStringLiteral("DELETE FROM datos_adicionales"),
              QStringLiteral("WHERE nom_tabla = :nom_tabla AND elem_id = :elem_id")});
    q.paramByName(QStringLiteral("nom_tabla")).setString(def.nomTabla);
    q.paramByName(QStringLiteral("elem_id")).setInt64(id);
    q.execQuery();
}

void eliminaRegistroCatalogo(const DefinicionEliminacion& def, qint64 id)
{
    Sesion& s = sesion();
    s.Inicia();
    try {
        FbQuery q(s.fbDatabase, s.fbUpdateTrans);
        borraRegistroCatalogo(q, def, id);
        s.Confirma();
    } catch (...) {
        try {
            s.Cancela();
        } catch (const FbError&) {
            // A rollback that fails (connection gone) changes nothing for the
            // user: the deletion's own error is the one reported.
        }
        throw;
    }
}

bool eliminaRegistroConPregunta(const DefinicionEliminacion& def, qint64 id)
{
    if (Mensaje(def.pregunta, QStringLiteral("Eliminar"), Msg::Question) != Msg::Yes)
        return false;
    try {
        eliminaRegistroCatalogo(def, id);
        return true;
    } catch (const std::exception& e) {
        muestraErrorDatos(e, PasoDatos::Eliminacion, def.catalogo);
        return false;
    }
}
