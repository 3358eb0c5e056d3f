#include "common/platform/processstate.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Dovrak {

void setUpProgramProcess()
{
#ifdef __GLIBC__
    // One bound: a block of 1 MB or more gets a mapping of its own, which goes back to the system as
    // soon as it is freed. Left to itself, glibc raises that bound to the size of each larger block
    // freed, up to 32 MB (and with it the size from which it gives the free top of a heap back, to
    // twice that): after one large text, the blocks of a user report's result and of its preview,
    // megabytes each, would be carved from the heaps, where what is freed among blocks still held
    // stays with the program. A bound that is set is never raised, and the other keeps its default.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

} // namespace Dovrak
