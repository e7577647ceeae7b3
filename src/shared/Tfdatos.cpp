/*
 * Builds the article editor's memory tables in the constructor (fields, indexes and field
 * defaults) and fills the reference lists from the company database through one read query made on
 * first use. Most database loaders go through cargaConDefecto, which empties a list, copies each
 * row in by column position and returns the flagged default row's identifier. CargaRolesClaves,
 * CargaImpuestos and CargaMonedas then write that identifier into a field default of the article's
 * working tables, and precios_empresa does the same for the price list. datos() hands out the
 * module installed by setDatos, else one of its own.
 */
#include "shared/Tfdatos.h"

#include "platform/Firebird.h"
#include "session/Sesion.h"

namespace {

// Module installed by setDatos, which datos() prefers. The destructor clears it when that module
// is destroyed, so datos() falls back to its own module instead of returning a dead one.
Tfdatos* g_instalado = nullptr;

// Two-column list: ID, an integer or a one-character text for the fixed code lists, and a
// 50-character Nombre. The list is then opened empty.
void defineLista(MemTable& t, FieldType tipoId)
{
    t.addField(QStringLiteral("ID"), tipoId, tipoId == FieldType::String ? 1 : 0);
    t.addField(QStringLiteral("Nombre"), FieldType::String, 50);
    t.open();
}

// Closing and reopening empties t. Each pair becomes ID and Nombre in the order given, and the
// cursor returns to the first row so a bound box starts on it.
void filas(MemTable& t, const std::vector<std::pair<QString, QString>>& valores)
{
    t.close();
    t.open();
    for (const auto& [id, nombre] : valores)
        t.appendRecord({id, nombre});
    t.first();
}

} // namespace

Tfdatos::Tfdatos(QObject* parent)
    : QObject(parent)
{
    // Gives each table its member name as objectName, so any message or lookup that goes by a
    // table's objectName finds a readable name.
    const std::pair<MemTable*, const char*> nombres[]
        = {{&mLineas, "mLineas"},   {&mRolesClaves, "mRolesClaves"},       {&mImpuestos, "mImpuestos"},
           {&mMonedas, "mMonedas"}, {&mPreciosEmpresa, "mPreciosEmpresa"}, {&mAlmacenes, "mAlmacenes"},
           {&mEstatus, "mEstatus"}, {&mPedimentos, "mPedimentos"},         {&mClaves, "mClaves"},
           {&mPrecios, "mPrecios"}, {&mImpuestosArt, "mImpuestosArt"},     {&mNivelesInventario, "mNivelesInventario"}};
    for (const auto& [t, n] : nombres)
        t->setObjectName(QString::fromLatin1(n));

    mLineas.addField(QStringLiteral("linea_id"), FieldType::Integer);
    mLineas.addField(QStringLiteral("nombre"), FieldType::String, 50);
    mLineas.addField(QStringLiteral("predeterminado"), FieldType::String, 1);
    mLineas.addIndex(QStringLiteral("nombre"), QStringLiteral("nombre"));
    mLineas.open();
    // The index is selected only after open, and it keeps the list ordered by nombre; CargaLineas'
    // select has no ORDER BY.
    mLineas.setIndexName(QStringLiteral("nombre"));

    mRolesClaves.addField(QStringLiteral("ID"), FieldType::Integer);
    mRolesClaves.addField(QStringLiteral("Nombre"), FieldType::String, 50);
    mRolesClaves.addField(QStringLiteral("Principal"), FieldType::String, 1);
    mRolesClaves.addIndex(QStringLiteral("Nombre"), QStringLiteral("Nombre"));
    mRolesClaves.open();
    mRolesClaves.setIndexName(QStringLiteral("Nombre"));

    for (MemTable* t : {&mImpuestos, &mMonedas, &mPreciosEmpresa, &mAlmacenes})
        defineLista(*t, FieldType::Integer);
    for (MemTable* t : {&mEstatus, &mPedimentos})
        defineLista(*t, FieldType::String);

    mClaves.addField(QStringLiteral("clave_articulo_id"), FieldType::Integer);
    mClaves.addField(QStringLiteral("clave"), FieldType::String, 20);
    mClaves.addField(QStringLiteral("rol_id"), FieldType::Integer);
    mClaves.open();

    mPrecios.addField(QStringLiteral("PrecioArticuloID"), FieldType::Integer);
    mPrecios.addField(QStringLiteral("PrecioEmpresaID"), FieldType::Integer);
    mPrecios.addField(QStringLiteral("Precio"), FieldType::Money);
    mPrecios.addField(QStringLiteral("Moneda"), FieldType::Integer);
    mPrecios.addField(QStringLiteral("Margen"), FieldType::Float);
    mPrecios.addField(QStringLiteral("UltCambio"), FieldType::DateTime);
    // The index is unique on the price list, so it allows one price row per price list of the
    // article.
    mPrecios.addIndex(QStringLiteral("PrecioEmpresa"), QStringLiteral("PrecioEmpresaID"), MemTable::Unique);
    // Defaults are set by field position: 2 is Precio (an empty Currency) and 4 is Margen.
    // Positions 1 (price list) and 3 (currency) get their defaults from precios_empresa and
    // CargaMonedas.
    mPrecios.setDefaultValue(2, QVariant::fromValue(Currency()));
    mPrecios.setDefaultValue(4, 0.0);
    mPrecios.open();

    mImpuestosArt.addField(QStringLiteral("ID"), FieldType::Integer);
    mImpuestosArt.addField(QStringLiteral("impuesto_id"), FieldType::Integer);
    mImpuestosArt.addIndex(QStringLiteral("Impuesto"), QStringLiteral("impuesto_id"), MemTable::Unique);
    mImpuestosArt.open();

    mNivelesInventario.addField(QStringLiteral("ID"), FieldType::Integer);
    mNivelesInventario.addField(QStringLiteral("articulo_id"), FieldType::Integer);
    mNivelesInventario.addField(QStringLiteral("almacen_id"), FieldType::Integer);
    mNivelesInventario.addField(QStringLiteral("localizacion"), FieldType::String, 15);
    mNivelesInventario.addField(QStringLiteral("inv_maximo"), FieldType::Float);
    mNivelesInventario.addField(QStringLiteral("p_reorden"), FieldType::Float);
    mNivelesInventario.addField(QStringLiteral("inv_minimo"), FieldType::Float);
    mNivelesInventario.addIndex(QStringLiteral("Almacen"), QStringLiteral("almacen_id"), MemTable::Unique);
    // Field 0 (ID) defaults to -1, so every level row added here carries -1 until it is given
    // another identifier.
    mNivelesInventario.setDefaultValue(0, -1);
    mNivelesInventario.open();
}

