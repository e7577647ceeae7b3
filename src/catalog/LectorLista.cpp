#include "catalog/LectorLista.h"

#include "platform/Firebird.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <thread>

namespace {

constexpr int PrimerLote = 64;    // rows: more than a screenful
constexpr int PrimeraEspera = 30; // ms before the first batch goes anyway
constexpr int MaxPendientes = 1;  // batches the receiver may have to take

std::atomic<int> hilos {0};
std::mutex mutexHilos;
std::condition_variable hiloTerminado;

// Waits of the reader for the receiver to catch up.
std::mutex mutexPendientes;
std::condition_variable menosPendientes;

} // namespace

std::atomic<int> LectorLista::PausaLotes {100};

std::shared_ptr<LectorLista> LectorLista::inicia(QObject* Receptor, Pedido P, Entrega Lote, Fin Termina)
{
    std::shared_ptr<LectorLista> l(new LectorLista);
    l->m_receptor = Receptor;
    l->m_lote = std::move(Lote);
    l->m_fin = std::move(Termina);
    ++hilos;
    // The thread keeps the reader alive; the list lets go of it when it
    // cancels, and the thread ends on its own.
    std::thread([l, P = std::move(P)]() mutable {
        l->lee(std::move(P));
        std::lock_guard<std::mutex> g(mutexHilos);
        --hilos;
        hiloTerminado.notify_all();
    }).detach();
    return l;
}

LectorLista::~LectorLista() = default;

void LectorLista::cancela()
{
    {
        std::lock_guard<std::mutex> g(m_envio);
        m_cancelado = true;
    }
    std::lock_guard<std::mutex> g(mutexPendientes);
    menosPendientes.notify_all();
}

void LectorLista::tomado()
{
    --m_pendientes;
    std::lock_guard<std::mutex> g(mutexPendientes);
    menosPendientes.notify_all();
}

int LectorLista::activos()
{
    return hilos;
}

void LectorLista::esperaTodos()
{
    std::unique_lock<std::mutex> g(mutexHilos);
    hiloTerminado.wait(g, [] { return hilos == 0; });
}

bool LectorLista::envia(std::shared_ptr<LoteLista>& Lote)
{
    std::lock_guard<std::mutex> g(m_envio);
    if (m_cancelado)
        return false;
    ++m_pendientes;
    QMetaObject::invokeMethod(
        m_receptor,
        [yo = shared_from_this(), lote = std::move(Lote)] {
            // Queued before a cancel: dropped.
            if (!yo->m_cancelado)
                yo->m_lote(lote);
        },
        Qt::QueuedConnection);
    Lote = std::make_shared<LoteLista>();
    return true;
}

int LectorLista::cuenta(FbDatabase& Db, FbTransaction& Tr, const QString& Sql)
{
    try {
        FbQuery q(Db, Tr);
        q.setSql({Sql});
        q.execQuery();
        return q.eof() ? -1 : int(std::min<qint64>(q.asInt64(0), std::numeric_limits<int>::max()));
    } catch (const FbError&) {
        // Only a hint: without it the list grows as the rows come.
        return -1;
    }
}

void LectorLista::leeRenglon(const FbQuery& Q, const std::vector<int>& Columnas, const std::vector<FieldType>& Tipos,
                             std::vector<QVariant>& Destino) const
{
    for (size_t i = 0; i < Columnas.size(); ++i) {
        const int c = Columnas[i];
        if (c < 0) {
            Destino.emplace_back();
            continue;
        }
        switch (Tipos[i]) {
        case FieldType::Integer:
            Destino.emplace_back(Q.asInteger(c));
            break;
        case FieldType::Int64:
            Destino.emplace_back(Q.asInt64(c));
            break;
        case FieldType::Money:
            Destino.emplace_back(QVariant::fromValue(Q.asMoney(c)));
            break;
        case FieldType::Float:
            Destino.emplace_back(Q.asDouble(c));
            break;
        case FieldType::Date:
            Destino.emplace_back(Q.isNull(c) ? QVariant() : QVariant(Q.asDate(c)));
            break;
        case FieldType::DateTime:
            Destino.emplace_back(Q.isNull(c) ? QVariant() : QVariant(Q.asDateTime(c)));
            break;
        case FieldType::Boolean:
            Destino.emplace_back(Q.asBool(c));
            break;
        case FieldType::String:
        case FieldType::Memo:
            Destino.emplace_back(Q.asString(c));
            break;
        }
    }
}

