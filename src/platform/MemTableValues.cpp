// Field values: conversions between QVariant, the edit buffer and the
// columns, and the typed readers and writers.
#include "platform/MemTablePrivate.h"

#include <cmath>
#include <optional>
#include <stdexcept>

using Cell = memtable_detail::Cell;

namespace {

// Milliseconds in one day. DateTime cells hold milliseconds counted from Julian day 0.
constexpr qint64 MsPerDay = 86400000;

qint64 dayZero()
{
    static const qint64 jd = QDate(1899, 12, 30).toJulianDay();
    return jd;
}

// Rounds toward minus infinity: floorDiv(-1, 86400000) is -1 where `/` gives 0.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

QDate dateOf(qint64 julian)
{
    return QDate::fromJulianDay(julian);
}

// Floor division keeps the millisecond of the day in [0, MsPerDay) even for negative counts. For
// example, 3600000 past a day's start yields that day at 01:00.
QDateTime dateTimeOf(qint64 ms)
{
    const qint64 day = floorDiv(ms, MsPerDay);
    return QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms - day * MsPerDay)));
}

// Only the date and the wall-clock time are used; dt's time zone or offset plays no part.
qint64 msOf(const QDateTime& dt)
{
    return dt.date().toJulianDay() * MsPerDay + dt.time().msecsSinceStartOfDay();
}

// "1,234.5", "$12", "-0.25": the program's fixed number format.
QString plainNumber(const QString& text)
{
    // Every comma and dollar sign is removed, wherever it stands: "1,234.5" becomes "1234.5" and
    // "$12" becomes "12".
    QString s = text.trimmed();
    s.remove(QLatin1Char(','));
    s.remove(QLatin1Char('$'));
    return s;
}

// raw is left untouched when the text does not parse.
bool parseMoney(const QString& text, qint64& raw)
{
    const std::optional<Currency> c = Currency::fromString(plainNumber(text));
    if (c)
        raw = c->raw();
    return c.has_value();
}

QString moneyText(qint64 raw)
{
    return Currency::fromRaw(raw).toPlainString();
}

// The first format that yields a valid date wins, so a slashed text is read day first. The result
// is invalid when none matches.
QDate parseDate(const QString& s)
{
    const QString t = s.trimmed();
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d;
    }
    return {};
}

QDateTime parseDateTime(const QString& s)
{
    const QString t = s.trimmed();
    // Slashed formats are tried first, then ISO, then a date alone read as midnight.
    for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "d/M/yyyy H:mm:ss", "d/M/yyyy H:mm"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = parseDate(t);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

// Always throws a BadValue MemTableError naming the field.
[[noreturn]] void badValue(const FieldDef& f, const QString& shown)
{
    throw MemTableError(MemTableError::BadValue,
                        QStringLiteral("'%1' no es un valor válido para el campo %2").arg(shown, f.name));
}

// An overflow becomes a BadValue error that shows the number with 17 significant digits.
Currency moneyOf(const FieldDef& f, double d)
{
    try {
        return Currency::fromDouble(d);
    } catch (const std::overflow_error&) {
        badValue(f, QString::number(d, 'g', 17)); // too large for four decimals
    }
}

bool isText(FieldType t)
{
    return t == FieldType::String || t == FieldType::Memo;
}

// Typed readings of a cell, converting between kinds where it makes sense.
qint64 toInt64(const FieldDef& f, const Cell& c)
{
    // A null reads as 0, and the other readers here likewise return their empty value on null.
    if (c.null)
        return 0;
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::Int64:
    case FieldType::Boolean: return c.i;
    // The raw amount is divided by Currency::Scale and rounded to the nearest integer, with halves
    // going away from zero.
    case FieldType::Money: return qint64(std::llround(double(c.i) / Currency::Scale));
    case FieldType::Float: return qint64(std::llround(c.d));
    case FieldType::String:
    case FieldType::Memo: {
        bool ok = false;
        const qint64 v = c.s.trimmed().toLongLong(&ok);
        if (!ok)
            badValue(f, c.s);
        return v;
    }
    case FieldType::Date:
    case FieldType::DateTime: break;
    }
    // Only Date and DateTime reach this point; they have no integer reading.
    badValue(f, QStringLiteral("fecha"));
}

