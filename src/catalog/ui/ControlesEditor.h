#pragma once
// Building blocks of the editors' pages: a named control, a label with its
// buddy, a detail grid over a memory table and its columns.

#include "platform/MemTableModel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class DataGrid;
class FbQuery;
class LookupCombo;
class MemTable;
class QCheckBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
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

// A text box of at most largo characters.
QLineEdit* texto(QWidget* padre, const char* nombre, int largo);
// A lookup list showing the Nombre of tabla's rows (when given); long names
// do not widen it past the fields beside it.
LookupCombo* lista(QWidget* padre, const char* nombre, MemTable* tabla = nullptr,
                   const QString& id = QStringLiteral("ID"));
QCheckBox* casilla(QWidget* padre, const char* nombre, const QString& texto);
// A list of fixed rows (ID, Nombre); the fields are made on the first call
// when the table has none.
void llenaFija(MemTable& t, const std::vector<std::pair<QString, QString>>& filas, int largoNombre = 50);
// The key roles' table (ID, Nombre, Principal), and its rows as the select
// reads them, indexed by name.
void defineRoles(MemTable& roles);
void cargaRoles(FbQuery& q, const QStringList& select, MemTable& roles);
// An accounting account box (30 characters) with its list button, which
// runs elige.
QLineEdit* cajaCuenta(QWidget* padre, const char* nombre, std::function<void()> elige);
// The accounts list dialog over cuentas; an accepted choice goes into the
// box unless it is read-only.
void eligeCuenta(MemTable& cuentas, QLineEdit* caja);

} // namespace ControlesEditor
