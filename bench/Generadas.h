#pragma once
// What the benchmarks share: the generated companies (built with the fixture
// tool when missing), the sizes asked for on the command line, the timing
// and the printing of a line.

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <functional>

struct Tamano {
    QString nombre; // its folder; before a '-' the fixture tool's size
    int articulos;
    int compras = 0; // purchase lines per article (the fixture tool's --compras)
};

void linea(const char* formato, auto... valores)
{
    std::printf(formato, valores...);
    std::printf("\n");
    std::fflush(stdout);
}

double ms(const std::function<void()>& f);

// Resident memory of the process, in bytes.
qint64 residente();

// For each size of the comma-separated list (large, huge, and large-compras
// and huge-compras: the same with a purchase history of ten lines per
// article): its company
// FERREMAX under dir, generated again when missing or when Vigente (may be
// empty) says it is out of date, handed to Mide. Answers the program's exit
// status: 2 for an unknown size, 1 for an error (printed).
int recorreTamanos(const QString& Lista, const QString& Dir, const std::function<bool(const QString&)>& Vigente,
                   const std::function<void(const QString& Base, const Tamano&)>& Mide);
