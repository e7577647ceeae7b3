/*
 * Loads, merges, edits and saves a client row together with its address table (mDir) and its
 * customer-article table (mArtCliente). carga reads the client row into Datos and the details into
 * those in-memory tables; cargaUnificada loads the kept client and then agregaCliente folds in
 * each further selected client, filling only what is still empty. The main address is held in
 * Datos.dir, while the other addresses stay as rows of mDir, and the save copies Datos.dir back
 * into the main row. Deletions are only remembered in m_dirsBorradas and m_artsBorrados; they run
 * at the start of the matching save step and are cleared after a save or a fresh load.
 */
#include "clients/RegistroCliente.h"

#include "catalog/ValoresRegistro.h"

#include "clients/ConsolidacionClientes.h"
#include "platform/Firebird.h"
#include "platform/MessagePresenter.h"
#include "session/Sesion.h"
#include "shared/Funciones.h"
#include "util/Util.h"

using namespace ValoresRegistro;

namespace {

// The client's columns that the load reads, in order.
const QStringList Columnas = {QStringLiteral("nombre"),
                              QStringLiteral("contacto1"),
                              QStringLiteral("contacto2"),
                              QStringLiteral("estatus"),
                              QStringLiteral("causa_susp"),
                              QStringLiteral("fecha_susp"),
                              QStringLiteral("cobrar_impuestos"),
                              QStringLiteral("retiene_impuestos"),
                              QStringLiteral("sujeto_ieps"),
                              QStringLiteral("generar_intereses"),
                              QStringLiteral("emitir_edocta"),
                              QStringLiteral("limite_credito"),
                              QStringLiteral("moneda_id"),
                              QStringLiteral("cond_pago_id"),
                              QStringLiteral("tipo_cliente_id"),
                              QStringLiteral("zona_cliente_id"),
                              QStringLiteral("cobrador_id"),
                              QStringLiteral("vendedor_id"),
                              QStringLiteral("notas"),
                              QStringLiteral("cuenta_cxc"),
                              QStringLiteral("cuenta_anticipos"),
                              QStringLiteral("formatos_email"),
                              QStringLiteral("receptor_cfd"),
                              QStringLiteral("num_prov_cliente"),
                              QStringLiteral("campos_addenda")};

// What the save writes in both statements (formatos_email and
// campos_addenda only in the insert: the ERP's values survive an update).
const QStringList ColumnasGuardadas = [] {
    // Starts from Columnas so that the remaining 23 names keep the load's order, minus the two
    // columns that only the insert writes.
    QStringList c = Columnas;
    c.removeAll(QStringLiteral("formatos_email"));
    c.removeAll(QStringLiteral("campos_addenda"));
    return c;
}();

// One address column: its name, its field type, and its length (0 for integer columns). The name
// is used both for the in-memory field and, lowercased, for the SQL column and its parameter.
struct ColumnaDir {
    const char* nombre;
    FieldType tipo;
    int largo;
};

// dirs_clientes, in the order of RegistroCliente::CampoDir.
const ColumnaDir ColumnasDir[] = {{"DIR_CLI_ID", FieldType::Integer, 0},
                                  {"CLIENTE_ID", FieldType::Integer, 0},
                                  {"NOMBRE_CONSIG", FieldType::String, 100},
                                  {"CALLE", FieldType::String, 430},
                                  {"NOMBRE_CALLE", FieldType::String, 100},
                                  {"NUM_EXTERIOR", FieldType::String, 10},
                                  {"NUM_INTERIOR", FieldType::String, 10},
                                  {"COLONIA", FieldType::String, 100},
                                  {"COLONIA_CLAVE_FISCAL", FieldType::String, 4},
                                  {"POBLACION", FieldType::String, 100},
                                  {"POBLACION_CLAVE_FISCAL", FieldType::String, 3},
                                  {"REFERENCIA", FieldType::String, 100},
                                  {"CIUDAD_ID", FieldType::Integer, 0},
                                  {"ESTADO_ID", FieldType::Integer, 0},
                                  {"CODIGO_POSTAL", FieldType::String, 10},
                                  {"PAIS_ID", FieldType::Integer, 0},
                                  {"TELEFONO1", FieldType::String, 35},
                                  {"TELEFONO2", FieldType::String, 35},
                                  {"FAX", FieldType::String, 35},
                                  {"EMAIL", FieldType::String, 200},
                                  {"RFC_CURP", FieldType::String, 18},
                                  {"TAX_ID", FieldType::String, 40},
                                  {"CONTACTO", FieldType::String, 50},
                                  {"VIA_EMBARQUE_ID", FieldType::Integer, 0},
                                  {"ES_DIR_PPAL", FieldType::String, 1},
                                  {"USAR_PARA_ENVIOS", FieldType::String, 1},
                                  {"USAR_PARA_FACTURAR", FieldType::String, 1},
                                  {"GLN", FieldType::String, 20}};
// Derived from the array, so adding a column to ColumnasDir also extends every loop that uses it;
// here it is 28.
constexpr int NumColumnasDir = int(sizeof(ColumnasDir) / sizeof(ColumnasDir[0]));

// Consignee name given to a main address that the save has to create because no row carried the
// main flag.
const QString NombrePrincipal = QStringLiteral("Dirección principal");

// Removes every space, carriage return and line feed, not only line breaks. For example "AB
// 12\r\n" becomes "AB12". It is applied to receptor_cfd as that value is read.
QString sinSaltos(QString s)
{
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    return s;
}

} // namespace

