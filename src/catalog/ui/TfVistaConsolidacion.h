#pragma once
// What a merge's save will do, shown before it: per referring table and
// column, the rows that move to the kept record, the rows dropped as
// repeats of its own and the rows added up into them, with the totals.
// Sortable by any column. The current line's table shows its rows below,
// each with the kept row it repeats, a page at a time.

#include "consolidacion/Consolidacion.h"

#include <QDialog>

class QLabel;
class RenglonesVistaPrevia;
class QStandardItemModel;
class QTableView;

class TfVistaConsolidacion : public QDialog {
    Q_OBJECT
public:
    TfVistaConsolidacion(const ResultadoConsolidacion& resultado, QWidget* parent = nullptr);

    QTableView* Tabla;
    QLabel* lbTotales;
    QStandardItemModel* Modelo;
    RenglonesVistaPrevia* Detalle;
};
