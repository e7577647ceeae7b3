#pragma once
// The rows behind a merge's preview: an observer of the engine that keeps
// every row the merge would move, drop, add up or delete, with the kept row
// a dropped or added-up row repeats read whole beside it. It runs on the
// preview's own transaction (rolled back afterwards), so it reads the rows
// as the merge sees them at that moment. And the page of those rows of one
// table that the preview window and the command-line tool show.

#include "consolidacion/Consolidacion.h"

#include <QString>
#include <QStringList>

#include <vector>

class FbDatabase;
class FbTransaction;

class RecolectorVistaPrevia : public ObservadorConsolidacion {
public:
    RecolectorVistaPrevia(FbDatabase& db, FbTransaction& tr);

    void mueve(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
               const FilaConsolidacion& despues) override;
    void borra(const QString& tabla, const FilaConsolidacion& fila, const FilaConsolidacion& repetida) override;
    void cambia(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
                const FilaConsolidacion& despues) override;

    const std::vector<FilaVistaPrevia>& filas() const { return m_filas; }

private:
    FilaConsolidacion completa(const QString& tabla, const FilaConsolidacion& llave);

    // A kept row that took in an absorbed one: whole, before and after, until
    // borra reports the absorbed row.
    struct Suma {
        QString tabla;
        FilaConsolidacion llave, antes, despues;
    };

    FbDatabase& m_db;
    FbTransaction& m_tr;
    std::vector<FilaVistaPrevia> m_filas;
    std::vector<Suma> m_sumas;
};

// A page of a table's rows in a preview, as lines of text: the first cell
// says what happens to the line's row ("Se mueve", "Se descarta", "Se suma",
// "Se elimina", and for the kept row beside a dropped or added-up one
// "Conservado" or "Conservado antes" / "Conservado después"), the others
// are the row's values under columnas (a moved column "antes → después").
struct PaginaVistaPrevia {
    QStringList columnas; // the first one is "Qué pasa"
    std::vector<QStringList> renglones;
    int filas = 0;   // the table's rows in the preview, on every page
    int desde = 0;   // the first row of the page (0-based), of filas
    int hasta = 0;   // one past the page's last row
    int pagina = 0;  // 0-based, within the pages there are
    int paginas = 0; // at least 1
};

// The page (0-based, clamped to the pages there are) of tabla's rows, porPagina rows a page.
PaginaVistaPrevia paginaVistaPrevia(const std::vector<FilaVistaPrevia>& filas, const QString& tabla, int pagina,
                                    int porPagina);
// A value as a preview shows it (dates as dd/MM/yyyy, null as empty).
QString textoValorVista(const QVariant& valor);