double toDouble(const FieldDef& f, const Cell& c)
{
    if (c.null)
        return 0;
    switch (f.type) {
    case FieldType::Float: return c.d;
    case FieldType::Money: return double(c.i) / Currency::Scale;
    // A Date is its day count from dayZero. A DateTime divides its milliseconds into fractional
    // Julian days first, so noon adds 0.5.
    case FieldType::Date: return double(c.i - dayZero());
    case FieldType::DateTime: return double(c.i) / MsPerDay - double(dayZero());
    case FieldType::String:
    case FieldType::Memo: {
        bool ok = false;
        const double v = plainNumber(c.s).toDouble(&ok);
        if (!ok)
            badValue(f, c.s);
        return v;
    }
    // Integer, Int64 and Boolean give their stored integer.
    default: return double(c.i);
    }
}

Currency toMoney(const FieldDef& f, const Cell& c)
{
    if (c.null)
        return {};
    switch (f.type) {
    case FieldType::Money: return Currency::fromRaw(c.i);
    case FieldType::Float: return moneyOf(f, c.d);
    case FieldType::Integer:
    case FieldType::Int64:
    // An integer becomes whole currency units by multiplying by Currency::Scale.
    case FieldType::Boolean: return Currency::fromRaw(c.i * Currency::Scale);
    case FieldType::String:
    case FieldType::Memo: {
        qint64 raw = 0;
        if (!parseMoney(c.s, raw))
            badValue(f, c.s);
        return Currency::fromRaw(raw);
    }
    default: return moneyOf(f, toDouble(f, c));
    }
}

QString toText(const FieldDef& f, const Cell& c)
{
    if (c.null)
        return {};
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo: return c.s;
    case FieldType::Integer:
    case FieldType::Int64: return QString::number(c.i);
    case FieldType::Money: return moneyText(c.i);
    // 15 significant digits.
    case FieldType::Float: return QString::number(c.d, 'g', 15);
    case FieldType::Date: return dateOf(c.i).toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::DateTime: return dateTimeOf(c.i).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    // toBool reads these texts back as true and false.
    case FieldType::Boolean: return c.i ? QStringLiteral("True") : QStringLiteral("False");
    }
    return {};
}

QDate toDate(const FieldDef& f, const Cell& c)
{
    if (c.null)
        return {};
    switch (f.type) {
    case FieldType::Date: return dateOf(c.i);
    case FieldType::DateTime: return dateTimeOf(c.i).date();
    case FieldType::String:
    case FieldType::Memo: {
        const QDate d = parseDate(c.s);
        if (!d.isValid())
            badValue(f, c.s);
        return d;
    }
    // Integer, Int64, Money, Float and Boolean cannot become dates; the error shows the value as
    // text.
    default: badValue(f, toText(f, c));
    }
}

QDateTime toDateTime(const FieldDef& f, const Cell& c)
{
    if (c.null)
        return {};
    switch (f.type) {
    case FieldType::DateTime: return dateTimeOf(c.i);
    case FieldType::Date: return QDateTime(dateOf(c.i), QTime(0, 0));
    case FieldType::String:
    case FieldType::Memo: {
        const QDateTime dt = parseDateTime(c.s);
        if (!dt.isValid())
            badValue(f, c.s);
        return dt;
    }
    default: badValue(f, toText(f, c));
    }
}

bool toBool(const FieldDef& f, const Cell& c)
{
    if (c.null)
        return false;
    if (isText(f.type)) {
        // Any other text, including an unknown word, reads as false without an error.
        const QString s = c.s.trimmed().toUpper();
        return s == QLatin1String("S") || s == QLatin1String("TRUE") || s == QLatin1String("1")
            || s == QLatin1String("SI") || s == QLatin1String("Y");
    }
    // Float tests d; every other kind tests i.
    return f.type == FieldType::Float ? c.d != 0 : c.i != 0;
}

} // namespace

// ---------------------------------------------------------------------------

