#pragma once
// A merge saved as the user saves it in an editor, for the record tests.

#include <QString>

#include <vector>

class RegistroCatalogo;

// The merge load of seleccion (the first one kept); the check then asks for
// one principal key (avisoPrincipal), so the absorbed key `clave` takes the
// role otroRol, the check passes, and the record is saved. Answers the save's
// result.
bool guardaUnificacion(RegistroCatalogo& registro, const std::vector<qint64>& seleccion, const QString& clave,
                       int otroRol, const QString& avisoPrincipal);
