#include "platform/Currency.h"

#include <cmath>

Currency Currency::fromDouble(double value)
{
    return fromRaw(qint64(std::llround(value * Scale)));
}

Currency Currency::fromScaled(qint64 value, int scale)
{
    // Firebird scales are zero or negative: NUMERIC(18,2) has scale -2.
    qint64 raw = value;
    int shift = 4 + scale;
    for (; shift > 0; --shift)
        raw *= 10;
    for (; shift < 0; ++shift)
        raw = raw / 10 + (raw % 10 >= 5 ? 1 : raw % 10 <= -5 ? -1 : 0) * (shift == -1);
    return fromRaw(raw);
}

qint64 Currency::scaledTo(int scale) const
{
    qint64 v = m_raw;
    int shift = 4 + scale;
    for (; shift > 0; --shift) {
        const qint64 rem = v % 10;
        v /= 10;
        if (shift == 1)
            v += rem >= 5 ? 1 : rem <= -5 ? -1 : 0;
    }
    for (; shift < 0; ++shift)
        v *= 10;
    return v;
}

QString Currency::toString(int decimals) const
{
    decimals = qBound(0, decimals, 4);
    const bool negative = m_raw < 0;
    quint64 a = negative ? quint64(-(m_raw + 1)) + 1 : quint64(m_raw);
    quint64 whole = a / Scale;
    quint64 frac = a % Scale;
    for (int i = 4; i > decimals; --i) {
        // round the dropped digit half away from zero
        const quint64 digit = frac % 10;
        frac /= 10;
        if (i == decimals + 1 && digit >= 5)
            ++frac;
    }
    quint64 limit = 1;
    for (int i = 0; i < decimals; ++i)
        limit *= 10;
    if (frac >= limit) {
        frac -= limit;
        ++whole;
    }
    QString s = QString::number(whole);
    if (decimals > 0)
        s += QLatin1Char('.') + QStringLiteral("%1").arg(frac, decimals, 10, QLatin1Char('0'));
    return (negative && (whole || frac)) ? QLatin1Char('-') + s : s;
}
