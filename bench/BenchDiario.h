#pragma once
// What the merge journal costs, on the generated company of 200,000
// articles (the fixture's schema, so that the catalogue's record has all
// the reference data it reads): merges through the article record with and
// without the journal, one undo against the merge it undoes, and 1,000
// merges from a CSV file through mervane-consolida, journals included.

#include <QString>

// dirDatos: where the generated companies live (made when missing).
// Answers the exit status: 0 when every line was measured, 1 when one
// could not be (the reason printed; no figure is given for it).
int mideDiario(const QString& dirDatos, int repeticiones);
