#include "suppliers/PoliticasProveedor.h"

#include "catalog/GuardaDatos.h"
#include "platform/Firebird.h"
#include "util/Util.h"

#include <QtGlobal>

#include <algorithm>
#include <map>
#include <memory>

namespace {

struct Campo {
    const char* nombre;
    FieldType tipo;
    int largo;
};

struct DefTabla {
    const char* nombre;
    std::vector<Campo> campos;
    const char* unico; // fields of the unique index; empty: none
};

const FieldType Ent = FieldType::Integer, Txt = FieldType::String, Din = FieldType::Money, Flo = FieldType::Float,
                Fec = FieldType::Date, Hor = FieldType::DateTime;

// In the order of TablaPoliticas. The creators' names are as long as the
// server allows a user name, so none is cut on its way back.
const std::vector<DefTabla>& defs()
{
    static const std::vector<DefTabla> d = {
        {"mPolitArt",
         {{"POLITICA_PRECIOS_PROV_ID", Ent, 0},
          {"NOMBRE", Txt, 50},
          {"PROVEEDOR_ID", Ent, 0},
          {"PRECIO_PROV_ID", Ent, 0},
          {"DESCUENTO", Din, 0},
          {"ES_DSCTO_EXCLUSIVO", Txt, 1},
          {"HABILITADA", Txt, 1},
          {"ES_PERMANENTE", Txt, 1},
          {"FECHA_INI_VIGENCIA", Fec, 0},
          {"FECHA_FIN_VIGENCIA", Fec, 0},
          {"NOMBRE_PRECIO_PROV", Txt, 150},
          {"usuario_creador", Txt, 31},
          {"fecha_hora_creacion", Hor, 0}},
         ""},
        {"mAGrupo",
         {{"GRUPO_LINEA_ID", Ent, 0},
          {"Nombre", Txt, 150},
          {"Descuento", Din, 0},
          {"politica_precios_prov_id", Ent, 0},
          {"dscto_artpro_grupo_id", Ent, 0}},
         "GRUPO_LINEA_ID;politica_precios_prov_id"},
        {"mALineas",
         {{"LINEA_ARTICULO_ID", Ent, 0},
          {"Nombre", Txt, 150},
          {"Descuento", Din, 0},
          {"politica_precios_prov_id", Ent, 0},
          {"dscto_artpro_linea_id", Ent, 0}},
         "LINEA_ARTICULO_ID;politica_precios_prov_id"},
        {"mAArts",
         {{"ARTICULO_ID", Ent, 0},
          {"Nombre", Txt, 150},
          {"Descuento", Din, 0},
          {"politica_precios_prov_id", Ent, 0},
          {"CLAVE_ARTICULO", Txt, 50},
          {"Estatus", Txt, 20},
          {"dscto_artpro_art_id", Ent, 0}},
         "ARTICULO_ID;politica_precios_prov_id"},
        {"mPolitPromo",
         {{"pol_dscto_promo_prov_id", Ent, 0},
          {"NOMBRE", Txt, 50},
          {"PROVEEDOR_ID", Ent, 0},
          {"DESCUENTO", Din, 0},
          {"ES_DSCTO_EXCLUSIVO", Txt, 1},
          {"HABILITADA", Txt, 1},
          {"ES_PERMANENTE", Txt, 1},
          {"FECHA_INI_VIGENCIA", Fec, 0},
          {"FECHA_FIN_VIGENCIA", Fec, 0},
          {"usuario_creador", Txt, 31},
          {"fecha_hora_creacion", Hor, 0}},
         ""},
        {"mPGrupo",
         {{"GRUPO_LINEA_ID", Ent, 0},
          {"Nombre", Txt, 150},
          {"Descuento", Din, 0},
          {"pol_dscto_promo_prov_id", Ent, 0},
          {"dscto_promo_prov_grupo_id", Ent, 0}},
         "GRUPO_LINEA_ID;pol_dscto_promo_prov_id"},
        {"mPLineas",
         {{"LINEA_ARTICULO_ID", Ent, 0},
          {"Nombre", Txt, 150},
          {"Descuento", Din, 0},
          {"pol_dscto_promo_prov_id", Ent, 0},
          {"dscto_promo_prov_linea_id", Ent, 0}},
         "LINEA_ARTICULO_ID;pol_dscto_promo_prov_id"},
        {"mPArts",
         {{"ARTICULO_ID", Ent, 0},
          {"Nombre", Txt, 150},
          {"Descuento", Din, 0},
          {"pol_dscto_promo_prov_id", Ent, 0},
          {"CLAVE_ARTICULO", Txt, 50},
          {"Estatus", Txt, 20},
          {"dscto_promo_prov_art_id", Ent, 0}},
         "ARTICULO_ID;pol_dscto_promo_prov_id"},
        {"mPolitVol",
         {{"POL_DSCTO_VOL_PROV_ID", Ent, 0},
          {"NOMBRE", Txt, 50},
          {"PROVEEDOR_ID", Ent, 0},
          {"ES_DSCTO_EXCLUSIVO", Txt, 1},
          {"HABILITADA", Txt, 1},
          {"ES_PERMANENTE", Txt, 1},
          {"FECHA_INI_VIGENCIA", Fec, 0},
          {"FECHA_FIN_VIGENCIA", Fec, 0},
          {"usuario_creador", Txt, 31},
          {"fecha_hora_creacion", Hor, 0}},
         ""},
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
        {"mPrecios", {{"Nombre", Txt, 150}, {"ID_INTERNO", Txt, 20}}, ""},
    };
    return d;
}

// A detail table of the database and how its rows come and go.
struct DefDetalle {
    TablaPoliticas tabla;
    const char* carga;     // the loader's name
    const char* tablaBd;   // dsctos_...
    const char* columnaId; // its row identifier
    QStringList seleccion; // the select's column list (memory field order) and joins
    QString orden;
    // Inserted columns besides the row and policy identifiers: memory field, column.
    std::vector<std::pair<int, const char*>> columnas;
};

// A kind of policy: its header table and detail tables.
struct DefTipo {
    TablaPoliticas cabecera;
    const char* tablaBd;
    const char* columnaId;
    QStringList seleccion; // the header select, with :proveedor_id
    std::vector<DefDetalle> detalles;
    std::vector<const char*> borrados; // detail tables, in their deletion order
    bool conDescuento;
};

const QString ClavePrincipal
    = QStringLiteral("(SELECT FIRST 1 c.clave_articulo FROM claves_articulos c"
                     " JOIN roles_claves_articulos r ON r.rol_clave_art_id=c.rol_clave_art_id"
                     " WHERE c.articulo_id=a.articulo_id ORDER BY r.es_ppal DESC) AS clave_articulo");

const std::vector<DefTipo>& tipos()
{
    using T = TablaPoliticas;
    const QString grupos = QStringLiteral("JOIN grupos_lineas g ON g.grupo_linea_id = d.grupo_linea_id");
    const QString lineas = QStringLiteral("JOIN lineas_articulos l ON l.linea_articulo_id = d.linea_articulo_id");
    const QString lineasG = QStringLiteral("JOIN lineas_articulos g ON g.linea_articulo_id = d.linea_articulo_id");
    const QString articulos = QStringLiteral("JOIN articulos a ON a.articulo_id = d.articulo_id");
    static const std::vector<DefTipo> t = {
        {T::PolitArt,
         "politicas_precios_prov",
         "politica_precios_prov_id",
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
         {{T::AGrupo,
           "ArtGrupos",
           "dsctos_artpro_grupos",
           "dscto_artpro_grupo_id",
           {QStringLiteral(
                "d.grupo_linea_id, g.nombre, d.descuento, d.politica_precios_prov_id, d.dscto_artpro_grupo_id"),
            grupos},
           QStringLiteral("g.nombre"),
           {{CampoDescuento::Dato, "grupo_linea_id"}, {CampoDescuento::Descuento, "descuento"}}},
          {T::ALineas,
           "ArtLineas",
           "dsctos_artpro_lineas",
           "dscto_artpro_linea_id",
           {QStringLiteral(
                "d.linea_articulo_id, l.nombre, d.descuento, d.politica_precios_prov_id, d.dscto_artpro_linea_id"),
            lineas},
           QStringLiteral("l.nombre"),
           {{CampoDescuento::Dato, "linea_articulo_id"}, {CampoDescuento::Descuento, "descuento"}}},
          {T::AArts,
           "ArtArticulos",
           "dsctos_artpro_arts",
           "dscto_artpro_art_id",
           {QStringLiteral("d.articulo_id, a.nombre, d.descuento, d.politica_precios_prov_id, d.clave_articulo, "
                           "a.estatus, d.dscto_artpro_art_id"),
            articulos},
           {},
           {{CampoArticulo::Clave, "clave_articulo"},
            {CampoArticulo::Articulo, "articulo_id"},
            {CampoArticulo::Descuento, "descuento"}}}},
         {"dsctos_artpro_arts", "dsctos_artpro_lineas", "dsctos_artpro_grupos"},
         true},
        {T::PolitPromo,
         "politicas_dsctos_promo_prov",
         "pol_dscto_promo_prov_id",
         {QStringLiteral("SELECT pol_dscto_promo_prov_id, nombre,proveedor_id,"), QStringLiteral("       descuento, "),
          QStringLiteral("       es_dscto_exclusivo, habilitada,es_permanente,"),
          QStringLiteral("       fecha_ini_vigencia, fecha_fin_vigencia, usuario_creador, fecha_hora_creacion"),
          QStringLiteral("FROM politicas_dsctos_promo_prov"), QStringLiteral("WHERE proveedor_id = :proveedor_id"),
          QStringLiteral("ORDER By 2")},
         {{T::PGrupo,
           "PromGrupos",
           "dsctos_promo_prov_grupos",
           "dscto_promo_prov_grupo_id",
           {QStringLiteral(
                "d.grupo_linea_id, g.nombre, d.descuento, d.pol_dscto_promo_prov_id, d.dscto_promo_prov_grupo_id"),
            grupos},
           QStringLiteral("g.nombre"),
           {{CampoDescuento::Dato, "grupo_linea_id"}, {CampoDescuento::Descuento, "descuento"}}},
          // Promotional lines and articles are read without their own
          // identifiers: they get new ones at every save.
          {T::PLineas,
           "PromLineas",
           "dsctos_promo_prov_lineas",
           "dscto_promo_prov_linea_id",
           {QStringLiteral("d.linea_articulo_id, l.nombre, d.descuento, d.pol_dscto_promo_prov_id"), lineas},
           QStringLiteral("l.nombre"),
           {{CampoDescuento::Dato, "linea_articulo_id"}, {CampoDescuento::Descuento, "descuento"}}},
          {T::PArts,
           "PromArts",
           "dsctos_promo_prov_arts",
           "dscto_promo_prov_art_id",
           {QStringLiteral("d.articulo_id, a.nombre, d.descuento, d.pol_dscto_promo_prov_id, d.clave_articulo, "
                           "a.estatus"),
            articulos},
           QStringLiteral("a.nombre"),
           {{CampoArticulo::Clave, "clave_articulo"},
            {CampoArticulo::Articulo, "articulo_id"},
            {CampoArticulo::Descuento, "descuento"}}}},
         {"dsctos_promo_prov_arts", "dsctos_promo_prov_lineas", "dsctos_promo_prov_grupos"},
         true},
        {T::PolitVol,
         "politicas_dsctos_vol_prov",
         "pol_dscto_vol_prov_id",
         {QStringLiteral("SELECT pol_dscto_vol_prov_id, nombre, proveedor_id,"),
          QStringLiteral("       es_dscto_exclusivo, habilitada,es_permanente,"),
          QStringLiteral("       fecha_ini_vigencia, fecha_fin_vigencia, usuario_creador, fecha_hora_creacion"),
          QStringLiteral("FROM politicas_dsctos_vol_prov"), QStringLiteral("WHERE proveedor_id = :proveedor_id"),
          QStringLiteral("ORDER By 2")},
         {{T::Global,
           "VolGlob",
           "dsctos_vol_prov_glob",
           "dscto_vol_prov_glob_id",
           {QStringLiteral("d.unidades, d.descuento, d.pol_dscto_vol_prov_id, d.dscto_vol_prov_glob_id")},
           {},
           {{CampoGlobal::Unidades, "unidades"}, {CampoGlobal::Descuento, "descuento"}}},
          {T::VGrupos,
           "VolGrupos",
           "dsctos_vol_prov_grupos",
           "dscto_vol_prov_grupo_id",
           {QStringLiteral("d.GRUPO_LINEA_ID, d.UNIDADES, d.DESCUENTO, d.POL_DSCTO_VOL_PROV_ID, g.NOMBRE, "
                           "d.dscto_vol_prov_grupo_id"),
            grupos},
           QStringLiteral("g.NOMBRE, d.UNIDADES"),
           {{CampoVolumen::Dato, "grupo_linea_id"},
            {CampoVolumen::Unidades, "unidades"},
            {CampoVolumen::Descuento, "descuento"}}},
          {T::VLineas,
           "VolLineas",
           "dsctos_vol_prov_lineas",
           "dscto_vol_prov_linea_id",
           {QStringLiteral("d.LINEA_ARTICULO_ID, d.UNIDADES, d.DESCUENTO, d.POL_DSCTO_VOL_PROV_ID, g.NOMBRE, "
                           "d.dscto_vol_prov_linea_id"),
            lineasG},
           QStringLiteral("g.NOMBRE, d.UNIDADES"),
           {{CampoVolumen::Dato, "linea_articulo_id"},
            {CampoVolumen::Unidades, "unidades"},
            {CampoVolumen::Descuento, "descuento"}}},
          {T::VArts,
           "VolArts",
           "dsctos_vol_prov_arts",
           "dscto_vol_prov_art_id",
           {QStringLiteral("d.articulo_id, a.nombre, d.descuento, ") + ClavePrincipal
                + QStringLiteral(", a.estatus, d.unidades, d.POL_DSCTO_VOL_PROV_ID, d.dscto_vol_prov_art_id"),
            articulos},
           QStringLiteral("a.NOMBRE, d.UNIDADES"),
           {{CampoVolArticulo::Articulo, "articulo_id"},
            {CampoVolArticulo::Unidades, "unidades"},
            {CampoVolArticulo::Descuento, "descuento"}}}},
         {"dsctos_vol_prov_glob", "dsctos_vol_prov_arts", "dsctos_vol_prov_grupos", "dsctos_vol_prov_lineas"},
         false},
    };
    return t;
}

// The policy field of a detail table (its memory field number).
int campoPolitica(const MemTable& t)
{
    for (int f = 0; f < t.fieldCount(); ++f) {
        const QString n = t.fieldDef(f).name.toLower();
        if (n == QLatin1String("politica_precios_prov_id") || n == QLatin1String("pol_dscto_promo_prov_id")
            || n == QLatin1String("pol_dscto_vol_prov_id"))
            return f;
    }
    return -1;
}

// The renglon field: the detail row's own identifier, the table's last field.
int campoRenglon(const MemTable& t)
{
    return t.fieldCount() - 1;
}

// A value of a query column as the memory field holds it.
QVariant valorDe(const FbQuery& q, int i, FieldType tipo)
{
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
    default:
        return q.asString(i);
    }
}

