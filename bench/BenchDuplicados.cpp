// mervane-bench-duplicados: the duplicate finder on the generated companies
// (see bench/README.md): time against one pass that only reads the names,
// and the planted groups found. Not a test: it reports figures.

#include "Generadas.h"

#include "../tools/fixture/BulkData.h"
#include "depuracion/CargaDuplicados.h"
#include "depuracion/Duplicados.h"
#include "depuracion/VocabularioNombres.h"
#include "platform/Firebird.h"
#include "platform/SpellDictionary.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

// Returns a connected database by value with fixed SYSDBA parameters; both callers below take it
// so.
FbDatabase abre(const QString& ruta)
{
    FbDatabase db;
    db.setDatabaseName(ruta);
    db.setParams(
        {QStringLiteral("lc_ctype=None"), QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")});
    db.connect();
    return db;
}

// Reads whether article PlantedArticle + 50 exists, as the mark of a company generated with the
// planted duplicates; main passes it to recorreTamanos as that check.
bool tienePlantados(const QString& ruta)
{
    FbDatabase db = abre(ruta);
    FbTransaction tr(db);
    tr.start();
    FbQuery q(db, tr);
    q.setSql({QStringLiteral("SELECT COUNT(*) FROM articulos WHERE articulo_id = %1")
                  .arg(fixture::bulkbase::PlantedArticle + 50)});
    q.execQuery();
    return q.asInteger(0) == 1;
}

// Tallies for one comparison: exactos plus dentro are the planted groups found, the rest of
// plantados were missed.
struct Recuerdo {
    int plantados = 0;
    int exactos = 0;      // a proposed group with exactly the planted records
    int dentro = 0;       // the planted records inside a bigger group
    int conEvidencia = 0; // found with the evidence planted
    int noPlantados = 0;  // proposed groups that are no planted group
};

// Maps each record id to the index of its proposed group; an id in two groups keeps the later one.
// Each planted group is looked up through its smallest id; it is missed when that id is in no
// group or the group lacks any of its ids, and otherwise counts as exact or inside a bigger group,
// in the totals and under its kind.
Recuerdo compara(const std::vector<GrupoDuplicados>& grupos, const QList<fixture::PlantedGroup>& plantados,
                 std::map<int, Recuerdo>& porClase)
{
    // The evidence expected for kinds 0 to 3; any other kind, such as the suppliers' 4, expects
    // Rfc.
    const Evidencia esperada[] = {Evidencia::Clave, Evidencia::Nombre, Evidencia::Similares, Evidencia::Nombre};
    std::map<int, size_t> grupoDe;
    for (size_t i = 0; i < grupos.size(); ++i)
        for (int id : grupos[i].Ids)
            grupoDe[id] = i;
    std::set<size_t> plantadosHallados;
    Recuerdo r;
    for (const fixture::PlantedGroup& p : plantados) {
        Recuerdo& c = porClase[p.kind];
        ++r.plantados;
        ++c.plantados;
        std::vector<int> ids(p.ids.begin(), p.ids.end());
        std::sort(ids.begin(), ids.end());
        // Only the group of the smallest planted id is examined, so a planted group split over
        // several proposed groups counts as missed.
        const auto it = grupoDe.find(ids.front());
        if (it == grupoDe.end())
            continue;
        const GrupoDuplicados& g = grupos[it->second];
        // std::includes needs both ranges in ascending order: ids is sorted just above, and g.Ids
        // must come sorted from the finder.
        if (!std::includes(g.Ids.begin(), g.Ids.end(), ids.begin(), ids.end()))
            continue;
        const bool exacto = g.Ids == ids;
        (exacto ? r.exactos : r.dentro)++;
        (exacto ? c.exactos : c.dentro)++;
        if (g.tiene(p.kind >= 0 && p.kind < 4 ? esperada[p.kind] : Evidencia::Rfc)) {
            ++r.conEvidencia;
            ++c.conEvidencia;
        }
        if (exacto)
            plantadosHallados.insert(it->second);
    }
    // The set counts each exactly matched proposed group once: 10 proposed groups, 7 of them
    // matched exactly, leaves 3 not planted.
    r.noPlantados = int(grupos.size() - plantadosHallados.size());
    return r;
}

// Each repetition times a names-only read as the baseline, then the finder's load and its
// grouping; grupos and registros keep the last repetition's values.
void mide(const QString& base, int articulos, int repeticiones)
{
    FbDatabase db = abre(base);
    std::vector<double> soloNombres, carga, busqueda, total;
    std::vector<GrupoDuplicados> grupos;
    int registros = 0;
    for (int rep = 0; rep < repeticiones; ++rep) {
        {
            FbTransaction tr(db);
            tr.start();
            qint64 bytes = 0;
            // The sizes are summed into bytes so every value is read; the total itself is never
            // shown.
            soloNombres.push_back(ms([&] {
                FbQuery q(db, tr);
                q.setSql(catalogoArticulos().ConsultaNombres);
                for (q.execQuery(); !q.eof(); q.next())
                    bytes += q.asInteger(0) + q.asBytes(1).size();
            }));
            (void)bytes;
        }
        FbTransaction tr(db);
        BuscadorDuplicados b(false);
        // Room for the articles plus 2 %: 200,000 articles reserve 204,000.
        b.reserva(articulos + articulos / 50);
        const double c = ms([&] { CargaBuscador(db, tr, catalogoArticulos(), b); });
        const double s = ms([&] { grupos = b.busca(); });
        registros = b.registros();
        carga.push_back(c);
        busqueda.push_back(s);
        total.push_back(c + s);
    }
    auto mejor = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    // On a loaded machine the best of each pass may come from different
    // moments: the ratio of each repetition's own passes is steadier.
    std::vector<double> razones;
    // One ratio per repetition from its own passes; after sorting, size/2 is the middle one, the
    // larger of two with 2 repetitions.
    for (size_t i = 0; i < total.size(); ++i)
        razones.push_back(total[i] / soloNombres[i]);
    std::sort(razones.begin(), razones.end());
    linea("  articles read: %d", registros);
    linea("  names only (baseline):   %8.0f ms", mejor(soloNombres));
    linea("  finder: read everything  %8.0f ms", mejor(carga));
    linea("  finder: grouping         %8.0f ms", mejor(busqueda));
    linea("  finder: total            %8.0f ms  (%.1f x the baseline)", mejor(total),
          mejor(total) / mejor(soloNombres));
    linea("  ratio within each repetition: median %.1f (from %.1f to %.1f)", razones[razones.size() / 2],
          razones.front(), razones.back());

    std::map<int, Recuerdo> porClase;
    // The sample's own duplicates count as planted too.
    QList<fixture::PlantedGroup> plantados = fixture::plantedArticleGroups(articulos);
    // The sample's groups, with kinds 2, 1 and 3, are added to the generated ones.
    plantados += QList<fixture::PlantedGroup> {{2, {10001, 10002}}, {1, {10010, 10011}}, {3, {10012, 10051}}};
    const Recuerdo r = compara(grupos, plantados, porClase);
    // Names for kinds 0 to 3, indexed by the keys of porClase in the table below.
    const char* clases[] = {"key", "name", "similar words", "units"};
    linea("  groups proposed: %zu; planted: %d", grupos.size(), r.plantados);
    for (const auto& [k, c] : porClase)
        linea("    %-14s planted %6d  exact %6d  inside a bigger group %4d  with that evidence %6d", clases[k],
              c.plantados, c.exactos, c.dentro, c.conEvidencia);
    linea("  recall (exact groups): %.2f %%; proposed groups that are not planted: %d",
          r.plantados ? 100.0 * r.exactos / r.plantados : 0.0, r.noPlantados);
    // The planted groups as sorted id sets, so up to five proposed groups outside them can be
    // shown as examples.
    std::set<std::vector<int>> conocidos;
    for (const auto& p : plantados) {
        std::vector<int> ids(p.ids.begin(), p.ids.end());
        std::sort(ids.begin(), ids.end());
        conocidos.insert(ids);
    }
    // n counts only the groups printed; ++n from zero is never false, so it only adds the count to
    // the test.
    for (size_t i = 0, n = 0; i < grupos.size() && n < 5; ++i)
        if (!conocidos.count(grupos[i].Ids) && ++n)
            linea("    not planted: %s: %s (%zu records)", qPrintable(grupos[i].Nombre), qPrintable(grupos[i].Motivo()),
                  grupos[i].Ids.size());

    // Suppliers: the planted twins share an RFC.
    BuscadorDuplicados p(true);
    FbTransaction tr(db);
    CargaBuscador(db, tr, catalogoProveedores(), p);
    const std::vector<GrupoDuplicados> gp = p.busca();
    QList<fixture::PlantedGroup> gemelos {{4, {30001, 30002}}};
    // i runs 50, 150, up to 4,950: 50 twin pairs, plus 30001 and 30002, make 51 planted groups.
    for (int i = 50; i <= 5000; i += 100)
        gemelos.push_back({4, {fixture::bulkbase::Supplier + i, fixture::bulkbase::PlantedSupplier + i}});
    std::map<int, Recuerdo> porClaseProv;
    const Recuerdo rp = compara(gp, gemelos, porClaseProv);
    // Shows up to three supplier groups whose ids equal no planted twin's, in the order the twins
    // list them.
    for (size_t i = 0, n = 0; i < gp.size() && n < 3; ++i) {
        const bool plantado = std::any_of(gemelos.begin(), gemelos.end(), [&](const fixture::PlantedGroup& g) {
            return std::vector<int>(g.ids.begin(), g.ids.end()) == gp[i].Ids;
        });
        if (!plantado && ++n)
            linea("    not planted: %s: %s", qPrintable(gp[i].Nombre), qPrintable(gp[i].Motivo()));
    }
    linea("  suppliers: %d read, %zu groups, RFC twins planted %d, found exactly %d (with the RFC %d), not planted %d",
          p.registros(), gp.size(), rp.plantados, rp.exactos, rp.conEvidencia, rp.noPlantados);
}

// What the Spanish dictionary costs the finder: read once, the first time a
// pair of words one letter apart is weighed.
void mideDiccionario()
{
    // Resident memory around the open gives what reading the dictionary adds to the process.
    const qint64 antes = residente();
    QElapsedTimer t;
    t.start();
    const SpellDictionary* d = SpellDictionary::open("es_MX");
    const double abrir = double(t.nsecsElapsed()) / 1e6;
    const qint64 despues = residente();
    // Without the dictionary only that line is printed and the look-up timing is skipped.
    if (!d) {
        linea("Spanish dictionary: not found (install hunspell-es)");
        return;
    }
    // The look-up of a word of a name: every form with an accent or an Ñ put back, once per word.
    const char* palabras[] = {"TORNILLO", "TORNILO", "CAMION", "CANON", "ROSAS", "GUILERMO", "CANDANDO", "MANGUERA"};
    t.restart();
    for (const char* p : palabras)
        PalabraDelIdioma(p);
    // Nanoseconds to microseconds, averaged over the eight words: 8,000,000 ns in all gives 1,000
    // us a word.
    const double buscar = double(t.nsecsElapsed()) / 1e3 / double(std::size(palabras));
    linea("Spanish dictionary (%s): opened in %.0f ms (hunspell's own read %.0f ms), %.1f MB resident; a new word "
          "looked up in %.0f us",
          d->path().c_str(), abrir, d->loadSeconds() * 1000, double(despues - antes) / 1048576.0, buscar);
}

} // namespace

// Parses the options, measures the dictionary once, then runs mide on each size recorreTamanos
// yields and answers its status.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The duplicate finder on generated companies."));
    parser.addHelpOption();
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Where the generated installations are kept."),
                                 QStringLiteral("DIR"), QStringLiteral(MERVANE_BENCH_DATA));
    const QCommandLineOption tamanos(QStringLiteral("sizes"), QStringLiteral("large, huge or both (default)."),
                                     QStringLiteral("LIST"), QStringLiteral("large,huge"));
    const QCommandLineOption repeticiones(QStringLiteral("repeat"),
                                          QStringLiteral("Runs measured (the best is shown)."), QStringLiteral("N"),
                                          QStringLiteral("2"));
    parser.addOptions({dir, tamanos, repeticiones});
    parser.process(app);
    // At least one repetition: a value that is not a number reads as 0 and becomes 1.
    const int veces = std::max(1, parser.value(repeticiones).toInt());
    mideDiccionario();
    // A company generated before the planted duplicates is built again.
    return recorreTamanos(parser.value(tamanos), parser.value(dir), tienePlantados,
                          [&](const QString& base, const Tamano& t) { mide(base, t.articulos, veces); });
}
