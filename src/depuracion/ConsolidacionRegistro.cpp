/*
 * Keeps a process-wide table of record factories by catalogue name, and merges a group through one
 * record of that catalogue, made on first use. ConsolidacionRegistro makes that record with all
 * rights and the history origin and remembers its key roles. Each preview or merge first resets
 * the record's merge state and sets its selection to the kept id followed by the absorbed ones.
 * consolida loads, compares the record's problems before and after the unified load, and saves. On
 * any throw it ends the merge and cancels an open update transaction before rethrowing.
 * motorRegistro wraps this for the batch with one new ConsolidacionRegistro per group.
 */
#include "depuracion/ConsolidacionRegistro.h"

#include "catalog/RegistroCatalogo.h"
#include "platform/Firebird.h"
#include "session/Sesion.h"
#include "util/Util.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>

namespace {

struct Fabricas {
    // The factories by catalogue name.
    std::map<QString, FabricaRegistro> porNombre;
    // The names in the order of their first registration; a repeated registration keeps its place
    // here.
    QStringList orden;
};

Fabricas& fabricas()
{
    // A function-local static: made on the first call and shared by every registration and lookup
    // after it.
    static Fabricas f;
    return f;
}

// A window's message as one line of a summary: the heading the message box
// puts before a text that is not the database's goes.
std::string textoDeLinea(const AvisoEditor& a)
{
    // TextoOtroError of an empty text yields the heading alone; it is cut off only when the
    // message really starts with it.
    const QString encabezado = TextoOtroError(QString());
    return (a.texto.startsWith(encabezado) ? a.texto.mid(encabezado.size()) : a.texto).toStdString();
}

bool mismoAviso(const AvisoEditor& a, const AvisoEditor& b)
{
    // consolida uses this to tell a check the kept record already failed from one the merge
    // brought in, so all four parts must match.
    return a.texto == b.texto && a.foco == b.foco && a.campo == b.campo && a.renglon == b.renglon;
}

// A failure after the save's guard (a load, a check) leaves no transaction
// of the merge behind either.
void cancelaSiActiva()
{
    Sesion& s = sesion();
    if (s.fbUpdateTrans.isActive())
        s.Cancela();
}

} // namespace

void registraFabricaRegistro(const QString& Catalogo, FabricaRegistro Fabrica)
{
    Fabricas& f = fabricas();
    // A second registration of the same name only replaces the factory in porNombre.
    if (!f.orden.contains(Catalogo))
        f.orden << Catalogo;
    f.porNombre[Catalogo] = std::move(Fabrica);
}

FabricaRegistro fabricaRegistro(const QString& Catalogo)
{
    const Fabricas& f = fabricas();
    const auto it = f.porNombre.find(Catalogo);
    // An absent catalogue gives an empty function, which callers test as a bool.
    return it == f.porNombre.end() ? FabricaRegistro() : it->second;
}

QStringList catalogosConRegistro()
{
    return fabricas().orden;
}

ConsolidacionRegistro::ConsolidacionRegistro(FabricaRegistro Fabrica, QString Origen)
    : m_fabrica(std::move(Fabrica))
    , m_origen(std::move(Origen))
{
}

ConsolidacionRegistro::~ConsolidacionRegistro() = default;

void ConsolidacionRegistro::prepara()
{
    registro();
}

RegistroCatalogo& ConsolidacionRegistro::registro()
{
    // The record is made once, so later groups through the same object reuse it and its prepared
    // lists.
    if (!m_registro) {
        std::shared_ptr<RegistroCatalogo> r = m_fabrica();
        // Rights and history origin are set before prepara; the key roles are read after it, from
        // the prepared record.
        r->Acceso = Sesion::TodosLosDerechos;
        r->OrigenHistorial = m_origen;
        r->prepara();
        m_roles = r->claves().roles(r->lectura());
        m_registro = std::move(r);
    }
    return *m_registro;
}

void ConsolidacionRegistro::seleccion(qint64 Conservado, const std::vector<qint64>& Absorbidos)
{
    RegistroCatalogo& r = registro();
    // Clears whatever a previous group left on the record. Then Conservado 7 with Absorbidos {9,
    // 12} gives Seleccion {7, 9, 12}, the kept id first.
    r.terminaConsolidacion();
    r.Seleccion = {Conservado};
    r.Seleccion.insert(r.Seleccion.end(), Absorbidos.begin(), Absorbidos.end());
    r.Unificado = true;
}

ResultadoConsolidacion ConsolidacionRegistro::vistaPrevia(qint64 Conservado, const std::vector<qint64>& Absorbidos)
{
    exigeAdministrador(AccionConsolidar);
    seleccion(Conservado, Absorbidos);
    // seleccion has already made the record through registro(), so m_registro is set here.
    RegistroCatalogo& r = *m_registro;
    r.ID = Conservado;
    ResultadoConsolidacion resultado = r.vistaPrevia();
    r.terminaConsolidacion();
    return resultado;
}

