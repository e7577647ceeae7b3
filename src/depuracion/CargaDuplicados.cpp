/*
 * Describes the three catalogues the duplicate search knows (articles, clients, suppliers) as
 * fixed SQL statements and status texts, and runs those statements to feed the search and the
 * review. Each catalogue is built once, on first use, and found by name, table or title through
 * catalogoDuplicados. CargaBuscador streams names, keys and, where the catalogue defines them, tax
 * ids into a BuscadorDuplicados. CargaRevision reads the chosen records and their documents in
 * slices of 500 ids, and ConservadoPorOmision picks among them the record kept by default.
 */
#include "depuracion/CargaDuplicados.h"

#include "platform/Firebird.h"

#include <algorithm>
#include <unordered_map>

namespace {

CatalogoDuplicados articulos()
{
    // Articles have no ConsultaRfc, so CargaBuscador runs no tax-id pass for them, and their
    // second shown column is the article's line.
    CatalogoDuplicados c;
    c.Nombre = QStringLiteral("articulos");
    c.Titulo = QStringLiteral("Artículos");
    c.Tabla = QStringLiteral("ARTICULOS");
    c.ColumnaId = QStringLiteral("ARTICULO_ID");
    c.TituloSegunda = QStringLiteral("Línea");
    c.ConsultaNombres = {QStringLiteral("SELECT articulo_id, nombre FROM articulos")};
    c.ConsultaClaves = {QStringLiteral("SELECT articulo_id, clave_articulo FROM claves_articulos")};
    // porTramos replaces {ids}. The key shown is the record's first key, keys of a principal role
    // (es_ppal descending) first and ties broken by key text.
    c.ConsultaRevision = {
        QStringLiteral("SELECT a.articulo_id,"),
        QStringLiteral("  (SELECT FIRST 1 k.clave_articulo FROM claves_articulos k"),
        QStringLiteral("   JOIN roles_claves_articulos r ON r.rol_clave_art_id = k.rol_clave_art_id"),
        QStringLiteral("   WHERE k.articulo_id = a.articulo_id ORDER BY r.es_ppal DESC, k.clave_articulo),"),
        QStringLiteral("  a.nombre, a.estatus, l.nombre, a.fecha_hora_creacion"),
        QStringLiteral("FROM articulos a"),
        QStringLiteral("  LEFT JOIN lineas_articulos l ON l.linea_articulo_id = a.linea_articulo_id"),
        QStringLiteral("WHERE a.articulo_id IN ({ids})"),
    };
    // Documents are counted as distinct headers across sales, purchase and inventory details,
    // prefixed 'V', 'C' or 'I' so equal ids of different document tables stay apart; the latest
    // date comes with the count.
    c.ConsultaDocumentos = {
        QStringLiteral("SELECT id, COUNT(DISTINCT docto), MAX(fecha) FROM ("),
        QStringLiteral("  SELECT d.articulo_id AS id, 'V' || d.docto_ve_id AS docto, v.fecha FROM doctos_ve_det d"),
        QStringLiteral("    JOIN doctos_ve v ON v.docto_ve_id = d.docto_ve_id WHERE d.articulo_id IN ({ids})"),
        QStringLiteral("  UNION ALL"),
        QStringLiteral("  SELECT d.articulo_id, 'C' || d.docto_cm_id, m.fecha FROM doctos_cm_det d"),
        QStringLiteral("    JOIN doctos_cm m ON m.docto_cm_id = d.docto_cm_id WHERE d.articulo_id IN ({ids})"),
        QStringLiteral("  UNION ALL"),
        QStringLiteral("  SELECT d.articulo_id, 'I' || d.docto_in_id, d.fecha FROM doctos_in_det d"),
        QStringLiteral("    WHERE d.articulo_id IN ({ids})"),
        QStringLiteral(") GROUP BY id"),
    };
    // Status codes as stored, mapped to the text textoEstatus returns; a code not listed shows as
    // empty.
    c.Estatus = {{QStringLiteral("A"), QStringLiteral("Activo")},
                 {QStringLiteral("C"), QStringLiteral("Susp. compras")},
                 {QStringLiteral("V"), QStringLiteral("Susp. ventas")},
                 {QStringLiteral("S"), QStringLiteral("Susp. compras y ventas")},
                 {QStringLiteral("B"), QStringLiteral("Baja")}};
    return c;
}

CatalogoDuplicados clientes()
{
    CatalogoDuplicados c;
    c.Nombre = QStringLiteral("clientes");
    c.Titulo = QStringLiteral("Clientes");
    c.Tabla = QStringLiteral("CLIENTES");
    c.ColumnaId = QStringLiteral("CLIENTE_ID");
    c.Empresas = true;
    c.TituloSegunda = QStringLiteral("RFC");
    c.ConsultaNombres = {QStringLiteral("SELECT cliente_id, nombre FROM clientes")};
    c.ConsultaClaves = {QStringLiteral("SELECT cliente_id, clave_cliente FROM claves_clientes")};
    // Clients take the RFC of their principal address only.
    c.ConsultaRfc = {QStringLiteral("SELECT cliente_id, rfc_curp FROM dirs_clientes WHERE es_dir_ppal = 'S'")};
    c.ConsultaRevision = {
        QStringLiteral("SELECT c.cliente_id,"),
        QStringLiteral("  (SELECT FIRST 1 k.clave_cliente FROM claves_clientes k"),
        QStringLiteral("   JOIN roles_claves_clientes r ON r.rol_clave_cli_id = k.rol_clave_cli_id"),
        QStringLiteral("   WHERE k.cliente_id = c.cliente_id ORDER BY r.es_ppal DESC, k.clave_cliente),"),
        QStringLiteral("  c.nombre, c.estatus, d.rfc_curp, c.fecha_hora_creacion"),
        QStringLiteral("FROM clientes c"),
        QStringLiteral("  LEFT JOIN dirs_clientes d ON d.cliente_id = c.cliente_id AND d.es_dir_ppal = 'S'"),
        QStringLiteral("WHERE c.cliente_id IN ({ids})"),
    };
    // COUNT(*) counts one document per row of the client's sales documents and advances.
    c.ConsultaDocumentos = {
        QStringLiteral("SELECT id, COUNT(*), MAX(fecha) FROM ("),
        QStringLiteral("  SELECT cliente_id AS id, fecha FROM doctos_ve WHERE cliente_id IN ({ids})"),
        QStringLiteral("  UNION ALL"),
        QStringLiteral("  SELECT cliente_id, fecha FROM anticipos_cc WHERE cliente_id IN ({ids})"),
        QStringLiteral(") GROUP BY id"),
    };
    c.Estatus = {{QStringLiteral("A"), QStringLiteral("Activo")},
                 {QStringLiteral("C"), QStringLiteral("Susp. de crédito")},
                 {QStringLiteral("V"), QStringLiteral("Susp. de ventas")},
                 {QStringLiteral("B"), QStringLiteral("Baja")}};
    return c;
}

CatalogoDuplicados proveedores()
{
    CatalogoDuplicados c;
    c.Nombre = QStringLiteral("proveedores");
    c.Titulo = QStringLiteral("Proveedores");
    c.Tabla = QStringLiteral("PROVEEDORES");
    c.ColumnaId = QStringLiteral("PROVEEDOR_ID");
    c.Empresas = true;
    c.TituloSegunda = QStringLiteral("RFC");
    c.ConsultaNombres = {QStringLiteral("SELECT proveedor_id, nombre FROM proveedores")};
    c.ConsultaClaves = {QStringLiteral("SELECT proveedor_id, clave_prov FROM claves_proveedores")};
    // Suppliers keep the RFC on their own row.
    c.ConsultaRfc = {QStringLiteral("SELECT proveedor_id, rfc_curp FROM proveedores")};
    c.ConsultaRevision = {
        QStringLiteral("SELECT p.proveedor_id,"),
        QStringLiteral("  (SELECT FIRST 1 k.clave_prov FROM claves_proveedores k"),
        QStringLiteral("   JOIN roles_claves_proveedores r ON r.rol_clave_prov_id = k.rol_clave_prov_id"),
        QStringLiteral("   WHERE k.proveedor_id = p.proveedor_id ORDER BY r.es_ppal DESC, k.clave_prov),"),
        QStringLiteral("  p.nombre, p.estatus, p.rfc_curp, p.fecha_hora_creacion"),
        QStringLiteral("FROM proveedores p"),
        QStringLiteral("WHERE p.proveedor_id IN ({ids})"),
    };
    c.ConsultaDocumentos = {
        QStringLiteral("SELECT proveedor_id, COUNT(*), MAX(fecha) FROM doctos_cm"),
        QStringLiteral("WHERE proveedor_id IN ({ids}) GROUP BY proveedor_id"),
    };
    // The suppliers' codes differ from the other catalogues' (N is active here).
    c.Estatus = {{QStringLiteral("N"), QStringLiteral("Activo")},
                 {QStringLiteral("D"), QStringLiteral("Tomar descuento")},
                 {QStringLiteral("R"), QStringLiteral("Susp. pagos")},
                 {QStringLiteral("S"), QStringLiteral("Susp. compras")},
                 {QStringLiteral("B"), QStringLiteral("Baja")}};
    return c;
}

// The view borrows b's bytes without copying, so it is valid only while that QByteArray lives.
std::string_view vista(const QByteArray& b)
{
    return std::string_view(b.constData(), size_t(b.size()));
}

// Runs Sql and hands each row to Fila.
template <typename F> void recorre(FbDatabase& Db, FbTransaction& Tr, const QStringList& Sql, F Fila)
{
    // An empty statement list (a catalogue without that query) does nothing and does not start the
    // transaction.
    if (Sql.isEmpty())
        return;
    // The transaction is started on first need and left open for the caller's later queries.
    if (!Tr.isActive())
        Tr.start();
    FbQuery q(Db, Tr);
    q.setSql(Sql);
    q.execQuery();
    for (; !q.eof(); q.next())
        Fila(q);
}

// The statement with {ids} replaced by a list of at most 500 identifiers, for each slice of Ids.
template <typename F>
void porTramos(FbDatabase& Db, FbTransaction& Tr, const QStringList& Sql, const std::vector<int>& Ids, F Fila)
{
    // Ids are written inline, at most 500 per statement: 1234 ids make three statements of 500,
    // 500 and 234. Every {ids} in the statement gets the same slice, and with no ids no statement
    // runs.
    constexpr size_t Tramo = 500;
    for (size_t i = 0; i < Ids.size(); i += Tramo) {
        QStringList lista;
        for (size_t k = i; k < std::min(Ids.size(), i + Tramo); ++k)
            lista << QString::number(Ids[k]);
        QStringList sql = Sql;
        for (QString& l : sql)
            l.replace(QStringLiteral("{ids}"), lista.join(u','));
        recorre(Db, Tr, sql, Fila);
    }
}

}

