/*
 * Implements MemTable. Field definitions are collected while the table is closed, and open() turns
 * them into one Column per field. Rows live in slots, with a live bitmap, a natural order and a
 * visible order (filtered and sorted), plus a cursor. Editing goes through a per-field buffer
 * under the Browse, Edit and Insert states, and post() writes it to the columns and indexes.
 * Between beginUpdate and endUpdate, signals are held back and collapsed into one reset or cursor
 * notice at the end.
 */
#include "platform/MemTablePrivate.h"

#include <algorithm>

using memtable_detail::Storage;

MemTableError::MemTableError(Kind kind, const QString& text)
    : std::runtime_error(text.toStdString())
    , m_kind(kind)
    , m_text(text)
{
}

namespace {
// Chooses the column storage from the field type; only strings depend on size and the interned
// flag.
Storage storageFor(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::Date: return Storage::I32;
    case FieldType::Int64:
    case FieldType::Money:
    case FieldType::DateTime: return Storage::I64;
    case FieldType::Float: return Storage::F64;
    case FieldType::Boolean: return Storage::U8;
    case FieldType::Memo: return Storage::Memo;
    case FieldType::String: break;
    }
    // One-letter flags and statuses: a dictionary id of one byte per row.
    if (f.interned || f.size <= 1)
        return Storage::Interned;
    return f.size > memtext::TextArena::MaxLength ? Storage::Memo : Storage::Arena;
}
} // namespace

// ---------------------------------------------------------------------------
// Private helpers

void MemTable::Private::failOpen() const
{
    throw MemTableError(MemTableError::Closed, QStringLiteral("La tabla en memoria está cerrada"));
}

void MemTable::Private::failField(int field) const
{
    throw MemTableError(MemTableError::UnknownField, QStringLiteral("Campo %1 inexistente").arg(field));
}

void MemTable::Private::failRow(int row) const
{
    // Reports a closed table ahead of the row error when both apply.
    checkOpen();
    throw MemTableError(MemTableError::Unsupported, QStringLiteral("Renglón %1 fuera de la tabla").arg(row));
}

void MemTable::Private::failEditing(int field) const
{
    throw MemTableError(MemTableError::NotEditing,
                        QStringLiteral("La tabla no está en modo de edición (campo %1)").arg(fields[size_t(field)].name));
}

void MemTable::Private::setLive(int row, bool on)
{
    const quint64 bit = quint64(1) << (row & 63);
    if (on)
        live[size_t(row) >> 6] |= bit;
    else
        live[size_t(row) >> 6] &= ~bit;
}

int MemTable::Private::newSlot()
{
    // Every column gains a null row and the live bitmap a word every 64 slots; the slot stays dead
    // until post() marks it live.
    const int row = slots++;
    for (Column& c : columns)
        c.appendNull();
    if ((row & 63) == 0)
        live.push_back(0);
    return row;
}

void MemTable::Private::resetRows()
{
    slots = 0;
    liveCount = 0;
    memtable_detail::release(live);
    memtable_detail::release(natural);
    memtable_detail::release(visible);
    visibleDirty = false;
    memtable_detail::release(appended);
    for (Column& c : columns)
        c.clear();
    for (IndexData& x : indexes) {
        memtable_detail::release(x.rows);
        memtable_detail::release(x.mergeKeys);
        // Emptied indexes are consistent with zero rows, so they need no rebuild.
        x.dirty = false; // an empty index is built
        x.keys.clear();
    }
    curRow = -1;
    pos = -1;
    eof = bof = true;
    editRow = -1;
    insertBefore = -1;
    prevRow = -1;
    // Bumping the generation makes every earlier bookmark fail rowOf(), even if a new row later
    // reuses its slot number.
    ++generation;
}