// Fills t from the open query, column i into field i; the fields the select
// does not give stay null. A row that repeats one already held (the same
// group of the same policy, stored twice) is left out.
void llenaDesde(FbQuery& q, MemTable& t, bool agrega)
{
    if (t.isEditing())
        t.cancel();
    if (!agrega)
        t.emptyTable();
    const int columnas = std::min(q.fieldCount(), t.fieldCount());
    {
        MemUpdateScope suspende(t);
        for (; !q.eof(); q.next()) {
            QVariantList fila;
            for (int f = 0; f < t.fieldCount(); ++f)
                fila << (f < columnas ? valorDe(q, f, t.fieldDef(f).type) : QVariant());
            try {
                t.appendRecord(fila);
            } catch (const MemTableError& e) {
                if (e.kind() != MemTableError::KeyViolation)
                    throw;
                // A repeated row says nothing the first did not: skipped.
                qWarning("Política de descuentos: renglón repetido omitido en %s", qPrintable(t.objectName()));
            }
        }
    }
    q.close();
    t.first();
}

// The supplier's stored policies of one kind: details, then headers. q is
// reused for each statement.
void borraTipo(FbQuery& q, const DefTipo& tipo, int proveedor)
{
    const QString cabecera = QString::fromLatin1(tipo.tablaBd), id = QString::fromLatin1(tipo.columnaId);
    for (const char* detalle : tipo.borrados) {
        q.close();
        q.setSql({QStringLiteral("DELETE FROM ") + QLatin1String(detalle), QStringLiteral("WHERE %1 in").arg(id),
                  QStringLiteral(" (select %1 from %2 where proveedor_id = :prov_id)").arg(id, cabecera)});
        q.paramByName(QStringLiteral("prov_id")).setInt(proveedor);
        q.execQuery();
    }
    q.close();
    q.setSql({QStringLiteral("DELETE FROM ") + cabecera, QStringLiteral("WHERE (proveedor_id = :prov_id)")});
    q.paramByName(QStringLiteral("prov_id")).setInt(proveedor);
    q.execQuery();
    q.close();
}

} // namespace

