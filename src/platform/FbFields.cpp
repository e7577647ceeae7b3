// Reading the fields of the current row.
#include "platform/FirebirdImpl.h"

#include <cmath>
#include <limits>

using namespace Firebird;
using namespace fbimpl;

namespace {

// A scaled integer as text: "12.5", "-0.25", "3".
QString formatScaled(qint64 v, int scale)
{
    if (scale >= 0)
        return QString::number(v);
    const bool negative = v < 0;
    // The magnitude is computed unsigned so that negating the smallest qint64 does not overflow.
    QString digits = QString::number(negative ? quint64(-(v + 1)) + 1 : quint64(v));
    const int decimals = -scale;
    // Left-pads with zeros so that at least one digit comes before the point: v = 5 at scale -3
    // gives "0005", then "0.005".
    if (digits.size() <= decimals)
        digits.prepend(QString(decimals - digits.size() + 1, u'0'));
    digits.insert(digits.size() - decimals, u'.');
    // Trailing zeros and a bare point are removed, so 1250 at scale -2 prints "12.5" and 300
    // prints "3".
    while (digits.endsWith(u'0'))
        digits.chop(1);
    if (digits.endsWith(u'.'))
        digits.chop(1);
    return negative && digits != u"0" ? u'-' + digits : digits;
}

[[noreturn]] void conversionError(const QString& what, const QString& field)
{
    throw FbError::misuse(QStringLiteral("Cannot read field %1 as %2").arg(field, what));
}

}

const Field& FbQuery::Impl::field(int index) const
{
    // Indexes are zero-based; any index outside the described fields throws a misuse error naming
    // the query.
    if (index < 0 || size_t(index) >= fields.size())
        throw FbError::misuse(QStringLiteral("Query %1: no field number %2").arg(name).arg(index));
    return fields[size_t(index)];
}

qint64 FbQuery::Impl::integer(const Field& f) const
{
    // Short and long are read at their own widths and every other type as 64 bits; the callers
    // shown call this only after isInteger.
    switch (f.type) {
    case SQL_SHORT:
        return load<qint16>(data(f));
    case SQL_LONG:
        return load<qint32>(data(f));
    default:
        return load<qint64>(data(f));
    }
}

QByteArray FbQuery::Impl::textBytes(const Field& f) const
{
    const char* p = reinterpret_cast<const char*>(data(f));
    qsizetype n = f.length;
    // VARCHAR data starts with a two-byte length, while CHAR uses its full declared byte length,
    // padding included.
    if (f.type == SQL_VARYING) {
        n = load<unsigned short>(data(f));
        p += 2;
    } else if (f.type == SQL_BLOB) {
        return readBlob(f);
    }
    return QByteArray(p, n);
}

QString FbQuery::Impl::text(const Field& f) const
{
    const char* p = reinterpret_cast<const char*>(data(f));
    qsizetype n = f.length;
    if (f.type == SQL_VARYING) {
        n = load<unsigned short>(data(f));
        p += 2;
    }
    // With trimming on, trailing blanks are cut from the raw bytes before decoding.
    if (trim) {
        while (n > 0 && p[n - 1] == ' ')
            --n;
    } else if (f.type == SQL_TEXT && f.bytesPerChar > 1) {
        // Multi-byte CHAR(n) arrives padded to n * bytes-per-char bytes; keep
        // it at n characters.
        const qsizetype chars = f.length / f.bytesPerChar;
        QString s = fbtext::decode(p, n, f.codec);
        // The cut never goes below the trimmed length. For example, CHAR(3) in a four-byte charset
        // holding "abc" decodes to 12 characters and is cut to "abc".
        if (s.size() > chars)
            s.truncate(std::max(chars, qsizetype(QStringView(s).trimmed().size())));
        return s;
    }
    return fbtext::decode(p, n, f.codec);
}