void MemTable::Private::changeBegins()
{
    // Outside an update each change announces itself. Inside an update only the first one does,
    // and resetPending makes endUpdate send the matching rowsReset.
    if (!updating()) {
        Q_EMIT q->aboutToReset();
    } else if (!resetPending) {
        resetPending = true;
        Q_EMIT q->aboutToReset();
    }
}

void MemTable::Private::notifyReset()
{
    // During an update the reset is sent by endUpdate instead.
    if (updating())
        return;
    Q_EMIT q->rowsReset();
    Q_EMIT q->currentChanged(pos);
}

void MemTable::Private::setCursor(int p)
{
    pos = p;
    // p must index visible; -1 clears both position and row.
    curRow = p >= 0 ? visible[size_t(p)] : -1;
}

void MemTable::Private::fixCursor(int preferredRow, int fallbackPos)
{
    // Keeps preferredRow if it is still visible, else clamps the fallback. With 3 visible rows and
    // fallback 5, the cursor lands on position 2.
    int p = -1;
    if (preferredRow >= 0) {
        if (pos >= 0 && pos < int(visible.size()) && visible[size_t(pos)] == preferredRow)
            p = pos;
        else {
            const auto it = std::find(visible.begin(), visible.end(), preferredRow);
            if (it != visible.end())
                p = int(it - visible.begin());
        }
    }
    if (p < 0 && !visible.empty())
        p = std::clamp(fallbackPos, 0, int(visible.size()) - 1);
    setCursor(p);
    eof = bof = visible.empty();
}

void MemTable::Private::resetBuffer()
{
    for (size_t f = 0; f < buffer.size(); ++f) {
        // A null default only sets the flag; the stale value behind it is ignored by readers of a
        // null cell.
        if (defaults[f].null)
            buffer[f].null = true; // an old text stays until overwritten: nulls ignore it
        else
            buffer[f] = defaults[f];
    }
}

// Before moving or reordering: a changed record is posted, an untouched one
// (a new row nobody typed into) is dropped.
bool MemTable::Private::checkBrowse()
{
    if (state != State::Edit && state != State::Insert)
        return true;
    // A failed post reported through onPostError returns false here, and callers then stay on the
    // record.
    if (modified)
        return q->post();
    q->cancel();
    return true;
}

void MemTable::Private::removeVisibleAt(int p)
{
    Q_EMIT q->rowsAboutToBeRemoved(p, 1);
    visible.erase(visible.begin() + p);
    Q_EMIT q->rowsRemoved(p, 1);
}

// After a post: the row enters, leaves or moves within the visible rows.
// While updates are suspended the same happens without signals, except that
// new rows go to the end (natural order) or wait for one rebuild at the end.
void MemTable::Private::placeVisible(int row, bool inserted)
{
    // The filter only counts when filtered is set and either an onFilter callback or a field
    // filter is active.
    const bool filtering = filtered && (onFilter || fieldFilter.active);
    const bool quiet = updating();
    if (quiet)
        changeBegins();
    // Rows that a merging update will place later are queued in appended; rowBeforeAppends
    // remembers the row that was current before the first of them.
    if (inserted && mergePending(row)) {
        if (appended.empty())
            rowBeforeAppends = prevRow;
        appended.push_back(row);
        return;
    }
    // A visible list already marked for rebuild will include this row, so no placement is
    // attempted.
    if (visibleDirty)
        return;
    if (quiet && inserted && !pendingInVisible) {
        // Quiet fast path: with current negative and no filter, a row that is last in natural
        // order simply goes to the end. Anything else marks the list for one rebuild.
        if (current < 0 && !filtering && !natural.empty() && natural.back() == row) {
            visible.push_back(row);
            setCursor(int(visible.size()) - 1);
            cursorMoved = true;
        } else {
            visibleDirty = true;
        }
        return;
    }
    int p = (pos >= 0 && pos < int(visible.size()) && visible[size_t(pos)] == row) ? pos : -1;
    if (p < 0) {
        const auto it = std::find(visible.begin(), visible.end(), row);
        p = it == visible.end() ? -1 : int(it - visible.begin());
    }
    // A row the filter now rejects leaves the list, and the cursor moves to the row that took its
    // place.
    if (filtering && !accepts(row)) {
        if (p >= 0) {
            if (quiet)
                visible.erase(visible.begin() + p);
            else
                removeVisibleAt(p);
            fixCursor(-1, p);
            moved();
        }
        return;
    }
    // An accepted row that is not listed forces a full rebuild; a quiet table defers it.
    if (p < 0) {
        if (quiet) {
            visibleDirty = true;
            return;
        }
        changeBegins();
        rebuildVisible();
        fixCursor(row, pos);
        notifyReset();
        return;
    }
    // The post may have changed sort keys; the row moves to the position visibleInsertPos gives,
    // or is reported as changed in place.
    const int to = visibleInsertPos(row, p);
    if (to != p) {
        if (!quiet)
            Q_EMIT q->rowAboutToBeMoved(p, to);
        visible.erase(visible.begin() + p);
        visible.insert(visible.begin() + to, row);
        if (!quiet)
            Q_EMIT q->rowMoved(p, to);
    } else if (!quiet) {
        Q_EMIT q->rowChanged(p);
    }
    setCursor(to);
    moved();
}

