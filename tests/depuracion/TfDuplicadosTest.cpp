// The finder window on the fixture company: the planted groups, the review,
// "No son duplicados", the merge editor opened through the list, and a batch
// with one failing group; the history window and its export.

#include "depuracion/ui/TfDuplicados.h"
#include "app/Consolidaciones.h"
#include "articles/ui/Tfcat_articulos_lista.h"
#include "catalog/ui/ListaEditorCatalogo.h"
#include "catalog/ui/RenglonesVistaPrevia.h"
#include "depuracion/ConsolidacionRegistro.h"
#include "depuracion/ui/TfHistorialConsolidaciones.h"
#include "platform/FbTestDb.h"
#include "platform/ui/DataGrid.h"
#include "support/FusionPrueba.h"
#include "support/ListasPrueba.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Fixture for the finder window tests. The tests reach the fixture company through empresa, and
// set and check the expected dialogs and messages through dialogos and mensajes.
class PruebaDuplicados : public PruebaLista {
protected:
    // Folder for the files a test writes, such as the exported history CSV; QTemporaryDir removes
    // it with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    // The history is built on the company's own database connection, so the windows under test and
    // the checks that follow read and write the same consolidation records.
    HistorialConsolidaciones historial {empresa.sesion().fbDatabase};

    // Scans the groups grid top to bottom and compares column 2, where the group's name is shown;
    // -1 means no group carries the name, which the tests use to assert that a group has gone.
    int fila(TfDuplicados& v, const QString& nombre)
    {
        for (int i = 0; i < v.gGrupos->rowCount(); ++i)
            if (v.gGrupos->item(i, 2)->text() == nombre)
                return i;
        return -1;
    }
    // Column 2 of every group row, in grid order, so a test can compare the whole list and its
    // order in one check.
    QStringList nombres(TfDuplicados& v)
    {
        QStringList r;
        for (int i = 0; i < v.gGrupos->rowCount(); ++i)
            r << v.gGrupos->item(i, 2)->text();
        return r;
    }
};

