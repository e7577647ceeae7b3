#pragma once
// The reference transfer of a merge: every row that refers to an absorbed
// record moves to the kept one, and the absorbed records are deleted.
//
// The references come from the database's own catalogue (every foreign key
// that points at the catalogue table, whatever its columns) plus what the
// catalogue adds by itself (tables that refer to it without a declared key).
// A row that would repeat a row of the kept record under a unique constraint
// or unique index of its table is dropped instead of moved, and only that
// row; whatever refers to it first moves to the row it repeats, at any depth.
// Any other refusal (a check, a trigger, a lock) throws ErrorConsolidacion
// naming the table, and the caller rolls the whole merge back.
//
// The engine writes through the transaction it is given and never commits or
// rolls back: the merge is one step of the caller's save.

#include "consolidacion/ReglasConsolidacion.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class FbDatabase;
class FbTransaction;
class FbQuery;
class EsquemaReferencias;

// A table that refers to the catalogue without a declared foreign key.
struct ReferenciaSinLlave {
    QString tabla;
    QString columna;                                  // holds the catalogue record's identifier
    std::vector<std::pair<QString, QVariant>> filtro; // only the rows with these values (column, value)
    // Column sets that are unique in the table although no index says so.
    std::vector<QStringList> unicas;
};

// A column set unique in a table although no index says so (a trigger
// keeps it), for any table the merge reaches: rows of the absorbed record
// that repeat a kept row on it are handled like any other collision.
struct UnicaDeclarada {
    QString tabla;
    QStringList columnas;
};

// A value written together with the moved reference (column, value).
using Asignaciones = std::vector<std::pair<QString, QVariant>>;

// What one catalogue adds to the transfer.
struct ParticularesCatalogo {
    std::vector<ReferenciaSinLlave> referenciasSinLlave;
    std::vector<UnicaDeclarada> unicas;
    // Run before the references of an absorbed record move (orden: 1 for the
    // first absorbed record), on the merge's transaction.
    std::function<void(FbDatabase&, FbTransaction&, qint64 conservado, qint64 absorbido, int orden)> antesDeMover;
    // Run once around the whole transfer, on the merge's transaction: before
    // the first absorbed record moves and after the last one has.
    std::function<void(FbDatabase&, FbTransaction&)> alEmpezar;
    std::function<void(FbDatabase&, FbTransaction&)> alTerminar;
    // Further columns the move of a table's references sets.
    std::function<Asignaciones(const QString& tabla, int orden)> asignaciones;
};

// Rows moved and dropped in one referring table and column (columns of a
// key of several joined by ", ").
// The merge engine, the batch, the tool and the consolidation history count
// with it.
struct MovimientoReferencias {
    QString tabla;
    QString columna;
    qint64 movidas = 0;     // rows re-pointed to the kept record
    qint64 descartadas = 0; // rows dropped as repeating one of the kept record's
    qint64 sumadas = 0;     // rows added up into the kept record's row they repeat, then deleted
    friend bool operator==(const MovimientoReferencias&, const MovimientoReferencias&) = default;
};

// A row as the engine reads it: column names and their values, paired by
// position.
struct FilaConsolidacion {
    QStringList columnas;
    QVariantList valores;
    bool vacia() const { return columnas.isEmpty(); }
    friend bool operator==(const FilaConsolidacion&, const FilaConsolidacion&) = default;
};

// One row as a merge's preview shows it: what the merge will do with it.
struct FilaVistaPrevia {
    enum class Accion {
        Mueve,    // its reference moves to the kept record
        Descarta, // dropped: it repeats a row of the kept record
        Suma,     // added up into the kept row it repeats, then deleted
        Elimina,  // an absorbed record's own row
    };
    Accion accion = Accion::Mueve;
    QString tabla;
    // Mueve: the row's locator and the columns the move writes, as they are;
    // the others: the whole row.
    FilaConsolidacion fila;
    // Mueve: the written columns afterwards; Suma: the kept row afterwards.
    FilaConsolidacion despues;
    // Descarta and Suma: the kept row it repeats, whole, as it is.
    FilaConsolidacion conservada;
    friend bool operator==(const FilaVistaPrevia&, const FilaVistaPrevia&) = default;
};

