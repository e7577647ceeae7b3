#pragma once
// The one table that turns an error met by a catalogue window into the
// message the user reads. Database errors are grouped by their Firebird code
// (lock, conflict, duplicate, missing reference, other); the texts depend on
// the step that failed and on the catalogue. No widgets: the message goes out
// through Mensaje.

#include <QString>

#include <exception>

enum class Catalogo { Articulos, Clientes, Proveedores };

// The steps whose messages differ.
enum class PasoDatos {
    Guardado,      // the save's general handler (steps without their own)
    Claves,        // keys with roles
    Precios,       // article prices
    Direcciones,   // client addresses
    Articulos,     // articles bought by a client
    Eliminacion,   // deleting one record
    Consolidacion, // moving the references of a merged record
    Carga,         // loading a list window
};

struct MensajeDatos {
    QString texto;
    QString titulo;
    int tipo; // Msg::Error, Msg::Info ...
};

// Any exception: an FbError by its Firebird code, anything else (an FbError
// without a code included: a misuse of the database layer) by the step. A
// lost connection of the company database is opened again here, through the
// current session (Sesion::atiendeConexionPerdida: a load is a read, every
// other step a write that was not saved), and reads the session's text;
// without a session it reads, in every step, that nothing was written and
// that the user may try again.
MensajeDatos traduceErrorDatos(const std::exception& e, PasoDatos paso, Catalogo catalogo);
// Shows traduceErrorDatos' message through Mensaje and returns its answer.
// Rolling back is the caller's business: it knows whether it was writing.
int muestraErrorDatos(const std::exception& e, PasoDatos paso, Catalogo catalogo);
// The same for whatever a catch (...) holds (std::current_exception()), so
// that a slot lets nothing cross the event loop; an exception that is not a
// std::exception reads as any other error with the text "Error desconocido".
MensajeDatos traduceErrorDatos(const std::exception_ptr& e, PasoDatos paso, Catalogo catalogo);
int muestraErrorDatos(const std::exception_ptr& e, PasoDatos paso, Catalogo catalogo);
