/*
 * Loads, checks and saves one article and its detail tables (keys, prices, taxes, stock levels)
 * for the catalogue editor, and folds absorbed articles into one when merging. prepara reads the
 * unit column lengths and fills the lookup tables in the shared Tfdatos. carga reads the article
 * row into Datos and the details into the Tfdatos memory tables, and cargaUnificada appends each
 * absorbed article's data to that state. revisa collects problems. guardaRenglon then writes the
 * main row and guardaDetalles the child rows, and despuesDeGuardar clears pending deletions and
 * rereads the details.
 */
#include "articles/RegistroArticulo.h"

#include "articles/ConsolidacionArticulos.h"
#include "catalog/ValoresRegistro.h"
#include "platform/Firebird.h"
#include "platform/MessagePresenter.h"
#include "session/Sesion.h"
#include "shared/Funciones.h"
#include "shared/Tfdatos.h"
#include "util/Util.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The article's columns, in the order the load reads and the save writes them.
const QStringList Columnas = {QStringLiteral("nombre"),
                              QStringLiteral("es_almacenable"),
                              QStringLiteral("es_juego"),
                              QStringLiteral("estatus"),
                              QStringLiteral("causa_susp"),
                              QStringLiteral("fecha_susp"),
                              QStringLiteral("imprimir_comp"),
                              QStringLiteral("linea_articulo_id"),
                              QStringLiteral("unidad_venta"),
                              QStringLiteral("unidad_compra"),
                              QStringLiteral("contenido_unidad_compra"),
                              QStringLiteral("peso_unitario"),
                              QStringLiteral("es_peso_variable"),
                              QStringLiteral("seguimiento"),
                              QStringLiteral("dias_garantia"),
                              QStringLiteral("es_importado"),
                              QStringLiteral("es_siempre_importado"),
                              QStringLiteral("pctje_arancel"),
                              QStringLiteral("notas_compras"),
                              QStringLiteral("imprimir_notas_compras"),
                              QStringLiteral("notas_ventas"),
                              QStringLiteral("imprimir_notas_ventas"),
                              QStringLiteral("es_precio_variable"),
                              QStringLiteral("cuenta_almacen"),
                              QStringLiteral("cuenta_costo_venta"),
                              QStringLiteral("cuenta_ventas"),
                              QStringLiteral("cuenta_devol_ventas"),
                              QStringLiteral("cuenta_compras"),
                              QStringLiteral("cuenta_devol_compras")};

const QString Fpgc = QStringLiteral("fpgc_unitario");

// What the load reads and the save writes: fpgc_unitario only where the
// table has it.
QStringList columnasDe(bool fpgc)
{
    // fpgc_unitario goes last. So in carga it is column 29, right after the 29 fixed columns read
    // as indexes 0 to 28.
    return fpgc ? Columnas + QStringList {Fpgc} : Columnas;
}

} // namespace

using namespace ValoresRegistro;

// The record works on the caller's Tfdatos tables, and the base class gets the keys table. d is a
// reference, so datos must outlive the record; registroArticuloSinVentana keeps the two together.
RegistroArticulo::RegistroArticulo(Tfdatos& datos)
    : RegistroCatalogo(definicionEditor(Catalogo::Articulos), datos.mClaves)
    , d(datos)
{
}

int RegistroArticulo::iRolPal() const
{
    return d.RolPrincipal();
}

int RegistroArticulo::iLinea() const
{
    return d.LineaPredeterminada();
}

bool RegistroArticulo::hayLineas() const
{
    // When the line lookup has rows, a line becomes required in revisa and is written in
    // guardaRenglon.
    return d.mLineas.recordCount() > 0;
}

void RegistroArticulo::prepara()
{
    // Decides whether fpgc_unitario is part of the load and save column lists.
    fpgc = ExisteCampo(QStringLiteral("ARTICULOS"), QStringLiteral("FPGC_UNITARIO"));
    FbQuery& q = lectura();
    q.close();
    // Reads the declared lengths of the two unit columns from the system tables. A length of zero
    // or less leaves the current limit as it is.
    q.setSql({QStringLiteral("SELECT f.rdb$field_name, fs.rdb$field_length"),
              QStringLiteral("FROM rdb$relation_fields f"),
              QStringLiteral("LEFT JOIN rdb$fields fs ON fs.rdb$field_name = f.rdb$field_source"),
              QStringLiteral("WHERE f.rdb$relation_name = 'ARTICULOS'"),
              QStringLiteral("AND f.rdb$field_name in ('UNIDAD_VENTA','UNIDAD_COMPRA')")});
    q.execQuery();
    for (; !q.eof(); q.next()) {
        // System-table names come back padded, hence the trim before the comparison.
        const QString campo = q.asString(0).trimmed();
        const int largo = q.asInteger(1);
        if (largo <= 0)
            continue;
        if (campo == QLatin1String("UNIDAD_VENTA"))
            LargoUnidadVenta = largo;
        else if (campo == QLatin1String("UNIDAD_COMPRA"))
            LargoUnidadCompra = largo;
    }
    q.close();
    d.CargaAlmacenes();
    // The attributes are built with the reading query, which was closed just above.
    atributos().construye(q);
    d.CargaLineas();
    d.CargaRolesClaves();
    d.CargaImpuestos();
    d.CargaMonedas();
    d.precios_empresa();
    d.CargaEstatus();
    d.CargaPedimentos();
}

