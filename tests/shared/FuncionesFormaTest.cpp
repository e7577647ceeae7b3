/*
 * Tests the form helpers on a real widget tree. CargaCombo reads a company table into a MemTable
 * holding a key and a shown field, points a LookupCombo at it, and picks the caller's value, the
 * default row or the first row; failures become one message. HabilitaControles switches each kind
 * of input on a form between editable and read-only, and LimpiaControles empties the inputs and
 * the memory tables under the form. Each fixture gets the application from the ConAplicacion base
 * before its widget members are built. ScriptedPresenter catches messages, so a test checks for
 * none or exactly the expected one.
 */
#include "shared/ui/FuncionesForma.h"

#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "support/ScriptedPresenter.h"
#include "support/SesionEmpresa.h"
#include "support/TestApplication.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWidget>

// ---------------------------------------------------------------------------
// Lookup combos loaded from the company database

// Widgets need the application first: a base made before the members.
struct ConAplicacion {
    // Bases are built before members, so the application exists before any QWidget member such as
    // LookupCombo is made.
    ConAplicacion() { testApplication(); }
};

// SesionEmpresa opens the company database, mensajes catches what CargaCombo shows, and mem
// receives the rows the combo looks up.
class CargaComboTest : public ::testing::Test, ConAplicacion {
protected:
    SesionEmpresa empresa;
    ScriptedPresenter mensajes;
    LookupCombo combo;
    MemTable mem;
};

TEST_F(CargaComboTest, BuildsTheListAndTakesTheDefaultRow)
{
    // Monedas: "Dólar americano" 2, "Euro" 3, "Moneda nacional" 1 (the default).
    CargaCombo(combo, QStringLiteral("monedas"), QStringLiteral("moneda_id"), QString(), QVariant(), nullptr, mem);
    // The table is rebuilt with just two fields, the key and "nombre"; the name keeps the column's
    // size of 50.
    ASSERT_EQ(mem.fieldCount(), 2);
    EXPECT_EQ(mem.fieldDef(0).name, QStringLiteral("moneda_id"));
    EXPECT_EQ(mem.fieldDef(0).type, FieldType::Integer);
    EXPECT_EQ(mem.fieldDef(1).name, QStringLiteral("nombre"));
    EXPECT_EQ(mem.fieldDef(1).size, 50);
    EXPECT_EQ(combo.lookupTable(), &mem);
    EXPECT_EQ(combo.keyField(), QStringLiteral("moneda_id"));
    EXPECT_EQ(combo.listField(), QStringLiteral("nombre"));
    // -1 is the combo's empty value, so "nothing chosen" reads as -1 and not as null.
    EXPECT_EQ(combo.emptyValue(), QVariant(-1));
    ASSERT_EQ(combo.count(), 3);
    // Items follow name order ("Dólar americano", "Euro", "Moneda nacional"), so index 1 is Euro.
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Euro"));
    EXPECT_EQ(combo.value().toInt(), 1);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Moneda nacional"));
    EXPECT_EQ(mensajes.count(), 0);
}

TEST_F(CargaComboTest, TheLastDefaultRowInNameOrderWins)
{
    // Three rows are now default: Euro, "Moneda nacional" and Zloty. In name order Zloty comes
    // last, so it wins. The table name is also given in upper case.
    empresa.ejecuta({QStringLiteral("update monedas set es_predet='S' where moneda_id=3"),
                     QStringLiteral("insert into monedas (moneda_id, nombre, es_predet) values (4, 'Zloty', 'S')"),
                     QStringLiteral("insert into monedas (moneda_id, nombre, es_predet) values (5, 'Yen', 'N')")});
    CargaCombo(combo, QStringLiteral("MONEDAS"), QStringLiteral("moneda_id"), QString(), QVariant(), nullptr, mem);
    EXPECT_EQ(combo.value().toInt(), 4);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Zloty"));

    // Clearing rows 1 and 4 leaves Euro as the only default.
    empresa.ejecuta({QStringLiteral("update monedas set es_predet='N' where moneda_id in (1, 4)")});
    CargaCombo(combo, QStringLiteral("monedas"), QStringLiteral("moneda_id"), QString(), QVariant(), nullptr, mem);
    EXPECT_EQ(combo.currentText(), QStringLiteral("Euro"));
}