QByteArray FbQuery::Impl::readBlob(const Field& f) const
{
    // A blob id can only be opened in the attachment and transaction that produced the row;
    // without them the read is reported as misuse.
    if (!db || !db->att || !tr || !tr->tra)
        throw FbError::misuse(QStringLiteral("Query %1: blob %2 read outside its transaction").arg(name, f.name));
    ISC_QUAD id = load<ISC_QUAD>(data(f));
    // The method is const, but each API call writes its status, hence the const_cast.
    auto& status = const_cast<fbimpl::Status&>(st);
    IBlob* blob = db->att->openBlob(status.get(), tr->tra, &id, 0, nullptr);
    status.check();
    QByteArray out;
    char buf[32768];
    // Segments of up to 32 KiB are appended until the blob reports no more data; on a failure the
    // handle is released before the error is rethrown.
    for (;;) {
        unsigned got = 0;
        const int r = blob->getSegment(status.get(), sizeof buf, buf, &got);
        if (status.failed()) {
            FbError e = status.error();
            blob->release();
            throw e;
        }
        if (r == IStatus::RESULT_NO_DATA)
            break;
        out.append(buf, got);
    }
    blob->close(status.get());
    if (status.failed())
        blob->release(); // everything was read; closing a read blob cannot lose data
    return out;
}

qint64 FbQuery::asInt64(int index) const
{
    const Impl* q = live(d);
    const Field& f = q->field(index);
    if (q->null(f))
        return 0;
    if (isInteger(f.type))
        return f.scale < 0 ? Currency::divRound(q->integer(f), -f.scale) : q->integer(f);
    switch (f.type) {
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        const double v = f.type == SQL_FLOAT ? load<float>(q->data(f)) : load<double>(q->data(f));
        // The negated comparison also rejects NaN, and values of 2^63 or more, which cannot fit in
        // qint64.
        if (!(std::fabs(v) < 9223372036854775808.0))
            conversionError(QStringLiteral("an integer"), f.name);
        return std::llround(v);
    }
    case SQL_BOOLEAN:
        return *q->data(f) ? 1 : 0;
    case SQL_TEXT:
    case SQL_VARYING: {
        bool ok = false;
        // Text must hold a plain integer once trimmed; "12.0" or an empty field is a conversion
        // error.
        const qint64 v = q->text(f).trimmed().toLongLong(&ok);
        if (!ok)
            conversionError(QStringLiteral("an integer"), f.name);
        return v;
    }
    default:
        conversionError(QStringLiteral("an integer"), f.name);
    }
}

qint32 FbQuery::asInteger(int index) const
{
    const qint64 v = asInt64(index);
    // Values outside 32 bits are rejected instead of truncated; asInt64 has already checked the
    // index, so d->fields is indexed directly.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        conversionError(QStringLiteral("a 32-bit integer"), d->fields[size_t(index)].name);
    return qint32(v);
}

Currency FbQuery::asMoney(int index) const
{
    const Impl* q = live(d);
    const Field& f = q->field(index);
    if (q->null(f))
        return {};
    try {
        // Integer columns convert exactly through their scale, floating columns round to four
        // decimals, and text must parse with "." as the decimal point.
        if (isInteger(f.type))
            return Currency::fromScaled(q->integer(f), f.scale);
        switch (f.type) {
        case SQL_FLOAT:
            return Currency::fromDouble(load<float>(q->data(f)));
        case SQL_DOUBLE:
            return Currency::fromDouble(load<double>(q->data(f)));
        case SQL_TEXT:
        case SQL_VARYING:
            if (auto c = Currency::fromString(q->text(f)))
                return *c;
            break;
        default:
            break;
        }
    } catch (const std::overflow_error&) {
        // reported below like any other value that is no amount
    }
    // Unsupported types, unparsable text and out-of-range values all end in this same error.
    conversionError(QStringLiteral("an amount"), f.name);
}

