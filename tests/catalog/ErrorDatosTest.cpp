// The error table: every step and catalogue against errors the engine really
// raises, and errors that are not the database's.
#include "catalog/ErrorDatos.h"

#include "consolidacion/Consolidacion.h"
#include "platform/FbTestDb.h"
#include "platform/MemTable.h"
#include "support/ScriptedPresenter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>

namespace {

// One key per kind of error checked against the table; NoDup, Primaria and Unica are all read
// against the same duplicado column in DatabaseErrorsByStepAndCatalogue.
enum class Caso { Bloqueo, Conflicto, NoDup, Primaria, Unica, Referencia, Excepcion, Sintaxis };

// One error of each kind, provoked once on a throw-away database.
class ErroresReales {
public:
    // The suite builds this once in SetUpTestSuite, so the schema and both connections are set up
    // once and every test reads the same captured errors without running SQL again.
    ErroresReales()
    {
        // p has a primary key on id and a unique index on u, and holds rows (1, 'a') and (2, 'b');
        // each failing insert below collides with exactly one of these constraints.
        t.exec({"create table p (id integer not null primary key, u varchar(10))", "create unique index p_u on p (u)",
                "create table c (id integer not null primary key, p_id integer references p (id))",
                "create exception ya_existe 'El registro ya existe'", "insert into p values (1, 'a')",
                "insert into p values (2, 'b')"});
        // A single transaction runs every failing statement; q is reused, so each setSql replaces
        // the statement before it.
        FbTransaction tr(t.db);
        tr.start();
        FbQuery q(t.db, tr);
        // falla stores whatever fbErrorOf captures from running the statement, under its Caso;
        // emplace leaves an existing key untouched, so each Caso is recorded only once.
        auto falla = [&](Caso caso, const char* sql) {
            q.setSql({sql});
            errores.emplace(caso, fbErrorOf([&] { q.execQuery(); }));
        };
        // 'a' is already in u while id 3 is free, so only the unique index p_u is broken.
        falla(Caso::NoDup, "insert into p values (3, 'a')");
        // Id 1 exists while 'x' is new, so only the primary key is broken.
        falla(Caso::Unica, "insert into p values (1, 'x')");
        // No p row has id 99, so only the references clause on c.p_id fails.
        falla(Caso::Referencia, "insert into c values (1, 99)");
        // Raises the exception created in the setup script.
        falla(Caso::Excepcion, "execute block as begin exception ya_existe; end");
        // p has no column nada.
        falla(Caso::Sintaxis, "select nada from p");
        // The engine raises 335544548 only while changing metadata, behind
        // another code; the table must still know it as a duplicate.
        errores.emplace(Caso::Primaria,
                        FbError({FbCode::UniqueKey}, QStringLiteral("attempt to define a second PRIMARY KEY")));

        // A row changed by another connection, met by a nowait transaction.
        q.setSql({"update p set u = 'z' where id = 1"});
        // This update succeeds and is left uncommitted in tr, so row 1 is still held when the
        // second connection tries it; without it q2 would find nothing in the way and succeed.
        q.execQuery();
        // A second connection, so the clashing update runs in a transaction of its own rather than
        // inside tr.
        FbDatabase otra = t.connectAgain();
        FbTransaction suya(otra);
        suya.start();
        FbQuery q2(otra, suya);
        q2.setSql({"update p set u = 'y' where id = 1"});
        errores.emplace(Caso::Bloqueo, fbErrorOf([&] { q2.execQuery(); }));
        // A table reserved while in use.
        FbTransaction reserva(otra, {"read", "nowait", "consistency"});
        errores.emplace(Caso::Conflicto, fbErrorOf([&] {
                            reserva.start();
                            FbQuery r(otra, reserva);
                            r.setSql({"select count(*) from p"});
                            r.execQuery();
                        }));
    }

    // Built before the constructor body runs, so t.db exists for the transactions and queries
    // created there.
    FbTestDb t;
    // After the constructor, each of the eight Caso values has an entry here.
    std::map<Caso, FbError> errores;
};

class ErrorDatos : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_errores = std::make_unique<ErroresReales>(); }
    static void TearDownTestSuite() { s_errores.reset(); }
    // at throws std::out_of_range for a missing key; the constructor stores all eight.
    static const FbError& error(Caso caso) { return s_errores->errores.at(caso); }

    static std::unique_ptr<ErroresReales> s_errores;
};
std::unique_ptr<ErroresReales> ErrorDatos::s_errores;

