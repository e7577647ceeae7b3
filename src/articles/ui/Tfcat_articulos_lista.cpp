/*
 * Describes the article list to the catalogue list framework: its fields, its visible columns, how
 * the select's columns map to fields, status codes, search modes and indices. It also supplies the
 * select itself. Each row read has a null last-purchase date replaced by FechaCero, which the
 * column then shows as "-". As a picker, PreparaSelector hides most columns and stores a callback;
 * Agrega passes that callback the current article with quantity 1. SeleccionaArticulos shows a
 * picker in its own modal dialog.
 */
#include "articles/ui/Tfcat_articulos_lista.h"

#include "platform/Firebird.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalRunner.h"
#include "util/FechaUtil.h"
#include "shared/Funciones.h"

#include <QCheckBox>
#include <QFrame>
#include <QVBoxLayout>

namespace {

// A null date reads as the zero date: "-" in the list.
const QDate FechaCero(1899, 12, 30);

// Builds the status table once, on first call. Each entry holds a code, the text shown in the
// column, and the filter's caption. The same vector feeds the column text and d.Estatus.
const std::vector<EstatusCatalogo>& estatus()
{
    static const std::vector<EstatusCatalogo> e = {
        {"A", "Activo", "Solo activos"},
        {"C", "Susp. compras", "Solo suspensión de compras"},
        {"V", "Susp. ventas", "Solo suspensión de ventas"},
        {"S", "Susp. compras y ventas", "Solo susp. de compras y ventas"},
        {"B", "Baja", "Solo baja"},
    };
    return e;
}

DefinicionLista definicion()
{
    using C = Tfcat_articulos_lista;
    DefinicionLista d;
    d.Cual = Catalogo::Articulos;
    d.Caption = QStringLiteral("Artículos");
    d.NombreTabla = QStringLiteral("mArt");
    // The fields must stay in the order of the header's Campo enum, because constants such as
    // C::LINEA and C::ESTATUS index this vector.
    d.Campos = {
        CampoLista("ARTICULO_ID", FieldType::Integer),
        CampoLista("CLAVE_ARTICULO", FieldType::String, 300),
        CampoLista("NOMBRE", FieldType::String, 100),
        CampoLista("ES_ALMACENABLE", FieldType::String, 1, true),
        CampoLista("ES_JUEGO", FieldType::String, 1, true),
        CampoLista("ESTATUS", FieldType::String, 1, true),
        CampoLista("LINEA", FieldType::String, 50, true),
        // As wide as the database's columns: five characters cut "CUBETA".
        CampoLista("UNIDAD_VENTA", FieldType::String, 20, true),
        CampoLista("UNIDAD_COMPRA", FieldType::String, 20, true),
        CampoLista("FECHA_ULTIMA_COMPRA", FieldType::Date),
        CampoLista("GRUPO", FieldType::String, 50, true),
    };
    // The select names the key "clave" and the line and group "nombre".
    d.ColumnasConsulta = {{C::CLAVE_ARTICULO, 0}, {C::LINEA, 9}, {C::GRUPO, 10}};
    d.TablaConsulta = QStringLiteral("articulos");
    GridColumn est = ColumnaLista("ESTATUS", QStringLiteral("Estatus"), 140);
    // The status column shows the name matching the row's ESTATUS code from estatus() instead of
    // the one-letter code.
    est.text = TfListaCatalogo::TextoEstatus(C::ESTATUS, estatus());
    GridColumn ultima = ColumnaLista("FECHA_ULTIMA_COMPRA", QStringLiteral("Últ.Compra"), 75);
    ultima.text = &C::TextoUltimaCompra;
    d.Columnas = {
        ColumnaLista("CLAVE_ARTICULO", QStringLiteral("Clave"), 100),
        ColumnaLista("NOMBRE", QStringLiteral("Artículo"), 400),
        ColumnaLista("ES_ALMACENABLE", QStringLiteral("Alm")),
        ColumnaLista("ES_JUEGO", QStringLiteral("Jgo")),
        est,
        ColumnaLista("LINEA", QStringLiteral("Línea"), 200),
        ColumnaLista("UNIDAD_COMPRA", QStringLiteral("U. Compra"), 60),
        ColumnaLista("UNIDAD_VENTA", QStringLiteral("U. Venta"), 60),
        ultima,
    };
    d.ColumnaClave = 0;
    d.CampoId = C::ARTICULO_ID;
    d.CampoClave = C::CLAVE_ARTICULO;
    d.CampoEstatus = C::ESTATUS;
    d.Estatus = estatus();
    // Each mode gives a caption, an index into d.Columnas and a field. For example, "&Línea"
    // points at column 5, which is Línea in the list above, and at field LINEA.
    d.Modos = {{{QStringLiteral("Cla&ve"), 0, C::CLAVE_ARTICULO},
                {QStringLiteral("&Línea"), 5, C::LINEA},
                {QStringLiteral("&Nombre"), 1, C::NOMBRE}}};
    d.Indices = {{"iID", "ARTICULO_ID"}, {"iArticulo", "NOMBRE"}, {"iClave", "CLAVE_ARTICULO"}, {"iLin", "LINEA"}};
    d.Banner = QStringLiteral("Para consolidar seleccione varios artículos, puede usar SHIFT + Flechas o CTRL + "
                              "Click y luego oprima Enter");
    d.PasoBanner = 2;
    return d;
}

} // namespace

