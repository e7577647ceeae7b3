// mervane-bench: speed and memory of the article list on generated companies
// (see bench/README.md). Not a test: it reports figures and their targets.

#include "Generadas.h"

#include "articles/ui/Tfcat_articulos_lista.h"
#include "platform/Firebird.h"
#include "platform/ui/DataGrid.h"
#include "session/Sesion.h"
#include "util/Similares.h"
#include "util/Util.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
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

// The select through the Firebird layer alone: every row fetched, every
// column read as the loader reads it.
double soloFirebird(Sesion& s, int& filas)
{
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
    int filas = 0;
    soloFirebird(s, filas);
    std::vector<double> fetch, carga;
    auto lista = std::make_unique<Tfcat_articulos_lista>();
    lista->SetType(1);
    for (int i = 0; i < repeticiones; ++i) {
        fetch.push_back(soloFirebird(s, filas));
        carga.push_back(ms([&] { lista->CargaArticulos(); }));
    }
    const double f = *std::min_element(fetch.begin(), fetch.end());
    const double c = *std::min_element(carga.begin(), carga.end());
    MemTable& t = lista->mArt;
    linea("  rows: %d", t.totalCount());
    linea("  select through the Firebird layer: %.0f ms; loaded into mArt: %.0f ms; ratio %.2f (target <= 1.30)", f,
          c, c / f);
    const double porFila = double(t.memoryUsage()) / t.totalCount();
    linea("  memory of mArt: %.1f MB, %.0f bytes per row (target <= 300)", t.memoryUsage() / 1048576.0, porFila);

    lista->resize(1280, 720);
    lista->show();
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
