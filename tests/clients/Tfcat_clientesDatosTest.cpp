// What the client editor writes back, driven through the window and read
// back from the database row by row: article keys typed in the "Artículos"
// grid and rows removed there with Ctrl+Supr, the consignee addresses and
// their dialog, stored values a lookup list does not hold, and custom
// attributes longer than their field's limit.
#include "catalog/ui/AtributosForma.h"
#include "catalog/ui/TfEditorCatalogo.h"
#include "clients/ui/TfDirCliente.h"
#include "clients/VentanaClientePrueba.h"
#include "platform/FbTestDb.h"
#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

const QString Aviso = QStringLiteral("Aviso del sistema");

// Opens the editor of the cell of `campo` in the grid's row `pos` (as a click
// does), types `texto` over what it holds and presses Enter there.
void tecleaCelda(DataGrid* g, int pos, const QString& campo, const QString& texto)
{
    g->setFocus();
    const QModelIndex celda = g->model()->index(pos, g->memModel()->columnOfField(campo));
    g->setCurrentIndex(celda);
    g->edit(celda);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor && enEditorDeCelda(editor)) << campo.toStdString();
    editor->selectAll();
    if (texto.isEmpty())
        pulsa(editor, Qt::Key_Backspace);
    else
        teclea(editor, texto);
    pulsaEnFoco(Qt::Key_Return);
}

// The field of the grid's current column.
QString campoActual(DataGrid* g)
{
    const int f = g->memModel()->fieldOfColumn(g->currentIndex().column());
    return f < 0 ? QString() : g->table()->fieldDef(f).name;
}

const QString ArticulosDe = QStringLiteral(
    "select art_cli_id || '|' || coalesce(clave_articulo, '<nula>') || '|' || articulo_id || '|' || clave_art_cli "
    "|| '|' || coalesce(campos_addenda, '-') as x from articulos_clientes where cliente_id = ");

} // namespace

// A key typed in "Clave" is looked up when the cell is left: a key no
// article has is told and leaves the row without article; a good one fills
// the row, Enter goes on to the client's key, and the save writes key and
// article together.
TEST_F(PruebaVentanaCliente, LaClaveTecleadaTomaSuArticuloAlDejarLaCelda)
{
    const QStringList antes = empresa.filas(ArticulosDe + QStringLiteral("20003"));
    ASSERT_EQ(antes.size(), 2);
    auto e = abre(20003);
    e->bEditClick();
    e->Pages->setCurrentWidget(e->tabArticulos);
    MemTable& t = e->Cliente.mArtCliente;
    DataGrid* g = e->cxGrid2;
    g->setFocus();
    pulsaEnFoco(Qt::Key_Insert);
    ASSERT_EQ(t.recordCount(), 3);
    const int pos = t.position();

    mensajes.expect(QStringLiteral("La clave del artículo tecleado no existe."), Aviso, Msg::Info);
    tecleaCelda(g, pos, QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("NO-EXISTE"));
    EXPECT_EQ(mensajes.pending(), 0);
    EXPECT_TRUE(t.isNull(t.rowAt(pos), RegistroCliente::ArtArticulo));

    tecleaCelda(g, pos, QStringLiteral("CLAVE_ARTICULO"), QStringLiteral("TOR-038"));
    const int row = t.rowAt(pos);
    EXPECT_EQ(t.asInteger(row, RegistroCliente::ArtArticulo), 10001);
    EXPECT_EQ(t.asString(row, RegistroCliente::ArtNombre),
              texto(QStringLiteral("select nombre from articulos where articulo_id = 10001")));
    EXPECT_EQ(campoActual(g), "CLAVE_ART_CLI");
    tecleaCelda(g, t.positionOf(row), QStringLiteral("CLAVE_ART_CLI"), QStringLiteral("CLV-1"));

    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    QStringList despues = empresa.filas(ArticulosDe + QStringLiteral("20003"));
    ASSERT_EQ(despues.size(), 3);
    for (const QString& f : antes)
        EXPECT_TRUE(despues.removeOne(f)) << f.toStdString();
    ASSERT_EQ(despues.size(), 1);
    EXPECT_TRUE(despues.front().endsWith(QStringLiteral("|TOR-038|10001|CLV-1|-"))) << despues.front().toStdString();
}