void RegistroArticulo::carga()
{
    // The row stays open on the reading query, so the indexes below follow the columnasDe order. A
    // missing article raises an error.
    if (!abreRenglon(columnasDe(fpgc), ID))
        throw FbError::misuse(QStringLiteral("No se encontró el artículo %1").arg(ID));
    FbQuery& q = lectura();
    DatosArticulo a;
    a.nombre = q.asString(0);
    a.almacenable = esS(q.asString(1));
    a.juego = esS(q.asString(2));
    a.estatus = q.asString(3).trimmed();
    a.causaSusp = q.asString(4);
    a.fechaSusp = fechaSuspension(q, 5);
    // A null print flag reads as N, and a null line becomes -1, meaning no line.
    a.imprimirComp = q.isNull(6) ? QStringLiteral("N") : q.asString(6).trimmed();
    a.linea = q.isNull(7) ? -1 : q.asInteger(7);
    a.unidadVenta = q.asString(8);
    a.unidadCompra = q.asString(9);
    // contenidoLeido keeps the stored content, so revisa checks only a content the user changed.
    a.contenido = a.contenidoLeido = q.asDouble(10);
    a.peso = q.asDouble(11);
    a.pesar = esS(q.asString(12));
    const QString seg = q.asString(13).trimmed();
    // Only the first character of the tracking code is kept; an empty code reads as N.
    a.seguimiento = seg.isEmpty() ? QLatin1Char('N') : seg.at(0);
    a.diasGarantia = QString::number(q.asInteger(14));
    a.pedimentos = esS(q.asString(15));
    a.siempreImportado = q.asString(16).trimmed();
    a.arancel = q.asDouble(17);
    a.notaCompras = q.asString(18);
    a.imprimeNotaCompra = esS(q.asString(19));
    a.notaVentas = q.asString(20);
    a.imprimeNotaVenta = esS(q.asString(21));
    a.precioVariable = esS(q.asString(22));
    a.ctaAlm = q.asString(23);
    a.ctaCostoVtas = q.asString(24);
    a.ctaVentas = q.asString(25);
    a.ctaDevVtas = q.asString(26);
    a.ctaCompras = q.asString(27);
    a.ctaDevCompras = q.asString(28);
    if (fpgc)
        a.fpgc = q.asMoney(29);
    q.close();

    // Pending edits in the keys table are dropped before its rows are reloaded.
    d.mClaves.cancel();
    claves().carga(q, ID);
    cargaPrecios(ID);
    cargaImpuestos(ID);
    cargaNiveles(ID);

    UnidadesVenta.clear();
    // The sale-unit list is read only where that table exists; otherwise it stays empty.
    if (ExisteTabla(QStringLiteral("UNIDADES_VENTA"))) {
        q.setSql({QStringLiteral("select unidad_venta"), QStringLiteral("from unidades_venta")});
        q.execQuery();
        for (; !q.eof(); q.next())
            UnidadesVenta << q.asString(0);
        q.close();
    }

    // The SAT key comes from the additional-data row with tipo_reg 2, not from the article row.
    a.claveSAT = leeClaveSAT(ID);
    DescripcionSAT.clear();
    if (!EsVacio(a.claveSAT)) {
        Sesion& s = sesion();
        // Probed on each load that has a SAT key. dbSAT is true only when the metadata connection
        // is up and has the SAT_CLAVE_PROD_SERV table, and otherwise the description stays empty.
        dbSAT = false;
        if (s.fbMetadatos.isConnected()) {
            FbQuery m(s.fbMetadatos, s.fbMetaTrans);
            m.setAutoStart(true);
            m.setSql({QStringLiteral("select count(*)"), QStringLiteral("from rdb$relations"),
                      QStringLiteral("where rdb$relation_name='SAT_CLAVE_PROD_SERV'")});
            m.execQuery();
            dbSAT = m.asInteger(0) > 0;
            m.close();
        }
        if (dbSAT)
            DescripcionSAT = buscaDescripcionSAT(a.claveSAT);
    }
    // Datos is replaced only here, after the row, the details and the SAT lookup have been read.
    Datos = a;
    atributos().carga(q, ID, false);
    // Deletions remembered for the previous article must not be replayed against this one.
    PreciosDel.clear();
    NivelesDel.clear();
}

