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

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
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

// A value written together with the moved reference (column, value).
using Asignaciones = std::vector<std::pair<QString, QVariant>>;

// What one catalogue adds to the transfer.
struct ParticularesCatalogo {
    std::vector<ReferenciaSinLlave> referenciasSinLlave;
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
    friend bool operator==(const MovimientoReferencias&, const MovimientoReferencias&) = default;
};

struct ResultadoConsolidacion {
    std::vector<MovimientoReferencias> tablas; // by table, then column
    int eliminados = 0;                        // absorbed records deleted
    qint64 numero = 0;                         // the merge's number in the history; 0: not recorded

    qint64 totalMovidas() const;
    qint64 totalDescartadas() const;
    // The entry of a table and column; null when nothing was recorded there.
    const MovimientoReferencias* de(const QString& tabla, const QString& columna) const;
    void suma(const ResultadoConsolidacion& otro);
};

// A row as the engine reads it: column names and their values, paired by
// position.
struct FilaConsolidacion {
    QStringList columnas;
    QVariantList valores;
    bool vacia() const { return columnas.isEmpty(); }
    friend bool operator==(const FilaConsolidacion&, const FilaConsolidacion&) = default;
};

// Hears every row the engine changes, on the merge's transaction, with its
// values as they were: what a journal needs to put the row back, and what a
// preview lists row by row. A deleted row is told before its delete; moved
// rows once their update has run (a refused update moved nothing). A row's locator is its primary key, or
// the whole row when the table has none. What it throws stops the merge
// (the caller rolls it back).
class ObservadorConsolidacion {
public:
    virtual ~ObservadorConsolidacion() = default;
    // A row whose reference moves to the kept record: its locator, and the
    // columns the move writes (the reference and any assigned with it) with
    // their values before and after.
    virtual void mueve(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
                       const FilaConsolidacion& despues)
        = 0;
    // A row about to be deleted, with every column: a row dropped because it
    // repeats the kept record's row located by repetida, or (repetida empty)
    // an absorbed record's own row.
    virtual void borra(const QString& tabla, const FilaConsolidacion& fila, const FilaConsolidacion& repetida) = 0;
    // A row of the kept record whose own columns change (rows that add up
    // to the absorbed row's figures): its locator, and the changed columns
    // with their values before and after. Nothing by default.
    virtual void cambia(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
                        const FilaConsolidacion& despues)
    {
        (void)tabla;
        (void)llave;
        (void)antes;
        (void)despues;
    }
};

// A failed move: the table and columns it was moving and the database's text.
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
    // caller to roll back.
    ResultadoConsolidacion consolida(qint64 conservado, const std::vector<qint64>& absorbidos);

    // The same transfer in a transaction of its own, rolled back at the end:
    // what consolida would do, without doing it.
    static ResultadoConsolidacion vistaPrevia(FbDatabase& db, const QString& tabla, const QString& columnaId,
                                              const ParticularesCatalogo& particulares, qint64 conservado,
                                              const std::vector<qint64>& absorbidos);

    // Null (the default): nobody is told. The observer must outlive consolida.
    void setObservador(ObservadorConsolidacion* observador) { m_observador = observador; }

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

    FbDatabase& m_db;
    FbTransaction& m_tr;
    QString m_tabla, m_columnaId;
    ParticularesCatalogo m_particulares;
    EsquemaReferencias& m_esquema;
    std::map<QString, std::unique_ptr<FbQuery>> m_sentenciasPreparadas;
    ResultadoConsolidacion m_resultado;
    ObservadorConsolidacion* m_observador = nullptr;
    int m_orden = 0;
    int m_sentencias = 0;
};

// The additional-data rows of a catalogue's records (datos_adicionales with
// nom_tabla = nomTabla): they move with the record where the kept one has
// none of their kind, and are dropped otherwise.
ReferenciaSinLlave datosAdicionales(const QString& nomTabla);
