#pragma once
// Local stand-in for the error table until the real one is on main.

#include <QString>

#include <exception>

enum class Catalogo { Articulos, Clientes, Proveedores };

enum class PasoDatos { Guardado, Claves, Precios, Direcciones, Articulos, Eliminacion, Consolidacion, Carga };

struct MensajeDatos {
    QString texto;
    QString titulo;
    int tipo = 0;
};

MensajeDatos traduceErrorDatos(const std::exception& e, PasoDatos paso, Catalogo catalogo);
int muestraErrorDatos(const std::exception& e, PasoDatos paso, Catalogo catalogo);
