/*
 * Turns a merge journal into one versioned binary value and back, reads the records' own rows for
 * it, and records the engine's events into it. serializa writes the header, the ids, the declared
 * tables, the before and after photos and the events in a fixed order, and lee reads them back in
 * that same order. Each value carries a type byte, so nulls, currency and dates come back as the
 * same QVariant types. fotografia and FotografoRegistros read each declared table's rows for every
 * id through a select built from columnasGuardables, whose column lists are cached per database
 * and table for the whole program. ObservadorDiario appends events as the engine reports them, and
 * mismoValor compares values as they are stored.
 */
#include "consolidacion/DiarioConsolidacion.h"

#include "consolidacion/FilaConsulta.h"
#include "consolidacion/PuntoDeParada.h"
#include "platform/Currency.h"
#include "platform/Firebird.h"

#include <QDataStream>
#include <QIODevice>

#include <map>
#include <stdexcept>

namespace {

// lee refuses bytes whose first two fields differ from these, so a journal with another layout
// fails before any field is misread.
constexpr quint32 Marca = 0x4D564431; // "MVD1"
constexpr quint16 Version = 1;

// These numbers are stored as one byte before each value in saved journals; renumbering or reusing
// one makes existing journals read wrongly, so a new type needs a new number.
enum TipoValor : quint8 {
    Nulo = 0,
    Entero = 1,
    Entero64 = 2,
    Moneda = 3,
    Doble = 4,
    Texto = 5,
    Bytes = 6,
    Fecha = 7,
    Hora = 8,
    FechaHora = 9,
    Logico = 10
};

// A null of any type is written as just Nulo, so its type is lost and it reads back as an invalid
// QVariant. An unlisted type throws, which fails the whole serialization instead of dropping the
// value.
void escribe(QDataStream& s, const QVariant& v)
{
    if (v.isNull()) {
        s << quint8(Nulo);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
        s << quint8(Entero) << qint32(v.toInt());
        return;
    case QMetaType::LongLong:
        s << quint8(Entero64) << qint64(v.toLongLong());
        return;
    case QMetaType::Double:
        s << quint8(Doble) << v.toDouble();
        return;
    case QMetaType::QString:
        s << quint8(Texto) << v.toString();
        return;
    case QMetaType::QByteArray:
        s << quint8(Bytes) << v.toByteArray();
        return;
    case QMetaType::QDate:
        s << quint8(Fecha) << v.toDate();
        return;
    case QMetaType::QTime:
        s << quint8(Hora) << v.toTime();
        return;
    case QMetaType::QDateTime:
        s << quint8(FechaHora) << v.toDateTime();
        return;
    case QMetaType::Bool:
        s << quint8(Logico) << v.toBool();
        return;
    default:
        // Currency is a user type with no fixed case label, so it is matched here by its
        // registered id; it is stored as its raw integer, not as a double, so the amount comes
        // back exact.
        if (v.typeId() == qMetaTypeId<Currency>()) {
            s << quint8(Moneda) << qint64(v.value<Currency>().raw());
            return;
        }
    }
    throw std::runtime_error(std::string("Diario de consolidación: tipo de dato no previsto ") + v.typeName());
}

// Reverses escribe. An unknown type byte throws; a stream that has run out reads tipo as 0, yields
// a null, and is then caught by the status check at the end of lee.
QVariant leeValor(QDataStream& s)
{
    quint8 tipo = 0;
    s >> tipo;
    switch (tipo) {
    case Nulo:
        return {};
    case Entero: {
        qint32 x;
        s >> x;
        return x;
    }
    case Entero64: {
        qint64 x;
        s >> x;
        // Built as qlonglong so the value's type is LongLong again, the same type escribe wrote it
        // from.
        return QVariant::fromValue<qlonglong>(x);
    }
    case Moneda: {
        qint64 x;
        s >> x;
        return QVariant::fromValue(Currency::fromRaw(x));
    }
    case Doble: {
        double x;
        s >> x;
        return x;
    }
    case Texto: {
        QString x;
        s >> x;
        return x;
    }
    case Bytes: {
        QByteArray x;
        s >> x;
        return x;
    }
    case Fecha: {
        QDate x;
        s >> x;
        return x;
    }
    case Hora: {
        QTime x;
        s >> x;
        return x;
    }
    case FechaHora: {
        QDateTime x;
        s >> x;
        return x;
    }
    case Logico: {
        bool x;
        s >> x;
        return x;
    }
    }
    throw std::runtime_error("El diario de consolidación está dañado");
}

void escribe(QDataStream& s, const FilaConsolidacion& f)
{
    // Column names go first, then a separate value count that leeFila checks against them.
    s << f.columnas << quint32(f.valores.size());
    for (const QVariant& v : f.valores)
        escribe(s, v);
}

FilaConsolidacion leeFila(QDataStream& s)
{
    FilaConsolidacion f;
    quint32 n = 0;
    s >> f.columnas >> n;
    if (n != quint32(f.columnas.size()))
        throw std::runtime_error("El diario de consolidación está dañado");
    for (quint32 i = 0; i < n; ++i)
        f.valores << leeValor(s);
    return f;
}

void escribe(QDataStream& s, const FotoRegistros& foto)
{
    s << quint32(foto.size());
    for (const FilasTabla& t : foto) {
        s << t.tabla << quint32(t.filas.size());
        for (const FilaConsolidacion& f : t.filas)
            escribe(s, f);
    }
}

FotoRegistros leeFoto(QDataStream& s)
{
    FotoRegistros foto;
    quint32 n = 0;
    s >> n;
    // The status checks stop both loops as soon as the stream runs short, so a damaged count
    // cannot drive a long loop; the error itself is raised by lee.
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        FilasTabla t;
        quint32 filas = 0;
        s >> t.tabla >> filas;
        for (quint32 j = 0; j < filas && s.status() == QDataStream::Ok; ++j)
            t.filas.push_back(leeFila(s));
        foto.push_back(std::move(t));
    }
    return foto;
}

} // namespace

