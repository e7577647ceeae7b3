#pragma once
// A combo box over a MemTable: lists one field of the table's visible rows
// and holds another (the key) as its value. "Nothing chosen" reads as the
// empty value: -1 for the forms' lookup boxes, null in grid cells.
#include "platform/MemTable.h"

#include <QComboBox>

class MemTableModel;

class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    explicit LookupCombo(QWidget* parent = nullptr);

    void setLookup(MemTable* table, const QString& keyField, const QString& listField);
    MemTable* lookupTable() const { return m_table; }
    QString keyField() const { return m_keyField; }
    QString listField() const { return m_listField; }

    QVariant value() const;
    void setValue(const QVariant& key); // a key not in the list leaves nothing chosen
    void setEmptyValue(const QVariant& value) { m_empty = value; }
    QVariant emptyValue() const { return m_empty; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }

Q_SIGNALS:
    void valueChanged(const QVariant& key);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void showPopup() override;

private:
    MemTable* m_table = nullptr;
    MemTableModel* m_model = nullptr;
    QString m_keyField;
    QString m_listField;
    QVariant m_empty = -1;
    bool m_readOnly = false;
};