// Typing over a stored row's key: a key refused (unknown, discontinued) or
// left blank gives the row its own key back; another article's key moves
// the row to that article. The save writes the row so, and key and article
// always belong together.
TEST_F(PruebaVentanaCliente, RetecleaLaClaveDeUnArticuloGuardado)
{
    struct Caso {
        const char* nombre;
        QString clave, mensaje, titulo;
        QString fila; // key|article|client's key after the save
    };
    const Caso casos[] = {
        {"inexistente", QStringLiteral("NO-EXISTE"), QStringLiteral("La clave del artículo tecleado no existe."), Aviso,
         QStringLiteral("ALA-016|10016|ALA16-CDB")},
        {"dada de baja", QStringLiteral("CAR-005"), QStringLiteral("El artículo está dado de baja"),
         QStringLiteral("Aviso"), QStringLiteral("ALA-016|10016|ALA16-CDB")},
        {"en blanco", QString(), QString(), QString(), QStringLiteral("ALA-016|10016|ALA16-CDB")},
        {"de otro artículo", QStringLiteral("PEG-001"), QString(), QString(),
         QStringLiteral("PEG-001|10010|ALA16-CDB")},
    };
    const QString id
        = texto(QStringLiteral("select art_cli_id from articulos_clientes where cliente_id = 20003 and articulo_id = "
                               "10016"));
    const QString otras = ArticulosDe + QStringLiteral("20003 and art_cli_id <> ") + id;
    const QStringList antes = empresa.filas(otras);
    ASSERT_EQ(antes.size(), 1);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto e = abre(20003);
        e->bEditClick();
        e->Pages->setCurrentWidget(e->tabArticulos);
        MemTable& t = e->Cliente.mArtCliente;
        const int pos = t.findPosition(QStringLiteral("ART_CLI_ID"), {id.toInt()});
        ASSERT_GE(pos, 0);
        if (!c.mensaje.isEmpty())
            mensajes.expect(c.mensaje, c.titulo, Msg::Info);
        tecleaCelda(e->cxGrid2, pos, QStringLiteral("CLAVE_ARTICULO"), c.clave);
        EXPECT_EQ(mensajes.pending(), 0);
        e->bSaveClick();
        ASSERT_FALSE(e->EnEdicion());
        EXPECT_EQ(texto("select clave_articulo || '|' || articulo_id || '|' || clave_art_cli from articulos_clientes "
                        "where art_cli_id = "
                        + id),
                  c.fila);
        EXPECT_EQ(empresa.filas(otras), antes);
    }
}

// Ctrl+Supr on a stored row of the grid deletes it at the save, in the
// save's transaction: a save that fails later leaves it stored, with
// everything else; the save that goes through deletes it and nothing else.
TEST_F(PruebaVentanaCliente, CtrlSuprBorraElArticuloGuardadoSoloCuandoElGuardadoTermina)
{
    const QStringList antes = empresa.filas(ArticulosDe + QStringLiteral("20003"));
    ASSERT_EQ(antes.size(), 2);
    const int total = cuenta("select count(*) from articulos_clientes");
    const QString contacto = texto("select contacto1 from clientes where cliente_id = 20003");
    auto e = abre(20003);
    e->bEditClick();
    e->Pages->setCurrentWidget(e->tabArticulos);
    MemTable& t = e->Cliente.mArtCliente;
    DataGrid* g = e->cxGrid2;
    const int quitado = t.findPosition(QStringLiteral("ARTICULO_ID"), {10016});
    ASSERT_GE(quitado, 0);
    const int idQuitado = t.asInteger(t.rowAt(quitado), RegistroCliente::ArtId);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(quitado, g->memModel()->columnOfField(QStringLiteral("CLAVE_ARTICULO"))));
    pulsaEnFoco(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(t.recordCount(), 1);

    // A row with only the client's key stops the save at its article step.
    pulsaEnFoco(Qt::Key_Insert);
    ASSERT_EQ(t.recordCount(), 2);
    tecleaCelda(g, t.position(), QStringLiteral("CLAVE_ART_CLI"), QStringLiteral("SOLO-CLAVE"));
    e->Pages->setCurrentWidget(e->tabGeneral);
    e->vCon1->setText(QStringLiteral("No debe quedar"));
    mensajes.expect(QStringLiteral("La clave del artículo tecleado no existe."), QStringLiteral("Error (artículos)"),
                    Msg::Error);
    e->bSaveClick();
    EXPECT_TRUE(e->EnEdicion());
    EXPECT_EQ(e->Pages->currentWidget(), e->tabArticulos);
    EXPECT_EQ(empresa.filas(ArticulosDe + QStringLiteral("20003")), antes);
    EXPECT_EQ(texto("select contacto1 from clientes where cliente_id = 20003"), contacto);

    // That row goes too, and the save goes through.
    const int mitad = t.findPosition(QStringLiteral("CLAVE_ART_CLI"), {QStringLiteral("SOLO-CLAVE")});
    ASSERT_GE(mitad, 0);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(mitad, g->memModel()->columnOfField(QStringLiteral("CLAVE_ARTICULO"))));
    pulsaEnFoco(Qt::Key_Delete, Qt::ControlModifier);
    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    QStringList quedan = antes;
    quedan.removeIf([&](const QString& f) { return f.startsWith(QString::number(idQuitado) + QLatin1Char('|')); });
    ASSERT_EQ(quedan.size(), 1);
    EXPECT_EQ(empresa.filas(ArticulosDe + QStringLiteral("20003")), quedan);
    EXPECT_EQ(cuenta("select count(*) from articulos_clientes"), total - 1);
    EXPECT_EQ(texto("select contacto1 from clientes where cliente_id = 20003"), "No debe quedar");
}

