// The consolidation history (tables of the program's own in the company
// database), the groups marked as not duplicates, and the batch merge of
// groups with one failing.

#include "consolidacion/HistorialConsolidaciones.h"
#include "depuracion/ConsolidacionLote.h"
#include "depuracion/Duplicados.h"
#include "platform/FbTestDb.h"
#include "platform/Firebird.h"
#include "session/Sesion.h"
#include "support/FusionPrueba.h"
#include "support/Installation.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

Consolidacion ejemplo(int conservado, std::vector<RegistroConsolidado> absorbidos)
{
    Consolidacion c;
    c.Cuando = QDateTime(QDate(2026, 3, 4), QTime(10, 30, 0));
    c.Usuario = QStringLiteral("SYSDBA");
    c.Empresa = QStringLiteral("FERREMAX");
    c.Catalogo = QStringLiteral("articulos");
    c.Origen = QStringLiteral("Editor");
    c.Conservado = {conservado, QStringLiteral("CEM-050"), QStringLiteral("CEMENTO GRIS 50 KG")};
    c.Absorbidos = std::move(absorbidos);
    c.Conteos = {{QStringLiteral("DOCTOS_VE_DET"), QStringLiteral("ARTICULO_ID"), 3, 0},
                 {QStringLiteral("NIVELES_ARTICULOS"), QStringLiteral("ARTICULO_ID"), 1, 1}};
    return c;
}

// The names of the program's own tables in the company database.
QStringList tablasPropias(FbDatabase& db)
{
    return FbTestDb::rows(db,
                          "select trim(rdb$relation_name) from rdb$relations"
                          " where rdb$relation_name starting with 'MERVANE_' order by 1")
        .split(u';', Qt::SkipEmptyParts);
}