QByteArray DiarioConsolidacion::serializa() const
{
    QByteArray datos;
    QDataStream s(&datos, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    // This field order is the format: lee reads the same fields in the same order, so a change
    // here needs the same change there and a new Version.
    s << Marca << Version << tabla << columnaId << qint64(conservado) << quint32(absorbidos.size());
    for (qint64 a : absorbidos)
        s << qint64(a);
    s << marcasReplicacion << quint32(tablas.size());
    for (const TablaDelRegistro& t : tablas)
        s << t.tabla << t.condicion;
    escribe(s, antes);
    escribe(s, despues);
    s << quint32(eventos.size());
    for (const EventoDiario& e : eventos) {
        s << qint8(e.tipo) << e.tabla;
        escribe(s, e.llave);
        escribe(s, e.antes);
        escribe(s, e.despues);
    }
    return datos;
}

DiarioConsolidacion DiarioConsolidacion::lee(const QByteArray& datos)
{
    QDataStream s(datos);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 marca = 0;
    quint16 version = 0;
    s >> marca >> version;
    if (marca != Marca || version != Version)
        throw std::runtime_error("El diario de consolidación no es de esta versión del programa");
    DiarioConsolidacion d;
    quint32 n = 0;
    qint64 conservado = 0;
    s >> d.tabla >> d.columnaId >> conservado >> n;
    d.conservado = conservado;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        qint64 a = 0;
        s >> a;
        d.absorbidos.push_back(a);
    }
    s >> d.marcasReplicacion >> n;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        TablaDelRegistro t;
        s >> t.tabla >> t.condicion;
        d.tablas.push_back(t);
    }
    d.antes = leeFoto(s);
    d.despues = leeFoto(s);
    s >> n;
    for (quint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        EventoDiario e;
        qint8 tipo = 0;
        s >> tipo >> e.tabla;
        e.tipo = EventoDiario::Tipo(tipo);
        e.llave = leeFila(s);
        e.antes = leeFila(s);
        e.despues = leeFila(s);
        d.eventos.push_back(std::move(e));
    }
    // Any short or unreadable field sets the stream status, so this one check turns every
    // truncation into the same error instead of returning a partly filled journal.
    if (s.status() != QDataStream::Ok)
        throw std::runtime_error("El diario de consolidación está dañado");
    return d;
}