QString nombreTabla(TablaPoliticas cual)
{
    return QString::fromLatin1(defs()[size_t(cual)].nombre);
}

void defineTabla(TablaPoliticas cual, MemTable& t)
{
    const DefTabla& d = defs()[size_t(cual)];
    t.setObjectName(QString::fromLatin1(d.nombre));
    for (const Campo& c : d.campos)
        t.addField(QString::fromLatin1(c.nombre), c.tipo, c.largo);
    if (*d.unico)
        t.addIndex(QStringLiteral("unico"), QString::fromLatin1(d.unico), MemTable::Unique);
    t.open();
}

void copiaTabla(MemTable& origen, MemTable& destino)
{
    const bool filtrada = origen.isFiltered();
    origen.setFiltered(false);
    if (destino.isEditing())
        destino.cancel();
    destino.emptyTable();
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
    for (int i = 0; i <= int(TablaPoliticas::Precios); ++i)
        defineTabla(TablaPoliticas(i), tabla(TablaPoliticas(i)));
}

MemTable& PoliticasProveedor::tabla(TablaPoliticas cual)
{
    MemTable* t[] = {&mPolitArt, &mAGrupo,   &mALineas, &mAArts,   &mPolitPromo, &mPGrupo, &mPLineas,
                     &mPArts,    &mPolitVol, &mGlobal,  &mVGrupos, &mVLineas,    &mVArts,  &mPrecios};
    return *t[size_t(cual)];
}