QString RegistroArticulo::leeClaveSAT(qint64 articulo)
{
    FbQuery& q = lectura();
    q.close();
    q.setSql({QStringLiteral("select clave"), QStringLiteral("from datos_adicionales"),
              QStringLiteral("where nom_tabla='ARTICULOS'"), QStringLiteral("and elem_id=:id"),
              QStringLiteral("and tipo_reg=2")});
    q.paramByName(QStringLiteral("id")).setInt64(articulo);
    q.execQuery();
    // No matching row gives an empty key.
    const QString clave = q.eof() ? QString() : q.asString(0);
    q.close();
    return clave;
}

void RegistroArticulo::cargaUnificada()
{
    RegistroCatalogo::cargaUnificada();
    // An empty ListaIDs means no merge, so nothing is folded in.
    if (ListaIDs.empty())
        return;
    const std::vector<qint64> otros = absorbidos();
    // The keys of all absorbed articles are appended first, before the other details of each one.
    for (qint64 x : otros)
        claves().carga(lectura(), x, true);
    for (qint64 x : otros)
        agregaAbsorbido(x);
    // After the appends, every detail table goes back to its first row.
    for (MemTable* t : {&d.mClaves, &d.mPrecios, &d.mImpuestosArt, &d.mNivelesInventario})
        t->first();
}

void RegistroArticulo::agregaAbsorbido(qint64 articulo)
{
    DatosArticulo& a = Datos;
    FbQuery& q = lectura();
    // Units are taken from an absorbed article only where the kept one lacks them, and that row is
    // read only in that case. A kept article with a sale unit but no purchase unit gets only the
    // absorbed purchase unit.
    if ((EsVacio(a.unidadVenta) || EsVacio(a.unidadCompra))
        && abreRenglon({QStringLiteral("unidad_venta"), QStringLiteral("unidad_compra")}, articulo)) {
        if (EsVacio(a.unidadVenta) && !EsVacio(q.asString(0)))
            a.unidadVenta = q.asString(0);
        if (EsVacio(a.unidadCompra) && !EsVacio(q.asString(1)))
            a.unidadCompra = q.asString(1);
        q.close();
    }
    // Append mode: the absorbed article's prices, taxes and levels are added to the rows already
    // loaded.
    cargaPrecios(articulo, true);
    cargaImpuestos(articulo, true);
    cargaNiveles(articulo, true);

    if (abreRenglon({QStringLiteral("notas_compras"), QStringLiteral("imprimir_notas_compras"),
                     QStringLiteral("notas_ventas"), QStringLiteral("imprimir_notas_ventas")},
                    articulo)) {
        // An empty note adds no blank line; the new line is the ERP's (CR LF).
        auto agregaNota = [](QString& nota, const QString& otra) {
            if (EsVacio(otra))
                return;
            // For example, notes A and B become A, the ERP line break, then B.
            nota = EsVacio(nota) ? otra : nota + SaltosERP(QStringLiteral("\n")) + otra;
        };
        agregaNota(a.notaCompras, q.asString(0));
        // The print flags combine as OR: one absorbed article that prints its note turns printing
        // on.
        if (!a.imprimeNotaCompra && esS(q.asString(1)))
            a.imprimeNotaCompra = true;
        agregaNota(a.notaVentas, q.asString(2));
        if (!a.imprimeNotaVenta && esS(q.asString(3)))
            a.imprimeNotaVenta = true;
        q.close();
    }

    // The absorbed article's attributes are loaded with the last argument true, on top of the kept
    // ones.
    atributos().carga(q, articulo, false, true);

    // The SAT key travels with its additional-data row when the kept
    // article has none: shown here, it is what the save writes.
    if (EsVacio(a.claveSAT)) {
        a.claveSAT = leeClaveSAT(articulo);
        // The description is looked up only if carga found the SAT table.
        if (!EsVacio(a.claveSAT) && dbSAT)
            DescripcionSAT = buscaDescripcionSAT(a.claveSAT);
    }
}

ParticularesCatalogo RegistroArticulo::particularesConsolidacion() const
{
    return articulos::particulares();
}

