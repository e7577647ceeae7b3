#pragma once
// The lookup list dialog: the rows of a memory table in a read-only grid,
// searched as the user types in one of its columns. On OK the table's
// cursor is on the chosen row.

#include <QDialog>
#include <QStringList>

class DataGrid;
class MemTable;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TFLista : public QDialog {
    Q_OBJECT
public:
    enum Resultado { Aceptada = 1, Cancelada = 2 };

    // Columnas: one description per column, "Campo,Indice,Titulo,Ancho" (empty
    // Indice: the field itself, "-": not searchable; empty Titulo: the
    // field; empty or 0 Ancho: 100). Throws on a description without four parts or
    // with a width that is not a number.
    TFLista(MemTable& tabla, const QStringList& columnas, QWidget* parent = nullptr);

    DataGrid* Lista;
    QGroupBox* Busqueda;
    QButtonGroup* Opciones;
    QLineEdit* Busca;
    QPushButton* Aceptar;
    QPushButton* BitBtn2;

    QStringList lIndex;   // the Indice of every column
    QString CurrentField; // the search column's field
    int anchoTotal() const { return m_ancho; }

    void seleccionaOpcion(int opcion);
    void BuscaChange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MemTable& m_tabla;
    QStringList m_campos; // searched field of each option
    bool m_actualizar = false;
    int m_ancho = 0;
};

// Shows Tabla in the dialog captioned Titulo, starting with the search
// option Indice (below 0: the second option, or the only one). Answers
// TFLista::Aceptada or TFLista::Cancelada (also for no columns).
int MuestraLista(MemTable& Tabla, const QString& Titulo, const QString& Where, int Indice, const QStringList& Columnas);