TEST_F(PruebaDuplicados, MuestraLosGruposPlantadosYRevisaUno)
{
    // Window over the articles catalogue with no list attached, so bEditor has nowhere to open the
    // merge editor; Busca fills gGrupos with the groups found.
    TfDuplicados v(catalogoArticulos(), empresa.sesion(), historial);
    v.Busca();
    // Equally big and certain: by name.
    EXPECT_EQ(nombres(v),
              (QStringList {QStringLiteral("CEMENTO GRIS 50 KG"), QStringLiteral("PEGAMENTO BLANCO 1 LT"),
                            QStringLiteral("TORNILLO 3/8")}));
    // Making the cement group current fills gRegistros with its records: column 2 holds the key,
    // column 3 the name, and header 5 a catalogue column.
    const int cemento = fila(v, QStringLiteral("CEMENTO GRIS 50 KG"));
    v.gGrupos->setCurrentCell(cemento, 2);
    ASSERT_EQ(v.gRegistros->rowCount(), 2);
    EXPECT_EQ(v.gRegistros->item(0, 2)->text(), QStringLiteral("CEM-050"));
    EXPECT_EQ(v.gRegistros->item(1, 3)->text(), QStringLiteral("CEMENTO GRIS 50KG"));
    EXPECT_EQ(v.gRegistros->horizontalHeaderItem(5)->text(), QStringLiteral("Línea"));
    // Row 0 when the kept record is 10012 and row 1 otherwise; the tick in column 1 of that row
    // marks the kept record, as the next steps show by ticking the other row.
    const int conservado = v.Conservado(cemento);
    const int otra = conservado == 10012 ? 0 : 1;
    EXPECT_EQ(v.gRegistros->item(otra, 1)->checkState(), Qt::Checked);
    // lMotivo explains why the group was proposed; for this pair the names match.
    EXPECT_TRUE(v.lMotivo->text().contains(QStringLiteral("Mismo nombre")));

    // Choosing the other one keeps it; unticking one leaves nothing to merge.
    v.gRegistros->item(1 - otra, 1)->setCheckState(Qt::Checked);
    EXPECT_NE(v.Conservado(cemento), conservado);
    // Column 0 is the inclusion tick: unticking row 0 leaves one record in Incluidos, and with one
    // record there is nothing to merge, so bEditor turns off.
    v.gRegistros->item(0, 0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(v.Incluidos(cemento).size(), 1u);
    EXPECT_FALSE(v.bEditor->isEnabled());
}

// The refusal is kept in the history: the inner block destroys the first window, and a second
// window built afresh on the same history still leaves TORNILLO 3/8 out.
TEST_F(PruebaDuplicados, NoSonDuplicadosNoSeVuelveAProponer)
{
    {
        TfDuplicados v(catalogoArticulos(), empresa.sesion(), historial);
        v.Busca();
        v.gGrupos->setCurrentCell(fila(v, QStringLiteral("TORNILLO 3/8")), 2);
        // Clicking "No son duplicados" on the current group also removes it from the first
        // window's list at once.
        v.bNoDuplicados->click();
        EXPECT_EQ(nombres(v),
                  (QStringList {QStringLiteral("CEMENTO GRIS 50 KG"), QStringLiteral("PEGAMENTO BLANCO 1 LT")}));
    }
    TfDuplicados otra(catalogoArticulos(), empresa.sesion(), historial);
    otra.Busca();
    EXPECT_EQ(fila(otra, QStringLiteral("TORNILLO 3/8")), -1);
    EXPECT_EQ(otra.gGrupos->rowCount(), 2);
}

TEST_F(PruebaDuplicados, AbreElEditorDeConsolidacionEnLaListaConElGrupo)
{
    // Collects each request to open the merge editor on the list in pedidos, so the test can read
    // how the editor was asked for.
    EditorDoble<Tfcat_articulos_lista> editor;
    Tfcat_articulos_lista lista;
    // The list is loaded in full so that the group's records can be selected in it when the window
    // hands the group over.
    cargaCompleta(lista);
    // Passing the list as the last argument is what lets bEditor open the merge editor through it.
    TfDuplicados v(catalogoArticulos(), empresa.sesion(), historial, &lista);
    v.Busca();
    v.gGrupos->setCurrentCell(fila(v, QStringLiteral("PEGAMENTO BLANCO 1 LT")), 2);
    // Registers the editor's dialog with dialogos so the click below does not block on a modal
    // window.
    EditorDoble<Tfcat_articulos_lista>::espera(dialogos);
    v.bEditor->click();
    // One request, unified, with the two records of the glue group selected in the list as ids
    // 10010 and 10011.
    ASSERT_EQ(editor.pedidos.size(), 1u);
    EXPECT_TRUE(editor.pedidos[0].unificado);
    EXPECT_EQ(editor.pedidos[0].seleccionados, 2);
    EXPECT_EQ(ordenados(ListaEditorCatalogo(lista).idsSeleccionados()), (std::vector<qint64> {10010, 10011}));
    // Nothing was merged: the group stays.
    EXPECT_EQ(v.gGrupos->rowCount(), 3);
}

TEST_F(PruebaDuplicados, ConsolidaLosMarcadosConVistaPreviaYAvisaDelQueFalla)
{
    TfDuplicados v(catalogoArticulos(), empresa.sesion(), historial);
    // With no merge engine set the batch button stays off, whatever is marked.
    EXPECT_FALSE(v.bLote->isEnabled()); // no engine
    // The engine merges through fusionaDocumentos with "Lote" as origin, which the history later
    // shows; previa selects the dry run used by the preview.
    v.setMotor([this](const CatalogoDuplicados&, qint64 k, const std::vector<qint64>& a, bool previa) {
        return fusionaDocumentos(empresa.sesion().fbDatabase, k, a, previa, QStringLiteral("Lote"));
    });
    v.Busca();
    const int pegamento = fila(v, QStringLiteral("PEGAMENTO BLANCO 1 LT"));
    const int cemento = fila(v, QStringLiteral("CEMENTO GRIS 50 KG"));
    const int tornillo = fila(v, QStringLiteral("TORNILLO 3/8"));
    // Kept records are chosen before marking, so each group's merge direction is fixed: the glue
    // keeps 10010, the cement 10012.
    v.setConservado(pegamento, 10010);
    v.setConservado(cemento, 10012);
    // The first click marks every group and relabels the button; the second unmarks them all, and
    // with nothing marked the batch button turns off.
    v.bMarcarTodos->click();
    EXPECT_EQ(v.bMarcarTodos->text(), QStringLiteral("Desmarcar &todos"));
    v.bMarcarTodos->click();
    EXPECT_EQ(v.gGrupos->item(tornillo, 0)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(v.bLote->isEnabled());
    // Only glue and cement are marked; the tornillo group stays out of the batch.
    v.setMarcado(pegamento, true);
    v.setMarcado(cemento, true);
    ASSERT_TRUE(v.bLote->isEnabled());
    // The preview shows lErrores because the cement group cannot be merged, and lists counts per
    // table; accepting it runs the batch.
    dialogos.expect(QStringLiteral("VistaPreviaLote"), [](QDialog& d) {
        EXPECT_TRUE(d.findChild<QLabel*>(QStringLiteral("lErrores"))); // the cement cannot go
        EXPECT_GT(d.findChild<QTableWidget*>(QStringLiteral("gConteos"))->rowCount(), 0);
        d.accept();
        return int(QDialog::Accepted);
    });
    // One group of the two succeeds, so the closing message reports 1 of 2 under the "Error"
    // title.
    mensajes.expect(QStringLiteral("Se consolidaron 1 de 2 grupos."), QStringLiteral("Error"));
    v.bLote->click();
    // 10011 was absorbed into 10010 and is gone, while the cement's 10051 is still there because
    // its group failed.
    EXPECT_EQ(empresa.valor(QStringLiteral("select count(*) from articulos where articulo_id = 10011")).toInt(), 0);
    EXPECT_EQ(empresa.valor(QStringLiteral("select count(*) from articulos where articulo_id = 10051")).toInt(), 1);
    // Only the merged glue group leaves the list; the failed cement group stays to be tried again.
    EXPECT_EQ(nombres(v), (QStringList {QStringLiteral("CEMENTO GRIS 50 KG"), QStringLiteral("TORNILLO 3/8")}));

    // A single history entry, for the glue group, kept on 10010 and tagged with the engine's
    // origin.
    const std::vector<Consolidacion> h = historial.lista();
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].Conservado.Id, 10010);
    EXPECT_EQ(h[0].Origen, QStringLiteral("Lote"));

    // The history window shows it and exports it.
    TfHistorialConsolidaciones ventana(historial);
    // Column 5 of the history grid joins the kept record's key and name with a middle dot.
    ASSERT_EQ(ventana.gConsolidaciones->rowCount(), 1);
    EXPECT_EQ(ventana.gConsolidaciones->item(0, 5)->text(), QStringLiteral("PEG-001 · PEGAMENTO BLANCO 1 LT"));
    EXPECT_GT(ventana.gConteos->rowCount(), 0);
    const QString csv = dir.filePath(QStringLiteral("h.csv"));
    // Replacing PideArchivo returns the temporary path instead of asking for a file, so the export
    // runs without a dialog.
    ventana.PideArchivo = [&] { return csv; };
    mensajes.expect(QStringLiteral("Se exportaron 1 consolidaciones"), QStringLiteral("Aviso del sistema"));
    ventana.bExportar->click();
    EXPECT_TRUE(QFile::exists(csv));
}