// "%c" is the error's code, "%t" the database's text.
QString esperado(const char* plantilla, const FbError& e)
{
    // QString::replace does not rescan the text it inserts, so markers inside the database text
    // survive: "Error %c\r%t" with code 335544569 and text "columna %c" gives "Error
    // 335544569\rcolumna %c".
    return QString::fromUtf8(plantilla)
        .replace(QStringLiteral("%c"), QString::number(e.code()))
        .replace(QStringLiteral("%t"), e.text());
}

TEST_F(ErrorDatos, TheEngineRaisesTheCodesTheTableKnows)
{
    // Primaria is left out because its error is built by hand with FbCode::UniqueKey; Sintaxis is
    // compared with a literal number rather than a named FbCode.
    const std::pair<Caso, long> casos[] = {
        {Caso::Bloqueo, FbCode::Lock},
        {Caso::Conflicto, FbCode::UpdateConflict},
        {Caso::NoDup, FbCode::NoDup},
        {Caso::Unica, FbCode::UniqueViolation},
        {Caso::Referencia, FbCode::ForeignKey},
        {Caso::Excepcion, FbCode::Except},
        {Caso::Sintaxis, 335544569},
    };
    // Streaming int(caso) names the failing case in the test output.
    for (const auto& [caso, codigo] : casos)
        EXPECT_EQ(error(caso).code(), codigo) << int(caso);
}

