#pragma once
// The supplier editor: the supplier's pages over the editor framework, bound
// to the supplier record, its keys and its discount policies.

#include "catalog/ui/ControlesEditor.h"
#include "catalog/ui/TfEditorCatalogo.h"
#include "suppliers/RegistroProveedor.h"

#include <memory>

class CalcEdit;
class DataGrid;
class ListaEditor;
class LookupCombo;
class PaginaDescuentos;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tfcat_proveedores : public TfEditorCatalogo,
                          public ControlesEditor::ControlesNombre,
                          public ControlesEditor::ControlesSuspension,
                          public ControlesEditor::ControlesClaves,
                          public ControlesEditor::ControlesDireccion {
    Q_OBJECT
public:
    // The areas of the supplier's access bits besides the framework's.
    enum BitProveedor : quint32 { BitCuentas = 16, BitDireccion = 32, BitDescuentos = 64 };

    // lista may be null (no stepping, no reload).
    explicit Tfcat_proveedores(std::unique_ptr<ListaEditor> lista, QWidget* parent = nullptr);
    ~Tfcat_proveedores() override;

    RegistroProveedor Proveedor;
    qint64& ID;
    bool& Unificado;

    // Reference lists.
    MemTable mMonedas, mCondiciones, mTipos, mConceptos, mEmbarques, mCiudades;
    MemTable mEstatus;     // ID (one character), Nombre
    MemTable mActPri;      // ID (the stored code), Nombre
    MemTable mRolesClaves; // ID, Nombre, Principal

    // Pages.
    QWidget* tabDatos;
    QWidget* tabDireccion;
    QWidget* tabDescuentos;
    QWidget* tabNotas;
    QWidget* TabSheet4; // "Información contable", hidden
    QWidget* tabLibres;

    // General.
    QWidget* pGeneral;
    CalcEdit* vLimCre;
    LookupCombo* vMoneda;
    LookupCombo* vConPag;
    LookupCombo* vTipPro;
    LookupCombo* vConBan;
    QCheckBox* vCarImp;
    QCheckBox* vIEPS;
    QCheckBox* vRetImp;
    QCheckBox* vProExt;
    LookupCombo* vActPri;

    // Dirección.
    QWidget* gDireccion;

    // Descuentos and Notas.
    PaginaDescuentos* Descuentos;
    QPlainTextEdit* vNotas;

    void vEstatusPropertiesChange();
    void vCXPPropertiesButtonClick();
    void vAnticiposPropertiesButtonClick();
    void btnDomicilioClick();

    void muestraAviso(const AvisoEditor& aviso) override;

protected:
    void muestraRegistro() override;
    void leeControles() override;
    void aplicaCampos() override;
    QString nombreRegistro() const override;
    QWidget* campoNombre() const override;

private:
    void construyeGeneral();
    void construyeDireccion();
    void construyeDescuentos();
    void construyeNotas();
    void cargaListas();

    std::unique_ptr<ListaEditor> m_lista;
};

// Makes the supplier list open this editor.
void registraEditorProveedores();
