#pragma once
// Every user table of a company database, row by row, for comparing the
// database before and after a merge and its undo: the audit columns
// (creator, last change and their times), the replication marks
// (EXP_SYNC_ID) and the program's own tables (MERVANE_...) are left out;
// generators are not tables and are not compared either.

#include <QString>
#include <QStringList>

#include <map>

class FbDatabase;

// Table name -> its rows ("|"-joined values in column order), sorted.
using VolcadoEmpresa = std::map<QString, QStringList>;

VolcadoEmpresa vuelcaEmpresa(FbDatabase& db);

// The tables that differ, each with the rows only one side has ("-" before,
// "+" after); empty when both are equal.
QString diferencias(const VolcadoEmpresa& antes, const VolcadoEmpresa& despues);
