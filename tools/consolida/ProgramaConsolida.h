#pragma once
// mervane-consolida: merges catalogue records in bulk from the command line,
// through the same engine as the editors. Everything but the process itself
// (arguments, streams, the password prompt) is given, so tests run it in
// process.

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <vector>

namespace consolida {

// One merge: the kept record and the absorbed ones, in order.
struct Grupo {
    int linea = 0; // of the CSV file; 0 from the command line
    qint64 conservado = 0;
    std::vector<qint64> absorbidos;
    QString error; // a line that could not be read
};

// Groups from CSV text: one group a line, the kept identifier first and the
// absorbed ones after it, separated by commas, semicolons or tabs. Blank
// lines and lines starting with '#' are skipped, and so is a first line
// whose first field is not a number (a header) when conCabecera.
std::vector<Grupo> leeGrupos(const QString& texto, bool conCabecera = true);

struct Entorno {
    QTextStream* salida = nullptr;  // the summary
    QTextStream* errores = nullptr; // usage, progress and failures
    bool terminal = false;          // errores is a terminal: show a progress line
    // The password when the environment gives none; null string: none typed.
    std::function<QString()> pideClave;
};

// Exit status: 0 every group merged (or previewed), 1 some group failed,
// 2 nothing done (bad arguments, no connection).
int ejecuta(const QStringList& argumentos, Entorno& entorno);

// The environment variable the password is read from.
inline const char* VariableClave = "MERVANE_CLAVE";

}
