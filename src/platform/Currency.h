#pragma once
// Exact money with four decimals, as the ERP stores prices and amounts
// (NUMERIC(18,4)): the value is kept as ten-thousandths in a 64-bit integer.
#include <QMetaType>
#include <QString>
#include <QtGlobal>

#include <optional>

class Currency {
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(qint64 raw) { Currency c; c.m_raw = raw; return c; }
    // Rounded half away from zero; throws std::overflow_error outside the range.
    static Currency fromDouble(double value);
    // value * 10^scale, as Firebird gives a scaled integer (scale <= 0; NUMERIC(18,2)
    // has scale -2). More than four decimals round half away from zero; throws
    // std::overflow_error when the value does not fit.
    static Currency fromScaled(qint64 value, int scale);
    // "-1234.5", "12", ".25" with "." as decimal point, surrounding blanks
    // allowed; more than four decimals round. Nothing on anything else.
    static std::optional<Currency> fromString(const QString& text);

    constexpr qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    qint64 scaledTo(int scale) const;                   // for a NUMERIC column of that (negative) scale
    // "1234.5000" with "." as decimal point; decimals from 0 to 4, rounded half away from zero.
    QString toString(int decimals = 4) const;
    // Shortest form: "1234.5", "12", "-0.25".
    QString toPlainString() const;

    // value / 10^digits rounded half away from zero, and 10^n (n from 0 to 18).
    static qint64 divRound(qint64 value, int digits);
    static qint64 pow10(int n);

    // QVariant holding a Currency converts to double and QString once this has
    // run; the Firebird layer runs it before it hands out such variants.
    static void registerConversions();

    friend constexpr bool operator==(Currency a, Currency b) { return a.m_raw == b.m_raw; }
    friend constexpr auto operator<=>(Currency a, Currency b) { return a.m_raw <=> b.m_raw; }
    friend constexpr Currency operator+(Currency a, Currency b) { return fromRaw(a.m_raw + b.m_raw); }
    friend constexpr Currency operator-(Currency a, Currency b) { return fromRaw(a.m_raw - b.m_raw); }
    friend constexpr Currency operator-(Currency a) { return fromRaw(-a.m_raw); }

private:
    qint64 m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
