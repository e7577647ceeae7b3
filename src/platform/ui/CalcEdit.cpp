/*
 * Pairs a QLineEdit with a QDoubleValidator, and value() parses with the same C locale the
 * validator uses, so typed text and the number always agree on "." as the decimal mark. Every text
 * change is sent on as valueChanged with the parsed number.
 */
#include "platform/ui/CalcEdit.h"

#include <QDoubleValidator>
#include <QLocale>

CalcEdit::CalcEdit(QWidget* parent)
    : QLineEdit(parent)
    , m_validator(new QDoubleValidator(this))
{
    // "." is the only mark: a thousands separator would read as a typo.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    m_validator->setLocale(c);
    m_validator->setNotation(QDoubleValidator::StandardNotation);
    m_validator->setDecimals(m_decimals);
    setValidator(m_validator);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textChanged, this, [this] { Q_EMIT valueChanged(value()); });
}

double CalcEdit::value() const
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text().trimmed(), &ok);
    // Text that does not parse, an empty box included, reads as 0.
    return ok ? v : 0.0;
}

void CalcEdit::setValue(double value)
{
    setText(QString::number(value, 'f', m_decimals));
}

void CalcEdit::setDecimals(int decimals)
{
    // A negative count becomes 0; text already shown keeps its old places until the next setValue.
    m_decimals = qMax(0, decimals);
    m_validator->setDecimals(m_decimals);
}
