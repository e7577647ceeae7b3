/*
 * Loads lookup combos from catalogue tables and switches whole forms between editable and
 * read-only, or empties them. CargaCombo builds its select from the names it is given, fills Mem,
 * and then settles the combo's value in three steps where the later step wins. HabilitaControles
 * and LimpiaControles share recorreControles, which visits each descendant widget except those
 * nested inside combos, spin boxes, item views and calendars. It stops at the first error after
 * showing it with the widget's name. A check box becomes read-only through an event filter
 * installed once and switched by a dynamic property.
 */
#include "shared/ui/FuncionesForma.h"

#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/LookupCombo.h"
#include "shared/Funciones.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

#include <exception>
#include <functional>

namespace {

// The catalogue tables whose rows carry the default mark es_predet.
bool tieneRenglonPredeterminado(const QString& Tabla)
{
    // The name is compared in upper case, so "monedas" matches. Only these six tables have
    // es_predet added to the select; for any other table no default row is looked for.
    static const QStringList tablas{QStringLiteral("MONEDAS"),     QStringLiteral("CONDICIONES_PAGO"),
                                    QStringLiteral("CONDICIONES_PAGO_CP"), QStringLiteral("TIPOS_PROV"),
                                    QStringLiteral("CONCEPTOS_BA"), QStringLiteral("VIAS_EMBARQUE")};
    return tablas.contains(Tabla.toUpper());
}

} // namespace

void CargaCombo(LookupCombo& Combo, const QString& Tabla, const QString& CampoID, const QString& Where,
                const QVariant& Valor, FbQuery* Query, MemTable& Mem, const QString& CampoNombre)
{
    try {
        FbQuery& q = QueryCompartida(Query);
        // Mem is rebuilt before the combo is bound, so the combo always binds to a table of the
        // right shape even if the select fails.
        RehaceTablaLista(Mem, CampoID, CampoNombre, 50);
        // -1 is the empty value. LimpiaControles restores it, and passing Valor -1 leaves the box
        // empty.
        Combo.setEmptyValue(-1);
        Combo.setLookup(&Mem, CampoID, CampoNombre);

        const bool conPredeterminado = tieneRenglonPredeterminado(Tabla);
        // The text is built by plain concatenation, so CampoID, CampoNombre, Tabla and Where go
        // into the SQL as given. Where must be a whole clause, starting with WHERE.
        QStringList lineas{QStringLiteral("SELECT ") + CampoID + QStringLiteral(",") + CampoNombre};
        if (conPredeterminado)
            lineas.append(QStringLiteral(",es_predet"));
        lineas.append(QStringLiteral("FROM ") + Tabla);
        if (!Where.isEmpty())
            lineas.append(Where);
        lineas.append(QStringLiteral("ORDER BY ") + CampoNombre);
        q.close();
        q.setSql(lineas);
        q.execQuery();

        QVariant predeterminado;
        {
            MemUpdateScope carga(Mem);
            for (; !q.eof(); q.next()) {
                Mem.appendRecord({q.asVariant(0), q.asVariant(1)});
                // The flag is compared with "S" exactly; if several rows are flagged, the last one
                // read wins.
                if (conPredeterminado && q.asString(2) == QLatin1String("S"))
                    predeterminado = q.asVariant(0);
            }
        }
        q.close();

        // Worked example: rows 4 and 9 with 9 flagged and Valor Null give 4, then 9. With Valor
        // 12, the value ends at 12.
        if (!Mem.isEmpty()) {
            Mem.first();
            Combo.setValue(Mem.field(0).value());
        }
        // Worked example: 3 rows show 3 lines and 0 rows show 0. With 8 or more rows, the combo
        // keeps its own setting.
        if (Mem.recordCount() < 8)
            Combo.setMaxVisibleItems(Mem.recordCount());
        if (!predeterminado.isNull())
            Combo.setValue(predeterminado);
        if (!Valor.isNull())
            Combo.setValue(Valor);
    } catch (const std::exception& e) {
        MensajeSimple(TextoError(e));
    }
}

