#pragma once
// The shared routines that work on widgets: the lookup-combo loader and the
// two switches that make a form's data-entry controls editable or read-only
// and empty them. Their errors are shown in a plain message box and end the
// routine.

#include <QString>
#include <QVariant>

class FbQuery;
class LookupCombo;
class MemTable;
class QWidget;

// Rebuilds Mem with the integer field CampoID and the 50-character text field
// CampoNombre from Tabla (ordered by CampoNombre, narrowed by the line Where
// when it is not empty) and binds Combo to it, -1 meaning nothing chosen. The
// value becomes the first row's key, then the table's default row's (the
// last with es_predet = 'S', for the tables that have that column), then
// Valor when it is not Null (so -1 leaves the box empty). With fewer than 8
// rows the drop-down shows exactly as many lines. Query null: the session's
// qQuery.
void CargaCombo(LookupCombo& Combo, const QString& Tabla, const QString& CampoID, const QString& Where,
                const QVariant& Valor, FbQuery* Query, MemTable& Mem,
                const QString& CampoNombre = QStringLiteral("nombre"));

// Every data-entry control inside Forma becomes editable (Habilitar) or
// read-only: edit boxes, numeric edits, memos and lookup combos by their
// read-only flag; check boxes by taking no clicks or keys while they stay
// enabled (property "soloLectura" true); radio buttons and date pickers by
// being enabled; data grids bound to a table by allowing appending, inserting,
// editing and deleting (DataGrid::setEditingAllowed).
void HabilitaControles(QWidget& Forma, bool Habilitar);

// Every data-entry control inside Forma is emptied: edit boxes, numeric
// edits and memos cleared, check boxes and radio buttons unchecked, combo
// boxes without item, lookup combos at their empty value, date pickers at the
// current date and time, and the memory tables owned by Forma that have
// fields closed and reopened empty.
void LimpiaControles(QWidget& Forma);
