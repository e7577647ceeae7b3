/*
 * Turns the shared policy dialog into the per-article kind. It opens on the Artículos tab and adds
 * a price-list lookup and a general discount to the header. The policy stores the list by its name
 * in NOMBRE_PRECIO_PROV and the discount in DESCUENTO. mPrecios holds the supplier's price lists;
 * tablasCompletas hands it to the base class, which copies it whole in and out. The context-menu
 * action adds a new list name to mPrecios, and the policy can then choose it.
 */
#include "suppliers/ui/TfPolArtProv.h"

#include "catalog/ui/ControlesEditor.h"
#include "platform/MessagePresenter.h"
#include "platform/ui/CalcEdit.h"
#include "platform/ui/LookupCombo.h"
#include "platform/ui/ModalRunner.h"
#include "suppliers/ui/TfListaPreciosProv.h"
#include "util/Util.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>

using namespace ControlesEditor;

namespace {

TfPoliticaProveedor::Clase definicion()
{
    TfPoliticaProveedor::Clase c;
    c.nombre = "TfPolArtProv";
    c.titulo = QStringLiteral("Política de descuentos por artículo");
    // Index 2 is the third tab added by the base constructor, Artículos.
    c.pestanaInicial = 2;
    return c;
}

} // namespace

TfPolArtProv::TfPolArtProv(QWidget* parent)
    : TfPoliticaProveedor(definicion(), parent)
{
    // Filled whole by cargaDetalles from the matching table in completas, because tablasCompletas
    // returns this table.
    defineTabla(TablaPoliticas::Precios, mPrecios);
    mPrecios.addIndex(QStringLiteral("iNombre"), QStringLiteral("Nombre"));
    mPrecios.setIndexName(QStringLiteral("iNombre"));

    vListaPrecios = control<LookupCombo>(this, "vListaPrecios");
    // The name is both the key and the text shown, so the value read back is the list's name, not
    // an ID.
    vListaPrecios->setLookup(&mPrecios, QStringLiteral("Nombre"), QStringLiteral("Nombre"));
    // An empty string stands for "no list", which validaEncabezado refuses.
    vListaPrecios->setEmptyValue(QString());
    // With ActionsContextMenu, a right-click shows the widget's actions; here that is only "Nueva
    // Lista de Precios".
    vListaPrecios->setContextMenuPolicy(Qt::ActionsContextMenu);
    NuevaListadePrecios1 = new QAction(QStringLiteral("Nueva Lista de Precios"), vListaPrecios);
    NuevaListadePrecios1->setObjectName(QStringLiteral("NuevaListadePrecios1"));
    vListaPrecios->addAction(NuevaListadePrecios1);
    vListaPrecios->setToolTip(QStringLiteral("Clic derecho: Nueva Lista de Precios"));
    connect(NuevaListadePrecios1, &QAction::triggered, this, &TfPolArtProv::NuevaListadePrecios1Click);
    vDescGral = control<CalcEdit>(this, "vDescGral");
    vDescGral->setAlignment(Qt::AlignRight);
    campoEnFila(m_cabecera, this, QStringLiteral("Lista de precio:"), vListaPrecios, FilaPropia, 0);
    campoEnFila(m_cabecera, this, QStringLiteral("Descuento general (%):"), vDescGral, FilaPropia, 2);
    resize(640, 500);
    setFixedSize(size());
}

void TfPolArtProv::nuevaPolitica()
{
    // The base sets the dates, clears validity and enables the policy before the list is
    // preselected.
    TfPoliticaProveedor::nuevaPolitica();
    vListaPrecios->preselect(PrecioUltimaCompra); // only when the supplier has that list
}

void TfPolArtProv::muestraEncabezado(const MemTable& h, int row)
{
    TfPoliticaProveedor::muestraEncabezado(h, row);
    // The money value becomes a double because the CalcEdit holds doubles; for example, a stored
    // 12.50 shows as 12.5.
    vListaPrecios->setValue(h.asString(row, h.needField(QStringLiteral("NOMBRE_PRECIO_PROV"))));
    vDescGral->setValue(h.asMoney(row, h.needField(QStringLiteral("DESCUENTO"))).toDouble());
}

void TfPolArtProv::guardaEncabezado(MemTable& h) const
{
    TfPoliticaProveedor::guardaEncabezado(h);
    // No choice is stored as an empty string.
    h.fieldByName(QStringLiteral("NOMBRE_PRECIO_PROV")).setString(vListaPrecios->value().toString());
    h.fieldByName(QStringLiteral("DESCUENTO")).setMoney(Currency::fromDouble(vDescGral->value()));
}

bool TfPolArtProv::validaEncabezado()
{
    // Called by the base FormCloseQuery after the name check and before any grid is checked.
    if (!EsVacio(vListaPrecios->value().toString()))
        return true;
    Mensaje(QStringLiteral("La lista de precios no ha sido indicada"), QStringLiteral("Aviso del sistema"), Msg::Info);
    vListaPrecios->setFocus();
    return false;
}

void TfPolArtProv::preparaModo(bool edit)
{
    TfPoliticaProveedor::preparaModo(edit);
    // The slot below also returns early in view mode, so it cannot add a list then even when
    // called directly.
    NuevaListadePrecios1->setEnabled(edit);
    vListaPrecios->setToolTip(edit ? QStringLiteral("Clic derecho: Nueva Lista de Precios") : QString());
}

void TfPolArtProv::NuevaListadePrecios1Click()
{
    if (!Edit)
        return;
    TfListaPreciosProv d(this);
    // The new name is checked for duplicates against the lists loaded here, including any added
    // earlier in this dialog.
    d.mPreciosTemp = &mPrecios;
    if (runModal(d) != QDialog::Accepted)
        return;
    // Offered in the list, not chosen by itself.
    const QVariant elegida = vListaPrecios->value();
    // The new list gets its name and a null second field. The choice saved just before is put back
    // after the append, so the combo's selection does not change.
    mPrecios.appendRecord({d.nombre(), QVariant()});
    vListaPrecios->setValue(elegida);
}
