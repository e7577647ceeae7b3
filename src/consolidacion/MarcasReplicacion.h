#pragma once
// The replication marks a catalogue write leaves in the company database:
// the connection's origin (context variable exp_origen, USER_SESSION) set
// to -4 before writing, and the marks of that origin (table exp_sync_id)
// deleted at the end, in the writer's own transaction. The article save and
// the undo of a merge whose save set them run the same statements.

#include <QString>

class FbQuery;
class FbDatabase;
class FbTransaction;

struct OrigenReplicacion {
    bool habia = false; // the connection had a value before
    QString valor;
};

// Sets the origin to -4 through q (any active transaction of the
// connection); answers what was there.
OrigenReplicacion marcaOrigenReplicacion(FbQuery& q);
// Puts the origin back as it was (the variable belongs to the connection,
// not to a transaction: tr is any transaction of it, started when needed).
void restauraOrigenReplicacion(FbDatabase& db, FbTransaction& tr, const OrigenReplicacion& antes);
// Deletes the marks of origin -4 through q, when the table exists.
void borraMarcasReplicacion(FbQuery& q);
// Whether the company database has the table, asked through q.
bool existeTablaEn(FbQuery& q, const QString& nombre);