struct ResultadoConsolidacion {
    std::vector<MovimientoReferencias> tablas; // by table, then column
    int eliminados = 0;                        // absorbed records deleted
    qint64 numero = 0;                         // the merge's number in the history; 0: not recorded
    // A preview's rows, in the order the merge meets them (a merge leaves it
    // empty).
    std::vector<FilaVistaPrevia> filas;
    // Notes for the merge's report (a check the kept record already failed
    // and that the merge did not make worse).
    QStringList avisos;

    qint64 totalMovidas() const;
    qint64 totalDescartadas() const;
    qint64 totalSumadas() const;
    // The entry of a table and column; null when nothing was recorded there.
    const MovimientoReferencias* de(const QString& tabla, const QString& columna) const;
    void suma(const ResultadoConsolidacion& otro);
};

// Hears every row the engine changes, on the merge's transaction, with its
// values as they were: what a journal needs to put the row back, and what a
// preview lists row by row. A deleted or changed row is told before its
// statement; moved rows once their update has run (a refused update moved
// nothing). A row's locator is its primary key, or the whole row when the
// table has none. What it throws stops the merge
// (the caller rolls it back).
class ObservadorConsolidacion {
public:
    virtual ~ObservadorConsolidacion() = default;
    // A row whose reference moves to the kept record: its locator, and the
    // columns the move writes (the reference and any assigned with it) with
    // their values before and after. Told right after the statement that
    // moves it went through (a move a unique rule refuses is tried again
    // once the twins are dropped: only the move that happens is told).
    virtual void mueve(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
                       const FilaConsolidacion& despues)
        = 0;
    // A row about to be deleted, with every column: a row dropped because it
    // repeats the kept record's row located by repetida, or (repetida empty)
    // an absorbed record's own row.
    virtual void borra(const QString& tabla, const FilaConsolidacion& fila, const FilaConsolidacion& repetida) = 0;
    // A kept row whose columns are about to change (a row of running totals
    // that takes in the absorbed row it collides with, which borra then
    // reports): its locator, and the changed columns with their values
    // before and after. Nothing to do by default.
    virtual void cambia(const QString& /*tabla*/, const FilaConsolidacion& /*llave*/,
                        const FilaConsolidacion& /*antes*/, const FilaConsolidacion& /*despues*/)
    {
    }
};

// A failed move: the table and columns it was moving and the database's text.
// Without a table (a record to merge that does not exist) the text is all
// the user reads.
class ErrorConsolidacion : public std::runtime_error {
public:
    ErrorConsolidacion(const QString& tabla, const QString& columna, const QString& textoBase,
                       std::vector<long> codigos);
    QString tabla() const { return m_tabla; }
    QString columna() const { return m_columna; }
    QString textoBase() const { return m_textoBase; } // the database's own text
    QString texto() const;                            // what the user reads
    long codigo() const { return m_codigos.empty() ? 0 : m_codigos.front(); }
    const std::vector<long>& codigos() const { return m_codigos; }

private:
    QString m_tabla, m_columna, m_textoBase;
    std::vector<long> m_codigos;
};

class Consolidador {
public:
    // tabla and columnaId as the catalogue names them (upper case for
    // unquoted names). The transaction must be active while consolida runs.
    Consolidador(FbDatabase& db, FbTransaction& tr, const QString& tabla, const QString& columnaId,
                 ParticularesCatalogo particulares = {});
    ~Consolidador();
    Consolidador(const Consolidador&) = delete;
    Consolidador& operator=(const Consolidador&) = delete;

    // Merges the absorbed records into the kept one, in order: where two of
    // them hold rows that collide, the first one's row stays. An absorbed
    // identifier equal to the kept one, or repeated, is skipped. Throws
    // ErrorConsolidacion; what was written stays in the transaction for the
    // caller to roll back. A merge that would absorb nothing (no absorbed
    // record left, or one that does not exist or is gone meanwhile) is
    // refused the same way.
    ResultadoConsolidacion consolida(qint64 conservado, const std::vector<qint64>& absorbidos);

