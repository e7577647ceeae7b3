/*
 * The record logic that every catalogue editor shares: reading the record and its detail tables,
 * checking it, saving it in one transaction, deleting it, and merging several records into one.
 * Reads go through one lazily built query on the session's reading transaction. Writes go through
 * the GuardaDatos guard's query. guarda() runs its steps in a fixed order: checks and structure
 * changes first, then inside the transaction the reference transfer, the main row, the details and
 * the history entry, and after the commit the read-back. The merge state lives in Seleccion,
 * ListaIDs and Unificado, and terminaConsolidacion() clears it only once a save has gone through.
 */
#include "catalog/RegistroCatalogo.h"

#include "catalog/EliminacionCatalogo.h"
#include "catalog/ValoresRegistro.h"
#include "consolidacion/PuntoDeParada.h"
#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "session/Sesion.h"
#include "shared/DatosArticulo.h"
#include "util/Util.h"

#include <algorithm>

void preparaCarga(MemTable& t, bool agrega)
{
    // The pending edit is cancelled before any rows are dropped, so no half-made row outlives the
    // load.
    if (t.isEditing())
        t.cancel();
    if (!agrega)
        t.emptyTable();
}

void cargaDetalle(FbQuery& q, const QStringList& sql, qint64 dueno, MemTable& t, bool agrega, const QString& campoUnico,
                  const std::function<QVariantList(FbQuery&)>& fila)
{
    q.close();
    q.setSql(sql);
    q.paramByName(QStringLiteral("dueno")).setInt64(dueno);
    q.execQuery();
    // The table is only prepared once the select has run, so a select that throws leaves the
    // table's rows as they were.
    preparaCarga(t, agrega);
    {
        MemUpdateScope suspende(t);
        for (; !q.eof(); q.next()) {
            // Column 1 of the select is the value looked up in campoUnico; in a merge, a row whose
            // value the kept record already has is skipped rather than doubled.
            if (agrega && !campoUnico.isEmpty() && t.findPosition(campoUnico, {q.asVariant(1)}) >= 0)
                continue;
            t.appendRecord(fila(q));
        }
    }
    q.close();
    // The loaded table is left on its first row.
    t.first();
}

bool posteaPendiente(MemTable& t)
{
    if (!t.isEditing())
        return true;
    // A row that was inserted but never touched is dropped rather than posted, so an empty line
    // the user opened and left is not saved.
    if (t.state() == MemTable::State::Insert && !t.isModified()) {
        t.cancel();
        return true;
    }
    return t.post();
}

bool RegistroCatalogo::posteaPendientes()
{
    // Stops at the first refused table; the tables after it keep their pending edits.
    for (MemTable* t : tablasDetalle())
        if (!posteaPendiente(*t))
            return false;
    return true;
}

RegistroCatalogo::RegistroCatalogo(const DefinicionEditor& def, MemTable& claves)
    : m_def(def)
    , m_claves(def.Claves, claves)
    , m_atributos(def.Atributos)
{
}

RegistroCatalogo::~RegistroCatalogo() = default;

FbQuery& RegistroCatalogo::lectura()
{
    // Every read of the record starts here: a connection lost before is
    // opened again (or the attempt fails) before the read is tried.
    ::Inicia();
    // Built on first use and reused afterwards, bound to the session's database and reading
    // transaction as they were at that moment.
    if (!m_lectura) {
        m_lectura = std::make_unique<FbQuery>(sesion().fbDatabase, sesion().fbViewTrans);
        m_lectura->setName(QStringLiteral("qLectura"));
        m_lectura->setAutoStart(true);
        m_lectura->setTrimTrailing(true);
    }
    return *m_lectura;
}

void RegistroCatalogo::cargaUnificada()
{
    // ListaIDs is cleared even when nothing is selected, and then nothing is loaded.
    ListaIDs.clear();
    if (Seleccion.empty())
        return;
    ID = Seleccion.front();
    ListaIDs.push_back(ID);
    carga();
}

