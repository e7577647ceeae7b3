/*
 * Lists one field of a MemTable through its own one-column, read-only MemTableModel and turns the
 * current row position back into the key field's value. m_unlisted holds a key set from outside
 * that has no row, so value() can still return it while nothing is shown.
 */
#include "platform/ui/LookupCombo.h"

#include "platform/MemTableModel.h"

#include <QKeyEvent>

LookupCombo::LookupCombo(QWidget* parent)
    : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A row chosen (by the user or the program) replaces a key kept
        // from outside the list.
        if (index >= 0)
            m_unlisted = QVariant();
        // Fires for every index change, -1 included, so a cleared box reports its kept key or the
        // empty value.
        Q_EMIT valueChanged(value());
    });
}

void LookupCombo::setLookup(MemTable* table, const QString& keyField, const QString& listField)
{
    m_table = table;
    m_keyField = keyField;
    m_listField = listField;
    auto* model = new MemTableModel(table, this);
    GridColumn shown;
    shown.field = listField;
    model->setColumns({shown});
    model->setReadOnly(true);
    setModel(model); // deletes the model before, a child of the combo as well
    m_model = model;
    setModelColumn(0);
    m_unlisted = QVariant();
    // A new list starts with nothing chosen and no kept key.
    setCurrentIndex(-1);
}

QVariant LookupCombo::value() const
{
    const int pos = currentIndex();
    if (pos < 0 && m_unlisted.isValid())
        return m_unlisted;
    // A closed table, no current row or a position without a record gives the empty value, as does
    // a missing key field below.
    if (!m_table || !m_table->isOpen() || pos < 0 || pos >= m_table->recordCount())
        return m_empty;
    const int key = m_table->fieldIndex(m_keyField);
    if (key < 0)
        return m_empty;
    const QVariant v = m_table->value(m_table->rowAt(pos), key);
    return v.isValid() ? v : m_empty;
}

void LookupCombo::setValue(const QVariant& key)
{
    int pos = -1;
    const bool nothing = !key.isValid() || key.isNull() || key == m_empty;
    if (m_table && m_table->isOpen() && !nothing)
        pos = m_table->findPosition(m_keyField, {key});
    const QVariant before = m_unlisted;
    // A key with no row is kept, but null or the empty value is not; a key that is found clears
    // it, since a row will show it.
    m_unlisted = pos < 0 && !nothing ? key : QVariant();
    if (pos < 0 && currentIndex() < 0) {
        // Nothing shown changes; the value may.
        if (before != m_unlisted)
            Q_EMIT valueChanged(value());
        return;
    }
    // Going from a shown row to -1 emits through the currentIndexChanged handler, which then
    // reports the kept key.
    setCurrentIndex(pos);
}

void LookupCombo::preselect(const QVariant& key)
{
    setValue(key);
    // An unlisted key is replaced by the empty value, which also clears m_unlisted.
    if (currentIndex() < 0)
        setValue(m_empty);
}

void LookupCombo::mousePressEvent(QMouseEvent* event)
{
    if (!m_readOnly)
        QComboBox::mousePressEvent(event);
}

void LookupCombo::keyPressEvent(QKeyEvent* event)
{
    // Read-only still lets the focus move on.
    if (!m_readOnly || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        QComboBox::keyPressEvent(event);
}

void LookupCombo::wheelEvent(QWheelEvent* event)
{
    if (!m_readOnly)
        QComboBox::wheelEvent(event);
}

void LookupCombo::showPopup()
{
    if (!m_readOnly)
        QComboBox::showPopup();
}
