// The lists while their rows arrive in batches from a reader of their own:
// the table at the end equals a load in one go, a search typed meanwhile
// ends as the same search after the load, closing or reloading leaves no
// reader and no transaction behind, an error partway keeps the rows read,
// and a reload after a save puts the saved row current as soon as it comes.
// The fixture company gets 3,000 more articles so that a load takes many
// batches (the readers send one as often as the list takes them).
#include "articles/ui/Tfcat_articulos_lista.h"
#include "catalog/LectorLista.h"
#include "catalog/ui/ListaEditorCatalogo.h"
#include "clients/ui/Tfcat_clientes_lista.h"
#include "platform/ui/DataGrid.h"
#include "suppliers/ui/Tfcat_proveedores_lista.h"
#include "support/ListasPrueba.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int Agregados = 3000;

// Batches as small and as frequent as the list takes them, while it lives.
class LotesPequenos {
public:
    LotesPequenos() { LectorLista::PausaLotes = 0; }
    ~LotesPequenos() { LectorLista::PausaLotes = m_antes; }

private:
    int m_antes = LectorLista::PausaLotes;
};

// Every field of every row the list shows, in its order.
QStringList contenido(const TfListaCatalogo& lista)
{
    QStringList out;
    const MemTable& t = *lista.Tabla;
    for (int row : t.visibleRows()) {
        QStringList campos;
        for (int f = 0; f < t.fieldCount(); ++f)
            campos << t.value(row, f).toString();
        out << campos.join(u'|');
    }
    return out;
}

// Drives the event loop until `hecho` holds (or the load ends).
void hasta(TfListaCatalogo& lista, const std::function<bool()>& hecho)
{
    while (!hecho() && lista.Cargando()) {
        QEventLoop bucle;
        QObject::connect(lista.Tabla, &MemTable::rowsReset, &bucle, &QEventLoop::quit);
        QObject::connect(&lista, &TfListaCatalogo::CargaTerminada, &bucle, &QEventLoop::quit);
        QTimer::singleShot(60000, &bucle, &QEventLoop::quit);
        bucle.exec();
    }
}

// Attachments and transactions on the company database besides this one's.
int otrasConexiones(SesionEmpresa& e)
{
    return e
        .valor("select count(*) from mon$attachments where mon$attachment_id <> current_connection"
               " and mon$system_flag = 0")
        .toInt();
}

int otrasTransacciones(SesionEmpresa& e)
{
    return e.valor("select count(*) from mon$transactions where mon$attachment_id <> current_connection").toInt();
}

// The articles selected in the grid, as Enter would hand them to a merge.
std::vector<int> idsSeleccionados(TfListaCatalogo& lista)
{
    return ListaEditorCatalogo(lista).idsSeleccionados();
}

class CargaEnLotes : public PruebaLista {
protected:
    CargaEnLotes()
    {
        ejecutaBloque(
            QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO ARTICULOS (ARTICULO_ID, NOMBRE, LINEA_ARTICULO_ID, UNIDAD_VENTA, UNIDAD_COMPRA,"
                           " ESTATUS, USUARIO_CREADOR, FECHA_HORA_CREACION) VALUES (500000 + :I,"
                           " DECODE(MOD(:I * 7, 5), 0, 'TORNILLO GALVANIZADO ', 1, 'TUERCA HEXAGONAL ',"
                           " 2, 'TORNILO ACERO ', 3, 'CLAVO ', 'ARANDELA PLANA ') || MOD(:I * 7919, 700),"
                           " (SELECT MIN(LINEA_ARTICULO_ID) FROM LINEAS_ARTICULOS), 'PZA', 'PZA',"
                           " DECODE(MOD(:I, 5), 0, 'B', 'A'), 'SYSDBA', CURRENT_TIMESTAMP);"
                           " INSERT INTO CLAVES_ARTICULOS (CLAVE_ARTICULO_ID, CLAVE_ARTICULO, ARTICULO_ID,"
                           " ROL_CLAVE_ART_ID) VALUES (500000 + :I, 'LOTE' || :I, 500000 + :I, 1);"
                           " I = I + 1; END END")
                .arg(Agregados));
    }
    ~CargaEnLotes() override { LectorLista::esperaTodos(); }