TEST(HistorialConsolidaciones, GuardaCadaConsolidacionConSusConteosYLaExporta)
{
    QTemporaryDir dir;
    Installation inst;
    {
        FbDatabase db = inst.openCompany();
        // Nothing of the program's own until the first merge is recorded; the
        // ERP's tables are left as they are.
        EXPECT_TRUE(tablasPropias(db).isEmpty());
        // Reading the history of a company database with nothing recorded yet gives an empty list,
        // and the next check shows that reading alone creates none of the program's own tables.
        EXPECT_TRUE(HistorialConsolidaciones(db).lista().empty());
        EXPECT_TRUE(tablasPropias(db).isEmpty());
        // Snapshot of the column count of every ERP table, taken before any merge is recorded, so
        // the check after the two merges can show that the ERP's table definitions are unchanged.
        const QString erpAntes = FbTestDb::rows(
            db,
            "select trim(rdb$relation_name), count(*) from rdb$relation_fields"
            " where rdb$relation_name not starting with 'MERVANE_' group by rdb$relation_name order by 1");
        HistorialConsolidaciones h(db);
        // registra returns the number given to the new merge; the first one recorded in this
        // database gets 1 and the next gets 2.
        EXPECT_EQ(h.registra(ejemplo(10012, {{10051, QStringLiteral("CEM50"), QStringLiteral("CEMENTO GRIS 50KG")}})),
                  1);
        // The second merge absorbs two records, one whose name has a comma and double quotes and
        // one with an empty key, so that the CSV export below must quote fields and join several
        // absorbed values.
        Consolidacion otra = ejemplo(10010,
                                     {{10011, QStringLiteral("RES-1000"), QStringLiteral("PEGAMENTO, \"BLANCO\"")},
                                      {10099, QString(), QStringLiteral("OTRO")}});
        otra.Empresa = QStringLiteral("SURTIDORA");
        // With no counts, the CSV row for this merge ends in 0,0 and an empty counts field.
        otra.Conteos.clear();
        EXPECT_EQ(h.registra(otra), 2);
        // After the first merge is recorded, all four tables exist, including the one that holds
        // groups marked as not duplicates, listed in name order.
        EXPECT_EQ(tablasPropias(db),
                  (QStringList {QStringLiteral("MERVANE_CONSOLIDACIONES"), QStringLiteral("MERVANE_CONS_ABSORBIDOS"),
                                QStringLiteral("MERVANE_CONS_CONTEOS"), QStringLiteral("MERVANE_NO_DUPLICADOS")}));
        EXPECT_EQ(FbTestDb::rows(
                      db,
                      "select trim(rdb$relation_name), count(*) from rdb$relation_fields"
                      " where rdb$relation_name not starting with 'MERVANE_' group by rdb$relation_name order by 1"),
                  erpAntes);
    }
    // Another connection (another administrator's machine) reads what was written.
    FbDatabase db = inst.openCompany();
    HistorialConsolidaciones h(db);
    const std::vector<Consolidacion> todas = h.lista();
    ASSERT_EQ(todas.size(), 2u);
    // lista returns merges newest first, so index 0 is merge 2 and index 1 is merge 1.
    EXPECT_EQ(todas[0].Numero, 2); // newest first
    EXPECT_EQ(todas[0].Absorbidos.size(), 2u);
    EXPECT_EQ(todas[0].Absorbidos[1].Id, 10099);
    EXPECT_TRUE(todas[0].Conteos.empty());
    const Consolidacion& c = todas[1];
    EXPECT_EQ(c.Cuando, QDateTime(QDate(2026, 3, 4), QTime(10, 30, 0)));
    EXPECT_FALSE(c.Maquina.isEmpty()); // this machine's name
    EXPECT_FALSE(c.Diario);            // recorded without a journal: it cannot be undone
    EXPECT_FALSE(c.Deshecha);
    EXPECT_EQ(c.Usuario, QStringLiteral("SYSDBA"));
    EXPECT_EQ(c.Catalogo, QStringLiteral("articulos"));
    EXPECT_EQ(c.Conservado,
              (RegistroConsolidado {10012, QStringLiteral("CEM-050"), QStringLiteral("CEMENTO GRIS 50 KG")}));
    ASSERT_EQ(c.Absorbidos.size(), 1u);
    EXPECT_EQ(c.Absorbidos[0],
              (RegistroConsolidado {10051, QStringLiteral("CEM50"), QStringLiteral("CEMENTO GRIS 50KG")}));
    // A fresh ejemplo always carries the same two counts, so its Conteos is the expected value
    // regardless of the ids passed.
    EXPECT_EQ(c.Conteos, ejemplo(0, {}).Conteos);
    // Totals add up each count: moved 3 + 1 = 4 and deleted 0 + 1 = 1.
    EXPECT_EQ(c.totalMovidos(), 4);
    EXPECT_EQ(c.totalEliminados(), 1);
    // Given a company name, lista keeps only that company's merges, here just merge 2.
    EXPECT_EQ(h.lista(QStringLiteral("SURTIDORA")).size(), 1u);

    const QString csv = dir.filePath(QStringLiteral("historial.csv"));
    // exportaCsv writes the vector it is given, in its order, so the rows come out newest first.
    h.exportaCsv(csv, todas);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray datos = f.readAll();
    // The file starts with the three-byte UTF-8 byte order mark, which is skipped before the text
    // is split on CRLF line ends.
    ASSERT_TRUE(datos.startsWith("\xEF\xBB\xBF"));
    const QStringList lineas = QString::fromUtf8(datos.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 3);
    EXPECT_TRUE(lineas[0].startsWith(QStringLiteral("Número,Fecha,Usuario,Empresa,Catálogo")));
    // Several absorbed records are joined with "; " within each column, so the empty key leaves
    // "RES-1000; ". The name column holds a comma and quotes, so it is wrapped in quotes and its
    // inner quotes are doubled.
    EXPECT_EQ(lineas[1].toStdString(),
              std::string("2,2026-03-04 10:30:00,SYSDBA,SURTIDORA,articulos,Editor,10010,CEM-050,"
                          "CEMENTO GRIS 50 KG,10011; 10099,RES-1000; ,\"PEGAMENTO, \"\"BLANCO\"\"; OTRO\",0,0,"));
    // The last field joins each count as table.column with its moved and deleted rows; it contains
    // commas, so it is quoted.
    EXPECT_EQ(lineas[2].toStdString(),
              std::string("1,2026-03-04 10:30:00,SYSDBA,FERREMAX,articulos,Editor,10012,CEM-050,"
                          "CEMENTO GRIS 50 KG,10051,CEM50,CEMENTO GRIS 50KG,4,1,"
                          "\"DOCTOS_VE_DET.ARTICULO_ID: 3 movidas, 0 eliminadas; "
                          "NIVELES_ARTICULOS.ARTICULO_ID: 1 movidas, 1 eliminadas\""));
}

