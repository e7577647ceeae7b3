#include "catalog/RegistroCatalogo.h"

#include "catalog/EliminacionCatalogo.h"
#include "catalog/HistorialConsolidaciones.h"
#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "session/Sesion.h"

#include <algorithm>

void cargaDetalle(FbQuery& q, const QStringList& sql, int dueno, MemTable& t, bool agrega, const QString& campoUnico,
                  const std::function<QVariantList(FbQuery&)>& fila)
{
    q.close();
    q.setSql(sql);
    q.paramByName(QStringLiteral("dueno")).setInt(dueno);
    q.execQuery();
    if (t.isEditing())
        t.cancel();
    if (!agrega)
        t.emptyTable();
    {
        MemUpdateScope suspende(t);
        for (; !q.eof(); q.next()) {
            if (agrega && !campoUnico.isEmpty() && t.findPosition(campoUnico, {q.asVariant(1)}) >= 0)
                continue;
            t.appendRecord(fila(q));
        }
    }
    q.close();
    t.first();
}

bool posteaPendiente(MemTable& t)
{
    if (!t.isEditing())
        return true;
    if (t.state() == MemTable::State::Insert && !t.isModified()) {
        t.cancel();
        return true;
    }
    return t.post();
}

bool RegistroCatalogo::posteaPendientes()
{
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
    for (size_t i = 1; i < Seleccion.size(); ++i) {
        const qint64 id = Seleccion[i];
        if (id > 0 && id != Seleccion.front() && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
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
    return motor.consolida(ID, absorbidos());
}

ResultadoConsolidacion RegistroCatalogo::vistaPrevia()
{
    return Consolidador::vistaPrevia(sesion().fbDatabase, m_def.Tabla, m_def.CampoId, particularesConsolidacion(), ID,
                                     absorbidos());
}

int RegistroCatalogo::identificadorNuevo(GuardaDatos& g)
{
    return siguienteId(g.query(), m_def.Generador);
}

bool RegistroCatalogo::guarda()
{
    m_fallo.reset();
    const int idAntes = ID;
    m_consolidacion = {};
    try {
        antesDeGuardar();
    } catch (const std::exception& e) {
        const MensajeDatos m = traduceErrorDatos(e, PasoDatos::Guardado, m_def.catalogo);
        m_fallo = AvisoEditor {m.texto, m.titulo, m.tipo, {}, {}, {}, -1};
        return false;
    }
    GuardaDatos g(m_def.catalogo);
    const bool ok = g.ejecuta([this](GuardaDatos& g) {
        if (m_def.MarcasReplicacion)
            g.marcaOrigen();
        if (Unificado) {
            g.paso(PasoDatos::Consolidacion);
            // Keys and names for the history, read before the absorbed
            // records are gone.
            if (const CatalogoDuplicados* cat = catalogoDuplicados(m_def.Tabla); cat && !OrigenHistorial.isEmpty())
                m_revision = CargaRevision(sesion().fbDatabase, sesion().fbUpdateTrans, *cat, Seleccion);
            m_consolidacion = transfiereReferencias(g);
        }
        g.paso(PasoDatos::Guardado);
        guardaRenglon(g);
        guardaDetalles(g);
        g.paso(PasoDatos::Guardado);
        if (m_def.MarcasReplicacion)
            g.borraMarcas();
    });
    if (!ok) {
        // A new record rolled back does not exist: a retry inserts it again.
        ID = idAntes;
        m_fallo = g.fallo();
        return false;
    }
    // A catalogue's own after-save may end the merge state already.
    const bool consolidado = Unificado;
    despuesDeGuardar();
    if (consolidado)
        registraConsolidacion();
    terminaConsolidacion();
    return true;
}

void RegistroCatalogo::registraConsolidacion() const
{
    const CatalogoDuplicados* cat = catalogoDuplicados(m_def.Tabla);
    if (!cat || OrigenHistorial.isEmpty())
        return;
    Consolidacion c;
    c.Usuario = sesion().UsuarioActual;
    c.Empresa = EmpresaHistorial(sesion().fbDatabase);
    c.Catalogo = cat->Nombre;
    c.Origen = OrigenHistorial;
    c.Conservado.Id = ID;
    for (int id : Seleccion) {
        RegistroConsolidado r {id, {}, {}};
        for (const RegistroRevision& rev : m_revision)
            if (rev.Id == id)
                r = {id, rev.Clave, rev.Nombre};
        if (id == ID)
            c.Conservado = r;
        else
            c.Absorbidos.push_back(r);
    }
    c.Conteos = m_consolidacion.tablas;
    try {
        HistorialConsolidaciones().registra(c);
    } catch (const std::exception& e) {
        // The merge is committed in the company database; a history that
        // cannot be written must not make it look failed. Logged instead.
        qWarning("No se pudo registrar la consolidación en el historial: %s", e.what());
    }
}

bool RegistroCatalogo::elimina()
{
    m_fallo.reset();
    GuardaDatos g(m_def.catalogo);
    g.paso(PasoDatos::Eliminacion);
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
