// mervane-consolida run as a child process and killed (SIGKILL) at named
// moments of a merge and of its undo: the company database is either as it
// was or merged and journaled, never merged without its entry; an undo
// killed midway leaves the merge as it was, killed after its commit leaves
// the database as before the merge.

#include "consolidacion/HistorialConsolidaciones.h"
#include "platform/Firebird.h"
#include "support/Installation.h"
#include "support/VolcadoEmpresa.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

class ConsolidaInterrumpida : public ::testing::Test {
protected:
    // Runs the tool with MERVANE_PARADA=parada and kills it once it says it
    // stopped there. False (the test failed) when it never got there.
    bool correYMata(const QStringList& argumentos, const char* parada)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MERVANE_CLAVE"), QStringLiteral("masterkey"));
        env.insert(QStringLiteral("MERVANE_PARADA"), QString::fromLatin1(parada));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(MERVANE_CONSOLIDA_BIN),
                QStringList {QStringLiteral("--base"), inst.companyDb(), QStringLiteral("--usuario"),
                             QStringLiteral("sysdba")}
                    + argumentos);
        if (!p.waitForStarted(30000)) {
            ADD_FAILURE() << "the tool did not start";
            return false;
        }
        const QByteArray marca = QByteArray("PARADA ") + parada;
        QByteArray errores;
        QDeadlineTimer limite(120000);
        while (!errores.contains(marca) && !limite.hasExpired() && p.state() == QProcess::Running) {
            p.waitForReadyRead(200);
            errores += p.readAllStandardError();
        }
        const bool llego = errores.contains(marca);
        p.kill(); // SIGKILL
        p.waitForFinished(30000);
        if (!llego)
            ADD_FAILURE() << "the tool never stopped at " << parada << ": " << errores.toStdString()
                          << p.readAllStandardOutput().toStdString();
        return llego;
    }
    QStringList merge() const
    {
        return {QStringLiteral("--catalogo"), QStringLiteral("articulos"), QStringLiteral("--conserva"),
                QStringLiteral("10012"),      QStringLiteral("--absorbe"), QStringLiteral("10051")};
    }
    VolcadoEmpresa volcado()
    {
        FbDatabase db = inst.openCompany();
        return vuelcaEmpresa(db);
    }
    std::vector<Consolidacion> historial()
    {
        FbDatabase db = inst.openCompany();
        return HistorialConsolidaciones(db).lista();
    }

    Installation inst;
};

// Killed while the engine moves rows: nothing of the merge is left, and no
// entry without its merge either.
TEST_F(ConsolidaInterrumpida, MuertaMientrasElMotorMueveFilasNoDejaNada)
{
    const VolcadoEmpresa antes = volcado();
    ASSERT_TRUE(correYMata(merge(), "motor"));
    EXPECT_EQ(diferencias(antes, volcado()), QString());
    EXPECT_TRUE(historial().empty());
}

// Killed just after the commit: merged and journaled; the undo, killed while
// it writes, leaves the merge whole; killed after its commit, the database
// is as before the merge.
TEST_F(ConsolidaInterrumpida, MuertaTrasConfirmarQuedaConsolidadaYConSuDiario)
{
    const VolcadoEmpresa antes = volcado();
    ASSERT_TRUE(correYMata(merge(), "confirmado"));
    const VolcadoEmpresa consolidado = volcado();
    EXPECT_FALSE(diferencias(antes, consolidado).isEmpty());
    {
        FbDatabase db = inst.openCompany();
        FbTransaction tr(db);
        tr.start();
        FbQuery q(db, tr);
        q.setSql({QStringLiteral("select count(*) from articulos where articulo_id = 10051")});
        q.execQuery();
        EXPECT_EQ(q.asInteger(0), 0);
    }
    std::vector<Consolidacion> h = historial();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_TRUE(h[0].Diario);
    EXPECT_EQ(h[0].Origen, QStringLiteral("Línea de comandos"));
    const QString numero = QString::number(h[0].Numero);

    ASSERT_TRUE(correYMata({QStringLiteral("--deshacer"), numero}, "deshaciendo"));
    EXPECT_EQ(diferencias(consolidado, volcado()), QString());
    h = historial();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_FALSE(h[0].Deshecha);

    ASSERT_TRUE(correYMata({QStringLiteral("--deshacer"), numero}, "deshecho"));
    EXPECT_EQ(diferencias(antes, volcado()), QString());
    h = historial();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_TRUE(h[0].Deshecha);
}

} // namespace
