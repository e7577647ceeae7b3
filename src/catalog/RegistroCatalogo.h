#pragma once
// The record an editor works on, without widgets: its identifier, the
// merge flag, the access mask, the detail tables, and the load, check and
// save that every catalogue runs the same way. Each catalogue derives and
// supplies its fields, statements and checks.

#include "catalog/AtributosCatalogo.h"
#include "catalog/ClavesCatalogo.h"
#include "catalog/DefinicionEditor.h"
#include "catalog/GuardaDatos.h"
#include "consolidacion/DiarioConsolidacion.h"
#include "consolidacion/HistorialConsolidaciones.h"

#include <QStringList>
#include <QtGlobal>
#include <QVariant>

#include <functional>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FbQuery;
class MemTable;

// A table about to be loaded: a pending edit dropped, and the rows too
// unless agrega (a merge adds to them).
void preparaCarga(MemTable& t, bool agrega);

// Fills a detail table from a select whose parameter :dueno takes dueno,
// one row of the table per row read (fila makes it). Agrega keeps the rows
// there and, with campoUnico, adds only rows whose value of that field (the
// select's second column) the table does not hold yet.
void cargaDetalle(FbQuery& q, const QStringList& sql, qint64 dueno, MemTable& t, bool agrega, const QString& campoUnico,
                  const std::function<QVariantList(FbQuery&)>& fila);

// Posts a detail table's pending edit; an untouched new row is dropped
// instead. False when the post was refused.
bool posteaPendiente(MemTable& t);

// How a record's main row is written: the catalogue's columns, bound by name
// (:columna) in both statements, and the audit columns with the expressions
// each statement gives them.
struct RenglonPrincipal {
    QStringList columnas;
    std::vector<std::pair<QString, QString>> alInsertar;   // insert only: column, expression
    std::vector<std::pair<QString, QString>> alActualizar; // update only: column, expression
    // An update that finds no row (another user deleted the record) inserts
    // it again under a fresh identifier; otherwise the write answers false.
    bool reinsertaBorrado = true;

    // The usual audit: the server's user and clock as creator and last
    // change at the insert, as last change at the update.
    static RenglonPrincipal auditado(const QStringList& columnas);
};

class RegistroCatalogo {
public:
    RegistroCatalogo(const DefinicionEditor& def, MemTable& claves);
    virtual ~RegistroCatalogo();
    RegistroCatalogo(const RegistroCatalogo&) = delete;
    RegistroCatalogo& operator=(const RegistroCatalogo&) = delete;

    const DefinicionEditor& definicion() const { return m_def; }

    qint64 ID = 0;                 // 0 while a new record is not saved
    bool Unificado = false;        // merge mode
    quint32 Acceso = 0;            // the user's access mask for the catalogue
    std::vector<qint64> Seleccion; // merge: the list's selected identifiers, in list order
    std::vector<qint64> ListaIDs;  // owners whose detail rows go before the rows are written (merge)

    // Before any record: optional columns, reference lists, attributes.
    virtual void prepara() = 0;
    // The record ID with its detail rows.
    virtual void carga() = 0;
    // A new record's defaults (ID 0).
    virtual void nuevo() = 0;
    // The merge load (the kept record and what the absorbed ones add).
    // This one loads the first selected record as the kept one; each
    // catalogue adds what the absorbed ones bring.
    virtual void cargaUnificada();
    // The absorbed records: the selection after the first, in list order,
    // without the kept one or repeats.
    std::vector<qint64> absorbidos() const;
    // The merge ends with its save or with a new record: nothing of it is
    // carried into the next save.
    void terminaConsolidacion();

    // The first problem found, in the catalogue's order; nothing when the
    // record may be saved.
    std::optional<AvisoEditor> valida();
    // Every problem found, in the catalogue's order.
    std::vector<AvisoEditor> problemas();
    // The catalogue's checks: every problem found is added, in order.
    virtual void revisa(std::vector<AvisoEditor>& problemas) = 0;
    // Posts the pending edits of the detail tables; false when one refused
    // (its post-error handler has told the user).
    bool posteaPendientes();
    // The catalogue's detail tables, in the order their edits are posted.
    virtual std::vector<MemTable*> tablasDetalle() = 0;

    // The save: one transaction, committed after the last step. On failure
    // everything is rolled back, ID is what it was, and fallo() says why.
    bool guarda();
    const std::optional<AvisoEditor>& fallo() const { return m_fallo; }
    // After a save that went through but whose rows could not be read back
    // (the connection lost, say): what the user is told. The detail tables
    // may then lack the identifiers the database gave, so the record must be
    // read again (recarga) before it is changed again.
    const std::optional<AvisoEditor>& sinReleer() const { return m_sinReleer; }
    // Reads the record again (a new one's defaults when ID is 0): after it,
    // the record is up to date. Throws on a database error.
    void recarga();

    // Deletes the record (its main row and its additional-data rows; the
    // database decides about the rest). False with fallo() set when the
    // database refuses.
    virtual bool elimina();

