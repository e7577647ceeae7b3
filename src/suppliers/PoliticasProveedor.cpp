/*
 * Keeps a supplier's purchase-price, promotional and volume discount policies in memory tables,
 * loads them from the database and writes them back. defs() gives each memory table's fields and
 * unique index, and tipos() gives, for each of the three kinds, its header table, its selects, its
 * detail tables and the order in which they are deleted; both are indexed or searched by
 * TablaPoliticas. carga runs each kind's header select and then every detail loader through
 * CargaDescuentos, and each result is copied column by column into its table by llenaDesde. guarda
 * deletes each kind's stored rows for the supplier and inserts every header again, each followed
 * by the detail rows whose policy field holds that header's in-memory id. Unsaved policies carry
 * zero or negative ids from nuevoIdPolitica, and those become fresh identifiers when saved.
 */
#include "suppliers/PoliticasProveedor.h"

#include "catalog/GuardaDatos.h"
#include "catalog/RegistroCatalogo.h"
#include "platform/Firebird.h"
#include "util/Util.h"

#include <QtGlobal>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// One field of a memory table; largo goes to addField as the field's size, and is 0 for the types
// that are not text.
struct Campo {
    QString nombre;
    FieldType tipo;
    int largo;
};

// A memory table as defineTabla builds it. Its field order must match the order of the select's
// columns, because llenaDesde copies column i into field i.
struct DefTabla {
    QString nombre;
    std::vector<Campo> campos;
    QString unico; // fields of the unique index; empty: none
};

// Short aliases that keep each field definition below on one line.
const FieldType Ent = FieldType::Integer, Txt = FieldType::String, Din = FieldType::Money, Flo = FieldType::Float;

// A policy header. The creators' names are as long as the server allows a
// user name, so none is cut on its way back.
DefTabla cabecera(const char* tabla, const char* id, bool porArticulo, bool conDescuento)
{
    // The identifier is field 0, which guarda reads as the policy's in-memory id. Traced for
    // mPolitArt: id, NOMBRE, PROVEEDOR_ID, PRECIO_PROV_ID, DESCUENTO, the three flags, the two
    // dates, NOMBRE_PRECIO_PROV, then the creator and the creation time, 13 fields. These line up
    // with the 13 columns of that kind's select.
    DefTabla d {QString::fromLatin1(tabla),
                {{QString::fromLatin1(id), Ent, 0}, {"NOMBRE", Txt, 50}, {"PROVEEDOR_ID", Ent, 0}},
                {}};
    if (porArticulo)
        d.campos.push_back({"PRECIO_PROV_ID", Ent, 0});
    if (conDescuento)
        d.campos.push_back({"DESCUENTO", Din, 0});
    // One-character flags; when a flag is blank, guarda writes a default in its place.
    for (const char* bandera : {"ES_DSCTO_EXCLUSIVO", "HABILITADA", "ES_PERMANENTE"})
        d.campos.push_back({bandera, Txt, 1});
    d.campos.push_back({"FECHA_INI_VIGENCIA", FieldType::Date, 0});
    d.campos.push_back({"FECHA_FIN_VIGENCIA", FieldType::Date, 0});
    if (porArticulo)
        d.campos.push_back({"NOMBRE_PRECIO_PROV", Txt, 150});
    d.campos.push_back({"usuario_creador", Txt, 31});
    d.campos.push_back({"fecha_hora_creacion", FieldType::DateTime, 0});
    return d;
}

// A discount by group or line: one row per group (line) and policy.
DefTabla descuentos(const char* tabla, const char* dato, const char* politica, const char* renglon)
{
    // The fields are dato, Nombre, Descuento, policy and renglon, in the order of porGrupoOLinea's
    // columns. The unique index on dato;policy is what makes a group stored twice in one policy a
    // key violation, and llenaDesde skips such a row.
    const QString d = QString::fromLatin1(dato), p = QString::fromLatin1(politica);
    return {
        QString::fromLatin1(tabla),
        {{d, Ent, 0}, {"Nombre", Txt, 150}, {"Descuento", Din, 0}, {p, Ent, 0}, {QString::fromLatin1(renglon), Ent, 0}},
        d + u';' + p};
}

// A discount by article: one row per article and policy.
DefTabla articulos(const char* tabla, const char* politica, const char* renglon)
{
    // The field order follows porArticulo's select: article, name, discount, policy, key, status,
    // and the row id last. The unique index is on article and policy.
    const QString p = QString::fromLatin1(politica);
    return {QString::fromLatin1(tabla),
            {{"ARTICULO_ID", Ent, 0},
             {"Nombre", Txt, 150},
             {"Descuento", Din, 0},
             {p, Ent, 0},
             {"CLAVE_ARTICULO", Txt, 50},
             {"Estatus", Txt, 20},
             {QString::fromLatin1(renglon), Ent, 0}},
            "ARTICULO_ID;" + p};
}

