#pragma once
// The login: the ERP's connections, its user name and password, then the
// system database, the company (TfEmpresas), the company database and the
// metadata database. Accepted only when the system and company databases
// are open.

#include "session/ConexionesMicrosip.h"

#include <QDialog>

#include <memory>

class FbDatabase;
class FbQuery;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Sesion;

class TfConecta : public QDialog {
    Q_OBJECT
public:
    explicit TfConecta(Sesion& s, QWidget* parent = nullptr);
    ~TfConecta() override;

    QString userid;     // as typed, without spaces, CR or LF
    // The name the server authenticated (current_user), read once the
    // system database is open: the one every lookup, right and registry
    // node goes by ("JPEREZ" for a typed "jperez" or "\"JPEREZ\"").
    QString UsuarioServidor;
    int EmpresaID = 0;  // empresa_id of the company connected
    QString Empresa;    // short name of the company remembered or chosen

    QLabel* Imagen;
    QFrame* Bevel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLineEdit* vUsuario;
    QComboBox* vConexiones;
    QLineEdit* vPass;
    QPushButton* bOk;
    QPushButton* bCancel;
    std::unique_ptr<FbQuery> Query;  // on fbConfig, in fbConfigTrans

    // Where the connections came from; filled by FormShow.
    ConexionesMicrosip Fuentes;

    void FormShow();
    void vUsuarioChange();
    void bOkClick();
    void bCancelClick();
    bool ConectaBase(FbDatabase& DB, bool Metadatos);
    void GuardaUltimo();

    // The system (or metadata) database of a data directory given as a
    // connection's location.
    static QString ArchivoSistema(const QString& ubicacion, bool Metadatos);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool eligeEmpresa(const QString& ubicacion);
    Sesion& m_sesion;
};
