#include "heaptuning.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

void TuneHeapForLargeTrees()
{
#ifdef __GLIBC__
    mallopt(M_MXFAST, 0);
#endif
}