namespace {

// Widgets that are parts of another control (the line edit of a combo or a
// date picker, the editors and calendars inside grids) follow their owner.
bool esParteDeOtroControl(const QWidget* w, const QWidget* forma)
{
    // Only the parents are checked, up to forma, so a combo or a grid is itself visited while its
    // inner editor is not.
    for (const QWidget* p = w->parentWidget(); p && p != forma; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QCalendarWidget*>(p))
            return true;
    return false;
}

// Runs accion on every control of Forma, in creation order. The first error
// stops the walk and is shown with the control's name.
void recorreControles(QWidget& Forma, const std::function<void(QWidget&)>& accion)
{
    const QList<QWidget*> controles = Forma.findChildren<QWidget*>();
    for (QWidget* w : controles) {
        if (esParteDeOtroControl(w, &Forma))
            continue;
        try {
            accion(*w);
        } catch (const std::exception& e) {
            // "\r" puts the control's name on its own line above the error text.
            MensajeSimple(w->objectName() + QStringLiteral("\r") + TextoError(e));
            return;
        }
    }
}

void desmarca(QAbstractButton& boton)
{
    // An exclusive group (or the buttons' own exclusivity) would keep one
    // radio button checked.
    QButtonGroup* grupo = boton.group();
    // Exclusivity is switched off only for the uncheck and then restored to exactly what it was,
    // so grouped radio buttons can all be left unchecked.
    const bool grupoExclusivo = grupo && grupo->exclusive();
    const bool exclusivo = boton.autoExclusive();
    if (grupoExclusivo)
        grupo->setExclusive(false);
    boton.setAutoExclusive(false);
    boton.setChecked(false);
    boton.setAutoExclusive(exclusivo);
    if (grupoExclusivo)
        grupo->setExclusive(true);
}

// A check box has no read-only state of its own: while its property
// "soloLectura" is set it ignores the mouse, the space bar and its shortcut,
// and it stays enabled so that its state reads clearly (a disabled one is
// greyed out). Tab still moves through it.
class FiltroSoloLectura : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // When the property is false or missing, every event passes through unchanged.
        if (!o->property("soloLectura").toBool())
            return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Shortcut:
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int tecla = static_cast<QKeyEvent*>(e)->key();
            // Only Space and Select are eaten; Tab and other keys still reach the box.
            return tecla == Qt::Key_Space || tecla == Qt::Key_Select;
        }
        default:
            return false;
        }
    }
};

void ponSoloLectura(QCheckBox& marca, bool soloLectura)
{
    // The filter is installed only the first time, and it is found as a direct child. Later calls
    // only flip the property.
    if (!marca.findChild<FiltroSoloLectura*>(QString(), Qt::FindDirectChildrenOnly))
        marca.installEventFilter(new FiltroSoloLectura(&marca));
    marca.setProperty("soloLectura", soloLectura);
    // Enabled even when it was disabled before, so that its state stays legible.
    marca.setEnabled(true);
}

} // namespace

void HabilitaControles(QWidget& Forma, bool Habilitar)
{
    recorreControles(Forma, [Habilitar](QWidget& w) {
        // The first matching cast wins. QDateTimeEdit is a QAbstractSpinBox, so it is tested first
        // and gets enabled or disabled rather than made read-only. Plain QComboBox widgets are
        // left unchanged.
        if (auto* combo = qobject_cast<LookupCombo*>(&w))
            combo->setReadOnly(!Habilitar);
        else if (auto* grid = qobject_cast<DataGrid*>(&w)) {
            // Grids with no table bound are left as they are.
            if (grid->table())
                grid->setEditingAllowed(Habilitar);
        }
        else if (auto* edit = qobject_cast<QLineEdit*>(&w))
            edit->setReadOnly(!Habilitar);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(&w))
            memo->setReadOnly(!Habilitar);
        else if (auto* texto = qobject_cast<QTextEdit*>(&w))
            texto->setReadOnly(!Habilitar);
        else if (auto* marca = qobject_cast<QCheckBox*>(&w))
            ponSoloLectura(*marca, !Habilitar);
        else if (qobject_cast<QRadioButton*>(&w) || qobject_cast<QDateTimeEdit*>(&w))
            w.setEnabled(Habilitar);
        else if (auto* numero = qobject_cast<QAbstractSpinBox*>(&w))
            numero->setReadOnly(!Habilitar);
    });
}

void LimpiaControles(QWidget& Forma)
{
    recorreControles(Forma, [](QWidget& w) {
        // LookupCombo is tested before QComboBox so that lookup combos go to their own empty value
        // rather than to index -1.
        if (auto* combo = qobject_cast<LookupCombo*>(&w))
            combo->setValue(combo->emptyValue());
        else if (auto* lista = qobject_cast<QComboBox*>(&w))
            lista->setCurrentIndex(-1);
        else if (auto* edit = qobject_cast<QLineEdit*>(&w))
            edit->clear();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(&w))
            memo->clear();
        else if (auto* texto = qobject_cast<QTextEdit*>(&w))
            texto->clear();
        else if (qobject_cast<QCheckBox*>(&w) || qobject_cast<QRadioButton*>(&w))
            desmarca(static_cast<QAbstractButton&>(w));
        else if (auto* fecha = qobject_cast<QDateTimeEdit*>(&w))
            fecha->setDateTime(QDateTime::currentDateTime());
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(&w))
            real->setValue(0);
        else if (auto* entero = qobject_cast<QSpinBox*>(&w))
            entero->setValue(0);
    });
    // Memory tables are found among Forma's QObject descendants. Tables with no fields are
    // skipped, and the first failure is shown and ends the routine.
    for (MemTable* tabla : Forma.findChildren<MemTable*>()) {
        try {
            if (tabla->fieldCount() > 0) {
                tabla->close();
                tabla->open();
            }
        } catch (const std::exception& e) {
            MensajeSimple(tabla->objectName() + QStringLiteral("\r") + TextoError(e));
            return;
        }
    }
}
