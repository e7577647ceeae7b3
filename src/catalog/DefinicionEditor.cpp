#include "catalog/DefinicionEditor.h"

namespace {

TextosEditor textos(const QString& titulo, const QString& singular)
{
    TextosEditor t;
    t.Titulo = titulo;
    t.PreguntaCierre = QStringLiteral("¿Desea cancelar la edición del %1?").arg(singular);
    t.PreguntaElimina = QStringLiteral("¿Desea eliminar el %1?").arg(singular);
    t.HintEliminar = QStringLiteral("Eliminar el %1 (Ctrl + E)").arg(singular);
    t.HintAnterior = QStringLiteral("Ir al %1 anterior (Ctrl + Shift + Arriba)").arg(singular);
    t.HintSiguiente = QStringLiteral("Ir al siguiente %1 (Ctrl + Shift + Abajo)").arg(singular);
    return t;
}

DefinicionEditor articulos()
{
    DefinicionEditor d;
    d.catalogo = Catalogo::Articulos;
    d.Tabla = QStringLiteral("ARTICULOS");
    d.CampoId = QStringLiteral("ARTICULO_ID");
    d.Generador = QStringLiteral("ID_CATALOGOS");
    d.MarcasReplicacion = true;
    d.Claves = {QStringLiteral("claves_articulos"), QStringLiteral("clave_articulo_id"),
                QStringLiteral("clave_articulo"), QStringLiteral("articulo_id"), QStringLiteral("rol_clave_art_id")};
    d.Atributos = {QStringLiteral("ARTICULOS"), QStringLiteral("libres_articulos"), QStringLiteral("articulo_id")};
    d.Textos = textos(QStringLiteral("Artículo"), QStringLiteral("artículo"));
    return d;
}

DefinicionEditor clientes()
{
    DefinicionEditor d;
    d.catalogo = Catalogo::Clientes;
    d.Tabla = QStringLiteral("CLIENTES");
    d.CampoId = QStringLiteral("CLIENTE_ID");
    d.Claves = {QStringLiteral("claves_clientes"), QStringLiteral("clave_cliente_id"), QStringLiteral("clave_cliente"),
                QStringLiteral("cliente_id"), QStringLiteral("rol_clave_cli_id"), false};
    d.Atributos = {QStringLiteral("CLIENTES"), QStringLiteral("libres_clientes"), QStringLiteral("cliente_id")};
    d.Textos = textos(QStringLiteral("Cliente"), QStringLiteral("cliente"));
    return d;
}

DefinicionEditor proveedores()
{
    DefinicionEditor d;
    d.catalogo = Catalogo::Proveedores;
    d.Tabla = QStringLiteral("PROVEEDORES");
    d.CampoId = QStringLiteral("PROVEEDOR_ID");
    d.Claves = {QStringLiteral("claves_proveedores"), QStringLiteral("clave_prov_id"), QStringLiteral("clave_prov"),
                QStringLiteral("proveedor_id"), QStringLiteral("rol_clave_prov_id")};
    d.Atributos = {QStringLiteral("PROVEEDOR"), QStringLiteral("libres_proveedor"), QStringLiteral("proveedor_id")};
    d.Textos = textos(QStringLiteral("Proveedor"), QStringLiteral("proveedor"));
    return d;
}

} // namespace

const DefinicionEditor& definicionEditor(Catalogo catalogo)
{
    static const DefinicionEditor a = articulos(), c = clientes(), p = proveedores();
    switch (catalogo) {
    case Catalogo::Clientes: return c;
    case Catalogo::Proveedores: return p;
    case Catalogo::Articulos: break;
    }
    return a;
}