TEST_F(CargaComboTest, TheCallersValueReplacesTheDefault)
{
    // A null value keeps the default. A number or numeric string picks that row. -1, as a string
    // or an int, selects nothing and leaves empty text.
    const struct {
        QVariant valor;
        int esperado;
        QString texto;
    } casos[] = {
        {QVariant(), 1, QStringLiteral("Moneda nacional")},
        {QVariant(3), 3, QStringLiteral("Euro")},
        {QStringLiteral("2"), 2, QStringLiteral("Dólar americano")},
        {QStringLiteral("-1"), -1, QString()},
        {QVariant(-1), -1, QString()},
    };
    for (const auto& c : casos) {
        CargaCombo(combo, QStringLiteral("monedas"), QStringLiteral("moneda_id"), QString(), c.valor, nullptr, mem);
        EXPECT_EQ(combo.value().toInt(), c.esperado) << c.valor.toString().toStdString();
        EXPECT_EQ(combo.currentText(), c.texto) << c.valor.toString().toStdString();
    }
}

TEST_F(CargaComboTest, TablesWithoutDefaultTakeTheFirstRow)
{
    // lineas_articulos has es_predet, but it is not one of the tables whose
    // default counts.
    empresa.ejecuta({QStringLiteral("update lineas_articulos set es_predet='S'")});
    // Every row is now marked default, yet the combo still starts on the first row in name order.
    CargaCombo(combo, QStringLiteral("lineas_articulos"), QStringLiteral("linea_articulo_id"), QString(), QVariant(),
               nullptr, mem);
    ASSERT_GT(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.value(),
              empresa.valor(QStringLiteral("select first 1 linea_articulo_id from lineas_articulos order by nombre")));
}