// A new consignee address takes the city the dialog preselects, and the
// save writes that city's state and country with it.
TEST_F(PruebaVentanaCliente, UnaDireccionNuevaGuardaElEstadoYElPaisDeSuCiudad)
{
    auto e = abre(20003);
    e->bEditClick();
    int ciudad = 0;
    dialogos.expect<TfDirCliente>([&](TfDirCliente& d) {
        ciudad = d.vCiudad->value().toInt();
        d.vConsignatario->setText(QStringLiteral("SUCURSAL NORTE"));
        d.Partes.nombreCalle = QStringLiteral("Morelos");
        d.accept();
        return d.result();
    });
    e->Button2Click();
    ASSERT_GT(ciudad, 0);
    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    const QString esperado = texto("select ciudad_id || '|' || estado_id || '|' || pais_id from lista_ciudades "
                                   "where ciudad_id = "
                                   + QString::number(ciudad));
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(texto("select ciudad_id || '|' || estado_id || '|' || pais_id from dirs_clientes where cliente_id = "
                    "20003 and nombre_consig = 'SUCURSAL NORTE'"),
              esperado);
}

// A stored address without city or shipping method shows none (never the
// list's first); "Aceptar" in view mode copies nothing back, and in edit
// mode asks for the city; the save writes the address as it was.
TEST_F(PruebaVentanaCliente, UnaDireccionSinCiudadNiViaNoTomaLaPrimeraDeLaLista)
{
    empresa.ejecuta({"update dirs_clientes set ciudad_id = null, estado_id = null, pais_id = null, via_embarque_id = "
                     "null where dir_cli_id = 21006"});
    const QString fila = QStringLiteral("select * from dirs_clientes where dir_cli_id = 21006");
    const QString antes = FbTestDb::rows(empresa.sesion().fbDatabase, fila);
    auto e = abre(20003);
    MemTable& dir = e->Cliente.mDir;
    const int row = e->Cliente.renglonDireccion(QStringLiteral("OBRA LOS OLIVOS"));
    ASSERT_GE(row, 0);
    auto valores = [&] {
        QStringList v;
        for (int f = 0; f < dir.fieldCount(); ++f)
            v << (dir.isNull(row, f) ? QStringLiteral("<nulo>") : dir.asString(row, f));
        return v;
    };
    const QStringList enVentana = valores();
    e->Pages->setCurrentWidget(e->tabDirecciones);

    dialogos.expect<TfDirCliente>([](TfDirCliente& d) {
        EXPECT_EQ(d.vCiudad->value().toInt(), -1);
        EXPECT_EQ(d.vEmbarque->value().toInt(), -1);
        d.vCP->setText(QStringLiteral("99999")); // read-only to the user
        d.accept();
        return d.result();
    });
    e->vOtrasDir->setCurrentItem(e->vOtrasDir->findItems(QStringLiteral("OBRA LOS OLIVOS"), Qt::MatchExactly).front());
    e->bAbrirPolPreClick();
    EXPECT_EQ(valores(), enVentana);

    e->bEditClick();
    mensajes.expect(QStringLiteral("La ciudad no ha sido indicada."), Aviso, Msg::Info);
    dialogos.expect<TfDirCliente>([](TfDirCliente& d) {
        EXPECT_EQ(d.vCiudad->value().toInt(), -1);
        d.accept();
        EXPECT_NE(d.result(), int(QDialog::Accepted));
        return int(QDialog::Rejected);
    });
    e->vOtrasDir->setCurrentItem(e->vOtrasDir->findItems(QStringLiteral("OBRA LOS OLIVOS"), Qt::MatchExactly).front());
    e->bAbrirPolPreClick();
    EXPECT_EQ(valores(), enVentana);
    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    EXPECT_EQ(FbTestDb::rows(empresa.sesion().fbDatabase, fila), antes);
}

