#include "catalog/ErrorDatos.h"

#include "platform/Firebird.h"
#include "shared/Funciones.h"
#include "util/Util.h"

namespace {

enum class Grupo { Bloqueo, Conflicto, Duplicado, Referencia, Otro };

Grupo grupoDe(long codigo)
{
    switch (codigo) {
    case FbCode::Lock: return Grupo::Bloqueo;
    case FbCode::UpdateConflict: return Grupo::Conflicto;
    case FbCode::NoDup:
    case FbCode::UniqueKey:
    case FbCode::UniqueViolation: return Grupo::Duplicado;
    case FbCode::ForeignKey: return Grupo::Referencia;
    default: return Grupo::Otro;
    }
}

QString singular(Catalogo c)
{
    switch (c) {
    case Catalogo::Articulos: return QStringLiteral("artículo");
    case Catalogo::Clientes: return QStringLiteral("cliente");
    case Catalogo::Proveedores: return QStringLiteral("proveedor");
    }
    return {};
}

QString textoDatos(const FbError& e, PasoDatos paso, Catalogo c)
{
    const QString cr = QStringLiteral("\r");
    const QString codigo = QString::number(e.code());
    const QString s = singular(c);
    const bool intentar = paso == PasoDatos::Precios || paso == PasoDatos::Eliminacion;
    switch (grupoDe(e.code())) {
    case Grupo::Bloqueo:
        return intentar ? QStringLiteral("Bloqueo de datos, vuelva a intentar en un momento")
                        : QStringLiteral("Bloqueo de datos, vuelva a guardar en un momento");
    case Grupo::Conflicto:
        return intentar ? QStringLiteral("Conflicto de datos, vuelva a intentar en un momento")
                        : QStringLiteral("Conflicto de datos, vuelva a guardar en un momento");
    case Grupo::Duplicado:
        if (paso == PasoDatos::Claves)
            return QStringLiteral("Hay otro %1 con la misma clave, no puede repetirla").arg(s);
        if (paso == PasoDatos::Precios)
            return QStringLiteral("Otro usuario agregó precios al %1 y causan conflicto, vuelva a cargar el %1").arg(s);
        if (paso != PasoDatos::Eliminacion)
            return QStringLiteral("Hay un conflicto de duplicidad: ") + cr + cr + e.text();
        break;
    case Grupo::Referencia:
        if (paso == PasoDatos::Claves)
            return QStringLiteral("No se encontró el rol de la clave, vuelva a cargar el %1").arg(s);
        if (paso == PasoDatos::Precios)
            return QStringLiteral("No se encontró el rol del precio, vuelva a cargar el %1").arg(s);
        if (paso == PasoDatos::Eliminacion)
            return QStringLiteral("No se puede eliminar el %1 porque tiene movimientos capturados").arg(s);
        return QStringLiteral("No se encontró un catálogo relacionado al %1: ").arg(s) + cr + e.text();
    case Grupo::Otro:
        break;
    }
    switch (paso) {
    case PasoDatos::Claves: return QStringLiteral("Error al guardar las claves: ") + codigo + cr + e.text();
    case PasoDatos::Precios: return QStringLiteral("Error al guardar el %1: ").arg(s) + codigo + cr + e.text();
    case PasoDatos::Eliminacion: return QStringLiteral("Error al eliminar el %1: ").arg(s) + codigo + cr + e.text();
    default: return QStringLiteral("Error ") + cr + codigo + cr + e.text();
    }
}

} // namespace

MensajeDatos traduceErrorDatos(const std::exception& e, PasoDatos paso, Catalogo catalogo)
{
    if (const auto* fb = dynamic_cast<const FbError*>(&e); fb && fb->code() != 0)
        return {textoDatos(*fb, paso, catalogo), QStringLiteral("Error de datos"), Msg::Error};
    // Steps with a handler of their own name the step in the caption.
    if (paso == PasoDatos::Claves)
        return {TextoError(e), QStringLiteral("Error (claves)"), Msg::Error};
    if (paso == PasoDatos::Precios)
        return {TextoError(e), QStringLiteral("Error (precios)"), Msg::Error};
    return {QStringLiteral("Error: ") + QStringLiteral("\r") + TextoError(e), QStringLiteral("Error"), Msg::Error};
}

int muestraErrorDatos(const std::exception& e, PasoDatos paso, Catalogo catalogo)
{
    const MensajeDatos m = traduceErrorDatos(e, paso, catalogo);
    return Mensaje(m.texto, m.titulo, m.tipo);
}