std::vector<TablaDelRegistro> RegistroArticulo::tablasPropias() const
{
    const QString delArticulo = QStringLiteral("ARTICULO_ID = :id");
    // These child tables belong to the article through ARTICULO_ID, with :id bound to its id.
    return {{QStringLiteral("PRECIOS_ARTICULOS"), delArticulo},
            {QStringLiteral("HISTORIA_PRECIOS_ARTICULOS"), delArticulo},
            {QStringLiteral("IMPUESTOS_ARTICULOS"), delArticulo},
            {QStringLiteral("NIVELES_ARTICULOS"), delArticulo}};
}

void RegistroArticulo::cargaPrecios(qint64 articulo, bool agrega)
{
    // cargaDetalle binds :dueno to the article and fills mPrecios. Each row's values come from the
    // lambda, in this order: id, price type, price, currency, margin, last change. With agrega,
    // rows are added to the existing ones.
    cargaDetalle(lectura(),
                 {QStringLiteral(
                      "SELECT precio_articulo_id, precio_empresa_id, precio, moneda_id, margen, fecha_hora_ult_modif"),
                  QStringLiteral("FROM precios_articulos"), QStringLiteral("WHERE articulo_id = :dueno"),
                  QStringLiteral("ORDER BY 2")},
                 articulo, d.mPrecios, agrega, QStringLiteral("PrecioEmpresaID"), [](FbQuery& q) {
                     // A null last-change time stays null; a row inserted by guardaPrecios writes
                     // it as null.
                     return QVariantList {
                         q.asInteger(0), q.asInteger(1), QVariant::fromValue(q.asMoney(2)),
                         q.asInteger(3), q.asDouble(4),  q.isNull(5) ? QVariant() : QVariant(q.asDateTime(5))};
                 });
}

void RegistroArticulo::cargaImpuestos(qint64 articulo, bool agrega)
{
    cargaDetalle(lectura(),
                 {QStringLiteral("SELECT impuesto_art_id, impuesto_id"), QStringLiteral("FROM impuestos_articulos"),
                  QStringLiteral("WHERE articulo_id = :dueno")},
                 articulo, d.mImpuestosArt, agrega, QStringLiteral("impuesto_id"), [](FbQuery& q) {
                     return QVariantList {q.asInteger(0), q.asInteger(1)};
                 });
}

void RegistroArticulo::cargaNiveles(qint64 articulo, bool agrega)
{
    cargaDetalle(
        lectura(),
        {QStringLiteral(
             "SELECT nivel_art_id, almacen_id, localizacion, inventario_maximo, punto_reorden, inventario_minimo"),
         QStringLiteral("FROM niveles_articulos n"), QStringLiteral("WHERE articulo_id = :dueno"),
         QStringLiteral("order by 2")},
        articulo, d.mNivelesInventario, agrega, QStringLiteral("almacen_id"), [articulo](FbQuery& q) {
            // The article id in the second value comes from the argument, not the query.
            // guardaNiveles writes ID for every row anyway.
            return QVariantList {
                q.asInteger(0), articulo,      q.asInteger(1), q.isNull(2) ? QVariant() : QVariant(q.asString(2)),
                q.asDouble(3),  q.asDouble(4), q.asDouble(5)};
        });
}

void RegistroArticulo::nuevo()
{
    ID = 0;
    DatosArticulo a;
    // Content starts at 1, the same value as contenidoLeido, so an untouched new article passes
    // the content check in revisa.
    a.contenido = a.contenidoLeido = 1;
    a.almacenable = true;
    a.estatus = QStringLiteral("A");
    // The default line is used only when it is 1 or more; otherwise the article has no line (-1).
    a.linea = iLinea() >= 1 ? iLinea() : -1;
    a.seguimiento = QLatin1Char('N');
    a.siempreImportado = QStringLiteral("N");
    a.fechaSusp = QDate::currentDate();
    a.diasGarantia.clear();
    Datos = a;
    DescripcionSAT.clear();
    vaciaDetalles();
    PreciosDel.clear();
    NivelesDel.clear();
}

std::vector<MemTable*> RegistroArticulo::tablasDetalle()
{
    return {&d.mClaves, &d.mPrecios, &d.mImpuestosArt, &d.mNivelesInventario};
}