void MemTable::Private::moved()
{
    // During an update only a flag is kept, and endUpdate emits one currentChanged.
    if (updating())
        cursorMoved = true;
    else
        Q_EMIT q->currentChanged(pos);
}

// ---------------------------------------------------------------------------
// Structure

MemTable::MemTable(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
}

MemTable::~MemTable() = default;

int MemTable::addField(const FieldDef& def)
{
    if (d->open)
        throw MemTableError(MemTableError::Structure, QStringLiteral("No se pueden definir campos con la tabla abierta"));
    if (def.name.isEmpty())
        throw MemTableError(MemTableError::Structure, QStringLiteral("Campo sin nombre"));
    // Names are compared upper-cased, so "id" and "ID" clash.
    if (d->fieldNames.contains(def.name.toUpper()))
        throw MemTableError(MemTableError::Structure, QStringLiteral("El campo %1 ya existe").arg(def.name));
    FieldDef f = def;
    if (f.type == FieldType::String && f.size <= 0)
        f.size = 20;
    if (f.label.isEmpty())
        f.label = f.name;
    const int index = int(d->fields.size());
    d->fields.push_back(f);
    d->fieldNames.insert(f.name.toUpper(), index);
    d->defaults.emplace_back();
    // The default is converted to a Cell once here, so new records copy it without conversion.
    if (f.defaultValue.isValid())
        d->defaults.back() = d->cellFromVariant(index, f.defaultValue);
    return index;
}

int MemTable::addField(const QString& name, FieldType type, int size, const QString& label)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    // A non-positive size becomes 20 for every type, not only strings.
    f.size = size > 0 ? size : 20;
    f.label = label;
    return addField(f);
}

void MemTable::clearFields()
{
    if (d->open)
        throw MemTableError(MemTableError::Structure, QStringLiteral("No se pueden quitar campos con la tabla abierta"));
    d->fields.clear();
    d->fieldNames.clear();
    d->defaults.clear();
    d->indexes.clear();
    d->current = -1;
    d->fieldFilter = {};
}

void MemTable::copyStructure(const MemTable& other)
{
    // Throws while open. Field definitions and their defaults are copied, but indexes are not,
    // since clearFields drops them and nothing adds them back.
    clearFields();
    for (const FieldDef& f : other.d->fields)
        addField(f);
}

int MemTable::fieldCount() const
{
    return int(d->fields.size());
}

const FieldDef& MemTable::fieldDef(int field) const
{
    d->checkField(field);
    return d->fields[size_t(field)];
}

int MemTable::fieldIndex(const QString& name) const
{
    return d->fieldNames.value(name.toUpper(), -1);
}

