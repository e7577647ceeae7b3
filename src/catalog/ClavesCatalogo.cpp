/*
 * Keeps a record's keys in a MemTable owned by the caller, whose columns are identifier, key and
 * role. carga fills it from the keys table named by the definition, principales and
 * dejaUnaPrincipal count and adjust the principal role among rows with a non-blank key, roles
 * reads the role identifiers, and guarda deletes the owner's stored keys and inserts the table's
 * rows again. Every pass over the table skips rows whose key is blank.
 */
#include "catalog/ClavesCatalogo.h"

#include "catalog/GuardaDatos.h"
#include "catalog/RegistroCatalogo.h"
#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "util/Util.h"

ClavesCatalogo::ClavesCatalogo(const DefinicionClaves& def, MemTable& claves)
    : m_def(def)
    , m_claves(claves)
{
}

void ClavesCatalogo::carga(FbQuery& q, qint64 dueno, bool agrega)
{
    // The three selected columns must stay in the order the lambda reads them (0 identifier, 1
    // key, 2 role); ORDER By 2 sorts the rows by key.
    cargaDetalle(q,
                 {QStringLiteral("SELECT %1, %2, %3").arg(m_def.CampoId, m_def.CampoClave, m_def.CampoRol),
                  QStringLiteral("FROM ") + m_def.Tabla, QStringLiteral("WHERE %1 = :dueno").arg(m_def.CampoDueno),
                  QStringLiteral("ORDER By 2")},
                 dueno, m_claves, agrega, {}, [](FbQuery& r) {
                     return QVariantList {r.asInteger(0), r.asString(1), r.asInteger(2)};
                 });
}

int ClavesCatalogo::principales(int rolPrincipal) const
{
    int n = 0;
    for (int pos = 0; pos < m_claves.recordCount(); ++pos) {
        const int row = m_claves.rowAt(pos);
        // A row without a key is not saved: its default role does not count.
        if (!EsVacio(m_claves.asString(row, 1)) && !m_claves.isNull(row, 2)
            && m_claves.asInteger(row, 2) == rolPrincipal)
            ++n;
    }
    return n;
}

RolesClaves ClavesCatalogo::roles(FbQuery& q) const
{
    q.close();
    q.setSql({QStringLiteral("SELECT %1, es_ppal").arg(m_def.CampoRol), QStringLiteral("FROM ") + m_def.TablaRoles,
              QStringLiteral("ORDER BY 1")});
    q.execQuery();
    RolesClaves r;
    for (; !q.eof(); q.next()) {
        const int id = q.asInteger(0);
        // es_ppal is trimmed before comparing with S, so a padded value still matches, and since
        // rows come ordered by role the first match is the lowest. Example: roles 1 (N), 2 (S), 3
        // (S) give principal 2 and otro 1.
        if (q.asString(1).trimmed() == QLatin1String("S")) {
            if (r.principal == 0)
                r.principal = id;
        } else if (r.otro == 0) {
            r.otro = id;
        }
    }
    q.close();
    return r;
}

int ClavesCatalogo::dejaUnaPrincipal(int rolPrincipal, int otroRol)
{
    int cambiadas = 0;
    bool hay = false;
    for (int pos = 0; pos < m_claves.recordCount(); ++pos) {
        const int row = m_claves.rowAt(pos);
        if (EsVacio(m_claves.asString(row, 1)) || m_claves.isNull(row, 2) || m_claves.asInteger(row, 2) != rolPrincipal)
            continue;
        // hay turns true on the first qualifying row, which keeps its role, and only later rows
        // are edited. With three principal keys, two get otroRol and 2 is answered if both posts
        // succeed; a refused post is cancelled and not counted.
        if (hay) {
            m_claves.setPosition(pos);
            m_claves.edit();
            m_claves.field(2).setValue(otroRol);
            if (m_claves.post())
                ++cambiadas;
            else
                m_claves.cancel();
        }
        hay = true;
    }
    return cambiadas;
}

void ClavesCatalogo::guarda(FbQuery& q, qint64 dueno, const QString& pagina, const QString& foco)
{
    if (m_claves.recordCount() == 0)
        return; // the stored keys stay as they are
    // The owner's keys are deleted first and every row is inserted again, so a row removed or left
    // blank in the table disappears from the database.
    q.close();
    q.setSql({QStringLiteral("DELETE FROM ") + m_def.Tabla, QStringLiteral("WHERE %1 = :dueno").arg(m_def.CampoDueno)});
    q.paramByName(QStringLiteral("dueno")).setInt64(dueno);
    q.execQuery();
    q.setSql({QStringLiteral("INSERT INTO ") + m_def.Tabla,
              QStringLiteral("(%1, %2, %3, %4)").arg(m_def.CampoId, m_def.CampoClave, m_def.CampoDueno, m_def.CampoRol),
              QStringLiteral("VALUES (:id, :clave, :dueno, :rol)")});
    for (int pos = 0; pos < m_claves.recordCount(); ++pos) {
        const int row = m_claves.rowAt(pos);
        const QString clave = m_claves.asString(row, 1);
        if (EsVacio(clave))
            continue;
        // The delete and the inserts of earlier rows have already run on q when this throws; pos
        // tells the caller which row to point at.
        if (m_claves.isNull(row, 2) || m_claves.asInteger(row, 2) <= 0)
            throw ErrorPaso(QStringLiteral("Debe seleccionar el rol de la clave"), pagina, foco,
                            QStringLiteral("rol_id"), pos);
        q.paramByName(QStringLiteral("id"))
            .setInt(m_claves.isNull(row, 0) || m_claves.asInteger(row, 0) == 0 ? -1 : m_claves.asInteger(row, 0));
        q.paramByName(QStringLiteral("clave")).setString(m_def.Mayusculas ? clave.toUpper() : clave);
        q.paramByName(QStringLiteral("dueno")).setInt64(dueno);
        q.paramByName(QStringLiteral("rol")).setInt(m_claves.asInteger(row, 2));
        q.execQuery();
    }
    q.close();
}
