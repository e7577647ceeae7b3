#pragma once
// The street dialog: the six street parts of an address (street, outside
// and inside number, neighbourhood, locality, reference). The client editor
// and its address dialog use it, and the supplier editor for its address.

#include "catalog/Domicilio.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TfDomicilio : public QDialog {
    Q_OBJECT
public:
    explicit TfDomicilio(QWidget* parent = nullptr);

    QLineEdit* vCalle;
    QLineEdit* vNoExt;
    QLineEdit* vNoInt;
    QLineEdit* vColonia;
    QLineEdit* vPoblacion;
    QLineEdit* vReferencia;
    QPushButton* Button1;
    QPushButton* Button2;

    void muestra(const Domicilio& d);
    Domicilio lee() const;
    void soloLectura(bool on);

    // Shows the dialog over parent with d's parts (read-only when asked);
    // on OK d takes the six texts back and the answer is true (never when
    // read-only).
    static bool edita(QWidget* parent, Domicilio& d, bool soloLectura);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