QString CatalogoDuplicados::textoEstatus(const QString& Codigo) const
{
    // Linear search over the catalogue's few codes, with an exact, case-sensitive match.
    for (const auto& [codigo, texto] : Estatus)
        if (codigo == Codigo)
            return texto;
    return {};
}

const CatalogoDuplicados& catalogoArticulos()
{
    // Built on the first call and kept for the program's life, so the pointers catalogoDuplicados
    // hands out stay valid.
    static const CatalogoDuplicados c = articulos();
    return c;
}

const CatalogoDuplicados& catalogoClientes()
{
    static const CatalogoDuplicados c = clientes();
    return c;
}

const CatalogoDuplicados& catalogoProveedores()
{
    static const CatalogoDuplicados c = proveedores();
    return c;
}

const CatalogoDuplicados* catalogoDuplicados(const QString& Nombre)
{
    // Matches the short name or the table in any case, or the title exactly, e.g. "CLIENTES" or
    // "Clientes"; anything else gives nullptr.
    for (const CatalogoDuplicados* c : {&catalogoArticulos(), &catalogoClientes(), &catalogoProveedores()})
        if (Nombre.compare(c->Nombre, Qt::CaseInsensitive) == 0 || Nombre.compare(c->Tabla, Qt::CaseInsensitive) == 0
            || Nombre == c->Titulo)
            return c;
    return nullptr;
}

