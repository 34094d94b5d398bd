#include "heaptuning.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void TuneHeapForLargeDocuments()
{
#ifdef __GLIBC__
    mallopt(M_MXFAST, 0);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}
