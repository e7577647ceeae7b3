#pragma once
// The one table that turns an error met while writing a catalogue into the
// message the user reads: a database error by its Firebird code, the step
// that was running and the catalogue; anything else as its own text.

#include <QString>

#include <exception>

enum class Catalogo { Articulos, Clientes, Proveedores };

// The steps whose messages differ.
enum class PasoDatos { Guardado, Claves, Precios, Eliminacion, Consolidacion, Carga };

struct MensajeDatos {
    QString texto;
    QString titulo;
    int tipo = 0; // Msg::Error, Msg::Info...
};

MensajeDatos traduceErrorDatos(const std::exception& e, PasoDatos paso, Catalogo catalogo);
// Shows the translated message through Mensaje and answers its button.
int muestraErrorDatos(const std::exception& e, PasoDatos paso, Catalogo catalogo);
