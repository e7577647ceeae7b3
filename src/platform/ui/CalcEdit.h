#pragma once
// A numeric edit box: a line edit that takes a number written with "." as
// decimal point. An empty box is worth 0. Read-only and clear() come from
// QLineEdit, so the form switches treat it as an edit box.

#include <QLineEdit>

class QDoubleValidator;

class CalcEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)

public:
    explicit CalcEdit(QWidget* parent = nullptr);

    double value() const;
    // Shows the value with decimals() places.
    void setValue(double value);
    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);

Q_SIGNALS:
    void valueChanged(double value);

private:
    int m_decimals = 2;
    QDoubleValidator* m_validator;
};