// A stored addenda receiver that the list does not offer shows no choice
// and is written back as it was.
TEST_F(PruebaVentanaCliente, UnReceptorFueraDeLaListaSeConserva)
{
    empresa.ejecuta({"update clientes set receptor_cfd = 'LevicomSoriana' where cliente_id = 20003"});
    auto e = abre(20003);
    EXPECT_EQ(e->vReceptor->currentIndex(), -1);
    e->bEditClick();
    e->vCon2->setText(QStringLiteral("Otra persona"));
    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    EXPECT_EQ(texto("select receptor_cfd || '|' || contacto2 from clientes where cliente_id = 20003"),
              "LevicomSoriana|Otra persona");
    // A receiver chosen replaces it.
    e->bEditClick();
    e->vReceptor->setValue(QStringLiteral("LevicomCoppel"));
    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    EXPECT_EQ(texto("select receptor_cfd from clientes where cliente_id = 20003"), "LevicomCoppel");
}

// A stored attribute longer than its field's limit (a text past its length,
// a number past its digits) is shown whole and saved whole; the limit holds
// only what the user types.
TEST_F(PruebaVentanaCliente, LosAtributosGuardadosNoSeCortan)
{
    empresa.ejecuta({"update atributos set longitud = 5 where clave_objeto = 'CLIENTES' and nombre_columna = 'GIRO'",
                     "update atributos set valor_maximo = 3 where clave_objeto = 'CLIENTES' and nombre_columna = "
                     "'NUM_SUCURSALES'",
                     "update libres_clientes set num_sucursales = 1234 where cliente_id = 20003"});
    const QString fila = QStringLiteral("select * from libres_clientes where cliente_id = 20003");
    const QString antes = FbTestDb::rows(empresa.sesion().fbDatabase, fila);
    auto e = abre(20003);
    auto* giro = e->findChild<QLineEdit*>(QStringLiteral("Libre_GIRO"));
    auto* sucursales = e->findChild<QLineEdit*>(QStringLiteral("Libre_NUM_SUCURSALES"));
    ASSERT_TRUE(giro && sucursales);
    EXPECT_EQ(giro->text(), "Construcción");
    EXPECT_EQ(sucursales->text(), "1234");
    e->bEditClick();
    e->vCon2->setText(QStringLiteral("Otra persona"));
    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    EXPECT_EQ(FbTestDb::rows(empresa.sesion().fbDatabase, fila), antes);
    EXPECT_EQ(texto("select contacto2 from clientes where cliente_id = 20003"), "Otra persona");

    // Typed, the limits hold: a stored value is not lengthened, a new one
    // takes as many characters as allowed.
    e->bEditClick();
    sucursales->setFocus();
    sucursales->end(false);
    teclea(sucursales, QStringLiteral("5"));
    EXPECT_EQ(sucursales->text(), "1234");
    giro->setFocus();
    giro->selectAll();
    teclea(giro, QStringLiteral("Herrería"));
    EXPECT_EQ(giro->text(), "Herre");
    e->bSaveClick();
    ASSERT_FALSE(e->EnEdicion());
    EXPECT_EQ(texto("select giro || '|' || num_sucursales from libres_clientes where cliente_id = 20003"),
              "Herre|1234");
}
