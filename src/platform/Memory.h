#pragma once
// The process's heap, for code that has just let go of much memory.

// Gives the heap's free pages back to the system, so that what a big
// temporary work freed does not stay counted against the process (glibc
// keeps it otherwise). Cheap enough to call once after a large load.
void releaseFreeMemory();
