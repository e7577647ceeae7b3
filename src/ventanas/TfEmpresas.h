#pragma once
// Company choice of the login: the companies the user may open, with the
// one remembered from the last session preselected when it is listed.

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class TfEmpresas : public QDialog {
    Q_OBJECT
public:
    explicit TfEmpresas(QWidget* parent = nullptr);

    // Short name to preselect.
    QString Empresa;

    // Fills the list, kept sorted.
    void setEmpresas(const QStringList& nombres);
    QString seleccionada() const;

    QLabel* Label1;
    QListWidget* vEmpresas;
    QPushButton* bOk;
    QPushButton* bCancel;

    void FormShow();
    void bOkClick();
    void vEmpresasDblClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

// The order of the dialogs' sorted lists: without regard to case.
bool antesEnLista(const QString& a, const QString& b);
void ordenaNombres(QStringList& nombres);