TEST_F(ErrorDatos, DatabaseErrorsByStepAndCatalogue)
{
    // One expected message per kind of error; duplicado serves NoDup, Primaria and Unica alike.
    struct Fila {
        PasoDatos paso;
        Catalogo catalogo;
        const char* bloqueo;
        const char* conflicto;
        const char* duplicado;
        const char* referencia;
        const char* excepcion;
        const char* otro;
    };
    // The lock and conflict texts differ only in guardar versus intentar: the Precios rows for
    // Articulos and every Eliminacion row use intentar, the rest use guardar.
    const char* guardaB = "Bloqueo de datos, vuelva a guardar en un momento";
    const char* guardaC = "Conflicto de datos, vuelva a guardar en un momento";
    const char* intentaB = "Bloqueo de datos, vuelva a intentar en un momento";
    const char* intentaC = "Conflicto de datos, vuelva a intentar en un momento";
    // The only difference from general is the \r between "Error " and the code; only the article
    // rows use it.
    const char* artGeneral = "Error \r%c\r%t";
    const char* general = "Error %c\r%t";
    // The Precios row for Clientes repeats the Clientes Guardado row, and the Proveedores Guardado
    // row shows general text for references.
    const Fila filas[] = {
        {PasoDatos::Guardado, Catalogo::Articulos, guardaB, guardaC, "Hay un conflicto de duplicidad: \r\r%t",
         "No se encontró un catálogo relacionado al artículo: \r%t", artGeneral, artGeneral},
        {PasoDatos::Claves, Catalogo::Articulos, guardaB, guardaC,
         "Hay otro artículo con la misma clave, no puede repetirla",
         "No se encontró el rol de la clave, vuelva a cargar el artículo", "Error al guardar las claves: %c\r%t",
         "Error al guardar las claves: %c\r%t"},
        {PasoDatos::Precios, Catalogo::Articulos, intentaB, intentaC,
         "Otro usuario agregó precios al artículo y causan conflicto, vuelva a cargar el artículo",
         "No se encontró el rol del precio, vuelva a cargar el artículo", "Error al guardar el artículo: %c\r%t",
         "Error al guardar el artículo: %c\r%t"},
        {PasoDatos::Eliminacion, Catalogo::Articulos, intentaB, intentaC, "Error al eliminar el artículo: %c\r%t",
         "No se puede eliminar el artículo porque tiene movimientos capturados",
         "Error al eliminar el artículo: %c\r%t", "Error al eliminar el artículo: %c\r%t"},
        // A step the catalogue does not have reads as its general handler.
        {PasoDatos::Direcciones, Catalogo::Articulos, guardaB, guardaC, "Hay un conflicto de duplicidad: \r\r%t",
         "No se encontró un catálogo relacionado al artículo: \r%t", artGeneral, artGeneral},

        {PasoDatos::Guardado, Catalogo::Clientes, guardaB, guardaC,
         "Hay otro cliente con el mismo nombre, no puede repetirlo: \r%t",
         "No se encontró un catálogo relacionado al cliente, vuelva a cargar el cliente", general, general},
        {PasoDatos::Claves, Catalogo::Clientes, guardaB, guardaC,
         "Hay otro cliente con la misma clave, no puede repetirla",
         "No se encontró el rol de la clave, vuelva a cargar el cliente", "Error al guardar las claves: %c\r%t",
         "Error al guardar las claves: %c\r%t"},
        {PasoDatos::Direcciones, Catalogo::Clientes, guardaB, guardaC,
         "Hay otro dirección con los mismos datos, no puede repetirlos",
         "No se encontró la dirección, vuelva a cargar el cliente", "Error al guardar las direcciones: %c\r%t",
         "Error al guardar las direcciones: %c\r%t"},
        {PasoDatos::Articulos, Catalogo::Clientes, guardaB, guardaC,
         "Hay un artículo que ya se encuentra registrado, no puede repetirlos",
         "No se encontró un catálogo relacionado al cliente, vuelva a cargar el cliente",
         "El artículo o la clave del cliente del artículo ya existe para el cliente.",
         "Error al guardar los artículos: %c\r%t"},
        {PasoDatos::Eliminacion, Catalogo::Clientes, intentaB, intentaC, "Error al eliminar el cliente: %c\r%t",
         "No se puede eliminar el cliente porque tiene movimientos capturados", "Error al eliminar el cliente: %c\r%t",
         "Error al eliminar el cliente: %c\r%t"},
        {PasoDatos::Precios, Catalogo::Clientes, guardaB, guardaC,
         "Hay otro cliente con el mismo nombre, no puede repetirlo: \r%t",
         "No se encontró un catálogo relacionado al cliente, vuelva a cargar el cliente", general, general},

        {PasoDatos::Guardado, Catalogo::Proveedores, guardaB, guardaC,
         "Hay otro proveedor con el mismo nombre, no puede repetirlo: \r%t", general, general, general},
        {PasoDatos::Claves, Catalogo::Proveedores, guardaB, guardaC,
         "Hay otro proveedor con la misma clave, no puede repetirla",
         "No se encontró el rol de la clave, vuelva a cargar el proveedor", "Error al guardar las claves: %c\r%t",
         "Error al guardar las claves: %c\r%t"},
        {PasoDatos::Eliminacion, Catalogo::Proveedores, intentaB, intentaC, "Error al eliminar el proveedor: %c\r%t",
         "No se puede eliminar el proveedor porque tiene movimientos capturados",
         "Error al eliminar el proveedor: %c\r%t", "Error al eliminar el proveedor: %c\r%t"},
    };
    for (const Fila& f : filas) {
        // Each row expands into eight cells, one per Caso, with the duplicado text used three
        // times.
        const std::pair<Caso, const char*> celdas[] = {
            {Caso::Bloqueo, f.bloqueo},     {Caso::Conflicto, f.conflicto}, {Caso::NoDup, f.duplicado},
            {Caso::Primaria, f.duplicado},  {Caso::Unica, f.duplicado},     {Caso::Referencia, f.referencia},
            {Caso::Excepcion, f.excepcion}, {Caso::Sintaxis, f.otro},
        };
        for (const auto& [caso, plantilla] : celdas) {
            SCOPED_TRACE(testing::Message()
                         << "paso " << int(f.paso) << " catalogo " << int(f.catalogo) << " caso " << int(caso));
            const MensajeDatos m = traduceErrorDatos(error(caso), f.paso, f.catalogo);
            // Each expectation is filled with that error's own code and text, so general applied
            // to Sintaxis must come out as "Error <code>\r<text>".
            EXPECT_EQ(m.texto, esperado(plantilla, error(caso)));
            // Whatever the step and catalogue, every database error in this table is titled "Error
            // de datos" with type Error.
            EXPECT_EQ(m.titulo, "Error de datos");
            EXPECT_EQ(m.tipo, Msg::Error);
        }
    }
}

