/*
 * Undoes a recorded merge from its journal, in two stages that share one Deshacedor. analiza reads
 * the history entry and the journal, refuses the undo when it cannot apply, and plans every write
 * while checking each affected row against the database; rows that changed since the merge become
 * conflicts and get no step. ejecuta then runs the planned deletes, restorations and reference
 * returns on the same transaction, between the catalogue's alEmpezar and alTerminar hooks.
 * DeshaceConsolidacion wraps both: vistaPrevia only analyses, on a read-only transaction, while
 * deshace analyses, runs and commits, and puts the connection's replication origin back whenever
 * it leaves.
 */
#include "consolidacion/DeshaceConsolidacion.h"

#include "consolidacion/DiarioConsolidacion.h"
#include "consolidacion/EsquemaReferencias.h"
#include "consolidacion/FilaConsulta.h"
#include "consolidacion/MarcasReplicacion.h"
#include "consolidacion/PuntoDeParada.h"
#include "platform/Firebird.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

// Renders a value for a locator's text: null as "nulo" and dates in a fixed year-first form, so
// equal values always give equal text. This matters because the text serves both in messages and
// as a map key for matching rows.
QString textoValor(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("nulo");
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

// Joins a locator as "COLUMN=value" pairs separated by ", ", e.g. "ID=5, LINEA=nulo". Rows whose
// locators hold the same values get the same text, which is how planEstado and planEventos match
// journal rows with each other and with the database.
QString textoLlave(const FilaConsolidacion& llave)
{
    QStringList partes;
    for (qsizetype i = 0; i < llave.columnas.size(); ++i)
        partes << llave.columnas[i] + u'=' + textoValor(llave.valores.value(i));
    return partes.join(QStringLiteral(", "));
}

// Null when the row lacks the column, so a locator or row built from journal values gets nulls for
// the columns the journal did not hold.
QVariant valorDe(const FilaConsolidacion& f, const QString& columna)
{
    const qsizetype i = f.columnas.indexOf(columna);
    return i >= 0 ? f.valores.value(i) : QVariant();
}

// Every column of a as b holds it.
bool contenidaEn(const FilaConsolidacion& a, const FilaConsolidacion& b)
{
    // A column of a that b lacks counts as a difference; an empty a is contained in any row.
    for (qsizetype i = 0; i < a.columnas.size(); ++i) {
        const qsizetype j = b.columnas.indexOf(a.columnas[i]);
        if (j < 0 || !mismoValor(a.valores[i], b.valores[j]))
            return false;
    }
    return true;
}

// One planned write. In corre, llave binds to parameters prefixed l and valores to parameters
// prefixed v, so both sets can share one statement without their names clashing.
struct Accion {
    enum Tipo { Borra, Actualiza, Inserta, Devuelve } tipo;
    QString tabla;
    FilaConsolidacion llave;   // where (Borra, Actualiza, Devuelve)
    FilaConsolidacion valores; // the row (Actualiza, Inserta) or the columns to set back (Devuelve)
};

// Holds the plan between analiza and ejecuta: m_borrados, m_estado and m_devoluciones are filled
// only by analiza's planning, and ejecuta runs whatever they hold, in that order.
class Deshacedor {
public:
    Deshacedor(FbDatabase& db, FbTransaction& tr)
        : m_db(db)
        , m_tr(tr)
        , m_esquema(EsquemaReferencias::de(db))
    {
    }

    VistaDeshacer analiza(qint64 numero);
    void ejecuta(const ParticularesCatalogo& particulares, const QString& usuario);
    // The connection's replication origin as it was before ejecuta (after the
    // commit or the rollback: it is not transactional).
    void restauraOrigen();

private:
    void planEstado();
    void planEventos();
    FilaConsolidacion llaveDe(const QString& tabla, const FilaConsolidacion& fila);
    FilaConsolidacion leePorLlave(const QString& tabla, const FilaConsolidacion& llave);
    FbQuery& sentencia(const QStringList& sql);
    QString donde(const FilaConsolidacion& llave, const QString& prefijo);
    void liga(FbQuery& q, const FilaConsolidacion& f, const QString& prefijo);
    void corre(const Accion& a);
    void conflicto(const QString& tabla, const FilaConsolidacion& llave, const QString& motivo);
    VistaDeshacer::PorTabla& cuenta(const QString& tabla);

    FbDatabase& m_db;
    FbTransaction& m_tr;
    EsquemaReferencias& m_esquema;
    std::map<QString, std::unique_ptr<FbQuery>> m_sentencias;
    VistaDeshacer m_vista;
    DiarioConsolidacion m_diario;
    std::vector<Accion> m_borrados, m_estado, m_devoluciones;
    std::optional<OrigenReplicacion> m_origen;
};

// Prepared statements are cached by their SQL text, so a statement repeated for each row of a
// table is prepared once. Closing it before handing it out lets the caller bind and execute it
// again.
FbQuery& Deshacedor::sentencia(const QStringList& sql)
{
    const QString clave = sql.join(u'\n');
    auto it = m_sentencias.find(clave);
    if (it == m_sentencias.end()) {
        auto q = std::make_unique<FbQuery>(m_db, m_tr);
        q->setSql(sql);
        it = m_sentencias.emplace(clave, std::move(q)).first;
    }
    it->second->close();
    return *it->second;
}

QString Deshacedor::donde(const FilaConsolidacion& llave, const QString& prefijo)
{
    QStringList partes;
    // IS NOT DISTINCT FROM lets a null locator value match a null column, which plain = never
    // does; a whole-row locator often holds nulls. Parameters are named prefix plus position (l0,
    // l1, …), the names liga binds.
    for (qsizetype i = 0; i < llave.columnas.size(); ++i)
        partes << fbQuoteIdentifier(llave.columnas[i]) + QStringLiteral(" IS NOT DISTINCT FROM :") + prefijo
                + QString::number(i);
    return partes.join(QStringLiteral(" AND "));
}

void Deshacedor::liga(FbQuery& q, const FilaConsolidacion& f, const QString& prefijo)
{
    // Binds by the same prefix-plus-position names that donde and corre generate, so f's columns
    // must be in the order the SQL was built from.
    for (qsizetype i = 0; i < f.valores.size(); ++i)
        q.paramByName(prefijo + QString::number(i)).setValue(f.valores[i]);
}

FilaConsolidacion Deshacedor::llaveDe(const QString& tabla, const FilaConsolidacion& fila)
{
    // The primary key, or every saveable column when the table has none: the same locator rule the
    // engine's observer uses. Columns the row lacks become null.
    QStringList columnas = m_esquema.llavePrimaria(tabla, m_tr);
    if (columnas.isEmpty())
        columnas = columnasGuardables(m_db, m_tr, tabla);
    FilaConsolidacion llave;
    for (const QString& c : columnas) {
        llave.columnas << c;
        llave.valores << valorDe(fila, c);
    }
    return llave;
}

FilaConsolidacion Deshacedor::leePorLlave(const QString& tabla, const FilaConsolidacion& llave)
{
    QStringList columnas;
    for (const QString& c : columnasGuardables(m_db, m_tr, tabla))
        columnas << fbQuoteIdentifier(c);
    FbQuery& q = sentencia({QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")),
                            QStringLiteral("FROM ") + fbQuoteIdentifier(tabla),
                            QStringLiteral("WHERE ") + donde(llave, QStringLiteral("l"))});
    liga(q, llave, QStringLiteral("l"));
    q.execQuery();
    // An empty row means no row holds the locator.
    const FilaConsolidacion f = q.eof() ? FilaConsolidacion {} : filaDe(q);
    q.close();
    return f;
}

void Deshacedor::conflicto(const QString& tabla, const FilaConsolidacion& llave, const QString& motivo)
{
    m_vista.Conflictos.push_back({tabla, textoLlave(llave), motivo});
}

// An entry is created only as one of its counts is about to be incremented, so each PorTabla ends
// with at least one nonzero count. The linear search keeps the tables in the order they were first
// met.
VistaDeshacer::PorTabla& Deshacedor::cuenta(const QString& tabla)
{
    for (auto& t : m_vista.Tablas)
        if (t.tabla == tabla)
            return t;
    m_vista.Tablas.push_back({tabla});
    return m_vista.Tablas.back();
}

VistaDeshacer Deshacedor::analiza(qint64 numero)
{
    HistorialConsolidaciones h(m_db);
    // Without the history tables there is nothing to undo. Each refusal below only sets
    // Impedimento and returns, so no plan is made.
    if (!TablasPropias::existen(m_db, m_tr)) {
        m_vista.Impedimento = QStringLiteral("No hay consolidaciones registradas en esta empresa");
        return m_vista;
    }
    m_vista.Entrada = h.entrada(m_tr, numero);
    const Consolidacion& c = m_vista.Entrada;
    const QString n = QString::number(numero);
    // Numero 0 means the history holds no entry with that number.
    if (c.Numero == 0)
        m_vista.Impedimento = QStringLiteral("No existe la consolidación número ") + n;
    else if (c.Deshecha)
        m_vista.Impedimento = QStringLiteral("La consolidación número %1 ya se deshizo").arg(n);
    else if (!c.Diario)
        m_vista.Impedimento = QStringLiteral("La consolidación número %1 no tiene diario; no se puede deshacer").arg(n);
    if (!m_vista.Impedimento.isEmpty())
        return m_vista;
    // A journal that cannot be read becomes a refusal carrying its text, not an exception.
    try {
        m_diario = DiarioConsolidacion::lee(h.diario(m_tr, numero));
    } catch (const std::runtime_error& e) {
        m_vista.Impedimento = QStringLiteral("La consolidación número %1: %2").arg(n, QString::fromUtf8(e.what()));
        return m_vista;
    }
    std::vector<qint64> ids {m_diario.conservado};
    ids.insert(ids.end(), m_diario.absorbidos.begin(), m_diario.absorbidos.end());
    // posteriorCon returns the number of a later merge of the same catalogue that used the kept
    // record or any absorbed one, or 0 when there is none; that later merge must be undone first.
    if (const qint64 posterior = h.posteriorCon(m_tr, numero, c.Catalogo, ids)) {
        m_vista.Impedimento = QStringLiteral("Primero deshaga la consolidación número %1, posterior a la número %2: "
                                             "usa los mismos registros")
                                  .arg(posterior)
                                  .arg(numero);
        return m_vista;
    }
    planEstado();
    planEventos();
    return m_vista;
}

// The records' own rows: from what the save left (after) back to what was
// there before the merge, row by row by primary key.
void Deshacedor::planEstado()
{
    // The three journal lists are paired by index; only indexes present in all three are used.
    const size_t n = std::min({m_diario.tablas.size(), m_diario.antes.size(), m_diario.despues.size()});
    for (size_t i = 0; i < n; ++i) {
        const QString& tabla = m_diario.tablas[i].tabla;
        // Pointers into m_diario, which stays unchanged while they are used. Keying by locator
        // text matches a before row with its after row by locator values.
        std::map<QString, const FilaConsolidacion*> antes, despues;
        for (const FilaConsolidacion& f : m_diario.antes[i].filas)
            antes[textoLlave(llaveDe(tabla, f))] = &f;
        for (const FilaConsolidacion& f : m_diario.despues[i].filas)
            despues[textoLlave(llaveDe(tabla, f))] = &f;
        // Each row the save left must still exist and hold nothing it did not leave:
        // contenidaEn(ahora, *fila) fails when a current column differs from the journal's after
        // row or is absent from it.
        for (const auto& [clave, fila] : despues) {
            const FilaConsolidacion llave = llaveDe(tabla, *fila);
            const FilaConsolidacion ahora = leePorLlave(tabla, llave);
            if (ahora.vacia()) {
                conflicto(tabla, llave, QStringLiteral("se eliminó después de la consolidación"));
                continue;
            }
            if (!contenidaEn(ahora, *fila)) {
                conflicto(tabla, llave, QStringLiteral("cambió después de la consolidación"));
                continue;
            }
            // A row that existed before goes back to its old values. One that did not was written
            // by the merge and is deleted.
            if (const auto b = antes.find(clave); b != antes.end()) {
                m_estado.push_back({Accion::Actualiza, tabla, llave, *b->second});
                ++cuenta(tabla).restauradas;
            } else {
                m_borrados.push_back({Accion::Borra, tabla, llave, {}});
                ++cuenta(tabla).borradas;
            }
        }
        // Rows that existed before but not after are inserted again, but only while no row holds
        // their locator now.
        for (const auto& [clave, fila] : antes) {
            if (despues.count(clave))
                continue;
            const FilaConsolidacion llave = llaveDe(tabla, *fila);
            if (!leePorLlave(tabla, llave).vacia()) {
                conflicto(tabla, llave, QStringLiteral("ya hay otra fila con la misma llave"));
                continue;
            }
            m_estado.push_back({Accion::Inserta, tabla, llave, *fila});
            ++cuenta(tabla).insertadas;
            // Only inserts into the first journal table count as recovered records.
            if (i == 0)
                ++m_vista.RegistrosRecuperados;
        }
    }
}

// What the engine did outside the records' own rows, undone from the last
// change to the first.
void Deshacedor::planEventos()
{
    // Locators of every row the records' own tables held before the merge. Events on these rows
    // are skipped, because planEstado restores them whole.
    std::set<QString> propias;
    for (size_t i = 0; i < m_diario.tablas.size() && i < m_diario.antes.size(); ++i)
        for (const FilaConsolidacion& f : m_diario.antes[i].filas)
            propias.insert(m_diario.tablas[i].tabla + u'|' + textoLlave(llaveDe(m_diario.tablas[i].tabla, f)));
    // Rows as the planned steps leave them (a row moved twice is checked
    // against its state after the later move is undone).
    std::map<QString, FilaConsolidacion> previstas;
    // The events are walked backwards, so the latest change is undone first and a row changed
    // twice is checked against the state that each undone step leaves.
    for (auto e = m_diario.eventos.rbegin(); e != m_diario.eventos.rend(); ++e) {
        // A row the engine deleted is inserted again from its journal values. It is refused when a
        // row holds its locator, either now or in the planned state; an empty planned row means
        // the locator is free.
        if (e->tipo == EventoDiario::Borra) {
            const FilaConsolidacion llave = llaveDe(e->tabla, e->antes);
            const QString clave = e->tabla + u'|' + textoLlave(llave);
            if (propias.count(clave))
                continue;
            const auto p = previstas.find(clave);
            if (p != previstas.end() ? !p->second.vacia() : !leePorLlave(e->tabla, llave).vacia()) {
                conflicto(e->tabla, llave, QStringLiteral("ya hay otra fila con la misma llave"));
                continue;
            }
            FilaConsolidacion fila;
            // Only saveable columns are written; any of them the journal lacks is inserted as
            // null.
            for (const QString& c : columnasGuardables(m_db, m_tr, e->tabla)) {
                fila.columnas << c;
                fila.valores << valorDe(e->antes, c);
            }
            m_devoluciones.push_back({Accion::Inserta, e->tabla, llave, fila});
            previstas[clave] = fila;
            ++cuenta(e->tabla).insertadas;
            continue;
        }
        // The locator as the row is now: columns of it the change wrote hold their new values.
        FilaConsolidacion llave = e->llave;
        // E.g. in a table without a primary key whose locator includes REF, a move that wrote REF
        // 2 → 1 is looked for now under REF=1.
        for (qsizetype i = 0; i < llave.columnas.size(); ++i)
            if (const qsizetype j = e->despues.columnas.indexOf(llave.columnas[i]); j >= 0)
                llave.valores[i] = e->despues.valores[j];
        const QString clave = e->tabla + u'|' + textoLlave(llave);
        // Skipped when the row belongs to the records' own tables under either its new or its old
        // locator.
        if (propias.count(clave) || propias.count(e->tabla + u'|' + textoLlave(e->llave)))
            continue;
        const auto p = previstas.find(clave);
        const FilaConsolidacion ahora = p != previstas.end() ? p->second : leePorLlave(e->tabla, llave);
        if (ahora.vacia()) {
            conflicto(e->tabla, llave, QStringLiteral("se eliminó después de la consolidación; no se recupera"));
            continue;
        }
        // Each column the change wrote must still hold what it wrote; other columns may have
        // changed meanwhile.
        if (!contenidaEn(e->despues, ahora)) {
            conflicto(e->tabla, llave, QStringLiteral("cambió después de la consolidación"));
            continue;
        }
        // Devuelve writes back every column the event held before, locator columns included, at
        // the row's current locator.
        m_devoluciones.push_back({Accion::Devuelve, e->tabla, llave, e->antes});
        ++cuenta(e->tabla).devueltas;
        // The row after this step: under its old locator, with its old values.
        FilaConsolidacion despues = ahora;
        for (qsizetype i = 0; i < e->antes.columnas.size(); ++i)
            if (const qsizetype j = despues.columnas.indexOf(e->antes.columnas[i]); j >= 0)
                despues.valores[j] = e->antes.valores[i];
        // The row is filed under its old locator. When that differs, the new locator is marked
        // empty, so an earlier event that expects a row there meets a conflict, and an earlier
        // deletion there can be reinserted.
        previstas.erase(clave);
        FilaConsolidacion llaveVieja = llave;
        for (qsizetype i = 0; i < llaveVieja.columnas.size(); ++i)
            if (const qsizetype j = e->antes.columnas.indexOf(llaveVieja.columnas[i]); j >= 0)
                llaveVieja.valores[i] = e->antes.valores[j];
        previstas[e->tabla + u'|' + textoLlave(llaveVieja)] = despues;
        if (llaveVieja.valores != llave.valores)
            previstas[clave] = {};
    }
}

void Deshacedor::corre(const Accion& a)
{
    const QString tabla = fbQuoteIdentifier(a.tabla);
    FbQuery* q = nullptr;
    switch (a.tipo) {
    case Accion::Borra:
        q = &sentencia(
            {QStringLiteral("DELETE FROM ") + tabla, QStringLiteral("WHERE ") + donde(a.llave, QStringLiteral("l"))});
        liga(*q, a.llave, QStringLiteral("l"));
        break;
    case Accion::Inserta: {
        QStringList columnas, valores;
        for (qsizetype i = 0; i < a.valores.columnas.size(); ++i) {
            columnas << fbQuoteIdentifier(a.valores.columnas[i]);
            valores << QStringLiteral(":v") + QString::number(i);
        }
        q = &sentencia({QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas.join(u',') + u')',
                        QStringLiteral("VALUES (") + valores.join(u',') + u')'});
        liga(*q, a.valores, QStringLiteral("v"));
        break;
    }
    // Actualiza leaves the locator's columns alone, since the row was matched by them. Devuelve
    // sets every column it carries, which may change the locator itself.
    case Accion::Actualiza:
    case Accion::Devuelve: {
        FilaConsolidacion pon;
        for (qsizetype i = 0; i < a.valores.columnas.size(); ++i)
            if (a.tipo == Accion::Devuelve || !a.llave.columnas.contains(a.valores.columnas[i])) {
                pon.columnas << a.valores.columnas[i];
                pon.valores << a.valores.valores[i];
            }
        // Nothing to set (e.g. a table whose columns all belong to its locator): no statement runs
        // and no count is checked.
        if (pon.vacia())
            return;
        QStringList sets;
        for (qsizetype i = 0; i < pon.columnas.size(); ++i)
            sets << fbQuoteIdentifier(pon.columnas[i]) + QStringLiteral(" = :v") + QString::number(i);
        q = &sentencia({QStringLiteral("UPDATE ") + tabla, QStringLiteral("SET ") + sets.join(QStringLiteral(", ")),
                        QStringLiteral("WHERE ") + donde(a.llave, QStringLiteral("l"))});
        liga(*q, pon, QStringLiteral("v"));
        liga(*q, a.llave, QStringLiteral("l"));
        break;
    }
    }
    q->execQuery();
    // No row touched means the row changed or vanished between analiza's check and now. The throw
    // leaves deshace before its commit.
    if (q->rowsAffected() == 0)
        throw ErrorDeshacer(QStringLiteral("No se pudo deshacer la consolidación en la tabla %1:\rla fila %2 cambió "
                                           "mientras se deshacía; vuelva a intentarlo")
                                .arg(a.tabla, textoLlave(a.llave)),
                            a.tabla);
    q->close();
}

void Deshacedor::ejecuta(const ParticularesCatalogo& particulares, const QString& usuario)
{
    HistorialConsolidaciones h(m_db);
    // tabla names what the running step touches, for the error text: the history table while
    // marking, the catalogue table around the hooks, and each step's table while it runs.
    QString tabla = TablasPropias::Consolidaciones;
    try {
        // First, so that a second undo of the same merge meets the lock.
        if (!h.marcaDeshecha(m_tr, m_vista.Entrada.Numero, usuario))
            throw ErrorDeshacer(QStringLiteral("La consolidación número %1 ya se deshizo").arg(m_vista.Entrada.Numero));
        FbQuery marcas(m_db, m_tr);
        // The origin marcaOrigenReplicacion returns is kept for restauraOrigen, which runs outside
        // this transaction.
        if (m_diario.marcasReplicacion)
            m_origen = marcaOrigenReplicacion(marcas);
        tabla = m_diario.tabla;
        if (particulares.alEmpezar)
            particulares.alEmpezar(m_db, m_tr);
        bool primera = true;
        // puntoDeParada is called once, right after the first step has run.
        auto paso = [&](const Accion& a) {
            tabla = a.tabla;
            corre(a);
            if (primera)
                puntoDeParada("deshaciendo");
            primera = false;
        };
        // Deletes run in reverse of their planned order, so rows of later journal tables go before
        // those of earlier ones. Then come restorations and reinsertions in table order, then the
        // returns, latest event first as planned.
        for (auto a = m_borrados.rbegin(); a != m_borrados.rend(); ++a)
            paso(*a);
        for (const Accion& a : m_estado)
            paso(a);
        for (const Accion& a : m_devoluciones)
            paso(a);
        tabla = m_diario.tabla;
        if (particulares.alTerminar)
            particulares.alTerminar(m_db, m_tr);
        if (m_diario.marcasReplicacion)
            borraMarcasReplicacion(marcas);
    } catch (const FbError& e) {
        throw ErrorDeshacer(
            QStringLiteral("No se pudo deshacer la consolidación en la tabla %1:\r%2").arg(tabla, e.text()), tabla,
            e.codes());
    }
}

void Deshacedor::restauraOrigen()
{
    if (!m_origen)
        return;
    // A transaction of its own. m_origen is then reset, so a second call does nothing.
    FbTransaction tr(m_db);
    restauraOrigenReplicacion(m_db, tr, *m_origen);
    m_origen.reset();
}

} // namespace