// The batch through the catalogue's record, as the program sets it up: the
// kept record chosen in the review is kept although it is not the group's
// first; a group whose record another user holds locked fails, is rolled
// back and reported, and the other one stays merged and in the history.
TEST_F(PruebaDuplicados, ElLoteConsolidaConElRegistroYDeshaceElGrupoQueFalla)
{
    // Sets up the record merge the way the program does, so this batch runs with its default
    // engine instead of one set through setMotor.
    registraConsolidaciones();
    TfDuplicados v(catalogoArticulos(), empresa.sesion(), historial);
    v.Busca();
    const int pegamento = fila(v, QStringLiteral("PEGAMENTO BLANCO 1 LT"));
    const int cemento = fila(v, QStringLiteral("CEMENTO GRIS 50 KG"));
    ASSERT_GE(pegamento, 0);
    ASSERT_GE(cemento, 0);
    // The glue group lists 10010 first, so keeping 10011 checks that the chosen record wins over
    // the group's first.
    ASSERT_EQ(v.Incluidos(pegamento).front().Id, 10010);
    v.setConservado(pegamento, 10011); // the second of its group
    v.setConservado(cemento, 10012);
    v.setMarcado(pegamento, true);
    v.setMarcado(cemento, true);
    ASSERT_TRUE(v.bLote->isEnabled()); // the record merge is there by default

    FbDatabase& db = empresa.sesion().fbDatabase;
    // The cement's rows, every table that refers to its two articles.
    const auto cementoAhora = [&] {
        QStringList r;
        // Rows of every listed table that refer to either cement article, taken before and after
        // the batch to prove the failed group was rolled back row by row.
        for (const char* t :
             {"ARTICULOS", "CLAVES_ARTICULOS", "PRECIOS_ARTICULOS", "NIVELES_ARTICULOS", "LIBRES_ARTICULOS",
              "DOCTOS_VE_DET", "DOCTOS_CM_DET", "DOCTOS_IN_DET", "PRECIOS_COMPRA_DET", "CAPAS_COSTOS"})
            r << FbTestDb::rows(db,
                                QStringLiteral("select * from %1 where articulo_id in (10012, 10051) order by 1")
                                    .arg(QLatin1StringView(t)));
        return r;
    };
    const QStringList cementoAntes = cementoAhora();
    // Sales lines of each glue article counted beforehand; after the merge 10011 must hold their
    // sum.
    const int ve10010
        = empresa.valor(QStringLiteral("select count(*) from doctos_ve_det where articulo_id = 10010")).toInt();
    const int ve10011
        = empresa.valor(QStringLiteral("select count(*) from doctos_ve_det where articulo_id = 10011")).toInt();

    // Another user holds the absorbed cement locked (an edit not saved yet).
    FbDatabase otro = empresa.instalacion().openCompany();
    // With nowait, the batch's write to a row this transaction has changed fails at once with a
    // lock conflict instead of waiting for it to end.
    FbTransaction bloqueo(otro,
                          {QStringLiteral("write"), QStringLiteral("nowait"), QStringLiteral("read_committed"),
                           QStringLiteral("rec_version")});
    bloqueo.start();
    FbQuery q(otro, bloqueo);
    // Setting the name to itself changes no data but still takes the row lock on the absorbed
    // cement 10051 until rollback.
    q.setSql({QStringLiteral("update articulos set nombre = nombre where articulo_id = 10051")});
    q.execQuery();

    dialogos.expect(QStringLiteral("VistaPreviaLote"), [](QDialog& d) {
        EXPECT_TRUE(d.findChild<QLabel*>(QStringLiteral("lErrores")));
        EXPECT_GT(d.findChild<QTableWidget*>(QStringLiteral("gConteos"))->rowCount(), 0);
        return int(QDialog::Accepted);
    });
    // The closing message reports 1 of 2 and names the group that failed after the prefix shown.
    mensajes.expect(QStringLiteral("Se consolidaron 1 de 2 grupos.\rNo se pudieron consolidar:\rCEMENTO GRIS 50 KG: "),
                    QStringLiteral("Error"), Msg::Error);
    v.bLote->click();
    // Both verifications run while the lock is still held, before the other user's transaction is
    // released.
    dialogos.verify();
    mensajes.verify();
    // Releasing the lock only after the checks keeps it in force for the whole batch.
    q.close();
    bloqueo.rollback();

    // The glue of the first group is one article now: 10010 went into 10011, row by row.
    EXPECT_EQ(empresa.valor(QStringLiteral("select count(*) from articulos where articulo_id = 10010")).toInt(), 0);
    // Every sales line of 10010 now points to 10011, so its count is the two earlier counts added
    // together.
    EXPECT_EQ(empresa.valor(QStringLiteral("select count(*) from doctos_ve_det where articulo_id = 10011")).toInt(),
              ve10010 + ve10011);
    // The keys of both glue articles end up on 10011, each with its own role.
    EXPECT_EQ(FbTestDb::rows(db,
                             QStringLiteral("select clave_articulo, rol_clave_art_id from claves_articulos"
                                            " where articulo_id = 10011 order by 1")),
              QStringLiteral("7501000100100|2;PEG-001|2;RES-1000|1;RES-BCO-1L|3"));
    EXPECT_EQ(FbTestDb::rows(db,
                             QStringLiteral("select precio_empresa_id, precio from precios_articulos"
                                            " where articulo_id = 10011 order by 1")),
              QStringLiteral("1|92;2|80.1;3|78.2"));
    // A single extra-data row remains, on the kept 10011.
    EXPECT_EQ(FbTestDb::rows(db,
                             QStringLiteral("select elem_id, clave from datos_adicionales"
                                            " where nom_tabla = 'ARTICULOS' and elem_id in (10010, 10011)")),
              QStringLiteral("10011|31201600"));
    EXPECT_EQ(FbTestDb::rows(db,
                             QStringLiteral("select articulo_id from libres_articulos where articulo_id in "
                                            "(10010, 10011)")),
              QStringLiteral("10011"));
    // The cement is as it was, row by row.
    EXPECT_EQ(cementoAhora(), cementoAntes);
    // The merged glue group leaves the list; the locked cement group stays with the tornillo one.
    EXPECT_EQ(nombres(v), (QStringList {QStringLiteral("CEMENTO GRIS 50 KG"), QStringLiteral("TORNILLO 3/8")}));

    // One entry, the batch's, with the engine's counts.
    const std::vector<Consolidacion> h = historial.lista();
    // Only the glue group's merge is recorded; the failed cement group adds no entry.
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].Origen, QStringLiteral("Lote"));
    EXPECT_EQ(h[0].Conservado,
              (RegistroConsolidado {10011, QStringLiteral("RES-1000"), QStringLiteral("PEGAMENTO BLANCO 1 LT")}));
    ASSERT_EQ(h[0].Absorbidos.size(), 1u);
    EXPECT_EQ(h[0].Absorbidos[0].Id, 10010);
    const auto ve = std::find_if(h[0].Conteos.begin(), h[0].Conteos.end(), [](const MovimientoReferencias& c) {
        return c.tabla == QLatin1String("DOCTOS_VE_DET");
    });
    ASSERT_NE(ve, h[0].Conteos.end());
    EXPECT_EQ(ve->movidas, ve10010);
    // Recorded by the record merge, on the merge's transaction, with its journal.
    EXPECT_TRUE(h[0].Diario);
    EXPECT_FALSE(h[0].Deshecha);
}

