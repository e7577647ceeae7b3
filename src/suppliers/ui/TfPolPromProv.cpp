/*
 * Turns the shared policy dialog into the promotional kind. Its grids use the PGrupo, PLineas and
 * PArts tables, it has no units columns and no price list, and the only field it adds to the
 * header is the general discount stored in DESCUENTO.
 */
#include "suppliers/ui/TfPolPromProv.h"

#include "catalog/ui/ControlesEditor.h"
#include "platform/ui/CalcEdit.h"

#include <QGridLayout>
#include <QLabel>

using namespace ControlesEditor;

namespace {

TfPoliticaProveedor::Clase definicion()
{
    TfPoliticaProveedor::Clase c;
    c.nombre = "TfPolPromProv";
    c.titulo = QStringLiteral("Política de descuentos por promoción");
    c.grupos = TablaPoliticas::PGrupo;
    c.lineas = TablaPoliticas::PLineas;
    c.articulos = TablaPoliticas::PArts;
    return c;
}

} // namespace

TfPolPromProv::TfPolPromProv(QWidget* parent)
    : TfPoliticaProveedor(definicion(), parent)
{
    vDescGral = control<CalcEdit>(this, "vDescGral");
    vDescGral->setAlignment(Qt::AlignRight);
    campoEnFila(m_cabecera, this, QStringLiteral("Descuento general (%):"), vDescGral, FilaPropia, 0);
    resize(640, 500);
    setFixedSize(size());
}

void TfPolPromProv::muestraEncabezado(const MemTable& h, int row)
{
    TfPoliticaProveedor::muestraEncabezado(h, row);
    // Read after the base has shown the common fields; the money value goes to the CalcEdit as a
    // double.
    vDescGral->setValue(h.asMoney(row, h.needField(QStringLiteral("DESCUENTO"))).toDouble());
}

void TfPolPromProv::guardaEncabezado(MemTable& h) const
{
    TfPoliticaProveedor::guardaEncabezado(h);
    // The base writes the common fields first; the CalcEdit's double is turned back into money for
    // DESCUENTO.
    h.fieldByName(QStringLiteral("DESCUENTO")).setMoney(Currency::fromDouble(vDescGral->value()));
}
