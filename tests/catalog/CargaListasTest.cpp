// What each list loader puts in each cell, checked against the database cell
// by cell: per list a table of (grid column, a select reading the same value
// for one record), over every record of the fixture company.
#include "articles/ui/Tfcat_articulos_lista.h"
#include "clients/ui/Tfcat_clientes_lista.h"
#include "platform/Currency.h"
#include "suppliers/ui/Tfcat_proveedores_lista.h"
#include "support/ListasPrueba.h"

#include <QSet>

namespace {

// A grid column and the select that reads its value for the record %1. With
// a field (money, dates) the table's value is compared with the select's
// rather than the text shown.
struct Celda {
    // Grid column read through the model's display text; with `campo` set it is used only to label
    // a failure in the trace, which is why the group check can carry -1.
    int columna;
    const char* select;
    // Left at -1, the cell is compared as shown in the grid; set, the raw table value of that
    // field is compared instead, so formatting of money and dates cannot hide or cause a mismatch.
    int campo = -1;
};

// Values as text: money with its four decimals, dates in ISO form, texts
// without the blanks a CHAR column pads them with; null as empty.
QString texto(const QVariant& v)
{
    // The exact type test matters: only a value stored as Currency gets the four-decimal form,
    // while plain numbers that merely convert to Currency fall through to their ordinary text.
    if (v.canConvert<Currency>() && v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toString();
    // ISO form keeps the comparison free of locale, so a date read from the table and one from the
    // select both become yyyy-MM-dd.
    if (v.metaType() == QMetaType::fromType<QDate>())
        return v.toDate().toString(Qt::ISODate);
    // Trimming drops CHAR padding on both sides, and a null variant yields an empty string, so a
    // null in the database matches an empty cell.
    return v.toString().trimmed();
}

// Fixture that checks a whole list against per-record selects on the company database.
class CargaListas : public PruebaLista {
protected:
    // Loads the list and compares every cell of every record; answers how
    // many distinct non-empty values each column showed.
    std::vector<int> compara(TfListaCatalogo& lista, const std::vector<Celda>& celdas)
    {
        // One set per entry of `celdas`, at the same index, collecting the texts that column
        // showed.
        std::vector<QSet<QString>> distintos(celdas.size());
        // The whole table must be in before walking it, or records still arriving would go
        // unchecked.
        cargaCompleta(lista);
        const MemTable& t = *lista.Tabla;
        EXPECT_GT(t.recordCount(), 0);
        // Positions follow the list's order; `rowAt` maps each to its table row, because the
        // model's display text takes the position while the table's value takes the row.
        for (int pos = 0; pos < t.recordCount(); ++pos) {
            const int row = t.rowAt(pos);
            // The record's id comes from the list's own id field and fills %1 in every select,
            // costing one query per cell per record.
            const int id = t.asInteger(row, lista.Definicion().CampoId);
            for (size_t i = 0; i < celdas.size(); ++i) {
                const Celda& c = celdas[i];
                const QVariant esperado = empresa.valor(QString::fromUtf8(c.select).arg(id));
                SCOPED_TRACE(testing::Message() << "id " << id << " columna " << c.columna);
                const QString visto
                    = c.campo >= 0 ? texto(t.value(row, c.campo)) : lista.Modelo->displayText(pos, c.columna);
                EXPECT_EQ(visto, texto(esperado));
                // Empty values are not counted, so a column that is null everywhere reports zero
                // and fails `discrimina`.
                if (!visto.isEmpty())
                    distintos[i].insert(visto);
            }
        }
        // Counts come back in the order of `celdas`, which `discrimina` relies on to name the
        // offending column.
        std::vector<int> cuantos;
        for (const auto& d : distintos)
            cuantos.push_back(int(d.size()));
        return cuantos;
    }
};

// The data shows a swapped column: every column has values, and more than one.
void discrimina(const std::vector<int>& cuantos, const std::vector<Celda>& celdas, int minimo = 2)
{
    // With the default of two, a column whose values are all equal fails as well, since equal
    // values could come from the wrong source column without any cell differing.
    for (size_t i = 0; i < cuantos.size(); ++i)
        EXPECT_GE(cuantos[i], minimo) << "columna " << celdas[i].columna << " " << celdas[i].select;
}

TEST_F(CargaListas, Articles)
{
    using L = Tfcat_articulos_lista;
    L lista;
    // Column 0 prefers the key with a principal role and falls back to any key; column 8 stands in
    // 1899-12-30 for an article never bought and is compared as a table field, as is the group,
    // which has no grid column.
    const std::vector<Celda> celdas = {
        {0,
         "select coalesce((select first 1 c.clave_articulo from claves_articulos c"
         " join roles_claves_articulos r on r.rol_clave_art_id = c.rol_clave_art_id"
         " where c.articulo_id = %1 and r.es_ppal = 'S'),"
         " (select first 1 clave_articulo from claves_articulos where articulo_id = %1)) from rdb$database"},
        {1, "select nombre from articulos where articulo_id = %1"},
        {2, "select es_almacenable from articulos where articulo_id = %1"},
        {3, "select es_juego from articulos where articulo_id = %1"},
        {4,
         "select case estatus when 'A' then 'Activo' when 'C' then 'Susp. compras' when 'V' then 'Susp. ventas'"
         " when 'S' then 'Susp. compras y ventas' when 'B' then 'Baja' else '' end"
         " from articulos where articulo_id = %1"},
        {5,
         "select l.nombre from articulos a join lineas_articulos l on l.linea_articulo_id = a.linea_articulo_id"
         " where a.articulo_id = %1"},
        {6, "select unidad_compra from articulos where articulo_id = %1"},
        {7, "select unidad_venta from articulos where articulo_id = %1"},
        {8,
         "select coalesce((select fecha_ultima_compra from get_ultcom_art(%1)), date '1899-12-30')"
         " from rdb$database",
         L::FECHA_ULTIMA_COMPRA},
        {-1,
         "select g.nombre from articulos a join lineas_articulos l on l.linea_articulo_id = a.linea_articulo_id"
         " join grupos_lineas g on g.grupo_linea_id = l.grupo_linea_id where a.articulo_id = %1",
         L::GRUPO},
    };
    // Loads, compares and then demands at least two distinct values in every column.
    discrimina(compara(lista, celdas), celdas);
}

TEST_F(CargaListas, Clients)
{
    using L = Tfcat_clientes_lista;
    L lista;
    // Builds a select on the client's principal address for the given column.
    auto dir = [](const char* columna) {
        return QByteArray("select ") + columna + " from dirs_clientes where es_dir_ppal = 'S' and cliente_id = %1";
    };
    // These byte arrays own the texts the entries below point at through `constData`, so they must
    // outlive `celdas` and the comparison.
    const QByteArray rfc = dir("rfc_curp"), email = dir("email"), tel1 = dir("telefono1"), tel2 = dir("telefono2");
    const std::vector<Celda> celdas = {
        {0, "select cliente_id from clientes where cliente_id = %1"},
        {1,
         "select coalesce((select first 1 k.clave_cliente from claves_clientes k"
         " join roles_claves_clientes r on r.rol_clave_cli_id = k.rol_clave_cli_id"
         " where k.cliente_id = %1 and r.es_ppal = 'S'),"
         " (select first 1 clave_cliente from claves_clientes where cliente_id = %1)) from rdb$database"},
        {2, "select nombre from clientes where cliente_id = %1"},
        {3, "select contacto1 from clientes where cliente_id = %1"},
        {4, "select contacto2 from clientes where cliente_id = %1"},
        {5, rfc.constData()},
        {6,
         "select case estatus when 'A' then 'Activo' when 'C' then 'Susp. de crédito'"
         " when 'V' then 'Susp. de ventas' when 'B' then 'Baja' else '' end from clientes where cliente_id = %1"},
        {7, email.constData()},
        {8, "select limite_credito from clientes where cliente_id = %1", L::limite_credito},
        {9, "select m.nombre from clientes c join monedas m on m.moneda_id = c.moneda_id where c.cliente_id = %1"},
        {10,
         "select p.nombre from clientes c join condiciones_pago p on p.cond_pago_id = c.cond_pago_id"
         " where c.cliente_id = %1"},
        {11,
         "select b.nombre from clientes c join cobradores b on b.cobrador_id = c.cobrador_id"
         " where c.cliente_id = %1"},
        {12,
         "select v.nombre from clientes c join vendedores v on v.vendedor_id = c.vendedor_id"
         " where c.cliente_id = %1"},
        {13,
         "select t.nombre from clientes c join tipos_clientes t on t.tipo_cliente_id = c.tipo_cliente_id"
         " where c.cliente_id = %1"},
        {14,
         "select z.nombre from clientes c join zonas_clientes z on z.zona_cliente_id = c.zona_cliente_id"
         " where c.cliente_id = %1"},
        {15, tel1.constData()},
        {16, tel2.constData()},
    };
    // Few clients have a second telephone: give every one its own.
    empresa.ejecuta({"update dirs_clientes set telefono2 = 'T2-' || cliente_id where es_dir_ppal = 'S'"});
    // The update has already run before `compara` loads the list, so the second telephone read by
    // the grid and by the select is the new per-client value.
    discrimina(compara(lista, celdas), celdas);
}

TEST_F(CargaListas, Suppliers)
{
    using L = Tfcat_proveedores_lista;
    L lista;
    // Column 9 maps each supplier status code to its label, mirroring what the grid shows.
    const std::vector<Celda> celdas = {
        {0, "select proveedor_id from proveedores where proveedor_id = %1"},
        {1,
         "select coalesce((select first 1 c.clave_prov from claves_proveedores c"
         " join roles_claves_proveedores r on r.rol_clave_prov_id = c.rol_clave_prov_id"
         " where c.proveedor_id = %1 and r.es_ppal = 'S'),"
         " (select first 1 clave_prov from claves_proveedores where proveedor_id = %1)) from rdb$database"},
        {2, "select nombre from proveedores where proveedor_id = %1"},
        {3, "select contacto1 from proveedores where proveedor_id = %1"},
        {4, "select contacto2 from proveedores where proveedor_id = %1"},
        {5, "select telefono1 from proveedores where proveedor_id = %1"},
        {6, "select telefono2 from proveedores where proveedor_id = %1"},
        {7, "select email from proveedores where proveedor_id = %1"},
        {8, "select rfc_curp from proveedores where proveedor_id = %1"},
        {9,
         "select case estatus when 'N' then 'Activo' when 'D' then 'Tomar descuento' when 'R' then 'Susp. pagos'"
         " when 'S' then 'Susp. compras' when 'B' then 'Baja' else '' end from proveedores where proveedor_id = %1"},
        {10,
         "select m.nombre from proveedores p join monedas m on m.moneda_id = p.moneda_id where p.proveedor_id = %1"},
        {11,
         "select t.nombre from proveedores p join tipos_prov t on t.tipo_prov_id = p.tipo_prov_id"
         " where p.proveedor_id = %1"},
    };
    // Gives each supplier its own second contact and telephone before the load, so those columns
    // show at least two values.
    empresa.ejecuta({"update proveedores set contacto2 = 'C2-' || proveedor_id, telefono2 = 'T2-' || proveedor_id"});
    discrimina(compara(lista, celdas), celdas);
}

} // namespace