void RegistroArticulo::revisa(std::vector<AvisoEditor>& problemas)
{
    DatosArticulo& a = Datos;
    // Trimmed in place, so the empty checks and the name search below use the trimmed text.
    a.nombre = a.nombre.trimmed();
    a.unidadVenta = a.unidadVenta.trimmed();
    a.unidadCompra = a.unidadCompra.trimmed();
    d.mPrecios.first();

    const QString general = PaginaArticulo::General;
    if (hayLineas() && a.linea <= 0)
        problemas.push_back(
            aviso(QStringLiteral("Debe especificar una línea para el artículo"), general, QStringLiteral("vLinea")));
    if (EsVacio(a.nombre))
        problemas.push_back(
            aviso(QStringLiteral("Debe especificar un nombre para el artículo"), general, QStringLiteral("vNombre")));
    if (EsVacio(a.unidadVenta))
        problemas.push_back(
            aviso(QStringLiteral("Debe especificar una unidad para el artículo"), general, QStringLiteral("vUnidad")));
    // A content typed is a whole number of at least 1; the one read stays.
    if (a.contenido != a.contenidoLeido && (a.contenido < 1 || a.contenido != std::floor(a.contenido)))
        problemas.push_back(aviso(QStringLiteral("El contenido debe ser un número entero mayor o igual a 1"), general,
                                  QStringLiteral("vContenido")));

    // In a merge the absorbed articles go with the save: their name is free.
    const qint64 otro = otroConNombre(a.nombre, Unificado ? absorbidos() : std::vector<qint64> {});
    // Any positive id found is reported in the message.
    if (otro > 0)
        problemas.push_back(aviso(QStringLiteral("Otro artículo ya tiene el mismo nombre (ID = %1)").arg(otro), general,
                                  QStringLiteral("vNombre")));

    // More than one key with the principal role is an error; one key or none passes.
    if (claves().principales(iRolPal()) >= 2)
        problemas.push_back(aviso(QStringLiteral("Solo debe haber una clave principal"), general,
                                  QStringLiteral("cxGridClaves"), QStringLiteral("rol_id")));

    const MemTable& n = d.mNivelesInventario;
    const QString niveles = PaginaArticulo::Niveles;
    const QString grid = QStringLiteral("cxGridNiveles");
    for (int pos = 0; pos < n.recordCount(); ++pos) {
        const int row = n.rowAt(pos);
        // Columns 3 to 6 are location, maximum, reorder point and minimum. A row with no location
        // and no positive quantity needs no warehouse, and every other row does.
        const bool exento = n.asDouble(row, 6) <= 0 && n.asDouble(row, 5) <= 0 && n.asDouble(row, 4) <= 0
            && n.asString(row, 3).isEmpty();
        if (!exento && idDe(n, row, 2) <= 0)
            problemas.push_back(
                aviso(QStringLiteral("Debe seleccionar un almacén"), niveles, grid, QStringLiteral("almacen_id"), pos));
    }
    // Each row must keep maximum ≥ reorder ≥ minimum. Maximum 10 with reorder 12 flags the reorder
    // point; 10, 5 and 8 flags the minimum.
    for (int pos = 0; pos < n.recordCount(); ++pos) {
        const int row = n.rowAt(pos);
        const double maximo = n.asDouble(row, 4), reorden = n.asDouble(row, 5), minimo = n.asDouble(row, 6);
        if (maximo < reorden)
            problemas.push_back(aviso(QStringLiteral("El punto de reorden debe ser menor o igual al máximo"), niveles,
                                      grid, QStringLiteral("p_reorden"), pos));
        if (reorden < minimo)
            problemas.push_back(aviso(QStringLiteral("El mínimo debe ser menor o igual al punto de reorden"), niveles,
                                      grid, QStringLiteral("inv_minimo"), pos));
    }
}

