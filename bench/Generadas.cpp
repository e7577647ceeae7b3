/*
 * Runs benchmarks over generated company databases. recorreTamanos walks a comma-separated list of
 * size names and looks each one up in a fixed table. It then hands Mide the database path that
 * instalacion returns, after the fixture tool has built that database if it is missing or stale.
 * ms and residente are the shared measurements: the wall time of a callable in milliseconds, and
 * the process's resident memory.
 */
#include "Generadas.h"

#include "platform/Firebird.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <stdexcept>
#include <vector>

// The elapsed nanoseconds are divided by 1e6, so 2,500,000 ns gives 2.5 ms.
double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

qint64 residente()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campos = f.readAll().split(' ');
    // The second field of statm is the resident page count, multiplied here by a 4096-byte page,
    // so 1000 pages give 4,096,000 bytes; an unreadable file or fewer than two fields gives 0.
    return campos.size() > 1 ? campos[1].toLongLong() * 4096 : 0;
}

namespace {

QString instalacion(const QString& dir, const Tamano& t, const std::function<bool(const QString&)>& vigente)
{
    const QString raiz = QDir(dir).filePath(t.nombre);
    const QString base = QDir(raiz).filePath(QStringLiteral("data/FERREMAX.fdb"));
    // An existing database is reused when no Vigente was given or Vigente accepts it; otherwise
    // the tool rebuilds it with --force.
    if (QFileInfo::exists(base) && (!vigente || vigente(base)))
        return base;
    linea("  generating %s (%d articles) in %s ...", qPrintable(t.nombre), t.articulos, qPrintable(raiz));
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    const double dur = ms([&] {
        // The tool's --size is the name before the first '-', so large-compras asks for large with
        // --compras 10; the tool's output goes straight to this process's channels and the wait
        // has no time limit.
        p.start(QStringLiteral(MERVANE_FIXTURE_TOOL),
                {QStringLiteral("--out"), raiz, QStringLiteral("--size"), t.nombre.section(u'-', 0, 0),
                 QStringLiteral("--compras"), QString::number(t.compras), QStringLiteral("--companies"),
                 QStringLiteral("FERREMAX"), QStringLiteral("-q"), QStringLiteral("--force")});
        p.waitForFinished(-1);
    });
    // A crash or a non-zero exit code becomes an exception, which recorreTamanos prints and turns
    // into status 1.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("the fixture tool failed");
    linea("  generated in %.0f s", dur / 1000);
    return base;
}

}

int recorreTamanos(const QString& Lista, const QString& Dir, const std::function<bool(const QString&)>& Vigente,
                   const std::function<void(const QString& Base, const Tamano&)>& Mide)
{
    const std::vector<Tamano> todos = {{QStringLiteral("large"), 200000},
                                       {QStringLiteral("huge"), 1000000},
                                       {QStringLiteral("large-compras"), 200000, 10},
                                       {QStringLiteral("huge-compras"), 1000000, 10}};
    try {
        // Empty entries are skipped, so an empty list measures nothing and returns 0; an unknown
        // name stops the loop with 2 even after earlier sizes were measured.
        for (const QString& nombre : Lista.split(u',', Qt::SkipEmptyParts)) {
            const auto t
                = std::find_if(todos.begin(), todos.end(), [&](const Tamano& x) { return x.nombre == nombre; });
            if (t == todos.end()) {
                linea("unknown size %s", qPrintable(nombre));
                return 2;
            }
            linea("%s: %d generated articles, %d purchase lines per article", qPrintable(t->nombre), t->articulos,
                  t->compras);
            Mide(instalacion(Dir, *t, Vigente), *t);
        }
    } catch (const FbError& e) {
        linea("error: %s", qPrintable(e.text()));
        return 1;
    } catch (const std::exception& e) {
        linea("error: %s", e.what());
        return 1;
    }
    return 0;
}