    int articulos() { return empresa.valor("select count(*) from articulos").toInt(); }
};

// A list of each catalogue, made fresh.
struct Catalogo {
    const char* nombre;
    std::function<std::unique_ptr<TfListaCatalogo>()> crea;
};

const std::vector<Catalogo>& catalogos()
{
    static const std::vector<Catalogo> c = {
        {"articulos", [] { return std::make_unique<Tfcat_articulos_lista>(); }},
        {"clientes", [] { return std::make_unique<Tfcat_clientes_lista>(); }},
        {"proveedores", [] { return std::make_unique<Tfcat_proveedores_lista>(); }},
    };
    return c;
}

TEST_F(CargaEnLotes, TheTableAtTheEndEqualsALoadInOneGoRowForRow)
{
    for (const Catalogo& c : catalogos()) {
        SCOPED_TRACE(c.nombre);
        const bool deArticulos = &c == &catalogos().front();
        // In one go: one batch after the first screenful, the rest at the end.
        const int antes = LectorLista::PausaLotes;
        LectorLista::PausaLotes = 1000000;
        auto entera = c.crea();
        cargaCompleta(*entera);
        LectorLista::PausaLotes = antes;
        const QStringList esperado = contenido(*entera);
        ASSERT_FALSE(esperado.isEmpty());

        LotesPequenos pequenos;
        auto lista = c.crea();
        int lotes = 0;
        QObject::connect(lista->Tabla, &MemTable::rowsReset, [&] { ++lotes; });
        cargaCompleta(*lista);
        EXPECT_EQ(contenido(*lista), esperado);
        EXPECT_EQ(lista->Tabla->indexFieldNames(), entera->Tabla->indexFieldNames());
        EXPECT_EQ(lista->Tabla->indexNames(), entera->Tabla->indexNames());
        if (deArticulos) {
            EXPECT_EQ(lista->Tabla->totalCount(), articulos());
            EXPECT_GT(lotes, 10);
        }
        // A reload started while one runs ends with the same table, once.
        lista->Carga();
        hasta(*lista, [&] { return lista->Tabla->totalCount() > 0; });
        cargaCompleta(*lista);
        EXPECT_EQ(contenido(*lista), esperado);
    }
}

// A search typed as the first rows show, against the same search typed
// after the whole table is in: the same rows in the same order and the same
// found words.
struct Busqueda {
    const char* texto;
    bool similares;
    int modo; // 0 key, 1 line, 2 name
    int filtro;
};

TEST_F(CargaEnLotes, ASearchTypedWhileRowsArriveEndsAsTheSameSearchAfterTheLoad)
{
    const std::vector<Busqueda> casos = {
        {"TORNILLO", false, 2, 0}, {"TORNILO GALVANISADO", true, 2, 0}, {"ACERO 1", true, 2, 1},
        {"LOTE1", false, 0, 0},    {"ARANDELAS PLANAS", true, 2, 0},
    };
    LotesPequenos pequenos;
    Tfcat_articulos_lista lista;
    lista.SetType(1);
    for (const Busqueda& b : casos) {
        SCOPED_TRACE(b.texto);
        auto aplica = [&] {
            marcaSimilares(lista, b.similares);
            lista.FiltroIndex = b.filtro;
            lista.Busqueda().setFiltroIndex(b.filtro);
            if (b.modo != 2)
                lista.RadioButtonClick(b.modo);
            teclea(lista.vBusca, QString::fromUtf8(b.texto));
        };
        lista.Carga();
        hasta(lista, [&] { return lista.mArt.totalCount() > 0; });
        ASSERT_TRUE(lista.Cargando());
        ASSERT_LT(lista.mArt.totalCount(), articulos());
        aplica();
        esperaCarga(lista);
        ASSERT_EQ(lista.mArt.totalCount(), articulos());
        const std::vector<int> durante = idsVisibles(lista);
        const QStringList encontradas = lista.Busqueda().Encontradas();

        // The same search on the whole table.
        lista.vBusca->clear();
        if (b.modo != 2)
            lista.RadioButtonClick(2);
        aplica();
        EXPECT_EQ(durante, idsVisibles(lista));
        EXPECT_EQ(encontradas, lista.Busqueda().Encontradas());
        EXPECT_FALSE(durante.empty());
        lista.vBusca->clear();
        lista.RadioButtonClick(2);
    }
}