std::vector<MemTable*> PoliticasProveedor::todas()
{
    std::vector<MemTable*> v;
    for (int i = 0; i <= int(TablaPoliticas::Precios); ++i)
        v.push_back(&tabla(TablaPoliticas(i)));
    return v;
}

std::vector<MemTable*> PoliticasProveedor::pendientes()
{
    return {&mPolitArt, &mPolitPromo, &mPolitVol, &mAGrupo, &mALineas, &mAArts, &mPGrupo, &mPLineas, &mPArts};
}

int PoliticasProveedor::nuevoIdPolitica(TablaPoliticas cabecera)
{
    int& aux = cabecera == TablaPoliticas::PolitPromo ? ID_aux_PolProm
        : cabecera == TablaPoliticas::PolitVol        ? ID_aux_PolVol
                                                      : ID_aux_PolArt;
    return aux--;
}

void PoliticasProveedor::vacia()
{
    for (MemTable* t : todas()) {
        if (t->isEditing())
            t->cancel();
        t->emptyTable();
    }
    ID_aux_PolArt = ID_aux_PolProm = ID_aux_PolVol = -1;
}

void PoliticasProveedor::carga(FbQuery& q, int proveedor, bool agrega)
{
    for (const DefTipo& tipo : tipos()) {
        q.close();
        q.setSql(tipo.seleccion);
        q.paramByName(QStringLiteral("proveedor_id")).setInt(proveedor);
        q.execQuery();
        llenaDesde(q, tabla(tipo.cabecera), agrega);
        for (const DefDetalle& d : tipo.detalles)
            CargaDescuentos(q, proveedor, QString::fromLatin1(d.carga), agrega);
    }
}