// mArt and mArtARTICULO_ID are initialised after the base, so Tabla already holds the table that
// definition() described.
Tfcat_articulos_lista::Tfcat_articulos_lista(QWidget* parent)
    : ListaConEditor(definicion(), parent)
    , mArt(*Tabla)
    , mArtARTICULO_ID(Tabla, ARTICULO_ID)
{
    setObjectName(QStringLiteral("Tfcat_articulos_lista"));
}

// The null test comes before the zero test. A row that still holds null shows nothing, while a row
// that LeeRenglon set to FechaCero shows "-".
QString Tfcat_articulos_lista::TextoUltimaCompra(const MemTable& T, int Row)
{
    if (T.isNull(Row, FECHA_ULTIMA_COMPRA))
        return {};
    if (T.asDouble(Row, FECHA_ULTIMA_COMPRA) == 0)
        return QStringLiteral("-");
    return FechaTexto(T.asDate(Row, FECHA_ULTIMA_COMPRA));
}

QStringList Tfcat_articulos_lista::Consulta()
{
    return ConsultaArticulos();
}

// Returns eleven columns, in this order: key, id, name, storable, kit, status, sale unit, purchase
// unit, last purchase, line name, group name. The key is the article's first key once sorted by
// es_ppal descending, so a principal role's key comes first.
QStringList Tfcat_articulos_lista::ConsultaArticulos()
{
    QStringList sql = {
        QStringLiteral("select"),
        QStringLiteral("(select first 1 clave_articulo"),
        QStringLiteral("from claves_articulos c"),
        QStringLiteral("join roles_claves_articulos r on r.rol_clave_art_id=c.rol_clave_art_id"),
        QStringLiteral("where c.articulo_id=a.articulo_id"),
        QStringLiteral("order by r.es_ppal desc) as clave,"),
        QStringLiteral("  a.articulo_id, a.nombre, a.es_almacenable, a.es_juego, a.estatus,"),
        QStringLiteral("  a.unidad_venta, a.unidad_compra,"),
    };
    // Without the procedure the select names a column of that name.
    if (ExisteProcedimiento(QStringLiteral("GET_ULTCOM_ART")))
        sql << QStringLiteral("(select fecha_ultima_compra from get_ultcom_art(a.articulo_id))");
    // When the procedure exists, this word is the alias of the subselect above. Either way, its
    // comma separates it from l.nombre.
    sql << QStringLiteral("fecha_ultima_compra,") << QStringLiteral("  l.nombre, g.nombre")
        << QStringLiteral("from articulos a")
        << QStringLiteral("  left join lineas_articulos l on l.linea_articulo_id=a.linea_articulo_id")
        << QStringLiteral("  left join grupos_lineas  g on g.grupo_linea_id=l.grupo_linea_id");
    return sql;
}

// Runs the base read first, so the date field already holds the row's value before a null is
// replaced.
void Tfcat_articulos_lista::LeeRenglon(const QVariant* Valores)
{
    TfListaCatalogo::LeeRenglon(Valores);
    MemField fecha = mArt.field(FECHA_ULTIMA_COMPRA);
    if (fecha.isNull())
        fecha.setDate(FechaCero);
}

// Does nothing without a positive current id or a callback. Otherwise it passes the id, a fixed
// quantity of 1 and the current row's key.
void Tfcat_articulos_lista::Agrega()
{
    const int id = IdActual();
    if (id > 0 && AddArt)
        AddArt(id, 1, mArt.asString(mArt.currentRow(), CLAVE_ARTICULO));
}

// Hides columns by matching their titles against the list below, which leaves only Clave, Artículo
// and Línea visible. The callback is stored last.
void Tfcat_articulos_lista::PreparaSelector(AgregaArticulo Agrega)
{
    static const QStringList ocultas = {QStringLiteral("Alm"), QStringLiteral("Jgo"), QStringLiteral("Estatus"),
                                        QStringLiteral("U. Compra"), QStringLiteral("U. Venta"),
                                        QStringLiteral("Últ.Compra")};
    for (int c = 0; c < Modelo->columnCount(); ++c) {
        if (ocultas.contains(Modelo->gridColumn(c).title))
            cxGrid1->setColumnHidden(c, true);
    }
    pSel->hide();
    cSimilar->hide();
    resize(750, height());
    SetType(5);
    AddArt = std::move(Agrega);
}

// The dialog lives on the stack and owns the list, so both are destroyed when the function
// returns. That happens only after runModal ends, once the user closes the window.
void SeleccionaArticulos(QWidget* Padre, Tfcat_articulos_lista::AgregaArticulo AddArt)
{
    QDialog ventana(Padre);
    ventana.setObjectName(QStringLiteral("SelectorArticulos"));
    ventana.setWindowTitle(QStringLiteral("Artículos"));
    auto* layout = new QVBoxLayout(&ventana);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* lista = new Tfcat_articulos_lista(&ventana);
    lista->PreparaSelector(std::move(AddArt));
    layout->addWidget(lista);
    ventana.resize(750, 520);
    runModal(ventana);
}
