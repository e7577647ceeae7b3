/*
 * Builds the three catalogue definitions and hands them out by catalogue. definicion derives the
 * table and identifier names, the custom-attributes table and the editor texts from a few
 * literals, and articulos and proveedores then adjust the result; definicionEditor builds all
 * three once and returns references to them.
 */
#include "catalog/DefinicionEditor.h"

namespace {

TextosEditor textos(const QString& titulo, const QString& singular)
{
    TextosEditor t;
    t.Titulo = titulo;
    t.Singular = singular;
    // Every message is built by inserting the singular, for example "¿Desea eliminar el artículo?"
    // for artículo.
    t.PreguntaCierre = QStringLiteral("¿Desea cancelar la edición del %1?").arg(singular);
    t.PreguntaElimina = QStringLiteral("¿Desea eliminar el %1?").arg(singular);
    t.HintEliminar = QStringLiteral("Eliminar el %1 (Ctrl + E)").arg(singular);
    t.HintAnterior = QStringLiteral("Ir al %1 anterior (Ctrl + Shift + Arriba)").arg(singular);
    t.HintSiguiente = QStringLiteral("Ir al siguiente %1 (Ctrl + Shift + Abajo)").arg(singular);
    return t;
}

DefinicionEditor definicion(Catalogo catalogo, const char* tabla, const char* campoId, DefinicionClaves claves,
                            const char* claveObjeto, const char* titulo, const char* singular)
{
    DefinicionEditor d;
    d.catalogo = catalogo;
    // Only Tabla and CampoId are upper-cased; the attributes fields keep the literals as given, so
    // articulos gives ARTICULOS and ARTICULO_ID here but libres_articulos and articulo_id in
    // Atributos.
    d.Tabla = QString::fromLatin1(tabla).toUpper();
    d.CampoId = QString::fromLatin1(campoId).toUpper();
    d.Claves = std::move(claves);
    d.Atributos = {QString::fromLatin1(claveObjeto), QStringLiteral("libres_") + QString::fromLatin1(tabla),
                   QString::fromLatin1(campoId)};
    // Titles and singulars carry accented letters, so they are read as UTF-8, while the table
    // literals go through Latin-1.
    d.Textos = textos(QString::fromUtf8(titulo), QString::fromUtf8(singular));
    return d;
}

DefinicionEditor articulos()
{
    DefinicionEditor d
        = definicion(Catalogo::Articulos, "articulos", "articulo_id",
                     {QStringLiteral("claves_articulos"), QStringLiteral("clave_articulo_id"),
                      QStringLiteral("clave_articulo"), QStringLiteral("articulo_id"),
                      QStringLiteral("rol_clave_art_id"), true, QStringLiteral("roles_claves_articulos")},
                     "ARTICULOS", "Artículo", "artículo");
    d.Generador = QStringLiteral("ID_CATALOGOS");
    d.MarcasReplicacion = true;
    return d;
}

DefinicionEditor clientes()
{
    // The false in the keys definition stores client keys as typed, not in capitals.
    return definicion(Catalogo::Clientes, "clientes", "cliente_id",
                      {QStringLiteral("claves_clientes"), QStringLiteral("clave_cliente_id"),
                       QStringLiteral("clave_cliente"), QStringLiteral("cliente_id"),
                       QStringLiteral("rol_clave_cli_id"), false, QStringLiteral("roles_claves_clientes")},
                      "CLIENTES", "Cliente", "cliente");
}

DefinicionEditor proveedores()
{
    // The supplier's values table is singular: libres_proveedor.
    DefinicionEditor d
        = definicion(Catalogo::Proveedores, "proveedores", "proveedor_id",
                     {QStringLiteral("claves_proveedores"), QStringLiteral("clave_prov_id"),
                      QStringLiteral("clave_prov"), QStringLiteral("proveedor_id"), QStringLiteral("rol_clave_prov_id"),
                      true, QStringLiteral("roles_claves_proveedores")},
                     "PROVEEDOR", "Proveedor", "proveedor");
    // Replaces the libres_proveedores that definicion derived from the table name.
    d.Atributos.Tabla = QStringLiteral("libres_proveedor");
    return d;
}

} // namespace

const DefinicionEditor& definicionEditor(Catalogo catalogo)
{
    // Function-local statics: all three are built together on the first call, and the returned
    // references stay valid for the rest of the program.
    static const DefinicionEditor a = articulos(), c = clientes(), p = proveedores();
    switch (catalogo) {
    case Catalogo::Clientes:
        return c;
    case Catalogo::Proveedores:
        return p;
    case Catalogo::Articulos:
        break;
    }
    // Articulos, and any value the switch does not list, fall through to the articles definition.
    return a;
}
