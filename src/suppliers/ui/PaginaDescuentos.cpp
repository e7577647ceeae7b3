/*
 * Builds the supplier editor's discount page: three group boxes, one per kind of policy, each
 * listing its headers by name with Abrir, Nuevo and Eliminar buttons. m_clases describes each
 * kind; index 0 is per article, 1 promotional and 2 volume. The nine button handlers and the
 * grids' row activation pick a kind by that index. abre and nueva give a dialog copies of the
 * detail tables and copy them back only when it is accepted in edit mode. aplicaModo sets
 * m_edicion, which gates every change.
 */
#include "suppliers/ui/PaginaDescuentos.h"

#include "suppliers/PoliticasProveedor.h"

#include "catalog/ui/ControlesEditor.h"
#include "platform/MemTableModel.h"
#include "platform/MessagePresenter.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ModalRunner.h"
#include "suppliers/ui/TfPolArtProv.h"
#include "suppliers/ui/TfPolPromProv.h"
#include "suppliers/ui/TfPolPromVol.h"
#include "util/Util.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ControlesEditor;

// One kind of policy as the page handles it.
struct PaginaDescuentos::Clase {
    TablaPoliticas cabecera;
    // The header field holding the policy's identifier: read in abre and set on the appended row
    // in nueva.
    QString campoId;
    // Tables handed to the dialog whole besides its details; only the per-article kind gets
    // mPrecios.
    std::vector<TablaPoliticas> completas;
    QString sinPoliticas;
    // Makes the kind's dialog with the given parent; the page owns the result only while abre or
    // nueva runs.
    std::function<std::unique_ptr<TfPoliticaProveedor>(QWidget*)> crea;
};

namespace {

// The hourglass while a dialog is made and filled.
class Reloj {
public:
    // The cursor is restored on destruction, so it comes back even if making or filling the dialog
    // throws. Copying is deleted so that one override is never restored twice.
    Reloj() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Reloj() { QApplication::restoreOverrideCursor(); }
    Reloj(const Reloj&) = delete;
    Reloj& operator=(const Reloj&) = delete;
};

} // namespace

PaginaDescuentos::PaginaDescuentos(PoliticasProveedor& politicas, QWidget* parent)
    : QWidget(parent)
    , m_politicas(politicas)
{
    setObjectName(QStringLiteral("tabDescuentos"));
    using T = TablaPoliticas;
    // Turns a plain function pointer into a factory returning unique_ptr. The unary + below
    // converts each captureless lambda into such a pointer.
    auto hace = [](auto* dialogo) {
        return [dialogo](QWidget* padre) { return std::unique_ptr<TfPoliticaProveedor>(dialogo(padre)); };
    };
    m_clases.push_back(
        std::make_unique<Clase>(Clase {T::PolitArt,
                                       QStringLiteral("POLITICA_PRECIOS_PROV_ID"),

                                       {T::Precios},
                                       QStringLiteral("El proveedor no tiene políticas de descuento por artículo."),
                                       hace(+[](QWidget* p) -> TfPoliticaProveedor* { return new TfPolArtProv(p); })}));
    m_clases.push_back(std::make_unique<Clase>(
        Clase {T::PolitPromo,
               QStringLiteral("pol_dscto_promo_prov_id"),

               {},
               QStringLiteral("El proveedor no tiene políticas de descuento por promoción."),
               hace(+[](QWidget* p) -> TfPoliticaProveedor* { return new TfPolPromProv(p); })}));
    m_clases.push_back(
        std::make_unique<Clase>(Clase {T::PolitVol,
                                       QStringLiteral("POL_DSCTO_VOL_PROV_ID"),

                                       {},
                                       QStringLiteral("El proveedor no tiene políticas de descuento por volumen."),
                                       hace(+[](QWidget* p) -> TfPoliticaProveedor* { return new TfPolPromVol(p); })}));

    auto* v = new QVBoxLayout(this);
    // grupo also stores the grid and the three buttons into the members passed by reference.
    gPolArt = grupo(QStringLiteral("Políticas de descuentos por artículo: "), "cxPolArt", &politicas.mPolitArt,
                    cxPolArt, {&bAbrirPolPre, &Button2, &Button3}, {"bAbrirPolPre", "Button2", "Button3"});
    gPolProm = grupo(QStringLiteral("Políticas de descuentos por promoción: "), "cxPolProm", &politicas.mPolitPromo,
                     cxPolProm, {&btnDescProm, &Button5, &Button6}, {"btnDescProm", "Button5", "Button6"});
    gPolVol = grupo(QStringLiteral("Políticas de descuentos por volumen: "), "cxPolVol", &politicas.mPolitVol, cxPolVol,
                    {&Button7, &Button8, &Button9}, {"Button7", "Button8", "Button9"});
    for (QGroupBox* g : {gPolArt, gPolProm, gPolVol})
        v->addWidget(g, 1);

    // Each button paired with its handler, for the loop of connections below.
    const std::pair<QPushButton*, void (PaginaDescuentos::*)()> acciones[]
        = {{bAbrirPolPre, &PaginaDescuentos::bAbrirPolPreClick},
           {Button2, &PaginaDescuentos::Button2Click},
           {Button3, &PaginaDescuentos::Button3Click},
           {btnDescProm, &PaginaDescuentos::btnDescPromClick},
           {Button5, &PaginaDescuentos::Button5Click},
           {Button6, &PaginaDescuentos::Button6Click},
           {Button7, &PaginaDescuentos::Button7Click},
           {Button8, &PaginaDescuentos::Button8Click},
           {Button9, &PaginaDescuentos::Button9Click}};
    for (const auto& [boton, accion] : acciones)
        connect(boton, &QPushButton::clicked, this, accion);
    // Activating a row opens its policy, as Abrir does.
    connect(cxPolArt, &DataGrid::rowActivated, this, &PaginaDescuentos::bAbrirPolPreClick);
    connect(cxPolProm, &DataGrid::rowActivated, this, &PaginaDescuentos::btnDescPromClick);
    connect(cxPolVol, &DataGrid::rowActivated, this, &PaginaDescuentos::Button7Click);
    // The page starts in view mode, with Nuevo and Eliminar disabled.
    aplicaModo(false);
}