// The three tables deleted from at save time are named with their id column and their client
// column, so each can delete the remembered ids belonging to one client.
RegistroCliente::RegistroCliente()
    : RegistroGeneral(definicionEditor(Catalogo::Clientes),
                      {PaginaCliente::General, PaginaCliente::Direcciones, QStringLiteral("Cuentas por cobrar"),
                       QStringLiteral("Solo debe haber una clave principal")})
    , m_dirsBorradas(QStringLiteral("dirs_clientes"), QStringLiteral("dir_cli_id"), QStringLiteral("cliente_id"))
    , m_artsBorrados(QStringLiteral("articulos_clientes"), QStringLiteral("art_cli_id"), QStringLiteral("cliente_id"))
{
    // mDir's fields are created in ColumnasDir order, so a field index, a ColumnasDir index and a
    // result-column index in cargaDirecciones all agree.
    for (const ColumnaDir& c : ColumnasDir)
        mDir.addField(QString::fromLatin1(c.nombre), c.tipo, c.largo);
    mDir.open();
    // This field order is the order of the value lists that cargaArticulos appends: id, key,
    // article, client, customer key, addenda, name.
    mArtCliente.addField(QStringLiteral("ART_CLI_ID"), FieldType::Integer);
    mArtCliente.addField(QStringLiteral("CLAVE_ARTICULO"), FieldType::String, 20, QStringLiteral("Clave"));
    mArtCliente.addField(QStringLiteral("ARTICULO_ID"), FieldType::Integer);
    mArtCliente.addField(QStringLiteral("CLIENTE_ID"), FieldType::Integer);
    mArtCliente.addField(QStringLiteral("CLAVE_ART_CLI"), FieldType::String, 20, QStringLiteral("Clave del cliente"));
    mArtCliente.addField(QStringLiteral("CAMPOS_ADDENDA"), FieldType::Memo);
    mArtCliente.addField(QStringLiteral("Nombre"), FieldType::String, 100);
    mArtCliente.open();
}

// Reads the client row for ID. With agrega false it replaces Datos. With agrega true (an absorbed
// client in a merge) it only fills kept-client fields that are still empty. Each index below is a
// position in Columnas.
void RegistroCliente::leeRenglon(bool agrega)
{
    DatosCliente& c = Datos;
    // When the row is missing during a merge, the absorbed client simply contributes nothing.
    if (!abreRenglon(Columnas, ID)) {
        // A client deleted meanwhile shows empty; the save inserts it again.
        if (!agrega) {
            // The main address survives the reset because cargaDirecciones fills it separately.
            DireccionPrincipal dir = c.dir;
            c = DatosCliente();
            c.dir = dir;
            c.estatus.clear();
            c.fechaSusp = QDate::currentDate();
            FormatosEmail.clear();
            CamposAddenda.clear();
        }
        return;
    }
    FbQuery& q = lectura();
    if (!agrega) {
        c.nombre = q.asString(0);
        c.contacto1 = q.asString(1);
        c.contacto2 = q.asString(2);
        // estatus is trimmed, presumably because the column pads its value.
        c.estatus = q.asString(3).trimmed();
        c.causaSusp = q.asString(4);
        c.fechaSusp = fechaSuspension(q, 5);
        c.cobrarImpuestos = esS(q.asString(6));
        c.retieneImpuestos = esS(q.asString(7));
        c.sujetoIEPS = esS(q.asString(8));
        c.generarIntereses = esS(q.asString(9));
        c.emitirEdoCta = esS(q.asString(10));
        // In a merge, the limit is taken from the absorbed client only when the kept one is
        // exactly zero.
        c.limiteCredito = q.asMoney(11);
        c.moneda = idDeLista(q, 12);
        c.condPago = idDeLista(q, 13);
        c.tipoCliente = idDeLista(q, 14);
        c.zona = idDeLista(q, 15);
        c.cobrador = idDeLista(q, 16);
        c.vendedor = idDeLista(q, 17);
        c.notas = q.asString(18);
        c.cuentaCxc = q.asString(19);
        c.cuentaAnticipos = q.asString(20);
        // The email formats and addenda fields are kept only from the loaded client; a merge never
        // fills them from an absorbed one.
        FormatosEmail = q.asString(21);
        c.receptor = sinSaltos(q.asString(22));
        c.noProv = q.asString(23);
        CamposAddenda = q.asString(24);
    } else {
        llenaVacios(q,
                    {std::pair {&c.nombre, 0},
                     {&c.contacto1, 1},
                     {&c.contacto2, 2},
                     {&c.notas, 18},
                     {&c.cuentaCxc, 19},
                     {&c.cuentaAnticipos, 20},
                     {&c.noProv, 23}});
        if (c.limiteCredito == Currency())
            c.limiteCredito = q.asMoney(11);
        llenaVacios(q,
                    {std::pair {&c.moneda, 12},
                     {&c.condPago, 13},
                     {&c.tipoCliente, 14},
                     {&c.zona, 15},
                     {&c.cobrador, 16},
                     {&c.vendedor, 17}});
    }
    // lectura() is a shared query that the following loads reuse, so it is closed before
    // returning.
    q.close();
}

