// Merge rules per table on the fixture company: balances of the two
// CEMENTO GRIS articles added up where they share a warehouse and month, the
// rules file read from the installation (a bad one refused with its line,
// nothing written), and a preview whose rows are what the merge then does.

#include "consolidacion/ReglasConsolidacion.h"
#include "consolidacion/Consolidacion.h"
#include "consolidacion/EsquemaReferencias.h"
#include "consolidacion/RecolectorVistaPrevia.h"
#include "platform/FbTestDb.h"
#include "platform/Firebird.h"
#include "support/SesionEmpresa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString Saldos = QStringLiteral("select saldo_art_id, articulo_id, almacen_id, ano, mes, unidades_entrada, "
                                      "unidades_salida, costo_entrada, costo_salida, fecha_ult_movto "
                                      "from saldos_articulos where articulo_id in (10012, 10051) order by 1");

// Everything an observer hears, as text, in order.
class Oyente : public ObservadorConsolidacion {
public:
    QStringList eventos;
    static QString texto(const FilaConsolidacion& f)
    {
        QStringList p;
        for (qsizetype i = 0; i < f.columnas.size(); ++i)
            p << f.columnas[i] + u'=' + textoValorVista(f.valores[i]);
        return p.join(u',');
    }
    void mueve(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
               const FilaConsolidacion& despues) override
    {
        eventos << "mueve " + tabla + " " + texto(llave) + " " + texto(antes) + " -> " + texto(despues);
    }
    void borra(const QString& tabla, const FilaConsolidacion& fila, const FilaConsolidacion& repetida) override
    {
        eventos << "borra " + tabla + " " + texto(fila) + " repite " + texto(repetida);
    }
    void cambia(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
                const FilaConsolidacion& despues) override
    {
        eventos << "cambia " + tabla + " " + texto(llave) + " " + texto(antes) + " -> " + texto(despues);
    }
    QStringList de(const QString& inicio) const { return eventos.filter(QRegularExpression("^" + inicio)); }
};

ParticularesCatalogo articulos()
{
    ParticularesCatalogo p;
    p.referenciasSinLlave = {{QStringLiteral("CAPAS_COSTOS"), QStringLiteral("ARTICULO_ID"), {}, {}},
                             {QStringLiteral("ARTICULOS_DISCRETOS"), QStringLiteral("ARTICULO_ID"), {}, {}},
                             datosAdicionales(QStringLiteral("ARTICULOS"))};
    return p;
}

class ReglasConsolidacionTest : public ::testing::Test {
protected:
    FbDatabase& db() { return empresa.sesion().fbDatabase; }
    QStringList leer(const QString& select) { return FbTestDb::rowList(db(), select); }
    QString saldo(int articulo, int almacen, int mes)
    {
        return leer(QStringLiteral("select saldo_art_id from saldos_articulos where articulo_id = %1 and almacen_id = "
                                   "%2 and ano = 2024 and mes = %3")
                        .arg(articulo)
                        .arg(almacen)
                        .arg(mes))
            .value(0);
    }
    // Writes the installation's rules file (the folder the program reads it from).
    void instalaReglas(const QString& texto)
    {
        const QString ruta = ReglasConsolidacion::rutaInstalada();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(ruta).absolutePath()));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    }
    // Merges articles with the installation's rules and commits; the observer hears it.
    ResultadoConsolidacion consolida(qint64 conservado, const std::vector<qint64>& absorbidos,
                                     ObservadorConsolidacion* oyente = nullptr)
    {
        FbTransaction tr(db());
        tr.start();
        Consolidador c(db(), tr, QStringLiteral("ARTICULOS"), QStringLiteral("ARTICULO_ID"), articulos());
        c.setObservador(oyente);
        ResultadoConsolidacion r = c.consolida(conservado, absorbidos);
        tr.commit();
        return r;
    }
    static const MovimientoReferencias& de(const ResultadoConsolidacion& r, const QString& tabla,
                                           const QString& columna = QStringLiteral("ARTICULO_ID"))
    {
        static const MovimientoReferencias nada;
        const MovimientoReferencias* m = r.de(tabla, columna);
        return m ? *m : nada;
    }

    SesionEmpresa empresa;
};

} // namespace

