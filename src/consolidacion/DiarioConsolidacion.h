#pragma once
// The journal of one merge: everything needed to put the company database
// back as it was before it.
//
// - The record's own rows (its main row and the detail rows each catalogue
//   declares once, TablaDelRegistro) of the kept and the absorbed records
//   before the merge, and of the kept record at the end of the save, in the
//   same transaction: the save rewrites detail rows after the engine moved
//   them, so an undo restores those rows by their state (before against
//   after) and tells "unchanged since the merge" from "changed since".
// - Every change the engine made elsewhere, as it heard it (rows moved,
//   rows dropped as repeats, kept rows changed), in order.
//
// The journal is written as one binary value (serializa) with the history
// entry, on the merge's own transaction.

#include "consolidacion/Consolidacion.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class FbDatabase;
class FbQuery;
class FbTransaction;

// A table whose rows belong to a catalogue record: they come and go with it.
struct TablaDelRegistro {
    QString tabla;     // as the database names it (upper case)
    QString condicion; // the record's rows, with :id for its identifier
};

// The rows of the records in one table.
struct FilasTabla {
    QString tabla;
    std::vector<FilaConsolidacion> filas;
};
// Per declared table, in the order of the declaration.
using FotoRegistros = std::vector<FilasTabla>;

struct EventoDiario {
    enum Tipo : qint8 { Mueve = 1, Borra = 2, Cambia = 3 };
    Tipo tipo = Mueve;
    QString tabla;
    // Mueve, Cambia: the locator, the changed columns before and after.
    // Borra: antes holds the whole row, despues the locator of the row it
    // repeated (empty for an absorbed record's own row).
    FilaConsolidacion llave, antes, despues;
};

struct DiarioConsolidacion {
    QString tabla, columnaId; // the catalogue table and its identifier column
    qint64 conservado = 0;
    std::vector<qint64> absorbidos;
    bool marcasReplicacion = false; // the merge's save set the replication marks
    std::vector<TablaDelRegistro> tablas;
    FotoRegistros antes;   // kept and absorbed records, before the merge
    FotoRegistros despues; // the kept record at the end of the save
    std::vector<EventoDiario> eventos;

    QByteArray serializa() const;
    // Throws std::runtime_error when the bytes are not a journal.
    static DiarioConsolidacion lee(const QByteArray& datos);
};

// The columns a row of the table is written back with (computed ones
// left out), in the table's order.
QStringList columnasGuardables(FbDatabase& db, FbTransaction& tr, const QString& tabla);

// The rows of the records ids in every declared table, read on tr.
FotoRegistros fotografia(FbDatabase& db, FbTransaction& tr, const std::vector<TablaDelRegistro>& tablas,
                         const std::vector<qint64>& ids);

// The same, with each table's select prepared once for every merge of a
// session (a merge reads the same tables twice, and a batch merges many).
class FotografoRegistros {
public:
    FotografoRegistros(FbDatabase& db, FbTransaction& tr);
    ~FotografoRegistros();
    FotoRegistros toma(const std::vector<TablaDelRegistro>& tablas, const std::vector<qint64>& ids);
    FbDatabase& base() const { return m_db; }

private:
    FbDatabase& m_db;
    FbTransaction& m_tr;
    std::map<QString, std::unique_ptr<FbQuery>> m_consultas;
};

// Writes down what the engine tells it into a journal.
class ObservadorDiario : public ObservadorConsolidacion {
public:
    explicit ObservadorDiario(DiarioConsolidacion& diario)
        : m_diario(diario)
    {
    }
    void mueve(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
               const FilaConsolidacion& despues) override;
    void borra(const QString& tabla, const FilaConsolidacion& fila, const FilaConsolidacion& repetida) override;
    void cambia(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
                const FilaConsolidacion& despues) override;

private:
    DiarioConsolidacion& m_diario;
};

// Two values as the database would hold them (null only equals null).
bool mismoValor(const QVariant& a, const QVariant& b);
