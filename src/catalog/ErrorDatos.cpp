#include "catalog/ErrorDatos.h"

#include "platform/Firebird.h"
#include "util/Util.h"

MensajeDatos traduceErrorDatos(const std::exception& e, PasoDatos paso, Catalogo catalogo)
{
    const auto* fb = dynamic_cast<const FbError*>(&e);
    if (!fb || fb->codes().empty())
        return {QStringLiteral("Error: \r") + QString::fromStdString(e.what()), QStringLiteral("Error"), Msg::Error};
    if (paso == PasoDatos::Eliminacion && fb->code() == FbCode::ForeignKey) {
        const char* que = catalogo == Catalogo::Articulos ? "el artículo"
                        : catalogo == Catalogo::Clientes ? "el cliente" : "el proveedor";
        return {QStringLiteral("No se puede eliminar ") + QString::fromUtf8(que)
                    + QStringLiteral(" porque tiene movimientos capturados"),
                QStringLiteral("Error de datos"), Msg::Error};
    }
    return {QStringLiteral("Error \r") + QString::number(fb->code()) + QStringLiteral("\r") + fb->text(),
            QStringLiteral("Error de datos"), Msg::Error};
}

int muestraErrorDatos(const std::exception& e, PasoDatos paso, Catalogo catalogo)
{
    const MensajeDatos m = traduceErrorDatos(e, paso, catalogo);
    return Mensaje(m.texto, m.titulo, m.tipo);
}
