#pragma once
// The keys of a catalogue record, each with a role: loading them into the
// editor's keys table, the principal-key check, and their save by
// replacement. The table's fields, in order: the row's identifier (null for
// a new row), the key, the role.

#include "catalog/DefinicionEditor.h"

class FbQuery;
class MemTable;

// The principal role (the lowest marked es_ppal), and the role absorbed keys
// in it take when a merge is saved without anyone to choose (the lowest
// other one); 0 when missing.
struct RolesClaves {
    int principal = 0;
    int otro = 0;
};

class ClavesCatalogo {
public:
    ClavesCatalogo(const DefinicionClaves& def, MemTable& claves);

    // The record's keys, ordered by key; Agrega keeps the rows there (a
    // merge adds the absorbed records' keys).
    void carga(FbQuery& lectura, qint64 dueno, bool agrega = false);
    // Rows with a key in the principal role.
    int principales(int rolPrincipal) const;
    // The first key in the principal role keeps it; the others take
    // otroRol (a merge saved without anyone to choose). Answers how many
    // changed.
    int dejaUnaPrincipal(int rolPrincipal, int otroRol);
    // The catalogue's roles, from its roles table.
    RolesClaves roles(FbQuery& lectura) const;
    // Replaces the record's stored keys with the non-blank rows of the table
    // (nothing is written when the table is empty). A row with a key and no
    // role stops with ErrorPaso; the caller names the page and control.
    void guarda(FbQuery& q, qint64 dueno, const QString& pagina, const QString& foco);
    // The keys table.
    MemTable& tabla() { return m_claves; }

private:
    DefinicionClaves m_def;
    MemTable& m_claves;
};