// In the order of TablaPoliticas. The volume tables repeat a group, line or
// article once per number of units.
const std::vector<DefTabla>& defs()
{
    // Built once. Positions must follow TablaPoliticas, because nombreTabla, defineTabla, the
    // constructor and campoPolitica index this vector by size_t of the enum value. Each detail
    // table ends with its row identifier, which campoRenglon relies on. mPrecios is filled only by
    // cargaPrecios.
    static const std::vector<DefTabla> d = {
        cabecera("mPolitArt", "POLITICA_PRECIOS_PROV_ID", true, true),
        descuentos("mAGrupo", "GRUPO_LINEA_ID", "politica_precios_prov_id", "dscto_artpro_grupo_id"),
        descuentos("mALineas", "LINEA_ARTICULO_ID", "politica_precios_prov_id", "dscto_artpro_linea_id"),
        articulos("mAArts", "politica_precios_prov_id", "dscto_artpro_art_id"),
        cabecera("mPolitPromo", "pol_dscto_promo_prov_id", false, true),
        descuentos("mPGrupo", "GRUPO_LINEA_ID", "pol_dscto_promo_prov_id", "dscto_promo_prov_grupo_id"),
        descuentos("mPLineas", "LINEA_ARTICULO_ID", "pol_dscto_promo_prov_id", "dscto_promo_prov_linea_id"),
        articulos("mPArts", "pol_dscto_promo_prov_id", "dscto_promo_prov_art_id"),
        cabecera("mPolitVol", "POL_DSCTO_VOL_PROV_ID", false, false),
        {"mGlobal",
         {{"UNIDADES", Flo, 0},
          {"DESCUENTO", Din, 0},
          {"POL_DSCTO_VOL_PROV_ID", Ent, 0},
          {"dscto_vol_prov_glob_id", Ent, 0}},
         "UNIDADES;POL_DSCTO_VOL_PROV_ID"},
        // The group's name is only shown: as long as the group's own.
        {"mVGrupos",
         {{"GRUPO_LINEA_ID", Ent, 0},
          {"Unidades", Flo, 0},
          {"Descuento", Din, 0},
          {"POL_DSCTO_VOL_PROV_ID", Ent, 0},
          {"NOMBRE", Txt, 150},
          {"Dscto_vol_prov_grupo_id", Ent, 0}},
         "Unidades;GRUPO_LINEA_ID;POL_DSCTO_VOL_PROV_ID"},
        {"mVLineas",
         {{"LINEA_ARTICULO_ID", Ent, 0},
          {"UNIDADES", Txt, 20},
          {"Descuento", Din, 0},
          {"POL_DSCTO_VOL_PROV_ID", Ent, 0},
          {"Nombre", Txt, 150},
          {"Dscto_vol_prov_linea_id", Ent, 0}},
         "LINEA_ARTICULO_ID;POL_DSCTO_VOL_PROV_ID;UNIDADES"},
        {"mVArts",
         {{"ARTICULO_ID", Ent, 0},
          {"Nombre", Txt, 150},
          {"Descuento", Din, 0},
          {"CLAVE_ARTICULO", Txt, 50},
          {"Estatus", Txt, 20},
          {"UNIDADES", Flo, 0},
          {"POL_DSCTO_VOL_PROV_ID", Ent, 0},
          {"Dscto_vol_prov_art_id", Ent, 0}},
         "ARTICULO_ID;POL_DSCTO_VOL_PROV_ID;UNIDADES"},
        {"mPrecios", {{"Nombre", Txt, 150}, {"ID_INTERNO", Txt, 20}}, {}},
    };
    // Static, so the reference stays valid after the call returns.
    return d;
}

// A detail table of the database and how its rows come and go.
struct DefDetalle {
    // The memory table the rows are loaded into.
    TablaPoliticas tabla;
    // The name under which CargaDescuentos finds this detail.
    QString carga;         // the loader's name
    QString tablaBd;       // dsctos_...
    // Also the first column written by guarda and its parameter name.
    QString columnaId;     // its row identifier
    // The first element is the column list and any further elements are joins; CargaDescuentos
    // places the joins after its own join with the header table.
    QStringList seleccion; // the select's column list (memory field order) and joins
    // Empty when there is no ORDER BY.
    QString orden;
    // Inserted columns besides the row and policy identifiers: memory field, column.
    std::vector<std::pair<int, QString>> columnas;
};

// A kind of policy: its header table and detail tables.
struct DefTipo {
    // The memory table holding this kind's headers.
    TablaPoliticas cabecera;
    QString tablaBd;
    // The policy identifier column, shared by the header and its details; guarda also uses it as a
    // parameter name.
    QString columnaId;
    QStringList seleccion; // the header select, with :proveedor_id
    // The details, loaded and saved in this order.
    std::vector<DefDetalle> detalles;
    // Details come before the header because borraTipo picks them out through a subquery on the
    // supplier's headers.
    QStringList borrados; // detail tables, in their deletion order
    // Whether the header has a DESCUENTO field and column.
    bool conDescuento;
};

// The detail table is always aliased d; these joins bring in the names shown in the grid.
const QString JoinGrupos = QStringLiteral("JOIN grupos_lineas g ON g.grupo_linea_id = d.grupo_linea_id");
const QString JoinLineas = QStringLiteral("JOIN lineas_articulos l ON l.linea_articulo_id = d.linea_articulo_id");
const QString JoinArticulos = QStringLiteral("JOIN articulos a ON a.articulo_id = d.articulo_id");

// A detail read with the select's columns (the row's own identifier last,
// when conId) and join, and written with the columns given.
DefDetalle detalle(TablaPoliticas tabla, const char* carga, const QString& tablaBd, const QString& columnaId,
                   QString columnas, bool conId, const QString& join, const QString& orden,
                   std::vector<std::pair<int, QString>> escritas)
{
    // Appended last, so that it lands in the table's last field, which campoRenglon reads.
    if (conId)
        columnas += QStringLiteral(", d.") + columnaId;
    // Kept apart so that CargaDescuentos can put FROM and the header join between the columns and
    // these joins.
    QStringList seleccion {columnas};
    if (!join.isEmpty())
        seleccion << join;
    return {tabla, QString::fromLatin1(carga), tablaBd, columnaId, seleccion, orden, std::move(escritas)};
}

