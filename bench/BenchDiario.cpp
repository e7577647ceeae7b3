/*
 * Measures what the merge journal costs on the large generated company. mideDiario hands each
 * company path from recorreTamanos to mide, which opens its own session, installs it as the
 * current one until it returns, registers the merges, and reads enough of the newest article ids.
 * It then takes those ids two at a time for three stages in order: merges with and without the
 * journal, the undo of each journaled merge, and 1,000 merges from a CSV file through
 * consolida::ejecuta in process. A stage that cannot run throws std::runtime_error, so no figure
 * is printed for it.
 */
#include "BenchDiario.h"

#include "Generadas.h"
#include "ProgramaConsolida.h"

#include "app/Consolidaciones.h"
#include "consolidacion/DeshaceConsolidacion.h"
#include "depuracion/ConsolidacionRegistro.h"
#include "platform/Firebird.h"
#include "session/Sesion.h"

#include <QFile>
#include <QTextStream>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Sorts a copy and takes the element at size/2, so an even count gives the upper middle value: {3,
// 1, 4, 2} sorts to {1, 2, 3, 4} and answers 3; an empty vector answers 0.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The generated articles, newest first: pairs of them are merged.
std::vector<qint64> articulos(FbDatabase& db, int cuantos)
{
    FbTransaction tr(db);
    tr.start();
    FbQuery q(db, tr);
    // Descending order with "first" keeps the highest ids, the newest articles; cuantos goes
    // straight into the SQL text.
    q.setSql({QStringLiteral("select first %1 articulo_id from articulos order by articulo_id desc").arg(cuantos)});
    q.execQuery();
    std::vector<qint64> ids;
    for (; !q.eof(); q.next())
        ids.push_back(q.asInt64(0));
    return ids;
}

