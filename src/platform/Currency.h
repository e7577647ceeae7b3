#pragma once
// Exact money with four decimals, as the ERP stores prices and amounts
// (NUMERIC(18,4)): the value is kept as ten-thousandths in a 64-bit integer.
#include <QString>
#include <QtGlobal>

class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 raw) { Currency c; c.m_raw = raw; return c; }
    static Currency fromDouble(double value);          // rounded half away from zero
    static Currency fromScaled(qint64 value, int scale); // value * 10^scale (scale <= 0 as Firebird gives it)

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    qint64 scaledTo(int scale) const;                   // for a NUMERIC column of that (negative) scale
    // "1234.5000" with "." as decimal point; decimals from 0 to 4.
    QString toString(int decimals = 4) const;

    friend constexpr bool operator==(Currency a, Currency b) { return a.m_raw == b.m_raw; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.m_raw <=> b.m_raw; }
    friend constexpr Currency operator+(Currency a, Currency b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Currency operator-(Currency a, Currency b) { return fromRaw(a.m_raw - b.m_raw); }

private:
    qint64 m_raw = 0;
};