// Full load of the client in ID, with no merge.
void RegistroCliente::carga()
{
    leeRenglon(false);
    // Cancels a pending edit in mClaves before the table is reloaded.
    if (mClaves.isEditing())
        mClaves.cancel();
    claves().carga(lectura(), ID);
    // Clears the main address and RFC first, because cargaDirecciones sets them only when it finds
    // a row flagged as main.
    Datos.dir = DireccionPrincipal();
    Datos.rfc.clear();
    cargaDirecciones(ID, false);
    cargaArticulos(ID, false);
    atributos().carga(lectura(), ID, false);
    // A freshly loaded record has no pending deletions, so any left from the previous record are
    // dropped.
    m_dirsBorradas.limpia();
    m_artsBorrados.limpia();
}

// Merge load. The loop starts at index 1, so the first selected id is left to the base class load
// and every later id is absorbed into it.
void RegistroCliente::cargaUnificada()
{
    // Restarts the temporary negative address ids at -1 and the "(Otra n)" counter at 1 for this
    // merge.
    ID_aux_direccion = -1;
    aux_direcciones = 1;
    RegistroCatalogo::cargaUnificada();
    for (std::size_t i = 1; i < Seleccion.size(); ++i)
        agregaCliente(Seleccion[i]);
}

// Absorbs client id into the record being edited, whose ID is left unchanged.
void RegistroCliente::agregaCliente(qint64 id)
{
    // ID is swapped only for leeRenglon, which reads by ID, and is restored at once, so all later
    // saves go to the kept client.
    const qint64 kept = ID;
    ID = id;
    leeRenglon(true);
    ID = kept;
    claves().carga(lectura(), id, true);
    cargaDirecciones(id, true);
    cargaArticulos(id, true);
    // Attribute values the kept client lacks come from the absorbed ones.
    atributos().carga(lectura(), id, false, true);
    // Records the absorbed id in ListaIDs.
    ListaIDs.push_back(id);
}

// Loads the addresses of cliente into mDir. With agrega false it also copies the main row into
// Datos.dir and Datos.rfc; with agrega true it appends the rows as further addresses.
void RegistroCliente::cargaDirecciones(qint64 cliente, bool agrega)
{
    FbQuery& q = lectura();
    q.close();
    QStringList columnas;
    for (const ColumnaDir& c : ColumnasDir)
        columnas << QString::fromLatin1(c.nombre).toLower();
    // Because of "es_dir_ppal desc", a row flagged 'S' comes before the 'N' rows.
    q.setSql({QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")), QStringLiteral("FROM dirs_clientes"),
              QStringLiteral("where cliente_Id=:cliente_id"), QStringLiteral("order by   es_dir_ppal  desc")});
    q.paramByName(QStringLiteral("cliente_id")).setInt64(cliente);
    q.execQuery();
    preparaCarga(mDir, agrega);
    DireccionPrincipal& d = Datos.dir;
    for (; !q.eof(); q.next()) {
        QVariantList valores;
        // Each row is copied by type, and NULL stays an empty QVariant, so the save can write NULL
        // back.
        for (int i = 0; i < NumColumnasDir; ++i) {
            if (q.isNull(i))
                valores << QVariant();
            else if (ColumnasDir[i].tipo == FieldType::Integer)
                valores << q.asInteger(i);
            else
                valores << q.asString(i);
        }
        const bool principal = esS(q.asString(DirPrincipal));
        // The main row is still appended to mDir; Datos.dir only mirrors it for editing.
        if (principal && !agrega) {
            d.calle = q.asString(DirCalle);
            d.partes = {q.asString(DirNombreCalle), q.asString(DirNumExterior), q.asString(DirNumInterior),
                        q.asString(DirColonia),     q.asString(DirPoblacion),   q.asString(DirReferencia)};
            d.ciudad = idDeLista(q, DirCiudad);
            d.estado = q.asInteger(DirEstado);
            d.pais = q.asInteger(DirPais);
            d.codigoPostal = q.asString(DirCodigoPostal);
            d.telefono1 = q.asString(DirTelefono1);
            d.telefono2 = q.asString(DirTelefono2);
            d.fax = q.asString(DirFax);
            d.email = q.asString(DirEmail);
            Datos.rfc = q.asString(DirRFC);
            d.embarque = idDeLista(q, DirEmbarque);
        } else if (principal) {
            // A later client of a merge: its main address fills what the
            // kept one lacks and stays as another address.
            llenaVacios(q,
                        {std::pair {&d.partes.nombreCalle, int(DirNombreCalle)},
                         {&d.partes.numExterior, int(DirNumExterior)},
                         {&d.partes.numInterior, int(DirNumInterior)},
                         {&d.partes.colonia, int(DirColonia)},
                         {&d.partes.poblacion, int(DirPoblacion)},
                         {&d.partes.referencia, int(DirReferencia)}});
            // Rebuilds the full street text from the parts once they have been filled.
            d.calle = d.partes.compuesto();
            llenaVacios(q,
                        {std::pair {&d.codigoPostal, int(DirCodigoPostal)},
                         {&d.telefono1, int(DirTelefono1)},
                         {&d.telefono2, int(DirTelefono2)},
                         {&d.fax, int(DirFax)},
                         {&d.email, int(DirEmail)},
                         {&Datos.rfc, int(DirRFC)}});
            llenaVacios(q, {std::pair {&d.embarque, int(DirEmbarque)}});
            // The absorbed main address becomes an ordinary address with a numbered name. For
            // example, consignee "Matriz" with aux_direcciones at 1 becomes "Matriz (Otra 1)", and
            // the counter moves on to 2. Its flag is set to N so that only one main address
            // remains.
            valores[DirConsig] = q.asString(DirConsig) + QStringLiteral(" (Otra %1)").arg(aux_direcciones++);
            valores[DirPrincipal] = QStringLiteral("N");
        }
        mDir.appendRecord(valores);
    }
    q.close();
    // Leaves the table on its first row once loading is done.
    mDir.first();
}