// The shipped rules: the two June balances of the general warehouse become
// one that is their sum, the absorbed row is gone, the absorbed article's
// other months move as they are, and the kept article's other rows stay.
TEST_F(ReglasConsolidacionTest, BalancesInTheSameWarehouseAndMonthAreAddedUp)
{
    const QString conservado = saldo(10012, 1, 6), absorbido = saldo(10051, 1, 6);
    const QString febrero = saldo(10051, 1, 2), julio = saldo(10051, 1, 7);
    ASSERT_FALSE(conservado.isEmpty());
    ASSERT_FALSE(absorbido.isEmpty());
    const QStringList antes = leer(Saldos);
    ASSERT_EQ(antes.size(), 6);
    const QVariant generador = empresa.valor("select gen_id(id_doctos, 0) from rdb$database");

    Oyente oyente;
    const ResultadoConsolidacion r = consolida(10012, {10051}, &oyente);

    QStringList esperado;
    for (QString fila : antes) {
        const QString id = fila.section(u'|', 0, 0);
        if (id == absorbido)
            continue; // added up into the kept row
        if (id == conservado)
            fila = conservado + "|10012|1|2024|6|220|75|41110|14025|28/06/2024";
        else
            fila.replace("|10051|", "|10012|"); // moved with every value
        esperado << fila;
    }
    EXPECT_EQ(leer(Saldos), esperado);
    EXPECT_EQ(leer("select articulo_id, ano, mes from saldos_articulos where saldo_art_id in (" + febrero + ", " + julio
                   + ") order by mes"),
              QStringList({"10012|2024|2", "10012|2024|7"}));
    // Nothing else is written: no row is inserted, the generator stays.
    EXPECT_EQ(empresa.valor("select gen_id(id_doctos, 0) from rdb$database"), generador);
    EXPECT_EQ(empresa.valor("select count(*) from saldos_articulos").toInt(), 7 - 1);

    const MovimientoReferencias& m = de(r, "SALDOS_ARTICULOS");
    EXPECT_EQ(m.sumadas, 1);
    EXPECT_EQ(m.movidas, 2);
    EXPECT_EQ(m.descartadas, 0);
    EXPECT_EQ(r.totalSumadas(), 1);

    // The observer hears the kept row's change before the absorbed row's deletion.
    const QStringList cambios = oyente.de("cambia SALDOS_ARTICULOS");
    ASSERT_EQ(cambios.size(), 1);
    EXPECT_EQ(cambios[0],
              "cambia SALDOS_ARTICULOS SALDO_ART_ID=" + conservado
                  + " UNIDADES_ENTRADA=120,UNIDADES_SALIDA=45,COSTO_ENTRADA=22560,COSTO_SALIDA=8460"
                    " -> UNIDADES_ENTRADA=220,UNIDADES_SALIDA=75,COSTO_ENTRADA=41110,COSTO_SALIDA=14025");
    const QStringList borrados = oyente.de("borra SALDOS_ARTICULOS");
    ASSERT_EQ(borrados.size(), 1);
    EXPECT_TRUE(borrados[0].startsWith("borra SALDOS_ARTICULOS SALDO_ART_ID=" + absorbido
                                       + ",ARTICULO_ID=10051,ALMACEN_ID=1,ANO=2024,MES=6,UNIDADES_ENTRADA=100,"))
        << borrados[0].toStdString();
    EXPECT_TRUE(borrados[0].endsWith(" repite SALDO_ART_ID=" + conservado)) << borrados[0].toStdString();
    EXPECT_LT(oyente.eventos.indexOf(cambios[0]), oyente.eventos.indexOf(borrados[0]));
}

