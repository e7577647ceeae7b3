/*
 * Describes the supplier list to the generic list-with-editor and supplies its query. definicion
 * assembles the fields, columns, status codes, search modes and indices on each construction. The
 * constructor passes it to ListaConEditor, then binds mProv and its ID field to the table the base
 * creates. Consulta's column names are the field names of Campos, and the Campo enum numbers those
 * fields in the same order.
 */
#include "suppliers/ui/Tfcat_proveedores_lista.h"


namespace {

using P = Tfcat_proveedores_lista;

DefinicionLista definicion()
{
    // Each status is a one-letter stored code, its caption and its filter label. The same vector
    // feeds the status column's text and d.Estatus.
    const std::vector<EstatusCatalogo> estatus = {
        {"N", "Activo", "Solo activos"},
        {"D", "Tomar descuento", "Solo siempre tomar descuento"},
        {"R", "Susp. pagos", "Solo suspensión de pagos"},
        {"S", "Susp. compras", "Solo suspensión de compras"},
        {"B", "Baja", "Solo baja"},
    };
    DefinicionLista d;
    d.Cual = Catalogo::Proveedores;
    d.Caption = QStringLiteral("Proveedores");
    d.NombreTabla = QStringLiteral("mProv");
    d.TablaConsulta = QStringLiteral("proveedores");
    // Texts as wide as their database columns, so that none is cut.
    d.Campos = {
        CampoLista("proveedor_id", FieldType::Integer),
        CampoLista("clave_prov", FieldType::String, 20),
        CampoLista("nombre", FieldType::String, 150),
        CampoLista("contacto1", FieldType::String, 50),
        CampoLista("contacto2", FieldType::String, 50),
        CampoLista("telefono1", FieldType::String, 35),
        CampoLista("telefono2", FieldType::String, 35),
        CampoLista("email", FieldType::String, 200),
        CampoLista("rfc_curp", FieldType::String, 20),
        CampoLista("estatus", FieldType::String, 20, true),
        CampoLista("moneda", FieldType::String, 30, true),
        CampoLista("tipo", FieldType::String, 50, true),
    };
    // The status column's text comes from TextoEstatus over the estatus field and the codes above.
    GridColumn est = ColumnaLista("estatus", QStringLiteral("Estatus"), 138);
    est.text = TfListaCatalogo::TextoEstatus(P::estatus, estatus);
    d.Columnas = {
        ColumnaLista("proveedor_id", QStringLiteral("proveedor_id"), -1, false),
        ColumnaLista("clave_prov", QStringLiteral("Clave"), 90),
        ColumnaLista("nombre", QStringLiteral("Nombre"), 349),
        ColumnaLista("contacto1", QStringLiteral("Contacto1"), 120),
        ColumnaLista("contacto2", QStringLiteral("Contacto 2"), 120),
        ColumnaLista("telefono1", QStringLiteral("Teléfono 1"), 100),
        ColumnaLista("telefono2", QStringLiteral("Teléfono 2"), 100),
        ColumnaLista("email", QStringLiteral("Email"), 160),
        ColumnaLista("rfc_curp", QStringLiteral("RFC"), 110),
        est,
        ColumnaLista("moneda", QStringLiteral("Moneda"), 100),
        ColumnaLista("tipo", QStringLiteral("Tipo"), 100),
    };
    // Column indexes count in Columnas: 1 is clave_prov, 2 nombre and 8 rfc_curp. The search modes
    // below pair these same numbers with their fields.
    d.ColumnaClave = 1;
    d.CampoId = P::proveedor_id;
    d.CampoClave = P::clave_prov;
    d.CampoEstatus = P::estatus;
    d.Estatus = estatus;
    d.Modos = {{{QStringLiteral("&Clave"), 1, P::clave_prov},
                {QStringLiteral("&RFC"), 8, P::rfc_curp},
                {QStringLiteral("&Nombre"), 2, P::nombre}}};
    d.Indices = {{"iID", "proveedor_id"}, {"iNombre", "nombre"}, {"iClave", "clave_prov"}, {"irfc_curp", "rfc_curp"}};
    d.Banner = QStringLiteral("Para consolidar seleccione varios proveedores, puede usar SHIFT + Flechas o CTRL + "
                              "Click y luego oprima Enter");
    d.PasoBanner = 1;
    return d;
}

} // namespace

// The base is built first from definicion(), so Tabla exists when mProv and mProvproveedor_id are
// bound to it.
Tfcat_proveedores_lista::Tfcat_proveedores_lista(QWidget* parent)
    : ListaConEditor(definicion(), parent)
    , mProv(*Tabla)
    , mProvproveedor_id(Tabla, proveedor_id)
{
    setObjectName(QStringLiteral("Tfcat_proveedores_lista"));
}

QStringList Tfcat_proveedores_lista::Consulta()
{
    // The list shows one key per supplier: the subquery orders the supplier's keys by their role's
    // es_ppal, highest first, and keeps the first. Suppliers without keys get a null clave_prov.
    // The left joins keep suppliers with no currency or type, with null moneda and tipo.
    return {
        QStringLiteral("select"),
        QStringLiteral("  (select first 1 clave_prov from claves_proveedores c"),
        QStringLiteral("   join roles_claves_proveedores r on r.rol_clave_prov_id=c.rol_clave_prov_id"),
        QStringLiteral("   where c.proveedor_id=p.proveedor_id"),
        QStringLiteral("   order by r.es_ppal desc) as clave_prov,"),
        QStringLiteral("  p.proveedor_id,"),
        QStringLiteral("  p.nombre,"),
        QStringLiteral("  contacto1,"),
        QStringLiteral("  contacto2,"),
        QStringLiteral("  telefono1,"),
        QStringLiteral("  telefono2,"),
        QStringLiteral("  email,"),
        QStringLiteral("  rfc_curp,"),
        QStringLiteral("  estatus,"),
        QStringLiteral("  m.nombre as moneda,"),
        QStringLiteral("  t.nombre as tipo"),
        QStringLiteral("FROM proveedores p LEFT JOIN monedas m on p.moneda_id=m.moneda_id"),
        QStringLiteral("LEFT JOIN tipos_prov t on t.tipo_prov_id=p.tipo_prov_id"),
    };
}