// Loads the customer-article rows of cliente, with each article's name taken from articulos,
// ordered by that name.
void RegistroCliente::cargaArticulos(qint64 cliente, bool agrega)
{
    FbQuery& q = lectura();
    q.close();
    q.setSql({QStringLiteral("SELECT art_cli_id, clave_articulo,"), QStringLiteral(" c.articulo_id, cliente_id,"),
              QStringLiteral(" clave_art_cli, campos_addenda, nombre"), QStringLiteral("FROM articulos_clientes c"),
              QStringLiteral("JOIN articulos a ON c.articulo_id=a.articulo_id"),
              QStringLiteral("where cliente_id=:cliente_id"), QStringLiteral("order by nombre")});
    q.paramByName(QStringLiteral("cliente_id")).setInt64(cliente);
    q.execQuery();
    preparaCarga(mArtCliente, agrega);
    // m_artsLeidos keeps the keys exactly as read, keyed by art_cli_id. A merge adds to it instead
    // of starting over.
    if (!agrega)
        m_artsLeidos.clear();
    {
        // The scope object is held for the whole append loop and is released before the query is
        // closed.
        MemUpdateScope suspende(mArtCliente);
        for (; !q.eof(); q.next()) {
            // A merge keeps the first client's row of an article or a key.
            if (agrega
                && (mArtCliente.findPosition(QStringLiteral("ARTICULO_ID"), {q.asInteger(2)}) >= 0
                    || mArtCliente.findPosition(QStringLiteral("CLAVE_ART_CLI"), {q.asString(4)}) >= 0))
                continue;
            // NULL keys are kept as NULL, not as empty text, so that guardaArticulos can tell a
            // key stored blank from one the user cleared.
            const QVariant clave = q.isNull(1) ? QVariant() : QVariant(q.asString(1));
            const QVariant claveCliente = q.isNull(4) ? QVariant() : QVariant(q.asString(4));
            mArtCliente.appendRecord({q.asInteger(0), clave, q.asInteger(2), q.asInteger(3), claveCliente,
                                      q.isNull(5) ? QVariant() : QVariant(q.asString(5)), q.asString(6)});
            m_artsLeidos[q.asInteger(0)] = {clave, claveCliente};
        }
    }
    q.close();
    mArtCliente.first();
}

// Resets the record for a new client. An ID of 0 marks it as not yet stored, and defaults are
// fetched for the lookup fields.
void RegistroCliente::nuevo()
{
    ID = 0;
    Unificado = false;
    ListaIDs.clear();
    // New addresses again get ids counting down from -1.
    ID_aux_direccion = -1;
    aux_direcciones = 1;
    DatosCliente c;
    c.fechaSusp = QDate::currentDate();
    c.moneda = predeterminado(QStringLiteral("monedas"), QStringLiteral("moneda_id"), true);
    c.condPago = predeterminado(QStringLiteral("condiciones_pago"), QStringLiteral("cond_pago_id"), true);
    c.tipoCliente = predeterminado(QStringLiteral("tipos_clientes"), QStringLiteral("tipo_cliente_id"), false);
    c.zona = predeterminado(QStringLiteral("zonas_clientes"), QStringLiteral("zona_cliente_id"), false);
    c.vendedor = predeterminado(QStringLiteral("vendedores"), QStringLiteral("vendedor_id"), false);
    c.cobrador = predeterminado(QStringLiteral("cobradores"), QStringLiteral("cobrador_id"), false);
    c.dir.embarque = predeterminado(QStringLiteral("VIAS_EMBARQUE"), QStringLiteral("via_embarque_id"), true);
    c.dir.ciudad = predeterminado(QStringLiteral("lista_ciudades"), QStringLiteral("ciudad_id"), false);
    Datos = c;
    FormatosEmail.clear();
    CamposAddenda.clear();
    vaciaDetalles();
    m_dirsBorradas.limpia();
    m_artsBorrados.limpia();
}

// The detail tables of the record: keys, addresses and customer articles.
std::vector<MemTable*> RegistroCliente::tablasDetalle()
{
    return {&mClaves, &mDir, &mArtCliente};
}

// Passes the fields that the general checks validate, which include the main address's street
// name, city and shipping method.
void RegistroCliente::revisa(std::vector<AvisoEditor>& problemas)
{
    DatosCliente& c = Datos;
    DireccionPrincipal& d = c.dir;
    compruebaGenerales(problemas,
                       {c.nombre, c.contacto1, c.contacto2, c.rfc, c.cuentaCxc, c.cuentaAnticipos, d.partes.nombreCalle,
                        d.ciudad, d.embarque, c.estatus, c.moneda, c.condPago});
}

