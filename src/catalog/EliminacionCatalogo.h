#pragma once
// Deleting one catalogue record: its main row, in one transaction of the
// session, with its additional-data rows. What else goes with it is the
// database's own rule: dependent rows cascade, documents refuse.

#include "catalog/ErrorDatos.h"

#include <QString>

class FbQuery;

struct DefinicionEliminacion {
    QString tabla;     // as the statement names it: "articulos"
    QString columnaId; // "articulo_id"
    QString nomTabla;  // datos_adicionales.nom_tabla: "ARTICULOS"
    QString pregunta;  // "¿Desea eliminar el artículo?"
    Catalogo catalogo;
};

// The deletion's statements on q, inside the caller's transaction: the main
// row, then the record's additional-data rows.
void borraRegistroCatalogo(FbQuery& q, const DefinicionEliminacion& def, qint64 id);

// Inicia, borraRegistroCatalogo on the session's update transaction,
// Confirma. On any error: Cancela and rethrows.
void eliminaRegistroCatalogo(const DefinicionEliminacion& def, qint64 id);

// The delete command without its window: asks the definition's question
// (No as default), deletes, and on failure shows the deletion message of the
// error table. True when the record is gone; the window then removes the
// list's row and closes.
bool eliminaRegistroConPregunta(const DefinicionEliminacion& def, qint64 id);