TEST_F(CargaEnLotes, ClosingTheWindowWhileRowsArriveLeavesNoReaderNorTransaction)
{
    LotesPequenos pequenos;
    const int conexiones = otrasConexiones(empresa);
    const int transacciones = otrasTransacciones(empresa);
    for (bool recarga : {false, true}) {
        SCOPED_TRACE(recarga ? "reload" : "close");
        auto lista = std::make_unique<Tfcat_articulos_lista>();
        lista->Carga();
        hasta(*lista, [&] { return lista->mArt.totalCount() > 0; });
        ASSERT_TRUE(lista->Cargando());
        EXPECT_EQ(LectorLista::activos(), 1);
        EXPECT_EQ(otrasConexiones(empresa), conexiones + 1);
        if (recarga) {
            // The reload's reader replaces the first one.
            lista->Carga();
            esperaCarga(*lista);
            EXPECT_EQ(lista->mArt.totalCount(), articulos());
        }
        lista.reset();
        // The reader ends on its own thread; the window did not wait for it.
        LectorLista::esperaTodos();
        EXPECT_EQ(LectorLista::activos(), 0);
        EXPECT_EQ(otrasConexiones(empresa), conexiones);
        EXPECT_EQ(otrasTransacciones(empresa), transacciones);
    }
}

// The article list with a select that fails at the row of one article (a
// conversion error computed there), as a broken row or a dropped server
// would stop a real one.
class ListaQueFalla : public Tfcat_articulos_lista {
public:
    int falla = 0;

protected:
    QStringList Consulta() override
    {
        QStringList sql = ConsultaArticulos();
        for (QString& l : sql)
            l.replace(QStringLiteral("a.articulo_id, a.nombre,"),
                      QStringLiteral("a.articulo_id, iif(a.articulo_id = %1, cast('x' as integer), a.nombre) nombre,")
                          .arg(falla));
        return sql;
    }
};

TEST_F(CargaEnLotes, AnErrorPartwayKeepsTheRowsReadAndLeavesTheWindowUsable)
{
    LotesPequenos pequenos;
    // The articles in the order the select gives them.
    std::vector<int> orden;
    {
        FbQuery q(empresa.sesion().fbDatabase, empresa.sesion().fbViewTrans);
        q.setAutoStart(true);
        q.setSql(Tfcat_articulos_lista::ConsultaArticulos());
        for (q.execQuery(); !q.eof(); q.next())
            orden.push_back(q.asInteger(1));
    }
    ASSERT_GT(orden.size(), size_t(2000));
    const int conexiones = otrasConexiones(empresa);
    ListaQueFalla lista;
    lista.SetType(1);
    lista.falla = orden[2000];
    mensajes.expect(QString(), QStringLiteral("Aviso del sistema"), Msg::Info);
    cargaCompleta(lista);
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_FALSE(mensajes.last().text.isEmpty());
    // Exactly the rows read before the failing one.
    std::vector<int> leidos(orden.begin(), orden.begin() + 2000);
    EXPECT_EQ(ordenados(idsVisibles(lista)), ordenados(leidos));
    EXPECT_FALSE(lista.pAviso->isVisible());
    EXPECT_FALSE(lista.Cargando());
    EXPECT_FALSE(busca(lista, "TUERCA").empty());
    // The reader closed its connection as it ended.
    LectorLista::esperaTodos();
    EXPECT_EQ(otrasConexiones(empresa), conexiones);
}

