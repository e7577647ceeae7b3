#include "depuracion/ConsolidacionLote.h"

#include <exception>
#include <utility>

std::vector<qint64> GrupoLote::absorbidos() const
{
    std::vector<qint64> r;
    for (const RegistroRevision& reg : Registros)
        if (reg.Id != Conservado)
            r.push_back(reg.Id);
    return r;
}

ConsolidacionLote::ConsolidacionLote(const CatalogoDuplicados& Cat, MotorConsolidacion Motor,
                                     HistorialConsolidaciones* Historial, QString Usuario, QString Empresa)
    : m_cat(Cat)
    , m_motor(std::move(Motor))
    , m_historial(Historial)
    , m_usuario(std::move(Usuario))
    , m_empresa(std::move(Empresa))
{
}

ResultadoConsolidacion ConsolidacionLote::vistaPrevia(const std::vector<GrupoLote>& Grupos, QStringList* Errores)
{
    ResultadoConsolidacion total;
    for (const GrupoLote& g : Grupos) {
        try {
            total.suma(m_motor(m_cat, g.Conservado, g.absorbidos(), true));
        } catch (const std::exception& e) {
            if (Errores)
                *Errores << QString::fromUtf8(e.what());
        }
    }
    return total;
}

Consolidacion ConsolidacionLote::registro(const GrupoLote& Grupo, const ResultadoConsolidacion& Resultado) const
{
    Consolidacion c;
    c.Cuando = QDateTime::currentDateTime();
    c.Usuario = m_usuario;
    c.Empresa = m_empresa;
    c.Catalogo = m_cat.Nombre;
    c.Origen = QStringLiteral("Lote");
    for (const RegistroRevision& r : Grupo.Registros) {
        const RegistroConsolidado reg {r.Id, r.Clave, r.Nombre};
        if (r.Id == Grupo.Conservado)
            c.Conservado = reg;
        else
            c.Absorbidos.push_back(reg);
    }
    c.Conteos = Resultado.tablas;
    return c;
}

std::vector<ResultadoLote> ConsolidacionLote::ejecuta(const std::vector<GrupoLote>& Grupos,
                                                      const std::function<bool(int, int)>& Avance)
{
    std::vector<ResultadoLote> r;
    const int total = int(Grupos.size());
    for (int i = 0; i < total; ++i) {
        if (Avance && !Avance(i, total))
            break;
        const GrupoLote& g = Grupos[size_t(i)];
        ResultadoLote res;
        try {
            res.Resultado = m_motor(m_cat, g.Conservado, g.absorbidos(), false);
            res.Correcto = true;
        } catch (const std::exception& e) {
            res.Error = QString::fromUtf8(e.what());
        }
        if (res.Correcto && m_historial) {
            // The merge is committed: a history that cannot be written is reported, not undone.
            try {
                res.Numero = m_historial->registra(registro(g, res.Resultado));
            } catch (const std::exception& e) {
                res.Error = QStringLiteral("La consolidación se hizo, pero no se pudo anotar en el historial: ")
                    + QString::fromUtf8(e.what());
            }
        }
        r.push_back(std::move(res));
    }
    if (Avance)
        Avance(int(r.size()), total);
    return r;
}
