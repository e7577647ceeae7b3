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

    // A key set that is not in the list (a row no longer listed, or of
    // another kind) shows nothing chosen but stays the value until the user
    // chooses a row: a stored value is never lost by being shown.
    QVariant value() const;
    void setValue(const QVariant& key);
    // A default offered, not a stored value: a key not in the list leaves
    // nothing chosen.
    void preselect(const QVariant& key);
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
    QVariant m_unlisted; // the key set that the list does not hold
    bool m_readOnly = false;
};
