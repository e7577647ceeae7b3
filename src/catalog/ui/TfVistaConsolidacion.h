#pragma once
// What a merge's save will do, shown before it: per referring table and
// column, the rows that move to the kept record and the rows dropped as
// repeats of its own, with the totals. Sortable by any column.

#include "consolidacion/Consolidacion.h"

#include <QDialog>

class QLabel;
class QStandardItemModel;
class QTableView;

class TfVistaConsolidacion : public QDialog {
    Q_OBJECT
public:
    TfVistaConsolidacion(const ResultadoConsolidacion& resultado, QWidget* parent = nullptr);

    QTableView* Tabla;
    QLabel* lbTotales;
    QStandardItemModel* Modelo;
};
