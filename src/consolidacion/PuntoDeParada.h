#pragma once
// Named moments of a merge and of its undo where a test can stop the
// process and kill it: with MERVANE_PARADA set to a point's name, reaching
// that point writes "PARADA <name>" on the standard error and waits there
// for ever. Without the variable (always, outside those tests) nothing
// happens.
//
// Points: "motor" (the engine is moving rows), "confirmado" (a merge just
// committed), "deshaciendo" (an undo is writing), "deshecho" (an undo just
// committed).

void puntoDeParada(const char* nombre);
