/*
 * Builds the street dialog from a table of six text boxes, each with its member, name, label and
 * maximum length. A key filter turns Enter in a box into a move to the next control. muestra and
 * lee copy a Domicilio into and out of the boxes in the same field order. edita runs a dialog that
 * lives for that call only, and copies the texts back only after an accepted, editable run.
 */
#include "catalog/ui/TfDomicilio.h"

#include "catalog/ui/ControlesEditor.h"
#include "platform/ui/ModalRunner.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ControlesEditor;

TfDomicilio::TfDomicilio(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfDomicilio"));
    setWindowTitle(QStringLiteral("Domicilio"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    // Each entry gives the member to set, then the object name, the label text (read as UTF-8 for
    // the accented letters) and the maximum length.
    const std::pair<QLineEdit**, std::tuple<const char*, const char*, int>> cajas[]
        = {{&vCalle, {"vCalle", "Calle:", 100}},
           {&vNoExt, {"vNoExt", "No. exterior:", 10}},
           {&vNoInt, {"vNoInt", "No. interior:", 10}},
           {&vColonia, {"vColonia", "Colonia:", 100}},
           {&vPoblacion, {"vPoblacion", "Población:", 100}},
           {&vReferencia, {"vReferencia", "Referencia:", 100}}};
    for (const auto& [caja, datos] : cajas) {
        const auto& [nombre, texto, largo] = datos;
        *caja = ControlesEditor::texto(this, nombre, largo);
        (*caja)->installEventFilter(this);
        f->addRow(etiqueta(this, QString::fromUtf8(texto), *caja), *caja);
    }
    // The street box sets the form's width, which setFixedSize below then freezes.
    vCalle->setMinimumWidth(320);
    v->addLayout(f);
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    Button1 = control<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("Aceptar"));
    Button2 = control<QPushButton>(this, "Button2");
    Button2->setText(QStringLiteral("Cancelar"));
    botones->addWidget(Button1);
    botones->addWidget(Button2);
    v->addLayout(botones);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Fixed at the laid-out size hint, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

bool TfDomicilio::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in a box moves on to the next control.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            // Returning true consumes the key, so the box never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfDomicilio::muestra(const Domicilio& d)
{
    vCalle->setText(d.nombreCalle);
    vNoExt->setText(d.numExterior);
    vNoInt->setText(d.numInterior);
    vColonia->setText(d.colonia);
    vPoblacion->setText(d.poblacion);
    vReferencia->setText(d.referencia);
}

Domicilio TfDomicilio::lee() const
{
    // The brace order must follow Domicilio's member order: street, outside number, inside number,
    // neighbourhood, locality, reference.
    return {vCalle->text(), vNoExt->text(), vNoInt->text(), vColonia->text(), vPoblacion->text(), vReferencia->text()};
}

void TfDomicilio::soloLectura(bool on)
{
    for (QLineEdit* e : {vCalle, vNoExt, vNoInt, vColonia, vPoblacion, vReferencia})
        e->setReadOnly(on);
}

bool TfDomicilio::edita(QWidget* parent, Domicilio& d, bool soloLectura)
{
    // d is changed only after an accepted run that was not read-only; on Cancel, closing or a
    // read-only run it keeps its old values.
    TfDomicilio dialogo(parent);
    dialogo.soloLectura(soloLectura);
    dialogo.muestra(d);
    // A read-only street only shows: nothing is taken back from it.
    if (runModal(dialogo) != QDialog::Accepted || soloLectura)
        return false;
    d = dialogo.lee();
    return true;
}