double FbQuery::asDouble(int index) const
{
    const Impl* q = live(d);
    const Field& f = q->field(index);
    if (q->null(f))
        return 0;
    if (isInteger(f.type))
        return f.scale < 0 ? double(q->integer(f)) / double(Currency::pow10(-f.scale)) : double(q->integer(f));
    switch (f.type) {
    case SQL_FLOAT:
        return load<float>(q->data(f));
    case SQL_DOUBLE:
        return load<double>(q->data(f));
    case SQL_BOOLEAN:
        return *q->data(f) ? 1 : 0;
    case SQL_TEXT:
    case SQL_VARYING: {
        bool ok = false;
        const double v = q->text(f).trimmed().toDouble(&ok);
        if (!ok)
            conversionError(QStringLiteral("a number"), f.name);
        return v;
    }
    default:
        conversionError(QStringLiteral("a number"), f.name);
    }
}

QDate FbQuery::asDate(int index) const
{
    const Impl* q = live(d);
    const Field& f = q->field(index);
    if (q->null(f))
        return {};
    switch (f.type) {
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP:
        // A TIMESTAMP starts with its ISC_DATE, so the same decode gives its date part.
        return decodeDate(load<ISC_DATE>(q->data(f)));
    case SQL_TEXT:
    case SQL_VARYING: {
        const QString t = q->text(f).trimmed();
        // Text is tried as an ISO date first, then as dd/MM/yyyy.
        QDate v = QDate::fromString(t, Qt::ISODate);
        if (!v.isValid())
            v = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!v.isValid())
            conversionError(QStringLiteral("a date"), f.name);
        return v;
    }
    default:
        conversionError(QStringLiteral("a date"), f.name);
    }
}

QTime FbQuery::asTime(int index) const
{
    const Impl* q = live(d);
    const Field& f = q->field(index);
    if (q->null(f))
        return {};
    switch (f.type) {
    case SQL_TYPE_TIME:
        return decodeTime(load<ISC_TIME>(q->data(f)));
    case SQL_TIMESTAMP:
        // The time part of a TIMESTAMP follows its date in the buffer.
        return decodeTime(load<ISC_TIME>(q->data(f) + sizeof(ISC_DATE)));
    case SQL_TYPE_DATE:
        // A plain DATE reads as midnight, which lets asDateTime combine date and time for both
        // column types.
        return QTime(0, 0);
    default:
        conversionError(QStringLiteral("a time"), f.name);
    }
}

QDateTime FbQuery::asDateTime(int index) const
{
    const Impl* q = live(d);
    const Field& f = q->field(index);
    if (q->null(f))
        return {};
    switch (f.type) {
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
        return QDateTime(asDate(index), asTime(index));
    case SQL_TEXT:
    case SQL_VARYING: {
        // Only ISO 8601 text with optional milliseconds is accepted; asDate's dd/MM/yyyy fallback
        // does not apply here.
        const QDateTime v = QDateTime::fromString(q->text(f).trimmed(), Qt::ISODateWithMs);
        if (!v.isValid())
            conversionError(QStringLiteral("a date and time"), f.name);
        return v;
    }
    default:
        conversionError(QStringLiteral("a date and time"), f.name);
    }
}

bool FbQuery::asBool(int index) const
{
    const Impl* q = live(d);
    const Field& f = q->field(index);
    if (q->null(f))
        return false;
    if (f.type == SQL_BOOLEAN)
        return *q->data(f) != 0;
    if (isText(f.type)) {
        const QString t = q->text(f).trimmed().toUpper();
        // Any other text, including "N", "F" and "0", reads as false instead of raising an error.
        return t == u"S" || t == u"1" || t == u"T" || t == u"TRUE" || t == u"Y";
    }
    // Numeric types go through asInt64's rounding, so a scaled 0.4 reads as false and 0.5 as true.
    return asInt64(index) != 0;
}

QByteArray FbQuery::asBytes(int index) const
{
    const Impl* q = live(d);
    const Field& f = q->field(index);
    if (q->null(f))
        return {};
    // Text and blob columns return their raw bytes, neither decoded nor trimmed; other types are
    // converted to text and encoded as UTF-8.
    if (isText(f.type) || f.type == SQL_BLOB)
        return q->textBytes(f);
    return asString(index).toUtf8();
}