PaginaDescuentos::~PaginaDescuentos() = default;

QGroupBox* PaginaDescuentos::grupo(const QString& titulo, const char* lista, MemTable* tabla, DataGrid*& grid,
                                   std::vector<QPushButton**> botones, const std::vector<const char*>& nombres)
{
    auto* g = new QGroupBox(titulo, this);
    auto* h = new QHBoxLayout(g);
    // A single column, NOMBRE, 300 wide, so a header is picked by its name only.
    grid = ControlesEditor::grid(g, lista, *tabla, {columna("NOMBRE", QStringLiteral("Nombre"), 300, false)});
    grid->setEditingAllowed(false);
    grid->horizontalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    h->addWidget(grid, 1);
    auto* b = new QVBoxLayout;
    const QString textos[] = {QStringLiteral("Abrir"), QStringLiteral("Nuevo"), QStringLiteral("Eliminar...")};
    // botones and nombres are parallel lists; textos has three entries, so at most three buttons
    // are read.
    for (size_t i = 0; i < botones.size(); ++i) {
        *botones[i] = control<QPushButton>(g, nombres[i]);
        (*botones[i])->setText(textos[i]);
        (*botones[i])->setMinimumWidth(90);
        b->addWidget(*botones[i]);
    }
    b->addStretch();
    h->addLayout(b);
    return g;
}

void PaginaDescuentos::aplicaModo(bool edicion)
{
    m_edicion = edicion;
    // Only Nuevo and Eliminar follow the mode; Abrir stays enabled and opens read-only in view
    // mode.
    for (QPushButton* b : {Button2, Button3, Button5, Button6, Button8, Button9})
        b->setEnabled(edicion);
}

std::vector<MemTable*> PaginaDescuentos::tablas(const std::vector<TablaPoliticas>& cuales)
{
    std::vector<MemTable*> v;
    // The pointers keep the order of cuales.
    for (TablaPoliticas t : cuales)
        v.push_back(&m_politicas.tabla(t));
    return v;
}