// Pictures of the finder and the history for a look by eye: only when
// MERVANE_CAPTURAS names a folder. The finder with the cement under review,
// then the history after the glue was merged in a batch and the cement in
// the editor's way.
TEST_F(PruebaDuplicados, CapturasDelBuscadorYDelHistorial)
{
    // The pictures are only taken when the variable names a folder; otherwise the test is skipped.
    const QString carpeta = qEnvironmentVariable("MERVANE_CAPTURAS");
    if (carpeta.isEmpty())
        GTEST_SKIP() << "MERVANE_CAPTURAS not set";
    registraConsolidaciones();
    TfDuplicados v(catalogoArticulos(), empresa.sesion(), historial);
    // The window is shown and events processed before grab, so the picture holds the laid-out
    // window.
    v.show();
    v.Busca();
    v.gGrupos->setCurrentCell(fila(v, QStringLiteral("CEMENTO GRIS 50 KG")), 2);
    v.setMarcado(fila(v, QStringLiteral("PEGAMENTO BLANCO 1 LT")), true);
    QApplication::processEvents();
    v.grab().save(carpeta + QStringLiteral("/duplicados.png"));

    // The preview dialog is shown and captured, then accepted so the batch goes on.
    dialogos.expect(QStringLiteral("VistaPreviaLote"), [&](QDialog& d) {
        d.show();
        QApplication::processEvents();
        d.grab().save(carpeta + QStringLiteral("/duplicados_vista_previa.png"));
        return int(QDialog::Accepted);
    });
    // With one group in the batch, the message reports success in the singular.
    mensajes.expect(QStringLiteral("Se consolidó el grupo."), QStringLiteral("Aviso del sistema"));
    v.bLote->click();
    QApplication::processEvents();
    v.grab().save(carpeta + QStringLiteral("/duplicados_despues.png"));

    TfHistorialConsolidaciones h(historial);
    h.show();
    QApplication::processEvents();
    h.grab().save(carpeta + QStringLiteral("/historial.png"));
}

}

