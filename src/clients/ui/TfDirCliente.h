#pragma once
// The address dialog of a client's other address (a consignee): its name,
// contact, RFC, street (through the street dialog), city, phones and uses.

#include "catalog/ui/ControlesEditor.h"
#include "clients/RegistroCliente.h"

#include <QDialog>

class LookupCombo;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfDirCliente : public QDialog, public ControlesEditor::ControlesDireccion {
    Q_OBJECT
public:
    TfDirCliente(RegistroCliente& cliente, QWidget* parent = nullptr);

    Domicilio Partes;
    int Destado_id = 0, Dpais_id = 0, DIR_CLI_ID = 0;

    QLineEdit* vConsignatario;
    QLineEdit* vContacto;
    QLineEdit* vRFC;
    QLineEdit* vNoLocalizacion;
    QCheckBox* vUsarEnvios;
    QCheckBox* vUsarFacturar;
    QPushButton* Aceptar;
    QPushButton* Cancelar;

    // The row's values into the controls (editable only in edit mode), and
    // back into the table's edit buffer. A new row keeps the preselected
    // city (with its state and country) and shipping method.
    void muestra(const MemTable& dir, int row, bool editable, bool nueva = false);
    bool editable() const { return m_editable; }
    void lee(MemTable& dir) const;

    void btnDomicilioClick();
    void vCiudadChange();
    // The checks of an accepted dialog; false keeps it open.
    bool FormCloseQuery();

    void accept() override;
    void done(int r) override;

private:
    RegistroCliente& m_cliente;
    MemTable m_ciudades, m_embarques;
    bool m_editable = true;
};