// Discounts by group or line of the per-article and promotional kinds
// (grupos: by group). Without conId the rows are read without their own
// identifiers (promotional lines).
DefDetalle porGrupoOLinea(TablaPoliticas tabla, const char* carga, const QString& tablaBd, const QString& columnaId,
                          const QString& politica, bool grupos, bool conId)
{
    // Traced for grupos with the per-article kind: "d.grupo_linea_id, g.nombre, d.descuento,
    // d.politica_precios_prov_id", joined with grupos_lineas and ordered by g.nombre. Only dato
    // and descuento are written back; the name comes from the join.
    const QString dato = grupos ? QStringLiteral("grupo_linea_id") : QStringLiteral("linea_articulo_id");
    const QString alias = grupos ? QStringLiteral("g") : QStringLiteral("l");
    return detalle(tabla, carga, tablaBd, columnaId,
                   QStringLiteral("d.%1, %2.nombre, d.descuento, d.%3").arg(dato, alias, politica), conId,
                   grupos ? JoinGrupos : JoinLineas, alias + QStringLiteral(".nombre"),
                   {{CampoDescuento::Dato, dato}, {CampoDescuento::Descuento, "descuento"}});
}

// Discounts by article of the per-article and promotional kinds.
DefDetalle porArticulo(TablaPoliticas tabla, const char* carga, const QString& tablaBd, const QString& columnaId,
                       const QString& politica, bool conId, const QString& orden)
{
    // An empty orden adds no ORDER BY; the article's key and discount are written back along with
    // the article.
    return detalle(
        tabla, carga, tablaBd, columnaId,
        QStringLiteral("d.articulo_id, a.nombre, d.descuento, d.%1, d.clave_articulo, a.estatus").arg(politica), conId,
        JoinArticulos, orden,
        {{CampoArticulo::Clave, "clave_articulo"},
         {CampoArticulo::Articulo, "articulo_id"},
         {CampoArticulo::Descuento, "descuento"}});
}

// Volume discounts by group, line or article, from a number of units.
DefDetalle porVolumen(TablaPoliticas tabla, const char* carga, const QString& tablaBd, const QString& columnaId,
                      const QString& columnas, const QString& join, const QString& orden, int campoDato,
                      const QString& dato, int campoUnidades, int campoDescuento)
{
    // conId is always false here, because every volume column list already ends with its own row
    // identifier.
    return detalle(tabla, carga, tablaBd, columnaId, columnas, false, join, orden,
                   {{campoDato, dato}, {campoUnidades, "unidades"}, {campoDescuento, "descuento"}});
}

// The article's principal key, for the volume rows (stored without one).
const QString ClavePrincipal
    = QStringLiteral("(SELECT FIRST 1 c.clave_articulo FROM claves_articulos c"
                     " JOIN roles_claves_articulos r ON r.rol_clave_art_id=c.rol_clave_art_id"
                     " WHERE c.articulo_id=a.articulo_id ORDER BY r.es_ppal DESC) AS clave_articulo");