int MemTable::needField(const QString& name) const
{
    const int f = fieldIndex(name);
    if (f < 0)
        throw MemTableError(MemTableError::UnknownField, QStringLiteral("Campo %1 inexistente").arg(name));
    return f;
}

void MemTable::setLabel(int field, const QString& label)
{
    d->checkField(field);
    d->fields[size_t(field)].label = label;
}

void MemTable::setInterned(int field, bool on)
{
    d->checkField(field);
    // Storage is chosen at open(), so the interned flag may only change while closed.
    if (d->open)
        throw MemTableError(MemTableError::Structure, QStringLiteral("No se puede cambiar un campo con la tabla abierta"));
    d->fields[size_t(field)].interned = on;
}

void MemTable::setDefaultValue(int field, const QVariant& value)
{
    d->checkField(field);
    // An invalid variant clears the default to null.
    d->defaults[size_t(field)] = value.isValid() ? d->cellFromVariant(field, value) : Private::Cell {};
    d->fields[size_t(field)].defaultValue = value;
}

MemField MemTable::field(int field)
{
    d->checkField(field);
    return MemField(this, field);
}

MemField MemTable::fieldByName(const QString& name)
{
    return MemField(this, needField(name));
}

// ---------------------------------------------------------------------------
// Life

void MemTable::open()
{
    if (d->open)
        return;
    // Columns, buffer and change flags are rebuilt from the current fields, so fields added since
    // the last close take effect here.
    d->changeBegins();
    d->columns.clear();
    d->columns.reserve(d->fields.size());
    for (const FieldDef& f : d->fields)
        d->columns.emplace_back(storageFor(f));
    d->buffer.assign(d->fields.size(), {});
    d->changed.assign(d->fields.size(), false);
    d->open = true;
    d->state = State::Browse;
    d->resetRows();
    d->notifyReset();
    // Inside an update, endUpdate compares the state with stateAtBegin and emits the change there.
    if (!d->updating())
        Q_EMIT stateChanged(d->state);
}

void MemTable::close()
{
    if (!d->open)
        return;
    d->changeBegins();
    d->resetRows();
    d->columns.clear();
    d->open = false;
    d->state = State::Inactive;
    d->notifyReset();
    if (!d->updating())
        Q_EMIT stateChanged(d->state);
}

bool MemTable::isOpen() const
{
    return d->open;
}

void MemTable::emptyTable()
{
    d->checkOpen();
    // A pending edit is discarded, not posted.
    const bool wasEditing = isEditing();
    d->changeBegins();
    d->state = State::Browse;
    d->resetRows();
    d->notifyReset();
    if (wasEditing && !d->updating())
        Q_EMIT stateChanged(d->state);
}

MemTable::State MemTable::state() const
{
    return d->state;
}

bool MemTable::isModified() const
{
    return isEditing() && d->modified;
}

bool MemTable::isEditing() const
{
    return d->state == State::Edit || d->state == State::Insert;
}

int MemTable::editingRow() const
{
    return d->editRow;
}

// ---------------------------------------------------------------------------
// Cursor

int MemTable::recordCount() const
{
    if (!d->open)
        return 0;
    // The visible list is rebuilt lazily, so counting may first rebuild it.
    d->ensureVisible();
    return int(d->visible.size());
}

int MemTable::totalCount() const
{
    // Counts live rows, including those the filter hides.
    return d->liveCount;
}

bool MemTable::isEmpty() const
{
    return recordCount() == 0;
}

int MemTable::position() const
{
    if (!d->open)
        return -1;
    d->ensureVisible();
    return d->pos;
}