// A batch of clients over an old record: a check the kept client already
// failed (no city) lets the group merge and the closing message says so; a
// check the merge breaks (the absorbed client's bad RFC taken into the
// blank one) leaves the group as it was, nothing recorded.
TEST_F(PruebaDuplicados, ElLoteDeClientesConsolidaElRegistroViejoConSuAvisoYRehusaLoQueLaUnionRompe)
{
    registraConsolidaciones();
    struct Caso {
        const char* nombre;
        QStringList datos;
        QString mensaje;
        QString titulo;
        int tipo;
        bool consolida;
    };
    // Leaves the kept client's main address with no city, the check the kept record already fails
    // in both cases.
    const QString sinCiudad = "update dirs_clientes set ciudad_id = null where dir_cli_id = 21001";
    // The second case also clears the kept address's RFC and gives the absorbed one 'MAL', so the
    // merge would take the bad RFC into the blank one and the group is refused.
    const Caso casos[] = {
        {"ya sin ciudad",
         {sinCiudad},
         "Se consolidó el grupo.\rFERRETERIA EL CLAVO: se consolidó; el registro conservado sigue sin ciudad",
         "Aviso del sistema",
         Msg::Info,
         true},
        {"la unión rompe el RFC",
         {sinCiudad, "update dirs_clientes set rfc_curp = null where dir_cli_id = 21001",
          "update dirs_clientes set rfc_curp = 'MAL' where dir_cli_id = 21003"},
         "Se consolidaron 0 de 1 grupos.\rNo se pudieron consolidar:\rFERRETERIA EL CLAVO: El RFC está incorrecto",
         "Error",
         Msg::Error,
         false},
    };
    // Every client table the merge could touch, snapshotted so a refused group can be proved to
    // leave them unchanged.
    const char* const consultas[] = {
        "select cliente_id, nombre, contacto1, contacto2, notas from clientes order by 1",
        "select dir_cli_id, cliente_id, nombre_consig, ciudad_id, rfc_curp, es_dir_ppal from dirs_clientes order by 1",
        "select clave_cliente, cliente_id, rol_clave_cli_id from claves_clientes order by 1, 2",
        "select art_cli_id, cliente_id, articulo_id, clave_art_cli from articulos_clientes order by 1",
        "select docto_ve_id, cliente_id from doctos_ve order by 1",
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // A fresh company per case, so the first case's merge cannot change what the second one
        // starts from.
        SesionEmpresa otra;
        otra.ejecuta(c.datos);
        FbDatabase& db = otra.sesion().fbDatabase;
        QStringList antes;
        for (const char* q : consultas)
            antes << FbTestDb::rows(db, QString::fromLatin1(q));
        // The history and the window work on this case's session, not on the fixture's company.
        HistorialConsolidaciones h(otra.sesion().fbDatabase);
        TfDuplicados v(catalogoClientes(), otra.sesion(), h);
        v.Busca();
        const int grupo = fila(v, QStringLiteral("FERRETERIA EL CLAVO"));
        ASSERT_GE(grupo, 0);
        // 20001 is kept, so 20002 is the absorbed client.
        v.setConservado(grupo, 20001);
        v.setMarcado(grupo, true);
        dialogos.expect(QStringLiteral("VistaPreviaLote"), [](QDialog&) { return int(QDialog::Accepted); });
        mensajes.expect(c.mensaje, c.titulo, c.tipo);
        v.bLote->click();
        dialogos.verify();
        mensajes.verify();
        // The last message shown must be exactly the case's text.
        EXPECT_EQ(mensajes.texts().constLast(), c.mensaje);
        if (c.consolida) {
            // After the merge 20002 is gone, its sale 50002 belongs to 20001, the city is still
            // null, and one entry is recorded.
            EXPECT_EQ(FbTestDb::value(db, "select count(*) from clientes where cliente_id = 20002").toInt(), 0);
            EXPECT_EQ(FbTestDb::value(db, "select cliente_id from doctos_ve where docto_ve_id = 50002").toInt(), 20001);
            EXPECT_EQ(FbTestDb::rows(db, "select ciudad_id from dirs_clientes where dir_cli_id = 21001"), "null");
            EXPECT_EQ(h.lista().size(), 1u);
        } else {
            // A refused group leaves every snapshotted table row for row as before and records
            // nothing.
            QStringList despues;
            for (const char* q : consultas)
                despues << FbTestDb::rows(db, QString::fromLatin1(q));
            EXPECT_EQ(despues, antes);
            EXPECT_TRUE(h.lista().empty());
        }
    }
}

