/*
 * Describes the client list for its generic list base. definicion() builds a DefinicionLista,
 * handed to the ListaConEditor base in the constructor, that gives the in-memory table's 23 fields
 * in the order of the Campo enum, the grid columns in a different order, the four statuses, the
 * search modes, the indexes and a banner. Consulta supplies the select whose columns come back in
 * that same field order. mCliente is bound to the base's table and mClientecliente_id to its
 * cliente_id field.
 */
#include "clients/ui/Tfcat_clientes_lista.h"


namespace {

using C = Tfcat_clientes_lista;

DefinicionLista definicion()
{
    // Four statuses, each given as a code, a name and a filter text; the same list feeds the
    // estatus column's text and d.Estatus.
    const std::vector<EstatusCatalogo> estatus = {
        {"A", "Activo", "Solo activos"},
        {"C", "Susp. de crédito", "Solo suspensión de crédito"},
        {"V", "Susp. de ventas", "Solo suspensión de ventas"},
        {"B", "Baja", "Solo baja"},
    };
    DefinicionLista d;
    d.Cual = Catalogo::Clientes;
    d.Caption = QStringLiteral("Clientes");
    d.NombreTabla = QStringLiteral("mCliente");
    d.TablaConsulta = QStringLiteral("clientes");
    // Texts as wide as their database columns, so that none is cut.
    d.Campos = {
        CampoLista("cliente_id", FieldType::Integer),
        CampoLista("clave_cliente", FieldType::String, 20),
        CampoLista("nombre", FieldType::String, 150),
        CampoLista("contacto1", FieldType::String, 50),
        CampoLista("contacto2", FieldType::String, 50),
        CampoLista("estatus", FieldType::String, 20, true),
        CampoLista("limite_credito", FieldType::Money),
        CampoLista("moneda_id", FieldType::Integer),
        CampoLista("moneda", FieldType::String, 30, true),
        CampoLista("cond_pago_id", FieldType::Integer),
        CampoLista("condicion", FieldType::String, 50, true),
        CampoLista("tipo_cliente_id", FieldType::Integer),
        CampoLista("tipo", FieldType::String, 50, true),
        CampoLista("zona_cliente_id", FieldType::Integer),
        CampoLista("zona", FieldType::String, 50, true),
        CampoLista("cobrador_id", FieldType::Integer),
        CampoLista("cobrador", FieldType::String, 50, true),
        CampoLista("vendedor_id", FieldType::Integer),
        CampoLista("vendedor", FieldType::String, 50, true),
        CampoLista("telefono1", FieldType::String, 35),
        CampoLista("telefono2", FieldType::String, 35),
        CampoLista("email", FieldType::String, 200),
        CampoLista("rfc_curp", FieldType::String, 20),
    };
    // Titles pair with d.Campos by position, 23 of each: the id fields at positions 0, 7, 9, 11,
    // 13, 15 and 17 get empty titles, and titulos[8], "Moneda", goes to the moneda field.
    const char* titulos[] = {"", "Clave", "Nombre", "Contacto 1", "Contacto 2", "Estatus", "Límite de crédito",
                             "", "Moneda", "", "Condición", "", "Tipo", "", "Zona", "", "Cobrador", "",
                             "Vendedor", "Teléfono 1", "Teléfono 2", "Email", "RFC"};
    // Reads titulos[i] for every field, so the array needs at least as many entries as d.Campos; a
    // field added to the list needs its title at the same position.
    for (size_t i = 0; i < d.Campos.size(); ++i)
        d.Campos[i].label = QString::fromUtf8(titulos[i]);

    // The status column's text comes from TextoEstatus, given the field index C::estatus (5) and
    // the four statuses above.
    GridColumn est = ColumnaLista("estatus", QStringLiteral("Estatus"));
    est.text = TfListaCatalogo::TextoEstatus(C::estatus, estatus);
    GridColumn limite = ColumnaLista("limite_credito", QStringLiteral("Límite de crédito"), 110);
    // With this pattern a limit of 12500 shows as $12,500.00.
    limite.format = QStringLiteral("$#,##0.00");
    // The grid order differs from the fields: RFC is column 5 here but field 22. cliente_id,
    // telefono1 and telefono2 get width -1 and false; the other id fields have no column at all.
    d.Columnas = {
        ColumnaLista("cliente_id", QStringLiteral("cliente_id"), -1, false),
        ColumnaLista("clave_cliente", QStringLiteral("Clave"), 90),
        ColumnaLista("nombre", QStringLiteral("Nombre"), 252),
        ColumnaLista("contacto1", QStringLiteral("Contacto 1"), 120),
        ColumnaLista("contacto2", QStringLiteral("Contacto 2"), 120),
        ColumnaLista("rfc_curp", QStringLiteral("RFC"), 110),
        est,
        ColumnaLista("email", QStringLiteral("Email"), 160),
        limite,
        ColumnaLista("moneda", QStringLiteral("Moneda"), 100),
        ColumnaLista("condicion", QStringLiteral("Condición"), 100),
        ColumnaLista("cobrador", QStringLiteral("Cobrador"), 100),
        ColumnaLista("vendedor", QStringLiteral("Vendedor"), 100),
        ColumnaLista("tipo", QStringLiteral("Tipo"), 100),
        ColumnaLista("zona", QStringLiteral("Zona"), 100),
        ColumnaLista("telefono1", QStringLiteral("Teléfono 1"), -1, false),
        ColumnaLista("telefono2", QStringLiteral("Teléfono 2"), -1, false),
    };
    // Column 1 of Columnas is clave_cliente.
    d.ColumnaClave = 1;
    d.CampoId = C::cliente_id;
    d.CampoClave = C::clave_cliente;
    d.CampoEstatus = C::estatus;
    d.Estatus = estatus;
    // Each mode gives a label, a column index in Columnas and a field of the Campo enum: RFC is
    // column 5 and field C::rfc_curp (22), Nombre column 2 and field 2. A change to Columnas must
    // keep these column indexes in step.
    d.Modos = {{{QStringLiteral("&Clave"), 1, C::clave_cliente},
                {QStringLiteral("&RFC"), 5, C::rfc_curp},
                {QStringLiteral("&Nombre"), 2, C::nombre}}};
    // Each index name paired with the field it is on.
    d.Indices = {{"iID", "cliente_id"}, {"iNombre", "nombre"}, {"iClave", "clave_cliente"}, {"irfc_curp", "rfc_curp"}};
    d.Banner = QStringLiteral("Para consolidar seleccione varios clientes, puede usar SHIFT + Flechas o CTRL + "
                              "Click y luego oprima Enter");
    d.PasoBanner = 1;
    return d;
}

} // namespace

