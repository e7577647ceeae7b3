#pragma once
// The per-article policy dialog: a general discount on one of the supplier's
// price lists, with discounts by group of lines, line and article.

#include "suppliers/ui/TfPoliticaProveedor.h"

class CalcEdit;
class LookupCombo;
class QAction;

class TfPolArtProv : public TfPoliticaProveedor {
    Q_OBJECT
public:
    explicit TfPolArtProv(QWidget* parent = nullptr);

    LookupCombo* vListaPrecios;
    CalcEdit* vDescGral;
    QAction* NuevaListadePrecios1;

    // The supplier's price lists (Nombre, ID_INTERNO).
    MemTable mPrecios;

    // A new policy starts on "Precio de última compra".
    void nuevaPolitica() override;
    // Only in edit mode is a new price list offered.
    void preparaModo(bool edit) override;
    void muestraEncabezado(const MemTable& encabezado, int row) override;
    void guardaEncabezado(MemTable& encabezado) const override;
    std::vector<MemTable*> tablasCompletas() override { return {&mPrecios}; }

    // "Nueva Lista de Precios": names a list that the policy may then use.
    void NuevaListadePrecios1Click();

protected:
    bool validaEncabezado() override;
};
