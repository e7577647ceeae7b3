/*
 * Turns the shared policy dialog into the volume kind. Setting unidades adds minimum-units columns
 * to the three tab grids. The header gets a fourth grid over mGlobal, with discount and minimum
 * units. That grid is registered through agregaGrid, so it gets the same Enter walk, post-error
 * message and closing check as the others. tablasDialogo puts mGlobal first, so the editor's
 * tables are paired with it in that order. Accepting also needs at least one global row.
 */
#include "suppliers/ui/TfPolPromVol.h"

#include "catalog/ui/ControlesEditor.h"
#include "platform/MessagePresenter.h"
#include "platform/ui/DataGrid.h"
#include "util/Util.h"

#include <QGridLayout>
#include <QLabel>

using namespace ControlesEditor;

namespace {

TfPoliticaProveedor::Clase definicion()
{
    TfPoliticaProveedor::Clase c;
    c.nombre = "TfPolPromVol";
    c.titulo = QStringLiteral("Política de descuentos por volumen");
    c.unidades = true;
    c.grupos = TablaPoliticas::VGrupos;
    c.lineas = TablaPoliticas::VLineas;
    c.articulos = TablaPoliticas::VArts;
    return c;
}

} // namespace

TfPolPromVol::TfPolPromVol(QWidget* parent)
    : TfPoliticaProveedor(definicion(), parent)
{
    defineTabla(TablaPoliticas::Global, mGlobal);
    GridColumn descuento = columna("DESCUENTO", QStringLiteral("Descuento (%)"), 110);
    descuento.format = QStringLiteral(",0.00;-,0.00");
    GridColumn unidades = columna("Unidades", QStringLiteral("Unidades mínimas"), 120);
    unidades.format = QStringLiteral(",0.#####;-,0.#####");
    // Built with no columns; usaModelo then replaces its model with the policy model and these
    // columns.
    cxGrid3 = grid(this, "cxGrid3", mGlobal, {});
    usaModelo(cxGrid3, {oculta("POL_DSCTO_VOL_PROV_ID"), descuento, unidades});
    cxGrid3->setFixedHeight(96);
    auto* etiquetaGlobal = etiqueta(this, QStringLiteral("Descuento general:"), cxGrid3);
    m_cabecera->addWidget(etiquetaGlobal, FilaPropia, 0, Qt::AlignTop);
    m_cabecera->addWidget(cxGrid3, FilaPropia, 1, 1, 2);
    // There is no tab and no key field. completo therefore checks only the discount condition and
    // units above 0, and a refusal leaves the current tab as it is.
    GridPolitica global;
    global.grid = cxGrid3;
    global.columnas = {QStringLiteral("DESCUENTO"), QStringLiteral("Unidades")};
    global.campoFoco = QStringLiteral("Unidades");
    global.duplicado = QStringLiteral("Estas unidades ya se encuentran registradas.");
    global.incompleto = QStringLiteral("Indique el descuento general y sus unidades mínimas, o elimine el renglón "
                                       "(Ctrl + Supr).");
    global.pideUnidades = true;
    agregaGrid(global);
    resize(640, 560);
    setFixedSize(size());
}

TfPolPromVol::~TfPolPromVol()
{
    // The post-error handler set by agregaGrid captures this dialog; clearing it keeps it from
    // running while the dialog is torn down.
    mGlobal.setOnPostError(nullptr);
}

std::vector<MemTable*> TfPolPromVol::tablasDialogo()
{
    // cargaDetalles pairs these with the editor's tables by position. A table with no counterpart
    // at that position is filtered on the policy ID instead of copied.
    return {&mGlobal, &mAGrupo, &mALineas, &mAArts};
}

bool TfPolPromVol::validaRenglones()
{
    // Runs last in FormCloseQuery, after cierraRenglones has deleted empty rows. A global grid
    // left with no rows blocks the accept.
    if (mGlobal.recordCount() > 0)
        return true;
    Mensaje(QStringLiteral("El descuento general no ha sido indicado"), QStringLiteral("Aviso del sistema"), Msg::Info);
    cxGrid3->setFocus();
    return false;
}
