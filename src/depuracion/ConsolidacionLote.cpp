/*
 * Runs a list of merge groups through the engine given at construction, either as a preview whose
 * counts are added up or as real merges with one result per group. Each group's absorbed
 * identifiers come from absorbidos, so the kept record is never passed as one of its own absorbed.
 * A group that throws is caught inside the loop, so the groups after it still run.
 */
#include "depuracion/ConsolidacionLote.h"

#include "session/Sesion.h"

#include <exception>
#include <utility>

std::vector<qint64> GrupoLote::absorbidos() const
{
    std::vector<qint64> r;
    // Every ticked record except the kept one; a group whose Registros hold only Conservado gives
    // an empty list.
    for (const RegistroRevision& reg : Registros)
        if (reg.Id != Conservado)
            r.push_back(reg.Id);
    return r;
}

ConsolidacionLote::ConsolidacionLote(const CatalogoDuplicados& Cat, MotorConsolidacion Motor)
    : m_cat(Cat)
    , m_motor(std::move(Motor))
{
}

ResultadoConsolidacion ConsolidacionLote::vistaPrevia(const std::vector<GrupoLote>& Grupos, QStringList* Errores)
{
    // The check comes before the loop, so a refusal leaves the method before any group runs.
    exigeAdministrador(AccionConsolidar);
    ResultadoConsolidacion total;
    for (const GrupoLote& g : Grupos) {
        try {
            // true asks the engine to run and roll back; a group that throws adds nothing to
            // total.
            total.suma(m_motor(m_cat, g.Conservado, g.absorbidos(), true));
        } catch (const std::exception& e) {
            if (Errores)
                *Errores << QString::fromUtf8(e.what());
        }
    }
    return total;
}

std::vector<ResultadoLote> ConsolidacionLote::ejecuta(const std::vector<GrupoLote>& Grupos,
                                                      const std::function<bool(int, int)>& Avance)
{
    exigeAdministrador(AccionConsolidar);
    std::vector<ResultadoLote> r;
    const int total = int(Grupos.size());
    for (int i = 0; i < total; ++i) {
        // Avance(i, total) is called with the number of groups already done; false breaks before
        // group i, so r ends up with fewer than total entries.
        if (Avance && !Avance(i, total))
            break;
        const GrupoLote& g = Grupos[size_t(i)];
        ResultadoLote res;
        try {
            res.Resultado = m_motor(m_cat, g.Conservado, g.absorbidos(), false);
            // Numero and Correcto are set only when the engine returns; a failed group keeps 0 and
            // false and carries its text in Error.
            res.Numero = res.Resultado.numero;
            res.Correcto = true;
        } catch (const std::exception& e) {
            res.Error = QString::fromUtf8(e.what());
        }
        r.push_back(std::move(res));
    }
    // The last call reports r.size(), which is below total when Avance stopped the run.
    if (Avance)
        Avance(int(r.size()), total);
    return r;
}