// Built once, on the first call. Each kind's header select takes :proveedor_id, which carga binds.
const std::vector<DefTipo>& tipos()
{
    using T = TablaPoliticas;
    // Local strings that are copied into the static vector on the first call.
    const QString art = QStringLiteral("politica_precios_prov_id"), promo = QStringLiteral("pol_dscto_promo_prov_id"),
                  vol = QStringLiteral("POL_DSCTO_VOL_PROV_ID");
    // Each header select returns its columns in the order of that kind's cabecera fields. For the
    // per-article kind, e.nombre fills NOMBRE_PRECIO_PROV, which listaDePrecios reads when saving.
    static const std::vector<DefTipo> t = {
        {T::PolitArt,
         "politicas_precios_prov",
         art,
         {QStringLiteral("SELECT politica_precios_prov_id, p.nombre,p.proveedor_id,"),
          QStringLiteral("       p.precio_prov_id, descuento,es_dscto_exclusivo,"),
          QStringLiteral("       habilitada, es_permanente,"),
          QStringLiteral("       fecha_ini_vigencia, fecha_fin_vigencia,e.nombre,"),
          QStringLiteral("       p.usuario_creador, p.fecha_hora_creacion"),
          QStringLiteral("FROM politicas_precios_prov p"),
          // Outer: a policy without its price list is read too, so that the
          // save, which replaces them all, does not lose it.
          QStringLiteral("LEFT JOIN precios_prov e on e.precio_prov_id=p.precio_prov_id"),
          QStringLiteral("WHERE p.proveedor_id = :proveedor_id"), QStringLiteral("ORDER By 2")},
         {porGrupoOLinea(T::AGrupo, "ArtGrupos", "dsctos_artpro_grupos", "dscto_artpro_grupo_id", art, true, true),
          porGrupoOLinea(T::ALineas, "ArtLineas", "dsctos_artpro_lineas", "dscto_artpro_linea_id", art, false, true),
          porArticulo(T::AArts, "ArtArticulos", "dsctos_artpro_arts", "dscto_artpro_art_id", art, true, {})},
         {"dsctos_artpro_arts", "dsctos_artpro_lineas", "dsctos_artpro_grupos"},
         true},
        {T::PolitPromo,
         "politicas_dsctos_promo_prov",
         promo,
         {QStringLiteral("SELECT pol_dscto_promo_prov_id, nombre,proveedor_id,"), QStringLiteral("       descuento, "),
          QStringLiteral("       es_dscto_exclusivo, habilitada,es_permanente,"),
          QStringLiteral("       fecha_ini_vigencia, fecha_fin_vigencia, usuario_creador, fecha_hora_creacion"),
          QStringLiteral("FROM politicas_dsctos_promo_prov"), QStringLiteral("WHERE proveedor_id = :proveedor_id"),
          QStringLiteral("ORDER By 2")},
         // Promotional lines and articles are read without their own
         // identifiers: they get new ones at every save.
         {porGrupoOLinea(T::PGrupo, "PromGrupos", "dsctos_promo_prov_grupos", "dscto_promo_prov_grupo_id", promo, true,
                         true),
          porGrupoOLinea(T::PLineas, "PromLineas", "dsctos_promo_prov_lineas", "dscto_promo_prov_linea_id", promo,
                         false, false),
          porArticulo(T::PArts, "PromArts", "dsctos_promo_prov_arts", "dscto_promo_prov_art_id", promo, false,
                      QStringLiteral("a.nombre"))},
         {"dsctos_promo_prov_arts", "dsctos_promo_prov_lineas", "dsctos_promo_prov_grupos"},
         true},
        {T::PolitVol,
         "politicas_dsctos_vol_prov",
         vol,
         {QStringLiteral("SELECT pol_dscto_vol_prov_id, nombre, proveedor_id,"),
          QStringLiteral("       es_dscto_exclusivo, habilitada,es_permanente,"),
          QStringLiteral("       fecha_ini_vigencia, fecha_fin_vigencia, usuario_creador, fecha_hora_creacion"),
          QStringLiteral("FROM politicas_dsctos_vol_prov"), QStringLiteral("WHERE proveedor_id = :proveedor_id"),
          QStringLiteral("ORDER By 2")},
         {detalle(T::Global, "VolGlob", "dsctos_vol_prov_glob", "dscto_vol_prov_glob_id",
                  QStringLiteral("d.unidades, d.descuento, d.pol_dscto_vol_prov_id, d.dscto_vol_prov_glob_id"), false,
                  {}, {}, {{CampoGlobal::Unidades, "unidades"}, {CampoGlobal::Descuento, "descuento"}}),
          porVolumen(T::VGrupos, "VolGrupos", "dsctos_vol_prov_grupos", "dscto_vol_prov_grupo_id",
                     QStringLiteral("d.GRUPO_LINEA_ID, d.UNIDADES, d.DESCUENTO, d.POL_DSCTO_VOL_PROV_ID, g.NOMBRE, "
                                    "d.dscto_vol_prov_grupo_id"),
                     JoinGrupos, QStringLiteral("g.NOMBRE, d.UNIDADES"), CampoVolumen::Dato, "grupo_linea_id",
                     CampoVolumen::Unidades, CampoVolumen::Descuento),
          porVolumen(T::VLineas, "VolLineas", "dsctos_vol_prov_lineas", "dscto_vol_prov_linea_id",
                     QStringLiteral("d.LINEA_ARTICULO_ID, d.UNIDADES, d.DESCUENTO, d.POL_DSCTO_VOL_PROV_ID, l.NOMBRE, "
                                    "d.dscto_vol_prov_linea_id"),
                     JoinLineas, QStringLiteral("l.NOMBRE, d.UNIDADES"), CampoVolumen::Dato, "linea_articulo_id",
                     CampoVolumen::Unidades, CampoVolumen::Descuento),
          porVolumen(T::VArts, "VolArts", "dsctos_vol_prov_arts", "dscto_vol_prov_art_id",
                     QStringLiteral("d.articulo_id, a.nombre, d.descuento, ") + ClavePrincipal
                         + QStringLiteral(", a.estatus, d.unidades, d.POL_DSCTO_VOL_PROV_ID, d.dscto_vol_prov_art_id"),
                     JoinArticulos, QStringLiteral("a.NOMBRE, d.UNIDADES"), CampoVolArticulo::Articulo, "articulo_id",
                     CampoVolArticulo::Unidades, CampoVolArticulo::Descuento)},
         {"dsctos_vol_prov_glob", "dsctos_vol_prov_arts", "dsctos_vol_prov_grupos", "dsctos_vol_prov_lineas"},
         false},
    };
    // A reference to the function's static, valid for the whole run.
    return t;
}

// The policy field of a detail table (its field number; -1 when none).
int campoPolitica(const DefTabla& t)
{
    // Compared in lower case because the definitions spell the policy columns in mixed case.
    // Header tables match too, because their own id is a policy column, at field 0.
    for (size_t f = 0; f < t.campos.size(); ++f) {
        const QString n = t.campos[f].nombre.toLower();
        if (n == QLatin1String("politica_precios_prov_id") || n == QLatin1String("pol_dscto_promo_prov_id")
            || n == QLatin1String("pol_dscto_vol_prov_id"))
            return int(f);
    }
    // Only mPrecios has no policy column among the defined tables.
    return -1;
}

// The renglon field: the detail row's own identifier, the table's last field.
int campoRenglon(const MemTable& t)
{
    // Correct only for tables whose definition ends with the row id, as every detail in defs()
    // does.
    return t.fieldCount() - 1;
}

// A value of a query column as the memory field holds it.
QVariant valorDe(const FbQuery& q, int i, FieldType tipo)
{
    // Null is checked first, so a typed getter never reads a null column.
    if (q.isNull(i))
        return {};
    switch (tipo) {
    case FieldType::Integer:
        return q.asInteger(i);
    case FieldType::Money:
        return QVariant::fromValue(q.asMoney(i));
    case FieldType::Float:
        return q.asDouble(i);
    case FieldType::Date:
        return q.asDate(i);
    case FieldType::DateTime:
        return q.asDateTime(i);
    // Text fields, and any type not listed above, are read as strings.
    default:
        return q.asString(i);
    }
}

