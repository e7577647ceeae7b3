#pragma once
// The client editor: the client's pages over the editor framework, bound to
// the client record and its tables.

#include "catalog/ui/ControlesEditor.h"
#include "catalog/ui/TfEditorCatalogo.h"
#include "clients/RegistroCliente.h"

#include <memory>

class CalcEdit;
class DataGrid;
class ListaEditor;
class LookupCombo;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class Tfcat_clientes : public TfEditorCatalogo,
                       public ControlesEditor::ControlesNombre,
                       public ControlesEditor::ControlesSuspension,
                       public ControlesEditor::ControlesClaves,
                       public ControlesEditor::ControlesDireccion {
    Q_OBJECT
public:
    // The areas of the client's access bits besides the framework's.
    enum BitCliente : quint32 { BitCuentas = 16, BitDirecciones = 32, BitArticulos = 64 };

    // lista may be null (no stepping, no reload).
    explicit Tfcat_clientes(std::unique_ptr<ListaEditor> lista, QWidget* parent = nullptr);
    ~Tfcat_clientes() override;

    RegistroCliente Cliente;
    qint64& ID;
    bool& Unificado;

    // Reference lists.
    MemTable mMonedas, mCondiciones, mTipos, mEmbarques, mCiudades, mZonas, mVendedores, mCobradores;
    MemTable mEstatus;     // ID (one character), Nombre
    MemTable mAddenda;     // ID, Nombre
    MemTable mRolesClaves; // ID, Nombre, Principal

    // Pages.
    QWidget* tabGeneral;
    QWidget* tabDirecciones;
    QWidget* tabNotas;
    QWidget* tabArticulos;
    QWidget* tabAtributos;

    // General.
    QWidget* pGeneral;
    QLineEdit* vIDExtranjero;
    LookupCombo* vMoneda;
    CalcEdit* vLimCre;
    LookupCombo* vConPag;
    LookupCombo* vTipPro;
    LookupCombo* vZona;
    LookupCombo* vCobrador;
    LookupCombo* vVendedor;
    QCheckBox* vCarImp;
    QCheckBox* vIEPS;
    QCheckBox* vRetImp;
    QCheckBox* vGenIntereses;
    QCheckBox* vEmitirEdo;
    LookupCombo* vReceptor;
    QLineEdit* vNoProv;

    // Direcciones.
    QGroupBox* gDireccion;
    QListWidget* vOtrasDir;
    QPushButton* bAbrirPolPre;
    QPushButton* Button2;
    QPushButton* Button3;

    // Notas y artículos.
    QPlainTextEdit* vNotas;
    DataGrid* cxGrid2;

    void vEstatusPropertiesChange();
    void vRFCChange();
    void vCXPPropertiesButtonClick();
    void vAnticiposPropertiesButtonClick();
    void btnDomicilioClick();
    void Button2Click();      // "Nuevo"
    void bAbrirPolPreClick(); // "Abrir"
    void Button3Click();      // "Eliminar..."
    // The picker's callback: the article with its key.
    void AgregaArt(int ID_art, double Cantidad, const QString& Clave);
    // F4 in the articles grid.
    void abreSelectorArticulos();

    void muestraAviso(const AvisoEditor& aviso) override;

protected:
    void muestraRegistro() override;
    void leeControles() override;
    void aplicaCampos() override;
    QString nombreRegistro() const override;
    QWidget* campoNombre() const override;
    void limpia() override;
    void antesDeBorrarRenglon(DataGrid* grid) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construyeGeneral();
    void construyeDirecciones();
    void construyeNotas();
    void construyeArticulos();
    void cargaListas();
    void muestraDomicilio();
    // The other address selected in the list; null (after saying why) when
    // there is none.
    QListWidgetItem* direccionElegida();
    bool finArticulo(QString& foco);
    void claveArticuloCambiada(int row, const QVariant& anterior);
    void muestraAvisoArticulo(const QString& aviso);
    // Opens the address dialog on the row (new when negative id was just made).
    bool editaDireccion(int row, bool nueva);

    std::unique_ptr<ListaEditor> m_lista;
    bool m_mostrando = false;
};

// Makes the client list open this editor.
void registraEditorClientes();
