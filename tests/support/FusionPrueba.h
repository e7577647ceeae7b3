#pragma once
// A merge through the database for the batch tests: sales, purchase and
// inventory lines and cost layers move to the kept article and the absorbed
// ones are deleted, in one transaction; any other reference makes the
// deletion fail and the whole group roll back (as the merge engine does).
// With an origin, the merge is recorded in the company's history (without
// a journal) in the same transaction, as the record merge records its own.

#include "consolidacion/Consolidacion.h"

#include <QString>

#include <vector>

class FbDatabase;

ResultadoConsolidacion fusionaDocumentos(FbDatabase& db, qint64 conservado, const std::vector<qint64>& absorbidos,
                                         bool vistaPrevia, const QString& origenHistorial = {});
