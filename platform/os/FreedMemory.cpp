/*
 * With glibc, asks malloc to release free memory; elsewhere does nothing.
 */
#include "platform/os/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace qiv::os {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace qiv::os
