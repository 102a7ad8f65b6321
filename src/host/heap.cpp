// The allocator's threshold for blocks mapped on their own, and its trim.
#include "host/heap.h"

#include "host/context.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace host {

void mapLargeBlocksApart() {
#ifdef M_MMAP_THRESHOLD
    // Setting the threshold also stops its adjustment, and the heap top's trim threshold's, at
    // run time. A megabyte keeps the smaller blocks a frame makes and frees in the heap.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void returnFreeMemorySoon() { context().freeMemoryWanted = true; }

bool freeMemoryWanted() { return context().freeMemoryWanted; }

void returnFreeMemory() {
    context().freeMemoryWanted = false;
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace host
