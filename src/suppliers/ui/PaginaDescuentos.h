#pragma once
// The supplier editor's "Descuentos" page: per kind of policy (per article,
// promotional, by volume) the list of the supplier's policies by name and
// the buttons "Abrir", "Nuevo" and "Eliminar...". "Abrir" and "Nuevo" edit
// one policy in its dialog on copies of the editor's tables, which take the
// dialog's rows back when it is accepted.
//
// The editor hands over its policies (their tables and the temporary
// identifiers of new ones), tells the page its mode with aplicaModo after
// every change of mode, and the supplier's identifier through idProveedor.

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

enum class TablaPoliticas;
class DataGrid;
class MemTable;
class QGroupBox;
class PoliticasProveedor;
class QPushButton;
class TfPoliticaProveedor;

class PaginaDescuentos : public QWidget {
    Q_OBJECT
public:
    explicit PaginaDescuentos(PoliticasProveedor& politicas, QWidget* parent = nullptr);
    ~PaginaDescuentos() override;

    // The supplier shown (the editor's ID): new policies carry it.
    std::function<int()> idProveedor;
    // Edit mode: the dialogs may change policies, "Nuevo" and "Eliminar..."
    // act. View mode: the dialogs show the policies read-only.
    void aplicaModo(bool edicion);
    bool enEdicion() const { return m_edicion; }

    QGroupBox* gPolArt;
    QGroupBox* gPolProm;
    QGroupBox* gPolVol;
    DataGrid* cxPolArt; // the policies by name
    DataGrid* cxPolProm;
    DataGrid* cxPolVol;
    QPushButton* bAbrirPolPre; // per article: "Abrir", "Nuevo", "Eliminar..."
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* btnDescProm; // promotional
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button7; // volume
    QPushButton* Button8;
    QPushButton* Button9;

    void bAbrirPolPreClick();
    void Button2Click();
    void Button3Click();
    void btnDescPromClick();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();

private:
    struct Clase;
    void abre(const Clase& c);
    void nueva(const Clase& c);
    void elimina(const Clase& c);
    std::vector<MemTable*> tablas(const std::vector<TablaPoliticas>& cuales);
    QGroupBox* grupo(const QString& titulo, const char* lista, MemTable* tabla, DataGrid*& grid,
                     std::vector<QPushButton**> botones, const std::vector<const char*>& nombres);

    PoliticasProveedor& m_politicas;
    std::vector<std::unique_ptr<Clase>> m_clases; // per article, promotional, volume
    bool m_edicion = false;
};
