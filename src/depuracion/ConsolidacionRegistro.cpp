#include "depuracion/ConsolidacionRegistro.h"

#include "catalog/RegistroCatalogo.h"
#include "platform/Firebird.h"
#include "session/Sesion.h"

#include <map>
#include <stdexcept>
#include <utility>

namespace {

struct Fabricas {
    std::map<QString, FabricaRegistro> porNombre;
    QStringList orden;
};

Fabricas& fabricas()
{
    static Fabricas f;
    return f;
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
    if (!f.orden.contains(Catalogo))
        f.orden << Catalogo;
    f.porNombre[Catalogo] = std::move(Fabrica);
}

FabricaRegistro fabricaRegistro(const QString& Catalogo)
{
    const Fabricas& f = fabricas();
    const auto it = f.porNombre.find(Catalogo);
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
    if (!m_registro) {
        std::shared_ptr<RegistroCatalogo> r = m_fabrica();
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
    r.terminaConsolidacion();
    r.Seleccion = {int(Conservado)};
    for (qint64 x : Absorbidos)
        r.Seleccion.push_back(int(x));
    r.Unificado = true;
}

ResultadoConsolidacion ConsolidacionRegistro::vistaPrevia(qint64 Conservado, const std::vector<qint64>& Absorbidos)
{
    seleccion(Conservado, Absorbidos);
    RegistroCatalogo& r = *m_registro;
    r.ID = int(Conservado);
    ResultadoConsolidacion resultado = r.vistaPrevia();
    r.terminaConsolidacion();
    return resultado;
}

ResultadoConsolidacion ConsolidacionRegistro::consolida(qint64 Conservado, const std::vector<qint64>& Absorbidos)
{
    seleccion(Conservado, Absorbidos);
    RegistroCatalogo& r = *m_registro;
    try {
        r.cargaUnificada();
        if (m_roles.principal > 0 && m_roles.otro > 0)
            r.claves().dejaUnaPrincipal(m_roles.principal, m_roles.otro);
        if (const auto problema = r.valida())
            throw std::runtime_error(problema->texto.toStdString());
        if (!r.guarda())
            throw std::runtime_error(r.fallo() ? r.fallo()->texto.toStdString() : std::string("No se guardó"));
    } catch (...) {
        r.terminaConsolidacion();
        cancelaSiActiva();
        throw;
    }
    return r.consolidacion();
}

MotorConsolidacion motorRegistro()
{
    return [](const CatalogoDuplicados& Cat, int Conservado, const std::vector<int>& Absorbidos, bool VistaPrevia) {
        const FabricaRegistro fabrica = fabricaRegistro(Cat.Nombre);
        if (!fabrica)
            throw std::runtime_error(QStringLiteral("El catálogo de %1 no se puede consolidar todavía")
                                         .arg(Cat.Titulo.toLower())
                                         .toStdString());
        ConsolidacionRegistro consolidacion(fabrica, QStringLiteral("Lote"));
        const std::vector<qint64> absorbidos(Absorbidos.begin(), Absorbidos.end());
        return VistaPrevia ? consolidacion.vistaPrevia(Conservado, absorbidos)
                           : consolidacion.consolida(Conservado, absorbidos);
    };
}

DeshaceConsolidacion deshaceConsolidacion(FbDatabase& Db, qint64 Numero)
{
    Consolidacion c;
    {
        FbTransaction tr(Db,
                         {QStringLiteral("read"), QStringLiteral("nowait"), QStringLiteral("rec_version"),
                          QStringLiteral("read_committed")});
        tr.start();
        if (TablasPropias::existen(Db, tr))
            c = HistorialConsolidaciones(Db).entrada(tr, Numero);
    }
    if (c.Numero == 0)
        throw ErrorDeshacer(QStringLiteral("No existe la consolidación número ") + QString::number(Numero));
    ParticularesCatalogo particulares;
    if (const FabricaRegistro fabrica = fabricaRegistro(c.Catalogo))
        particulares = fabrica()->particulares();
    return DeshaceConsolidacion(Db, std::move(particulares));
}