bool MemTable::setPosition(int p)
{
    d->checkOpen();
    d->ensureVisible();
    if (p < 0 || p >= int(d->visible.size()))
        return false;
    // Leaving the current record may drop an untouched new row and shift
    // the positions: go to the row that was asked for.
    const int target = d->visible[size_t(p)];
    if (!d->checkBrowse())
        return false;
    d->ensureVisible();
    // Example: a dropped new row at position 1 shifts the target from position 3 to 2, and
    // positionOf finds it there.
    if (p >= int(d->visible.size()) || d->visible[size_t(p)] != target) {
        const int at = positionOf(target);
        p = at >= 0 ? at : std::min(p, int(d->visible.size()) - 1);
        if (p < 0)
            return false;
    }
    const bool moved = p != d->pos;
    d->setCursor(p);
    d->eof = d->bof = false;
    if (moved)
        d->moved();
    return true;
}

int MemTable::currentRow() const
{
    if (!d->open)
        return -1;
    d->ensureVisible();
    return d->curRow;
}

void MemTable::moveBy(int distance)
{
    d->checkOpen();
    if (!d->checkBrowse())
        return;
    d->ensureVisible();
    const int n = int(d->visible.size());
    if (n == 0) {
        d->setCursor(-1);
        d->eof = d->bof = true;
        return;
    }
    // A cursor at -1 counts as position 0.
    const qint64 target = qint64(std::max(d->pos, 0)) + distance;
    const int p = int(std::clamp<qint64>(target, 0, n - 1));
    const bool moved = p != d->pos;
    d->setCursor(p);
    // Example with 5 rows: moving 1 from position 4 sets eof; moving 1 from position 3 lands on
    // the last row without eof, and the next move sets it.
    d->eof = target > n - 1 || (distance > 0 && target == n - 1 && !moved);
    d->bof = target < 0 || (distance < 0 && target == 0 && !moved);
    if (moved)
        d->moved();
}

void MemTable::first()
{
    d->checkOpen();
    if (!d->checkBrowse())
        return;
    d->ensureVisible();
    // setPosition clears bof, so it is set again afterwards.
    setPosition(0);
    d->bof = true;
    d->eof = d->visible.empty();
}

void MemTable::last()
{
    d->checkOpen();
    if (!d->checkBrowse())
        return;
    d->ensureVisible();
    setPosition(int(d->visible.size()) - 1);
    d->eof = true;
    d->bof = d->visible.empty();
}

void MemTable::next()
{
    moveBy(1);
}

void MemTable::prior()
{
    moveBy(-1);
}

bool MemTable::eof() const
{
    return d->eof || recordCount() == 0;
}

bool MemTable::bof() const
{
    return d->bof || recordCount() == 0;
}

MemBookmark MemTable::bookmark() const
{
    return bookmarkOf(currentRow());
}

MemBookmark MemTable::bookmarkOf(int row) const
{
    if (!d->open || row < 0 || row >= d->slots || !d->isLive(row))
        return {};
    // A bookmark pairs the slot with the generation, so it survives reordering but not emptyTable,
    // open or close.
    return {row, d->generation};
}

bool MemTable::bookmarkValid(const MemBookmark& b) const
{
    return rowOf(b) >= 0;
}

int MemTable::rowOf(const MemBookmark& b) const
{
    // Deleted rows and rows from an earlier generation give -1.
    if (!d->open || b.generation != d->generation || b.row < 0 || b.row >= d->slots || !d->isLive(b.row))
        return -1;
    return b.row;
}

bool MemTable::gotoBookmark(const MemBookmark& b)
{
    const int row = rowOf(b);
    if (row < 0 || !d->checkBrowse())
        return false;
    const int p = positionOf(row);
    return p >= 0 && setPosition(p);
}

const std::vector<int>& MemTable::visibleRows() const
{
    d->ensureVisible();
    return d->visible;
}

int MemTable::rowAt(int p) const
{
    d->ensureVisible();
    if (p < 0 || p >= int(d->visible.size()))
        throw MemTableError(MemTableError::Unsupported, QStringLiteral("Posición %1 fuera de la tabla").arg(p));
    return d->visible[size_t(p)];
}