Cell MemTable::Private::cellFromVariant(int field, const QVariant& v, bool truncate) const
{
    const FieldDef& f = fields[size_t(field)];
    Cell c;
    // An invalid or null QVariant gives a null cell for any field kind.
    if (!v.isValid() || v.isNull())
        return c;
    const bool isCurrency = v.metaType() == QMetaType::fromType<Currency>();
    const bool isString = v.metaType().id() == QMetaType::QString;
    // A blank text would fail to parse as a number or date, so it clears the field instead.
    if (isString && !isText(f.type) && v.toString().trimmed().isEmpty())
        return c; // an empty text clears a field of another kind
    c.null = false;
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        c.s = isCurrency ? moneyText(v.value<Currency>().raw()) : v.toString();
        // Only String fields are cut to f.size. Search keys pass truncate false so that a longer
        // text matches no row.
        if (truncate && f.type == FieldType::String && c.s.size() > f.size)
            c.s.truncate(f.size);
        return c;
    case FieldType::Integer:
    case FieldType::Int64: {
        bool ok = true;
        // Currency and floating values round to the nearest integer. Texts are trimmed, then
        // parsed. An Integer field also rejects values outside the 32-bit range.
        if (isCurrency)
            c.i = qint64(std::llround(v.value<Currency>().toDouble()));
        else if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
            c.i = qint64(std::llround(v.toDouble()));
        else if (isString)
            c.i = v.toString().trimmed().toLongLong(&ok);
        else
            c.i = v.toLongLong(&ok);
        if (!ok || (f.type == FieldType::Integer && (c.i < INT_MIN || c.i > INT_MAX)))
            badValue(f, v.toString());
        return c;
    }
    case FieldType::Money:
        // A Currency keeps its raw amount; a text goes through parseMoney; anything else is read
        // as a double and may overflow in moneyOf.
        if (isCurrency) {
            c.i = v.value<Currency>().raw();
        } else if (isString) {
            if (!parseMoney(v.toString(), c.i))
                badValue(f, v.toString());
        } else {
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok)
                badValue(f, v.toString());
            c.i = moneyOf(f, d).raw();
        }
        return c;
    case FieldType::Float: {
        bool ok = true;
        // Texts drop commas and dollar signs before parsing.
        c.d = isCurrency ? v.value<Currency>().toDouble()
                         : isString ? plainNumber(v.toString()).toDouble(&ok) : v.toDouble(&ok);
        if (!ok)
            badValue(f, v.toString());
        return c;
    }
    case FieldType::Date: {
        // A DateTime value loses its time of day. The date is stored as its Julian day number.
        const QDate d = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date()
            : isString ? parseDate(v.toString()) : v.toDate();
        if (!d.isValid())
            badValue(f, v.toString());
        c.i = d.toJulianDay();
        return c;
    }
    case FieldType::DateTime: {
        // A bare date becomes midnight. The result is stored as milliseconds via msOf.
        const QDateTime dt = v.metaType().id() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0))
            : isString ? parseDateTime(v.toString()) : v.toDateTime();
        if (!dt.isValid())
            badValue(f, v.toString());
        c.i = msOf(dt);
        return c;
    }
    case FieldType::Boolean: {
        // Values other than bool are read as text by toBool's rules, so integer 1 gives true and
        // integer 2 gives false.
        Cell text;
        text.null = false;
        text.s = v.toString();
        FieldDef asText = f;
        asText.type = FieldType::String;
        c.i = v.metaType().id() == QMetaType::Bool ? v.toBool() : toBool(asText, text);
        return c;
    }
    }
    return c;
}

// Each field kind maps to the QVariant type that cellFromVariant accepts back.
QVariant MemTable::Private::variantFromCell(int field, const Cell& c) const
{
    if (c.null)
        return {};
    switch (fields[size_t(field)].type) {
    case FieldType::Integer: return QVariant(int(c.i));
    case FieldType::Int64: return QVariant(qlonglong(c.i));
    case FieldType::Money: return QVariant::fromValue(Currency::fromRaw(c.i));
    case FieldType::Float: return QVariant(c.d);
    case FieldType::Date: return QVariant(dateOf(c.i));
    case FieldType::DateTime: return QVariant(dateTimeOf(c.i));
    case FieldType::Boolean: return QVariant(c.i != 0);
    case FieldType::String:
    case FieldType::Memo: return QVariant(c.s);
    }
    return {};
}

void MemTable::Private::readCell(int row, int field, Cell& out) const
{
    // The row being edited reads from the edit buffer, so readers see unposted values.
    if (const Cell* b = bufferCell(row, field)) {
        out = *b;
        return;
    }
    columns[size_t(field)].read(row, out);
}

void MemTable::Private::cellEdited()
{
    // Signals only outside an update and only when the edited row is the one at the cursor.
    if (!updating() && pos >= 0 && pos < int(visible.size()) && visible[size_t(pos)] == editRow)
        Q_EMIT q->rowChanged(pos);
}

void MemTable::Private::setBuffer(int field, Cell&& c)
{
    // editCell throws before the buffer changes when the table is not editing.
    editCell(field) = std::move(c);
    cellEdited();
}

// ---------------------------------------------------------------------------
// By-row readers: a fast path for the field's own kind, else a conversion.

#define MEM_READ_PROLOGUE                                                                                            \
    d->checkRow(row);                                                                                                \
    d->checkField(field);                                                                                            \
    const FieldDef& f = d->fields[size_t(field)];                                                                    \
    const Cell* b = d->bufferCell(row, field);                                                                       \
    const memtable_detail::Column& col = d->columns[size_t(field)];

