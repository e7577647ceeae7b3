/*
 * Keeps the identifiers of stored detail rows the user removed, each positive and held once, and
 * deletes them later through a caller's query. borra() runs one DELETE per identifier, each
 * limited to the given owner; while a row is being deleted enCurso() names it, so a thrown error
 * can be tied to that row, and it returns to 0 once every delete has run.
 */
#include "catalog/BorradosDetalle.h"

#include "platform/Firebird.h"
#include "platform/MemTable.h"

#include <algorithm>

BorradosDetalle::BorradosDetalle(const QString& tabla, const QString& campoId, const QString& campoDueno)
    : m_tabla(tabla)
    , m_campoId(campoId)
    , m_campoDueno(campoDueno)
{
}

void BorradosDetalle::recuerda(const MemTable& t, int campo)
{
    const int row = t.currentRow();
    // A row being inserted has no stored identifier yet.
    if (row < 0 || t.state() == MemTable::State::Insert || t.isNull(row, campo))
        return;
    recuerda(t.asInteger(row, campo));
}

void BorradosDetalle::recuerda(int id)
{
    // Zero and negative identifiers are ignored, and an identifier already held is not added
    // again.
    if (id > 0 && std::find(m_ids.begin(), m_ids.end(), id) == m_ids.end())
        m_ids.push_back(id);
}

void BorradosDetalle::olvida(int id)
{
    m_ids.erase(std::remove(m_ids.begin(), m_ids.end(), id), m_ids.end());
}

void BorradosDetalle::borra(FbQuery& q, qint64 dueno)
{
    if (m_ids.empty())
        return;
    q.close();
    q.setSql({QStringLiteral("DELETE FROM ") + m_tabla,
              QStringLiteral("WHERE %1 = :id AND %2 = :dueno").arg(m_campoId, m_campoDueno)});
    for (int id : m_ids) {
        // Set before executing, so a caller catching a failure of execQuery can read the row from
        // enCurso().
        m_enCurso = id;
        q.paramByName(QStringLiteral("id")).setInt(id);
        q.paramByName(QStringLiteral("dueno")).setInt64(dueno);
        q.execQuery();
    }
    m_enCurso = 0;
    q.close();
}