// The batch's preview opens a table's line: the CEMENTO GRIS balances of
// June beside their sum; cancelled, nothing changes.
TEST_F(PruebaDuplicados, LaVistaPreviaDelLoteMuestraLosRenglonesDeUnaTabla)
{
    registraConsolidaciones();
    TfDuplicados v(catalogoArticulos(), empresa.sesion(), historial);
    v.Busca();
    const int cemento = fila(v, QStringLiteral("CEMENTO GRIS 50 KG"));
    ASSERT_GE(cemento, 0);
    v.setConservado(cemento, 10012);
    v.setMarcado(cemento, true);
    FbDatabase& db = empresa.sesion().fbDatabase;
    // The article balances are read before, to show that cancelling the preview leaves them
    // untouched.
    const QString saldos = QStringLiteral("select * from saldos_articulos order by 1");
    const QString antes = FbTestDb::rows(db, saldos);
    QStringList vistos;
    dialogos.expect(QStringLiteral("VistaPreviaLote"), [&](QDialog& d) {
        auto* conteos = d.findChild<QTableWidget*>(QStringLiteral("gConteos"));
        auto* detalle = d.findChild<RenglonesVistaPrevia*>(QStringLiteral("RenglonesVistaPrevia"));
        // The first label of the preview reports that one row will be added into the kept one.
        EXPECT_TRUE(d.findChild<QLabel*>()->text().contains("1 fila se sumará a la que se conserva."));
        // Selecting the SALDOS_ARTICULOS row of the counts, whose column 4 shows 1, makes the
        // detail pane show that table's rows.
        for (int i = 0; conteos && i < conteos->rowCount(); ++i)
            if (conteos->item(i, 0)->text() == QStringLiteral("SALDOS_ARTICULOS")) {
                EXPECT_EQ(conteos->item(i, 4)->text(), "1");
                conteos->setCurrentCell(i, 0);
            }
        EXPECT_EQ(detalle->lbRenglones->text(), "SALDOS_ARTICULOS: renglones 1 a 3 de 3");
        const QStandardItemModel& m = *detalle->ModeloRenglones;
        // Finds the UNIDADES_ENTRADA column by its header, so the test does not rest on column
        // order.
        int entrada = -1;
        for (int c = 0; c < m.columnCount(); ++c)
            if (m.horizontalHeaderItem(c)->text() == QStringLiteral("UNIDADES_ENTRADA"))
                entrada = c;
        // Each row's role (column 0) joined with its entry units.
        for (int r = 0; entrada >= 0 && r < m.rowCount(); ++r)
            vistos << m.item(r, 0)->text() + ":" + m.item(r, entrada)->text();
        // Rejecting the preview cancels the batch before any merge runs.
        return int(QDialog::Rejected);
    });
    v.bLote->click();
    dialogos.verify();
    // The added row's 100 plus the kept row's 120 gives 220; the two moved rows show no figure in
    // that column.
    EXPECT_EQ(vistos,
              QStringList({"Se suma:100", "Conservado antes:120", "Conservado después:220", "Se mueve:", "Se mueve:"}));
    EXPECT_EQ(FbTestDb::rows(db, saldos), antes);
    EXPECT_TRUE(historial.lista().empty());
}