// What the administrator writes decides: without a rule for the table the
// absorbed balance is dropped as today, and a rule for a table the database
// lacks is ignored.
TEST_F(ReglasConsolidacionTest, TheInstallationsFileDecidesWhichTablesAddUp)
{
    struct Caso {
        const char* nombre;
        QString archivo;
        QString junio; // the kept June balance afterwards
        int sumadas, descartadas;
    };
    const Caso casos[] = {
        {"sin reglas", "# nada se suma\n", "120|45|22560|8460", 0, 1},
        {"solo unidades", "TABLA_QUE_NO_EXISTE: suma IMPORTE\nsaldos_articulos : Suma unidades_entrada,unidades_salida",
         "220|75|22560|8460", 1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        SesionEmpresa otra;
        instalaReglas(c.archivo);
        FbDatabase& odb = otra.sesion().fbDatabase;
        FbTransaction tr(odb);
        tr.start();
        Consolidador motor(odb, tr, QStringLiteral("ARTICULOS"), QStringLiteral("ARTICULO_ID"), articulos());
        const ResultadoConsolidacion r = motor.consolida(10012, {10051});
        tr.commit();
        EXPECT_EQ(FbTestDb::rowList(odb,
                                    "select unidades_entrada, unidades_salida, costo_entrada, costo_salida "
                                    "from saldos_articulos where articulo_id = 10012 and almacen_id = 1 "
                                    "and ano = 2024 and mes = 6"),
                  QStringList({c.junio}));
        EXPECT_EQ(FbTestDb::value(odb, "select count(*) from saldos_articulos where articulo_id = 10051").toInt(), 0);
        EXPECT_EQ(FbTestDb::value(odb, "select count(*) from saldos_articulos where articulo_id = 10012").toInt(), 5);
        EXPECT_EQ(de(r, "SALDOS_ARTICULOS").sumadas, c.sumadas);
        EXPECT_EQ(de(r, "SALDOS_ARTICULOS").descartadas, c.descartadas);
    }
}

// A bad rules file is refused with its line, in Spanish, before anything
// moves: the merge writes nothing.
TEST_F(ReglasConsolidacionTest, ABadRulesFileIsRefusedWithItsLine)
{
    struct Caso {
        const char* nombre;
        QString archivo;
        int linea;
        QString problema;
    };
    const Caso casos[] = {
        {"sin dos puntos", "SALDOS_ARTICULOS suma UNIDADES_ENTRADA", 1,
         "se esperaba «TABLA: suma COLUMNA, COLUMNA...»"},
        {"regla desconocida", "# saldos\nSALDOS_ARTICULOS: resta UNIDADES_SALIDA", 2,
         "la regla «resta» no existe (la que hay es «suma»)"},
        {"sin columnas", "SALDOS_ARTICULOS: suma", 1, "faltan las columnas que se suman"},
        {"columna mal escrita", "SALDOS_ARTICULOS: suma UNIDADES_ENTRADA, 2X", 1,
         "«2X» no es un nombre de columna válido"},
        {"tabla repetida", "SALDOS_ARTICULOS: suma UNIDADES_ENTRADA\n\nSALDOS_ARTICULOS: suma COSTO_ENTRADA", 3,
         "la tabla SALDOS_ARTICULOS ya tiene una regla en la línea 1"},
        {"columna que no existe", "\n\nSALDOS_ARTICULOS: suma UNIDADES_ENTRADA, UNIDADES_PERDIDAS  # nueva", 3,
         "la tabla SALDOS_ARTICULOS no tiene la columna UNIDADES_PERDIDAS"},
        {"columna no numérica", "SALDOS_ARTICULOS: suma FECHA_ULT_MOVTO", 1,
         "la columna FECHA_ULT_MOVTO de la tabla SALDOS_ARTICULOS no es numérica: no se puede sumar"},
        {"columna de la llave", "SALDOS_ARTICULOS: suma UNIDADES_ENTRADA, MES", 1,
         "la columna MES es parte de una llave de la tabla SALDOS_ARTICULOS: no se puede sumar"},
    };
    const QStringList antes = leer(Saldos);
    const QString articulos = "select articulo_id from articulos where articulo_id in (10012, 10051) order by 1";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        instalaReglas(c.archivo);
        try {
            consolida(10012, {10051});
            ADD_FAILURE() << "the merge went through";
        } catch (const ErrorReglas& e) {
            EXPECT_EQ(e.linea(), c.linea);
            EXPECT_EQ(e.texto(),
                      QStringLiteral("Línea %1 del archivo de reglas de consolidación %2: %3")
                          .arg(c.linea)
                          .arg(ReglasConsolidacion::rutaInstalada(), c.problema));
        }
        // The transaction was rolled back by its end: nothing moved.
        EXPECT_EQ(leer(Saldos), antes);
        EXPECT_EQ(leer(articulos), QStringList({"10012", "10051"}));
    }
}

