#pragma once
// The catalogue list window: a module window that loads a whole catalogue
// into a memory table, finds records as the user types (with similar words),
// filters them by status, highlights what matched, sorts by a click on a
// title, and opens the catalogue's editor for one row, or for several rows
// at once to merge them. Each catalogue gives its description (fields,
// columns, status codes, search modes, texts) and its select.

#include "catalog/BusquedaCatalogo.h"
#include "catalog/ErrorDatos.h"
#include "platform/MemTable.h"
#include "platform/MemTableModel.h"
#include "ventanas/MForm.h"

#include <QDialog>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class DataGrid;
class LectorLista;
struct LoteLista;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QRadioButton;
class QStyleOptionViewItem;
class QTimer;
class QToolButton;
class QModelIndex;

// A status of a catalogue: its code, the text the list shows for it and
// the entry of the status filter that selects it (empty: none).
struct EstatusCatalogo {
    QString Codigo;
    QString Texto;
    QString Filtro;
};

// A search mode: its radio button's caption, the grid column highlighted
// (cxField) and the field matched and ordered by (FieldIndex).
struct ModoBusqueda {
    QString Caption;
    int cxField = 0;
    int FieldIndex = 0;
};

// Shorthands for the catalogues' descriptions.
FieldDef CampoLista(const char* Nombre, FieldType Tipo, int Largo = 0, bool Compartido = false);
GridColumn ColumnaLista(const char* Campo, const QString& Titulo, int Ancho = -1, bool Visible = true);

struct DefinicionLista {
    Catalogo Cual = Catalogo::Articulos;
    QString Caption;     // also the settings' section
    QString NombreTabla; // the memory table's name (mArt...)
    std::vector<FieldDef> Campos;
    // The default row reader takes each field from the select's column of
    // the same name; these (field, column number) are read from elsewhere.
    std::vector<std::pair<int, int>> ColumnasConsulta;
    QString TablaConsulta; // the select's main table: its count sizes the memory table ahead
    std::vector<GridColumn> Columnas;
    int ColumnaClave = 0; // grid column of the key
    int CampoId = 0;
    int CampoClave = 1;
    int CampoEstatus = -1;
    std::vector<EstatusCatalogo> Estatus;
    std::array<ModoBusqueda, 3> Modos;                // RadioButton1, RadioButton2, RadioButton4
    std::vector<std::pair<QString, QString>> Indices; // name, field
    QString Banner;
    int PasoBanner = 2; // pixels per step of the banner's collapse
};

class TfListaCatalogo : public TMForm {
    Q_OBJECT
public:
    explicit TfListaCatalogo(const DefinicionLista& Def, QWidget* parent = nullptr);
    ~TfListaCatalogo() override;

    // Components, named as the window's design names them.
    QFrame* pSel;
    QLabel* lSel;
    DataGrid* cxGrid1;
    QFrame* Panel1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton4;
    QLineEdit* vBusca;
    QToolButton* Button1;
    QCheckBox* cSimilar;
    QPushButton* bAdd;
    QFrame* pAviso;
    QLabel* lAviso;
    QLabel* vCant;
    QTimer* Timer;
    QTimer* tAviso;

    // The memory table and the grid's model over it.
    MemTable* Tabla;
    MemTableModel* Modelo;
    const DefinicionLista& Definicion() const { return m_def; }

    // Search state.
    int cxField = 0;
    int FieldIndex = 0;
    Qt::SortOrder SortOrder = Qt::DescendingOrder;
    int Tipo = 1; // mode: 1 browse, 5 article picker
    BusquedaCatalogo& Busqueda() { return m_busqueda; }
    const QStringList& ListaP() const { return m_busqueda.ListaP(); }
    bool bSimilar() const { return m_busqueda.Similar(); }

    // Reloads the table from the database (the catalogues' Carga... call it).
    // The rows are read on a connection and a thread of their own and shown
    // as they arrive; the call returns at once. A search, a status filter or
    // a sort chosen meanwhile applies to the rows in and to every row after.
    void Carga();
    // Whether a load is under way.
    bool Cargando() const { return m_lector != nullptr; }
    // Makes the row with this identifier the current one as soon as it has
    // arrived (at once when it is in).
    void Ubica(qint64 ID);
    // Mode 1 hides "&Agregar".
    void SetType(int Modo);
    void DoFiltroChange(QObject* Sender) override;

