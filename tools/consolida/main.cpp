// mervane-consolida: bulk merges of catalogue records (see ProgramaConsolida.h).

#include "ProgramaConsolida.h"

#include "platform/Console.h"

#include <QCoreApplication>

#include <cstdio>

// Runs the command as a real process, with stdout for the summary, stderr for messages, a progress
// line when stderr is a terminal, and a console password prompt, then returns ejecuta's exit
// status.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream salida(stdout);
    QTextStream errores(stderr);
    consolida::Entorno entorno;
    entorno.salida = &salida;
    entorno.errores = &errores;
    entorno.terminal = console::isTerminal(stderr);
    entorno.pideClave = [] { return console::readSecret(QStringLiteral("Contraseña: ")); };
    // QCoreApplication::arguments() includes the program path as the first entry, and ejecuta
    // receives the list unchanged.
    QStringList argumentos = app.arguments();
    return consolida::ejecuta(argumentos, entorno);
}
