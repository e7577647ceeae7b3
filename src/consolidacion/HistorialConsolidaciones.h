#pragma once
// The consolidation history and the groups marked "no son duplicados": a
// SQLite database of the machine where the program runs (under the user's
// application-data folder), never the ERP's databases. Every merge, from an
// editor, a batch or the command-line tool, is recorded with its counts.
// Errors are thrown as std::runtime_error with SQLite's text.

#include "consolidacion/Consolidacion.h"

#include <QDateTime>
#include <QString>

#include <vector>

struct RegistroConsolidado {
    qint64 Id = 0;
    QString Clave;
    QString Nombre;
    friend bool operator==(const RegistroConsolidado&, const RegistroConsolidado&) = default;
};

struct Consolidacion {
    qint64 Numero = 0; // given by the history
    QDateTime Cuando;  // set to now when recorded without one
    QString Usuario;
    QString Empresa;  // the company (its short name or database)
    QString Catalogo; // "articulos", "clientes", "proveedores"
    QString Origen;   // "Editor", "Lote", "Línea de comandos"
    RegistroConsolidado Conservado;
    std::vector<RegistroConsolidado> Absorbidos;
    std::vector<MovimientoReferencias> Conteos; // the engine's, by table and column
    qint64 totalMovidos() const;
    qint64 totalEliminados() const;
};

class FbDatabase;
// The company as the history names it: its database file's name in capitals.
QString EmpresaHistorial(const FbDatabase& Db);

class HistorialConsolidaciones {
public:
    // The history file of this machine's user (created on first use);
    // throws when the system gives no application-data folder.
    static QString archivoLocal();
    explicit HistorialConsolidaciones(const QString& Archivo = archivoLocal());
    ~HistorialConsolidaciones();
    HistorialConsolidaciones(const HistorialConsolidaciones&) = delete;
    HistorialConsolidaciones& operator=(const HistorialConsolidaciones&) = delete;

    // Records a merge in one transaction; answers its number.
    qint64 registra(const Consolidacion& C);
    // Newest first; Empresa empty: of every company.
    std::vector<Consolidacion> lista(const QString& Empresa = {}) const;
    // One line per merge (UTF-8 with a byte-order mark, comma-separated,
    // quoted where needed), with the counts per table and column in the
    // last column.
    void exportaCsv(const QString& Archivo, const std::vector<Consolidacion>& Lista) const;

    // Groups the user marked as not duplicates.
    void marcaNoDuplicados(const QString& Empresa, const QString& Catalogo, std::vector<int> Ids,
                           const QString& Usuario);
    std::vector<std::vector<int>> noDuplicados(const QString& Empresa, const QString& Catalogo) const;

private:
    void ejecuta(const QString& Sql) const;
    QString m_conexion;
};