TEST_F(ErrorDatos, OtherErrorsByStep)
{
    // The three errors the database table must not handle: a plain std::runtime_error, a
    // MemTableError, and an FbError from misuse, which the test expects to be shown like the other
    // two.
    const std::runtime_error ajeno("Debe seleccionar el rol de la clave");
    const MemTableError tabla(MemTableError::KeyViolation, QStringLiteral("Clave duplicada en la tabla"));
    const FbError mal = FbError::misuse(QStringLiteral("La consulta no tiene transacción"));
    struct Fila {
        PasoDatos paso;
        const char* prefijo;
        const char* titulo;
        int tipo;
    };
    // Only Guardado, Eliminacion and Consolidacion add the "Error: \r" prefix; the four sub-steps
    // put the step in the title and show the bare text, and Carga is Info with "Aviso del
    // sistema".
    const Fila filas[] = {
        {PasoDatos::Guardado, "Error: \r", "Error", Msg::Error},
        {PasoDatos::Claves, "", "Error (claves)", Msg::Error},
        {PasoDatos::Precios, "", "Error (precios)", Msg::Error},
        {PasoDatos::Direcciones, "", "Error (direcciones)", Msg::Error},
        {PasoDatos::Articulos, "", "Error (artículos)", Msg::Error},
        {PasoDatos::Eliminacion, "Error: \r", "Error", Msg::Error},
        {PasoDatos::Consolidacion, "Error: \r", "Error", Msg::Error},
        {PasoDatos::Carga, "", "Aviso del sistema", Msg::Info},
    };
    const std::pair<const std::exception*, QString> errores[] = {
        {&ajeno, QStringLiteral("Debe seleccionar el rol de la clave")},
        {&tabla, QStringLiteral("Clave duplicada en la tabla")},
        {&mal, QStringLiteral("La consulta no tiene transacción")},
    };
    // 8 steps × 3 catalogues × 3 errors = 72 checks; the catalogue never changes these messages.
    for (const Fila& f : filas)
        for (Catalogo c : {Catalogo::Articulos, Catalogo::Clientes, Catalogo::Proveedores})
            for (const auto& [e, texto] : errores) {
                SCOPED_TRACE(testing::Message()
                             << "paso " << int(f.paso) << " catalogo " << int(c) << " " << e->what());
                const MensajeDatos m = traduceErrorDatos(*e, f.paso, c);
                // For example, Guardado with ajeno gives "Error: \rDebe seleccionar el rol de la
                // clave", while Claves gives the bare text under the title "Error (claves)".
                EXPECT_EQ(m.texto, QString::fromUtf8(f.prefijo) + texto);
                EXPECT_EQ(m.titulo, QString::fromUtf8(f.titulo));
                EXPECT_EQ(m.tipo, f.tipo);
            }
}

TEST_F(ErrorDatos, MergeAndLoadShowDatabaseErrorsByTheirText)
{
    // Bloqueo and Referencia have their own messages in other steps, but here they must fall back
    // to the database text.
    for (Caso caso : {Caso::Bloqueo, Caso::Referencia, Caso::Sintaxis}) {
        const FbError& e = error(caso);
        const MensajeDatos unifica = traduceErrorDatos(e, PasoDatos::Consolidacion, Catalogo::Proveedores);
        // Unlike the general template, this message carries no code, only the prefix and the text.
        EXPECT_EQ(unifica.texto, "Error: \r" + e.text());
        EXPECT_EQ(unifica.titulo, "Error");
        const MensajeDatos carga = traduceErrorDatos(e, PasoDatos::Carga, Catalogo::Clientes);
        EXPECT_EQ(carga.texto, e.text());
        EXPECT_EQ(carga.titulo, "Aviso del sistema");
        EXPECT_EQ(carga.tipo, Msg::Info);
    }
}

TEST_F(ErrorDatos, PlaceholdersInTheDatabaseTextStayAsTheyAre)
{
    // Built by hand so that its text contains the very markers the templates use.
    const FbError e({335544569}, QStringLiteral("columna %c y %t desconocidas"));
    // Guardado on Clientes picks the general template, and %c and %t must come out in the text
    // unreplaced.
    EXPECT_EQ(traduceErrorDatos(e, PasoDatos::Guardado, Catalogo::Clientes).texto,
              "Error 335544569\rcolumna %c y %t desconocidas");
}

