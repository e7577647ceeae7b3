/*
 * Implements the fixed-point conversions, with every value held as an integer count of
 * ten-thousandths. Moving between a 10^k scale and that count multiplies or divides by a power of
 * ten taken from kPow10. Multiplication is checked for overflow and throws; division rounds half
 * away from zero through divRound. Parsing builds the count digit by digit, and formatting works
 * on the unsigned magnitude so that the most negative value needs no special case.
 */
#include "platform/Currency.h"

#include <QtNumeric>

#include <cmath>
#include <stdexcept>

namespace {

constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000,
                             1000000000, 10000000000, 100000000000, 1000000000000,
                             10000000000000, 100000000000000, 1000000000000000,
                             10000000000000000, 100000000000000000, 1000000000000000000};

qint64 mulChecked(qint64 v, int digits)
{
    qint64 out = 0;
    // kPow10 goes up to 10^18, the largest power that fits in qint64, so larger shifts cannot be
    // represented.
    if (digits > 18 || qMulOverflow(v, kPow10[digits], &out))
        throw std::overflow_error("Currency value out of range");
    return out;
}

}

qint64 Currency::pow10(int n)
{
    if (n < 0 || n > 18)
        throw std::out_of_range("Currency::pow10");
    return kPow10[n];
}

qint64 Currency::divRound(qint64 v, int digits)
{
    if (digits <= 0)
        return v;
    if (digits > 18)
        return 0;
    const qint64 p = kPow10[digits];
    // C++ division truncates toward zero, so q and r take v's sign. For v = -125 and digits 1: q =
    // -12, r = -5, and since 5 >= 10 - 5 the result is -13.
    const qint64 q = v / p;
    const qint64 r = v % p;
    // compare |r| with p/2 without overflowing
    if (r >= 0 ? r >= p - r : -r >= p + r)
        return r >= 0 ? q + 1 : q - 1;
    return q;
}

Currency Currency::fromDouble(double value)
{
    const double scaled = value * Scale;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0)
        throw std::overflow_error("Currency value out of range");
    return fromRaw(qint64(std::llround(scaled)));
}

Currency Currency::fromScaled(qint64 value, int scale)
{
    // The raw count is at scale -4, so Firebird scale -2 shifts by 2: 1250 (12.50) becomes raw
    // 125000. Scale -6 shifts by -2 and divides with rounding.
    const int shift = 4 + scale;
    if (shift >= 0)
        return fromRaw(mulChecked(value, shift));
    return fromRaw(divRound(value, -shift));
}

qint64 Currency::scaledTo(int scale) const
{
    const int shift = 4 + scale;
    if (shift > 0)
        return divRound(m_raw, shift);
    return mulChecked(m_raw, -shift);
}

std::optional<Currency> Currency::fromString(const QString& text)
{
    const QString s = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    qint64 raw = 0;
    int decimals = -1; // digits seen after the point; -1 before it
    bool anyDigit = false;
    bool roundUp = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        anyDigit = true;
        const int digit = c.unicode() - u'0';
        // Digits past the fourth decimal only decide rounding: the fifth sets roundUp and the rest
        // are ignored, so "0.00005" becomes raw 1.
        if (decimals >= 4) {
            if (decimals == 4)
                roundUp = digit >= 5;
            ++decimals;
            continue;
        }
        if (qMulOverflow(raw, qint64(10), &raw) || qAddOverflow(raw, qint64(digit), &raw))
            return std::nullopt;
        if (decimals >= 0)
            ++decimals;
    }
    if (!anyDigit)
        return std::nullopt;
    // Pads the count to four decimals: "12.5" reads as 125 with one decimal and becomes 125000.
    for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d)
        if (qMulOverflow(raw, qint64(10), &raw))
            return std::nullopt;
    if (roundUp && qAddOverflow(raw, qint64(1), &raw))
        return std::nullopt;
    return fromRaw(negative ? -raw : raw);
}

QString Currency::toString(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    const bool negative = m_raw < 0;
    // magnitude without overflowing on the most negative value
    const quint64 a = negative ? quint64(-(m_raw + 1)) + 1 : quint64(m_raw);
    quint64 whole = a / Scale;
    quint64 frac = a % Scale;
    const quint64 drop = quint64(kPow10[4 - decimals]);
    const quint64 rest = frac % drop;
    frac /= drop;
    // Rounds the dropped digits on the magnitude, and a carry moves into the whole part. For
    // 0.9999 with two decimals, frac becomes 100, which turns into whole 1 and frac 0, giving
    // "1.00".
    if (rest * 2 >= drop && drop > 1)
        ++frac;
    if (frac >= quint64(kPow10[decimals])) {
        frac -= quint64(kPow10[decimals]);
        ++whole;
    }
    QString s = QString::number(whole);
    if (decimals > 0)
        s += QLatin1Char('.') + QStringLiteral("%1").arg(frac, decimals, 10, QLatin1Char('0'));
    // A negative value that rounds to zero prints with no sign, so -0.00004 with two decimals
    // gives "0.00".
    return (negative && (whole || frac)) ? QLatin1Char('-') + s : s;
}

QString Currency::toPlainString() const
{
    QString s = toString(4);
    // The four-decimal form always contains a point, so only fractional zeros are stripped:
    // "100.0000" becomes "100".
    while (s.endsWith(u'0'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

void Currency::registerConversions()
{
    // The static initializer makes the registration happen once per process, however often this is
    // called.
    static const bool done = [] {
        QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
        QMetaType::registerConverter<Currency, QString>(&Currency::toPlainString);
        return true;
    }();
    Q_UNUSED(done);
}