TEST_F(CargaComboTest, WhereLineAndOtherShownField)
{
    // Mixed-case table and key names and a where clause given with its own WHERE; "-1" leaves
    // nothing selected.
    CargaCombo(combo, QStringLiteral("CONCEPTOS_BA"), QStringLiteral("CONCEPTO_BA_id"),
               QStringLiteral("WHERE NATURALEZA='R'"), QStringLiteral("-1"), nullptr, mem);
    EXPECT_EQ(combo.count(), empresa.valor(QStringLiteral("select count(*) from conceptos_ba where naturaleza='R'")).toInt());
    EXPECT_EQ(combo.value().toInt(), -1);
    EXPECT_EQ(combo.currentIndex(), -1);

    // The last argument replaces "nombre" as the shown field and becomes the table's second field.
    CargaCombo(combo, QStringLiteral("lista_ciudades"), QStringLiteral("ciudad_id"), QString(), QVariant(), nullptr, mem,
               QStringLiteral("nombre_cd_edo_pais_abrev"));
    EXPECT_EQ(mem.fieldDef(1).name, QStringLiteral("nombre_cd_edo_pais_abrev"));
    EXPECT_EQ(combo.count(), empresa.valor(QStringLiteral("select count(*) from lista_ciudades")).toInt());
    // This table has no default, so the first row is chosen.
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST_F(CargaComboTest, DropDownLinesFollowShortLists)
{
    // A scratch table of ten rows named with two-digit numbers, so name order matches id order.
    empresa.ejecuta({QStringLiteral("create table mv_lista (id integer, nombre varchar(50))")});
    QStringList filas;
    for (int i = 1; i <= 10; ++i)
        filas.append(QStringLiteral("insert into mv_lista values (%1, 'Fila %2')").arg(i).arg(i, 2, 10, QLatin1Char('0')));
    empresa.ejecuta(filas);

    // With five rows the maximum drops from 12 to 5. Ten rows leave a fresh combo's 12 untouched.
    // Once at 7, eight rows keep it at 7, so the maximum does not grow back.
    combo.setMaxVisibleItems(12);
    CargaCombo(combo, QStringLiteral("mv_lista"), QStringLiteral("id"), QStringLiteral("where id <= 5"), QVariant(),
               nullptr, mem);
    EXPECT_EQ(combo.count(), 5);
    EXPECT_EQ(combo.maxVisibleItems(), 5);

    LookupCombo otro;
    otro.setMaxVisibleItems(12);
    CargaCombo(otro, QStringLiteral("mv_lista"), QStringLiteral("id"), QString(), QVariant(), nullptr, mem);
    EXPECT_EQ(otro.count(), 10);
    EXPECT_EQ(otro.maxVisibleItems(), 12);

    CargaCombo(otro, QStringLiteral("mv_lista"), QStringLiteral("id"), QStringLiteral("where id <= 7"), QVariant(),
               nullptr, mem);
    EXPECT_EQ(otro.maxVisibleItems(), 7);
    CargaCombo(otro, QStringLiteral("mv_lista"), QStringLiteral("id"), QStringLiteral("where id <= 8"), QVariant(),
               nullptr, mem);
    EXPECT_EQ(otro.maxVisibleItems(), 7);
}

TEST_F(CargaComboTest, ErrorsShowInAPlainMessage)
{
    // One plain message is expected, carrying the missing table's name in upper case and titled
    // with the application name.
    mensajes.expect(QStringLiteral("NO_EXISTE"), QCoreApplication::applicationName(), 0);
    CargaCombo(combo, QStringLiteral("no_existe"), QStringLiteral("id"), QString(), 3, nullptr, mem);
    EXPECT_EQ(mensajes.last().kind, 0); // no icon, OK alone
    // After the failure the combo has no items.
    EXPECT_EQ(combo.count(), 0);
}

// ---------------------------------------------------------------------------
// Form switches

class FormaTest : public ::testing::Test, ConAplicacion {
protected:
    // Builds one widget of each kind the helpers handle, all children of forma through one layout.
    // vTres and vCuatro sit in an explicit button group apart from vUno and vDos, so llena can
    // check vDos and vCuatro together.
    FormaTest()
    {
        auto* layout = new QVBoxLayout(&forma);
        const auto pon = [&](QWidget* w, const char* nombre) {
            w->setObjectName(QLatin1String(nombre));
            layout->addWidget(w);
        };
        pon(vNombre = new QLineEdit, "vNombre");
        pon(vDescuento = new CalcEdit, "vDescuento");
        pon(vNotas = new QPlainTextEdit, "vNotas");
        pon(vActivo = new QCheckBox(QStringLiteral("Activo")), "vActivo");
        pon(vUno = new QRadioButton(QStringLiteral("Uno")), "vUno");
        pon(vDos = new QRadioButton(QStringLiteral("Dos")), "vDos");
        pon(vTres = new QRadioButton(QStringLiteral("Tres")), "vTres");
        pon(vCuatro = new QRadioButton(QStringLiteral("Cuatro")), "vCuatro");
        pon(vFecha = new QDateEdit(QDate(2020, 1, 2)), "vFecha");
        pon(vLista = new QComboBox, "vLista");
        pon(vEditable = new QComboBox, "vEditable");
        pon(vMoneda = new LookupCombo, "vMoneda");
        pon(vCelda = new LookupCombo, "vCelda");
        pon(cxClaves = new DataGrid, "cxClaves");

        auto* grupo = new QButtonGroup(&forma);
        grupo->addButton(vTres);
        grupo->addButton(vCuatro);
        vLista->addItems({QStringLiteral("A"), QStringLiteral("B")});
        vEditable->setEditable(true);
        vEditable->addItems({QStringLiteral("X"), QStringLiteral("Y")});

        // Both lookup combos read the same two rows. vCelda's empty value is a null variant, so
        // once cleared it reads null instead of -1.
        mMonedas = new MemTable(&forma);
        mMonedas->setObjectName(QStringLiteral("mMonedas"));
        mMonedas->addField(QStringLiteral("ID"), FieldType::Integer);
        mMonedas->addField(QStringLiteral("NOMBRE"), FieldType::String, 20);
        mMonedas->open();
        mMonedas->appendRecord({1, QStringLiteral("Peso")});
        mMonedas->appendRecord({2, QStringLiteral("Dólar")});
        vMoneda->setLookup(mMonedas, QStringLiteral("ID"), QStringLiteral("NOMBRE"));
        vCelda->setLookup(mMonedas, QStringLiteral("ID"), QStringLiteral("NOMBRE"));
        vCelda->setEmptyValue(QVariant());

        mClaves = new MemTable(&forma);
        mClaves->addField(QStringLiteral("CLAVE"), FieldType::String, 20);
        mClaves->open();
        mClaves->appendRecord({QStringLiteral("TOR-038")});
        // The grid shows mClaves through a model with one writable column, so the cell flag and
        // the Insert key both follow HabilitaControles.
        modelo = new MemTableModel(mClaves, &forma);
        GridColumn clave;
        clave.field = QStringLiteral("CLAVE");
        clave.readOnly = false;
        modelo->setColumns({clave});
        cxClaves->setMemModel(modelo);

        // A table with no fields, never opened; clearing must leave it closed.
        sinCampos = new MemTable(&forma);
    }

    // Puts a non-empty value in every control so that clearing each one shows.
    void llena()
    {
        vNombre->setText(QStringLiteral("Tornillo"));
        vDescuento->setValue(12.5);
        vNotas->setPlainText(QStringLiteral("Notas"));
        vActivo->setChecked(true);
        vDos->setChecked(true);
        vCuatro->setChecked(true);
        vLista->setCurrentIndex(1);
        vMoneda->setValue(2);
        vCelda->setValue(1);
    }

    // Reads the model's editable flag for a cell, which HabilitaControles switches on and off.
    bool editable(const QModelIndex& i) const { return modelo->flags(i) & Qt::ItemIsEditable; }

    ScriptedPresenter mensajes;
    QWidget forma;
    QLineEdit* vNombre;
    CalcEdit* vDescuento;
    QPlainTextEdit* vNotas;
    QCheckBox* vActivo;
    QRadioButton *vUno, *vDos, *vTres, *vCuatro;
    QDateEdit* vFecha;
    QComboBox *vLista, *vEditable;
    LookupCombo *vMoneda, *vCelda;
    DataGrid* cxClaves;
    MemTable *mMonedas, *mClaves, *sinCampos;
    MemTableModel* modelo;
};

TEST_F(FormaTest, HabilitaControlesSwitchesEveryKind)
{
    const QModelIndex celda = modelo->index(0, 0);
    ASSERT_TRUE(editable(celda));

    // Read-only runs first, so the second pass proves the switch back to editable.
    for (const bool habilitar : {false, true}) {
        HabilitaControles(forma, habilitar);
        SCOPED_TRACE(habilitar ? "habilitar" : "deshabilitar");
        EXPECT_EQ(vNombre->isReadOnly(), !habilitar);
        EXPECT_EQ(vDescuento->isReadOnly(), !habilitar);
        EXPECT_EQ(vNotas->isReadOnly(), !habilitar);
        EXPECT_EQ(vMoneda->isReadOnly(), !habilitar);
        EXPECT_EQ(vCelda->isReadOnly(), !habilitar);
        for (QWidget* w : std::initializer_list<QWidget*>{vUno, vDos, vFecha})
            EXPECT_EQ(w->isEnabled(), habilitar) << w->objectName().toStdString();
        // Check boxes are read-only, not greyed out.
        EXPECT_TRUE(vActivo->isEnabled());
        // The read-only state lives in the "soloLectura" property instead of the enabled flag.
        EXPECT_EQ(vActivo->property("soloLectura").toBool(), !habilitar);
        // Read-only controls stay enabled, so they can still be read and copied.
        EXPECT_TRUE(vNombre->isEnabled());
        EXPECT_TRUE(vMoneda->isEnabled());
        EXPECT_EQ(editable(celda), habilitar);
        EXPECT_EQ(cxClaves->isEditingAllowed(), habilitar);
        // Insert adds a row only where rows may be added.
        const int filas = mClaves->recordCount();
        // Insert is sent straight to the grid. cancel then drops any pending row, so each pass
        // starts from the same count.
        QKeyEvent insertar(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
        QCoreApplication::sendEvent(cxClaves, &insertar);
        EXPECT_EQ(mClaves->recordCount(), habilitar ? filas + 1 : filas);
        mClaves->cancel();
        // Parts of other controls are left to them, plain lists are no data.
        EXPECT_FALSE(vEditable->lineEdit()->isReadOnly());
        EXPECT_TRUE(vLista->isEnabled());
    }
    EXPECT_EQ(mensajes.count(), 0);
}

TEST_F(FormaTest, ReadOnlyCheckBoxKeepsItsStateAndLooksEnabled)
{
    vActivo->setChecked(true);
    auto espacio = [this] {
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent e(t, Qt::Key_Space, Qt::NoModifier);
            QCoreApplication::sendEvent(vActivo, &e);
        }
    };
    // While read-only, a click and a space press must leave the box checked and not greyed out.
    HabilitaControles(forma, false);
    const QPoint centro = vActivo->rect().center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent clic(t, centro, vActivo->mapToGlobal(centro), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(vActivo, &clic);
    }
    espacio();
    EXPECT_TRUE(vActivo->isChecked());
    EXPECT_TRUE(vActivo->isEnabled());  // not greyed out

    HabilitaControles(forma, true);
    // Once editable again, the same space press toggles the box off.
    espacio();
    EXPECT_FALSE(vActivo->isChecked());
}

TEST_F(FormaTest, ReadOnlyLookupComboRefusesTheKeyboard)
{
    vMoneda->setValue(1);
    HabilitaControles(forma, false);
    vMoneda->setFocus();
    // Down would move to the next row. While read-only the value stays 1; when editable it becomes
    // 2.
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(vMoneda, &abajo);
    EXPECT_EQ(vMoneda->value().toInt(), 1);

    HabilitaControles(forma, true);
    QCoreApplication::sendEvent(vMoneda, &abajo);
    EXPECT_EQ(vMoneda->value().toInt(), 2);
}

TEST_F(FormaTest, LimpiaControlesEmptiesEveryKind)
{
    llena();
    // LimpiaControles sets date edits to the current time, so the check allows a second either
    // way.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    LimpiaControles(forma);

    EXPECT_TRUE(vNombre->text().isEmpty());
    EXPECT_TRUE(vDescuento->text().isEmpty());
    EXPECT_EQ(vDescuento->value(), 0.0);
    EXPECT_TRUE(vNotas->toPlainText().isEmpty());
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{vActivo, vUno, vDos, vTres, vCuatro})
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
    EXPECT_EQ(vLista->currentIndex(), -1);
    EXPECT_EQ(vMoneda->value(), QVariant(-1));
    EXPECT_EQ(vMoneda->currentIndex(), -1);
    EXPECT_TRUE(vCelda->value().isNull());
    EXPECT_GE(vFecha->dateTime(), antes);
    EXPECT_LE(vFecha->dateTime(), QDateTime::currentDateTime().addSecs(1));

    // Memory tables that have fields are emptied, and stay usable.
    EXPECT_TRUE(mMonedas->isOpen());
    EXPECT_EQ(mMonedas->totalCount(), 0);
    EXPECT_EQ(mClaves->totalCount(), 0);
    EXPECT_EQ(modelo->rowCount(), 0);
    // A table with no fields is not opened by the clearing.
    EXPECT_FALSE(sinCampos->isOpen());
    // A row added after the clearing appears in the model, so the table stayed open and the model
    // attached.
    mClaves->appendRecord({QStringLiteral("NUEVA")});
    EXPECT_EQ(modelo->rowCount(), 1);

    // The exclusive groups still work afterwards.
    vTres->setChecked(true);
    // Checking vCuatro after vTres unchecks vTres: the group stays exclusive even after every
    // button was cleared.
    vCuatro->setChecked(true);
    EXPECT_FALSE(vTres->isChecked());
    EXPECT_EQ(mensajes.count(), 0);
}