// The base is built first from definicion(), so Tabla already exists when mCliente binds to it;
// mClientecliente_id is then the cliente_id field of that table.
Tfcat_clientes_lista::Tfcat_clientes_lista(QWidget* parent)
    : ListaConEditor(definicion(), parent)
    , mCliente(*Tabla)
    , mClientecliente_id(Tabla, cliente_id)
{
    setObjectName(QStringLiteral("Tfcat_clientes_lista"));
}

// Returns the select line by line; its columns come in the order of d.Campos and the Campo enum,
// which field positions rely on. clave_cliente is the client's first key ordered by es_ppal
// descending, so a key of a main role comes first, and is null for a client without keys. The left
// joins keep clients whose currency, terms, type, zone, collector or seller is unset, with null
// names.
QStringList Tfcat_clientes_lista::Consulta()
{
    return {
        QStringLiteral("select c.cliente_id,"),
        QStringLiteral("  (select first 1 k.clave_cliente from claves_clientes k"),
        QStringLiteral("   join roles_claves_clientes r on r.rol_clave_cli_id=k.rol_clave_cli_id"),
        QStringLiteral("   where c.cliente_id=k.cliente_id"),
        QStringLiteral("   order by r.es_ppal desc) as clave_cliente,"),
        QStringLiteral("  c.nombre, contacto1, contacto2, estatus, limite_credito,"),
        QStringLiteral("  m.moneda_id, m.nombre as moneda, c.cond_pago_id, p.nombre as condicion,"),
        QStringLiteral("  t.tipo_cliente_id, t.nombre as tipo, c.zona_cliente_id, z.nombre as zona,"),
        QStringLiteral("  c.cobrador_id, b.nombre as cobrador, c.vendedor_id, v.nombre as vendedor,"),
        QStringLiteral("  telefono1, telefono2, email, rfc_curp"),
        QStringLiteral("FROM clientes c"),
        QStringLiteral("LEFT JOIN dirs_clientes d ON c.cliente_id=d.cliente_id and es_dir_ppal='S'"),
        QStringLiteral("LEFT JOIN monedas m ON m.moneda_id=c.moneda_id"),
        QStringLiteral("LEFT JOIN condiciones_pago p on p.cond_pago_id=c.cond_pago_id"),
        QStringLiteral("LEFT JOIN tipos_clientes t ON t.tipo_cliente_id=c.tipo_cliente_id"),
        QStringLiteral("LEFT JOIN zonas_clientes z ON z.zona_cliente_id=c.zona_cliente_id"),
        QStringLiteral("LEFT JOIN cobradores b ON b.cobrador_id=c.cobrador_id"),
        QStringLiteral("LEFT JOIN vendedores v ON v.vendedor_id=c.vendedor_id"),
    };
}

