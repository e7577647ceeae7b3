// The finder on pairs labelled by hand (datos/pares.txt): names a clerk
// captured twice, and look-alikes that are other things. Each pair goes
// through the whole finder as a catalogue of two records; the test holds
// the recall, the look-alikes proposed and the certainty of each catalogue
// to what the finder reaches, a little below or above, so that a regression
// fails. The parts marked R and F were kept aside while the finder was
// tuned (R the first time, F when the RFCs and the dictionary came; T holds
// the pairs that dictionary's rules were set on). A line may give each
// name's RFC after the names (empty: none).

#include "depuracion/Duplicados.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace {

struct Par {
    QString catalogo;
    bool duplicado = false;
    QString parte;
    QString a, b;
    QString rfcA, rfcB;
};

std::vector<Par> leePares()
{
    std::vector<Par> r;
    QFile f(QStringLiteral(MERVANE_SOURCE_DIR "/tests/depuracion/datos/pares.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray& linea : f.readAll().split('\n')) {
        const QString l = QString::fromUtf8(linea).trimmed();
        if (l.isEmpty() || l.startsWith(u'#'))
            continue;
        const QStringList c = l.split(u'|');
        if (c.size() != 5 && c.size() != 7)
            continue;
        r.push_back({c[0], c[1] == u"D", c[2], c[3], c[4], c.value(5), c.value(6)});
    }
    return r;
}

// The certainty with which the finder proposes the two names as duplicates; 0 when it does not.
double certeza(const Par& p)
{
    BuscadorDuplicados b(p.catalogo != u"articulos");
    b.agregaNombre(1, p.a);
    b.agregaNombre(2, p.b);
    if (!p.rfcA.isEmpty())
        b.agregaRfc(1, p.rfcA);
    if (!p.rfcB.isEmpty())
        b.agregaRfc(2, p.rfcB);
    const std::vector<GrupoDuplicados> g = b.busca();
    return g.size() == 1 && g[0].Ids == std::vector<int> {1, 2} ? g[0].Certeza : 0;
}

struct Cuenta {
    int duplicados = 0, hallados = 0, seguros = 0; // seguros: found at 90 % or more
    int parecidos = 0, propuestos = 0, parecidosSeguros = 0;
    double porcentaje(int n, int de) const { return de ? 100.0 * n / de : 0; }
    double recall() const { return porcentaje(hallados, duplicados); }
    double propuestosPct() const { return porcentaje(propuestos, parecidos); }
    double segurosPct() const { return porcentaje(seguros, duplicados); }
};

struct Medida {
    const char* catalogo;
    double recallMinimo;     // % of the duplicates proposed, at least
    double segurosMinimo;    // % of the duplicates proposed at 90 % or more, at least
    double propuestosMaximo; // % of the look-alikes proposed, at most
};

class ParesEtiquetados : public ::testing::TestWithParam<Medida> {
protected:
    static void SetUpTestSuite()
    {
        s_pares = leePares();
        s_certezas.clear();
        s_cuentas.clear();
        for (const Par& p : s_pares) {
            const double c = certeza(p);
            for (Cuenta* k : {&s_cuentas[p.catalogo.toStdString()],
                              &s_cuentas[p.catalogo.toStdString() + "/" + p.parte.toStdString()]}) {
                if (p.duplicado) {
                    ++k->duplicados;
                    k->hallados += c > 0;
                    k->seguros += c >= 0.9;
                } else {
                    ++k->parecidos;
                    k->propuestos += c > 0;
                    k->parecidosSeguros += c >= 0.9;
                }
            }
            s_certezas.push_back(c);
        }
        for (const auto& [nombre, k] : s_cuentas)
            std::printf("[pares] %-16s duplicados %3d hallados %5.1f %% (a 90 %% o mas %5.1f %%); parecidos %3d "
                        "propuestos %4.1f %% (a 90 %% o mas %d)\n",
                        nombre.c_str(), k.duplicados, k.recall(), k.segurosPct(), k.parecidos, k.propuestosPct(),
                        k.parecidosSeguros);
    }
    static inline std::vector<Par> s_pares;
    static inline std::vector<double> s_certezas;
    static inline std::map<std::string, Cuenta> s_cuentas;
};

TEST_P(ParesEtiquetados, HallaLosDuplicadosYDejaLosParecidos)
{
    const Medida& m = GetParam();
    const Cuenta& k = s_cuentas[m.catalogo];
    ASSERT_GE(k.duplicados, 100) << "the set holds at least 100 duplicates per catalogue";
    ASSERT_GE(k.parecidos, 100) << "and at least 100 look-alikes";
    EXPECT_GE(k.recall(), m.recallMinimo);
    EXPECT_GE(k.segurosPct(), m.segurosMinimo);
    EXPECT_LE(k.propuestosPct(), m.propuestosMaximo);
    EXPECT_EQ(k.parecidosSeguros, 0) << "no look-alike is proposed at 90 % or more";
    // What is missed and what is proposed wrongly, to read when it fails.
    for (size_t i = 0; i < s_pares.size(); ++i) {
        const Par& p = s_pares[i];
        if (p.catalogo.toStdString() != m.catalogo)
            continue;
        if (p.duplicado && s_certezas[i] == 0)
            std::printf("  no hallado: %s | %s\n", qPrintable(p.a), qPrintable(p.b));
        if (!p.duplicado && s_certezas[i] > 0)
            std::printf("  propuesto:  %s | %s (%.0f %%)\n", qPrintable(p.a), qPrintable(p.b), s_certezas[i] * 100);
    }
}

// What the finder reaches (December 2026, with the RFCs and the dictionary,
// parts E, R, T and F: articles 99.0 % found, 96.0 % at 90 % or more;
// clients 99.5 % and 95.2 %; suppliers 97.1 % and 94.2 %; no look-alike
// proposed), a little below it. A word on one side alone is never proposed
// at 90 %, so the pairs of that kind lower the second figure on purpose.
INSTANTIATE_TEST_SUITE_P(Catalogos, ParesEtiquetados,
                         ::testing::Values(Medida {"articulos", 98, 95, 1}, Medida {"clientes", 98, 94, 1},
                                           Medida {"proveedores", 96, 93, 1}),
                         [](const auto& info) { return std::string(info.param.catalogo); });

}
