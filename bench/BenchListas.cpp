// mervane-bench: speed and memory of the article list on generated companies
// (see bench/README.md). Not a test: it reports figures and their targets.

#include "Generadas.h"

#include "articles/ui/Tfcat_articulos_lista.h"
#include "catalog/LectorLista.h"
#include "platform/Firebird.h"
#include "platform/Memory.h"
#include "platform/ui/DataGrid.h"
#include "session/Sesion.h"
#include "util/Similares.h"
#include "util/Util.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

double mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Processor time of the calling thread, in milliseconds.
double procesadorDelHilo()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Processor time of the whole process (every thread: the reader, the engine's), in milliseconds.
double procesadorDelProceso()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The select through the Firebird layer alone: every row fetched, every
// column read as the loader reads it.
double procesadorFetch = 0; // processor time of the last soloFirebird

double soloFirebird(Sesion& s, int& filas)
{
    const double antes = procesadorDelProceso();
    struct Fin {
        double antes;
        ~Fin() { procesadorFetch = procesadorDelProceso() - antes; }
    } fin {antes};
    return ms([&] {
        FbQuery q(s.fbDatabase, s.fbViewTrans);
        q.setAutoStart(true);
        q.setTrimTrailing(true);
        q.setSql(Tfcat_articulos_lista::ConsultaArticulos());
        filas = 0;
        for (q.execQuery(); !q.eof(); q.next()) {
            for (int c : {0, 2, 3, 4, 5, 6, 7, 9, 10})
                (void)q.asString(c);
            (void)q.asInteger(1);
            (void)q.asDate(8);
            ++filas;
        }
        q.close();
    });
}

// Types the text one character at a time; for each keystroke the filter
// pass (words, the table's pass and the grid's reset) and then the grid's
// repaint.
struct Tecleo {
    std::vector<double> pasada;
    std::vector<double> conPintura;
};

Tecleo teclea(Tfcat_articulos_lista& l, const QString& texto)
{
    Tecleo t;
    l.vBusca->clear();
    QApplication::processEvents();
    for (qsizetype n = 1; n <= texto.size(); ++n) {
        const double pasada = ms([&] { l.vBusca->setText(texto.left(n)); });
        const double pintura = ms([&] { l.cxGrid1->viewport()->repaint(); });
        t.pasada.push_back(pasada);
        t.conPintura.push_back(pasada + pintura);
    }
    return t;
}

// The rows the plain rules let through and the words they find, row by row
// in the table's order, against what the list shows and found.
bool coincideConReglas(Tfcat_articulos_lista& l)
{
    MemTable& t = l.mArt;
    const std::vector<int> visibles = t.visibleRows();
    const QStringList encontradas = l.Busqueda().Encontradas();
    t.setFiltered(false);
    const std::vector<int> orden = t.visibleRows();
    PalabrasBusqueda = l.Busqueda().Busqueda();
    PalabrasEncontradas.clear();
    std::vector<int> esperadas;
    for (int r : orden) {
        QString resto = t.asString(r, Tfcat_articulos_lista::NOMBRE).toUpper();
        bool pasa = true;
        for (const QString& w : l.ListaP()) {
            const qsizetype i = w.isEmpty() ? -1 : resto.indexOf(w);
            if (i < 0) {
                pasa = false;
                break;
            }
            resto.remove(i, w.size());
        }
        if (!pasa && l.bSimilar())
            pasa = PalabrasSimilares(t.asString(r, Tfcat_articulos_lista::NOMBRE));
        if (pasa)
            esperadas.push_back(r);
    }
    const QStringList esperadasEncontradas = PalabrasEncontradas;
    t.setFiltered(true);
    return visibles == esperadas && encontradas == esperadasEncontradas;
}

// Where the time of a keystroke goes.
void detalle(Tfcat_articulos_lista& l)
{
    BusquedaCatalogo& b = l.Busqueda();
    MemTable& t = l.mArt;
    std::vector<double> calculo, lectura, pasada, pintura;
    const int veces = qEnvironmentVariableIntValue("MERVANE_BENCH_DETALLE");
    for (int i = 0; i < std::max(veces, 5); ++i) {
        b.setFiltroIndex(b.FiltroIndex()); // forgets the answers, keeps the index
        t.setFiltered(false);
        std::vector<int> filas = t.visibleRows();
        std::sort(filas.begin(), filas.end());
        calculo.push_back(ms([&] {
            for (int r : filas)
                b.acepta(r);
        }));
        const std::vector<int> orden = t.visibleRows();
        int n = 0;
        lectura.push_back(ms([&] {
            for (int r : orden)
                n += b.acepta(r);
        }));
        pasada.push_back(ms([&] { t.setFiltered(true); }));
        pintura.push_back(ms([&] { l.cxGrid1->viewport()->repaint(); }));
    }
    auto minimo = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    linea("    (least of %zu) every row tested in stored order: %.1f ms; answers read in the list's order: %.1f ms; "
          "table pass on the answers with the grid's reset: %.1f ms; grid repaint: %.1f ms",
          calculo.size(), minimo(calculo), minimo(lectura), minimo(pasada), minimo(pintura));
}

// One load of the list as the user meets it: from the window's first show
// (or from Carga on a window shown) to its last row, with the time to the
// first paint of the grid with rows in it and the longest wait of the
// user-interface thread (gaps between the ticks of a 5 ms timer).
struct MedidaCarga {
    double total = 0;
    double primeraPintura = -1;
    double pausaMaxima = 0;     // after the call that starts the load
    double trabajoMaximo = 0;   // the same in processor time of the thread (a busy machine stretches the wall time)
    double inicio = 0;          // the call itself (the window's first show, or Carga)
    double loteMaximo = 0;      // the longest batch, from its first row to the grid reset
    double finCarga = 0;        // the end: indexes, memory given back, the last pass
    int pausasLargas = 0;       // waits over 50 ms after the start
    double hiloTotal = 0;       // processor time of the user-interface thread over the whole load
    double procesoTotal = 0;    // the same of the whole process
    int lotes = 0;
};

MedidaCarga mideCarga(Tfcat_articulos_lista& l, const std::function<void()>& Inicia,
                      const std::function<void()>& Durante = {})
{
    MedidaCarga m;
    QElapsedTimer reloj;
    struct Pintura : QObject {
        Tfcat_articulos_lista* lista = nullptr;
        QElapsedTimer* reloj = nullptr;
        double* primera = nullptr;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && *primera < 0 && lista->Modelo->rowCount() > 0)
                *primera = double(reloj->nsecsElapsed()) / 1e6;
            return false;
        }
    } pintura;
    pintura.lista = &l;
    pintura.reloj = &reloj;
    pintura.primera = &m.primeraPintura;
    l.cxGrid1->viewport()->installEventFilter(&pintura);
    // The end's own work runs from the last tick or batch before it (a tick
    // of a zero timer would keep the thread busy and slow the reader down).
    qint64 antesDelFin = 0;
    QTimer latido;
    latido.setInterval(5);
    qint64 ultimo = 0;
    double procesador = procesadorDelHilo();
    QObject::connect(&latido, &QTimer::timeout, [&] {
        const qint64 ahora = reloj.nsecsElapsed();
        const double pausa = double(ahora - ultimo) / 1e6;
        m.pausaMaxima = std::max(m.pausaMaxima, pausa);
        m.pausasLargas += pausa > 50;
        if (pausa > 40 && qEnvironmentVariableIsSet("MERVANE_BENCH_PAUSAS"))
            fprintf(stderr, "PAUSA %.1f ms at %.0f ms, rows %d\n", pausa, double(ahora) / 1e6, l.Tabla->totalCount());
        ultimo = ahora;
        antesDelFin = ahora;
        const double p = procesadorDelHilo();
        m.trabajoMaximo = std::max(m.trabajoMaximo, p - procesador);
        procesador = p;
    });
    qint64 desdeLote = -1;
    const auto empieza = QObject::connect(l.Tabla, &MemTable::aboutToReset, [&] {
        if (desdeLote < 0)
            desdeLote = reloj.nsecsElapsed();
    });
    bool tecleado = false;
    const auto lote = QObject::connect(l.Tabla, &MemTable::rowsReset, [&] {
        if (l.Tabla->totalCount() == 0)
            return;
        ++m.lotes;
        if (desdeLote >= 0)
            m.loteMaximo = std::max(m.loteMaximo, double(reloj.nsecsElapsed() - desdeLote) / 1e6);
        desdeLote = -1;
        antesDelFin = reloj.nsecsElapsed();
        if (Durante && !tecleado) {
            tecleado = true;
            Durante();
        }
    });
    QObject::connect(&l, &TfListaCatalogo::CargaTerminada, [&] {
        m.finCarga = double(reloj.nsecsElapsed() - antesDelFin) / 1e6;
    });
    QEventLoop bucle;
    QObject::connect(&l, &TfListaCatalogo::CargaTerminada, &bucle, &QEventLoop::quit);
    const double hiloAntes = procesadorDelHilo();
    const double procesoAntes = procesadorDelProceso();
    reloj.start();
    Inicia();
    m.inicio = double(reloj.nsecsElapsed()) / 1e6;
    ultimo = reloj.nsecsElapsed();
    procesador = procesadorDelHilo();
    latido.start();
    if (l.Cargando())
        bucle.exec();
    QObject::disconnect(empieza);
    m.total = double(reloj.nsecsElapsed()) / 1e6;
    m.hiloTotal = procesadorDelHilo() - hiloAntes;
    m.procesoTotal = procesadorDelProceso() - procesoAntes;
    latido.stop();
    // The last stretch, from the last tick to the end.
    m.pausaMaxima = std::max(m.pausaMaxima, (double(reloj.nsecsElapsed()) - double(ultimo)) / 1e6);
    QObject::disconnect(lote);
    // The paint of the last rows, if the load ended before one came.
    QApplication::processEvents();
    l.cxGrid1->viewport()->removeEventFilter(&pintura);
    return m;
}

