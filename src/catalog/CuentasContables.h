#pragma once
// The two accounting accounts of a client or a supplier (the receivable or
// payable account and the advance-payment account): the list the account
// buttons offer, and the checks before a save.

#include "catalog/GuardaDatos.h"

#include <QString>

#include <optional>

class FbQuery;
class MemTable;

// The fields of the accounts list: ID, Numero, Nombre, CuentaMayor, NombreMayor.
void defineCuentas(MemTable& cuentas);
// Every account with its parent account, by number.
void cargaCuentas(FbQuery& lectura, MemTable& cuentas);

// What the catalogue of accounts says of the two typed accounts, read
// before any check runs (also for a blank box).
class RevisionCuentas {
public:
    RevisionCuentas(FbQuery& lectura, const QString& cuenta, const QString& anticipos);
    // The first failed check: an account that is not in the catalogue, then
    // one that has subaccounts. nombreCuenta names the first account in its
    // message ("Cuentas x pagar").
    std::optional<AvisoEditor> aviso(const QString& nombreCuenta, const QString& pagina) const;

private:
    QString m_cuenta, m_anticipos;
    int m_existeCuenta = 0, m_existeAnticipos = 0;
    int m_padreCuenta = 0, m_padreAnticipos = 0;
};