ParticularesCatalogo RegistroCliente::particularesConsolidacion() const
{
    return clientes::particulares();
}

// Tables holding rows of this client, each selected by its client column through the :id
// parameter.
std::vector<TablaDelRegistro> RegistroCliente::tablasPropias() const
{
    const QString delCliente = QStringLiteral("CLIENTE_ID = :id");
    return {{QStringLiteral("DIRS_CLIENTES"), delCliente}, {QStringLiteral("ARTICULOS_CLIENTES"), delCliente}};
}

// Writes the client row. The alInsertar and alActualizar expressions are SQL text set only in the
// insert or only in the update, beside the columns of ColumnasGuardadas.
void RegistroCliente::guardaRenglon(GuardaDatos& g)
{
    const auto nulo = QStringLiteral("null");
    RenglonPrincipal r;
    r.columnas = ColumnasGuardadas;
    r.alInsertar = {{QStringLiteral("formatos_email"), nulo},
                    {QStringLiteral("campos_addenda"), nulo},
                    {QStringLiteral("usuario_creador"), QStringLiteral("current_user")},
                    {QStringLiteral("fecha_hora_creacion"), QStringLiteral("current_timestamp")},
                    {QStringLiteral("usuario_aut_creacion"), nulo},
                    {QStringLiteral("usuario_ult_modif"), nulo},
                    {QStringLiteral("fecha_hora_ult_modif"), nulo},
                    {QStringLiteral("usuario_aut_modif"), nulo}};
    r.alActualizar = {{QStringLiteral("usuario_ult_modif"), QStringLiteral("current_user")},
                      {QStringLiteral("fecha_hora_ult_modif"), QStringLiteral("current_timestamp")},
                      {QStringLiteral("usuario_aut_modif"), nulo}};
    escribeRenglon(g, r, [this](FbQuery& q) {
        const DatosCliente& c = Datos;
        auto p = [&q](const char* nombre) -> FbParam& { return q.paramByName(QString::fromLatin1(nombre)); };
        p("nombre").setString(c.nombre);
        p("contacto1").setValue(textoONulo(c.contacto1));
        p("contacto2").setValue(textoONulo(c.contacto2));
        p("estatus").setString(c.estatus);
        ligaSuspension(q, c.suspendido(), c.causaSusp, c.fechaSusp);
        p("cobrar_impuestos").setString(bandera(c.cobrarImpuestos));
        p("retiene_impuestos").setString(bandera(c.retieneImpuestos));
        p("sujeto_ieps").setString(bandera(c.sujetoIEPS));
        p("generar_intereses").setString(bandera(c.generarIntereses));
        p("emitir_edocta").setString(bandera(c.emitirEdoCta));
        p("limite_credito").setMoney(c.limiteCredito);
        // Currency and payment terms are written as 0 when no valid value is chosen, for example
        // -1 becomes 0; the other lookups are written as NULL instead.
        p("moneda_id").setInt(std::max(c.moneda, 0));
        p("cond_pago_id").setInt(std::max(c.condPago, 0));
        p("tipo_cliente_id").setValue(idONulo(c.tipoCliente));
        p("zona_cliente_id").setValue(idONulo(c.zona));
        p("cobrador_id").setValue(idONulo(c.cobrador));
        p("vendedor_id").setValue(idONulo(c.vendedor));
        p("notas").setValue(textoONulo(c.notas));
        p("cuenta_cxc").setValue(textoONulo(c.cuentaCxc));
        p("cuenta_anticipos").setValue(textoONulo(c.cuentaAnticipos));
        // A blank receiver is stored as "GENERICO".
        p("receptor_cfd").setString(EsVacio(c.receptor) ? QStringLiteral("GENERICO") : c.receptor);
        p("num_prov_cliente").setValue(textoONulo(c.noProv));
    });
}

// Saves in a fixed order: general data, then addresses, then articles. Each g.paso names the step
// that follows.
void RegistroCliente::guardaDetalles(GuardaDatos& g)
{
    guardaGenerales(g);
    g.paso(PasoDatos::Direcciones);
    guardaDirecciones(g);
    g.paso(PasoDatos::Articulos);
    guardaArticulos(g);
}