// Fills t from the open query, column i into field i; the fields the select
// does not give stay null. A row that repeats one already held (the same
// group of the same policy, stored twice) is left out.
void llenaDesde(FbQuery& q, MemTable& t, bool agrega)
{
    preparaCarga(t, agrega);
    // The smaller count decides: a select with fewer columns leaves the trailing fields null (the
    // promotional lines' renglon), and any extra columns are ignored.
    const int columnas = std::min(q.fieldCount(), t.fieldCount());
    {
        // Held only for the appends; it ends before the cursor is moved to the first row.
        MemUpdateScope suspende(t);
        for (; !q.eof(); q.next()) {
            QVariantList fila;
            for (int f = 0; f < t.fieldCount(); ++f)
                fila << (f < columnas ? valorDe(q, f, t.fieldDef(f).type) : QVariant());
            try {
                // The unique index from defineTabla rejects a repeated key here.
                t.appendRecord(fila);
            } catch (const MemTableError& e) {
                // Only key violations are skipped; every other error reaches the caller.
                if (e.kind() != MemTableError::KeyViolation)
                    throw;
                // A repeated row says nothing the first did not: skipped.
                qWarning("Política de descuentos: renglón repetido omitido en %s", qPrintable(t.objectName()));
            }
        }
    }
    // Closed here so that the caller can set up the next statement on the same query.
    q.close();
    t.first();
}

// The supplier's stored policies of one kind: details, then headers. q is
// reused for each statement.
void borraTipo(FbQuery& q, const DefTipo& tipo, qint64 proveedor)
{
    // Traced for the per-article kind: dsctos_artpro_arts, then lines, then groups, each limited
    // to ids selected from politicas_precios_prov where proveedor_id matches, then the headers.
    // The subquery needs the headers, so they go last.
    const QString& cabecera = tipo.tablaBd;
    const QString& id = tipo.columnaId;
    for (const QString& detalle : tipo.borrados) {
        q.close();
        q.setSql({QStringLiteral("DELETE FROM ") + detalle, QStringLiteral("WHERE %1 in").arg(id),
                  QStringLiteral(" (select %1 from %2 where proveedor_id = :prov_id)").arg(id, cabecera)});
        q.paramByName(QStringLiteral("prov_id")).setInt64(proveedor);
        q.execQuery();
    }
    q.close();
    q.setSql({QStringLiteral("DELETE FROM ") + cabecera, QStringLiteral("WHERE (proveedor_id = :prov_id)")});
    q.paramByName(QStringLiteral("prov_id")).setInt64(proveedor);
    q.execQuery();
    q.close();
}

} // namespace

// cual must be a defined table; the value is used as a vector index without a check.
QString nombreTabla(TablaPoliticas cual)
{
    return defs()[size_t(cual)].nombre;
}

// Empty for anything that is not one of the three headers.
std::vector<TablaPoliticas> detallesDe(TablaPoliticas cabecera)
{
    std::vector<TablaPoliticas> v;
    for (const DefTipo& tipo : tipos())
        if (tipo.cabecera == cabecera)
            for (const DefDetalle& d : tipo.detalles)
                v.push_back(d.tabla);
    return v;
}

// Only detail tables are searched, so a header or mPrecios gets an empty string.
QString campoPolitica(TablaPoliticas detalle)
{
    for (const DefTipo& tipo : tipos())
        for (const DefDetalle& d : tipo.detalles)
            if (d.tabla == detalle) {
                const DefTabla& t = defs()[size_t(detalle)];
                return t.campos[size_t(campoPolitica(t))].nombre;
            }
    return {};
}

// Fields are added in the definition's order, then the optional unique index named "unico"; the
// table is opened last, after its structure is complete.
void defineTabla(TablaPoliticas cual, MemTable& t)
{
    const DefTabla& d = defs()[size_t(cual)];
    t.setObjectName(d.nombre);
    for (const Campo& c : d.campos)
        t.addField(c.nombre, c.tipo, c.largo);
    if (!d.unico.isEmpty())
        t.addIndex(QStringLiteral("unico"), d.unico, MemTable::Unique);
    t.open();
}

// The filter is turned off so that every source row is copied, and restored afterwards. Rows are
// taken by position through rowAt, so the source's current order is kept.
void copiaTabla(MemTable& origen, MemTable& destino)
{
    const bool filtrada = origen.isFiltered();
    origen.setFiltered(false);
    preparaCarga(destino, false);
    {
        MemUpdateScope suspende(destino);
        for (int pos = 0; pos < origen.recordCount(); ++pos) {
            destino.append();
            destino.copyFieldsFrom(origen, origen.rowAt(pos));
            destino.post();
        }
    }
    origen.setFiltered(filtrada);
    destino.first();
}

PoliticasProveedor::PoliticasProveedor()
{
    // Every table from 0 through Precios, so the enum's last value must stay Precios.
    for (int i = 0; i <= int(TablaPoliticas::Precios); ++i)
        defineTabla(TablaPoliticas(i), tabla(TablaPoliticas(i)));
}

MemTable& PoliticasProveedor::tabla(TablaPoliticas cual)
{
    // Same order as defs() and TablaPoliticas; an out-of-range cual indexes past the array.
    MemTable* t[] = {&mPolitArt, &mAGrupo,   &mALineas, &mAArts,   &mPolitPromo, &mPGrupo, &mPLineas,
                     &mPArts,    &mPolitVol, &mGlobal,  &mVGrupos, &mVLineas,    &mVArts,  &mPrecios};
    return *t[size_t(cual)];
}

std::vector<MemTable*> PoliticasProveedor::todas()
{
    // All 14 tables, in enum order.
    std::vector<MemTable*> v;
    for (int i = 0; i <= int(TablaPoliticas::Precios); ++i)
        v.push_back(&tabla(TablaPoliticas(i)));
    return v;
}

