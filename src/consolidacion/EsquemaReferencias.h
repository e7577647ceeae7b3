#pragma once
// What the database's own catalogue says about the references between
// tables: the foreign keys that point at a table (their columns paired by
// position with the referenced key), a table's primary key and its unique
// rules (constraints and unique indexes alike). Names are kept whole, with
// only the catalogue's blank padding dropped; quoting them for a statement is
// the statement builder's business (fbQuoteIdentifier).
//
// Read once per table and kept until renueva(): a merge asks for the same
// tables over and over, and each merge starts afresh (another user may have
// added a foreign key meanwhile).

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class FbDatabase;
class FbTransaction;

struct LlaveForanea {
    QString nombre;              // the constraint
    QString tabla;               // the referring table
    QStringList columnas;        // the referring columns, in key order
    QStringList columnasDestino; // the referenced table's columns, paired by position
};

struct LlaveUnica {
    QString nombre; // the index behind the rule
    QStringList columnas;
};

class EsquemaReferencias {
public:
    // The cache of a connection; it lives until olvida() or the end of the program.
    static EsquemaReferencias& de(FbDatabase& db);
    // Drops what was read for db (after the structure changed).
    static void olvida(FbDatabase& db);
    // Drops what this cache read: the next questions read the catalogue again.
    void renueva();

    // The catalogue is read through tr (any active transaction of db).
    const std::vector<LlaveForanea>& referenciasA(const QString& tabla, FbTransaction& tr);
    const QStringList& llavePrimaria(const QString& tabla, FbTransaction& tr);
    const std::vector<LlaveUnica>& llavesUnicas(const QString& tabla, FbTransaction& tr);

private:
    explicit EsquemaReferencias(FbDatabase& db)
        : m_db(db)
    {
    }
    std::vector<LlaveForanea> leeReferencias(const QString& tabla, FbTransaction& tr);
    QStringList leePrimaria(const QString& tabla, FbTransaction& tr);
    std::vector<LlaveUnica> leeUnicas(const QString& tabla, FbTransaction& tr);

    FbDatabase& m_db;
    std::map<QString, std::vector<LlaveForanea>> m_referencias;
    std::map<QString, QStringList> m_primarias;
    std::map<QString, std::vector<LlaveUnica>> m_unicas;
};

// A catalogue name without the blank padding of the catalogue's CHAR columns.
QString nombreCatalogo(const QString& nombre);
