#pragma once
// Reads a list's select on a connection and a thread of its own and hands
// the rows, a batch at a time, to an object of the user-interface thread
// (queued calls), so that the list shows them as they arrive and the window
// never waits for the database. The reader never touches the list's memory
// table: each batch holds the values as read, field by field.
//
// Batches: the first as soon as a screenful of rows is in (or 30 ms have
// passed), later ones no sooner than 100 ms after the last and once they hold
// an eighth of the rows sent (or a second has passed), or sooner once they
// hold MaxRenglones rows: a batch costs the window a few milliseconds per
// thousand rows, and no batch may make it wait long. While the receiver has a
// batch still to take, the reader goes on filling the next one up to that
// bound, and then waits for it (two batches waiting would be taken one after
// the other, one long wait for the user). Given a count, the reader runs it
// once the first batch is on its way and tells, with the next batch, how
// many rows to expect. cancela() stops the reader
// at its next row: it closes its cursor, rolls back its transaction and
// closes its connection on its own thread, and nobody waits for it.

#include "platform/MemTable.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class FbDatabase;
class FbQuery;
class FbTransaction;

// Rows as read: Campos values a row, in field order (an invalid QVariant for
// a field the select does not give, or a null date).
struct LoteLista {
    int Campos = 0;
    // The rows the whole select is expected to give, once known (-1 before):
    // the list makes room for them at once.
    int Esperados = -1;
    std::vector<QVariant> Valores;
    int renglones() const { return Campos ? int(Valores.size()) / Campos : 0; }
    const QVariant* renglon(int i) const { return Valores.data() + size_t(i) * size_t(Campos); }
};

class LectorLista : public std::enable_shared_from_this<LectorLista> {
public:
    struct Pedido {
        QString Base;           // the database name as the session opened it
        QStringList Parametros; // the session's connection parameters
        QStringList Sql;        // the select, line by line
        std::vector<FieldDef> Campos;
        // Field -> select column read from elsewhere than the column of the
        // field's name.
        std::vector<std::pair<int, int>> Columnas;
        // A count of the rows to expect (the select's main table), run once
        // the first batch is on its way; empty: none.
        QString Cuenta;
    };
    using Entrega = std::function<void(const std::shared_ptr<LoteLista>&)>;
    // Error is null when every row was read.
    using Fin = std::function<void(std::exception_ptr Error)>;

    // Starts reading. Lote and Termina run on Receptor's thread, in order,
    // and not at all once Receptor is gone or the read was cancelled.
    static std::shared_ptr<LectorLista> inicia(QObject* Receptor, Pedido P, Entrega Lote, Fin Termina);
    ~LectorLista();

    // Stops the reading; no batch is delivered after this call.
    void cancela();
    bool cancelado() const { return m_cancelado; }
    // The receiver took a batch: the reader may send the next one.
    void tomado();

    // Reader threads still running (cancelled ones winding down included),
    // and a wait for them to end (at the program's exit).
    static int activos();
    static void esperaTodos();

    // Rows a batch takes at most, and the pause between two batches (tests
    // make it shorter).
    static constexpr int MaxRenglones = 4096;
    static std::atomic<int> PausaLotes; // ms

private:
    LectorLista() = default;
    void lee(Pedido P);
    void leeRenglon(const FbQuery& Q, const std::vector<int>& Columnas, const std::vector<FieldType>& Tipos,
                    std::vector<QVariant>& Destino) const;
    bool envia(std::shared_ptr<LoteLista>& Lote);
    static int cuenta(FbDatabase& Db, FbTransaction& Tr, const QString& Sql);

    std::mutex m_envio; // a batch is posted, or the read cancelled, never both at once
    QObject* m_receptor = nullptr;
    Entrega m_lote;
    Fin m_fin;
    std::atomic<bool> m_cancelado {false};
    std::atomic<int> m_pendientes {0};
};
