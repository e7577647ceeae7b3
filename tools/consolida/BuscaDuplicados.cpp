/*
 * Runs the duplicate finder over one catalogue and prints its groups as plain text. Everything is
 * read inside one transaction: the finder is loaded with CargaBuscador, and its groups are
 * searched with the history's "not duplicates" groups excluded. Then the key and name of every
 * record in those groups are loaded, and only after the commit is anything printed. A failure
 * while reading ends with status 2 and a message on the error stream. A failure reading the
 * history alone only adds a warning and the search goes on.
 */
#include "BuscaDuplicados.h"

#include "consolidacion/HistorialConsolidaciones.h"
#include "depuracion/CargaDuplicados.h"
#include "depuracion/Duplicados.h"
#include "platform/Firebird.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace consolida {

namespace {

QString porcentaje(double valor)
{
    // floor truncates instead of rounding: 0.876 prints "87 %" and 0.999 prints "99 %", so 100 %
    // appears only for a value of 1 or more.
    return QStringLiteral("%1 %").arg(int(std::floor(valor * 100)));
}

// One line per piece of evidence, by kind and then by the records it links.
QStringList pruebas(const GrupoDuplicados& g)
{
    // The group is const, so the evidence is copied before sorting.
    std::vector<PruebaDuplicado> v = g.Pruebas;
    // The order is by kind, then by the smaller id, then by the larger one, so the pairs (7,3) and
    // (3,7) sort the same way and print alike as "3 y 7".
    std::sort(v.begin(), v.end(), [](const PruebaDuplicado& a, const PruebaDuplicado& b) {
        if (a.Tipo != b.Tipo)
            return a.Tipo < b.Tipo;
        if (std::min(a.IdA, a.IdB) != std::min(b.IdA, b.IdB))
            return std::min(a.IdA, a.IdB) < std::min(b.IdA, b.IdB);
        return std::max(a.IdA, a.IdB) < std::max(b.IdA, b.IdB);
    });
    QStringList r;
    for (const PruebaDuplicado& p : v) {
        QString linea = QStringLiteral("%1: %2 y %3")
                            .arg(TextoEvidencia(p.Tipo))
                            .arg(std::min(p.IdA, p.IdB))
                            .arg(std::max(p.IdA, p.IdB));
        // A similar name: the words told apart, and the similarity of those told apart by a typing mistake.
        QStringList detalle;
        if (!p.Detalle.isEmpty())
            detalle << p.Detalle;
        // A percentage is added only for Similares evidence scoring below 1. An exact match adds
        // no figure.
        if (p.Tipo == Evidencia::Similares && p.Puntaje < 1)
            detalle << porcentaje(p.Puntaje);
        if (!detalle.isEmpty())
            linea += QStringLiteral(" (") + detalle.join(QStringLiteral(", ")) + u')';
        // Evidence that renders to an identical line, such as the same pair given in both orders,
        // is printed once.
        if (!r.contains(linea))
            r << linea;
    }
    return r;
}

// The groups the users marked "no son duplicados" in the company; none when
// the history cannot be read (the search is still worth showing).
std::vector<std::vector<int>> descartados(FbDatabase& db, const CatalogoDuplicados& cat, QTextStream& errores)
{
    try {
        // The history is read through db and not through the search's transaction. A failure here
        // costs only the exclusions, never the search.
        return HistorialConsolidaciones(db).noDuplicados(cat.Nombre);
    } catch (const std::exception& e) {
        errores << QStringLiteral("Aviso: no se leyeron los grupos marcados como no duplicados: ")
                << QString::fromStdString(e.what()) << u'\n';
        return {};
    }
}

} // namespace

int buscaDuplicados(FbDatabase& db, const CatalogoDuplicados& cat, QTextStream& out, QTextStream& err)
{
    // These are declared outside the try block so that the printing after the commit can use them.
    std::vector<GrupoDuplicados> grupos;
    std::map<int, RegistroRevision> registros;
    int leidos = 0;
    try {
        // Loading the finder and loading the review data share this one transaction, which is
        // committed before any output.
        FbTransaction tr(db);
        tr.start();
        BuscadorDuplicados buscador(cat.Empresas);
        CargaBuscador(db, tr, cat, buscador);
        // The count of records read is taken before the search, for the heading line.
        leidos = buscador.registros();
        grupos = buscador.busca(descartados(db, cat, err));
        // The ids of all groups are gathered so that their keys and names are loaded in one
        // CargaRevision call. The rows are then keyed by Id for lookup while printing.
        std::vector<int> ids;
        for (const GrupoDuplicados& g : grupos)
            ids.insert(ids.end(), g.Ids.begin(), g.Ids.end());
        for (RegistroRevision& r : CargaRevision(db, tr, cat, ids))
            registros[r.Id] = std::move(r);
        tr.commit();
    } catch (const std::exception& e) {
        err << QStringLiteral("No se pudo leer el catálogo de ") << cat.Titulo.toLower() << QStringLiteral(": ")
            << QString::fromStdString(e.what()) << u'\n';
        err.flush();
        return 2;
    }

    // The plural follows the count: 1 gives "1 grupo", while 0 or more than one gives "grupos".
    out << QStringLiteral("Posibles duplicados en %1: %2 %3 entre %4 registros\n")
               .arg(cat.Titulo.toLower())
               .arg(grupos.size())
               .arg(grupos.size() == 1 ? QStringLiteral("grupo") : QStringLiteral("grupos"))
               .arg(leidos);
    for (size_t i = 0; i < grupos.size(); ++i) {
        const GrupoDuplicados& g = grupos[i];
        // Groups are numbered from 1 in the order the finder returned them.
        out << u'\n'
            << QStringLiteral("Grupo %1: %2 (%3 registros, certeza %4)\n")
                   .arg(i + 1)
                   .arg(g.Nombre)
                   .arg(g.Ids.size())
                   .arg(porcentaje(g.Certeza));
        out << QStringLiteral("  Por qué: ") << g.Motivo() << u'\n' << QStringLiteral("  Pruebas:\n");
        for (const QString& p : pruebas(g))
            out << QStringLiteral("    ") << p << u'\n';
        // leftJustified pads but does not cut, so an id longer than 10 characters or a key longer
        // than 20 pushes the rest of the line to the right.
        out << QStringLiteral("  ") << QStringLiteral("ID").leftJustified(10)
            << QStringLiteral("Clave").leftJustified(20) << QStringLiteral("Nombre") << u'\n';
        for (int id : g.Ids) {
            const auto it = registros.find(id);
            // An id whose record was not loaded back prints an empty key and "(ya no existe)".
            out << QStringLiteral("  ") << QString::number(id).leftJustified(10)
                << (it == registros.end() ? QString() : it->second.Clave).leftJustified(20)
                << (it == registros.end() ? QStringLiteral("(ya no existe)") : it->second.Nombre) << u'\n';
        }
    }
    out.flush();
    return 0;
}

}
