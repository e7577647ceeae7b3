#include "catalog/ErrorDatos.h"

#include "consolidacion/Consolidacion.h"
#include "platform/Firebird.h"
#include "platform/MessagePresenter.h"
#include "session/Sesion.h"
#include "shared/Funciones.h"
#include "util/Util.h"

#include <QDebug>

namespace {

enum class Grupo { Bloqueo, Conflicto, Duplicado, Referencia, Excepcion, Otro };

Grupo grupoDe(long codigo)
{
    switch (codigo) {
    case FbCode::Lock:
        return Grupo::Bloqueo;
    case FbCode::UpdateConflict:
        return Grupo::Conflicto;
    case FbCode::NoDup:
    case FbCode::UniqueKey:
    case FbCode::UniqueViolation:
        return Grupo::Duplicado;
    case FbCode::ForeignKey:
        return Grupo::Referencia;
    case FbCode::Except:
        return Grupo::Excepcion;
    default:
        return Grupo::Otro;
    }
}

// Templates: "%t" stands for the database's text, "\r" is the line break.
// nullptr: the group is shown as "other", whose entry is the heading that
// TextoErrorDatos puts before the code and the text.
struct Textos {
    PasoDatos paso;
    Catalogo catalogo;
    const char* bloqueo;
    const char* conflicto;
    const char* duplicado;
    const char* referencia;
    const char* excepcion;
    const char* otro;
};

const Textos kTextos[] = {
    {PasoDatos::Guardado, Catalogo::Articulos, "Bloqueo de datos, vuelva a guardar en un momento",
     "Conflicto de datos, vuelva a guardar en un momento", "Hay un conflicto de duplicidad: \r\r%t",
     "No se encontró un catálogo relacionado al artículo: \r%t", nullptr, "Error \r"},
    {PasoDatos::Claves, Catalogo::Articulos, "Bloqueo de datos, vuelva a guardar en un momento",
     "Conflicto de datos, vuelva a guardar en un momento", "Hay otro artículo con la misma clave, no puede repetirla",
     "No se encontró el rol de la clave, vuelva a cargar el artículo", nullptr, "Error al guardar las claves: "},
    {PasoDatos::Precios, Catalogo::Articulos, "Bloqueo de datos, vuelva a intentar en un momento",
     "Conflicto de datos, vuelva a intentar en un momento",
     "Otro usuario agregó precios al artículo y causan conflicto, vuelva a cargar el artículo",
     "No se encontró el rol del precio, vuelva a cargar el artículo", nullptr, "Error al guardar el artículo: "},
    {PasoDatos::Eliminacion, Catalogo::Articulos, "Bloqueo de datos, vuelva a intentar en un momento",
     "Conflicto de datos, vuelva a intentar en un momento", nullptr,
     "No se puede eliminar el artículo porque tiene movimientos capturados", nullptr,
     "Error al eliminar el artículo: "},

    {PasoDatos::Guardado, Catalogo::Clientes, "Bloqueo de datos, vuelva a guardar en un momento",
     "Conflicto de datos, vuelva a guardar en un momento",
     "Hay otro cliente con el mismo nombre, no puede repetirlo: \r%t",
     "No se encontró un catálogo relacionado al cliente, vuelva a cargar el cliente", nullptr, "Error "},
    {PasoDatos::Claves, Catalogo::Clientes, "Bloqueo de datos, vuelva a guardar en un momento",
     "Conflicto de datos, vuelva a guardar en un momento", "Hay otro cliente con la misma clave, no puede repetirla",
     "No se encontró el rol de la clave, vuelva a cargar el cliente", nullptr, "Error al guardar las claves: "},
    {PasoDatos::Direcciones, Catalogo::Clientes, "Bloqueo de datos, vuelva a guardar en un momento",
     "Conflicto de datos, vuelva a guardar en un momento",
     "Hay otro dirección con los mismos datos, no puede repetirlos",
     "No se encontró la dirección, vuelva a cargar el cliente", nullptr, "Error al guardar las direcciones: "},
    {PasoDatos::Articulos, Catalogo::Clientes, "Bloqueo de datos, vuelva a guardar en un momento",
     "Conflicto de datos, vuelva a guardar en un momento",
     "Hay un artículo que ya se encuentra registrado, no puede repetirlos",
     "No se encontró un catálogo relacionado al cliente, vuelva a cargar el cliente",
     "El artículo o la clave del cliente del artículo ya existe para el cliente.", "Error al guardar los artículos: "},
    {PasoDatos::Eliminacion, Catalogo::Clientes, "Bloqueo de datos, vuelva a intentar en un momento",
     "Conflicto de datos, vuelva a intentar en un momento", nullptr,
     "No se puede eliminar el cliente porque tiene movimientos capturados", nullptr, "Error al eliminar el cliente: "},

    {PasoDatos::Guardado, Catalogo::Proveedores, "Bloqueo de datos, vuelva a guardar en un momento",
     "Conflicto de datos, vuelva a guardar en un momento",
     "Hay otro proveedor con el mismo nombre, no puede repetirlo: \r%t", nullptr, nullptr, "Error "},
    {PasoDatos::Claves, Catalogo::Proveedores, "Bloqueo de datos, vuelva a guardar en un momento",
     "Conflicto de datos, vuelva a guardar en un momento", "Hay otro proveedor con la misma clave, no puede repetirla",
     "No se encontró el rol de la clave, vuelva a cargar el proveedor", nullptr, "Error al guardar las claves: "},
    {PasoDatos::Eliminacion, Catalogo::Proveedores, "Bloqueo de datos, vuelva a intentar en un momento",
     "Conflicto de datos, vuelva a intentar en un momento", nullptr,
     "No se puede eliminar el proveedor porque tiene movimientos capturados", nullptr,
     "Error al eliminar el proveedor: "},
};

// A step a catalogue does not have falls back on its general handler.
const Textos& textosDe(PasoDatos paso, Catalogo catalogo)
{
    const Textos* general = nullptr;
    for (const Textos& t : kTextos) {
        if (t.catalogo != catalogo)
            continue;
        if (t.paso == paso)
            return t;
        if (t.paso == PasoDatos::Guardado)
            general = &t;
    }
    return *general;
}

// nullptr for the "other" group.
const char* plantillaDe(const Textos& t, Grupo grupo)
{
    const char* p = nullptr;
    switch (grupo) {
    case Grupo::Bloqueo:
        p = t.bloqueo;
        break;
    case Grupo::Conflicto:
        p = t.conflicto;
        break;
    case Grupo::Duplicado:
        p = t.duplicado;
        break;
    case Grupo::Referencia:
        p = t.referencia;
        break;
    case Grupo::Excepcion:
        p = t.excepcion;
        break;
    case Grupo::Otro:
        break;
    }
    return p;
}

// One pass, so that a "%t" inside the database's text stays as it is.
QString rellena(const char* plantilla, const QString& texto)
{
    const QString p = QString::fromUtf8(plantilla);
    QString r;
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (p[i] == u'%' && i + 1 < p.size() && p[i + 1] == u't') {
            r += texto;
            ++i;
        } else {
            r += p[i];
        }
    }
    return r;
}