// Reads the cell, buffered or stored, and converts it with one of the readers above.
#define MEM_READ_SLOW(conv)                                                                                          \
    Cell c;                                                                                                          \
    d->readCell(row, field, c);                                                                                      \
    return conv(f, c);

bool MemTable::isNull(int row, int field) const
{
    MEM_READ_PROLOGUE
    (void)f;
    // An edited row reports the buffered cell's null flag, not the stored one.
    return b ? b->null : col.isNull(row);
}

qint32 MemTable::asInteger(int row, int field) const
{
    // Values outside the 32-bit range are narrowed by the cast, not rejected.
    return qint32(asInt64(row, field));
}

qint64 MemTable::asInt64(int row, int field) const
{
    MEM_READ_PROLOGUE
    if (!b && col.isIntegral() && (f.type == FieldType::Integer || f.type == FieldType::Int64))
        return col.integer(row);
    MEM_READ_SLOW(toInt64)
}

QString MemTable::asString(int row, int field) const
{
    MEM_READ_PROLOGUE
    if (!b && col.isText())
        return f.type == FieldType::String && col.storage() == memtable_detail::Storage::Interned
            ? col.internTexts()[size_t(col.internId(row))]
            : col.text(row).toString();
    MEM_READ_SLOW(toText)
}

Currency MemTable::asMoney(int row, int field) const
{
    MEM_READ_PROLOGUE
    if (!b && f.type == FieldType::Money)
        return Currency::fromRaw(col.integer(row));
    MEM_READ_SLOW(toMoney)
}

double MemTable::asDouble(int row, int field) const
{
    MEM_READ_PROLOGUE
    if (!b && f.type == FieldType::Float)
        return col.real(row);
    MEM_READ_SLOW(toDouble)
}

QDate MemTable::asDate(int row, int field) const
{
    MEM_READ_PROLOGUE
    if (!b && f.type == FieldType::Date)
        return col.isNull(row) ? QDate() : dateOf(col.integer(row));
    MEM_READ_SLOW(toDate)
}

QDateTime MemTable::asDateTime(int row, int field) const
{
    // No fast path: every DateTime reading goes through toDateTime.
    d->checkRow(row);
    d->checkField(field);
    const FieldDef& f = d->fields[size_t(field)];
    MEM_READ_SLOW(toDateTime)
}

bool MemTable::asBoolean(int row, int field) const
{
    d->checkRow(row);
    d->checkField(field);
    const FieldDef& f = d->fields[size_t(field)];
    MEM_READ_SLOW(toBool)
}

// The result has the field's own QVariant type, or is invalid for a null.
QVariant MemTable::value(int row, int field) const
{
    d->checkRow(row);
    d->checkField(field);
    Cell c;
    d->readCell(row, field, c);
    return d->variantFromCell(field, c);
}

#undef MEM_READ_PROLOGUE
#undef MEM_READ_SLOW

// Throws Unsupported for fields that are not text. An edited row returns a view of the buffer.
QAnyStringView MemTable::textView(int row, int field) const
{
    d->checkRow(row);
    d->checkField(field);
    const memtable_detail::Column& col = d->columns[size_t(field)];
    if (!col.isText())
        throw MemTableError(MemTableError::Unsupported, QStringLiteral("El campo %1 no es de texto").arg(d->fields[size_t(field)].name));
    if (const Cell* b = d->bufferCell(row, field))
        return b->null ? QAnyStringView() : QAnyStringView(b->s);
    return col.text(row).view();
}

int MemTable::internedId(int row, int field) const
{
    d->checkRow(row);
    d->checkField(field);
    const memtable_detail::Column& col = d->columns[size_t(field)];
    if (col.storage() != memtable_detail::Storage::Interned)
        throw MemTableError(MemTableError::Unsupported, QStringLiteral("El campo %1 no es de textos compartidos").arg(d->fields[size_t(field)].name));
    return col.internId(row);
}

const std::vector<QString>& MemTable::internedTexts(int field) const
{
    d->checkOpen();
    d->checkField(field);
    return d->columns[size_t(field)].internTexts();
}

// Fields are matched by name, and source fields with no match are skipped. Equal kinds copy the
// cell as it is; otherwise the value converts through QVariant and can throw BadValue. This table
// must be in Edit or Insert.
void MemTable::copyFieldsFrom(const MemTable& src, int srcRow)
{
    src.d->checkRow(srcRow);
    for (int sf = 0; sf < src.fieldCount(); ++sf) {
        const int f = fieldIndex(src.d->fields[size_t(sf)].name);
        if (f < 0)
            continue;
        Cell c;
        src.d->readCell(srcRow, sf, c);
        if (src.d->fields[size_t(sf)].type == d->fields[size_t(f)].type)
            d->setBuffer(f, std::move(c));
        else
            d->setBuffer(f, d->cellFromVariant(f, src.d->variantFromCell(sf, c)));
    }
}

