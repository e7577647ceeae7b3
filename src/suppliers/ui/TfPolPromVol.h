#pragma once
// The volume policy dialog: discounts from a minimum number of units,
// globally (a grid of its own), by group of lines, line and article; the
// same group, line or article once per number of units.

#include "suppliers/ui/TfPoliticaProveedor.h"

class TfPolPromVol : public TfPoliticaProveedor {
    Q_OBJECT
public:
    explicit TfPolPromVol(QWidget* parent = nullptr);
    ~TfPolPromVol() override;

    DataGrid* cxGrid3; // the global discounts
    MemTable mGlobal;

    std::vector<MemTable*> tablasDialogo() override;

protected:
    bool validaRenglones() override;
};