// Errors that are not the database's: the step decides how they read.
MensajeDatos otroError(const QString& texto, PasoDatos paso)
{
    switch (paso) {
    case PasoDatos::Claves:
        return {texto, QStringLiteral("Error (claves)"), Msg::Error};
    case PasoDatos::Precios:
        return {texto, QStringLiteral("Error (precios)"), Msg::Error};
    case PasoDatos::Direcciones:
        return {texto, QStringLiteral("Error (direcciones)"), Msg::Error};
    case PasoDatos::Articulos:
        return {texto, QStringLiteral("Error (artículos)"), Msg::Error};
    case PasoDatos::Carga:
        return {texto, QStringLiteral("Aviso del sistema"), Msg::Info};
    case PasoDatos::Guardado:
    case PasoDatos::Eliminacion:
    case PasoDatos::Consolidacion:
        break;
    }
    return {TextoOtroError(texto), QStringLiteral("Error"), Msg::Error};
}

// The connection went away (server stopped, network cut): the database's own
// text says little to the user, and nothing of the step reached the database.
MensajeDatos textoConexionPerdida(PasoDatos paso)
{
    switch (paso) {
    case PasoDatos::Carga:
        return {
            QStringLiteral("Se perdió la conexión con la base de datos, vuelva a actualizar la lista en un momento"),
            QStringLiteral("Aviso del sistema"), Msg::Info};
    case PasoDatos::Eliminacion:
        return {QStringLiteral("Se perdió la conexión con la base de datos y no se eliminó nada, vuelva a intentar "
                               "en un momento"),
                QStringLiteral("Error de datos"), Msg::Error};
    default:
        return {QStringLiteral("Se perdió la conexión con la base de datos y no se guardó nada, vuelva a guardar en "
                               "un momento"),
                QStringLiteral("Error de datos"), Msg::Error};
    }
}