int MemTable::positionOf(int row) const
{
    d->ensureVisible();
    // The current row is checked first so the common case needs no scan.
    if (d->pos >= 0 && d->pos < int(d->visible.size()) && d->visible[size_t(d->pos)] == row)
        return d->pos;
    const auto it = std::find(d->visible.begin(), d->visible.end(), row);
    return it == d->visible.end() ? -1 : int(it - d->visible.begin());
}

// ---------------------------------------------------------------------------
// Editing

void MemTable::append()
{
    d->beginNewRecord(false);
}

void MemTable::insert()
{
    d->beginNewRecord(true);
}

void MemTable::Private::beginNewRecord(bool beforeCurrent)
{
    checkOpen();
    if (!checkBrowse())
        return;
    // Appending leaves the rows of a merging update where they wait.
    if (beforeCurrent || appended.empty())
        ensureVisible();
    prevRow = curRow;
    insertBefore = beforeCurrent ? curRow : -1;
    const int row = newSlot();
    resetBuffer();
    // Every field counts as changed, so post() writes all of them for a new row.
    changed.assign(fields.size(), true);
    editRow = row;
    state = State::Insert;
    pendingInVisible = !updating();
    // Outside an update the row is shown at once, at the cursor for insert or at the end for
    // append; inside one it stays out of the visible list until posted.
    if (pendingInVisible) {
        const int p = beforeCurrent ? std::max(pos, 0) : int(visible.size());
        Q_EMIT q->rowsAboutToBeInserted(p, 1);
        visible.insert(visible.begin() + p, row);
        Q_EMIT q->rowsInserted(p, 1);
        pos = p;
    } else {
        pos = -1; // joins the visible rows when posted
    }
    curRow = row;
    eof = bof = false;
    if (onNewRecord)
        onNewRecord(*q);
    // Values set by onNewRecord count as defaults, so leaving an untouched new row cancels it
    // instead of posting.
    modified = false; // defaults are not the user's changes
    if (updating()) {
        cursorMoved = true;
        return;
    }
    Q_EMIT q->stateChanged(state);
    Q_EMIT q->currentChanged(pos);
}

void MemTable::edit()
{
    d->checkOpen();
    if (isEditing())
        return;
    d->ensureVisible();
    if (d->curRow < 0) {
        append();
        return;
    }
    // The buffer starts as a copy of the row, and only fields marked in changed are written back.
    for (int f = 0; f < fieldCount(); ++f)
        d->readCell(d->curRow, f, d->buffer[size_t(f)]);
    d->changed.assign(d->fields.size(), false);
    d->modified = false;
    d->editRow = d->curRow;
    d->state = State::Edit;
    if (!d->updating())
        Q_EMIT stateChanged(d->state);
}

bool MemTable::post()
{
    d->checkOpen();
    if (!isEditing())
        return true;
    // keyViolation gives the offending index number or -1. The error is thrown unless an
    // onPostError handler takes it.
    const int bad = d->keyViolation(d->buffer, d->editRow);
    if (bad >= 0) {
        const MemTableError error(MemTableError::KeyViolation,
                                  QStringLiteral("Valor duplicado en el índice %1").arg(d->indexes[size_t(bad)].name));
        if (!d->onPostError)
            throw error;
        d->onPostError(*this, error);
        return false;
    }
    const int row = d->editRow;
    const bool inserting = d->state == State::Insert;
    // Old keys are removed from the indexes before the columns are overwritten, while they can
    // still be read.
    if (!inserting)
        d->indexRemove(row, &d->changed);
    for (size_t f = 0; f < d->columns.size(); ++f) {
        if (inserting || d->changed[f])
            d->columns[f].write(row, d->buffer[f]);
    }
    if (inserting) {
        d->setLive(row, true);
        ++d->liveCount;
        // An inserted row goes before the row that was current at insert(), or at the end for
        // append.
        auto at = d->natural.end();
        if (d->insertBefore >= 0)
            at = std::find(d->natural.begin(), d->natural.end(), d->insertBefore);
        d->natural.insert(at, row);
    }
    d->indexAdd(row, inserting ? nullptr : &d->changed);
    d->state = State::Browse;
    d->editRow = -1;
    d->insertBefore = -1;
    // placeVisible reads pendingInVisible, so the flag is cleared only afterwards.
    d->placeVisible(row, inserting);
    d->pendingInVisible = false;
    if (!d->updating())
        Q_EMIT stateChanged(d->state);
    return true;
}