void LectorLista::lee(Pedido P)
{
    std::exception_ptr error;
    // The rows read before an error are delivered before the error.
    auto lote = std::make_shared<LoteLista>();
    lote->Campos = int(P.Campos.size());
    try {
        FbDatabase db;
        db.setDatabaseName(P.Base);
        db.setParams(P.Parametros);
        db.connect();
        FbTransaction tr(db,
                         {QStringLiteral("read"), QStringLiteral("nowait"), QStringLiteral("rec_version"),
                          QStringLiteral("read_committed")});
        tr.start();
        FbQuery q(db, tr);
        q.setTrimTrailing(true);
        q.setSql(P.Sql);
        q.execQuery();

        std::vector<int> columnas(P.Campos.size(), -1);
        std::vector<FieldType> tipos;
        for (size_t i = 0; i < P.Campos.size(); ++i) {
            columnas[i] = q.fieldIndex(P.Campos[i].name);
            tipos.push_back(P.Campos[i].type);
        }
        for (const auto& [campo, columna] : P.Columnas)
            columnas[size_t(campo)] = columna;

        QElapsedTimer reloj;
        reloj.start();
        bool primero = true;
        qint64 ultimo = 0;
        qint64 enviados = 0;
        while (!q.eof() && !m_cancelado) {
            leeRenglon(q, columnas, tipos, lote->Valores);
            const int n = lote->renglones();
            const qint64 ahora = reloj.elapsed();
            bool manda = false;
            if (primero) {
                manda = n >= PrimerLote || ahora >= PrimeraEspera;
            } else {
                // Each batch costs the window a pass over the rows already
                // in: a batch waits (up to ten pauses) for an eighth of the
                // rows sent, so that the passes add up to a few times the rows.
                const qint64 pausa = ahora - ultimo;
                const int lotePausa = PausaLotes;
                const bool lleno = n >= MaxRenglones;
                const bool toca = pausa >= lotePausa && (n >= enviados / 8 || pausa >= 10 * qint64(lotePausa));
                if (lleno || toca)
                    manda = m_pendientes < MaxPendientes || lleno;
            }
            if (manda) {
                // Far ahead of the receiver: wait for it rather than fill memory.
                std::unique_lock<std::mutex> g(mutexPendientes);
                menosPendientes.wait(g, [&] { return m_pendientes < MaxPendientes || m_cancelado; });
                g.unlock();
                if (!envia(lote))
                    break;
                enviados += n;
                lote->Campos = int(P.Campos.size());
                if (primero && !P.Cuenta.isEmpty())
                    lote->Esperados = cuenta(db, tr, P.Cuenta);
                primero = false;
                ultimo = reloj.elapsed();
            }
            q.next();
        }
        q.close();
        if (tr.isActive())
            tr.rollback();
        db.disconnect();
    } catch (...) {
        error = std::current_exception();
    }
    std::lock_guard<std::mutex> g(m_envio);
    if (m_cancelado)
        return;
    QMetaObject::invokeMethod(
        m_receptor,
        [yo = shared_from_this(), lote, error] {
            if (yo->m_cancelado)
                return;
            const auto fin = [yo, error] {
                if (!yo->m_cancelado)
                    yo->m_fin(error);
            };
            if (lote->renglones() == 0) {
                fin();
                return;
            }
            yo->m_lote(lote);
            // The end of the load in an event of its own: the window may
            // breathe between the last batch and it.
            QMetaObject::invokeMethod(yo->m_receptor, fin, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}