void PoliticasProveedor::CargaDescuentos(FbQuery& q, int proveedor, const QString& nombre, bool agrega)
{
    for (const DefTipo& tipo : tipos())
        for (const DefDetalle& d : tipo.detalles) {
            if (nombre != QLatin1String(d.carga))
                continue;
            const QString columnaPol = QString::fromLatin1(tipo.columnaId);
            QStringList sql {QStringLiteral("SELECT ") + d.seleccion.front(),
                             QStringLiteral("FROM %1 d").arg(QLatin1String(d.tablaBd)),
                             QStringLiteral("JOIN %1 v ON v.%2 = d.%2").arg(QLatin1String(tipo.tablaBd), columnaPol)};
            sql << d.seleccion.mid(1);
            sql << QStringLiteral("WHERE v.proveedor_id=:proveedor");
            if (!d.orden.isEmpty())
                sql << QStringLiteral("ORDER BY ") + d.orden;
            q.close();
            q.setSql(sql);
            q.paramByName(QStringLiteral("proveedor")).setInt(proveedor);
            q.execQuery();
            llenaDesde(q, tabla(d.tabla), agrega);
            return;
        }
}

void PoliticasProveedor::cargaPrecios(FbQuery& q, int proveedor, bool agrega)
{
    q.close();
    q.setSql({QStringLiteral("SELECT distinct nombre, id_interno"), QStringLiteral("FROM precios_prov"),
              QStringLiteral("WHERE proveedor_id=:prov")});
    q.paramByName(QStringLiteral("prov")).setInt(proveedor);
    q.execQuery();
    MemTable& t = mPrecios;
    if (t.isEditing())
        t.cancel();
    if (!agrega)
        t.emptyTable();
    for (; !q.eof(); q.next())
        if (t.findPosition(QStringLiteral("Nombre"), {q.asString(0)}) < 0)
            t.appendRecord({q.asString(0), q.isNull(1) ? QVariant() : QVariant(q.asString(1))});
    q.close();
    // The purchase's last price stands for a supplier without lists.
    if (t.recordCount() == 0)
        t.appendRecord({PrecioUltimaCompra, QStringLiteral("U")});
    t.sortBy(QStringLiteral("Nombre"));
    t.first();
}

