#pragma once
// The rows behind one line of a merge's preview: every row of a table the
// merge would move, drop, add up or delete, with the kept row a dropped or
// added-up row repeats beside it (and, added up, the kept row afterwards),
// a page at a time. The preview windows show it under their counts.

#include "consolidacion/Consolidacion.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

class RenglonesVistaPrevia : public QWidget {
    Q_OBJECT
public:
    static constexpr int PorPagina = 100;

    RenglonesVistaPrevia(std::vector<FilaVistaPrevia> filas, QWidget* parent = nullptr);

    // The first page of a table's rows (none: the panel empties).
    void muestra(const QString& tabla);
    void muestraPagina(int pagina);
    QString tabla() const { return m_tabla; }

    QLabel* lbRenglones;
    QTableView* Renglones;
    QStandardItemModel* ModeloRenglones;
    QPushButton* bAnteriores;
    QPushButton* bSiguientes;

private:
    std::vector<FilaVistaPrevia> m_filas;
    QString m_tabla;
    int m_pagina = 0;
};
