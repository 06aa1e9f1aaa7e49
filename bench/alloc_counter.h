#pragma once
// Heap allocation counts for this program. The benchmark program replaces the
// global operator new/delete (every form) with versions that count on the
// calling thread and forward to malloc/free. All measurements run on the main
// thread, so a thread-local count is exact and costs no atomic per call.

#include <cstdint>

namespace kestrel::bench {

struct AllocCounts {
  uint64_t allocations = 0;
  uint64_t frees = 0;
};

// Counts so far on this thread; take the difference of two readings.
AllocCounts allocCounts();

// While on, the call stacks of the first few allocations on this thread are
// kept (for finding the code that allocates); printAllocTraces writes them to
// stderr as module offsets, which addr2line turns into file and line.
void setAllocTracing(bool on);
void printAllocTraces();

}  // namespace kestrel::bench