    // What the merge's save would move and drop, run and rolled back in a
    // transaction of its own. Throws on a database error.
    ResultadoConsolidacion vistaPrevia();
    // Whether the kept record and the absorbed ones of Seleccion exist, read
    // now: throws ErrorConsolidacion with the engine's words for the first
    // missing one (or for a merge that absorbs nothing).
    void compruebaConsolidacion();
    // What the last merge save moved and dropped (numero: its entry in the
    // history).
    const ResultadoConsolidacion& consolidacion() const { return m_consolidacion; }
    // Where a merge saved through this record is said to come from in the
    // consolidation history ("Editor", "Lote", "Línea de comandos"). The
    // entry and the merge's journal are written on the save's transaction.
    // Empty: neither is written (only the benchmarks merge so, to measure
    // what the journal costs).
    QString OrigenHistorial = QStringLiteral("Editor");

    // The tables whose rows belong to a record of the catalogue, in the
    // order they are written: the main row, the keys, the attributes, the
    // additional data and what the catalogue adds (tablasPropias). The
    // merge's journal keeps them as they were.
    std::vector<TablaDelRegistro> tablasDelRegistro() const;
    // What the catalogue adds to the merge engine (and to the undo of its merges).
    ParticularesCatalogo particulares() const { return particularesConsolidacion(); }

    AtributosCatalogo& atributos() { return m_atributos; }
    ClavesCatalogo& claves() { return m_claves; }

    // The query on the reading transaction that loads use.
    FbQuery& lectura();

    // Reference data read on the reading query.
    // The first column of sql (0 when nothing is found).
    int cuenta(const QString& sql);
    // The row a new record starts with: the one marked es_predet first (when
    // conPredet), else the first by name; -1 when the table is empty.
    int predeterminado(const QString& tabla, const QString& campoId, bool conPredet);
    // State and country of a city (0 when missing).
    int estadoDeCiudad(int ciudad);
    int paisDeEstado(int estado);
    // The keys' principal role (0 when none is marked).
    int leeRolPrincipal();
    // A tax of the IEPS kind exists.
    bool hayIEPS();
    // The article's name; false when it is discontinued.
    bool articuloVigente(int articulo, QString& nombre);

protected:
    // Before the transaction starts (a missing generator is created here).
    virtual void antesDeGuardar();
    // Merge: every absorbed record's references moved to the kept one and
    // the absorbed records deleted, inside the save, before the main row.
    // Answers what the engine moved and dropped.
    virtual ResultadoConsolidacion transfiereReferencias(GuardaDatos& g);
    // What the catalogue adds to the merge engine.
    virtual ParticularesCatalogo particularesConsolidacion() const { return {}; }
    // The catalogue's own detail tables beyond keys, attributes and
    // additional data (children after their parents), conditions with :id.
    virtual std::vector<TablaDelRegistro> tablasPropias() const { return {}; }
    // The main row (insert when ID is 0: sets ID), then the detail steps.
    virtual void guardaRenglon(GuardaDatos& g) = 0;
    virtual void guardaDetalles(GuardaDatos& g) = 0;
    // After the commit: detail rows read back with their identifiers.
    virtual void despuesDeGuardar() = 0;

    // Opens the main row of record id on the reading query, the columns in
    // the given order; false (the query closed) when there is no such row,
    // as when another user deleted the record meanwhile.
    bool abreRenglon(const QStringList& columnas, qint64 id);
    // A fresh identifier for a new main row, on the save's query.
    qint64 identificadorNuevo(GuardaDatos& g);
    // The main row: insert when ID is 0 (ID takes a fresh identifier), else
    // update; liga binds the columns (the identifier is bound here). False
    // only when the update found no row and r does not insert it again.
    bool escribeRenglon(GuardaDatos& g, const RenglonPrincipal& r, const std::function<void(FbQuery&)>& liga);

    // A new record: the detail tables emptied, the attributes at their defaults.
    void vaciaDetalles();
    // Reads the detail rows back after a save (the rows written with -1 got
    // their identifiers), each table staying on the row it was on.
    void releeDetalles(const std::function<void()>& carga);
    // Another record with exactly this name, other than ID and the ignored
    // ones (0 when none).
    qint64 otroConNombre(const QString& nombre, const std::vector<qint64>& ignorados = {});

private:
    // What stops a merge before anything is written or created (merge rules
    // that do not fit the database), read now; throws with the user's text.
    void compruebaAntesDeConsolidar();

    DefinicionEditor m_def;
    ClavesCatalogo m_claves;
    AtributosCatalogo m_atributos;
    std::unique_ptr<FbQuery> m_lectura;
    std::optional<AvisoEditor> m_fallo;
    std::optional<AvisoEditor> m_sinReleer;
    ResultadoConsolidacion m_consolidacion;
    std::vector<RegistroConsolidado> m_revision;     // the merged records as they were
    ObservadorConsolidacion* m_observador = nullptr; // the journal, during a merge save
    std::unique_ptr<FotografoRegistros> m_fotografo; // the journal's reads, prepared once
    FotografoRegistros& fotografo();
    std::vector<RegistroConsolidado> leeRegistrosHistorial(FbQuery& q) const;
    qint64 registraConsolidacion(GuardaDatos& g, const DiarioConsolidacion& diario) const;
};
