// The client catalogue's particulars in the merge engine, on the fixture
// company: the uniqueness that only a trigger keeps on articulos_clientes.

#include "clients/ConsolidacionClientes.h"
#include "consolidacion/Consolidacion.h"
#include "platform/FbTestDb.h"
#include "platform/Firebird.h"
#include "support/SesionEmpresa.h"

#include <gtest/gtest.h>

namespace {

class ConsolidacionClientesTest : public ::testing::Test {
protected:
    FbDatabase& db() { return empresa.sesion().fbDatabase; }
    QStringList leer(const QString& select) { return FbTestDb::rowList(db(), select); }
    static qint64 descartadas(const ResultadoConsolidacion& r, const QString& tabla, const QString& columna)
    {
        const MovimientoReferencias* m = r.de(tabla, columna);
        return m ? m->descartadas : 0;
    }
    static qint64 movidas(const ResultadoConsolidacion& r, const QString& tabla, const QString& columna)
    {
        const MovimientoReferencias* m = r.de(tabla, columna);
        return m ? m->movidas : 0;
    }

    SesionEmpresa empresa;
};

} // namespace

// A unique set the client catalogue declares for a table it reaches through
// a foreign key (kept by a trigger alone): two clients with the same own key
// for different articles merge; the first one's row stays, the absorbed row
// goes and what referred to it now refers to the kept row.
TEST_F(ConsolidacionClientesTest, UniqueSetsDeclaredForATableReachedByAForeignKeyAreHonoured)
{
    empresa.ejecuta(
        {"insert into articulos_clientes (art_cli_id, clave_articulo, articulo_id, cliente_id, clave_art_cli) "
         "values (90001, 'TOR-014', 10003, 20002, 'CEM-CL-01')",
         "create table addendas_prueba (addenda_id integer not null primary key, art_cli_id integer not null "
         "references articulos_clientes (art_cli_id), texto varchar(20))",
         "insert into addendas_prueba values (1, 90001, 'DEL ABSORBIDO')"});
    const QString kept = empresa
                             .valor("select art_cli_id from articulos_clientes where cliente_id = 20001 "
                                    "and clave_art_cli = 'CEM-CL-01'")
                             .toString();
    const QString mismoArticulo = empresa
                                      .valor("select art_cli_id from articulos_clientes where cliente_id = 20002 "
                                             "and articulo_id = 10012")
                                      .toString();
    const QString otroArticulo = empresa
                                     .valor("select art_cli_id from articulos_clientes where cliente_id = 20002 "
                                            "and articulo_id = 10010")
                                     .toString();
    ASSERT_FALSE(mismoArticulo.isEmpty());
    ASSERT_FALSE(otroArticulo.isEmpty());
    const ParticularesCatalogo declarado = clientes::particulares();
    ParticularesCatalogo sinDeclarar = declarado;
    sinDeclarar.unicas.clear();

    { // Without the declaration the trigger refuses the move: nothing is kept.
        FbTransaction tr(db());
        tr.start();
        Consolidador c(db(), tr, QStringLiteral("CLIENTES"), QStringLiteral("CLIENTE_ID"), sinDeclarar);
        try {
            c.consolida(20001, {20002});
            ADD_FAILURE() << "the merge went through";
        } catch (const ErrorConsolidacion& e) {
            EXPECT_EQ(e.tabla(), "ARTICULOS_CLIENTES") << e.texto().toStdString();
        }
        tr.rollback();
    }
    EXPECT_EQ(empresa.valor("select cliente_id from articulos_clientes where art_cli_id = 90001").toInt(), 20002);

    FbTransaction tr(db());
    tr.start();
    Consolidador c(db(), tr, QStringLiteral("CLIENTES"), QStringLiteral("CLIENTE_ID"), declarado);
    const ResultadoConsolidacion r = c.consolida(20001, {20002});
    tr.commit();

    EXPECT_EQ(leer("select art_cli_id, articulo_id, clave_art_cli from articulos_clientes where cliente_id = 20001 "
                   "and clave_art_cli = 'CEM-CL-01'"),
              QStringList({kept + "|10012|CEM-CL-01"}));
    EXPECT_EQ(empresa.valor("select count(*) from articulos_clientes where art_cli_id = 90001").toInt(), 0);
    EXPECT_EQ(leer("select addenda_id, art_cli_id, texto from addendas_prueba"),
              QStringList({"1|" + kept + "|DEL ABSORBIDO"}));
    EXPECT_EQ(empresa.valor("select count(*) from articulos_clientes where cliente_id = 20002").toInt(), 0);
    EXPECT_EQ(empresa.valor("select count(*) from clientes where cliente_id = 20002").toInt(), 0);
    EXPECT_EQ(descartadas(r, "ARTICULOS_CLIENTES", "CLIENTE_ID"), 2);
    EXPECT_EQ(movidas(r, "ADDENDAS_PRUEBA", "ART_CLI_ID"), 1);
    // The absorbed client's other rows: an article the kept one has is dropped, another one moves.
    EXPECT_EQ(empresa.valor("select count(*) from articulos_clientes where art_cli_id = " + mismoArticulo).toInt(), 0);
    EXPECT_EQ(leer("select cliente_id, articulo_id, clave_art_cli from articulos_clientes where art_cli_id = "
                   + otroArticulo),
              QStringList({"20001|10010|PEG-BCO"}));
}
