#pragma once
// Undoing a merge from its journal, in one transaction: the absorbed records
// back under their own identifiers with their rows, the rows dropped as
// repeats inserted again, every moved row pointed back to the record it
// referred to, the kept record's main row and detail rows as they were, and
// the history entry marked undone, all committed together or not at all.
//
// What happened after the merge is kept: rows created since that refer to
// the kept record stay with it. A row of the journal that changed since (or
// was deleted since) is a conflict: the undo refuses to run over conflicts
// unless the caller accepts to leave those rows as they are now (a deleted
// row is never brought back). A merge whose records took part in a later
// merge that is not undone waits for that one to be undone first.

#include "consolidacion/Consolidacion.h"
#include "consolidacion/HistorialConsolidaciones.h"

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

class FbDatabase;

struct ConflictoDeshacer {
    QString tabla;
    QString llave;  // "COLUMNA=valor, ..."
    QString motivo; // what the user reads
    friend bool operator==(const ConflictoDeshacer&, const ConflictoDeshacer&) = default;
};

// What undoing a merge will do, or why it cannot.
struct VistaDeshacer {
    Consolidacion Entrada;
    QString Impedimento; // not empty: it cannot be undone at all (already undone, a later merge...)
    std::vector<ConflictoDeshacer> Conflictos;
    int RegistrosRecuperados = 0; // absorbed records back
    // Rows per table: put back as they were, inserted again, deleted (written by the save)
    // and pointed back to the record they referred to.
    struct PorTabla {
        QString tabla;
        int restauradas = 0, insertadas = 0, borradas = 0, devueltas = 0;
    };
    std::vector<PorTabla> Tablas;
    bool posible() const { return Impedimento.isEmpty(); }
    // The preview in Spanish, one line each: what is restored, then the conflicts.
    QStringList texto() const;
};

// A refused or failed undo; nothing of it was written.
class ErrorDeshacer : public std::runtime_error {
public:
    ErrorDeshacer(const QString& texto, const QString& tabla = {}, std::vector<long> codigos = {});
    QString texto() const { return QString::fromStdString(what()); }
    QString tabla() const { return m_tabla; }
    const std::vector<long>& codigos() const { return m_codigos; }

private:
    QString m_tabla;
    std::vector<long> m_codigos;
};

class DeshaceConsolidacion {
public:
    // particulares: the catalogue's, as its merges use them (the steps run
    // around the transfer run around the undo's moves too).
    DeshaceConsolidacion(FbDatabase& db, ParticularesCatalogo particulares = {});

    // What deshace would do, in a transaction of its own that writes nothing.
    VistaDeshacer vistaPrevia(qint64 numero);
    // The undo, committed. Throws ErrorDeshacer when it cannot be undone,
    // when there are conflicts and aceptaConflictos is false, or when the
    // database refuses a step (the table and the database's text); the
    // transaction is then rolled back whole.
    VistaDeshacer deshace(qint64 numero, bool aceptaConflictos, const QString& usuario);

private:
    FbDatabase& m_db;
    ParticularesCatalogo m_particulares;
};