void MemTable::cancel()
{
    if (!d->open || !isEditing())
        return;
    const int row = d->editRow;
    const bool inserting = d->state == State::Insert;
    d->state = State::Browse;
    d->editRow = -1;
    d->insertBefore = -1;
    if (inserting) {
        int p = -1;
        // The new row is taken out of the visible list only if it was put there and the list is
        // not due for a rebuild.
        if (d->pendingInVisible && !d->visibleDirty) {
            const auto it = std::find(d->visible.begin(), d->visible.end(), row);
            if (it != d->visible.end()) {
                p = int(it - d->visible.begin());
                if (d->updating()) {
                    d->changeBegins();
                    d->visible.erase(it);
                } else {
                    d->removeVisibleAt(p);
                }
            }
        }
        d->pendingInVisible = false;
        // The slot is reclaimed only when it is the last one; otherwise it stays a dead slot.
        if (row == d->slots - 1) {
            for (Private::Column& c : d->columns)
                c.popBack();
            --d->slots;
            // Mirrors newSlot: the live word goes when the slot count drops back to a multiple of
            // 64.
            if ((d->slots & 63) == 0)
                d->live.pop_back();
        }
        if (!d->visibleDirty)
            d->fixCursor(d->prevRow, p >= 0 ? p : d->pos);
        d->moved();
    } else if (!d->updating() && d->pos >= 0) {
        Q_EMIT rowChanged(d->pos);
    }
    if (!d->updating())
        Q_EMIT stateChanged(d->state);
}

void MemTable::deleteRecord()
{
    d->checkOpen();
    if (d->state == State::Insert) {
        cancel();
        return;
    }
    d->ensureVisible();
    if (d->curRow < 0)
        throw MemTableError(MemTableError::Unsupported, QStringLiteral("No hay registro que eliminar"));
    const bool wasEditing = d->state == State::Edit;
    d->state = State::Browse;
    d->editRow = -1;
    const int row = d->curRow;
    // Writing nulls below gives back text storage; the slot itself stays dead and is never reused.
    d->indexRemove(row, nullptr);
    d->natural.erase(std::find(d->natural.begin(), d->natural.end(), row));
    d->setLive(row, false);
    --d->liveCount;
    for (Private::Column& c : d->columns)
        c.write(row, {});
    const int p = d->pos;
    if (d->updating()) {
        d->changeBegins();
        if (!d->visibleDirty && p >= 0)
            d->visible.erase(d->visible.begin() + p);
    } else if (p >= 0) {
        d->removeVisibleAt(p);
    }
    if (!d->visibleDirty)
        d->fixCursor(-1, p);
    d->moved();
    if (wasEditing && !d->updating())
        Q_EMIT stateChanged(d->state);
}

void MemTable::appendRecord(const QVariantList& values)
{
    append();
    bool posted = false;
    try {
        // Values beyond the field count are ignored; missing ones keep the defaults.
        for (int f = 0; f < std::min(int(values.size()), fieldCount()); ++f)
            field(f).setValue(values[f]);
        posted = post();
    } catch (...) {
        cancel(); // the row is not left half made
        throw;
    }
    if (!posted) {
        // A key violation handled by onPostError makes post() return false; the row is cancelled
        // and the error thrown anyway.
        cancel();
        throw MemTableError(MemTableError::KeyViolation, QStringLiteral("Valor duplicado en un índice único"));
    }
}