// Runs the pending address deletions, makes sure a main address exists, then writes every named
// row of mDir with UPDATE OR INSERT.
void RegistroCliente::guardaDirecciones(GuardaDatos& g)
{
    FbQuery& q = g.query();
    try {
        // Deletions go first, so a failed deletion stops the step before any address is written.
        m_dirsBorradas.borra(q, ID);
    } catch (const FbError& e) {
        // Documents that were delivered there keep the address.
        if (!e.hasCode(335544466))
            throw;
        // It stays stored: the next save goes on without it.
        const int id = m_dirsBorradas.enCurso();
        // enCurso gives the id whose deletion failed; dropping it from the pending list keeps a
        // retry from failing on it again. The message uses the name that eliminaDireccion saved.
        m_dirsBorradas.olvida(id);
        throw ErrorPaso(QStringLiteral("No se puede eliminar la dirección \"%1\" porque tiene movimientos capturados")
                            .arg(m_nombresBorrados[id]),
                        PaginaCliente::Direcciones, QStringLiteral("vOtrasDir"));
    }
    // Every client has one main address: a new one (or one that lost it)
    // gets its row here.
    bool hayPrincipal = false;
    // Stops at the first row flagged S.
    for (int pos = 0; pos < mDir.recordCount() && !hayPrincipal; ++pos)
        hayPrincipal = esS(mDir.asString(mDir.rowAt(pos), DirPrincipal));
    if (!hayPrincipal) {
        QVariantList valores;
        for (int i = 0; i < NumColumnasDir; ++i)
            valores << QVariant();
        // The created main row takes the next temporary negative id. Its other columns stay NULL,
        // because the main row's values come from Datos.dir below.
        valores[DirId] = ID_aux_direccion--;
        valores[DirConsig] = NombrePrincipal;
        valores[DirPrincipal] = QStringLiteral("S");
        valores[DirEnvios] = QStringLiteral("S");
        valores[DirFacturar] = QStringLiteral("S");
        mDir.appendRecord(valores);
    }

    QStringList columnas, parametros;
    for (const ColumnaDir& c : ColumnasDir) {
        columnas << QString::fromLatin1(c.nombre).toLower();
        parametros << QLatin1Char(':') + QString::fromLatin1(c.nombre).toLower();
    }
    q.close();
    // Each parameter is named after its lowercased column, so parameter i is columnas[i].
    q.setSql({QStringLiteral("UPDATE OR INSERT INTO dirs_clientes"),
              QLatin1Char('(') + columnas.join(QStringLiteral(", ")) + QLatin1Char(')'), QStringLiteral("VALUES"),
              QLatin1Char('(') + parametros.join(QStringLiteral(", ")) + QLatin1Char(')')});
    const DireccionPrincipal& d = Datos.dir;
    // The state is derived from the city and the country from the state. Without a city, estado is
    // 0 and is passed as-is to paisDeEstado.
    const int estado = d.ciudad > 0 ? estadoDeCiudad(d.ciudad) : 0;
    const int pais = paisDeEstado(estado);
    // The writing loop reads rows by position, and the bookmark brings back the current row
    // afterwards.
    const MemBookmark actual = mDir.bookmark();
    for (int pos = 0; pos < mDir.recordCount(); ++pos) {
        const int row = mDir.rowAt(pos);
        // Rows without a consignee name are neither written nor removed.
        if (EsVacio(mDir.asString(row, DirConsig)))
            continue;
        QVariantList v;
        for (int i = 0; i < NumColumnasDir; ++i)
            v << mDir.value(row, i);
        // The main row is written from Datos.dir and Datos.rfc rather than from its mDir values.
        // The derived state and country are also stored back into Datos.dir.
        if (esS(mDir.asString(row, DirPrincipal))) {
            v[DirCalle] = d.calle;
            v[DirNombreCalle] = d.partes.nombreCalle;
            v[DirNumExterior] = d.partes.numExterior;
            v[DirNumInterior] = d.partes.numInterior;
            v[DirColonia] = d.partes.colonia;
            v[DirPoblacion] = d.partes.poblacion;
            v[DirReferencia] = d.partes.referencia;
            v[DirCiudad] = idONulo(d.ciudad);
            v[DirEstado] = estado;
            v[DirPais] = pais;
            v[DirCodigoPostal] = d.codigoPostal;
            v[DirTelefono1] = d.telefono1;
            v[DirTelefono2] = d.telefono2;
            v[DirFax] = d.fax;
            v[DirEmail] = d.email;
            v[DirRFC] = Datos.rfc;
            v[DirEmbarque] = d.embarque;
            Datos.dir.estado = estado;
            Datos.dir.pais = pais;
        }
        const int id = v[DirId].isNull() ? -1 : v[DirId].toInt();
        // Every temporary or missing id is written as -1.
        v[DirId] = id < 0 ? -1 : id;
        // Every row is written under the current ID, including rows that came from an absorbed
        // client.
        v[DirCliente] = ID;
        // A shipping method below 1 is written as NULL.
        if (v[DirEmbarque].isNull() || v[DirEmbarque].toInt() < 1)
            v[DirEmbarque] = QVariant();
        // Blank flags get defaults: main is N, shipping and invoicing are S. For example, a row
        // read with USAR_PARA_ENVIOS NULL is written with "S".
        for (const char* s : {"ES_DIR_PPAL", "USAR_PARA_ENVIOS", "USAR_PARA_FACTURAR"}) {
            const int i = mDir.fieldIndex(QString::fromLatin1(s));
            if (v[i].isNull() || v[i].toString().trimmed().isEmpty())
                v[i] = i == DirPrincipal ? QStringLiteral("N") : QStringLiteral("S");
        }
        for (int i = 0; i < NumColumnasDir; ++i)
            q.paramByName(columnas[i]).setValue(v[i]);
        q.execQuery();
    }
    q.close();
    mDir.gotoBookmark(actual);
}

