#include "system/heaptuning.h"

// <malloc.h> brings glibc's <features.h>, which defines __GLIBC__: test for glibc after it.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void TuneHeapForLargeDocuments()
{
#if defined(__GLIBC__) && defined(M_ARENA_MAX)
    mallopt(M_MXFAST, 0);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    mallopt(M_ARENA_MAX, 1);
#endif
}
