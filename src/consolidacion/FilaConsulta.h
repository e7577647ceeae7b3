#pragma once
// The current row of a query as the merge engine hands rows around: every
// column of the select with its name.

#include "consolidacion/Consolidacion.h"

class FbQuery;

FilaConsolidacion filaDe(const FbQuery& q);
