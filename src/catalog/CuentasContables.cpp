/*
 * Builds the accounts list the account buttons offer and checks the two typed accounts against
 * cuentas_co. cargaCuentas expects the fields defineCuentas adds, in that order, and replaces the
 * whole list on each call; RevisionCuentas runs its four counts when constructed, so aviso only
 * compares the stored numbers.
 */
#include "catalog/CuentasContables.h"

#include "catalog/ValoresRegistro.h"
#include "platform/Firebird.h"
#include "platform/MemTable.h"
#include "util/Util.h"

using namespace ValoresRegistro;

void defineCuentas(MemTable& cuentas)
{
    cuentas.addField(QStringLiteral("ID"), FieldType::Integer);
    cuentas.addField(QStringLiteral("Numero"), FieldType::String, 30);
    cuentas.addField(QStringLiteral("Nombre"), FieldType::String, 100);
    cuentas.addField(QStringLiteral("CuentaMayor"), FieldType::String, 30);
    cuentas.addField(QStringLiteral("NombreMayor"), FieldType::String, 100);
    cuentas.open();
}

void cargaCuentas(FbQuery& q, MemTable& cuentas)
{
    q.close();
    // The LEFT JOIN keeps top-level accounts, which have no parent row, in the list.
    q.setSql({QStringLiteral("SELECT c.cuenta_id, c.cuenta_pt, c.nombre, m.cuenta_pt, m.nombre"),
              QStringLiteral("FROM cuentas_co c LEFT JOIN cuentas_co m ON m.cuenta_id = c.cuenta_padre_id"),
              QStringLiteral("ORDER BY c.cuenta_pt")});
    q.execQuery();
    // Emptied before appending, so a second load replaces the list instead of adding to it.
    cuentas.emptyTable();
    {
        MemUpdateScope suspende(cuentas);
        for (; !q.eof(); q.next())
            cuentas.appendRecord({q.asInteger(0), q.asString(1), q.asString(2), q.asString(3), q.asString(4)});
    }
    q.close();
    cuentas.first();
}

RevisionCuentas::RevisionCuentas(FbQuery& q, const QString& cuenta, const QString& anticipos)
    : m_cuenta(cuenta)
    , m_anticipos(anticipos)
{
    const QString existe = QStringLiteral("SELECT COUNT(*) FROM cuentas_co WHERE cuenta_pt = :c");
    // Counts the accounts whose parent has number :c; any count above zero means the account has
    // subaccounts.
    const QString padre = QStringLiteral("SELECT COUNT(*) FROM cuentas_co WHERE cuenta_padre_id IN (SELECT cuenta_id "
                                         "FROM cuentas_co WHERE cuenta_pt = :c)");
    m_existeCuenta = enteroDeConsulta(q, existe, cuenta);
    m_existeAnticipos = enteroDeConsulta(q, existe, anticipos);
    m_padreCuenta = enteroDeConsulta(q, padre, cuenta);
    m_padreAnticipos = enteroDeConsulta(q, padre, anticipos);
}

std::optional<AvisoEditor> RevisionCuentas::aviso(const QString& nombreCuenta, const QString& pagina) const
{
    const QString noRegistrada = QStringLiteral("La cuenta contable no se encuentra registrada en el catálogo.");
    const QString ultimoNivel
        = QStringLiteral("La cuenta contable de \"%1\" debe ser de último nivel, es decir no debe tener subcuentas.");
    // Existence is checked for both accounts before either is checked for subaccounts. Example: a
    // cuenta with subaccounts and an unregistered anticipos give the not-registered message on
    // vAnticipos, not the subaccount one on vCXP.
    if (!EsVacio(m_cuenta) && m_existeCuenta == 0)
        return ValoresRegistro::aviso(noRegistrada, pagina, QStringLiteral("vCXP"));
    if (!EsVacio(m_anticipos) && m_existeAnticipos == 0)
        return ValoresRegistro::aviso(noRegistrada, pagina, QStringLiteral("vAnticipos"));
    if (!EsVacio(m_cuenta) && m_padreCuenta > 0)
        return ValoresRegistro::aviso(ultimoNivel.arg(nombreCuenta), pagina, QStringLiteral("vCXP"));
    if (!EsVacio(m_anticipos) && m_padreAnticipos > 0)
        return ValoresRegistro::aviso(ultimoNivel.arg(QStringLiteral("Anticipos")), pagina,
                                      QStringLiteral("vAnticipos"));
    return std::nullopt;
}
