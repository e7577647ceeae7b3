#pragma once
// The article editor: the article's pages over the editor framework, bound
// to the article record and to the reference data module's tables.

#include "articles/RegistroArticulo.h"
#include "catalog/ui/TfEditorCatalogo.h"

#include <memory>

class CalcEdit;
class DataGrid;
class ListaEditor;
class LookupCombo;
class MemTableModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class Tfcat_articulos_lista;
class Tfdatos;

class Tfcat_articulos : public TfEditorCatalogo {
    Q_OBJECT
public:
    // lista may be null (no stepping, no reload).
    Tfcat_articulos(Tfdatos& datos, std::unique_ptr<ListaEditor> lista, QWidget* parent = nullptr);
    ~Tfcat_articulos() override;

    RegistroArticulo Articulo;
    qint64& ID;
    bool& Unificado;

    // Pages.
    QWidget* tabDatos;
    QWidget* tabVentas;
    QWidget* tabNiveles;
    QWidget* tabNotas;
    QWidget* TabSheet4;
    QWidget* tabLibres;

    // General.
    QWidget* pGeneral;
    QLineEdit* vNombre;
    QLabel* lLinea;
    LookupCombo* vLinea;
    QComboBox* vUnidad;
    QLineEdit* vUnidadCompra;
    QLineEdit* vContenido;
    QLabel* lUnidadContenido;
    QLineEdit* vClaveSAT;
    QLabel* lbSATDesc;
    QCheckBox* vAlmacenable;
    QCheckBox* vJuego;
    QCheckBox* vPesar;
    CalcEdit* vPeso;
    QGroupBox* gSeguimiento;
    QRadioButton* vSegNormal;
    QRadioButton* vSegLotes;
    QRadioButton* vSegNumSerie;
    QLabel* lDiasGarantia;
    QLineEdit* vDiasGarantia;
    QCheckBox* vPedimentos;
    LookupCombo* vSiempreImportado;
    QLabel* lArancel;
    CalcEdit* vArancel;
    LookupCombo* vEstatus;
    QLabel* lFechaSusp;
    QDateEdit* vFechaSusp;
    QLabel* lCausaSusp;
    QLineEdit* vCausaSusp;
    QWidget* pClaves;
    DataGrid* cxGridClaves;

    // Ventas.
    DataGrid* cxGridPrecios;
    QLabel* lFPGC;
    CalcEdit* vFPGC;
    QLabel* lFPGC2;
    QCheckBox* vPrecioVariable;
    DataGrid* cxGridImpuestos;

    // Puntos de reorden.
    DataGrid* cxGridNiveles;

    // Notas.
    QPlainTextEdit* vNotaVentas;
    QCheckBox* vImprimeNotaVenta;
    QPlainTextEdit* vNotaCompras;
    QCheckBox* vImprimeNotaCompra;

    // Información contable.
    QLineEdit* vCtaAlm;
    QLineEdit* vCtaCostoVtas;
    QLineEdit* vCtaVentas;
    QLineEdit* vCtaDevVtas;
    QLineEdit* vCtaCompras;
    QLineEdit* vCtaDevCompras;

    // Field behaviours.
    void vEstatusChange();
    void vPedimentosClick();
    void vSeguimientoClick();
    void vUnidadChange();
    void vClaveSATExit();

protected:
    void muestraRegistro() override;
    void leeControles() override;
    void aplicaCampos() override;
    QString nombreRegistro() const override;
    QWidget* campoNombre() const override;
    void antesDeBorrarRenglon(DataGrid* grid) override;

private:
    void construyeGeneral();
    void construyeVentas();
    void construyeNiveles();
    void construyeNotas();
    void construyeContable();
    void conectaTablas();
    // Enter on a key row's or a price row's last column.
    bool finPrecio(QString& foco);

    std::unique_ptr<ListaEditor> m_lista;
    Tfdatos& m_datos;
    bool m_mostrando = false;
    QString m_contenidoMostrado; // the purchase content as shown
};

// Makes the article list open this editor.
void registraEditorArticulos();
