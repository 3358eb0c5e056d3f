#include "common/platform/processstate.h"

#include <csignal>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Dovrak {

void setUpProgramProcess()
{
    // A file that grows past the size the user's limits allow (ulimit -f) fails its write (EFBIG) as a
    // full disk does, and the program says so and goes on: by default the system ends the program on
    // the spot, with whatever its other windows held.
    std::signal(SIGXFSZ, SIG_IGN);
#ifdef __GLIBC__
    // One bound: a block of 1 MB or more gets a mapping of its own, which goes back to the system as
    // soon as it is freed. Left to itself, glibc raises that bound to the size of each larger block
    // freed, up to 32 MB (and with it the size from which it gives the free top of a heap back, to
    // twice that): after one large text, the blocks of a user report's result and of its preview,
    // megabytes each, would be carved from the heaps, where what is freed among blocks still held
    // stays with the program. A bound that is set is never raised, and the other keeps its default.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    // No fast bins: a small block freed joins its free neighbours at once, as every other does. The
    // records of a large report are made in pieces on threads of their own, whose heaps (one per thread)
    // the allocator trims only as blocks join at their top; small blocks kept apart in fast bins would
    // keep what the records held in those heaps after they are freed, where releaseFreedMemory cannot
    // reach it. The per-thread cache of small blocks still serves the blocks a thread frees and takes again.
    mallopt(M_MXFAST, 0);
#endif
}

void releaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace Dovrak