QStringList VistaDeshacer::texto() const
{
    QStringList l;
    // A refusal is the whole text.
    if (!Impedimento.isEmpty())
        return {Impedimento};
    l << QStringLiteral("Consolidación número %1 (%2, %3): se recuperarán %4 registros absorbidos.")
             .arg(Entrada.Numero)
             .arg(Entrada.Catalogo, Entrada.Cuando.toString(QStringLiteral("dd/MM/yyyy HH:mm")))
             .arg(RegistrosRecuperados);
    for (const PorTabla& t : Tablas) {
        QStringList partes;
        if (t.restauradas)
            partes << QStringLiteral("%1 como estaban").arg(t.restauradas);
        if (t.insertadas)
            partes << QStringLiteral("%1 insertadas de nuevo").arg(t.insertadas);
        if (t.devueltas)
            partes << QStringLiteral("%1 devueltas a su registro").arg(t.devueltas);
        if (t.borradas)
            partes << QStringLiteral("%1 borradas (las escribió la consolidación)").arg(t.borradas);
        l << t.tabla + QStringLiteral(": ") + partes.join(QStringLiteral(", "));
    }
    if (!Conflictos.empty()) {
        l << QStringLiteral("Conflictos (se quedarán como están ahora):");
        for (const ConflictoDeshacer& c : Conflictos)
            l << QStringLiteral("%1 (%2): %3").arg(c.tabla, c.llave, c.motivo);
    }
    return l;
}

