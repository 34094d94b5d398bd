#pragma once

// Process-wide allocator policy, set once by main() before any work: a parsed tree of a large
// document is hundreds of thousands of small blocks, and glibc's fast bins make freeing it
// sweep the whole heap on the next large allocation. Without them a tree of 100 MB is freed in
// a fraction of the time. Programs that time the engine (benchmarks) call it themselves.
void TuneHeapForLargeTrees();