// Every window's error goes through here, so this is where the company
// connection is opened again: the next load or save of any window works
// without restarting the program. Only a load is a read; whatever else was
// under way was not committed and is not redone, the user saves again.
MensajeDatos conexionPerdida(const FbError& e, PasoDatos paso)
{
    MensajeDatos m = textoConexionPerdida(paso);
    if (!haySesion())
        return m;
    const auto op = paso == PasoDatos::Carga ? Sesion::Operacion::Lectura : Sesion::Operacion::Escritura;
    try {
        const QString texto = sesion().atiendeConexionPerdida(e, op);
        if (!texto.isEmpty())
            m.texto = texto;
    } catch (const std::exception& otro) {
        // Not reconnected: the next Inicia tries again; the step's text stands.
        qWarning().noquote() << "no se pudo volver a conectar:" << TextoError(otro);
    }
    return m;
}

}

MensajeDatos traduceErrorDatos(const std::exception& e, PasoDatos paso, Catalogo catalogo)
{
    const auto* fb = dynamic_cast<const FbError*>(&e);
    if (fb && fb->isConnectionLost())
        return conexionPerdida(*fb, paso);
    // The merge engine names the table it was moving; a connection lost on
    // the way is still a lost connection, to be said so and opened again.
    if (const auto* ec = dynamic_cast<const ErrorConsolidacion*>(&e)) {
        const FbError base(ec->codigos(), ec->textoBase());
        if (base.isConnectionLost())
            return conexionPerdida(base, paso);
    }
    // A list load and a merge show every error the same way, and a misuse of
    // the database layer has no code to pick a message by.
    if (!fb || fb->code() == 0 || paso == PasoDatos::Carga || paso == PasoDatos::Consolidacion)
        return otroError(TextoError(e), paso);
    const Textos& t = textosDe(paso, catalogo);
    const char* plantilla = plantillaDe(t, grupoDe(fb->code()));
    return {plantilla ? rellena(plantilla, fb->text())
                      : TextoErrorDatos(fb->code(), fb->text(), QString::fromUtf8(t.otro)),
            QStringLiteral("Error de datos"), Msg::Error};
}

MensajeDatos traduceErrorDatos(const std::exception_ptr& e, PasoDatos paso, Catalogo catalogo)
{
    if (e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& conocida) {
            return traduceErrorDatos(conocida, paso, catalogo);
        } catch (...) {
            // Not ours to know: shown by the text below.
        }
    }
    return otroError(TextoError(e), paso);
}

namespace {

int muestra(const MensajeDatos& m)
{
    return Mensaje(m.texto, m.titulo, m.tipo);
}

}

int muestraErrorDatos(const std::exception& e, PasoDatos paso, Catalogo catalogo)
{
    return muestra(traduceErrorDatos(e, paso, catalogo));
}

int muestraErrorDatos(const std::exception_ptr& e, PasoDatos paso, Catalogo catalogo)
{
    return muestra(traduceErrorDatos(e, paso, catalogo));
}
