#pragma once

// Process-wide allocator policy for large documents, set once by main() before any work (and by
// the benchmarks, which time the engine as the program runs it):
// - A parsed tree of a large document is hundreds of thousands of small blocks, and glibc's fast
//   bins make freeing it sweep the whole heap on the next large allocation. Without them a tree
//   of 100 MB is freed in a fraction of the time.
// - A service on a large text passes it through several buffers of the text's size (decoded,
//   encoded as saved, laid out). Mapped afresh for each, every page costs a fault; kept in the
//   heap up to 64 MB each, a freed buffer serves the next one. At most 128 MB of freed memory
//   stays with the process.
// - The window runs the engine on a worker thread. glibc gives such a thread an arena of its
//   own, whose heaps hold at most 64 MB and are trimmed eagerly, so there every text-sized
//   buffer was mapped afresh again (a schema validation of 10 MB took twice as long on the
//   worker as on the main thread). One arena serves every thread; the window's threads
//   allocate little at the same time, so they hardly wait for each other.
void TuneHeapForLargeDocuments();