QString FbQuery::asString(int index) const
{
    const Impl* q = live(d);
    const Field& f = q->field(index);
    if (q->null(f))
        return {};
    if (isInteger(f.type))
        return formatScaled(q->integer(f), f.scale);
    switch (f.type) {
    case SQL_TEXT:
    case SQL_VARYING:
        return q->text(f);
    case SQL_BLOB: {
        const QByteArray b = q->readBlob(f);
        qsizetype n = b.size();
        // Trailing blanks are trimmed only from text blobs (subtype 1), and only when trimming is
        // on.
        if (q->trim && f.subType == 1)
            while (n > 0 && b[n - 1] == ' ')
                --n;
        return fbtext::decode(b.constData(), n, f.codec);
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
        // FLOAT prints 7 significant digits and DOUBLE 15, which stays within the precision each
        // type carries.
        return QString::number(asDouble(index), 'g', f.type == SQL_FLOAT ? 7 : 15);
    case SQL_TYPE_DATE:
        return asDate(index).toString(QStringLiteral("dd/MM/yyyy"));
    case SQL_TYPE_TIME:
        return asTime(index).toString(QStringLiteral("HH:mm:ss"));
    case SQL_TIMESTAMP: {
        const QTime t = asTime(index);
        const QString date = asDate(index).toString(QStringLiteral("dd/MM/yyyy"));
        // A timestamp at exactly midnight prints as its date alone.
        return t == QTime(0, 0) ? date : date + t.toString(QStringLiteral(" HH:mm:ss"));
    }
    case SQL_BOOLEAN:
        return *q->data(f) ? QStringLiteral("True") : QStringLiteral("False");
    default:
        conversionError(QStringLiteral("text"), f.name);
    }
}

QMetaType FbQuery::fieldMetaType(int index) const
{
    const Field& f = live(d)->field(index);
    switch (f.type) {
    case SQL_SHORT:
    case SQL_LONG:
        // Integer columns with up to four decimals map to Currency, which holds them exactly; more
        // decimals fall back to double.
        return f.scale == 0 ? QMetaType::fromType<int>()
               : f.scale >= -4 ? QMetaType::fromType<Currency>() : QMetaType::fromType<double>();
    case SQL_INT64:
        return f.scale == 0 ? QMetaType::fromType<qlonglong>()
               : f.scale >= -4 ? QMetaType::fromType<Currency>() : QMetaType::fromType<double>();
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QMetaType::fromType<double>();
    case SQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SQL_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case SQL_BOOLEAN:
        return QMetaType::fromType<bool>();
    case SQL_BLOB:
        // Text blobs map to QString and other blobs to QByteArray; any type not listed is read as
        // a string.
        return f.subType == 1 ? QMetaType::fromType<QString>() : QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

int FbQuery::fieldLength(int index) const
{
    const Field& f = live(d)->field(index);
    // Gives the declared length in characters, the byte length divided by bytes per character;
    // non-text types give 0.
    return isText(f.type) ? int(f.length / f.bytesPerChar) : 0;
}

QVariant FbQuery::asVariant(int index) const
{
    const Impl* q = live(d);
    const Field& f = q->field(index);
    if (q->null(f))
        return {};
    const QMetaType t = fieldMetaType(index);
    // fieldMetaType returns only these types plus Currency, so only Currency reaches the default
    // branch, which registers its conversions before returning the variant.
    switch (t.id()) {
    case QMetaType::Int:
        return asInteger(index);
    case QMetaType::LongLong:
        return asInt64(index);
    case QMetaType::Double:
        return asDouble(index);
    case QMetaType::QDate:
        return asDate(index);
    case QMetaType::QTime:
        return asTime(index);
    case QMetaType::QDateTime:
        return asDateTime(index);
    case QMetaType::Bool:
        return asBool(index);
    case QMetaType::QByteArray:
        return asBytes(index);
    case QMetaType::QString:
        return asString(index);
    default:
        Currency::registerConversions();
        return QVariant::fromValue(asMoney(index));
    }
}
