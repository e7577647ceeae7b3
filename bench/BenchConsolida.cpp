// mervane-bench-consolida: speed of the merge engine on a generated company,
// and of the merge journal (see bench/README.md). Not a test: it reports
// figures and their targets, and fails (non-zero status, no figure) only
// when a line could not be measured.
//
// The company: 4,000 articles, 1,000,000 document lines over them, and 33
// tables with three columns each that refer to articles (half of them with a
// unique rule on article and warehouse), plus the article catalogue's own
// tables: 103 referring columns in all.

#include "BenchDiario.h"

#include "articles/ConsolidacionArticulos.h"
#include "consolidacion/Consolidacion.h"
#include "platform/Firebird.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <vector>

namespace {

constexpr int Articulos = 4000;
constexpr int Lineas = 1000000;
constexpr int TablasReferencia = 33;

void linea(const char* formato, auto... valores)
{
    std::printf(formato, valores...);
    std::printf("\n");
    std::fflush(stdout);
}

// Wall time in ms; the process's processor time (the embedded engine runs in
// it) in *cpu, which a busy machine disturbs less.
double ms(const std::function<void()>& f, double* cpu = nullptr)
{
    QElapsedTimer t;
    const std::clock_t c0 = std::clock();
    t.start();
    f();
    if (cpu)
        *cpu = double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC;
    return double(t.nsecsElapsed()) / 1e6;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QStringList parametros()
{
    return {QStringLiteral("lc_ctype=None"), QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=masterkey")};
}

void ejecuta(FbDatabase& db, const QStringList& sentencias)
{
    FbTransaction tr(db);
    FbQuery q(db, tr);
    q.setParamCheck(false);
    q.setAutoStart(true);
    q.setAutoCommit(true);
    for (const QString& s : sentencias) {
        q.setSql({s});
        q.execQuery();
    }
}

QString tablaReferencia(int i)
{
    return QStringLiteral("REFERENCIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
}

// Odd articles are kept, even ones absorbed. In the tables with a unique rule
// an absorbed article's rows use other warehouses than its kept partner's,
// so a merge there moves rows; from article 3901 on they use the same ones,
// and a merge drops them instead.
void creaEmpresa(FbDatabase& db)
{
    QStringList ddl {
        "create role SRHFHHI_JMSSYRQF",
        "create table ARTICULOS (ARTICULO_ID integer not null primary key, NOMBRE varchar(60))",
        "create table DOCTOS_DET (DOCTO_DET_ID integer not null primary key, ARTICULO_ID integer not null "
        "references ARTICULOS (ARTICULO_ID), UNIDADES numeric(18,5))",
        "create table CAPAS_COSTOS (CAPA_COSTO_ID integer not null primary key, ARTICULO_ID integer not null)",
        "create index CAPAS_COSTOS_ART on CAPAS_COSTOS (ARTICULO_ID)",
        "create table ARTICULOS_DISCRETOS (ART_DISCRETO_ID integer not null primary key, ARTICULO_ID integer not null, "
        "CLAVE varchar(50) not null, TIPO char(1) not null)",
        "create index ARTICULOS_DISCRETOS_ART on ARTICULOS_DISCRETOS (ARTICULO_ID)",
        "create table DATOS_ADICIONALES (DATOS_ADICIONALES_ID integer not null primary key, NOM_TABLA varchar(31) not "
        "null, "
        "ELEM_ID integer not null, TIPO_REG smallint not null, CLAVE varchar(100), unique (NOM_TABLA, ELEM_ID, "
        "TIPO_REG))",
    };
    for (int i = 1; i <= TablasReferencia; ++i) {
        const QString t = tablaReferencia(i);
        ddl << QStringLiteral("create table %1 (ID integer not null primary key, "
                              "ARTICULO_ID integer not null references ARTICULOS (ARTICULO_ID), "
                              "ARTICULO_ALTERNO_ID integer references ARTICULOS (ARTICULO_ID), "
                              "ARTICULO_ORIGEN_ID integer references ARTICULOS (ARTICULO_ID), "
                              "ALMACEN_ID integer not null%2)")
                   .arg(t, i % 2 ? QString() : QStringLiteral(", unique (ARTICULO_ID, ALMACEN_ID)"));
    }
    ejecuta(db, ddl);

    QStringList datos {
        QStringLiteral("execute block as declare a integer = 1; begin while (a <= %1) do begin "
                       "insert into ARTICULOS values (:a, 'ARTICULO ' || :a); "
                       "insert into CAPAS_COSTOS values (:a, :a); "
                       "insert into ARTICULOS_DISCRETOS values (:a, :a, 'S-' || :a, 'S'); "
                       "insert into DATOS_ADICIONALES values (:a, 'ARTICULOS', :a, 2, 'SAT'); "
                       "a = a + 1; end end")
            .arg(Articulos),
    };
    // The document lines in chunks, each committed on its own.
    constexpr int Trozo = 100000;
    for (int desde = 0; desde < Lineas; desde += Trozo)
        datos << QStringLiteral("execute block as declare i integer = %1; begin while (i < %2) do begin "
                                "insert into DOCTOS_DET values (:i, mod(:i, %3) + 1, 1); i = i + 1; end end")
                     .arg(desde)
                     .arg(desde + Trozo)
                     .arg(Articulos);
    for (int t = 1; t <= TablasReferencia; ++t)
        datos << QStringLiteral("execute block as declare a integer = 1; declare w integer; begin "
                                "while (a <= %1) do begin "
                                "w = case when mod(:a, 2) = 0 and :a < 3901 then 3 else 1 end; "
                                "insert into %2 values (:a * 2, :a, :a, :a, :w); "
                                "insert into %2 values (:a * 2 + 1, :a, :a, :a, :w + 1); "
                                "a = a + 1; end end")
                     .arg(Articulos)
                     .arg(tablaReferencia(t));
    ejecuta(db, datos);
}

// The statements that move references, alone: one update per referring
// column and the deletion of the absorbed article.
void soloActualizaciones(FbDatabase& db, qint64 conservado, qint64 absorbido)
{
    QStringList columnas {QStringLiteral("DOCTOS_DET.ARTICULO_ID"), QStringLiteral("CAPAS_COSTOS.ARTICULO_ID"),
                          QStringLiteral("ARTICULOS_DISCRETOS.ARTICULO_ID")};
    for (int i = 1; i <= TablasReferencia; ++i)
        for (const char* c : {"ARTICULO_ID", "ARTICULO_ALTERNO_ID", "ARTICULO_ORIGEN_ID"})
            columnas << tablaReferencia(i) + u'.' + QLatin1String(c);
    FbTransaction tr(db);
    tr.start();
    FbQuery q(db, tr);
    for (const QString& tc : columnas) {
        const QString tabla = tc.section(u'.', 0, 0), col = tc.section(u'.', 1);
        q.setSql({QStringLiteral("update ") + tabla, QStringLiteral("set ") + col + QStringLiteral(" = :art"),
                  QStringLiteral("where ") + col + QStringLiteral(" = :art2")});
        q.paramByName(QStringLiteral("art")).setInt64(conservado);
        q.paramByName(QStringLiteral("art2")).setInt64(absorbido);
        q.execQuery();
    }
    q.setSql(
        {QStringLiteral("update DATOS_ADICIONALES set ELEM_ID = :art where ELEM_ID = :art2 and NOM_TABLA = 'ARTICULOS' "
                        "and TIPO_REG <> 2")});
    q.paramByName(QStringLiteral("art")).setInt64(conservado);
    q.paramByName(QStringLiteral("art2")).setInt64(absorbido);
    q.execQuery();
    q.setSql({QStringLiteral("delete from DATOS_ADICIONALES where ELEM_ID = :art2 and NOM_TABLA = 'ARTICULOS'")});
    q.paramByName(QStringLiteral("art2")).setInt64(absorbido);
    q.execQuery();
    q.setSql({QStringLiteral("delete from ARTICULOS where ARTICULO_ID = :art2")});
    q.paramByName(QStringLiteral("art2")).setInt64(absorbido);
    q.execQuery();
    tr.commit();
}

ResultadoConsolidacion conMotor(FbDatabase& db, qint64 conservado, qint64 absorbido, int* sentencias = nullptr)
{
    FbTransaction tr(db);
    tr.start();
    Consolidador c(db, tr, articulos::Tabla, articulos::ColumnaId, articulos::particulares());
    ResultadoConsolidacion r = c.consolida(conservado, {absorbido});
    if (sentencias)
        *sentencias = c.sentencias();
    tr.commit();
    return r;
}

} // namespace

int corre(const QCoreApplication& app);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        return corre(app);
    } catch (const std::exception& e) {
        // A database or file that cannot be made is said, not a crash.
        std::fprintf(stderr, "mervane-bench-consolida: %s\n", e.what());
        return 1;
    }
}

int corre(const QCoreApplication& app)
{
    QCommandLineParser p;
    const QCommandLineOption oDir(QStringLiteral("dir"), QStringLiteral("Carpeta de la base generada"),
                                  QStringLiteral("dir"));
    const QCommandLineOption oRep(QStringLiteral("repeat"), QStringLiteral("Repeticiones"), QStringLiteral("n"),
                                  QStringLiteral("5"));
    const QCommandLineOption oDatos(QStringLiteral("datos"),
                                    QStringLiteral("Carpeta de las empresas generadas por la herramienta del fixture"),
                                    QStringLiteral("dir"), QStringLiteral(MERVANE_BENCH_DATA));
    p.addOptions({oDir, oRep, oDatos});
    p.addHelpOption();
    p.process(app);
    const int repeticiones = std::max(1, p.value(oRep).toInt());

    QTemporaryDir tmp;
    const QString dir = p.isSet(oDir) ? p.value(oDir) : tmp.path();
    // A folder that does not exist yet is made, as the company inside it is.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "mervane-bench-consolida: no se pudo crear la carpeta %s\n", qPrintable(dir));
        return 1;
    }
    const QString ruta = dir + QStringLiteral("/consolida.fdb");
    FbDatabase db;
    db.setDatabaseName(ruta);
    if (!QFile::exists(ruta)) {
        db.setParams(parametros() << QStringLiteral("force_write=0"));
        const double t = ms([&] {
            db.create();
            db.disconnect();
            db.setParams(parametros());
            db.connect();
            creaEmpresa(db);
        });
        linea("company generated in %.1f s (%d articles, %d document lines, %d referring tables)", t / 1000, Articulos,
              Lineas, TablasReferencia + 4);
    } else {
        db.setParams(parametros());
        db.connect();
    }