void mide(const QString& base, int repeticiones)
{
    Sesion sesionPropia;
    FbDatabase& db = sesionPropia.fbDatabase;
    db.setDatabaseName(base);
    db.setParams(
        {QStringLiteral("lc_ctype=None"), QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")});
    db.connect();
    sesionPropia.UsuarioActual = QStringLiteral("SYSDBA");
    setSesion(&sesionPropia);
    // Its destructor clears the current session on every way out of mide, a throw included; being
    // declared after sesionPropia, it runs before sesionPropia is destroyed.
    struct Restaura {
        ~Restaura() { setSesion(nullptr); }
    } restaura;
    registraConsolidaciones();

    constexpr int PorCsv = 1000;
    // Each repetition uses two pairs and the CSV file PorCsv pairs, two ids each: with 5
    // repetitions that is 2 * (10 + 1000) = 2,020 ids.
    const std::vector<qint64> ids = articulos(db, 2 * (2 * repeticiones + PorCsv));
    if (int(ids.size()) < 2 * (2 * repeticiones + PorCsv))
        throw std::runtime_error("the generated company has too few articles");
    // The generated articles have no line, which the article's checks ask
    // for: the ones merged here get the first line first.
    {
        FbTransaction tr(db);
        tr.start();
        FbQuery q(db, tr);
        q.setSql({QStringLiteral("update articulos set linea_articulo_id = (select min(linea_articulo_id) from "
                                 "lineas_articulos) where linea_articulo_id is null and articulo_id >= :desde")});
        // The ids are in descending order, so back() is the smallest one and every article about
        // to be merged is at or above it.
        q.paramByName(QStringLiteral("desde")).setInt64(ids.back());
        q.execQuery();
        q.close();
        tr.commit();
    }
    size_t siguiente = 0;
    // Hands out the next two unused ids, newest first: the first is kept, the second absorbed; the
    // count check above keeps siguiente + 1 in range.
    auto par = [&] {
        const std::pair<qint64, qint64> p {ids[siguiente], ids[siguiente + 1]};
        siguiente += 2;
        return p;
    };

    // Merges with and without the journal, alternating, on pairs of the same shape.
    ConsolidacionRegistro conDiario(fabricaRegistro(QStringLiteral("articulos")), QStringLiteral("Lote"));
    // The same record as conDiario; only the second argument differs, "Lote" there and empty here.
    ConsolidacionRegistro sinDiario(fabricaRegistro(QStringLiteral("articulos")), QString());
    // Prepared before the loop, so that work falls outside every timed merge.
    conDiario.prepara();
    sinDiario.prepara();
    std::vector<double> con, sin, deshacer, proporcion;
    std::vector<qint64> numeros;
    for (int i = 0; i < repeticiones; ++i) {
        const auto a = par(), b = par();
        qint64 numero = 0;
        // The number is the merge's entry in the history; the undo loop below needs it, so a merge
        // without one stops the run.
        con.push_back(ms([&] { numero = conDiario.consolida(a.first, {a.second}).numero; }));
        if (numero <= 0)
            throw std::runtime_error("a merge with its journal got no number in the history");
        numeros.push_back(numero);
        sin.push_back(ms([&] { sinDiario.consolida(b.first, {b.second}); }));
    }
    linea("one merge through the article record: with its journal %.1f ms, without %.1f ms, ratio %.2f "
          "(target: at most 1.3)",
          mediana(con), mediana(sin), mediana(con) / mediana(sin));

    // Each of those merges undone, newest first, against the merge itself.
    for (size_t i = numeros.size(); i-- > 0;) {
        // numeros[i] and con[i] come from the same repetition, so each undo is compared with its
        // own merge; going from the end undoes the newest merge first.
        const qint64 n = numeros[i];
        // Built outside the timed lambda: only deshace itself is measured.
        DeshaceConsolidacion d = deshaceConsolidacion(db, n);
        const double t = ms([&] { d.deshace(n, false, QStringLiteral("SYSDBA")); });
        deshacer.push_back(t);
        // Each undo is divided by its own merge, and the median of these ratios is printed rather
        // than a ratio of two medians.
        proporcion.push_back(t / con[i]);
    }
    linea("one undo: %.1f ms against its merge's %.1f ms, ratio %.2f (target: at most 1.5)", mediana(deshacer),
          mediana(con), mediana(proporcion));

    // 1,000 merges from a CSV file through the command-line tool, in process.
    const QString ruta = base + QStringLiteral(".grupos.csv");
    QFile csv(ruta);
    if (!csv.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write the CSV file");
    csv.write("conserva,absorbe\n");
    for (int i = 0; i < PorCsv; ++i) {
        const auto p = par();
        csv.write(QByteArray::number(p.first) + ',' + QByteArray::number(p.second) + '\n');
    }
    csv.close();
    // consolida::ejecuta reads the password from the environment variable named by VariableClave,
    // so none is passed on the command line.
    qputenv(consolida::VariableClave, "masterkey");
    QString resumen, errores;
    QTextStream out(&resumen), err(&errores);
    consolida::Entorno entorno;
    entorno.salida = &out;
    entorno.errores = &err;
    int estado = -1;
    const double t = ms([&] {
        estado = consolida::ejecuta({QStringLiteral("mervane-consolida"), QStringLiteral("--catalogo"),
                                     QStringLiteral("articulos"), QStringLiteral("--base"), base,
                                     QStringLiteral("--usuario"), QStringLiteral("sysdba"), QStringLiteral("--grupos"),
                                     ruta},
                                    entorno);
    });
    // The message carries the tool's error output and the last 2,000 characters of its summary.
    if (estado != 0)
        throw std::runtime_error(QStringLiteral("the 1,000 merges from a CSV file failed (exit status %1): %2\n%3")
                                     .arg(estado)
                                     .arg(errores, resumen.right(2000))
                                     .toStdString());
    linea("1,000 merges from a CSV file with their journals: %.1f s, %.1f ms per merge (target: under 1 minute)",
          t / 1000, t / PorCsv);
}

} // namespace

int mideDiario(const QString& dirDatos, int repeticiones)
{
    // Only the large size is run, with no check on the company; recorreTamanos's answer is the
    // exit status.
    return recorreTamanos(QStringLiteral("large"), dirDatos, {},
                          [&](const QString& base, const Tamano&) { mide(base, repeticiones); });
}
