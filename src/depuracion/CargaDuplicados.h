#pragma once
// What the duplicate finder reads of each catalogue: the names, every key
// and the RFC of all records for the search, and, for the records of the
// groups under review, what the user compares them by (key, name, status,
// line or RFC, last document, number of documents, creation).

#include "depuracion/Duplicados.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class FbDatabase;
class FbTransaction;

struct CatalogoDuplicados {
    QString Nombre;              // "articulos", "clientes", "proveedores"
    QString Titulo;              // "Artículos"...
    QString Tabla;               // ARTICULOS
    QString ColumnaId;           // ARTICULO_ID
    bool Empresas = false;       // names of companies: their legal form is not compared
    QString TituloSegunda;       // "Línea" or "RFC"
    QStringList ConsultaNombres; // id, name
    QStringList ConsultaClaves;  // id, key
    QStringList ConsultaRfc;     // id, RFC (none for articles)
    // For the records under review ("{ids}" is replaced by their list):
    QStringList ConsultaRevision;                     // id, key, name, status, second column, creation
    QStringList ConsultaDocumentos;                   // id, documents, last document date
    std::vector<std::pair<QString, QString>> Estatus; // code, text
    QString textoEstatus(const QString& Codigo) const;
};

const CatalogoDuplicados& catalogoArticulos();
const CatalogoDuplicados& catalogoClientes();
const CatalogoDuplicados& catalogoProveedores();
// By Nombre or Tabla in any case, or by Titulo (a list window's caption); null when unknown.
const CatalogoDuplicados* catalogoDuplicados(const QString& Nombre);

// Reads the whole catalogue into the finder. Avance, when given, hears the
// number of names read every 20,000 rows.
void CargaBuscador(FbDatabase& Db, FbTransaction& Tr, const CatalogoDuplicados& Cat, BuscadorDuplicados& Buscador,
                   const std::function<void(int)>& Avance = {});

struct RegistroRevision {
    qint64 Id = 0;
    QString Clave;
    QString Nombre;
    QString Estatus;       // the list's text for the status code
    QString Segunda;       // line (articles) or RFC
    QDate UltimoDocumento; // null when it has none
    int Documentos = 0;
    QDateTime Creacion;
};

// The records Ids in that order (those that no longer exist left out).
std::vector<RegistroRevision> CargaRevision(FbDatabase& Db, FbTransaction& Tr, const CatalogoDuplicados& Cat,
                                            const std::vector<int>& Ids);
// The record kept by default: the one with the most documents, then the
// oldest (creation, then identifier). 0 for none.
qint64 ConservadoPorOmision(const std::vector<RegistroRevision>& Registros);