    // One merge, against the same statements alone on a pair of the same shape.
    std::vector<double> motor, solas, motorCpu, solasCpu;
    ResultadoConsolidacion ultimo;
    int sentencias = 0;
    for (int i = 0; i < repeticiones; ++i) {
        const qint64 k = 2001 + 4 * i;
        double c = 0;
        motor.push_back(ms([&] { ultimo = conMotor(db, k, k + 1, &sentencias); }, &c));
        motorCpu.push_back(c);
        solas.push_back(ms([&] { soloActualizaciones(db, k + 2, k + 3); }, &c));
        solasCpu.push_back(c);
    }
    int columnas = 0;
    for (const auto& t : ultimo.tablas)
        columnas += t.movidas ? 1 : 0;
    linea("one merge (rows moved in %d columns, %lld rows, %d statements): engine %.1f ms, updates alone %.1f ms, "
          "ratio %.2f (target: under 1 s); processor time %.1f ms against %.1f ms, ratio %.2f",
          columnas, static_cast<long long>(ultimo.totalMovidas()), sentencias, mediana(motor), mediana(solas),
          mediana(motor) / mediana(solas), mediana(motorCpu), mediana(solasCpu), mediana(motorCpu) / mediana(solasCpu));
    ResultadoConsolidacion choque;
    const double tChoque = ms([&] { choque = conMotor(db, 3901, 3902); });
    linea("one merge with collisions (%lld rows moved, %lld dropped): %.1f ms",
          static_cast<long long>(choque.totalMovidas()), static_cast<long long>(choque.totalDescartadas()), tChoque);

    db.disconnect();

    // The journal: merges with and without it, an undo, and 1,000 merges from
    // a CSV file through the tool, on the fixture tool's company of 200,000
    // articles (the catalogue's record reads reference data this company lacks).
    return mideDiario(p.value(oDatos), repeticiones);
}