// The preview's rows are what the merge then does, row by row: each moved
// row ends with the values the preview gave, each dropped one is gone
// beside the kept row it showed, each added-up one's kept row ends as the
// preview's sum, and the counts agree.
TEST_F(ReglasConsolidacionTest, ThePreviewsRowsAreWhatTheMergeThenDoes)
{
    const ResultadoConsolidacion vista = Consolidador::vistaPrevia(
        db(), QStringLiteral("ARTICULOS"), QStringLiteral("ARTICULO_ID"), articulos(), 10012, {10051});
    ASSERT_FALSE(vista.filas.empty());
    // Both June balances shown, and their sum.
    const PaginaVistaPrevia p = paginaVistaPrevia(vista.filas, QStringLiteral("SALDOS_ARTICULOS"), 0, 100);
    const qsizetype cEntrada = p.columnas.indexOf("UNIDADES_ENTRADA"), cArticulo = p.columnas.indexOf("ARTICULO_ID");
    QStringList resumen;
    for (const QStringList& r : p.renglones)
        resumen << r[0] + ":" + r[cArticulo] + ":" + r[cEntrada];
    EXPECT_EQ(resumen,
              QStringList({"Se suma:10051:100", "Conservado antes:10012:120", "Conservado después:10012:220",
                           "Se mueve:10051 → 10012:", "Se mueve:10051 → 10012:"}));

    const ResultadoConsolidacion hecho = consolida(10012, {10051});

    EsquemaReferencias& esquema = EsquemaReferencias::de(db());
    FbTransaction lectura(db());
    lectura.start();
    auto porLlave = [&](const QString& tabla, const FilaConsolidacion& f, const QStringList& columnas) {
        QStringList donde;
        for (const QString& c : esquema.llavePrimaria(tabla, lectura))
            donde << c + " = '" + textoValorVista(f.valores[f.columnas.indexOf(c)]) + "'";
        return FbTestDb::rowList(db(),
                                 "select " + columnas.join(", ") + " from " + tabla + " where " + donde.join(" and "));
    };
    auto valores = [](const FilaConsolidacion& f, const QStringList& columnas) {
        QStringList v;
        for (const QString& c : columnas)
            v << textoValorVista(f.valores[f.columnas.indexOf(c)]);
        return QStringList({v.join(u'|')});
    };
    std::map<QString, qint64> porTabla;
    for (const FilaVistaPrevia& f : vista.filas) {
        SCOPED_TRACE((f.tabla + " " + Oyente::texto(f.fila)).toStdString());
        if (esquema.llavePrimaria(f.tabla, lectura).isEmpty())
            continue; // located by its values; its count is checked below
        switch (f.accion) {
        case FilaVistaPrevia::Accion::Mueve:
            EXPECT_EQ(porLlave(f.tabla, f.fila, f.despues.columnas), valores(f.despues, f.despues.columnas));
            ++porTabla[f.tabla];
            break;
        case FilaVistaPrevia::Accion::Descarta:
            EXPECT_TRUE(porLlave(f.tabla, f.fila, {"1"}).isEmpty());
            EXPECT_EQ(porLlave(f.tabla, f.conservada, f.conservada.columnas),
                      valores(f.conservada, f.conservada.columnas));
            ++porTabla[f.tabla];
            break;
        case FilaVistaPrevia::Accion::Suma:
            EXPECT_TRUE(porLlave(f.tabla, f.fila, {"1"}).isEmpty());
            EXPECT_EQ(porLlave(f.tabla, f.despues, f.despues.columnas), valores(f.despues, f.despues.columnas));
            ++porTabla[f.tabla];
            break;
        case FilaVistaPrevia::Accion::Elimina:
            EXPECT_TRUE(porLlave(f.tabla, f.fila, {"1"}).isEmpty());
            break;
        }
    }
    lectura.commit();
    // Every counted row is behind a line of the preview, and the merge did what the preview counted.
    ASSERT_EQ(vista.tablas.size(), hecho.tablas.size());
    for (size_t i = 0; i < vista.tablas.size(); ++i) {
        const MovimientoReferencias& v = vista.tablas[i];
        EXPECT_EQ(v, hecho.tablas[i]);
        qint64 filas = 0;
        for (const MovimientoReferencias& m : vista.tablas)
            if (m.tabla == v.tabla)
                filas += m.movidas + m.descartadas + m.sumadas;
        const auto n = std::count_if(vista.filas.begin(), vista.filas.end(), [&](const FilaVistaPrevia& f) {
            return f.tabla == v.tabla && f.accion != FilaVistaPrevia::Accion::Elimina;
        });
        EXPECT_EQ(n, filas) << v.tabla.toStdString();
    }
    EXPECT_EQ(std::count_if(vista.filas.begin(), vista.filas.end(),
                            [](const FilaVistaPrevia& f) { return f.accion == FilaVistaPrevia::Accion::Elimina; }),
              1);
    EXPECT_GT(porTabla["DOCTOS_VE_DET"], 0);
    EXPECT_EQ(porTabla["SALDOS_ARTICULOS"], 3);
}
