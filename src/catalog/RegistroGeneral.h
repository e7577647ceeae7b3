#pragma once
// What a client and a supplier record share: the keys table, the accounts
// the account lists offer, the reference flags read before any record, the
// checks before a save and the save of keys and attribute values.

#include "catalog/RegistroCatalogo.h"
#include "platform/MemTable.h"

#include <QString>

#include <optional>

// What a client or a supplier is checked on before a save (the editor's
// fields; the texts are cleaned in place) and where the user is sent.
struct CamposGenerales {
    QString& nombre;
    QString& contacto1;
    QString& contacto2;
    QString& rfc;
    QString& cuenta;    // receivable or payable account
    QString& anticipos; // advance-payment account
    const QString& nombreCalle;
    int ciudad, embarque;
    const QString& estatus;
    int moneda, condPago;
};
struct DestinosGenerales {
    QString paginaGeneral, paginaDireccion;
    QString nombreCuenta;   // "Cuentas por cobrar", named in its message
    QString clavePrincipal; // the message of two principal keys
};

class RegistroGeneral : public RegistroCatalogo {
public:
    MemTable mClaves;  // the catalogue's key identifier, key and role columns
    MemTable mCuentas; // the accounting accounts of the account lists

    // Read with the row, not shown: the insert writes null, the update
    // leaves it as the ERP stored it.
    QString FormatosEmail;

    int iRolPal = 0;           // the principal key role
    bool HayEmbarques = false; // vias_embarque has rows (the list is enabled)
    bool HayIEPS = false;      // a tax of the IEPS kind exists

    // Before any record: the attributes, the principal role, the shipping
    // ways and IEPS flags, the accounts.
    void prepara() override;

protected:
    RegistroGeneral(const DefinicionEditor& def, DestinosGenerales destinos);

    // The checks clients and suppliers share, in their order: name, RFC,
    // the two accounts, street, city, shipping way (when there are any),
    // status, currency, payment terms, another record with the name (not in
    // a merge: the merged records may share it), one principal key. Each
    // problem found is added to problemas.
    void compruebaGenerales(std::vector<AvisoEditor>& problemas, const CamposGenerales& c);
    // The keys, then the attribute values (when the catalogue has any).
    void guardaGenerales(GuardaDatos& g);

private:
    DestinosGenerales m_destinos;
};