void CargaBuscador(FbDatabase& Db, FbTransaction& Tr, const CatalogoDuplicados& Cat, BuscadorDuplicados& Buscador,
                   const std::function<void(int)>& Avance)
{
    int leidos = 0;
    // Avance, when set, is told at every 20000 names read (20000, 40000, ...), not at the end;
    // keys and tax ids are not counted.
    recorre(Db, Tr, Cat.ConsultaNombres, [&](FbQuery& q) {
        // Names go to the search as raw bytes, without decoding into QString.
        Buscador.agregaNombre(q.asInteger(0), vista(q.asBytes(1)));
        if (Avance && ++leidos % 20000 == 0)
            Avance(leidos);
    });
    recorre(Db, Tr, Cat.ConsultaClaves, [&](FbQuery& q) { Buscador.agregaClave(q.asInteger(0), vista(q.asBytes(1))); });
    recorre(Db, Tr, Cat.ConsultaRfc, [&](FbQuery& q) { Buscador.agregaRfc(q.asInteger(0), vista(q.asBytes(1))); });
}

std::vector<RegistroRevision> CargaRevision(FbDatabase& Db, FbTransaction& Tr, const CatalogoDuplicados& Cat,
                                            const std::vector<int>& Ids)
{
    // Records are keyed by id so the documents pass can attach counts to them; an id read twice
    // keeps its last row.
    std::unordered_map<qint64, RegistroRevision> porId;
    porTramos(Db, Tr, Cat.ConsultaRevision, Ids, [&](FbQuery& q) {
        RegistroRevision r;
        r.Id = q.asInt64(0);
        r.Clave = q.asString(1).trimmed();
        r.Nombre = q.asString(2).trimmed();
        r.Estatus = Cat.textoEstatus(q.asString(3).trimmed());
        r.Segunda = q.asString(4).trimmed();
        // A null creation date leaves Creacion invalid, which ConservadoPorOmision treats as older
        // than any date.
        if (!q.isNull(5))
            r.Creacion = q.asDateTime(5);
        porId[r.Id] = r;
    });
    porTramos(Db, Tr, Cat.ConsultaDocumentos, Ids, [&](FbQuery& q) {
        const auto it = porId.find(q.asInt64(0));
        // Document rows for ids the review pass did not return are skipped; a record with no
        // documents keeps the struct's default count.
        if (it == porId.end())
            return;
        it->second.Documentos = q.asInteger(1);
        if (!q.isNull(2))
            it->second.UltimoDocumento = q.asDate(2);
    });
    // The result follows the order of Ids and skips ids with no record; an id given twice appears
    // twice.
    std::vector<RegistroRevision> r;
    for (int id : Ids)
        if (const auto it = porId.find(id); it != porId.end())
            r.push_back(it->second);
    return r;
}

qint64 ConservadoPorOmision(const std::vector<RegistroRevision>& Registros)
{
    const RegistroRevision* mejor = nullptr;
    for (const RegistroRevision& r : Registros) {
        // A record with more documents takes the lead outright, whatever its dates.
        if (!mejor || r.Documentos > mejor->Documentos) {
            mejor = &r;
            continue;
        }
        if (r.Documentos < mejor->Documentos)
            continue;
        // Equal documents: the oldest; a record without a creation date counts as older.
        const bool antes = r.Creacion.isValid() != mejor->Creacion.isValid()
            ? !r.Creacion.isValid()
            : (r.Creacion != mejor->Creacion ? r.Creacion < mejor->Creacion : r.Id < mejor->Id);
        if (antes)
            mejor = &r;
    }
    // An empty list gives 0.
    return mejor ? mejor->Id : 0;
}