void RegistroArticulo::guardaRenglon(GuardaDatos& g)
{
    RenglonPrincipal r = RenglonPrincipal::auditado(columnasDe(fpgc));
    // Another user may have deleted the article meanwhile: an update that
    // touches nothing is not a save.
    r.reinsertaBorrado = false;
    // The lambda binds every column named by columnasDe. A false result, meaning nothing was
    // written, becomes the error below.
    const bool escrito = escribeRenglon(g, r, [this](FbQuery& q) {
        const DatosArticulo& a = Datos;
        auto p = [&q](const char* nombre) -> FbParam& { return q.paramByName(QString::fromLatin1(nombre)); };
        p("nombre").setString(a.nombre.trimmed());
        p("es_almacenable").setString(bandera(a.almacenable));
        p("es_juego").setString(bandera(a.juego));
        p("estatus").setString(a.estatus);
        ligaSuspension(q, a.suspendido(), a.causaSusp, a.fechaSusp);
        p("imprimir_comp").setString(a.imprimirComp.isEmpty() ? QStringLiteral("N") : a.imprimirComp);
        // Without lines, or with no line chosen, the column is written as null.
        if (hayLineas() && a.linea > 0)
            p("linea_articulo_id").setInt(a.linea);
        else
            p("linea_articulo_id").setNull();
        p("unidad_venta").setString(a.unidadVenta.trimmed());
        p("unidad_compra").setString(a.unidadCompra.trimmed());
        p("contenido_unidad_compra").setDouble(a.contenido);
        p("peso_unitario").setDouble(a.peso);
        p("es_peso_variable").setString(bandera(a.pesar));
        // Any tracking code other than N or L is stored as S.
        p("seguimiento")
            .setString(a.seguimiento == QLatin1Char('N')       ? QStringLiteral("N")
                           : a.seguimiento == QLatin1Char('L') ? QStringLiteral("L")
                                                               : QStringLiteral("S"));
        // Empty or non-numeric warranty text is written as 0, because QString::toInt returns 0 on
        // failure.
        p("dias_garantia").setInt(a.diasGarantia.trimmed().toInt());
        p("es_importado").setString(bandera(a.pedimentos));
        p("es_siempre_importado").setString(a.siempreImportado);
        p("pctje_arancel").setDouble(a.arancel);
        p("notas_compras").setValue(textoONulo(a.notaCompras));
        p("imprimir_notas_compras").setString(bandera(a.imprimeNotaCompra));
        p("notas_ventas").setValue(textoONulo(a.notaVentas));
        p("imprimir_notas_ventas").setString(bandera(a.imprimeNotaVenta));
        p("es_precio_variable").setString(bandera(a.precioVariable));
        p("cuenta_almacen").setValue(textoONulo(a.ctaAlm));
        p("cuenta_costo_venta").setValue(textoONulo(a.ctaCostoVtas));
        p("cuenta_ventas").setValue(textoONulo(a.ctaVentas));
        p("cuenta_devol_ventas").setValue(textoONulo(a.ctaDevVtas));
        p("cuenta_compras").setValue(textoONulo(a.ctaCompras));
        p("cuenta_devol_compras").setValue(textoONulo(a.ctaDevCompras));
        if (fpgc)
            p("fpgc_unitario").setMoney(a.fpgc);
    });
    if (!escrito)
        throw std::runtime_error(
            QStringLiteral("El artículo ya no existe en la base de datos; otro usuario pudo haberlo eliminado")
                .toStdString());
}

void RegistroArticulo::guardaDetalles(GuardaDatos& g)
{
    // Each g.paso call names the step that the writes after it belong to.
    g.paso(PasoDatos::Claves);
    claves().guarda(g.query(), ID, PaginaArticulo::General, QStringLiteral("cxGridClaves"));
    g.paso(PasoDatos::Precios);
    guardaPrecios(g);
    g.paso(PasoDatos::Guardado);
    guardaImpuestos(g);
    atributos().guarda(g.query(), ID);
    guardaNiveles(g);
    // The SAT key is written as the additional-data row of type 2, and Datos keeps whatever
    // guardaDatoAdicional returns.
    Datos.claveSAT = g.guardaDatoAdicional(QStringLiteral("ARTICULOS"), ID, 2, Datos.claveSAT);
}