TEST(HistorialConsolidaciones, UnGrupoMarcadoNoSonDuplicadosNoSeVuelveAProponer)
{
    Installation inst;
    FbDatabase db = inst.openCompany();
    FbTransaction tr(db);
    // Loads the articles catalogue into a fresh finder on every call, then searches while leaving
    // out the groups that h reports as marked not duplicates for articles.
    auto busca = [&](const HistorialConsolidaciones& h) {
        BuscadorDuplicados b(false);
        CargaBuscador(db, tr, catalogoArticulos(), b);
        return b.busca(h.noDuplicados(QStringLiteral("articulos")));
    };
    {
        HistorialConsolidaciones h(db);
        // Before any mark, the sample data yields three groups of duplicates.
        ASSERT_EQ(busca(h).size(), 3u);
        h.marcaNoDuplicados(QStringLiteral("articulos"), {10011, 10010}, QStringLiteral("SYSDBA"));
        // Another catalogue, or another company (its own database), keeps its own marks.
        EXPECT_TRUE(h.noDuplicados(QStringLiteral("clientes")).empty());
        Installation otra;
        FbDatabase otraDb = otra.openCompany();
        EXPECT_TRUE(HistorialConsolidaciones(otraDb).noDuplicados(QStringLiteral("articulos")).empty());
        // Marked twice, kept once.
        h.marcaNoDuplicados(QStringLiteral("articulos"), {10010, 10011}, QStringLiteral("SYSDBA"));
        EXPECT_EQ(h.noDuplicados(QStringLiteral("articulos")).size(), 1u);
    }
    // Seen from another connection.
    FbDatabase otraConexion = inst.openCompany();
    HistorialConsolidaciones h(otraConexion);
    const std::vector<GrupoDuplicados> g = busca(h);
    // Read through a new connection, the mark still holds: one group fewer, and none of the
    // remaining groups contains 10010.
    ASSERT_EQ(g.size(), 2u);
    for (const GrupoDuplicados& x : g)
        EXPECT_EQ(std::count(x.Ids.begin(), x.Ids.end(), 10010), 0);
}

