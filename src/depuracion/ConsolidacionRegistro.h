#pragma once
// Merging a group of records without a window, as the editor merges a
// selection: the catalogue's record loads the kept record enriched with what
// the absorbed ones add, absorbed keys in the principal role take another
// role (nobody is there to choose one), and the record is checked and saved
// through the framework, the merge engine running on the save's transaction.
// The duplicate finder's batch and the command-line tool merge through it;
// each catalogue registers the record it merges with, once, at start-up.

#include "catalog/ClavesCatalogo.h"
#include "catalog/GuardaDatos.h"
#include "consolidacion/Consolidacion.h"
#include "consolidacion/DeshaceConsolidacion.h"
#include "depuracion/ConsolidacionLote.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class FbDatabase;
class RegistroCatalogo;

// A new record of the catalogue on the session's company (prepara not run).
using FabricaRegistro = std::function<std::shared_ptr<RegistroCatalogo>()>;

template <class Registro> std::shared_ptr<RegistroCatalogo> registroSinVentana()
{
    return std::make_shared<Registro>();
}

// By the catalogue's name in the duplicate finder ("articulos", "clientes",
// "proveedores"); a second registration replaces the first.
void registraFabricaRegistro(const QString& Catalogo, FabricaRegistro Fabrica);
// Empty when the catalogue registered none.
FabricaRegistro fabricaRegistro(const QString& Catalogo);
// The catalogues with a record, in the order they were registered.
QStringList catalogosConRegistro();

class ConsolidacionRegistro {
public:
    // Origen: where the history says the merges come from ("Lote",
    // "Línea de comandos"); the entry and the journal are written on each
    // merge's transaction. Empty: neither is written (benchmarks only).
    ConsolidacionRegistro(FabricaRegistro Fabrica, QString Origen);
    ~ConsolidacionRegistro();
    ConsolidacionRegistro(const ConsolidacionRegistro&) = delete;
    ConsolidacionRegistro& operator=(const ConsolidacionRegistro&) = delete;

    // Makes and prepares the record (reference lists, attributes, roles);
    // the first group does it otherwise. Throws on a database error.
    void prepara();
    // consolida, vistaPrevia and deshaceConsolidacion are the administrator's
    // alone: for anyone else they throw std::runtime_error with the refusal
    // before anything is read.
    // Merges the absorbed records into the kept one and saves it, in one
    // transaction. Throws std::runtime_error with what the user reads when
    // the group cannot be merged; nothing of it is left in the database.
    // A check the kept record already failed before the merge, and still
    // fails the same way, does not stop it: it is in the result's avisos
    // ("el registro conservado sigue sin ciudad").
    ResultadoConsolidacion consolida(qint64 Conservado, const std::vector<qint64>& Absorbidos);
    // What consolida would move and drop, run and rolled back.
    ResultadoConsolidacion vistaPrevia(qint64 Conservado, const std::vector<qint64>& Absorbidos);

private:
    RegistroCatalogo& registro();
    void seleccion(qint64 Conservado, const std::vector<qint64>& Absorbidos);

    FabricaRegistro m_fabrica;
    QString m_origen;
    std::shared_ptr<RegistroCatalogo> m_registro;
    RolesClaves m_roles;
};

// What a check the kept record still fails after its merge leaves in the
// report: "el registro conservado sigue sin ciudad".
QString sigueConAviso(const AvisoEditor& Aviso);
// A merged group's report line with its notes: "se consolidó; el registro
// conservado sigue sin ciudad".
QString textoConsolidadoConAvisos(const QStringList& Avisos);

// The batch's engine: each group through the record its catalogue
// registered, recorded in the history as from "Lote". Throws when the
// catalogue has none.
MotorConsolidacion motorRegistro();

// The undo of a merge of the company db, with the particulars of the
// catalogue it merged (from the record the catalogue registered). Throws
// ErrorDeshacer when the history has no such merge.
DeshaceConsolidacion deshaceConsolidacion(FbDatabase& Db, qint64 Numero);
