#pragma once
// Building blocks of the editors' pages: a named control, a label with its
// buddy, a detail grid over a memory table and its columns.

#include "platform/MemTableModel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

class CalcEdit;
class DataGrid;
class FbQuery;
class LookupCombo;
class MemTable;
class QCheckBox;
class QDateEdit;
class QDialog;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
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
// A labelled field in a grid: the label at (fila, columna), the control beside
// it spanning ancho columns.
void campoEnFila(QGridLayout* g, QWidget* padre, const QString& texto, QWidget* control, int fila, int columna,
                 int ancho = 1);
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
// A right-aligned number box with these decimals, of at most largo
// characters when largo is given.
CalcEdit* numero(QWidget* padre, const char* nombre, int decimales, int largo = 0);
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

// A page named nombre with this title added to pages; returns its layout.
QVBoxLayout* pagina(QTabWidget* pages, const char* nombre, const QString& titulo, QWidget*& tab);
// The "General" page named nombre at the front of pages: the panel pGeneral
// over a grid of label and field pairs (returned), above what the page adds
// to the returned layout.
QVBoxLayout* paginaGeneral(QTabWidget* pages, const char* nombre, QWidget*& tab, QWidget*& panel, QGridLayout*& g);
// A row of check boxes across the grid's four columns.
void filaCasillas(QGridLayout* g, int fila, std::initializer_list<QCheckBox*> casillas);

// The name across the grid's first row, the two contacts on the second and
// the RFC under them, each with its label (the client's and the supplier's
// general page).
struct ControlesNombre {
    QLineEdit* vNombre = nullptr;
    QLineEdit* vCon1 = nullptr;
    QLineEdit* vCon2 = nullptr;
    QLineEdit* vRFC = nullptr;

    void construye(QWidget* padre, QGridLayout* g);
};

// The status with its suspension date and cause, on two rows of a general
// page's grid.
struct ControlesSuspension {
    LookupCombo* vEstatus = nullptr;
    QLabel* lFecSusp = nullptr;
    QDateEdit* vFecSusp = nullptr;
    QLabel* lCauSus = nullptr;
    QLineEdit* vCauSus = nullptr;

    void construye(QWidget* padre, QGridLayout* g, int fila, MemTable& estatus, const QString& etiquetaEstatus);
    // The date has no read-only state of its own: outside edit mode it stays
    // off, so editable says whether the user may edit it now.
    void habilita(bool suspendido, bool editable);
};

// The keys grid (hidden id, key, role) beside the accounting accounts box.
struct ControlesClaves {
    DataGrid* cxGridClaves = nullptr;
    QGroupBox* gCuentas = nullptr;
    QLineEdit* vCXP = nullptr;
    QLineEdit* vAnticipos = nullptr;

    struct Campos {
        const char* id;
        const char* clave;
        const char* rol;
        QString tituloClave;
    };
    // Fills the bottom of tab's layout pagina; eligeCxP and eligeAnticipos run
    // from the boxes' list buttons.
    void construye(QWidget* tab, QVBoxLayout* pagina, MemTable& claves, MemTable& roles, const Campos& campos,
                   const QString& etiquetaCxP, std::function<void()> eligeCxP, std::function<void()> eligeAnticipos);
};

// The address block: the composed address with its button, the city, the
// postal code, the phones, the e-mail and the shipping route.
struct ControlesDireccion {
    QPushButton* btnDomicilio = nullptr;
    QPlainTextEdit* vDomicilio = nullptr;
    LookupCombo* vCiudad = nullptr;
    QLineEdit* vCP = nullptr;
    QLineEdit* vTel1 = nullptr;
    QLineEdit* vTel2 = nullptr;
    QLineEdit* vFax = nullptr;
    QLineEdit* vEmail = nullptr;
    LookupCombo* vEmbarque = nullptr;

    // Lays the controls out on a grid of its own in grupo.
    void construye(QWidget* grupo);
};

} // namespace ControlesEditor
