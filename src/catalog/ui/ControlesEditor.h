#pragma once
// Building blocks of the editors' pages: a named control, a label with its
// buddy, a detail grid over a memory table and its columns.

#include "platform/MemTableModel.h"

#include <QString>

#include <vector>

class DataGrid;
class MemTable;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace ControlesEditor {

// A control of kind W named nombre (the name checks and tests look for).
template <class W> W* control(QWidget* padre, const char* nombre)
{
    auto* w = new W(padre);
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

QLabel* etiqueta(QWidget* padre, const QString& texto, QWidget* de);
// An editable grid over tabla: rows 22 high, appending and deleting allowed,
// the last column stretched.
DataGrid* grid(QWidget* padre, const char* nombre, MemTable& tabla, std::vector<GridColumn> columnas);
GridColumn columna(const char* campo, const QString& titulo, int ancho, bool editable = true);
// A column showing the Nombre of tabla's row whose ID the field holds.
GridColumn lookup(const char* campo, const QString& titulo, int ancho, MemTable* tabla);
GridColumn oculta(const char* campo);
// The foot of a dialog: "Aceptar" and "Cancelar" on the right, closing it
// through accept() and reject().
QHBoxLayout* botonesAceptar(QDialog* dialogo, QPushButton*& aceptar, QPushButton*& cancelar);

} // namespace ControlesEditor