void RegistroArticulo::guardaPrecios(GuardaDatos& g)
{
    FbQuery& q = g.query();
    q.close();
    // Prices removed from the grid are deleted first. Matching on both id and article keeps an id
    // from another article untouched.
    q.setSql({QStringLiteral("DELETE FROM precios_articulos"), QStringLiteral("WHERE articulo_id = :articulo_id"),
              QStringLiteral("AND precio_articulo_id=:id")});
    for (const QString& id : PreciosDel) {
        q.paramByName(QStringLiteral("articulo_id")).setInt64(ID);
        q.paramByName(QStringLiteral("id")).setInt(id.toInt());
        q.execQuery();
    }
    const QStringList insertSql {QStringLiteral("INSERT INTO precios_articulos"),
                                 QStringLiteral("(precio_articulo_id, articulo_id, precio_empresa_id, precio,"),
                                 QStringLiteral("moneda_id, margen, fecha_hora_ult_modif)"),
                                 QStringLiteral("VALUES (:id, :articulo_id, :precio_empresa_id, :precio,"),
                                 QStringLiteral(":moneda_id, :margen, :fecha_hora_ult_modif)")};
    const QStringList updateSql {
        QStringLiteral("UPDATE precios_articulos"),
        QStringLiteral("SET articulo_id = :articulo_id, precio_empresa_id = :precio_empresa_id,"),
        QStringLiteral("precio = :precio, moneda_id = :moneda_id, margen = :margen,"),
        QStringLiteral("fecha_hora_ult_modif = :fecha"),
        QStringLiteral("WHERE precio_articulo_id = :precio_articulo_id")};
    const MemTable& t = d.mPrecios;
    const QString grid = QStringLiteral("cxGridPrecios");
    for (int pos = 0; pos < t.recordCount(); ++pos) {
        const int row = t.rowAt(pos);
        // A missing price type or currency stops the save, and ErrorPaso points at that grid row
        // and column.
        if (idDe(t, row, 1) <= 0)
            throw ErrorPaso(QStringLiteral("Debe seleccionar el tipo de precio"), PaginaArticulo::Ventas, grid,
                            QStringLiteral("PrecioEmpresaID"), pos);
        if (idDe(t, row, 3) <= 0)
            throw ErrorPaso(QStringLiteral("Debe seleccionar la moneda del precio"), PaginaArticulo::Ventas, grid,
                            QStringLiteral("Moneda"), pos);
        // An id of 0 means the row was never saved, so it goes straight to the insert.
        const int precioId = idDe(t, row, 0);
        auto escribe = [&](bool actualiza) {
            q.close();
            q.setSql(actualiza ? updateSql : insertSql);
            q.paramByName(QStringLiteral("articulo_id")).setInt64(ID);
            q.paramByName(QStringLiteral("precio_empresa_id")).setInt(t.asInteger(row, 1));
            q.paramByName(QStringLiteral("precio")).setMoney(t.asMoney(row, 2));
            q.paramByName(QStringLiteral("moneda_id")).setInt(t.asInteger(row, 3));
            q.paramByName(QStringLiteral("margen")).setDouble(t.asDouble(row, 4));
            if (actualiza) {
                if (t.isNull(row, 5))
                    q.paramByName(QStringLiteral("fecha")).setNull();
                else
                    q.paramByName(QStringLiteral("fecha")).setDateTime(t.asDateTime(row, 5));
                q.paramByName(QStringLiteral("precio_articulo_id")).setInt(precioId);
            } else {
                // New rows pass -1 as the id and a null last-change time.
                q.paramByName(QStringLiteral("id")).setInt(-1);
                q.paramByName(QStringLiteral("fecha_hora_ult_modif")).setNull();
            }
            q.execQuery();
            return q.rowsAffected();
        };
        // A price brought by a merge may have been dropped as a repeat of a
        // kept row, or deleted meanwhile: what the grid shows is inserted.
        if (precioId == 0 || escribe(true) == 0)
            escribe(false);
    }
    q.close();
}

void RegistroArticulo::guardaImpuestos(GuardaDatos& g)
{
    FbQuery& q = g.query();
    q.close();
    // Taxes are replaced wholesale: all of the article's rows are deleted, then the grid rows are
    // reinserted. Rows with no tax chosen are skipped.
    q.setSql({QStringLiteral("DELETE FROM impuestos_articulos"), QStringLiteral("WHERE articulo_id = :id")});
    q.paramByName(QStringLiteral("id")).setInt64(ID);
    q.execQuery();
    q.setSql({QStringLiteral("INSERT INTO impuestos_articulos"),
              QStringLiteral("(impuesto_art_id, articulo_id, impuesto_id)"),
              QStringLiteral("VALUES (:impuesto_art_id, :articulo_id, :impuesto_id)")});
    const MemTable& t = d.mImpuestosArt;
    for (int pos = 0; pos < t.recordCount(); ++pos) {
        const int row = t.rowAt(pos);
        if (idDe(t, row, 1) <= 0)
            continue;
        const int id = idDe(t, row, 0);
        // Saved rows keep their id; new ones pass -1.
        q.paramByName(QStringLiteral("impuesto_art_id")).setInt(id > 0 ? id : -1);
        q.paramByName(QStringLiteral("articulo_id")).setInt64(ID);
        q.paramByName(QStringLiteral("impuesto_id")).setInt(t.asInteger(row, 1));
        q.execQuery();
    }
    q.close();
}