QString sigueConAviso(const AvisoEditor& Aviso)
{
    const QString debe = QStringLiteral("Debe especificar ");
    // Only messages that start with "Debe especificar " are shortened; any other is quoted whole.
    if (!Aviso.texto.startsWith(debe))
        return QStringLiteral("el registro conservado sigue con el aviso \"%1\"").arg(Aviso.texto);
    // "Debe especificar la ciudad de la dirección": what is missing, "ciudad".
    QString falta = Aviso.texto.mid(debe.size());
    // Drops one leading article, the first that matches.
    for (const QString& articulo :
         {QStringLiteral("la "), QStringLiteral("el "), QStringLiteral("una "), QStringLiteral("un ")})
        if (falta.startsWith(articulo)) {
            falta.remove(0, articulo.size());
            break;
        }
    // Each tail is cut at its first occurrence past the start. For "Debe especificar la ciudad de
    // la dirección" the prefix leaves "la ciudad de la dirección", the article leaves "ciudad de
    // la dirección", and the tail leaves "ciudad".
    for (const QString& cola : {QStringLiteral(" de la dirección"), QStringLiteral(" del "), QStringLiteral(" para ")})
        if (const qsizetype i = falta.indexOf(cola); i > 0)
            falta.truncate(i);
    return QStringLiteral("el registro conservado sigue sin ") + falta;
}

QString textoConsolidadoConAvisos(const QStringList& Avisos)
{
    // For {"el registro conservado sigue sin ciudad"} this gives "se consolidó; el registro
    // conservado sigue sin ciudad".
    return QStringLiteral("se consolidó; ") + Avisos.join(QStringLiteral("; "));
}

ResultadoConsolidacion ConsolidacionRegistro::consolida(qint64 Conservado, const std::vector<qint64>& Absorbidos)
{
    exigeAdministrador(AccionConsolidar);
    seleccion(Conservado, Absorbidos);
    RegistroCatalogo& r = *m_registro;
    QStringList avisos;
    try {
        // A missing record is said as the engine says it, before the load
        // tries to read it.
        r.compruebaConsolidacion();
        // Old records often lack what today's checks ask (a city, a street,
        // a shipping way). Nobody is here to fill it in: a check the kept
        // record already failed alone does not stop its merge, and is
        // reported; one the merge itself breaks still stops it.
        r.ID = Conservado;
        // carga reads the kept record alone, so antes holds only its own failures; cargaUnificada
        // then adds what the absorbed records bring.
        r.carga();
        const std::vector<AvisoEditor> antes = r.problemas();
        r.cargaUnificada();
        // Both roles must be known (positive) before the absorbed keys are moved out of the
        // principal one; otherwise the keys keep the roles they loaded with.
        if (m_roles.principal > 0 && m_roles.otro > 0)
            r.claves().dejaUnaPrincipal(m_roles.principal, m_roles.otro);
        // A problem that was not in antes throws with its own text and stops the merge; one that
        // matches an earlier problem becomes a note in avisos.
        for (const AvisoEditor& a : r.problemas()) {
            if (std::none_of(antes.begin(), antes.end(), [&](const AvisoEditor& b) { return mismoAviso(a, b); }))
                throw std::runtime_error(a.texto.toStdString());
            avisos << sigueConAviso(a);
        }
        // When the save fails, its message loses the message box's heading; with no message, "No
        // se guardó" is used.
        if (!r.guarda())
            throw std::runtime_error(r.fallo() ? textoDeLinea(*r.fallo()) : std::string("No se guardó"));
    } catch (...) {
        // The record's merge state is ended first, then an update transaction still open is
        // cancelled, and the original exception goes on to the caller.
        r.terminaConsolidacion();
        cancelaSiActiva();
        throw;
    }
    // The counts are read from the record after its save, and the notes are added to them.
    ResultadoConsolidacion resultado = r.consolidacion();
    resultado.avisos = avisos;
    return resultado;
}

MotorConsolidacion motorRegistro()
{
    return
        [](const CatalogoDuplicados& Cat, qint64 Conservado, const std::vector<qint64>& Absorbidos, bool VistaPrevia) {
            // The factory is looked up per group by the catalogue's name, so a catalogue that
            // registered none fails only its own groups.
            const FabricaRegistro fabrica = fabricaRegistro(Cat.Nombre);
            if (!fabrica)
                throw std::runtime_error(QStringLiteral("El catálogo de %1 no se puede consolidar todavía")
                                             .arg(Cat.Titulo.toLower())
                                             .toStdString());
            // Each call builds a new ConsolidacionRegistro, so every group pays for making and
            // preparing its record; the history origin is "Lote".
            ConsolidacionRegistro consolidacion(fabrica, QStringLiteral("Lote"));
            return VistaPrevia ? consolidacion.vistaPrevia(Conservado, Absorbidos)
                               : consolidacion.consolida(Conservado, Absorbidos);
        };
}

DeshaceConsolidacion deshaceConsolidacion(FbDatabase& Db, qint64 Numero)
{
    exigeAdministrador(AccionDeshacer);
    Consolidacion c;
    {
        // A read-only, read_committed, nowait transaction scoped to this block, used only to read
        // the history entry.
        FbTransaction tr(Db,
                         {QStringLiteral("read"), QStringLiteral("nowait"), QStringLiteral("rec_version"),
                          QStringLiteral("read_committed")});
        tr.start();
        // When the own tables do not exist, c stays as constructed, and the check below treats
        // Numero 0 as no entry.
        if (TablasPropias::existen(Db, tr))
            c = HistorialConsolidaciones(Db).entrada(tr, Numero);
    }
    if (c.Numero == 0)
        throw ErrorDeshacer(QStringLiteral("No existe la consolidación número ") + QString::number(Numero));
    ParticularesCatalogo particulares;
    // Without a factory for the entry's catalogue, the undo is built with empty particulars.
    if (const FabricaRegistro fabrica = fabricaRegistro(c.Catalogo))
        particulares = fabrica()->particulares();
    return DeshaceConsolidacion(Db, std::move(particulares));
}
