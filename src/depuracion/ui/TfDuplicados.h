#pragma once
// "Buscar duplicados": the groups of likely duplicates of a catalogue,
// biggest and most certain first, each with why it was formed; the review of
// a group's records side by side; and what to do with a group: mark it "No
// son duplicados" (not proposed again), open the merge editor on it through
// its list window, or merge the ticked groups in one go through the
// catalogue's record (as the editor merges), after a preview of the counts.

#include "consolidacion/HistorialConsolidaciones.h"
#include "depuracion/CargaDuplicados.h"
#include "depuracion/ConsolidacionLote.h"
#include "depuracion/Duplicados.h"

#include <QDialog>
#include <QPointer>

#include <map>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class Sesion;
class TfListaCatalogo;

class TfDuplicados : public QDialog {
    Q_OBJECT
public:
    // Lista: the catalogue's list window, through which the merge editor is
    // opened (may be null: no editor then).
    TfDuplicados(const CatalogoDuplicados& Cat, Sesion& S, HistorialConsolidaciones& Historial,
                 TfListaCatalogo* Lista = nullptr, QWidget* parent = nullptr);
    ~TfDuplicados() override;

    // How "Consolidar los marcados" merges a group: through the record the
    // catalogue registered for merges without a window; the command is
    // disabled while there is none.
    void setMotor(MotorConsolidacion Motor);

    // Components.
    QLabel* lTitulo;
    QLabel* vResumen;
    QProgressBar* pbAvance;
    QTableWidget* gGrupos;
    QLabel* lMotivo;
    QTableWidget* gRegistros;
    QPushButton* bMarcarTodos;
    QPushButton* bNoDuplicados;
    QPushButton* bEditor;
    QPushButton* bLote;
    QPushButton* bHistorial;
    QPushButton* bCerrar;

    // Reads the catalogue and proposes the groups.
    void Busca();
    const std::vector<GrupoDuplicados>& Grupos() const { return m_grupos; }
    // The group under review (-1: none) and its records as the user left them.
    int GrupoActual() const;
    std::vector<RegistroRevision> Incluidos(int Grupo);
    qint64 Conservado(int Grupo);
    void setConservado(int Grupo, qint64 Id);
    void setIncluido(int Grupo, int Id, bool Incluido);
    void setMarcado(int Grupo, bool Marcado);

    // Commands.
    void bMarcarTodosClick(); // ticks every group, or unticks them all when all are ticked
    void bNoDuplicadosClick();
    void bEditorClick();
    void bLoteClick();
    void bHistorialClick();

private:
    struct Revision {
        bool cargada = false;
        std::vector<RegistroRevision> registros;
        std::vector<bool> incluidos;
        qint64 conservado = 0;
    };
    Revision& revision(int Grupo);
    void muestraGrupo(int Grupo);
    void registroCambio(QTableWidgetItem* Item);
    void llenaGrupos();
    void quitaGrupos(std::vector<int> Grupos);
    void actualizaBotones();
    int marcados() const;    // groups ticked for the batch
    QString resumen() const; // "3 grupos entre 55 registros"
    bool seleccionaEnLista(const std::vector<qint64>& Ids, qint64 Primero);

    const CatalogoDuplicados& m_cat;
    Sesion& m_sesion;
    HistorialConsolidaciones& m_historial;
    QPointer<TfListaCatalogo> m_lista;
    MotorConsolidacion m_motor;
    std::vector<GrupoDuplicados> m_grupos;
    std::map<int, Revision> m_revisiones; // by group number
    bool m_llenando = false;
    int m_registros = 0; // read by the last search
};
