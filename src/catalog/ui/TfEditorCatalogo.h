#pragma once
// The catalogue editor window: a modal dialog that shows one record on
// several pages, in view or edit mode, with its toolbar (save and close,
// save and new, edit, delete, previous, next), the access bits per area,
// the keyboard commands, the close question, stepping through the list and
// the page captions. Each catalogue's window adds its pages and binds its
// controls to its record (RegistroCatalogo).

#include "catalog/DefinicionEditor.h"
#include "catalog/GuardaDatos.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

class AtributosForma;
class DataGrid;
class ListaEditor;
class MemTable;
class MemTableError;
class QAction;
class QTabWidget;
class QToolBar;
class QToolButton;
class RegistroCatalogo;

class TfEditorCatalogo : public QDialog {
    Q_OBJECT
public:
    // The access bits of the areas.
    enum Bit : quint32 {
        BitGuardarNuevo = 2,
        BitEliminar = 4,
        BitGeneral = 8,
        BitClaves = 16,
        BitVentas = 32,
        BitNiveles = 64,
        BitNotas = 128,
        BitAtributos = 256
    };

    // The record is only used from Muestra on (it may be a member of the
    // derived window, made after this base).
    TfEditorCatalogo(const DefinicionEditor& def, RegistroCatalogo& registro, ListaEditor* lista,
                     QWidget* parent = nullptr);
    ~TfEditorCatalogo() override;

    QToolBar* ToolBar;
    QToolButton* bSaveClose;
    QToolButton* bSaveNew;
    QToolButton* bEdit;
    QToolButton* bDel;
    QToolButton* bUp;
    QToolButton* bDown;
    QToolButton* bVistaPrevia; // merge mode only
    QAction* acEdit;
    QTabWidget* Pages;

    // False after a message: the next key release (the Enter that closed
    // it) only sets it back.
    bool CatchKey = true;

    RegistroCatalogo& registro() { return m_registro; }
    bool EnEdicion() const;

    // Shows the record the list asked for: access mask, the record's
    // preparation, the attribute fields, then the merge load, the record's
    // load or a new record, and the mode. Errors go to the caller.
    void Muestra();

    void Nuevo();
    void bSaveClick();
    void bSaveCloseClick();
    void bSaveNewClick();
    void bEditClick();
    void bDelClick();
    void bUpClick();
    void bDownClick();
    // What the merge's save will move and drop, in a dialog.
    void bVistaPreviaClick();
    // The close question in edit mode; true when the window may close.
    bool FormCloseQuery();

    // A message of a check or a failed save: shown, then the page and the
    // control (and the grid's column and row) it names.
    virtual void muestraAviso(const AvisoEditor& aviso);

protected:
    // The catalogue's controls: from the record and back.
    virtual void muestraRegistro() = 0;
    virtual void leeControles() = 0;
    // The catalogue's field behaviours after a mode change or a load.
    virtual void aplicaCampos() { }
    // The name field's text (page captions) and the first page's focus.
    virtual QString nombreRegistro() const = 0;
    virtual QWidget* campoNombre() const = 0;
    // A detail grid's current row is about to be removed (Ctrl+Delete).
    virtual void antesDeBorrarRenglon(DataGrid*) { }
    // The general clearing of a new record (every page but the attributes').
    virtual void limpia();

    // An area that the access bit opens in edit mode.
    void agregaArea(quint32 bit, QWidget* area);
    // A detail grid: its area bit, whether the empty row added on entering
    // it is posted at once, the message of a refused post and the field
    // focused then (empty: the current one).
    // Enter moves through the grid's editable columns; on the last one the
    // row ends: FinRenglon (when given) says whether a new row starts and
    // may name the field focused otherwise; without it a new row starts.
    using FinRenglon = std::function<bool(QString& campoFoco)>;
    void agregaGrid(DataGrid* grid, quint32 bit, bool posteaVacio, const QString& duplicado, const QString& campo,
                    FinRenglon fin = {});
    // The empty row added on entering the grid also needs this access bit
    // (by default the grid's own).
    void bitAlEntrar(DataGrid* grid, quint32 bit);
    // FinRenglon of a keys grid (fields: identifier, key, role): a row
    // without a role says so and keeps the focus on the role; a row with a
    // key starts a new one.
    bool finClave(MemTable& claves, const QString& campoClave, const QString& campoRol, QString& foco);
    // The attribute fields, built on this page's scroll area.
    void agregaPaginaAtributos(QWidget* pagina);
    AtributosForma* atributosForma() const { return m_atributos; }

    void aplicaModo();
    void entraEdicion();
    void DoPostError(DataGrid* grid, const QString& mensaje, const QString& campo);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    struct Area {
        quint32 bit;
        QWidget* widget;
    };
    struct Grid {
        // A window whose detail tables are its own members deletes its pages
        // first (while the tables live): the grid is gone by then.
        QPointer<DataGrid> grid;
        quint32 bit;
        bool postea;
        FinRenglon fin;
        quint32 bitEntrada;
    };
    void construye();
    void actualizaTitulo();
    bool ejecutaTecla(int key, Qt::KeyboardModifiers mods);
    bool esTeclaDeVentana(int key, Qt::KeyboardModifiers mods) const;
    void entraGrid(const Grid& g);
    const Grid* gridRegistrado(const QWidget* w) const;
    void enterEnGrid(const Grid& g);
    void paso(bool siguiente);
    void cargaYMuestra();
    void muestraModoConsolidacion();
    // The record could not be read (a lost connection): said, and the window
    // waits in view mode until "Modificar" or "Guardar y nuevo" reads it.
    void quedaSinLeer(const std::exception_ptr& e);
    // Reads the record again when it was left unread; false (said) when it
    // still cannot be read.
    bool recupera();

    const DefinicionEditor& m_def;
    RegistroCatalogo& m_registro;
    ListaEditor* m_lista;
    AtributosForma* m_atributos = nullptr;
    std::vector<Area> m_areas;
    std::vector<Grid> m_grids;
    QAction* m_accionVistaPrevia = nullptr; // bVistaPrevia's place on the toolbar
    QAction* m_accionEliminar = nullptr;    // bDel's
    bool m_cerrando = false;
    bool m_porLeer = false; // what the window shows may not be the database's
    int m_rechazos = 0;     // posts refused so far
};

// Whether w is a grid's cell editor (or inside one).
bool enEditorDeCelda(const QWidget* w);
