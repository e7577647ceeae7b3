#include "catalog/ValoresRegistro.h"

#include "platform/MemTable.h"
#include "platform/MessagePresenter.h"
#include "util/Util.h"

namespace ValoresRegistro {

QString bandera(bool b)
{
    return b ? QStringLiteral("S") : QStringLiteral("N");
}

bool esS(const QString& s)
{
    return s.trimmed() == QLatin1String("S");
}

QVariant textoONulo(const QString& s)
{
    return EsVacio(s) ? QVariant() : QVariant(s);
}

int idDe(const MemTable& t, int row, int campo)
{
    return t.isNull(row, campo) ? 0 : t.asInteger(row, campo);
}

AvisoEditor aviso(const QString& texto, const QString& pagina, const QString& foco, const QString& campo, int renglon)
{
    return {texto, QStringLiteral("Aviso del sistema"), Msg::Info, pagina, foco, campo, renglon};
}

} // namespace ValoresRegistro
