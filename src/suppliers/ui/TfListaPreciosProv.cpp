/*
 * A small dialog that asks for the name of a new price list. Accepting runs FormCloseQuery through
 * done. FormCloseQuery trims the name, puts the trimmed text back into the box, and refuses the
 * name if it is empty or already appears in the Nombre column of mPreciosTemp.
 */
#include "suppliers/ui/TfListaPreciosProv.h"

#include "catalog/ui/ControlesEditor.h"
#include "platform/MemTable.h"
#include "platform/MessagePresenter.h"
#include "util/Util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ControlesEditor;

TfListaPreciosProv::TfListaPreciosProv(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TfListaPreciosProv"));
    setWindowTitle(QStringLiteral("Lista de precios"));
    auto* v = new QVBoxLayout(this);
    auto* fila = new QHBoxLayout;
    // As long as the column that stores it.
    vNombre = texto(this, "vNombre", 50);
    fila->addWidget(etiqueta(this, QStringLiteral("Nombre:"), vNombre));
    fila->addWidget(vNombre, 1);
    v->addLayout(fila);
    v->addStretch();
    v->addLayout(botonesAceptar(this, Aceptar, Cancelar));
    Aceptar->setDefault(true);
    // The width is 360 and the height is what the layout asks for; fixing that size stops the user
    // from resizing the dialog.
    resize(360, sizeHint().height());
    setFixedSize(size());
}

QString TfListaPreciosProv::nombre() const
{
    return vNombre->text().trimmed();
}

bool TfListaPreciosProv::FormCloseQuery()
{
    const QString aviso = QStringLiteral("Aviso del sistema");
    const QString n = nombre();
    // The box then shows exactly the text that is checked and later read through nombre().
    vNombre->setText(n);
    // A list without a name could not be told apart nor chosen.
    if (EsVacio(n)) {
        Mensaje(QStringLiteral("El nombre de la lista de precios no ha sido indicado"), aviso, Msg::Info);
        vNombre->setFocus();
        return false;
    }
    // With no table set, only the empty-name check applies.
    if (mPreciosTemp) {
        const int f = mPreciosTemp->needField(QStringLiteral("Nombre"));
        for (int pos = 0; pos < mPreciosTemp->recordCount(); ++pos)
            if (mPreciosTemp->asString(mPreciosTemp->rowAt(pos), f) == n) {
                Mensaje(QStringLiteral("El precio especificado ya existe"), aviso, Msg::Info);
                vNombre->setFocus();
                return false;
            }
    }
    return true;
}

void TfListaPreciosProv::done(int r)
{
    // Only an accept is checked; Cancel or Esc always closes. Returning without calling
    // QDialog::done keeps the dialog open on the field that failed.
    if (r == QDialog::Accepted && !FormCloseQuery())
        return;
    QDialog::done(r);
}