namespace {

// The batch is the administrator's alone: for anyone else "Consolidar los
// marcados..." says so and neither previews nor merges, and the batch itself
// refuses before it reads a group.
TEST_F(PruebaDuplicados, ElLoteEsSoloDelAdministrador)
{
    registraConsolidaciones();
    TfDuplicados v(catalogoArticulos(), empresa.sesion(), historial);
    v.Busca();
    const int cemento = fila(v, QStringLiteral("CEMENTO GRIS 50 KG"));
    ASSERT_GE(cemento, 0);
    v.setConservado(cemento, 10012);
    v.setMarcado(cemento, true);
    FbDatabase& db = empresa.sesion().fbDatabase;
    const QString articulos = QStringLiteral("select articulo_id, nombre from articulos order by 1");
    const QString lineas = QStringLiteral("select docto_ve_det_id, articulo_id from doctos_ve_det order by 1");
    const QString antes = FbTestDb::rows(db, articulos) + FbTestDb::rows(db, lineas);

    // Changing the current user to a non-administrator is enough for the batch to refuse.
    empresa.sesion().UsuarioActual = QStringLiteral("JPEREZ");
    const QString aviso
        = QStringLiteral("Solo el administrador puede consolidar registros; el usuario JPEREZ no es el administrador.");
    mensajes.expect(aviso, QStringLiteral("Aviso del sistema"), Msg::Info);
    // Only the notice is expected; any preview dialog opening here would go unexpected.
    v.bLote->click(); // no preview dialog is expected: none may open
    mensajes.verify();

    // A group built by hand runs ConsolidacionLote directly, without the window, to check the
    // batch itself refuses.
    GrupoLote g;
    g.Conservado = 10012;
    g.Registros = v.Incluidos(cemento);
    ConsolidacionLote lote(catalogoArticulos(), motorRegistro());
    // Step 0 tries the preview and step 1 the merge; each must throw runtime_error with the same
    // notice, and a step that returns is a failure.
    for (int paso = 0; paso < 2; ++paso) {
        try {
            if (paso == 0)
                lote.vistaPrevia({g});
            else
                lote.ejecuta({g});
            ADD_FAILURE() << "the batch ran for JPEREZ";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), aviso);
        }
    }
    // Articles and sales lines are as before and the history is empty: the refusal came before
    // anything was read or written.
    EXPECT_EQ(FbTestDb::rows(db, articulos) + FbTestDb::rows(db, lineas), antes);
    EXPECT_TRUE(historial.lista().empty());
}

} // namespace