// ---------------------------------------------------------------------------
// MemField

namespace {
// While editing, the editing row is used rather than the current row.
int currentOf(const MemTable& t)
{
    return t.isEditing() ? t.editingRow() : t.currentRow();
}
} // namespace

QString MemField::name() const { return m_table->fieldDef(m_field).name; }
QString MemField::label() const { return m_table->fieldDef(m_field).label; }
FieldType MemField::type() const { return m_table->fieldDef(m_field).type; }
int MemField::size() const { return m_table->fieldDef(m_field).size; }

bool MemField::isNull() const
{
    const int r = currentOf(*m_table);
    // With no row, every field reads as null.
    return r < 0 || m_table->isNull(r, m_field);
}

// With no row, each getter returns the default-constructed value of its type.
#define MEM_FIELD_GET(ret, method)                                                                                    \
    ret MemField::method() const                                                                                     \
    {                                                                                                                \
        const int r = currentOf(*m_table);                                                                           \
        return r < 0 ? ret() : m_table->method(r, m_field);                                                          \
    }

MEM_FIELD_GET(qint32, asInteger)
MEM_FIELD_GET(qint64, asInt64)
MEM_FIELD_GET(QString, asString)
MEM_FIELD_GET(Currency, asMoney)
MEM_FIELD_GET(double, asDouble)
MEM_FIELD_GET(QDate, asDate)
MEM_FIELD_GET(QDateTime, asDateTime)
MEM_FIELD_GET(bool, asBoolean)
MEM_FIELD_GET(QVariant, value)
#undef MEM_FIELD_GET

void MemField::clear()
{
    // A default Cell is null, so this marks the field changed and null.
    m_table->d->setBuffer(m_field, Cell {});
}

void MemField::setValue(const QVariant& v)
{
    m_table->d->setBuffer(m_field, m_table->d->cellFromVariant(m_field, v));
}

void MemField::setInteger(qint32 v)
{
    setInt64(v);
}

void MemField::setInt64(qint64 v)
{
    // Fields of other kinds convert the number through setValue.
    const FieldDef& f = m_table->fieldDef(m_field);
    if (f.type != FieldType::Integer && f.type != FieldType::Int64) {
        setValue(QVariant(qlonglong(v)));
        return;
    }
    if (f.type == FieldType::Integer && (v < INT_MIN || v > INT_MAX))
        badValue(f, QString::number(v));
    Cell& c = m_table->d->editCell(m_field);
    c.null = false;
    c.i = v;
    m_table->d->cellEdited();
}

void MemField::setString(const QString& v)
{
    setString(QString(v));
}

void MemField::setString(QString&& v)
{
    const FieldDef& f = m_table->fieldDef(m_field);
    if (!isText(f.type)) {
        setValue(QVariant(v));
        return;
    }
    Cell& c = m_table->d->editCell(m_field);
    c.null = false;
    // Same cut to f.size as cellFromVariant applies.
    if (f.type == FieldType::String && v.size() > f.size)
        v.truncate(f.size);
    c.s = std::move(v);
    m_table->d->cellEdited();
}

void MemField::setMoney(Currency v)
{
    if (type() != FieldType::Money) {
        setValue(QVariant::fromValue(v));
        return;
    }
    Cell& c = m_table->d->editCell(m_field);
    c.null = false;
    c.i = v.raw();
    m_table->d->cellEdited();
}

void MemField::setDouble(double v)
{
    setValue(QVariant(v));
}

void MemField::setDate(const QDate& v)
{
    // An invalid date clears the field, and fields that are not Date convert the value.
    if (type() != FieldType::Date || !v.isValid()) {
        setValue(v.isValid() ? QVariant(v) : QVariant());
        return;
    }
    Cell& c = m_table->d->editCell(m_field);
    c.null = false;
    c.i = v.toJulianDay();
    m_table->d->cellEdited();
}

void MemField::setDateTime(const QDateTime& v)
{
    // An invalid QDateTime clears the field.
    setValue(v.isValid() ? QVariant(v) : QVariant());
}

void MemField::setBoolean(bool v)
{
    // Goes through cellFromVariant, so a non-Boolean field converts the bool by its own rules.
    setValue(QVariant(v));
}
