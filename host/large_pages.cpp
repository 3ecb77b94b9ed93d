// Large-page advice.
#include "host/large_pages.h"

#include <sys/mman.h>

// The madvise result is dropped, so a system without large pages just keeps small ones.
void AdviseLargePages(void* start, size_t size) { madvise(start, size, MADV_HUGEPAGE); }
