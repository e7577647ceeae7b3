#pragma once
#include <QString>

// The program's four-number file version, "major.minor.release.build", as the
// build gives it.
QString VersionPrograma();
