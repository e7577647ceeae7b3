#pragma once
// What an editor needs to know of its catalogue besides its own fields: the
// main table and its identifier, the keys and custom-attribute tables, the
// replication marks, and the texts the editor window shows. One definition
// per catalogue.

#include "catalog/ErrorDatos.h"

#include <QString>

struct DefinicionClaves {
    QString Tabla;          // claves_articulos
    QString CampoId;        // clave_articulo_id
    QString CampoClave;     // clave_articulo
    QString CampoDueno;     // articulo_id
    QString CampoRol;       // rol_clave_art_id
    bool Mayusculas = true; // keys stored in capitals (else as typed)
    QString TablaRoles;     // roles_claves_articulos (the role's identifier as CampoRol, es_ppal)
};

struct DefinicionAtributos {
    QString ClaveObjeto; // ARTICULOS
    QString Tabla;       // libres_articulos
    QString CampoDueno;  // articulo_id
};

struct TextosEditor {
    QString Titulo;          // "Artículo": the caption on the first page
    QString Singular;        // "artículo": the record in the messages
    QString PreguntaCierre;  // asked when closing in edit mode
    QString PreguntaElimina; // asked before deleting
    QString HintEliminar;    // also the caption of bDel
    QString HintAnterior;
    QString HintSiguiente;
};

struct DefinicionEditor {
    Catalogo catalogo = Catalogo::Articulos;
    QString Tabla;   // ARTICULOS
    QString CampoId; // ARTICULO_ID
    // New records: the generator gen_exp_<Generador> (articles) or
    // id_catalogos when empty.
    QString Generador;
    bool MarcasReplicacion = false; // exp_origen and exp_sync_id
    DefinicionClaves Claves;
    DefinicionAtributos Atributos;
    TextosEditor Textos;
};

const DefinicionEditor& definicionEditor(Catalogo catalogo);