Tfdatos::~Tfdatos()
{
    if (g_instalado == this)
        g_instalado = nullptr;
}

// Made on the first call rather than in the constructor, so the session's database and read
// transaction are needed only when a query first runs. Every loader shares this one query.
FbQuery& Tfdatos::Query()
{
    if (!m_query) {
        m_query = std::make_unique<FbQuery>(sesion().fbDatabase, sesion().fbViewTrans);
        m_query->setName(QStringLiteral("Query"));
        m_query->setAutoStart(true);
        m_query->setTrimTrailing(true);
    }
    return *m_query;
}

// Column 0 is read as the integer ID and column 1 as the name. conBandera means t has a third
// field to keep the flag (mLineas, mRolesClaves). hayBandera means the select returns one.
// mImpuestos gets only two fields but still yields its default, while mAlmacenes has no flag and
// returns 0.
int Tfdatos::cargaConDefecto(MemTable& t, const QStringList& sql)
{
    FbQuery& q = Query();
    q.close();
    q.setSql(sql);
    q.execQuery();
    t.close();
    t.open();
    int defecto = 0;
    {
        // Updates to t are suspended while appending. The scope resumes them on leaving, also when
        // a read throws.
        MemUpdateScope suspende(t);
        const bool conBandera = t.fieldCount() > 2;
        const bool hayBandera = q.fieldCount() > 2;
        // Worked example: rows (3,"S"), (5,""), (7,"S ") give 7, because the flag is trimmed
        // before the comparison.
        for (; !q.eof(); q.next()) {
            const int id = q.asInteger(0);
            const QString bandera = hayBandera ? q.asString(2).trimmed() : QString();
            if (conBandera)
                t.appendRecord({id, q.asString(1), bandera});
            else
                t.appendRecord({id, q.asString(1)});
            // Several rows may carry the flag: the last one read wins.
            if (bandera == QLatin1String("S"))
                defecto = id;
        }
    }
    q.close();
    t.first();
    return defecto;
}

void Tfdatos::CargaAlmacenes()
{
    cargaConDefecto(
        mAlmacenes,
        {QStringLiteral("SELECT almacen_id, nombre"), QStringLiteral("FROM almacenes"), QStringLiteral("ORDER BY 2")});
}

