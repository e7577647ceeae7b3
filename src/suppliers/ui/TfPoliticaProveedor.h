#pragma once
// What the three policy dialogs of the supplier editor share: the policy's
// name, validity and flags, the tabs of group, line and article discounts
// with their grids, the Enter steps through a row, the article picker and
// the typed article keys, refused rows and the checks on acceptance. Each
// kind adds its own controls (price list, general discount, global grid).
//
// The dialog works on its own tables: the editor's rows are copied in with
// cargaDetalles (only the policy's rows show) and taken back with
// devuelveDetalles. Every row made here belongs to the policy shown, so a
// row typed and not ended with Enter is not lost: on acceptance it is kept
// when it is complete, dropped when nothing was typed in it, and refused
// with a message otherwise.

#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "suppliers/PoliticasProveedor.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class DataGrid;
class QCheckBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TfPoliticaProveedor : public QDialog {
    Q_OBJECT
public:
    // What sets one kind of policy apart.
    struct Clase {
        const char* nombre = ""; // the window's name
        QString titulo;          // its caption
        bool unidades = false;   // minimum units in every grid (volume)
        // The editor's tables the dialog's copies are made like.
        TablaPoliticas grupos = TablaPoliticas::AGrupo;
        TablaPoliticas lineas = TablaPoliticas::ALineas;
        TablaPoliticas articulos = TablaPoliticas::AArts;
        // The detail rows' policy identifier (taken from the tables).
        QString campoPolitica;
        int pestanaInicial = 0; // tab showing at opening
    };

    ~TfPoliticaProveedor() override;

    // The editor is in edit mode: the dialog may change the policy.
    bool Edit = true;
    // The policy shown (negative: created in the editor, not saved yet).
    int ID = 0;

    QLineEdit* vNombre;
    QCheckBox* vVigencia;
    QDateEdit* vFechaIni;
    QDateEdit* vFechaFin;
    QCheckBox* vExclusiva;
    QCheckBox* vHabilitada;
    QTabWidget* PageControl1;
    QWidget* tabGrupos;
    QWidget* tabLineas;
    QWidget* tabArticulos;
    DataGrid* grClaPro; // groups
    DataGrid* cxGrid1;  // lines
    DataGrid* cxGrid2;  // articles
    QPushButton* Aceptar;
    QPushButton* Cancelar;

    // The groups and lines offered in the grids.
    MemTable mGrupo;  // GRUPO_LINEA_ID, NOMBRE
    MemTable mLineas; // LINEA_ARTICULO_ID, NOMBRE
    // The dialog's detail tables.
    MemTable mAGrupo;
    MemTable mALineas;
    MemTable mAArts;

    const Clase& clase() const { return m_clase; }

    // Editable (Edit) or read-only, with the validity dates to match.
    virtual void preparaModo(bool edit);
    // A new policy: today's dates, no validity, enabled (after cargaDetalles).
    virtual void nuevaPolitica();
    // The header row `row` of the editor's header table into the controls,
    // and back into the header table's row being edited.
    virtual void muestraEncabezado(const MemTable& encabezado, int row);
    virtual void guardaEncabezado(MemTable& encabezado) const;

    // The dialog's detail tables in the editor's order (groups, lines,
    // articles; the volume kind puts its global table first), and the
    // tables copied whole (the per-article kind's price lists).
    virtual std::vector<MemTable*> tablasDialogo();
    virtual std::vector<MemTable*> tablasCompletas() { return {}; }
    // Copies the editor's tables (same orders) in, the detail tables showing
    // the rows of ID; and every row back into the editor's tables, replacing
    // theirs.
    void cargaDetalles(const std::vector<MemTable*>& delEditor, const std::vector<MemTable*>& completas = {});
    void devuelveDetalles(const std::vector<MemTable*>& delEditor, const std::vector<MemTable*>& completas = {});

    // Validity check box: the dates are enabled when it is checked in Edit.
    void vVigenciaClick();
    // The article picker's callback.
    void AsignaArticulo(int ArticuloID, double Cantidad, const QString& Clave);
    // F4 in the articles grid.
    void abreSelectorArticulos();
    // The checks on acceptance; true when the dialog may close.
    bool FormCloseQuery();

    void done(int r) override;

protected:
    TfPoliticaProveedor(const Clase& clase, QWidget* parent);

    // A grid of the dialog and what its rows need.
    struct GridPolitica {
        DataGrid* grid = nullptr;
        QWidget* pestana = nullptr; // null: the grid has no tab
        QString campoClave;         // group, line or article; empty for the global grid
        QStringList columnas;       // the fields Enter walks through, in order
        QString campoFoco;          // the column focused for a refused row
        QString duplicado;          // message of a row that repeats another
        QString incompleto;         // message of a row that lacks its data
        bool pideDescuento = true;  // a complete row has a discount above 0
        bool pideUnidades = false;  // ... and units above 0
    };
    void agregaGrid(const GridPolitica& g);
    // The grid over the dialog's model with these columns; claveCambiada
    // gets each typed article key.
    void usaModelo(DataGrid* g, std::vector<GridColumn> columnas,
                   std::function<void(int row, const QString& anterior)> claveCambiada = {});

    // The kind's own checks after the name and after the rows.
    virtual bool validaEncabezado() { return true; }
    virtual bool validaRenglones() { return true; }

    // Where each kind puts its own controls: row 1 of the header.
    QGridLayout* m_cabecera;
    static constexpr int FilaPropia = 1;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const GridPolitica* gridDe(const QWidget* w) const;
    const GridPolitica* gridDeTabla(const MemTable* t) const;
    void entraGrid(const GridPolitica& g);
    void enterEnGrid(const GridPolitica& g);
    void enfoca(const GridPolitica& g, const QString& campo, bool editar);
    void rechazado(const GridPolitica& g);
    bool completo(const GridPolitica& g, int row) const;
    // The row is as the editor handed it in (read from the database, or
    // accepted before): it goes back as it is, complete or not.
    bool comoSeCargo(const MemTable& t, int row) const;
    bool vacio(const GridPolitica& g, int row) const;
    // Posts the pending row and checks every row of the grid: empty ones
    // go, an incomplete one is refused.
    bool cierraRenglones(const GridPolitica& g);
    void claveCambiada(int row, const QString& anterior);
    // Fills the article into the row being edited and posts it when asked;
    // false when that post was refused.
    bool llenaArticulo(int articulo, const QString& clave, const QString& nombre, const QString& estatus, bool postea);
    void construyeGrids();

    Clase m_clase;
    std::vector<GridPolitica> m_grids;
    // The rows copied in from the editor, per table: each field's text and
    // whether it was null.
    using Valores = std::vector<std::pair<bool, QString>>;
    std::map<const MemTable*, std::map<int, Valores>> m_cargados;
    int m_rechazos = 0;
    bool m_asignando = false;
};

// A date picker whose lowest date stands for "no date".
QDate FechaDe(const QDateEdit* picker);
void PonFecha(QDateEdit* picker, const QDate& fecha);
