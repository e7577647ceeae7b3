/*
 * Builds and drives the custom attribute page. construye deletes any earlier widgets and places
 * one label and one input per attribute at fixed rows, on a content widget inside a scroll area.
 * alinea then lines the labels up on the widest one and narrows the fields to the viewport; the
 * viewport's resize filter calls it again. muestra and lee move values between the attributes and
 * the inputs by index, so both need construye to have run on the same attribute list. lee leaves a
 * text field's stored value alone while its text is as shown.
 */
#include "catalog/ui/AtributosForma.h"

#include "catalog/AtributosCatalogo.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/TypingLimit.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The earliest date the pickers accept; the special value text shows it blank, and lee reads it
// back as no date.
const QDate FechaCero(1899, 12, 30);

} // namespace

AtributosForma::AtributosForma(AtributosCatalogo& atributos, QWidget* pagina)
    : QObject(pagina)
    , m_atributos(atributos)
{
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    ScrollBox = new QScrollArea(pagina);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setFrameShape(QFrame::NoFrame);
    m_contenido = new QWidget;
    ScrollBox->setWidget(m_contenido);
    // Not resizable: construye and alinea set the content's size themselves.
    ScrollBox->setWidgetResizable(false);
    ScrollBox->viewport()->installEventFilter(this);
    layout->addWidget(ScrollBox);
}

bool AtributosForma::eventFilter(QObject* watched, QEvent* event)
{
    // The column is fitted to the box once it has its real width.
    if (watched == ScrollBox->viewport() && event->type() == QEvent::Resize)
        alinea();
    // Returning false lets the viewport handle its own resize as well.
    return false;
}

void AtributosForma::construye()
{
    // Rebuilding deletes the previous labels and fields, so construye may run again for another
    // attribute list.
    qDeleteAll(ListaE);
    qDeleteAll(ListaV);
    ListaE.clear();
    ListaV.clear();
    m_anchos.clear();
    m_mostrados.clear();
    // Rows start 5 pixels down and are 26 pixels apart.
    int y = 5;
    for (const Atributo& a : m_atributos.lista()) {
        QWidget* campo = nullptr;
        switch (a.Tipo.unicode()) {
        case 'C': {
            auto* e = new QLineEdit(m_contenido);
            // The limit holds what is typed: a longer stored value shows whole.
            limitTyping(e, std::max(1, a.Longitud));
            // 18 pixels per character: a length of 10 gives a field 180 wide and 22 high.
            e->resize(18 * std::max(1, a.Longitud), 18 + 4);
            campo = e;
            break;
        }
        case 'F': {
            auto* f = new QDateEdit(m_contenido);
            f->setCalendarPopup(true);
            f->setMinimumDate(FechaCero);
            f->setSpecialValueText(QStringLiteral(" "));
            f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            f->resize(110, 22);
            campo = f;
            break;
        }
        case 'N': {
            auto* n = new CalcEdit(m_contenido);
            n->setDecimals(a.Escala);
            if (a.Maximo > 0)
                limitTyping(n, a.Maximo);
            n->setAlignment(Qt::AlignRight);
            n->resize(120, 22);
            campo = n;
            break;
        }
        // Any other type, S included, becomes a check box.
        default: {
            campo = new QCheckBox(m_contenido);
            break;
        }
        }
        campo->setObjectName(QStringLiteral("Libre_") + a.Columna);
        auto* etiqueta = new QLabel(a.etiqueta(), m_contenido);
        etiqueta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        etiqueta->adjustSize();
        // The label of a check-box row sits 2 pixels down and the others 4, to line up with the
        // field.
        etiqueta->move(5, y + (a.Tipo == QLatin1Char('S') ? 2 : 4));
        campo->move(150, y);
        // The width before fitting is kept, so alinea can widen a field again when the box grows.
        m_anchos.push_back(campo->width());
        m_mostrados.emplace_back();
        ListaE.push_back(etiqueta);
        ListaV.push_back(campo);
        y += 26;
    }
    // Three attributes give y = 83 and a content height of 88.
    m_contenido->resize(ScrollBox->viewport()->width(), y + 5);
    alinea();
}

void AtributosForma::alinea()
{
    int borde = 0;
    for (QLabel* l : ListaE)
        borde = std::max(borde, l->width());
    // Labels are right-aligned to this edge and fields start 10 pixels past it. With a widest
    // label of 95 and a viewport of 400, borde is 100 and limite 285. A 180-wide field keeps 180,
    // a 360-wide one shrinks to 285, and none goes under 40.
    borde += 5;
    const int ancho = ScrollBox->viewport()->width();
    const int limite = ancho - borde - 15;
    for (size_t i = 0; i < ListaE.size(); ++i) {
        QLabel* l = ListaE[i];
        QWidget* v = ListaV[i];
        l->move(borde - l->width(), l->y());
        v->move(borde + 10, v->y());
        if (m_anchos.size() > i)
            v->resize(std::min(m_anchos[i], std::max(40, limite)), v->height());
    }
    m_contenido->resize(ancho, m_contenido->height());
}

void AtributosForma::muestra()
{
    const auto& lista = m_atributos.lista();
    for (size_t i = 0; i < lista.size() && i < ListaV.size(); ++i) {
        const Atributo& a = lista[i];
        QWidget* w = ListaV[i];
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // The number check comes first, so a number field gets its value with its decimals
            // rather than as plain text.
            if (auto* n = qobject_cast<CalcEdit*>(w))
                n->setValue(a.Valor.toDouble());
            else
                e->setText(a.Valor.toString());
            // The shown text is kept for lee, so that an untouched value can be told apart.
            if (i < m_mostrados.size())
                m_mostrados[i] = e->text();
        } else if (auto* f = qobject_cast<QDateEdit*>(w))
            f->setDate(a.Valor.toDate().isValid() ? a.Valor.toDate() : FechaCero);
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            c->setChecked(a.Valor.toBool());
    }
}

void AtributosForma::lee()
{
    auto& lista = m_atributos.lista();
    for (size_t i = 0; i < lista.size() && i < ListaV.size(); ++i) {
        Atributo& a = lista[i];
        QWidget* w = ListaV[i];
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // A value left as shown keeps what was stored, whole.
            if (i < m_mostrados.size() && e->text() == m_mostrados[i])
                continue;
            if (auto* n = qobject_cast<CalcEdit*>(w))
                a.Valor = n->value();
            else
                a.Valor = e->text();
        } else if (auto* f = qobject_cast<QDateEdit*>(w))
            a.Valor = f->date() <= FechaCero ? QDate() : f->date();
        else if (auto* c = qobject_cast<QCheckBox*>(w))
            a.Valor = c->isChecked();
    }
}

void AtributosForma::habilita(bool editable)
{
    for (QWidget* w : ListaV) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(!editable);
        else
            w->setEnabled(editable); // date pickers and boxes are switched instead
    }
}