    // Opens the editor: for the current row, or with Unificado for the rows
    // selected (merge). Conservado: the record the merge keeps, wherever it
    // is among the rows selected (0: the first of them).
    void AbreEditor(bool Unificado, qint64 Conservado = 0);
    // The record kept by the merge editor being opened (0: the first selected).
    qint64 ConservadoElegido() const { return m_conservado; }
    // The identifier of the current row, 0 when there is none.
    qint64 IdActual() const;

    // Event handlers.
    void vBuscaChange();
    void cSimilarClick();
    void RadioButtonClick(int Modo); // 0, 1, 2: RadioButton1, 2, 4
    void cxGrid1DblClick();
    void cxGrid1ColumnHeaderClick(int Columna);
    void bAddClick();
    void TimerTimer();
    void tAvisoTimer();
    bool DoDrawCell(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index);

    // Where the loader takes the time from (milliseconds), and the pause
    // between two steps of the banner's collapse (run on its own thread);
    // tests replace them.
    std::function<qint64()> Reloj;
    std::function<void()> PausaBanner;

    // Texts of the grid's "Estatus" column from the codes of the definition.
    static std::function<QString(const MemTable&, int)> TextoEstatus(int Campo, std::vector<EstatusCatalogo> Estatus);

Q_SIGNALS:
    // The banner collapse ended (the banner is hidden).
    void BannerOculto();
    // A load ended: every row is in, or it failed (after its message).
    void CargaTerminada();

protected:
    // The catalogue's select, line by line, and the writing of one of its
    // rows into the table's new row: Valores holds each field as read from
    // its column (ColumnasConsulta, else the column of the field's name) as
    // the field's type; a field without a column (an invalid value) is left
    // empty.
    virtual QStringList Consulta() = 0;
    virtual void LeeRenglon(const QVariant* Valores);
    // Makes the catalogue's editor for the row ID, or with Unificado for
    // the rows selected; null while the catalogue has no editor.
    virtual std::unique_ptr<QDialog> NuevoEditor(qint64 ID, bool Unificado) = 0;
    // "&Agregar" in a picker.
    virtual void Agrega() { }

    bool eventFilter(QObject* Watched, QEvent* E) override;
    void showEvent(QShowEvent* E) override;
    void resizeEvent(QResizeEvent* E) override;

private:
    void construye();
    void teclaBusca(int Key, bool& Consumida);
    void colapsaBanner();
    void pasoBanner(bool Ultimo);
    void paraColapso();
    void colocaAviso();

    void paraCarga();
    void recibeLote(const LoteLista& Lote);
    void terminaCarga(std::exception_ptr Error);
    void agregaRenglones(const LoteLista& Lote, int& Ubicado);
    // A change of the table while rows arrive, keeping what the grid shows:
    // the rows at its top, the selection, and the first row current while
    // the user has not chosen another.
    void conservaVista(const std::function<void()>& Cambio);
    void seleccionaActual(); // the current row alone

    DefinicionLista m_def;
    BusquedaCatalogo m_busqueda;
    bool m_primeraVez = true;
    bool m_cargada = false;

    std::shared_ptr<LectorLista> m_lector;
    qint64 m_idUbica = 0;         // to make current when it arrives
    bool m_siguePrimero = true; // the current row is the first one, whatever arrives
    bool m_aplicando = false;   // the loader itself moves the cursor
    int m_leidos = 0;
    qint64 m_desde = 0;
    qint64 m_umbral = 0;
    qint64 m_conservado = 0;

    std::thread m_colapso;
    std::atomic<bool> m_cancelaColapso {false};
    QSemaphore m_pasoHecho;
};

// A catalogue's list with the call that makes its editor: CreaEditor makes
// the editor window for the row ID (its identifier), or with Unificado set
// for the rows selected (ID 0, merge); the list shows it modally and
// releases it. The editor's own source fills it in; while it is empty the
// list opens nothing.
template <class Lista> class ListaConEditor : public TfListaCatalogo {
public:
    using Editor = std::function<std::unique_ptr<QDialog>(Lista& Lista_, qint64 ID, bool Unificado)>;
    static inline Editor CreaEditor;

protected:
    using TfListaCatalogo::TfListaCatalogo;
    std::unique_ptr<QDialog> NuevoEditor(qint64 ID, bool Unificado) override
    {
        return CreaEditor ? CreaEditor(static_cast<Lista&>(*this), ID, Unificado) : nullptr;
    }
};
