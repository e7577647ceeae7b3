#pragma once
// Names a new price list of the supplier from inside the per-article policy
// dialog; the name may not repeat one of mPreciosTemp.

#include <QDialog>

class MemTable;
class QLineEdit;
class QPushButton;

class TfListaPreciosProv : public QDialog {
    Q_OBJECT
public:
    explicit TfListaPreciosProv(QWidget* parent = nullptr);

    // The price lists the new name is checked against (Nombre).
    MemTable* mPreciosTemp = nullptr;

    QLineEdit* vNombre;
    QPushButton* Aceptar;
    QPushButton* Cancelar;

    // The name as it is taken: trimmed at both ends.
    QString nombre() const;
    bool FormCloseQuery();
    void done(int r) override;
};
