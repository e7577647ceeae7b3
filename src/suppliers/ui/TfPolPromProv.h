#pragma once
// The promotional policy dialog: a general discount without a price list,
// with discounts by group of lines, line and article.

#include "suppliers/ui/TfPoliticaProveedor.h"

class CalcEdit;

class TfPolPromProv : public TfPoliticaProveedor {
    Q_OBJECT
public:
    explicit TfPolPromProv(QWidget* parent = nullptr);

    CalcEdit* vDescGral;

    void muestraEncabezado(const MemTable& encabezado, int row) override;
    void guardaEncabezado(MemTable& encabezado) const override;
};