    // Whether the kept record and every absorbed one exist, read on the
    // transaction: throws ErrorConsolidacion naming the first missing one
    // ("El registro que se conserva (ID = N) ya no existe", "El registro que
    // se absorbe (ID = N) no existe"), or saying that nothing is absorbed.
    void compruebaRegistros(qint64 conservado, const std::vector<qint64>& absorbidos);

    // The rules consolida would follow, checked against the database on the
    // transaction: throws ErrorReglas (or ErrorConsolidacion) when they do not
    // fit it. Nothing is written.
    void compruebaReglas();

    // The same transfer in a transaction of its own, rolled back at the end:
    // what consolida would do, without doing it.
    // Its rows are in filas.
    static ResultadoConsolidacion vistaPrevia(FbDatabase& db, const QString& tabla, const QString& columnaId,
                                              const ParticularesCatalogo& particulares, qint64 conservado,
                                              const std::vector<qint64>& absorbidos);

    // Null (the default): nobody is told. The observer must outlive consolida.
    void setObservador(ObservadorConsolidacion* observador) { m_observador = observador; }
    // The rules per table the merge follows; by default, those of the
    // installation (read at each consolida).
    void setReglas(ReglasConsolidacion reglas) { m_reglas = std::move(reglas); }

    // Statements run by the last consolida (for the benchmarks).
    int sentencias() const { return m_sentencias; }

private:
    struct Fila;
    struct Referencia;

    void fusionaFila(const QString& tabla, const Fila& conservada, const Fila& absorbida,
                     const std::vector<Referencia>& referencias, int profundidad);
    void mueveReferencia(const Referencia& ref, const QVariantList& desde, const QVariantList& hacia, int profundidad);
    void descartaGemelas(const Referencia& ref, const std::vector<QStringList>& unicas, const QVariantList& desde,
                         const QVariantList& hacia, int profundidad);
    void mueveFilas(const Referencia& ref, const QVariantList& desde, const QVariantList& hacia, int profundidad);
    std::vector<Referencia> referenciasDe(const QString& tabla);
    QVariantList valores(const QString& tabla, const Fila& fila, const QStringList& columnas);
    Fila filaPorLlave(const QString& tabla, FbQuery& q, int desde);
    QStringList localizador(const QString& tabla);
    FbQuery& sentencia(const QStringList& sql);
    FilaConsolidacion filaCompleta(const QString& tabla, const Fila& fila);
    std::vector<FilaConsolidacion> filasAMover(const Referencia& ref, const QStringList& donde,
                                               const QVariantList& desde, const QVariantList& filtro);
    void avisaMovidas(const Referencia& ref, const std::vector<FilaConsolidacion>& filas, const QStringList& columnas,
                      const QVariantList& despues);
    MovimientoReferencias& cuenta(const QString& tabla, const QString& columna);
    void aplicaReglas();
    std::vector<QStringList> unicasDeclaradas(const QString& tabla) const;
    void sumaFila(const QString& tabla, const ReglaTabla& regla, const Fila& conservada, const Fila& absorbida);

    FbDatabase& m_db;
    FbTransaction& m_tr;
    QString m_tabla, m_columnaId;
    ParticularesCatalogo m_particulares;
    EsquemaReferencias& m_esquema;
    std::map<QString, std::unique_ptr<FbQuery>> m_sentenciasPreparadas;
    ResultadoConsolidacion m_resultado;
    ObservadorConsolidacion* m_observador = nullptr;
    std::optional<ReglasConsolidacion> m_reglas; // set: not read from the installation
    ReglasConsolidacion m_reglasVigentes;        // those of the running consolida, checked against the database
    int m_orden = 0;
    int m_sentencias = 0;
};

// The additional-data rows of a catalogue's records (datos_adicionales with
// nom_tabla = nomTabla): they move with the record where the kept one has
// none of their kind, and are dropped otherwise.
ReferenciaSinLlave datosAdicionales(const QString& nomTabla);