void PaginaDescuentos::abre(const Clase& c)
{
    MemTable& h = m_politicas.tabla(c.cabecera);
    // No policies of this kind: the message is shown and no dialog is made.
    if (h.recordCount() == 0) {
        Mensaje(c.sinPoliticas, QStringLiteral("Aviso del sistema"), Msg::Info);
        return;
    }
    // With no current row, the first header is opened.
    if (h.currentRow() < 0)
        h.first();
    // Kept so the header can be found again after the dialog; the detail tables copied back may
    // move the cursor.
    const int row = h.currentRow();
    std::unique_ptr<TfPoliticaProveedor> d;
    {
        Reloj reloj;
        d = c.crea(this);
        // The dialog's ID filters its copied details to this policy.
        d->ID = h.asInteger(row, h.needField(c.campoId));
        // The price lists first: the header then chooses among them.
        d->cargaDetalles(tablas(detallesDe(c.cabecera)), tablas(c.completas));
        d->muestraEncabezado(h, row);
        d->preparaModo(m_edicion);
    }
    // In view mode nothing comes back.
    if (runModal(*d) != QDialog::Accepted || !m_edicion)
        return;
    // Details are copied back before the header is written.
    d->devuelveDetalles(tablas(detallesDe(c.cabecera)), tablas(c.completas));
    // If the header row is no longer found, the returned details stay but the header is not
    // re-edited.
    if (h.positionOf(row) < 0)
        return;
    // The header is edited and posted from the dialog's fields.
    h.setPosition(h.positionOf(row));
    h.edit();
    d->guardaEncabezado(h);
    h.post();
}

void PaginaDescuentos::nueva(const Clase& c)
{
    if (!m_edicion)
        return;
    // A cancelled policy never lends its identifier to the next one.
    const int id = m_politicas.nuevoIdPolitica(c.cabecera);
    std::unique_ptr<TfPoliticaProveedor> d;
    {
        Reloj reloj;
        d = c.crea(this);
        // The new policy's rows in the dialog carry this negative identifier until the save
        // replaces it.
        d->ID = id;
        d->cargaDetalles(tablas(detallesDe(c.cabecera)), tablas(c.completas));
        d->nuevaPolitica();
        d->preparaModo(true);
    }
    if (runModal(*d) != QDialog::Accepted)
        return;
    // The accepted details come back first, carrying the temporary identifier the new header gets
    // next.
    d->devuelveDetalles(tablas(detallesDe(c.cabecera)), tablas(c.completas));
    MemTable& h = m_politicas.tabla(c.cabecera);
    h.append();
    h.fieldByName(c.campoId).setInteger(id);
    // Without an idProveedor callback, the header's supplier is 0.
    h.fieldByName(QStringLiteral("PROVEEDOR_ID")).setInteger(idProveedor ? idProveedor() : 0);
    d->guardaEncabezado(h);
    h.post();
}

void PaginaDescuentos::elimina(const Clase& c)
{
    if (!m_edicion)
        return;
    MemTable& h = m_politicas.tabla(c.cabecera);
    if (h.recordCount() == 0) {
        Mensaje(c.sinPoliticas, QStringLiteral("Aviso del sistema"), Msg::Info);
        return;
    }
    // Without a current row there is nothing to delete, and no question is asked.
    if (h.currentRow() < 0)
        return;
    // Its detail rows stay behind; the save writes only the rows of the
    // policies still listed.
    if (Mensaje(QStringLiteral("¿Desea eliminar la política?"), QStringLiteral("Confirmar"), Msg::Question) == Msg::Yes)
        h.deleteRecord();
}

void PaginaDescuentos::bAbrirPolPreClick()
{
    // Kind 0: per-article policies.
    abre(*m_clases[0]);
}

void PaginaDescuentos::Button2Click()
{
    nueva(*m_clases[0]);
}

void PaginaDescuentos::Button3Click()
{
    elimina(*m_clases[0]);
}

void PaginaDescuentos::btnDescPromClick()
{
    // Kind 1: promotional policies.
    abre(*m_clases[1]);
}

void PaginaDescuentos::Button5Click()
{
    nueva(*m_clases[1]);
}

void PaginaDescuentos::Button6Click()
{
    elimina(*m_clases[1]);
}

void PaginaDescuentos::Button7Click()
{
    // Kind 2: volume policies.
    abre(*m_clases[2]);
}

void PaginaDescuentos::Button8Click()
{
    nueva(*m_clases[2]);
}

void PaginaDescuentos::Button9Click()
{
    elimina(*m_clases[2]);
}