std::unique_ptr<Tfcat_articulos_lista> nuevaLista()
{
    auto l = std::make_unique<Tfcat_articulos_lista>();
    l->SetType(1);
    l->resize(1280, 720);
    return l;
}

void mide(const QString& base, int repeticiones)
{
    Sesion s;
    setSesion(&s);
    s.fbDatabase.setDatabaseName(base);
    s.fbDatabase.setParams({QStringLiteral("lc_ctype=None"), QStringLiteral("user_name=SYSDBA"),
                            QStringLiteral("password=masterkey")});
    s.fbDatabase.connect();
    s.UsuarioActual = QStringLiteral("SYSDBA");

    // Load against fetch, alternately, after one fetch to warm the caches.
    // Each load opens a new window: the time runs from its first show.
    int filas = 0;
    if (!qEnvironmentVariableIsSet("MERVANE_BENCH_SOLO_CARGA"))
        soloFirebird(s, filas);
    std::vector<double> fetch, carga, primera, pausa, inicio, loteMaximo, fin, trabajo;
    double hiloTotal = 0, procesoTotal = 0, procesoFetch = 0;
    int largas = 0;
    std::unique_ptr<Tfcat_articulos_lista> lista;
    double porFilaProceso = 0;
    double porFilaEnUso = 0; // the same in memory allocated and not freed (malloc's own count)
    int lotes = 0;
    // MERVANE_BENCH_SOLO_CARGA: the loads alone (to profile them), no fetch.
    const bool soloCarga = qEnvironmentVariableIsSet("MERVANE_BENCH_SOLO_CARGA");
    for (int i = 0; i < repeticiones; ++i) {
        fetch.push_back(soloCarga ? 1 : soloFirebird(s, filas));
        const double cpuFetch = procesadorFetch;
        lista.reset();
        LectorLista::esperaTodos();
        // Measured on the last run: the program's own first-time costs (fonts,
        // styles, the engine's page cache) are behind.
        releaseFreeMemory();
        const qint64 antes = residente();
        const qint64 heapAntes = qint64(mallinfo2().uordblks + mallinfo2().hblkhd);
        lista = nuevaLista();
        const MedidaCarga m = mideCarga(*lista, [&] { lista->show(); });
        porFilaProceso = double(residente() - antes) / lista->mArt.totalCount();
        porFilaEnUso = double(qint64(mallinfo2().uordblks + mallinfo2().hblkhd) - heapAntes) / lista->mArt.totalCount();
        carga.push_back(m.total);
        primera.push_back(m.primeraPintura);
        pausa.push_back(m.pausaMaxima);
        inicio.push_back(m.inicio);
        trabajo.push_back(m.trabajoMaximo);
        loteMaximo.push_back(m.loteMaximo);
        fin.push_back(m.finCarga);
        largas = std::max(largas, m.pausasLargas);
        lotes = m.lotes;
        hiloTotal = m.hiloTotal;
        procesoFetch = cpuFetch;
        procesoTotal = m.procesoTotal;
    }
    const double f = *std::min_element(fetch.begin(), fetch.end());
    const double c = *std::min_element(carga.begin(), carga.end());
    if (soloCarga) {
        linea("  loads only: %.0f ms, the user-interface thread %.0f ms of processor", c, hiloTotal);
        return;
    }
    MemTable& t = lista->mArt;
    linea("  rows: %d (%d batches)", t.totalCount(), lotes);
    linea("  select through the Firebird layer: %.0f ms; the list from its first show to its last row: %.0f ms; "
          "ratio %.2f (target <= 1.15)",
          f, c, c / f);
    linea("  processor time of the last load: the user-interface thread %.0f ms (%.1f us a row), the whole process "
          "%.0f ms (the fetch before it: %.0f ms)",
          hiloTotal, hiloTotal * 1000 / std::max(1, filas), procesoTotal, procesoFetch);
    linea("  first rows painted after the first show: %.0f ms (worst %.0f ms; target <= 200 ms at 1,000,000)",
          *std::min_element(primera.begin(), primera.end()), *std::max_element(primera.begin(), primera.end()));
    auto peor = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
    linea("  longest wait of the user-interface thread during the load: %.1f ms (worst of the runs; target <= 50); "
          "in processor time of the thread %.1f ms; waits over 50 ms: %d; the longest batch %.1f ms; the end of "
          "the load %.1f ms; the first show itself (window, layout, the load started) %.1f ms",
          peor(pausa), peor(trabajo), largas, peor(loteMaximo), peor(fin), peor(inicio));
    const double porFila = double(t.memoryUsage()) / t.totalCount();
    linea("  memory of mArt: %.1f MB, %.0f bytes per row; the process grew %.0f bytes per row with the list open "
          "(target <= 150 at 1,000,000), of which %.0f allocated by malloc and in use",
          t.memoryUsage() / 1048576.0, porFila, porFilaProceso, porFilaEnUso);

    // A search typed as soon as the first rows show: at the end, the same
    // rows and found words as the plain rules on the whole table.
    {
        const MedidaCarga m = mideCarga(
            *lista, [&] { lista->Carga(); },
            [&] { lista->vBusca->setText(QStringLiteral("TORNILLO GALVANIZADO")); });
        const bool bien = coincideConReglas(*lista);
        linea("  \"TORNILLO GALVANIZADO\" typed at the first batch of a reload: %d rows shown at the end, same as "
              "the plain rules row by row: %s; reload %.0f ms, longest wait %.1f ms (processor %.1f ms), the longest "
              "batch %.1f ms",
              t.recordCount(), bien ? "yes" : "NO", m.total, m.pausaMaxima, m.trabajoMaximo, m.loteMaximo);
        lista->vBusca->clear();
    }

    lista->Timer->stop();
    QApplication::processEvents();

    // Exact words: the text only grows, so each pass narrows the last one.
    const QString texto = QStringLiteral("TORNILLO GALVANIZADO");
    lista->cSimilar->setChecked(false);
    lista->cSimilarClick();
    const Tecleo exacta = teclea(*lista, texto);
    const int halladas = t.recordCount();
    // The whole text at once: one pass over every row.
    lista->vBusca->clear();
    const double unaCompleta = ms([&] { lista->vBusca->setText(texto); });
    linea("  exact search \"%s\" typed (%lld keystrokes, %d rows found): filter pass median %.1f ms (target at "
          "1,000,000 rows <= 50), max %.1f ms; with the grid's repaint median %.1f ms",
          qPrintable(texto), qlonglong(exacta.pasada.size()), halladas, mediana(exacta.pasada),
          *std::max_element(exacta.pasada.begin(), exacta.pasada.end()), mediana(exacta.conPintura));
    linea("  exact search, one pass over every row: %.1f ms", unaCompleta);
    if (qEnvironmentVariableIsSet("MERVANE_BENCH_DETALLE"))
        detalle(*lista);
    const bool exactaBien = coincideConReglas(*lista);
    if (qEnvironmentVariableIsSet("MERVANE_BENCH_DETALLE")) {
        detalle(*lista);
        lista->vBusca->clear();
        lista->vBusca->setText(texto);
    }

    // Similar words on: every keystroke tests every row.
    // The loader built the word index and the signatures of the names; once
    // more, to time it.
    lista->Busqueda().Invalida();
    const double indice = ms([&] { lista->Busqueda().PreparaIndice(); });
    lista->cSimilar->setChecked(true);
    lista->cSimilarClick();
    const Tecleo similar = teclea(*lista, texto);
    linea("  word index and signatures of the names (built by the loader): %.0f ms, %.1f MB (%.0f bytes per row)", indice,
          lista->Busqueda().memoriaIndice() / 1048576.0, double(lista->Busqueda().memoriaIndice()) / t.totalCount());
    linea("  similar words \"%s\" typed: filter pass median %.1f ms (target at 1,000,000 rows <= 100), max %.1f ms; "
          "with the grid's repaint median %.1f ms; %d rows shown, %lld words found",
          qPrintable(texto), mediana(similar.pasada), *std::max_element(similar.pasada.begin(), similar.pasada.end()),
          mediana(similar.conPintura), t.recordCount(), qlonglong(lista->Busqueda().Encontradas().size()));
    const bool similarBien = coincideConReglas(*lista);
    lista->vBusca->setText(QStringLiteral("TORNILO GALVANISADO"));
    const bool erratasBien = coincideConReglas(*lista);
    linea("  rows and found words equal to the plain rules row by row: exact %s, similar %s, misspelt %s (%d rows)",
          exactaBien ? "yes" : "NO", similarBien ? "yes" : "NO", erratasBien ? "yes" : "NO", t.recordCount());
    linea("  filter calls answered by the plain routines: %lld", lista->Busqueda().llamadasLentas());
    if (qEnvironmentVariableIsSet("MERVANE_BENCH_DETALLE")) {
        lista->vBusca->setText(texto);
        detalle(*lista);
    }

    lista.reset();
    LectorLista::esperaTodos();
    setSesion(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Speed and memory of the article list on generated companies."));
    parser.addHelpOption();
    const QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Where the generated installations are kept."),
                                 QStringLiteral("DIR"), QStringLiteral(MERVANE_BENCH_DATA));
    const QCommandLineOption tamanos(QStringLiteral("sizes"), QStringLiteral("large, huge or both (default)."),
                                     QStringLiteral("LIST"), QStringLiteral("large,huge"));
    const QCommandLineOption repeticiones(QStringLiteral("repeat"), QStringLiteral("Loads and fetches measured."),
                                          QStringLiteral("N"), QStringLiteral("2"));
    parser.addOptions({dir, tamanos, repeticiones});
    parser.process(app);

    // The list windows keep their filter in the settings store: one of our own.
    QTemporaryDir registro;
    qputenv("MERVANE_REGISTRY", QDir(registro.path()).filePath(QStringLiteral("registry.ini")).toLocal8Bit());

    const int veces = std::max(1, parser.value(repeticiones).toInt());
    return recorreTamanos(parser.value(tamanos), parser.value(dir), {},
                          [&](const QString& base, const Tamano&) { mide(base, veces); });
}