// Runs the pending article deletions, then writes each meaningful row of mArtCliente. The first
// invalid row stops the save and reports its grid position.
void RegistroCliente::guardaArticulos(GuardaDatos& g)
{
    FbQuery& q = g.query();
    m_artsBorrados.borra(q, ID);
    q.close();
    q.setSql(
        {QStringLiteral("UPDATE OR INSERT INTO articulos_clientes"),
         QStringLiteral("(art_cli_id, clave_articulo, articulo_id, cliente_id, clave_art_cli, campos_addenda)"),
         QStringLiteral("VALUES"),
         QStringLiteral("(:art_cli_id, :clave_articulo, :articulo_id, :cliente_id, :clave_art_cli, :campos_addenda)")});
    const MemTable& t = mArtCliente;
    const QString pagina = PaginaCliente::Articulos, grid = QStringLiteral("cxGrid2");
    for (int pos = 0; pos < t.recordCount(); ++pos) {
        const int row = t.rowAt(pos);
        const QString clave = t.asString(row, ArtClave), claveCliente = t.asString(row, ArtClaveCliente);
        const int articulo = idDe(t, row, ArtArticulo);
        if (EsVacio(clave) && EsVacio(claveCliente) && articulo <= 0)
            continue; // an empty row left by the grid
        // A blank key that was read so from the database (the ERP stores
        // such rows) is written back as it was; a half-filled row the user
        // typed is not dropped: the user is taken to it.
        const int id = idDe(t, row, ArtId);
        const auto leido = m_artsLeidos.find(id);
        // True only for a row read from the database whose field still has the same NULL state and
        // text as when it was read. Rows added in the editor have no entry, so they are never
        // treated as read.
        auto comoSeLeyo = [&](int campo) {
            if (leido == m_artsLeidos.end())
                return false;
            const QVariant& antes = campo == ArtClave ? leido->second.first : leido->second.second;
            return t.isNull(row, campo) == antes.isNull() && t.asString(row, campo) == antes.toString();
        };
        // A row without an article, or with a blank article key that was not read blank, is
        // refused.
        if (articulo <= 0 || (EsVacio(clave) && !comoSeLeyo(ArtClave)))
            throw ErrorPaso(QStringLiteral("La clave del artículo tecleado no existe."), pagina, grid,
                            QStringLiteral("CLAVE_ARTICULO"), pos);
        if (EsVacio(claveCliente) && !comoSeLeyo(ArtClaveCliente))
            throw ErrorPaso(QStringLiteral("La clave de artículo del cliente no ha sido indicado."), pagina, grid,
                            QStringLiteral("CLAVE_ART_CLI"), pos);
        // Ids that are not positive are written as -1.
        q.paramByName(QStringLiteral("art_cli_id")).setInt(id > 0 ? id : -1);
        q.paramByName(QStringLiteral("clave_articulo")).setValue(t.value(row, ArtClave));
        q.paramByName(QStringLiteral("articulo_id")).setInt(articulo);
        q.paramByName(QStringLiteral("cliente_id")).setInt64(ID);
        q.paramByName(QStringLiteral("clave_art_cli")).setString(claveCliente);
        q.paramByName(QStringLiteral("campos_addenda"))
            .setValue(t.isNull(row, ArtAddenda) ? QVariant() : QVariant(t.asString(row, ArtAddenda)));
        q.execQuery();
    }
    q.close();
}

// After a successful save, no deletions are pending, and the details are read back to get the
// stored rows.
void RegistroCliente::despuesDeGuardar()
{
    m_dirsBorradas.limpia();
    m_artsBorrados.limpia();
    cargaDetalles();
}

// Re-reads keys, addresses and articles through releeDetalles without touching the client row.
void RegistroCliente::cargaDetalles()
{
    releeDetalles([this] {
        claves().carga(lectura(), ID);
        // cargaDirecciones(ID, false) overwrites Datos.dir and Datos.rfc from the stored main row,
        // so Datos is saved here and restored after it.
        const DatosCliente datos = Datos;
        cargaDirecciones(ID, false);
        Datos = datos; // the main address shown is what was saved
        cargaArticulos(ID, false);
    });
}

// Appends an address row with the next negative temporary id, not the main one, used for shipping
// and invoicing. The row is left in append state for the caller to fill; the id is returned so the
// caller can refer to it.
int RegistroCliente::nuevaDireccion()
{
    const int id = ID_aux_direccion--;
    mDir.append();
    mDir.field(DirId).setInteger(id);
    mDir.field(DirCliente).setInteger(ID);
    mDir.field(DirPrincipal).setString(QStringLiteral("N"));
    mDir.field(DirEnvios).setString(QStringLiteral("S"));
    mDir.field(DirFacturar).setString(QStringLiteral("S"));
    return id;
}

// Finds the first non-main address row, in position order, whose consignee equals consignatario.
// The main row is never matched, and -1 means none was found.
int RegistroCliente::renglonDireccion(const QString& consignatario) const
{
    for (int pos = 0; pos < mDir.recordCount(); ++pos) {
        const int row = mDir.rowAt(pos);
        if (!esS(mDir.asString(row, DirPrincipal)) && mDir.asString(row, DirConsig) == consignatario)
            return row;
    }
    return -1;
}

// Removes a non-main address and remembers it for deletion at save time. Returns false when no row
// matches.
bool RegistroCliente::eliminaDireccion(const QString& consignatario)
{
    const int row = renglonDireccion(consignatario);
    if (row < 0)
        return false;
    // A pending edit is cancelled before moving, so it is neither posted nor left attached to the
    // deleted row.
    if (mDir.isEditing())
        mDir.cancel();
    // recuerda works on the current row, so the table is positioned on the target row first.
    mDir.setPosition(mDir.positionOf(row));
    m_dirsBorradas.recuerda(mDir, DirId);
    if (!mDir.isNull(row, DirId))
        m_nombresBorrados[mDir.asInteger(row, DirId)] = consignatario;
    mDir.deleteRecord();
    return true;
}