std::vector<MemTable*> PoliticasProveedor::pendientes()
{
    // The three headers first, then the per-article and promotional details; the volume details
    // and mPrecios are not included.
    return {&mPolitArt, &mPolitPromo, &mPolitVol, &mAGrupo, &mALineas, &mAArts, &mPGrupo, &mPLineas, &mPArts};
}

int PoliticasProveedor::nuevoIdPolitica(TablaPoliticas cabecera)
{
    // Any other value, details included, uses the per-article counter.
    int& aux = cabecera == TablaPoliticas::PolitPromo ? ID_aux_PolProm
        : cabecera == TablaPoliticas::PolitVol        ? ID_aux_PolVol
                                                      : ID_aux_PolArt;
    // Post-decrement: after vacia, the first call returns -1, the next -2. guarda treats any id of
    // 0 or less as a new policy.
    return aux--;
}

void PoliticasProveedor::vacia()
{
    // Applied to every table with agrega false.
    for (MemTable* t : todas())
        preparaCarga(*t, false);
    ID_aux_PolArt = ID_aux_PolProm = ID_aux_PolVol = -1;
}

// q is reused: each kind's header is read first, then its details, in the order of tipos().
void PoliticasProveedor::carga(FbQuery& q, qint64 proveedor, bool agrega)
{
    for (const DefTipo& tipo : tipos()) {
        q.close();
        q.setSql(tipo.seleccion);
        q.paramByName(QStringLiteral("proveedor_id")).setInt64(proveedor);
        q.execQuery();
        llenaDesde(q, tabla(tipo.cabecera), agrega);
        for (const DefDetalle& d : tipo.detalles)
            CargaDescuentos(q, proveedor, d.carga, agrega);
    }
}

// Only the first detail whose loader name matches is read; an unknown name reads nothing.
void PoliticasProveedor::CargaDescuentos(FbQuery& q, qint64 proveedor, const QString& nombre, bool agrega)
{
    for (const DefTipo& tipo : tipos())
        for (const DefDetalle& d : tipo.detalles) {
            if (nombre != d.carga)
                continue;
            const QString& columnaPol = tipo.columnaId;
            // Traced for "ArtGrupos": SELECT d.grupo_linea_id, g.nombre, d.descuento,
            // d.politica_precios_prov_id, d.dscto_artpro_grupo_id FROM dsctos_artpro_grupos d JOIN
            // politicas_precios_prov v ON v.politica_precios_prov_id = d.politica_precios_prov_id
            // JOIN grupos_lineas g ... WHERE v.proveedor_id=:proveedor ORDER BY g.nombre. The join
            // with the header keeps only the supplier's policies.
            QStringList sql {QStringLiteral("SELECT ") + d.seleccion.front(),
                             QStringLiteral("FROM %1 d").arg(d.tablaBd),
                             QStringLiteral("JOIN %1 v ON v.%2 = d.%2").arg(tipo.tablaBd, columnaPol)};
            sql << d.seleccion.mid(1);
            sql << QStringLiteral("WHERE v.proveedor_id=:proveedor");
            if (!d.orden.isEmpty())
                sql << QStringLiteral("ORDER BY ") + d.orden;
            q.close();
            q.setSql(sql);
            q.paramByName(QStringLiteral("proveedor")).setInt64(proveedor);
            q.execQuery();
            llenaDesde(q, tabla(d.tabla), agrega);
            return;
        }
}

void PoliticasProveedor::cargaPrecios(FbQuery& q, qint64 proveedor, bool agrega)
{
    q.close();
    // DISTINCT applies to both columns, so one name can come back with different internal ids.
    q.setSql({QStringLiteral("SELECT distinct nombre, id_interno"), QStringLiteral("FROM precios_prov"),
              QStringLiteral("WHERE proveedor_id=:prov")});
    q.paramByName(QStringLiteral("prov")).setInt64(proveedor);
    q.execQuery();
    MemTable& t = mPrecios;
    preparaCarga(t, agrega);
    for (; !q.eof(); q.next())
        if (t.findPosition(QStringLiteral("Nombre"), {q.asString(0)}) < 0)
            t.appendRecord({q.asString(0), q.isNull(1) ? QVariant() : QVariant(q.asString(1))});
    q.close();
    // The purchase's last price stands for a supplier without lists.
    if (t.recordCount() == 0)
        t.appendRecord({PrecioUltimaCompra, QStringLiteral("U")});
    // Sorted by name after the fallback row, so that row takes its place in name order.
    t.sortBy(QStringLiteral("Nombre"));
    t.first();
}

// Every kind in tipos() order; each one deletes details before headers.
void PoliticasProveedor::borraDeProveedor(FbQuery& q, qint64 proveedor)
{
    for (const DefTipo& tipo : tipos())
        borraTipo(q, tipo, proveedor);
}

namespace {

// The statements of one save, each prepared once on the save's transaction.
class Escritura {
public:
    // m_ids and m_libre run on the same transaction as every cached statement, so all of one save
    // is in one transaction.
    Escritura(FbDatabase& db, FbTransaction& tr)
        : m_db(db)
        , m_tr(tr)
        , m_ids(db, tr)
        , m_libre(db, tr)
    {
    }

    // A query for statements run once.
    FbQuery& libre()
    {
        // Closed before being handed out, so the caller can set new SQL straight away.
        m_libre.close();
        return m_libre;
    }

