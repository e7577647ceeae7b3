#pragma once
// The consolidation history, the merge journals and the groups marked "no
// son duplicados": tables of the program's own in the company database
// (named MERVANE_...), created on first need in a transaction of their own;
// the ERP's tables are never altered. Every administrator of the company
// sees the same history, and a restored backup carries the journals that
// match it.
//
// A merge is recorded on the merge's own transaction (registra with the
// transaction): the merge and its entry reach the database together or not
// at all. Errors are thrown as FbError with the database's text.

#include "consolidacion/Consolidacion.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

class FbDatabase;
class FbTransaction;

struct RegistroConsolidado {
    qint64 Id = 0;
    QString Clave;
    QString Nombre;
    friend bool operator==(const RegistroConsolidado&, const RegistroConsolidado&) = default;
};

struct Consolidacion {
    qint64 Numero = 0; // given by the history
    QDateTime Cuando;  // the server's clock when recorded without one
    QString Usuario;
    QString Maquina;  // where the merge ran (this machine's name when recorded without one)
    QString Empresa;  // the company (its short name or database)
    QString Catalogo; // "articulos", "clientes", "proveedores"
    QString Origen;   // "Editor", "Lote", "Línea de comandos"
    RegistroConsolidado Conservado;
    std::vector<RegistroConsolidado> Absorbidos;
    std::vector<MovimientoReferencias> Conteos; // the engine's, by table and column
    bool Diario = false;                        // a journal was recorded with it (it can be undone)
    bool Deshecha = false;                      // undone
    QDateTime DeshechaCuando;
    QString DeshechaPor;
    qint64 totalMovidos() const;
    qint64 totalEliminados() const;
};

// The company as the history names it: its database file's name in capitals.
QString EmpresaHistorial(const FbDatabase& Db);

// The tables of the program's own, their generator, and their creation.
namespace TablasPropias {
inline const QString Consolidaciones = QStringLiteral("MERVANE_CONSOLIDACIONES");
inline const QString Absorbidos = QStringLiteral("MERVANE_CONS_ABSORBIDOS");
inline const QString Conteos = QStringLiteral("MERVANE_CONS_CONTEOS");
inline const QString NoDuplicados = QStringLiteral("MERVANE_NO_DUPLICADOS");
inline const QString Generador = QStringLiteral("MERVANE_GEN_CONSOLIDACION");
inline const QString Prefijo = QStringLiteral("MERVANE_");
// Creates what is missing, in a transaction of its own (committed), and
// gives the role of the connection the rights on it. Throws FbError.
void prepara(FbDatabase& Db);
// Whether every table exists (asked on tr).
bool existen(FbDatabase& Db, FbTransaction& Tr);
} // namespace TablasPropias

class HistorialConsolidaciones {
public:
    explicit HistorialConsolidaciones(FbDatabase& Db);
    FbDatabase& base() const { return m_db; }

    // Records a merge on the caller's transaction (the merge's own), with
    // its journal (may be empty); answers its number. The tables must exist
    // (TablasPropias::prepara, before the transaction starts).
    qint64 registra(FbTransaction& Tr, const Consolidacion& C, const QByteArray& Diario = {});
    // The same in a transaction of its own, committed.
    qint64 registra(const Consolidacion& C);

    // Newest first; Empresa empty: of every company. Nothing when the
    // tables do not exist yet.
    std::vector<Consolidacion> lista(const QString& Empresa = {}) const;
    // One entry; Numero 0 when there is none.
    Consolidacion entrada(FbTransaction& Tr, qint64 Numero) const;
    // A merge's journal (empty when none was recorded).
    QByteArray diario(FbTransaction& Tr, qint64 Numero) const;
    // Marks a merge undone on the undo's transaction; false when it was
    // already (another user undid it meanwhile).
    bool marcaDeshecha(FbTransaction& Tr, qint64 Numero, const QString& Usuario);
    // The first merge after Numero, of the same catalogue and not undone,
    // whose kept or absorbed records include one of Ids; 0 when none.
    qint64 posteriorCon(FbTransaction& Tr, qint64 Numero, const QString& Catalogo,
                        const std::vector<qint64>& Ids) const;

    // One line per merge (UTF-8 with a byte-order mark, comma-separated,
    // quoted where needed), with the counts per table and column in the
    // last column.
    void exportaCsv(const QString& Archivo, const std::vector<Consolidacion>& Lista) const;

    // Groups the user marked as not duplicates (own transaction).
    void marcaNoDuplicados(const QString& Catalogo, std::vector<int> Ids, const QString& Usuario);
    std::vector<std::vector<int>> noDuplicados(const QString& Catalogo) const;

private:
    FbDatabase& m_db;
};
