#pragma once
// The stored rows of a detail table that the user removed in the editor:
// remembered while the window is open, deleted by the next save (in its
// transaction), forgotten after the commit or when the record is loaded.

#include <QString>

#include <vector>

class FbQuery;
class MemTable;

class BorradosDetalle {
public:
    // tabla and campoId: the detail table and its row identifier;
    // campoDueno: the owner's column (a row of another owner is never deleted).
    BorradosDetalle(const QString& tabla, const QString& campoId, const QString& campoDueno);

    // The current row of t, about to be removed: remembered when it is stored
    // (its identifier in field campo is above 0).
    void recuerda(const MemTable& t, int campo);
    void recuerda(int id);
    // Deletes the remembered rows of the owner. When one is refused the
    // error goes to the caller and enCurso() names that row.
    void borra(FbQuery& q, qint64 dueno);
    int enCurso() const { return m_enCurso; }
    void olvida(int id);
    void limpia() { m_ids.clear(); }
    const std::vector<int>& ids() const { return m_ids; }

private:
    QString m_tabla, m_campoId, m_campoDueno;
    std::vector<int> m_ids;
    int m_enCurso = 0;
};