    FbQuery& sentencia(const QStringList& sql)
    {
        // The joined text is the cache key: the same statement text gets back the same prepared
        // query.
        const QString clave = sql.join(QLatin1Char('\n'));
        auto& q = m_sentencias[clave];
        if (!q) {
            q = std::make_unique<FbQuery>(m_db, m_tr);
            q->setTrimTrailing(true);
            q->setSql(sql);
        }
        // Closed on each request so that the caller binds fresh parameters.
        q->close();
        return *q;
    }
    // A fresh identifier from id_catalogos.
    int nuevoId() { return siguienteId(m_ids, QString()); }

private:
    FbDatabase& m_db;
    FbTransaction& m_tr;
    FbQuery m_ids;
    FbQuery m_libre;
    // Owns the cached queries, which live as long as this object.
    std::map<QString, std::unique_ptr<FbQuery>> m_sentencias;
};

QStringList insercion(const QString& tabla, const QStringList& columnas, const QStringList& valores)
{
    // Traced: insercion("t", {"a","b"}, {":a",":b"}) gives "INSERT INTO t", "(a, b)", "VALUES (:a,
    // :b)".
    return {QStringLiteral("INSERT INTO ") + tabla,
            QLatin1Char('(') + columnas.join(QStringLiteral(", ")) + QLatin1Char(')'),
            QStringLiteral("VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')')};
}

QStringList parametros(const QStringList& columnas)
{
    // Parameters are named after their columns, so callers bind a value by its column name.
    QStringList p;
    for (const QString& c : columnas)
        p << QLatin1Char(':') + c;
    return p;
}

QString bandera(const MemTable& t, int row, int campo, const char* defecto)
{
    const QString v = t.asString(row, campo).trimmed();
    // Surrounding blanks are trimmed first, so an all-blank flag also takes the default.
    return v.isEmpty() ? QString::fromLatin1(defecto) : v;
}

// The per-article policy's price list: the supplier's list of that name,
// created when missing. A policy whose list was not found when it was read
// (no name) keeps the list it had.
QVariant listaDePrecios(Escritura& e, const MemTable& politicas, int row, const MemTable& precios, qint64 proveedor)
{
    // The name comes from NOMBRE_PRECIO_PROV, which the header select fills from the price list's
    // name.
    const QString nombre = politicas.asString(row, CampoPolitArt::NombrePrecio).trimmed();
    if (nombre.isEmpty())
        return politicas.value(row, CampoPolitArt::PrecioProv);
    FbQuery& q = e.sentencia({QStringLiteral("SELECT precio_prov_id FROM precios_prov"),
                              QStringLiteral("WHERE nombre = :nombre AND proveedor_id = :proveedor_id")});
    q.paramByName(QStringLiteral("nombre")).setString(nombre);
    q.paramByName(QStringLiteral("proveedor_id")).setInt64(proveedor);
    q.execQuery();
    // 0 stands for none found, so only positive ids count as existing lists.
    const int existente = q.eof() ? 0 : q.asInteger(0);
    q.close();
    if (existente > 0)
        return existente;
    QVariant interno;
    // If several rows of this name have an internal id, the last one scanned wins; with none,
    // interno stays null.
    for (int pos = 0; pos < precios.recordCount(); ++pos) {
        const int r = precios.rowAt(pos);
        if (precios.asString(r, CampoPrecios::Nombre).trimmed() == nombre
            && !precios.asString(r, CampoPrecios::IdInterno).trimmed().isEmpty())
            interno = precios.asString(r, CampoPrecios::IdInterno);
    }
    // A fresh id, and a new list is inserted under the supplier with that name.
    const int id = e.nuevoId();
    FbQuery& i
        = e.sentencia({QStringLiteral("INSERT INTO precios_prov (precio_prov_id, proveedor_id, nombre, id_interno)"),
                       QStringLiteral("VALUES (:precio_prov_id, :proveedor_id, :nombre, :id_interno)")});
    i.paramByName(QStringLiteral("precio_prov_id")).setInt(id);
    i.paramByName(QStringLiteral("proveedor_id")).setInt64(proveedor);
    i.paramByName(QStringLiteral("nombre")).setString(nombre);
    i.paramByName(QStringLiteral("id_interno")).setValue(interno);
    i.execQuery();
    i.close();
    return id;
}

} // namespace

void PoliticasProveedor::guarda(FbDatabase& db, FbTransaction& tr, qint64 proveedor)
{
    // One Escritura for the whole save, so each statement text is prepared once and reused across
    // kinds and rows.
    Escritura e(db, tr);
    for (const DefTipo& tipo : tipos()) {
        // What is stored goes first, kind by kind: a policy removed in the
        // window is removed from the database.
        borraTipo(e.libre(), tipo, proveedor);
        const QString& cabecera = tipo.tablaBd;
        const QString& idPol = tipo.columnaId;

        const MemTable& t = tabla(tipo.cabecera);
        const bool art = tipo.cabecera == TablaPoliticas::PolitArt;
        // Header fields are found by name, since their positions differ between kinds.
        auto campo = [&t](const char* nombre) { return t.needField(QString::fromLatin1(nombre)); };
        const int fNombre = campo("NOMBRE"), fExclusivo = campo("ES_DSCTO_EXCLUSIVO"),
                  fHabilitada = campo("HABILITADA"), fPermanente = campo("ES_PERMANENTE"),
                  fIni = campo("FECHA_INI_VIGENCIA"), fFin = campo("FECHA_FIN_VIGENCIA"),
                  fCreador = campo("usuario_creador"), fCreacion = campo("fecha_hora_creacion");
        const int fDescuento = tipo.conDescuento ? campo("DESCUENTO") : -1;
        // Traced for the per-article kind: politica_precios_prov_id, nombre, proveedor_id,
        // precio_prov_id, descuento, es_dscto_exclusivo, habilitada, es_permanente,
        // fecha_ini_vigencia, fecha_fin_vigencia.
        QStringList columnas {idPol, QStringLiteral("nombre"), QStringLiteral("proveedor_id")};
        if (art)
            columnas << QStringLiteral("precio_prov_id");
        if (tipo.conDescuento)
            columnas << QStringLiteral("descuento");
        columnas << QStringLiteral("es_dscto_exclusivo") << QStringLiteral("habilitada")
                 << QStringLiteral("es_permanente") << QStringLiteral("fecha_ini_vigencia")
                 << QStringLiteral("fecha_fin_vigencia");
        const QStringList auditoria {QStringLiteral("usuario_creador"), QStringLiteral("fecha_hora_creacion"),
                                     QStringLiteral("usuario_ult_modif"), QStringLiteral("fecha_hora_ult_modif")};
        const QStringList valores = parametros(columnas);
        // A new policy is created now; a stored one keeps who created it and when.
        const QStringList sqlNueva
            = insercion(cabecera, columnas + auditoria,
                        valores
                            + QStringList {QStringLiteral("CURRENT_USER"), QStringLiteral("CURRENT_TIMESTAMP"),
                                           QStringLiteral("CURRENT_USER"), QStringLiteral("CURRENT_TIMESTAMP")});
        const QStringList sqlGuardada
            = insercion(cabecera, columnas + auditoria,
                        valores
                            + QStringList {QStringLiteral(":usuario_creador"), QStringLiteral(":fecha_hora_creacion"),
                                           QStringLiteral("CURRENT_USER"), QStringLiteral("CURRENT_TIMESTAMP")});
        for (int pos = 0; pos < t.recordCount(); ++pos) {
            const int row = t.rowAt(pos);
            // Field 0 is the header id. A null id is read as 0, which counts as new.
            const int enMemoria = t.isNull(row, 0) ? 0 : t.asInteger(row, 0);
            // Found before the header is written, since it may insert a new price list.
            const QVariant lista = art ? listaDePrecios(e, t, row, mPrecios, proveedor) : QVariant();
            const bool nueva = enMemoria <= 0;
            // A stored policy keeps its id after the delete, so its identity in the database stays
            // the same.
            const int id = nueva ? e.nuevoId() : enMemoria;
            FbQuery& h = e.sentencia(nueva ? sqlNueva : sqlGuardada);
            h.paramByName(idPol).setInt(id);
            h.paramByName(QStringLiteral("nombre")).setString(t.asString(row, fNombre));
            h.paramByName(QStringLiteral("proveedor_id")).setInt64(proveedor);
            if (art)
                h.paramByName(QStringLiteral("precio_prov_id")).setValue(lista);
            if (tipo.conDescuento)
                h.paramByName(QStringLiteral("descuento")).setValue(t.value(row, fDescuento));
            // Traced for a row with blank flags and a start date: N, S, N, with both dates
            // written. Without a start date es_permanente defaults to S and both dates go as null,
            // even when an end date is set.
            h.paramByName(QStringLiteral("es_dscto_exclusivo")).setString(bandera(t, row, fExclusivo, "N"));
            h.paramByName(QStringLiteral("habilitada")).setString(bandera(t, row, fHabilitada, "S"));
            // Without a start date the policy has no validity; an open end
            // stays open (null), it is not the zero date.
            const bool conFechas = !t.isNull(row, fIni);
            h.paramByName(QStringLiteral("es_permanente"))
                .setString(bandera(t, row, fPermanente, conFechas ? "N" : "S"));
            h.paramByName(QStringLiteral("fecha_ini_vigencia")).setValue(conFechas ? t.value(row, fIni) : QVariant());
            h.paramByName(QStringLiteral("fecha_fin_vigencia")).setValue(conFechas ? t.value(row, fFin) : QVariant());
            // Only sqlGuardada has these two parameters.
            if (!nueva) {
                h.paramByName(QStringLiteral("usuario_creador")).setValue(t.value(row, fCreador));
                h.paramByName(QStringLiteral("fecha_hora_creacion")).setValue(t.value(row, fCreacion));
            }
            h.execQuery();
            h.close();

            // Details are written right after their header, under the header's database id.
            for (const DefDetalle& d : tipo.detalles) {
                const MemTable& dt = tabla(d.tabla);
                const int fPol = campoPolitica(defs()[size_t(d.tabla)]), fRenglon = campoRenglon(dt);
                // Traced for ArtGrupos: dscto_artpro_grupo_id, politica_precios_prov_id,
                // grupo_linea_id, descuento.
                QStringList cols {d.columnaId, idPol};
                for (const auto& [campo, columna] : d.columnas)
                    cols << columna;
                FbQuery& di = e.sentencia(insercion(d.tablaBd, cols, parametros(cols)));
                for (int p = 0; p < dt.recordCount(); ++p) {
                    const int r = dt.rowAt(p);
                    // Matched against the in-memory id, so details of a new policy with a negative
                    // id are written under its fresh id.
                    if (dt.isNull(r, fPol) || dt.asInteger(r, fPol) != enMemoria)
                        continue;
                    const int propio = dt.isNull(r, fRenglon) ? 0 : dt.asInteger(r, fRenglon);
                    // A row read with its own id keeps it, and any other row gets a fresh one.
                    di.paramByName(cols[0]).setInt(propio > 0 ? propio : e.nuevoId());
                    di.paramByName(idPol).setInt(id);
                    for (const auto& [campo, columna] : d.columnas)
                        di.paramByName(columna).setValue(dt.value(r, campo));
                    di.execQuery();
                }
                // Closed so that the cached statement can be bound again for the next header.
                di.close();
            }
        }
    }
}