TEST_F(ErrorDatos, WhateverACatchAllHolds)
{
    // Returns whatever a catch-all catches, or a null exception_ptr if lanza returns normally.
    auto atrapa = [](auto lanza) {
        try {
            lanza();
        } catch (...) {
            return std::current_exception();
        }
        return std::exception_ptr();
    };
    const auto fb = atrapa([] { throw error(Caso::Referencia); });
    // The pointer is unpacked to the FbError it holds, giving the same Referencia message as
    // passing the error itself.
    const MensajeDatos m = traduceErrorDatos(fb, PasoDatos::Eliminacion, Catalogo::Clientes);
    EXPECT_EQ(m.texto, "No se puede eliminar el cliente porque tiene movimientos capturados");
    EXPECT_EQ(m.titulo, "Error de datos");
    // A thrown int is neither std::exception nor FbError; it becomes "Error desconocido", which
    // then takes the step's usual prefix, "Error: \r" for Guardado and none for Carga.
    const auto raro = atrapa([] { throw 42; });
    EXPECT_EQ(traduceErrorDatos(raro, PasoDatos::Guardado, Catalogo::Articulos).texto, "Error: \rError desconocido");
    EXPECT_EQ(traduceErrorDatos(raro, PasoDatos::Carga, Catalogo::Articulos).texto, "Error desconocido");
    // Even a null pointer yields a message, with the step's own title.
    EXPECT_EQ(traduceErrorDatos(std::exception_ptr(), PasoDatos::Claves, Catalogo::Proveedores).titulo,
              "Error (claves)");
}

TEST_F(ErrorDatos, ALostConnectionSaysNothingWasWritten)
{
    // Two hand-made errors with different code lists; both must read as a lost connection.
    const FbError perdida({335544721, 335544726}, QStringLiteral("Unable to complete network request to host"));
    const FbError apagada({335544528}, QStringLiteral("database shutdown"));
    // Only Eliminacion says nothing was deleted, and Carga talks of refreshing the list under the
    // Info title; the catalogue never changes the text.
    const std::tuple<PasoDatos, const char*, const char*> casos[] = {
        {PasoDatos::Guardado,
         "Se perdió la conexión con la base de datos y no se guardó nada, vuelva a guardar en un momento",
         "Error de datos"},
        {PasoDatos::Claves,
         "Se perdió la conexión con la base de datos y no se guardó nada, vuelva a guardar en un momento",
         "Error de datos"},
        {PasoDatos::Consolidacion,
         "Se perdió la conexión con la base de datos y no se guardó nada, vuelva a guardar en un momento",
         "Error de datos"},
        {PasoDatos::Eliminacion,
         "Se perdió la conexión con la base de datos y no se eliminó nada, vuelva a intentar en un momento",
         "Error de datos"},
        {PasoDatos::Carga, "Se perdió la conexión con la base de datos, vuelva a actualizar la lista en un momento",
         "Aviso del sistema"},
    };
    for (const FbError& e : {perdida, apagada})
        for (const auto& [paso, texto, titulo] : casos)
            for (Catalogo c : {Catalogo::Articulos, Catalogo::Clientes, Catalogo::Proveedores}) {
                const MensajeDatos m = traduceErrorDatos(e, paso, c);
                EXPECT_EQ(m.texto, QString::fromUtf8(texto)) << int(paso);
                EXPECT_EQ(m.titulo, QString::fromUtf8(titulo)) << int(paso);
            }
    // The merge engine names the table it was moving when the connection
    // went: still a lost connection, told as every other save tells it.
    for (const FbError& e : {perdida, apagada}) {
        // Same codes and text as e, but a different exception type carrying a table and a column,
        // and the expected messages are the same as for e itself.
        const ErrorConsolidacion enUnion(QStringLiteral("DOCTOS_VE"), QStringLiteral("CLIENTE_ID"), e.text(),
                                         e.codes());
        for (const auto& [paso, texto, titulo] : casos)
            for (Catalogo c : {Catalogo::Articulos, Catalogo::Clientes, Catalogo::Proveedores}) {
                const MensajeDatos m = traduceErrorDatos(enUnion, paso, c);
                EXPECT_EQ(m.texto, QString::fromUtf8(texto)) << int(paso);
                EXPECT_EQ(m.titulo, QString::fromUtf8(titulo)) << int(paso);
            }
    }
    // What the engine raises for a statement on a row it refuses is no lost connection.
    EXPECT_FALSE(error(Caso::Bloqueo).isConnectionLost());
}

TEST_F(ErrorDatos, ShownThroughMensaje)
{
    ScriptedPresenter mensajes;
    mensajes.expect("Bloqueo de datos, vuelva a guardar en un momento", "Error de datos", Msg::Error);
    // Claves on Articulos with Bloqueo picks guardaB, and that is the text the presenter expects.
    EXPECT_EQ(muestraErrorDatos(error(Caso::Bloqueo), PasoDatos::Claves, Catalogo::Articulos), Msg::Ok);
    EXPECT_EQ(mensajes.count(), 1);
    EXPECT_EQ(mensajes.last().text, "Bloqueo de datos, vuelva a guardar en un momento");
}

}