TEST(ConsolidacionLote, UnGrupoQueFallaSeDeshaceYLosDemasQuedanEnElHistorial)
{
    Installation inst;
    FbDatabase db = inst.openCompany();
    HistorialConsolidaciones historial(db);
    FbTransaction lectura(db);
    // True when exactly one article row has the given id.
    auto existe = [&](int id) {
        return FbTestDb::value(db, QStringLiteral("select count(*) from articulos where articulo_id=%1").arg(id))
                   .toInt()
            == 1;
    };
    // Number of rows in the given table whose articulo_id is the given id.
    auto lineas = [&](const char* tabla, int id) {
        return FbTestDb::value(
                   db,
                   QStringLiteral("select count(*) from %1 where articulo_id=%2").arg(QLatin1StringView(tabla)).arg(id))
            .toInt();
    };
    // Sales line counts taken before the batch, so the merge can be checked by sum and the failed
    // group by equality.
    const int veAntes10010 = lineas("DOCTOS_VE_DET", 10010);
    const int veAntes10011 = lineas("DOCTOS_VE_DET", 10011);
    const int ve10012 = lineas("DOCTOS_VE_DET", 10012);
    const int ve10051 = lineas("DOCTOS_VE_DET", 10051);
    // 10051 has purchase price lines; merging it away fails on a foreign key, which is what makes
    // the second group fail.
    ASSERT_GT(lineas("PRECIOS_COMPRA_DET", 10051), 0); // what makes the second group fail

    // Every group is merged by fusionaDocumentos with origin "Lote"; the last flag is passed
    // through from the batch and selects a preview run.
    MotorConsolidacion motor = [&](const CatalogoDuplicados&, qint64 k, const std::vector<qint64>& a, bool previa) {
        return fusionaDocumentos(db, k, a, previa, QStringLiteral("Lote"));
    };
    // The batch runs in the administrator's session.
    Sesion administrador;
    administrador.UsuarioActual = QStringLiteral("SYSDBA");
    // The session is set globally; Quita clears it when the test leaves scope, including when an
    // ASSERT returns early.
    setSesion(&administrador);
    struct Quita {
        ~Quita() { setSesion(nullptr); }
    } quita;
    ConsolidacionLote lote(catalogoArticulos(), motor);
    std::vector<GrupoLote> grupos(2);
    grupos[0].Conservado = 10010;
    grupos[0].Registros = CargaRevision(db, lectura, catalogoArticulos(), {10010, 10011});
    grupos[1].Conservado = 10012;
    grupos[1].Registros = CargaRevision(db, lectura, catalogoArticulos(), {10012, 10051});
    lectura.commit();

    // The preview changes nothing and counts only what would go through.
    QStringList errores;
    // The preview reports one error, for the failing group, and leaves 10011 in place.
    const ResultadoConsolidacion previa = lote.vistaPrevia(grupos, &errores);
    EXPECT_EQ(errores.size(), 1);
    EXPECT_TRUE(existe(10011));
    ASSERT_FALSE(previa.tablas.empty());

    std::vector<std::pair<int, int>> avance;
    // The progress callback returns true on every call; it is called once before the first group
    // and once after each group, giving 0/2, 1/2 and 2/2.
    const std::vector<ResultadoLote> r = lote.ejecuta(grupos, [&](int hechos, int total) {
        avance.emplace_back(hechos, total);
        return true;
    });
    EXPECT_EQ(avance, (std::vector<std::pair<int, int>> {{0, 2}, {1, 2}, {2, 2}}));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].Correcto);
    EXPECT_FALSE(r[1].Correcto);
    EXPECT_TRUE(r[1].Error.contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive)) << r[1].Error.toStdString();
    // The first group's real counts equal the preview's, so the preview counted only the group
    // that went through.
    EXPECT_EQ(r[0].Resultado.tablas, previa.tablas);

    // The first group is merged, row by row.
    EXPECT_TRUE(existe(10010));
    EXPECT_FALSE(existe(10011));
    // All of 10011's sales lines now belong to 10010.
    EXPECT_EQ(lineas("DOCTOS_VE_DET", 10010), veAntes10010 + veAntes10011);
    EXPECT_EQ(lineas("DOCTOS_VE_DET", 10011), 0);
    // The second is as it was.
    EXPECT_TRUE(existe(10012));
    EXPECT_TRUE(existe(10051));
    EXPECT_EQ(lineas("DOCTOS_VE_DET", 10012), ve10012);
    EXPECT_EQ(lineas("DOCTOS_VE_DET", 10051), ve10051);

    // The history holds the merge that went through, with its counts.
    const std::vector<Consolidacion> h = historial.lista();
    // Only the group that went through is recorded; the failed one leaves no entry in the history.
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].Numero, r[0].Numero);
    EXPECT_EQ(h[0].Origen, QStringLiteral("Lote"));
    EXPECT_EQ(h[0].Empresa, QStringLiteral("FERREMAX"));
    EXPECT_EQ(h[0].Conservado.Id, 10010);
    // The kept record's key and name are taken from the database at review time, not supplied by
    // the test.
    EXPECT_EQ(h[0].Conservado.Clave, QStringLiteral("PEG-001"));
    ASSERT_EQ(h[0].Absorbidos.size(), 1u);
    EXPECT_EQ(h[0].Absorbidos[0],
              (RegistroConsolidado {10011, QStringLiteral("RES-1000"), QStringLiteral("PEGAMENTO BLANCO 1 LT")}));
    EXPECT_EQ(h[0].Conteos, r[0].Resultado.tablas);
    const auto ve = std::find_if(h[0].Conteos.begin(), h[0].Conteos.end(), [](const MovimientoReferencias& c) {
        return c.tabla == QStringLiteral("DOCTOS_VE_DET");
    });
    ASSERT_NE(ve, h[0].Conteos.end());
    EXPECT_EQ(ve->movidas, veAntes10011);
}

}
