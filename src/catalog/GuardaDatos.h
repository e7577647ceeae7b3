#pragma once
// The save guard: one object per save of a catalogue record. It starts the
// session's transactions, hands the steps a query on the update transaction
// (one that never commits by itself), commits only after the last step, and
// on any error rolls back and keeps the translated message for the window.

#include "catalog/ErrorDatos.h"
#include "consolidacion/MarcasReplicacion.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class FbQuery;

// What an editor tells the user when a check or a save fails, and where
// the user has to look: the page, the control and, in a grid, the field
// and the row (memory-table position).
struct AvisoEditor {
    QString texto;
    QString titulo;
    int tipo = 0;
    QString pagina;
    QString foco;
    QString campo;
    int renglon = -1;
};

// A check made while a step writes (a price row without a price list): the
// step stops, the save is rolled back, and the user is taken there.
class ErrorPaso : public std::runtime_error {
public:
    ErrorPaso(const QString& texto, const QString& pagina, const QString& foco, const QString& campo = {},
              int renglon = -1);
    QString texto, pagina, foco, campo;
    int renglon;
};

class GuardaDatos {
public:
    explicit GuardaDatos(Catalogo catalogo);
    ~GuardaDatos(); // rolls back what was not committed
    GuardaDatos(const GuardaDatos&) = delete;
    GuardaDatos& operator=(const GuardaDatos&) = delete;

    // Write query on the session's update transaction (closed and cleared
    // before each use is up to the step).
    FbQuery& query();
    // The step now running: picks the messages of the error table.
    void paso(PasoDatos p) { m_paso = p; }
    PasoDatos pasoActual() const { return m_paso; }

    // Inicia, the steps, then the commit. False when a step threw: the
    // update transaction was rolled back and fallo() holds the message.
    bool ejecuta(const std::function<void(GuardaDatos&)>& pasos);
    const std::optional<AvisoEditor>& fallo() const { return m_fallo; }

    // Replication marks of the save's connection: the origin set to -4
    // (what was there is put back when the guard ends) and, when the table
    // exists, the marks of that origin deleted, in the save's transaction.
    void marcaOrigen();
    void borraMarcas();

    // Whether the company database has the table, asked on the save's query.
    bool existeTabla(const QString& nombre);

    // The additional-data row (nom_tabla, elem_id, tipo_reg) set to valor
    // with its blanks removed; nothing is written when nothing is left.
    // Answers the cleaned value.
    QString guardaDatoAdicional(const QString& nomTabla, qint64 id, int tipoReg, const QString& valor);

private:
    void restauraOrigen();

    Catalogo m_catalogo;
    PasoDatos m_paso = PasoDatos::Guardado;
    std::unique_ptr<FbQuery> m_query;
    std::optional<AvisoEditor> m_fallo;
    bool m_origenMarcado = false;
    OrigenReplicacion m_origenAntes;
};

// A fresh identifier from the generator gen_exp_<generador> (id_catalogos
// when empty), taken on the save's query (never committing). The generator
// must exist: see preparaGenerador.
qint64 siguienteId(FbQuery& q, const QString& generador);
// Makes sure gen_exp_<generador> exists before a save starts: when it is
// missing it is created, in a transaction of its own, at the highest
// identifier that tabla.campo already holds, so that its first value is
// free. Answers whether it had to be created.
bool preparaGenerador(const QString& generador, const QString& tabla, const QString& campo);