// ---------------------------------------------------------------------------
// Handlers and updates

void MemTable::setOnPostError(PostErrorHandler handler)
{
    d->onPostError = std::move(handler);
}

void MemTable::setOnNewRecord(NewRecordHandler handler)
{
    d->onNewRecord = std::move(handler);
}

void MemTable::beginUpdate()
{
    // Only the outermost call records the starting state and clears the pending flags.
    if (d->updateLevel++ == 0) {
        d->stateAtBegin = d->state;
        d->cursorMoved = false;
        d->resetPending = false;
    }
}

void MemTable::endUpdate()
{
    // An unmatched endUpdate is ignored, and nested ones only count down.
    if (d->updateLevel == 0 || --d->updateLevel > 0)
        return;
    if (!d->appended.empty())
        d->mergeAppended(d->rowBeforeAppends);
    // Loading grows the vectors by doubling: give the slack back once (a
    // table filling in batches does it when the last one is in).
    if (!d->mergeAppends)
        d->shrink();
    // One rowsReset covers every change in the batch, and it also serves as the cursor notice.
    if (d->resetPending) {
        d->resetPending = false;
        d->cursorMoved = false;
        if (d->open)
            d->ensureVisible();
        Q_EMIT rowsReset();
        Q_EMIT currentChanged(d->pos);
    } else if (d->cursorMoved) {
        d->cursorMoved = false;
        Q_EMIT currentChanged(d->pos);
    }
    if (d->state != d->stateAtBegin)
        Q_EMIT stateChanged(d->state);
}

void MemTable::setMergeAppends(bool on)
{
    if (d->mergeAppends && !on && !d->updating())
        d->shrink();
    d->mergeAppends = on;
    // Changing the mode drops each index's merge keys.
    for (memtable_detail::IndexData& x : d->indexes)
        memtable_detail::release(x.mergeKeys);
}

void MemTable::Private::shrink()
{
    // Small tables keep their slack; copying would cost more than it saves.
    if (slots <= 4096)
        return;
    for (Column& c : columns)
        c.shrink();
    memtable_detail::shrinkSlack(natural);
    memtable_detail::shrinkSlack(live);
    memtable_detail::shrinkSlack(visible);
    for (IndexData& x : indexes)
        memtable_detail::shrinkSlack(x.rows);
}

bool MemTable::isUpdating() const
{
    return d->updating();
}

void MemTable::reserve(int rows)
{
    d->checkOpen();
    for (Private::Column& c : d->columns)
        c.reserve(rows);
    d->natural.reserve(size_t(rows));
    d->live.reserve((size_t(rows) + 63) / 64);
    d->visible.reserve(size_t(rows));
    for (Private::IndexData& x : d->indexes) {
        // Indexes awaiting a rebuild are skipped.
        if (x.dirty)
            continue;
        x.rows.reserve(size_t(rows));
        if (d->mergeAppends && d->columns[size_t(x.fields[0])].isText())
            x.mergeKeys.reserve(size_t(rows));
    }
}

qint64 MemTable::memoryUsage() const
{
    auto bytes = [](const auto& v) { return qint64(v.capacity() * sizeof(v[0])); };
    qint64 total = qint64(sizeof(MemTable) + sizeof(Private));
    for (const Private::Column& c : d->columns)
        total += c.memoryUsage();
    total += bytes(d->live) + bytes(d->natural) + bytes(d->visible) + bytes(d->appended);
    for (const Private::IndexData& x : d->indexes) {
        total += bytes(x.rows) + bytes(x.mergeKeys);
        // The hash is estimated per bucket of capacity, at a key, an int and 8 bytes of overhead
        // each.
        total += qint64(x.keys.capacity()) * qint64(sizeof(size_t) + sizeof(int) + 8);
    }
    return total;
}