ErrorDeshacer::ErrorDeshacer(const QString& texto, const QString& tabla, std::vector<long> codigos)
    : std::runtime_error(texto.toStdString())
    , m_tabla(tabla)
    , m_codigos(std::move(codigos))
{
}

DeshaceConsolidacion::DeshaceConsolidacion(FbDatabase& db, ParticularesCatalogo particulares)
    : m_db(db)
    , m_particulares(std::move(particulares))
{
}

VistaDeshacer DeshaceConsolidacion::vistaPrevia(qint64 numero)
{
    // Analysis only, on a read-only, read-committed transaction that does not wait for locks.
    // Nothing is committed, and only database errors are rewrapped.
    FbTransaction tr(m_db,
                     {QStringLiteral("read"), QStringLiteral("nowait"), QStringLiteral("rec_version"),
                      QStringLiteral("read_committed")});
    tr.start();
    try {
        Deshacedor d(m_db, tr);
        return d.analiza(numero);
    } catch (const FbError& e) {
        throw ErrorDeshacer(QStringLiteral("No se pudo leer el diario de la consolidación:\r") + e.text(), {},
                            e.codes());
    }
}

VistaDeshacer DeshaceConsolidacion::deshace(qint64 numero, bool aceptaConflictos, const QString& usuario)
{
    FbTransaction tr(m_db);
    tr.start();
    Deshacedor d(m_db, tr);
    // Origen puts the replication origin back whenever deshace leaves, normally or by exception.
    // It is declared after tr and d, so it runs before either is destroyed. A database error it
    // meets is swallowed and does not replace the one already on its way.
    struct Origen {
        Deshacedor& d;
        ~Origen()
        {
            try {
                d.restauraOrigen();
            } catch (const FbError&) {
                // A connection lost on the way: nothing is left to put back,
                // and the undo's own failure is what the caller reports.
            }
        }
    } origen {d};
    VistaDeshacer vista;
    try {
        vista = d.analiza(numero);
    } catch (const FbError& e) {
        throw ErrorDeshacer(QStringLiteral("No se pudo leer el diario de la consolidación:\r") + e.text(), {},
                            e.codes());
    }
    // A refusal is thrown with its own text.
    if (!vista.posible())
        throw ErrorDeshacer(vista.Impedimento);
    // Conflicted rows have no planned step, so going ahead leaves them as they are now, and that
    // needs the caller's consent.
    if (!vista.Conflictos.empty() && !aceptaConflictos)
        throw ErrorDeshacer(QStringLiteral("La consolidación número %1 tiene %2 conflictos: no se deshizo")
                                .arg(numero)
                                .arg(vista.Conflictos.size()));
    d.ejecuta(m_particulares, usuario);
    try {
        tr.commit();
    } catch (const FbError& e) {
        throw ErrorDeshacer(QStringLiteral("No se pudo deshacer la consolidación:\r") + e.text(), {}, e.codes());
    }
    // Reached only after a successful commit.
    puntoDeParada("deshecho");
    // The view was copied from analiza before ejecuta marked the entry, so its flag is set here.
    vista.Entrada.Deshecha = true;
    return vista;
}
