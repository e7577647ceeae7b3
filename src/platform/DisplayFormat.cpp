/*
 * Formats numbers with patterns of up to three sections separated by ';'. parseSection reads one
 * section into a literal prefix and suffix, digit counts and a thousands flag. formatWith picks a
 * section from the sign and the rounded digits, and render assembles the text. Money and double
 * differ only in the callback that supplies the integer and fraction digits for a given number of
 * decimals.
 */
#include "platform/DisplayFormat.h"

#include <QStringList>

#include <cmath>

namespace {

struct Section {
    QString prefix;
    QString suffix;
    int minInt = 0;  // "0" before the point
    int minFrac = 0; // "0" after the point
    int maxFrac = 0; // "0" and "#" after the point
    bool thousands = false;
};

Section parseSection(const QString& s)
{
    Section sec;
    // The span from the first to the last pattern character is the number, and the text around it
    // is copied as is. In "$#,##0.00 USD" the prefix is "$" and the suffix is " USD".
    int first = -1;
    int last = -1;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A section without pattern characters becomes all prefix; render still appends the integer
    // digits unless they are "0".
    if (first < 0) {
        sec.prefix = s;
        return sec;
    }
    sec.prefix = s.left(first);
    sec.suffix = s.mid(last + 1);
    bool afterPoint = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            if (!afterPoint)
                sec.thousands = true;
        } else if (c == QLatin1Char('0')) {
            if (afterPoint) {
                ++sec.maxFrac;
                // minFrac follows the last "0" after the point, so "0.0#0" asks for three fixed
                // decimals.
                sec.minFrac = sec.maxFrac;
            } else {
                ++sec.minInt;
            }
        } else if (c == QLatin1Char('#') && afterPoint) {
            ++sec.maxFrac;
        }
    }
    return sec;
}

// digits: the absolute value as "<integer>.<fraction>" with exactly
// sec.maxFrac fraction digits, already rounded.
QString render(const Section& sec, const QString& whole, QString frac)
{
    // Zeros beyond the section's fixed decimals are dropped: with "0.00##", 1.5 arrives as
    // "1.5000" and prints as "1.50".
    while (frac.size() > sec.minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString intPart = whole;
    // Without a "0" before the point, a zero integer part disappears, so "#.##" prints 0.5 as
    // ".5".
    if (intPart == QLatin1String("0") && sec.minInt == 0)
        intPart.clear();
    while (intPart.size() < sec.minInt)
        intPart.prepend(QLatin1Char('0'));
    if (sec.thousands) {
        // Commas are inserted every three digits from the right: "1234567" becomes "1,234,567".
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char(','));
    }
    QString out = sec.prefix + intPart;
    if (!frac.isEmpty())
        out += QLatin1Char('.') + frac;
    return out + sec.suffix;
}

template <class Digits>
QString formatWith(const QString& pattern, bool negative, bool zeroValue, Digits digitsFor)
{
    const QStringList parts = pattern.split(QLatin1Char(';'));
    const Section pos = parseSection(parts.value(0));
    // The digits are rounded with the positive section's decimals; that
    // rounding decides whether the value shows as zero.
    Section use = pos;
    QString lead;
    // A non-empty negative section replaces the automatic "-", so the only sign shown is whatever
    // its own text holds.
    if (negative && parts.size() > 1 && !parts[1].isEmpty())
        use = parseSection(parts[1]);
    else if (negative)
        lead = QStringLiteral("-");
    // digitsFor receives the decimals of whichever section was chosen.
    auto [whole, frac] = digitsFor(use.maxFrac);
    const bool showsZero = whole == QLatin1String("0") && frac.count(QLatin1Char('0')) == frac.size();
    // The zero section covers an exact zero and also values that round to all zeros, such as 0.004
    // under "0.00;;Zero". It renders with its own rounding and no sign.
    if ((zeroValue || showsZero) && parts.size() > 2 && !parts[2].isEmpty()) {
        const Section zero = parseSection(parts[2]);
        auto [w0, f0] = digitsFor(zero.maxFrac);
        return render(zero, w0, f0);
    }
    if (showsZero)
        lead.clear(); // no "-0.00"
    return lead + render(use, whole, frac);
}

} // namespace

QString formatMoney(const QString& pattern, Currency value)
{
    const qint64 raw = value.raw();
    // Taking the magnitude as unsigned lets the most negative raw value be negated without
    // overflow.
    const quint64 a = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
    return formatWith(pattern, raw < 0, raw == 0, [a](int decimals) {
        // Round the four stored decimals to `decimals`, half away from zero.
        quint64 scale = 1;
        for (int i = decimals; i < 4; ++i)
            scale *= 10;
        // Adding half the divisor before dividing rounds half away from zero: raw 12345 with two
        // decimals gives (12345 + 50) / 100 = 123, split into "1" and "23".
        const quint64 units = decimals >= 4 ? a : (a + scale / 2) / scale;
        quint64 div = 1;
        for (int i = 0; i < std::min(decimals, 4); ++i)
            div *= 10;
        QString frac = decimals > 0 ? QStringLiteral("%1").arg(units % div, std::min(decimals, 4), 10, QLatin1Char('0'))
                                    : QString();
        // Beyond four decimals the exact digits are padded with zeros.
        while (frac.size() < decimals)
            frac += QLatin1Char('0');
        return std::pair<QString, QString>(QString::number(units / div), frac);
    });
}

QString formatNumber(const QString& pattern, double value)
{
    const double a = std::fabs(value);
    return formatWith(pattern, value < 0, value == 0, [a](int decimals) {
        // QString::number rounds the binary value, so 2.675 with two decimals can print "2.67".
        const QString text = QString::number(a, 'f', decimals);
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        return dot < 0 ? std::pair<QString, QString>(text, QString())
                       : std::pair<QString, QString>(text.left(dot), text.mid(dot + 1));
    });
}
