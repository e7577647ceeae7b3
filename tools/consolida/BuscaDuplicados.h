#pragma once
// mervane-consolida --buscar: the duplicate finder's groups of one
// catalogue, printed with their evidence and scores, in the order the
// finder's window shows them; nothing is changed.

#include <QTextStream>

class FbDatabase;
struct CatalogoDuplicados;

namespace consolida {

// Exit status: 0 done (with or without groups), 2 the catalogue could not be read.
int buscaDuplicados(FbDatabase& db, const CatalogoDuplicados& cat, QTextStream& salida, QTextStream& errores);

}
