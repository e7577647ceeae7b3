#pragma once
// Merging several groups of duplicates in one go: each group in a
// transaction of its own through the merge engine, a failed group rolled
// back and reported while the others go on. The engine records each merge
// in the consolidation history on the merge's own transaction (nothing is
// written after a commit); the batch reports the numbers. The preview runs
// the engine without keeping anything and adds up its counts.

#include "consolidacion/Consolidacion.h"
#include "depuracion/CargaDuplicados.h"

#include <QString>

#include <functional>
#include <vector>

// The merge engine as a batch calls it: merges Absorbidos into Conservado
// in a transaction of its own (VistaPrevia: runs it and rolls it back) and
// answers what it did per table and column, with the merge's number in the
// history; throws, having rolled back, when the merge fails.
using MotorConsolidacion = std::function<ResultadoConsolidacion(
    const CatalogoDuplicados& Cat, qint64 Conservado, const std::vector<qint64>& Absorbidos, bool VistaPrevia)>;

struct GrupoLote {
    qint64 Conservado = 0;
    std::vector<RegistroRevision> Registros; // the ticked records, the kept one among them
    std::vector<qint64> absorbidos() const;
};

struct ResultadoLote {
    bool Correcto = false;
    QString Error; // the failure's text
    ResultadoConsolidacion Resultado;
    qint64 Numero = 0; // in the history
};

class ConsolidacionLote {
public:
    ConsolidacionLote(const CatalogoDuplicados& Cat, MotorConsolidacion Motor);

    // Both are the administrator's alone: for anyone else they throw
    // std::runtime_error with the refusal before any group is read.
    // The counts of every group added up per table and column; a group
    // whose preview fails is left out and its error put in Errores.
    ResultadoConsolidacion vistaPrevia(const std::vector<GrupoLote>& Grupos, QStringList* Errores = nullptr);
    // Merges the groups in order. Avance(done, total) is called before each
    // group and at the end; answering false stops before the next group.
    std::vector<ResultadoLote> ejecuta(const std::vector<GrupoLote>& Grupos,
                                       const std::function<bool(int, int)>& Avance = {});

private:
    const CatalogoDuplicados& m_cat;
    MotorConsolidacion m_motor;
};
