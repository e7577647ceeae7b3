#pragma once
// A supplier's discount policies as the supplier editor holds them, without
// widgets: three kinds (per article on a price list, promotional, by volume),
// each a header table and its detail tables, plus the supplier's price lists.
//
// How to use them:
// - The detail tables hold the rows of every policy of their kind at once;
//   each row carries its policy's identifier (field Politica of the Campo*
//   enums). A policy dialog copies the tables (copiaTabla), filters its copies
//   on one policy's identifier (setFilter(campo, id)) and, when accepted,
//   hands its whole tables back (copiaTabla the other way).
// - A policy created in the window gets a negative identifier from
//   nuevoIdPolitica (-1, -2, ... per kind); its rows carry it until the save
//   stores them under a fresh identifier.
// - A per-article policy names its price list by name (NOMBRE_PRECIO_PROV);
//   the save finds the supplier's list of that name or creates it, with the
//   ID_INTERNO of the mPrecios row of that name.
// - ES_PERMANENTE is S with no dates, N with them; a policy without an end
//   date keeps it empty (null), in memory and in the database.
// - defineTabla gives any table (a dialog's copies too) the fields and the
//   unique indexes of a policy table: a repeated group, line or article of a
//   policy (with the same units, in a volume policy) is refused by post, and
//   the table's post-error handler is called.
// - carga reads a supplier's policies (agrega: a merge appends them), guarda
//   writes them on the save's transaction (never committing), replacing what
//   the supplier had.

#include "platform/MemTable.h"

#include <QString>

#include <vector>

class FbDatabase;
class FbQuery;
class FbTransaction;

enum class TablaPoliticas {
    PolitArt,
    AGrupo,
    ALineas,
    AArts,
    PolitPromo,
    PGrupo,
    PLineas,
    PArts,
    PolitVol,
    Global,
    VGrupos,
    VLineas,
    VArts,
    Precios
};

// Field numbers of each table, in the order of its fields.
namespace CampoPolitArt {
enum {
    Id, // POLITICA_PRECIOS_PROV_ID
    Nombre,
    Proveedor,
    PrecioProv,
    Descuento,
    Exclusivo,
    Habilitada,
    Permanente,
    FechaIni,
    FechaFin,
    NombrePrecio, // NOMBRE_PRECIO_PROV
    Creador,
    Creacion
};
}
namespace CampoPolitPromo {
enum { Id, Nombre, Proveedor, Descuento, Exclusivo, Habilitada, Permanente, FechaIni, FechaFin, Creador, Creacion };
}
namespace CampoPolitVol {
enum { Id, Nombre, Proveedor, Exclusivo, Habilitada, Permanente, FechaIni, FechaFin, Creador, Creacion };
}
// mAGrupo, mALineas, mPGrupo, mPLineas (the group or the line first).
namespace CampoDescuento {
enum { Dato, Nombre, Descuento, Politica, Renglon };
}
// mAArts, mPArts.
namespace CampoArticulo {
enum { Articulo, Nombre, Descuento, Politica, Clave, Estatus, Renglon };
}
namespace CampoGlobal {
enum { Unidades, Descuento, Politica, Renglon };
}
// mVGrupos, mVLineas (mVLineas holds the units as text).
namespace CampoVolumen {
enum { Dato, Unidades, Descuento, Politica, Nombre, Renglon };
}
namespace CampoVolArticulo {
enum { Articulo, Nombre, Descuento, Clave, Estatus, Unidades, Politica, Renglon };
}
namespace CampoPrecios {
enum { Nombre, IdInterno };
}

// The name of a table as the editor names it ("mPolitArt", "mVGrupos", ...).
QString nombreTabla(TablaPoliticas cual);
// Gives a closed table the fields and unique indexes of a policy table, and
// opens it.
void defineTabla(TablaPoliticas cual, MemTable& t);
// The detail tables of a header table's kind (none for any other table).
std::vector<TablaPoliticas> detallesDe(TablaPoliticas cabecera);
// The field of a detail table that holds its policy's identifier (the one
// a dialog filters on); empty for a header or mPrecios.
QString campoPolitica(TablaPoliticas detalle);
// The rows of origen replace those of destino (same fields by name; a
// filter on origen is lifted for the copy and set again).
void copiaTabla(MemTable& origen, MemTable& destino);

// The name of the price list a supplier without lists is offered.
inline const QString PrecioUltimaCompra = QStringLiteral("Precio de última compra");

class PoliticasProveedor {
public:
    PoliticasProveedor();
    PoliticasProveedor(const PoliticasProveedor&) = delete;
    PoliticasProveedor& operator=(const PoliticasProveedor&) = delete;

    MemTable mPolitArt;   // per-article headers
    MemTable mAGrupo;     // their discounts by group of lines
    MemTable mALineas;    // by line
    MemTable mAArts;      // by article
    MemTable mPolitPromo; // promotional headers
    MemTable mPGrupo;
    MemTable mPLineas;
    MemTable mPArts;
    MemTable mPolitVol; // volume headers
    MemTable mGlobal;   // their general discounts by units
    MemTable mVGrupos;
    MemTable mVLineas;
    MemTable mVArts;
    MemTable mPrecios; // the supplier's price lists

    MemTable& tabla(TablaPoliticas cual);

    // The next temporary identifier of a new policy of the kind of the
    // header table (PolitArt, PolitPromo, PolitVol): -1, then -2, ...
    int ID_aux_PolArt = -1;
    int ID_aux_PolProm = -1;
    int ID_aux_PolVol = -1;
    int nuevoIdPolitica(TablaPoliticas cabecera);

    // Every table emptied and the temporary identifiers back at -1 (a new
    // supplier).
    void vacia();
    // The supplier's three kinds of policies with all their detail rows;
    // agrega (a merge): appended to those already there.
    void carga(FbQuery& lectura, qint64 proveedor, bool agrega = false);
    // One detail table by the loader's name ("ArtGrupos", "ArtLineas",
    // "ArtArticulos", "PromGrupos", "PromLineas", "PromArts", "VolGlob",
    // "VolGrupos", "VolLineas", "VolArts"); any other name does nothing.
    void CargaDescuentos(FbQuery& lectura, qint64 proveedor, const QString& nombre, bool agrega = false);
    // The supplier's price lists into mPrecios ("Precio de última compra"
    // when it has none); agrega adds the names not there yet.
    void cargaPrecios(FbQuery& lectura, qint64 proveedor, bool agrega = false);

    // The tables whose pending edit the save posts first (headers, and the
    // per-article and promotional details).
    std::vector<MemTable*> pendientes();
    // All fourteen, in the order of TablaPoliticas.
    std::vector<MemTable*> todas();

    // Replaces the supplier's stored policies of the three kinds with those
    // held here, on the given (active) transaction; never commits. New
    // identifiers come from id_catalogos.
    void guarda(FbDatabase& db, FbTransaction& tr, qint64 proveedor);
    // The twelve deletions of a supplier's policies (details first, then
    // headers; per-article, promotional, volume).
    static void borraDeProveedor(FbQuery& q, qint64 proveedor);
};