// Consignee names of the non-main addresses, in table position order.
QStringList RegistroCliente::otrasDirecciones() const
{
    QStringList nombres;
    for (int pos = 0; pos < mDir.recordCount(); ++pos) {
        const int row = mDir.rowAt(pos);
        if (!esS(mDir.asString(row, DirPrincipal)))
            nombres << mDir.asString(row, DirConsig);
    }
    return nombres;
}

// Remembers the current article row's id for deletion at save time; the caller must have that row
// current.
void RegistroCliente::recuerdaArticuloBorrado()
{
    m_artsBorrados.recuerda(mArtCliente, ArtId);
}

// Returns an empty message when the key names an active article. articulo is still set when the
// article is discontinued, which lets the caller tell the two failures apart.
QString RegistroCliente::articuloDeClave(const QString& clave, int& articulo, QString& nombre)
{
    articulo = BuscaClave(QStringLiteral("articulos"), clave);
    if (articulo <= 0)
        return QStringLiteral("La clave del artículo tecleado no existe.");
    if (!articuloVigente(articulo, nombre))
        return QStringLiteral("El artículo está dado de baja");
    return {};
}

// Puts the current article row in edit mode and applies the key to it without posting. An unknown
// key clears the whole row; a discontinued article clears only the key.
QString RegistroCliente::asignaClaveArticulo(const QString& clave)
{
    MemTable& t = mArtCliente;
    if (!t.isEditing())
        t.edit();
    int articulo = 0;
    QString nombre;
    const QString aviso = articuloDeClave(clave, articulo, nombre);
    if (aviso.isEmpty()) {
        llenaArticulo(articulo, clave, nombre);
    } else if (articulo <= 0) {
        t.field(ArtArticulo).clear();
        t.field(ArtClave).clear();
        t.field(ArtNombre).clear();
        t.field(ArtCliente).clear();
    } else {
        t.field(ArtClave).clear();
    }
    return aviso;
}

// Handles a key typed into row, where anterior is the key before the edit. It returns an empty
// message without acting when the row is missing, cannot be made current, or another row is being
// edited.
QString RegistroCliente::claveArticuloTecleada(int row, const QVariant& anterior)
{
    MemTable& t = mArtCliente;
    const int pos = t.positionOf(row);
    if (pos < 0 || (t.isEditing() && t.editingRow() != row))
        return {};
    if (!t.isEditing() && !t.setPosition(pos))
        return {};
    // Whether the row already had an article decides the case below, so it is checked before the
    // key is read.
    const bool conArticulo = idDe(t, row, ArtArticulo) > 0;
    if (!t.isEditing())
        t.edit();
    const QString clave = t.field(ArtClave).asString();
    QString aviso;
    if (EsVacio(clave)) {
        // A row with its article keeps that article's key.
        if (conArticulo)
            t.field(ArtClave).setValue(anterior);
    } else if (!conArticulo) {
        // A row without an article takes whatever the key resolves to, including being cleared.
        aviso = asignaClaveArticulo(clave);
    } else {
        // A refused key leaves the row as it was: key and article belong
        // together.
        int articulo = 0;
        QString nombre;
        aviso = articuloDeClave(clave, articulo, nombre);
        if (aviso.isEmpty())
            llenaArticulo(articulo, clave, nombre);
        else
            t.field(ArtClave).setValue(anterior);
    }
    // Every path that gets this far posts the row, including those that restored anterior.
    t.post();
    return aviso;
}

// Fills the row being edited. The table must already be in edit or append mode.
void RegistroCliente::llenaArticulo(int articulo, const QString& clave, const QString& nombre)
{
    MemTable& t = mArtCliente;
    // A stored row keeps its identifier: the save updates it.
    if (t.field(ArtId).isNull() || t.field(ArtId).asInteger() <= 0)
        t.field(ArtId).setInteger(-1);
    t.field(ArtArticulo).setInteger(articulo);
    t.field(ArtClave).setString(clave);
    t.field(ArtNombre).setString(nombre);
    t.field(ArtCliente).setInteger(ID);
}

// Puts an article chosen by id into the table. It reuses the current row when that row has no
// article yet, and appends a new row otherwise.
QString RegistroCliente::agregaArticulo(int articulo, const QString& clave)
{
    MemTable& t = mArtCliente;
    QString aviso;
    if (articulo <= 0) {
        aviso = QStringLiteral("La clave del artículo tecleado no existe.");
    } else if (QString nombre; !articuloVigente(articulo, nombre)) {
        aviso = QStringLiteral("El artículo está dado de baja");
    } else {
        if (!t.isEditing()) {
            const int row = t.currentRow();
            if (row >= 0 && idDe(t, row, ArtArticulo) <= 0)
                t.edit();
            else
                t.append();
        }
        llenaArticulo(articulo, clave, nombre);
    }
    // Posts whatever row is in edit mode, even after a refused article, so no edit stays open.
    if (t.isEditing())
        t.post();
    return aviso;
}
