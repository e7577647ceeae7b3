/*
 * Stops the process for ever at the named point when MERVANE_PARADA, read once on the first call,
 * matches it.
 */
#include "consolidacion/PuntoDeParada.h"

#include <QByteArray>
#include <QThread>

#include <cstdio>

void puntoDeParada(const char* nombre)
{
    static const QByteArray parada = qgetenv("MERVANE_PARADA");
    if (parada.isEmpty() || parada != nombre)
        return;
    std::fprintf(stderr, "PARADA %s\n", nombre);
    std::fflush(stderr);
    for (;;)
        QThread::sleep(60);
}