void Tfdatos::CargaLineas()
{
    // Its default line is kept in m_linea for LineaPredeterminada(); 0 when no row has es_predet
    // "S".
    m_linea = cargaConDefecto(
        mLineas,
        {QStringLiteral("SELECT linea_articulo_id, nombre, es_predet"), QStringLiteral("FROM lineas_articulos")});
}

void Tfdatos::CargaRolesClaves()
{
    m_rol = cargaConDefecto(
        mRolesClaves,
        {QStringLiteral("SELECT rol_clave_art_id, nombre, es_ppal"), QStringLiteral("FROM roles_claves_articulos")});
    // New key rows then get the principal role. When no role is flagged, the default is Null and
    // rol_id stays empty instead of 0.
    mClaves.setDefaultValue(2, m_rol > 0 ? QVariant(m_rol) : QVariant());
}

void Tfdatos::CargaImpuestos()
{
    m_impuesto = cargaConDefecto(
        mImpuestos, {QStringLiteral("SELECT impuesto_id, nombre, es_predet"), QStringLiteral("FROM impuestos")});
    // New tax rows of the article get the default tax in impuesto_id (field 1), or Null when no
    // tax is flagged.
    mImpuestosArt.setDefaultValue(1, m_impuesto > 0 ? QVariant(m_impuesto) : QVariant());
}

void Tfdatos::CargaMonedas()
{
    m_moneda = cargaConDefecto(mMonedas,
                               {QStringLiteral("SELECT moneda_id, nombre, es_predet"), QStringLiteral("FROM monedas")});
    // Field 3 (Moneda) of new price rows becomes the default currency, or Null when none is
    // flagged.
    mPrecios.setDefaultValue(3, m_moneda > 0 ? QVariant(m_moneda) : QVariant());
}

void Tfdatos::precios_empresa()
{
    FbQuery& q = Query();
    q.close();
    q.setSql({QStringLiteral("SELECT precio_empresa_id, nombre, posicion"), QStringLiteral("FROM precios_empresa")});
    q.execQuery();
    mPreciosEmpresa.close();
    mPreciosEmpresa.open();
    // Reset on each load, so a table that has become empty leaves 0 rather than an earlier
    // identifier.
    iPrecioEmpresaID = 0;
    {
        MemUpdateScope suspende(mPreciosEmpresa);
        for (; !q.eof(); q.next()) {
            const int id = q.asInteger(0);
            if (iPrecioEmpresaID == 0)
                iPrecioEmpresaID = id;
            mPreciosEmpresa.appendRecord({id, q.asString(1)});
        }
    }
    q.close();
    mPreciosEmpresa.first();
    // Set once for the session: the first load decides.
    if (iPrecioEmpresaID > 0 && mPrecios.fieldDef(1).defaultValue.isNull())
        mPrecios.setDefaultValue(1, iPrecioEmpresaID);
    // Margen and Precio defaults are restated here, next to the price-list default, after each
    // reload.
    mPrecios.setDefaultValue(4, 0.0);
    mPrecios.setDefaultValue(2, QVariant::fromValue(Currency()));
}

void Tfdatos::CargaEstatus()
{
    filas(mEstatus,
          {{QStringLiteral("A"), QStringLiteral("Activo")},
           {QStringLiteral("C"), QStringLiteral("Suspensión de compras")},
           {QStringLiteral("V"), QStringLiteral("Suspensión de ventas")},
           {QStringLiteral("S"), QStringLiteral("Susp. de compras y ventas")},
           {QStringLiteral("B"), QStringLiteral("Baja")}});
}

void Tfdatos::CargaPedimentos()
{
    filas(mPedimentos,
          {{QStringLiteral("N"), QStringLiteral("Algunas veces importado")},
           {QStringLiteral("S"), QStringLiteral("Siempre importado")}});
}

// The loaders share the one query and each closes it before returning, so they run strictly one
// after another.
void Tfdatos::CargaReferencias()
{
    CargaAlmacenes();
    CargaLineas();
    CargaRolesClaves();
    CargaImpuestos();
    CargaMonedas();
    precios_empresa();
    CargaEstatus();
    CargaPedimentos();
}

// An installed module wins. The session's own module is made on the first call and is never
// deleted, and setDatos(nullptr) makes datos() return it again.
Tfdatos& datos()
{
    if (g_instalado)
        return *g_instalado;
    static Tfdatos* propio = new Tfdatos; // lives for the session, as the program does
    return *propio;
}

void setDatos(Tfdatos* d)
{
    g_instalado = d;
}
