#pragma once
// The splash window (Tipo 0) and the about window (Tipo 1): logo, picture,
// program name, version and the maker's web address. The splash closes
// itself after 1.5 s and cannot be clicked away; the about window closes
// after 45 s or on a click.
#include <QDialog>

class EtiquetaClic;
class QLabel;
class QTimer;

class TfPresentacion : public QDialog {
    Q_OBJECT
public:
    explicit TfPresentacion(QWidget* parent = nullptr);

    int Tipo = 0;

    QLabel* Image1;        // the maker's logo
    QLabel* Image2;        // the program's picture
    QLabel* Label1;        // "varsel"
    QLabel* Label2;        // the program's name
    QLabel* lbVersion;
    EtiquetaClic* lbWeb;
    QTimer* tClose;

    void FormShow();
    void tCloseTimer();
    void FormClick();
    void lbWebClick();

    void setVisible(bool visible) override;
    void done(int r) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