TEST_F(CargaEnLotes, AReloadAfterASavePutsTheSavedRowCurrentAsSoonAsItArrives)
{
    LotesPequenos pequenos;
    Tfcat_articulos_lista lista;
    lista.SetType(1);
    lista.resize(1000, 600);
    cargaCompleta(lista);
    // One of the last articles to arrive.
    const int id = 500000 + Agregados - 3;
    ListaEditorCatalogo editor(lista);
    editor.recargaYUbica(id);
    ASSERT_TRUE(lista.Cargando());
    bool visto = false;
    bool actual = false;
    const auto lote = QObject::connect(
        lista.Tabla, &MemTable::rowsReset, &lista,
        [&] {
            if (visto || lista.mArt.findPosition(QStringLiteral("ARTICULO_ID"), {id}) < 0)
                return;
            visto = true;
            actual = lista.IdActual() == id;
        },
        Qt::QueuedConnection);
    esperaCarga(lista);
    QApplication::processEvents();
    QObject::disconnect(lote);
    EXPECT_TRUE(visto);
    EXPECT_TRUE(actual);
    EXPECT_EQ(lista.IdActual(), id);
    EXPECT_EQ(lista.cxGrid1->currentIndex().row(), lista.mArt.position());
    EXPECT_EQ(idsSeleccionados(lista), std::vector<int>({id})) << "the saved row alone, not the first row as well";
}

// An editor opened while rows arrive works on the rows already in: the list
// hands it the current row, and the load goes on after it closes.
TEST_F(CargaEnLotes, AnEditorOpenedWhileRowsArriveSeesTheRowsLoadedSoFar)
{
    LotesPequenos pequenos;
    EditorDoble<Tfcat_articulos_lista> editor;
    Tfcat_articulos_lista lista;
    lista.SetType(1);
    int filasAlAbrir = -1;
    Tfcat_articulos_lista::CreaEditor = [&](Tfcat_articulos_lista& l, int ID, bool) {
        filasAlAbrir = l.mArt.totalCount();
        EXPECT_EQ(ID, l.IdActual());
        EXPECT_GT(ID, 0);
        auto d = std::make_unique<QDialog>();
        d->setObjectName(QStringLiteral("EditorPrueba"));
        return d;
    };
    lista.Carga();
    hasta(lista, [&] { return lista.mArt.totalCount() > 0; });
    ASSERT_TRUE(lista.Cargando());
    editor.espera(dialogos);
    lista.AbreEditor(false);
    EXPECT_GT(filasAlAbrir, 0);
    EXPECT_LT(filasAlAbrir, articulos());
    esperaCarga(lista);
    EXPECT_EQ(lista.mArt.totalCount(), articulos());
}

} // namespace

