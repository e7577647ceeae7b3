#pragma once
// "Historial de consolidaciones": every merge recorded in the company (who,
// when, from which machine, what, the counts, and whether it can still be
// undone), the counts per table and column of the one chosen, the export to
// CSV, and "Deshacer la consolidación..." (the preview, a confirmation, then
// the undo).

#include "consolidacion/HistorialConsolidaciones.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

class TfHistorialConsolidaciones : public QDialog {
    Q_OBJECT
public:
    // Empresa empty: the merges of every company.
    explicit TfHistorialConsolidaciones(HistorialConsolidaciones& Historial, const QString& Empresa = {},
                                        QWidget* parent = nullptr);

    QLabel* lResumen;
    QTableWidget* gConsolidaciones;
    QTableWidget* gConteos;
    QPushButton* bExportar;
    QPushButton* bDeshacer;
    QPushButton* bCerrar;

    // Where the CSV goes; by default asked with a save dialog (empty: cancelled).
    std::function<QString()> PideArchivo;

    void Carga();
    void bExportarClick();
    void bDeshacerClick();
    const std::vector<Consolidacion>& Lista() const { return m_lista; }

private:
    void muestraConteos(int Fila);
    void actualizaDeshacer();

    HistorialConsolidaciones& m_historial;
    QString m_empresa;
    std::vector<Consolidacion> m_lista;
};