void PoliticasProveedor::borraDeProveedor(FbQuery& q, int proveedor)
{
    for (const DefTipo& tipo : tipos())
        borraTipo(q, tipo, proveedor);
}

namespace {

// The statements of one save, each prepared once on the save's transaction.
class Escritura {
public:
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
        m_libre.close();
        return m_libre;
    }

    FbQuery& sentencia(const QStringList& sql)
    {
        const QString clave = sql.join(QLatin1Char('\n'));
        auto& q = m_sentencias[clave];
        if (!q) {
            q = std::make_unique<FbQuery>(m_db, m_tr);
            q->setTrimTrailing(true);
            q->setSql(sql);
        }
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
    std::map<QString, std::unique_ptr<FbQuery>> m_sentencias;
};

QStringList insercion(const QString& tabla, const QStringList& columnas, const QStringList& valores)
{
    return {QStringLiteral("INSERT INTO ") + tabla,
            QLatin1Char('(') + columnas.join(QStringLiteral(", ")) + QLatin1Char(')'),
            QStringLiteral("VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')')};
}

QStringList parametros(const QStringList& columnas)
{
    QStringList p;
    for (const QString& c : columnas)
        p << QLatin1Char(':') + c;
    return p;
}

QString bandera(const MemTable& t, int row, int campo, const char* defecto)
{
    const QString v = t.asString(row, campo).trimmed();
    return v.isEmpty() ? QString::fromLatin1(defecto) : v;
}

// The per-article policy's price list: the supplier's list of that name,
// created when missing. A policy whose list was not found when it was read
// (no name) keeps the list it had.
QVariant listaDePrecios(Escritura& e, const MemTable& politicas, int row, const MemTable& precios, int proveedor)
{
    const QString nombre = politicas.asString(row, CampoPolitArt::NombrePrecio).trimmed();
    if (nombre.isEmpty())
        return politicas.value(row, CampoPolitArt::PrecioProv);
    FbQuery& q = e.sentencia({QStringLiteral("SELECT precio_prov_id FROM precios_prov"),
                              QStringLiteral("WHERE nombre = :nombre AND proveedor_id = :proveedor_id")});
    q.paramByName(QStringLiteral("nombre")).setString(nombre);
    q.paramByName(QStringLiteral("proveedor_id")).setInt(proveedor);
    q.execQuery();
    const int existente = q.eof() ? 0 : q.asInteger(0);
    q.close();
    if (existente > 0)
        return existente;
    QVariant interno;
    for (int pos = 0; pos < precios.recordCount(); ++pos) {
        const int r = precios.rowAt(pos);
        if (precios.asString(r, CampoPrecios::Nombre).trimmed() == nombre
            && !precios.asString(r, CampoPrecios::IdInterno).trimmed().isEmpty())
            interno = precios.asString(r, CampoPrecios::IdInterno);
    }
    const int id = e.nuevoId();
    FbQuery& i
        = e.sentencia({QStringLiteral("INSERT INTO precios_prov (precio_prov_id, proveedor_id, nombre, id_interno)"),
                       QStringLiteral("VALUES (:precio_prov_id, :proveedor_id, :nombre, :id_interno)")});
    i.paramByName(QStringLiteral("precio_prov_id")).setInt(id);
    i.paramByName(QStringLiteral("proveedor_id")).setInt(proveedor);
    i.paramByName(QStringLiteral("nombre")).setString(nombre);
    i.paramByName(QStringLiteral("id_interno")).setValue(interno);
    i.execQuery();
    i.close();
    return id;
}

} // namespace

void PoliticasProveedor::guarda(FbDatabase& db, FbTransaction& tr, int proveedor)
{
    Escritura e(db, tr);
    for (const DefTipo& tipo : tipos()) {
        // What is stored goes first, kind by kind: a policy removed in the
        // window is removed from the database.
        borraTipo(e.libre(), tipo, proveedor);
        const QString cabecera = QString::fromLatin1(tipo.tablaBd), idPol = QString::fromLatin1(tipo.columnaId);

        const MemTable& t = tabla(tipo.cabecera);
        const bool art = tipo.cabecera == TablaPoliticas::PolitArt;
        auto campo = [&t](const char* nombre) { return t.needField(QString::fromLatin1(nombre)); };
        const int fNombre = campo("NOMBRE"), fExclusivo = campo("ES_DSCTO_EXCLUSIVO"),
                  fHabilitada = campo("HABILITADA"), fPermanente = campo("ES_PERMANENTE"),
                  fIni = campo("FECHA_INI_VIGENCIA"), fFin = campo("FECHA_FIN_VIGENCIA"),
                  fCreador = campo("usuario_creador"), fCreacion = campo("fecha_hora_creacion");
        const int fDescuento = tipo.conDescuento ? campo("DESCUENTO") : -1;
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
            const int enMemoria = t.isNull(row, 0) ? 0 : t.asInteger(row, 0);
            const QVariant lista = art ? listaDePrecios(e, t, row, mPrecios, proveedor) : QVariant();
            const bool nueva = enMemoria <= 0;
            const int id = nueva ? e.nuevoId() : enMemoria;
            FbQuery& h = e.sentencia(nueva ? sqlNueva : sqlGuardada);
            h.paramByName(idPol).setInt(id);
            h.paramByName(QStringLiteral("nombre")).setString(t.asString(row, fNombre));
            h.paramByName(QStringLiteral("proveedor_id")).setInt(proveedor);
            if (art)
                h.paramByName(QStringLiteral("precio_prov_id")).setValue(lista);
            if (tipo.conDescuento)
                h.paramByName(QStringLiteral("descuento")).setValue(t.value(row, fDescuento));
            h.paramByName(QStringLiteral("es_dscto_exclusivo")).setString(bandera(t, row, fExclusivo, "N"));
            h.paramByName(QStringLiteral("habilitada")).setString(bandera(t, row, fHabilitada, "S"));
            // Without a start date the policy has no validity; an open end
            // stays open (null), it is not the zero date.
            const bool conFechas = !t.isNull(row, fIni);
            h.paramByName(QStringLiteral("es_permanente"))
                .setString(bandera(t, row, fPermanente, conFechas ? "N" : "S"));
            h.paramByName(QStringLiteral("fecha_ini_vigencia")).setValue(conFechas ? t.value(row, fIni) : QVariant());
            h.paramByName(QStringLiteral("fecha_fin_vigencia")).setValue(conFechas ? t.value(row, fFin) : QVariant());
            if (!nueva) {
                h.paramByName(QStringLiteral("usuario_creador")).setValue(t.value(row, fCreador));
                h.paramByName(QStringLiteral("fecha_hora_creacion")).setValue(t.value(row, fCreacion));
            }
            h.execQuery();
            h.close();

            for (const DefDetalle& d : tipo.detalles) {
                const MemTable& dt = tabla(d.tabla);
                const int fPol = campoPolitica(dt), fRenglon = campoRenglon(dt);
                QStringList cols {QString::fromLatin1(d.columnaId), idPol};
                for (const auto& [campo, columna] : d.columnas)
                    cols << QString::fromLatin1(columna);
                FbQuery& di = e.sentencia(insercion(QString::fromLatin1(d.tablaBd), cols, parametros(cols)));
                for (int p = 0; p < dt.recordCount(); ++p) {
                    const int r = dt.rowAt(p);
                    if (dt.isNull(r, fPol) || dt.asInteger(r, fPol) != enMemoria)
                        continue;
                    const int propio = dt.isNull(r, fRenglon) ? 0 : dt.asInteger(r, fRenglon);
                    di.paramByName(cols[0]).setInt(propio > 0 ? propio : e.nuevoId());
                    di.paramByName(idPol).setInt(id);
                    for (const auto& [campo, columna] : d.columnas)
                        di.paramByName(QString::fromLatin1(columna)).setValue(dt.value(r, campo));
                    di.execQuery();
                }
                di.close();
            }
        }
    }
}