// The reader counts the rows to expect once the first batch is on its way
// (the list makes room for them at once); a count that fails costs only the
// hint: every row still comes.
TEST_F(CargaEnLotes, TheReaderTellsTheRowsToExpectAndAFailedCountLosesOnlyThat)
{
    LotesPequenos pequenos;
    const int total = articulos();
    const std::vector<std::pair<QString, int>> casos = {
        {QStringLiteral("select count(*) from articulos"), total},
        {QStringLiteral("select count(*) from no_existe"), -1},
    };
    for (const auto& [cuenta, esperados] : casos) {
        SCOPED_TRACE(cuenta.toStdString());
        LectorLista::Pedido p;
        p.Base = empresa.sesion().fbDatabase.databaseName();
        p.Parametros = empresa.sesion().fbDatabase.params();
        p.Sql = {QStringLiteral("select articulo_id, nombre from articulos")};
        p.Campos = {FieldDef {QStringLiteral("ARTICULO_ID"), FieldType::Integer},
                    FieldDef {QStringLiteral("NOMBRE"), FieldType::String, 100}};
        p.Cuenta = cuenta;
        QObject receptor;
        std::shared_ptr<LectorLista> lector;
        std::vector<int> avisos; // Esperados of each batch
        int filas = 0;
        bool fin = false;
        std::exception_ptr error;
        QEventLoop bucle;
        lector = LectorLista::inicia(
            &receptor, p,
            [&](const std::shared_ptr<LoteLista>& lote) {
                filas += lote->renglones();
                avisos.push_back(lote->Esperados);
                lector->tomado();
            },
            [&](std::exception_ptr e) {
                fin = true;
                error = e;
                bucle.quit();
            });
        QTimer::singleShot(60000, &bucle, &QEventLoop::quit);
        bucle.exec();
        ASSERT_TRUE(fin);
        EXPECT_FALSE(error);
        EXPECT_EQ(filas, total);
        // Batches grow while the window is slow to take them (a loaded
        // machine): two is the least that shows the count arriving second.
        ASSERT_GE(avisos.size(), 2u);
        EXPECT_EQ(avisos[0], -1) << "the first rows go before the count";
        EXPECT_EQ(avisos[1], esperados);
        EXPECT_EQ(std::count(avisos.begin(), avisos.end(), -1), qsizetype(avisos.size()) - (esperados < 0 ? 0 : 1))
            << "told once";
    }
}

// Rows that arrive never add to the selection: untouched, the list selects
// its current (first) row alone after every batch; rows the user selected
// meanwhile stay selected, and only those (Enter merges the selection).
TEST_F(CargaEnLotes, TheSelectionIsTheUsersOrTheCurrentRowAloneWhileRowsArrive)
{
    LotesPequenos pequenos;
    Tfcat_articulos_lista lista;
    lista.SetType(1);
    lista.resize(1000, 600);
    lista.show();
    int lotes = 0;
    int malos = 0;
    const auto cuenta = QObject::connect(
        lista.Tabla, &MemTable::rowsReset, &lista,
        [&] {
            if (lista.mArt.recordCount() == 0)
                return; // the table emptied for the load
            ++lotes;
            const std::vector<int> sel = idsSeleccionados(lista);
            const bool malo = sel != std::vector<int>({lista.IdActual()}) || lista.mArt.position() != 0;
            if (malo)
                ADD_FAILURE() << "batch " << lotes << ": " << sel.size() << " selected, current " << lista.IdActual()
                              << " at " << lista.mArt.position() << ", loading " << lista.Cargando();
            malos += malo;
        },
        Qt::QueuedConnection);
    // A search typed at once, so that the first row shown changes as rows come.
    lista.Carga();
    hasta(lista, [&] { return lista.mArt.totalCount() > 0; });
    teclea(lista.vBusca, QStringLiteral("TORNILLO GALVANIZADO"));
    esperaCarga(lista);
    QApplication::processEvents();
    QObject::disconnect(cuenta);
    EXPECT_GT(lotes, 10);
    EXPECT_EQ(malos, 0);
    EXPECT_EQ(idsSeleccionados(lista), std::vector<int>({lista.IdActual()}));
    lista.vBusca->clear();

    // Two rows chosen by the user while the rows arrive.
    lista.Carga();
    hasta(lista, [&] { return lista.mArt.totalCount() > 40; });
    ASSERT_TRUE(lista.Cargando());
    seleccionaRenglones(lista, {3, 5});
    const std::vector<int> elegidos = idsSeleccionados(lista);
    ASSERT_EQ(elegidos.size(), 2u);
    esperaCarga(lista);
    QApplication::processEvents();
    EXPECT_EQ(ordenados(idsSeleccionados(lista)), ordenados(elegidos));
}