std::vector<qint64> RegistroCatalogo::absorbidos() const
{
    std::vector<qint64> ids;
    // Example: Seleccion {7, 3, 7, 0, 3, 9} gives {3, 9}; the second 7 is the kept record, 0 is
    // not positive, and the second 3 is a repeat.
    for (size_t i = 1; i < Seleccion.size(); ++i) {
        const qint64 id = Seleccion[i];
        if (id > 0 && id != Seleccion.front() && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
}

std::optional<AvisoEditor> RegistroCatalogo::valida()
{
    // Every check runs, even though only the first problem is kept.
    std::vector<AvisoEditor> p = problemas();
    return p.empty() ? std::nullopt : std::optional<AvisoEditor>(std::move(p.front()));
}

std::vector<AvisoEditor> RegistroCatalogo::problemas()
{
    std::vector<AvisoEditor> p;
    revisa(p);
    return p;
}

void RegistroCatalogo::terminaConsolidacion()
{
    Unificado = false;
    Seleccion.clear();
    ListaIDs.clear();
}

void RegistroCatalogo::antesDeGuardar()
{
    if (ID == 0 && !m_def.Generador.isEmpty())
        preparaGenerador(m_def.Generador, m_def.Tabla, m_def.CampoId);
}

ResultadoConsolidacion RegistroCatalogo::transfiereReferencias(GuardaDatos& g)
{
    // The engine writes on the save's own transaction (the guard's query is
    // on it): the transfer commits or rolls back with the rest of the save.
    g.query().close();
    Sesion& s = sesion();
    Consolidador motor(s.fbDatabase, s.fbUpdateTrans, m_def.Tabla, m_def.CampoId, particularesConsolidacion());
    motor.setObservador(m_observador);
    // The observer is the journal's only while a merge save registers its history; otherwise it is
    // null.
    return motor.consolida(ID, absorbidos());
}

void RegistroCatalogo::compruebaAntesDeConsolidar()
{
    Sesion& s = sesion();
    // A read-only, read-committed transaction of its own, used only for the rule check, so the
    // check sees committed data and touches nothing of the save.
    FbTransaction tr(s.fbDatabase,
                     {QStringLiteral("read"), QStringLiteral("nowait"), QStringLiteral("rec_version"),
                      QStringLiteral("read_committed")});
    tr.start();
    Consolidador motor(s.fbDatabase, tr, m_def.Tabla, m_def.CampoId, particularesConsolidacion());
    motor.compruebaReglas();
}

void RegistroCatalogo::compruebaConsolidacion()
{
    ::Inicia();
    Sesion& s = sesion();
    Consolidador motor(s.fbDatabase, s.fbViewTrans, m_def.Tabla, m_def.CampoId, particularesConsolidacion());
    // With an empty selection the kept record is passed as 0.
    motor.compruebaRegistros(Seleccion.empty() ? 0 : Seleccion.front(), absorbidos());
}

ResultadoConsolidacion RegistroCatalogo::vistaPrevia()
{
    // Here the kept record is ID, not the first selected identifier.
    return Consolidador::vistaPrevia(sesion().fbDatabase, m_def.Tabla, m_def.CampoId, particularesConsolidacion(), ID,
                                     absorbidos());
}

bool RegistroCatalogo::abreRenglon(const QStringList& columnas, qint64 id)
{
    const QString campoId = m_def.CampoId.toLower();
    FbQuery& q = lectura();
    q.close();
    // The column and the parameter share the lowercased identifier field's name; for example,
    // CampoId "CLIENTE_ID" gives "WHERE cliente_id = :cliente_id".
    q.setSql({QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")),
              QStringLiteral("FROM ") + m_def.Tabla.toLower(), QStringLiteral("WHERE %1 = :%1").arg(campoId)});
    q.paramByName(campoId).setInt64(id);
    q.execQuery();
    // On a hit the query is left open on the row, so the caller reads its columns from it.
    if (!q.eof())
        return true;
    q.close();
    return false;
}

qint64 RegistroCatalogo::identificadorNuevo(GuardaDatos& g)
{
    return siguienteId(g.query(), m_def.Generador);
}

bool RegistroCatalogo::guarda()
{
    m_fallo.reset();
    m_sinReleer.reset();
    // Kept because escribeRenglon may give ID a fresh identifier inside a transaction that can
    // still roll back.
    const qint64 idAntes = ID;
    m_consolidacion = {};
    // The history is written only for a merge with an origin set.
    const bool registra = Unificado && !OrigenHistorial.isEmpty();
    try {
        antesDeGuardar();
        // What refuses the merge before anything moves (rules that do not fit
        // the database) is asked first: a refused merge leaves nothing
        // behind, not even the program's tables.
        if (Unificado)
            compruebaAntesDeConsolidar();
        // The history's tables, when missing, are created before the save's
        // transaction starts: a structure change commits on its own.
        if (registra)
            TablasPropias::prepara(sesion().fbDatabase);
    } catch (const std::exception& e) {
        const MensajeDatos m = traduceErrorDatos(e, PasoDatos::Guardado, m_def.catalogo);
        m_fallo = AvisoEditor {m.texto, m.titulo, m.tipo, {}, {}, {}, -1};
        return false;
    }
    GuardaDatos g(m_def.catalogo);
    const bool ok = g.ejecuta([this, registra](GuardaDatos& g) {
        if (m_def.MarcasReplicacion)
            g.marcaOrigen();
        // The journal and its observer are locals of the transaction body; m_observador points at
        // them only during the transfer and is reset on both the normal path and the throwing
        // path, so it never outlives them.
        DiarioConsolidacion diario;
        ObservadorDiario observador(diario);
        if (Unificado) {
            g.paso(PasoDatos::Consolidacion);
            if (registra) {
                // Keys and names for the history, and the records' rows for
                // the journal, read before the absorbed records are gone.
                m_revision = leeRegistrosHistorial(g.query());
                g.query().close();
                diario.tabla = m_def.Tabla;
                diario.columnaId = m_def.CampoId;
                diario.conservado = ID;
                diario.absorbidos = absorbidos();
                diario.marcasReplicacion = m_def.MarcasReplicacion;
                diario.tablas = tablasDelRegistro();
                // The kept record first, then the absorbed ones, photographed before the transfer
                // deletes them.
                std::vector<qint64> ids {ID};
                ids.insert(ids.end(), diario.absorbidos.begin(), diario.absorbidos.end());
                diario.antes = fotografo().toma(diario.tablas, ids);
                m_observador = &observador;
            }
            try {
                m_consolidacion = transfiereReferencias(g);
            } catch (...) {
                m_observador = nullptr;
                throw;
            }
            m_observador = nullptr;
        }
        g.paso(PasoDatos::Guardado);
        guardaRenglon(g);
        guardaDetalles(g);
        g.paso(PasoDatos::Guardado);
        if (registra) {
            // The kept record as the save leaves it, and the entry with its
            // journal, in the same transaction as the merge.
            g.query().close();
            diario.despues = fotografo().toma(diario.tablas, {qint64(ID)});
            m_consolidacion.numero = registraConsolidacion(g, diario);
        }
        if (m_def.MarcasReplicacion)
            g.borraMarcas();
    });
    if (!ok) {
        // A new record rolled back does not exist: a retry inserts it again.
        ID = idAntes;
        m_fallo = g.fallo();
        // The history entry was rolled back with everything else, so no entry number is reported.
        m_consolidacion.numero = 0;
        return false;
    }
    if (registra)
        puntoDeParada("confirmado");
    // Committed, the history and its journal with it: from here on nothing
    // turns the save into a failure.
    try {
        // Runs after the commit; a failure here is reported through sinReleer(), and the save
        // still answers true.
        despuesDeGuardar();
    } catch (...) {
        // The rows are saved but were not read back with the identifiers the
        // database gave them (a lost connection is opened again here).
        const MensajeDatos m = traduceErrorDatos(std::current_exception(), PasoDatos::Carga, m_def.catalogo);
        m_sinReleer
            = AvisoEditor {QStringLiteral("Los cambios se guardaron, pero no se pudieron volver a leer.\r") + m.texto,
                           QStringLiteral("Aviso del sistema"),
                           Msg::Info,
                           {},
                           {},
                           {},
                           -1};
    }
    // Reached only on success; a failed save keeps Seleccion and Unificado, so a retry runs the
    // same merge again.
    terminaConsolidacion();
    return true;
}

void RegistroCatalogo::recarga()
{
    if (ID == 0)
        nuevo();
    else
        carga();
    // Cleared only when the load did not throw; a failed reload keeps the warning.
    m_sinReleer.reset();
}

FotografoRegistros& RegistroCatalogo::fotografo()
{
    Sesion& s = sesion();
    // Rebuilt when the session's database object is no longer the one it was made for.
    if (!m_fotografo || &m_fotografo->base() != &s.fbDatabase)
        m_fotografo = std::make_unique<FotografoRegistros>(s.fbDatabase, s.fbUpdateTrans);
    return *m_fotografo;
}

std::vector<TablaDelRegistro> RegistroCatalogo::tablasDelRegistro() const
{
    auto de = [](const QString& tabla, const QString& dueno) {
        // Example: Tabla "clientes" with CampoId "cliente_id" gives {"CLIENTES", "CLIENTE_ID =
        // :id"}.
        return TablaDelRegistro {tabla.toUpper(), dueno.toUpper() + QStringLiteral(" = :id")};
    };
    std::vector<TablaDelRegistro> t {de(m_def.Tabla, m_def.CampoId)};
    // Keys and attributes are listed only when the definition names their table.
    if (!m_def.Claves.Tabla.isEmpty())
        t.push_back(de(m_def.Claves.Tabla, m_def.Claves.CampoDueno));
    if (!m_def.Atributos.Tabla.isEmpty())
        t.push_back(de(m_def.Atributos.Tabla, m_def.Atributos.CampoDueno));
    // The additional data is shared between tables and picked out by the upper-cased table name;
    // for example, NOM_TABLA = 'CLIENTES' AND ELEM_ID = :id.
    t.push_back({QStringLiteral("DATOS_ADICIONALES"),
                 QStringLiteral("NOM_TABLA = '%1' AND ELEM_ID = :id").arg(m_def.Tabla.toUpper())});
    for (TablaDelRegistro& propia : tablasPropias())
        t.push_back(std::move(propia));
    return t;
}

qint64 RegistroCatalogo::registraConsolidacion(GuardaDatos& g, const DiarioConsolidacion& diario) const
{
    Consolidacion c;
    c.Usuario = sesion().UsuarioActual;
    c.Empresa = EmpresaHistorial(sesion().fbDatabase);
    c.Catalogo = m_def.Tabla.toLower();
    c.Origen = OrigenHistorial;
    c.Conservado.Id = ID;
    // Walks the selection in list order; a record whose key and name were not read keeps only its
    // identifier.
    for (qint64 id : Seleccion) {
        RegistroConsolidado r {id, {}, {}};
        for (const RegistroConsolidado& rev : m_revision)
            if (rev.Id == id)
                r = rev;
        // The first selected becomes the kept record; any other is listed only when it is among
        // the absorbed and not already listed, so zeros, repeats and the kept record are left out.
        if (id == Seleccion.front())
            c.Conservado = r;
        else if (std::find(diario.absorbidos.begin(), diario.absorbidos.end(), qint64(id)) != diario.absorbidos.end()
                 && std::none_of(c.Absorbidos.begin(), c.Absorbidos.end(),
                                 [id](const RegistroConsolidado& a) { return a.Id == id; }))
            c.Absorbidos.push_back(r);
    }
    c.Conteos = m_consolidacion.tablas;
    // Closed before the history is written on the update transaction.
    g.query().close();
    Sesion& s = sesion();
    return HistorialConsolidaciones(s.fbDatabase).registra(s.fbUpdateTrans, c, diario.serializa());
}

std::vector<RegistroConsolidado> RegistroCatalogo::leeRegistrosHistorial(FbQuery& q) const
{
    // The principal key first, as the finder shows it.
    const DefinicionClaves& k = m_def.Claves;
    q.close();
    // The principal key is the first key whose role has es_ppal first in descending order, ties
    // broken by the key value; table and field names come from the definition.
    q.setSql({QStringLiteral("SELECT (SELECT FIRST 1 k.%1 FROM %2 k").arg(k.CampoClave, k.Tabla),
              QStringLiteral("   JOIN %1 r ON r.%2 = k.%2").arg(k.TablaRoles, k.CampoRol),
              QStringLiteral("   WHERE k.%1 = t.%2 ORDER BY r.es_ppal DESC, k.%3),")
                  .arg(k.CampoDueno, m_def.CampoId, k.CampoClave),
              QStringLiteral("  t.nombre"), QStringLiteral("FROM %1 t").arg(m_def.Tabla),
              QStringLiteral("WHERE t.%1 = :id").arg(m_def.CampoId)});
    std::vector<RegistroConsolidado> registros;
    // One statement, run once for each selected identifier; an identifier with no row is left out
    // of the answer.
    for (qint64 id : Seleccion) {
        q.paramByName(QStringLiteral("id")).setInt64(id);
        q.execQuery();
        if (!q.eof())
            registros.push_back({id, q.asString(0).trimmed(), q.asString(1).trimmed()});
        q.close();
    }
    return registros;
}

bool RegistroCatalogo::elimina()
{
    m_fallo.reset();
    GuardaDatos g(m_def.catalogo);
    g.paso(PasoDatos::Eliminacion);
    // The deletion gets the table and field names in lower case and the table name in upper case.
    const DefinicionEliminacion def {m_def.Tabla.toLower(), m_def.CampoId.toLower(), m_def.Tabla.toUpper(),
                                     m_def.Textos.PreguntaElimina, m_def.catalogo};
    const bool ok = g.ejecuta([this, &def](GuardaDatos& g) {
        borraRegistroCatalogo(g.query(), def, ID);
        g.query().close();
    });
    if (!ok)
        m_fallo = g.fallo();
    return ok;
}

int RegistroCatalogo::cuenta(const QString& sql)
{
    return ValoresRegistro::enteroDeConsulta(lectura(), sql);
}

int RegistroCatalogo::predeterminado(const QString& tabla, const QString& campoId, bool conPredet)
{
    // The cities list orders by its own name column; every other table orders by nombre.
    const QString orden = tabla.compare(QLatin1String("lista_ciudades"), Qt::CaseInsensitive) == 0
        ? QStringLiteral("nombre_cd_edo_pais_abrev")
        : QStringLiteral("nombre");
    FbQuery& q = lectura();
    q.close();
    // With conPredet, rows with es_predet 'S' sort first (key 0), and ties fall back to the name
    // order.
    q.setSql({QStringLiteral("SELECT FIRST 1 %1 FROM %2").arg(campoId, tabla),
              conPredet ? QStringLiteral("ORDER BY CASE WHEN es_predet = 'S' THEN 0 ELSE 1 END, %1").arg(orden)
                        : QStringLiteral("ORDER BY %1").arg(orden)});
    q.execQuery();
    // An empty table answers -1, distinct from any identifier.
    const int id = q.eof() ? -1 : q.asInteger(0);
    q.close();
    return id;
}

namespace {

// The first column of sql with :c = id; 0 when id is not positive or nothing is found.
int idDeConsulta(FbQuery& q, const QString& sql, int id)
{
    // No query runs for an id of zero or less.
    return id > 0 ? ValoresRegistro::enteroDeConsulta(q, sql, id) : 0;
}

} // namespace

int RegistroCatalogo::estadoDeCiudad(int ciudad)
{
    return idDeConsulta(lectura(), QStringLiteral("SELECT estado_id FROM ciudades where ciudad_id=:c"), ciudad);
}

int RegistroCatalogo::paisDeEstado(int estado)
{
    return idDeConsulta(lectura(), QStringLiteral("SELECT pais_id FROM estados where estado_id=:c"), estado);
}

int RegistroCatalogo::leeRolPrincipal()
{
    return m_claves.roles(lectura()).principal;
}

bool RegistroCatalogo::hayIEPS()
{
    return cuenta(QStringLiteral("SELECT COUNT(*) FROM impuestos WHERE tipo_impto_id IN (select tipo_impto_id from "
                                 "tipos_impuestos where nombre='IEPS')"))
        > 0;
}

bool RegistroCatalogo::articuloVigente(int articulo, QString& nombre)
{
    const ArticuloLeido d = LeeDatosArticulo(articulo, &lectura());
    // The name is set even when the article is discontinued.
    nombre = d.nombre;
    return !d.deBaja();
}

RenglonPrincipal RenglonPrincipal::auditado(const QStringList& columnas)
{
    const auto usuario = QStringLiteral("current_user"), hora = QStringLiteral("current_timestamp");
    RenglonPrincipal r;
    r.columnas = columnas;
    // The values are SQL expressions, written into the statement as text rather than bound, so the
    // server supplies the user and the time.
    r.alInsertar = {{QStringLiteral("usuario_creador"), usuario},
                    {QStringLiteral("fecha_hora_creacion"), hora},
                    {QStringLiteral("usuario_ult_modif"), usuario},
                    {QStringLiteral("fecha_hora_ult_modif"), hora}};
    r.alActualizar = {{QStringLiteral("usuario_ult_modif"), usuario}, {QStringLiteral("fecha_hora_ult_modif"), hora}};
    return r;
}

bool RegistroCatalogo::escribeRenglon(GuardaDatos& g, const RenglonPrincipal& r,
                                      const std::function<void(FbQuery&)>& liga)
{
    FbQuery& q = g.query();
    const QString tabla = m_def.Tabla.toLower(), campoId = m_def.CampoId.toLower();
    auto ejecuta = [&](bool inserta) {
        q.close();
        if (inserta) {
            // The identifier column comes first in an insert, followed by the catalogue's columns
            // as named parameters.
            QStringList columnas {campoId}, valores {QLatin1Char(':') + campoId};
            for (const QString& c : r.columnas) {
                columnas << c;
                valores << QLatin1Char(':') + c;
            }
            for (const auto& [columna, expresion] : r.alInsertar) {
                columnas << columna;
                valores << expresion;
            }
            q.setSql({QStringLiteral("INSERT INTO ") + tabla,
                      QLatin1Char('(') + columnas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      QStringLiteral("VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')')});
        } else {
            QStringList asignaciones;
            for (const QString& c : r.columnas)
                asignaciones << c + QStringLiteral(" = :") + c;
            for (const auto& [columna, expresion] : r.alActualizar)
                asignaciones << columna + QStringLiteral(" = ") + expresion;
            q.setSql({QStringLiteral("UPDATE ") + tabla,
                      QStringLiteral("SET ") + asignaciones.join(QStringLiteral(", ")),
                      QStringLiteral("WHERE (") + campoId + QStringLiteral(" = :") + campoId + QLatin1Char(')')});
        }
        // Bound after the statement is built, in both branches; for an insert, ID already holds
        // the fresh identifier.
        q.paramByName(campoId).setInt64(ID);
        liga(q);
        q.execQuery();
        // Read before close, while the statement's count is still available.
        const qint64 cambiados = q.rowsAffected();
        q.close();
        return cambiados;
    };
    if (ID == 0) {
        ID = identificadorNuevo(g);
        ejecuta(true);
        return true;
    }
    // An update that changes no row means the record is gone.
    if (ejecuta(false) > 0)
        return true;
    if (!r.reinsertaBorrado)
        return false;
    // Deleted by another user meanwhile: saved again as a new record.
    ID = identificadorNuevo(g);
    ejecuta(true);
    return true;
}

void RegistroCatalogo::vaciaDetalles()
{
    for (MemTable* t : tablasDetalle())
        preparaCarga(*t, false);
    atributos().carga(lectura(), 0, true);
}

void RegistroCatalogo::releeDetalles(const std::function<void()>& carga)
{
    const std::vector<MemTable*> tablas = tablasDetalle();
    std::vector<int> posiciones;
    // Each table's position is remembered before the reload.
    for (MemTable* t : tablas)
        posiciones.push_back(t->position());
    carga();
    for (size_t i = 0; i < tablas.size(); ++i)
        if (posiciones[i] >= 0 && tablas[i]->recordCount() > 0)
            tablas[i]->setPosition(std::min(posiciones[i], tablas[i]->recordCount() - 1));
}

qint64 RegistroCatalogo::otroConNombre(const QString& nombre, const std::vector<qint64>& ignorados)
{
    const QString campoId = m_def.CampoId.toLower();
    FbQuery& q = lectura();
    q.close();
    q.setSql({QStringLiteral("SELECT ") + campoId, QStringLiteral("FROM ") + m_def.Tabla.toLower(),
              QStringLiteral("WHERE ") + campoId + QStringLiteral(" <> :id AND nombre = :nombre")});
    q.paramByName(QStringLiteral("id")).setInt64(ID);
    q.paramByName(QStringLiteral("nombre")).setString(nombre);
    q.execQuery();
    qint64 otro = 0;
    // Stops at the first identifier not among the ignored ones.
    for (; !q.eof() && otro == 0; q.next())
        if (std::find(ignorados.begin(), ignorados.end(), q.asInt64(0)) == ignorados.end())
            otro = q.asInt64(0);
    q.close();
    return otro;
}