void RegistroArticulo::guardaNiveles(GuardaDatos& g)
{
    FbQuery& q = g.query();
    q.close();
    q.setSql({QStringLiteral("delete from niveles_articulos"), QStringLiteral("where articulo_id=:id")});
    // The levels of every id in ListaIDs are deleted, so the levels of absorbed articles do not
    // stay behind. The grid rows are then written under ID.
    for (qint64 id : ListaIDs) {
        q.paramByName(QStringLiteral("id")).setInt64(id);
        q.execQuery();
    }
    q.setSql({QStringLiteral("delete from niveles_articulos"), QStringLiteral("where nivel_art_id=:id")});
    for (int id : NivelesDel) {
        q.paramByName(QStringLiteral("id")).setInt(id);
        q.execQuery();
    }
    // Firebird's UPDATE OR INSERT updates a matching row and inserts one otherwise. New rows pass
    // -1 as nivel_art_id.
    q.setSql({QStringLiteral("UPDATE or INSERT INTO niveles_articulos"),
              QStringLiteral("(nivel_art_id, articulo_id, almacen_id, localizacion, inventario_maximo,"),
              QStringLiteral("punto_reorden, inventario_minimo)"),
              QStringLiteral("VALUES (:nivel_art_id, :articulo_id, :almacen_id, :localizacion, :inventario_maximo,"),
              QStringLiteral(":punto_reorden, :inventario_minimo)")});
    const MemTable& t = d.mNivelesInventario;
    for (int pos = 0; pos < t.recordCount(); ++pos) {
        const int row = t.rowAt(pos);
        const int id = idDe(t, row, 0);
        q.paramByName(QStringLiteral("nivel_art_id")).setInt(id > 0 ? id : -1);
        q.paramByName(QStringLiteral("articulo_id")).setInt64(ID);
        // A row without a warehouse is written with a null warehouse.
        if (idDe(t, row, 2) > 0)
            q.paramByName(QStringLiteral("almacen_id")).setInt(t.asInteger(row, 2));
        else
            q.paramByName(QStringLiteral("almacen_id")).setNull();
        q.paramByName(QStringLiteral("localizacion")).setValue(textoONulo(t.asString(row, 3)));
        // Written at the columns' own scale (five decimals).
        q.paramByName(QStringLiteral("inventario_maximo")).setDouble(t.asDouble(row, 4));
        q.paramByName(QStringLiteral("punto_reorden")).setDouble(t.asDouble(row, 5));
        q.paramByName(QStringLiteral("inventario_minimo")).setDouble(t.asDouble(row, 6));
        q.execQuery();
    }
    q.close();
}

void RegistroArticulo::despuesDeGuardar()
{
    // After a save, the pending deletions and the merge list are cleared. The details are reread,
    // so the grids show what was stored.
    PreciosDel.clear();
    NivelesDel.clear();
    ListaIDs.clear();
    cargaDetalles();
}

void RegistroArticulo::cargaDetalles()
{
    releeDetalles([this] {
        claves().carga(lectura(), ID);
        cargaPrecios(ID);
        cargaImpuestos(ID);
        cargaNiveles(ID);
    });
}

QString RegistroArticulo::buscaDescripcionSAT(const QString& clave)
{
    Sesion& s = sesion();
    // Without the SAT table or the metadata connection, the description is empty.
    if (!dbSAT || !s.fbMetadatos.isConnected())
        return {};
    FbQuery m(s.fbMetadatos, s.fbMetaTrans);
    m.setAutoStart(true);
    // Trailing blanks are trimmed from the name that is read.
    m.setTrimTrailing(true);
    m.setSql({QStringLiteral("select nombre"), QStringLiteral("from sat_clave_prod_serv"),
              QStringLiteral("where clave = :c")});
    m.paramByName(QStringLiteral("c")).setString(clave);
    m.execQuery();
    const QString nombre = m.eof() ? QString() : m.asString(0);
    m.close();
    return nombre;
}

QDateTime RegistroArticulo::horaServidor()
{
    // Takes the server's time, not the client's, from the one-row system table.
    return ConsultaValor(QStringLiteral("SELECT current_timestamp FROM rdb$database"), lectura()).toDateTime();
}

void RegistroArticulo::recuerdaPrecioBorrado(int row)
{
    const MemTable& t = d.mPrecios;
    // Only saved rows (id > 0) are remembered, each id once. Ids are kept as text, and
    // guardaPrecios converts them back.
    if (row >= 0 && idDe(t, row, 0) > 0 && !PreciosDel.contains(QString::number(t.asInteger(row, 0))))
        PreciosDel << QString::number(t.asInteger(row, 0));
}

void RegistroArticulo::recuerdaNivelBorrado(int row)
{
    const MemTable& t = d.mNivelesInventario;
    // Only saved rows (id > 0) are remembered for deletion in guardaNiveles.
    if (row >= 0 && idDe(t, row, 0) > 0)
        NivelesDel.push_back(t.asInteger(row, 0));
}

std::shared_ptr<RegistroCatalogo> registroArticuloSinVentana()
{
    // Bundles a Tfdatos with the record that refers to it. datos is declared first, so it exists
    // before registro binds to it. The returned pointer points at the record but owns the whole
    // bundle, so both are freed together.
    struct ArticuloSinVentana {
        Tfdatos datos;
        RegistroArticulo registro {datos};
    };
    auto a = std::make_shared<ArticuloSinVentana>();
    return std::shared_ptr<RegistroCatalogo>(a, &a->registro);
}