QStringList columnasGuardables(FbDatabase& db, FbTransaction& tr, const QString& tabla)
{
    // Read once per database and table: the structure does not change under
    // a running program (and a merge asks for the same tables again and again).
    static std::map<std::pair<QString, QString>, QStringList> cache;
    // Keyed by database name, so two connections to the same database share one entry.
    const auto clave = std::make_pair(db.databaseName(), tabla);
    if (const auto it = cache.find(clave); it != cache.end())
        return it->second;
    FbQuery q(db, tr);
    q.setTrimTrailing(true);
    // Computed columns are left out because an insert cannot give them values; ordering by field
    // position keeps the table's declared column order.
    q.setSql({QStringLiteral("select r.rdb$field_name from rdb$relation_fields r"),
              QStringLiteral("join rdb$fields f on f.rdb$field_name = r.rdb$field_source"),
              QStringLiteral("where r.rdb$relation_name = :tabla and f.rdb$computed_blr is null"),
              QStringLiteral("order by r.rdb$field_position")});
    q.paramByName(QStringLiteral("tabla")).setString(tabla);
    q.execQuery();
    QStringList columnas;
    // Catalogue names are padded with blanks; trimming gives the plain names that are quoted into
    // the select.
    for (; !q.eof(); q.next())
        columnas << q.asString(0).trimmed();
    q.close();
    cache.emplace(clave, columnas);
    return columnas;
}

FotoRegistros fotografia(FbDatabase& db, FbTransaction& tr, const std::vector<TablaDelRegistro>& tablas,
                         const std::vector<qint64>& ids)
{
    FotografoRegistros f(db, tr);
    return f.toma(tablas, ids);
}

FotografoRegistros::FotografoRegistros(FbDatabase& db, FbTransaction& tr)
    : m_db(db)
    , m_tr(tr)
{
}

FotografoRegistros::~FotografoRegistros() = default;

FotoRegistros FotografoRegistros::toma(const std::vector<TablaDelRegistro>& tablas, const std::vector<qint64>& ids)
{
    FotoRegistros foto;
    for (const TablaDelRegistro& t : tablas) {
        FilasTabla filas {t.tabla, {}};
        // Keyed by table and condition together, so the same table declared with two conditions
        // gets two selects; the newline keeps the two parts from running into each other.
        std::unique_ptr<FbQuery>& q = m_consultas[t.tabla + u'\n' + t.condicion];
        if (!q) {
            QStringList columnas;
            for (const QString& c : columnasGuardables(m_db, m_tr, t.tabla))
                columnas << fbQuoteIdentifier(c);
            q = std::make_unique<FbQuery>(m_db, m_tr);
            // The columns follow columnasGuardables order, so each row carries just the columns an
            // insert can write back; the declared condition must use :id.
            q->setSql({QStringLiteral("select ") + columnas.join(QStringLiteral(", ")),
                       QStringLiteral("from ") + fbQuoteIdentifier(t.tabla), QStringLiteral("where ") + t.condicion});
        }
        // Rows are gathered id by id: with tables A and B and ids 5 then 7, the photo holds A's
        // rows of 5 then of 7, then B's in the same order.
        for (qint64 id : ids) {
            // Closing first readies a query reused from an earlier id or an earlier call for new
            // parameters.
            q->close();
            q->paramByName(QStringLiteral("id")).setInt64(id);
            q->execQuery();
            for (; !q->eof(); q->next())
                filas.filas.push_back(filaDe(*q));
            q->close();
        }
        foto.push_back(std::move(filas));
    }
    return foto;
}

void ObservadorDiario::mueve(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
                             const FilaConsolidacion& despues)
{
    m_diario.eventos.push_back({EventoDiario::Mueve, tabla, llave, antes, despues});
    puntoDeParada("motor");
}

void ObservadorDiario::borra(const QString& tabla, const FilaConsolidacion& fila, const FilaConsolidacion& repetida)
{
    m_diario.eventos.push_back({EventoDiario::Borra, tabla, {}, fila, repetida});
}

void ObservadorDiario::cambia(const QString& tabla, const FilaConsolidacion& llave, const FilaConsolidacion& antes,
                              const FilaConsolidacion& despues)
{
    m_diario.eventos.push_back({EventoDiario::Cambia, tabla, llave, antes, despues});
}

bool mismoValor(const QVariant& a, const QVariant& b)
{
    // A null equals only another null, whatever its type.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    const int moneda = qMetaTypeId<Currency>();
    // With currency on either side, both are compared as raw amounts, the other side taken from
    // its double times Currency::Scale, rounded; so a double 12.5 equals a currency of 12.5. Other
    // values use QVariant equality.
    if (a.typeId() == moneda || b.typeId() == moneda) {
        auto raw = [moneda](const QVariant& v) {
            return v.typeId() == moneda ? v.value<Currency>().raw() : qint64(qRound64(v.toDouble() * Currency::Scale));
        };
        return raw(a) == raw(b);
    }
    return a == b;
}
