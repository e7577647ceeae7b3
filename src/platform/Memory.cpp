/*
 * Trims the C runtime heap on Windows and with glibc; on other platforms the call does nothing.
 */
#include "platform/Memory.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <malloc.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

void releaseFreeMemory()
{
#if defined(Q_OS_WIN)
    _heapmin();
#elif defined(__GLIBC__)
    malloc_trim(0);
#endif
}
