/*
 * Replaces the global operator new and delete so that heap use through them is counted per thread.
 * The new forms go through allocate() or allocateAligned(), which note the request before asking
 * for memory, and the delete forms all end in release(). While tracing is on, noting a request
 * also stores its call stack until the slots are full. Counts, switch and stacks are all
 * thread-local, so turn tracing on, run the code and print on the same thread.
 */
#include "alloc_counter.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace kestrel::bench {
namespace {

// Constant initial values need no start-up code, so allocations made before main() can already
// count here.
thread_local uint64_t tAllocations = 0;
thread_local uint64_t tFrees = 0;

// The stacks live in fixed arrays, so that storing one takes no heap memory and cannot set off
// another allocation.
constexpr int kTraceDepth = 24;
constexpr int kMaxTraces = 8;
struct Trace {
  void* frames[kTraceDepth];
  int depth;
};
thread_local bool tTracing = false;
thread_local bool tInTrace = false;  // backtrace() may itself allocate
thread_local Trace tTraces[kMaxTraces];
thread_local int tTraceCount = 0;

void noteAllocation() {
  // Counts requests, not successes: one that fails, or that is retried after a new-handler, still
  // adds exactly one.
  ++tAllocations;
  if (!tTracing || tInTrace || tTraceCount >= kMaxTraces) return;
  // An allocation made inside backtrace() comes back to this function; with the flag up it is
  // counted but not traced, which stops the recursion.
  tInTrace = true;
  Trace& t = tTraces[tTraceCount++];
  t.depth = backtrace(t.frames, kTraceDepth);
  tInTrace = false;
}

void* allocate(std::size_t size) {
  noteAllocation();
  if (size == 0) size = 1;  // a unique pointer even for zero bytes
  // The standard's rule for operator new: the handler may free some memory, so the request is
  // tried again after each call. The loop ends with a block, with bad_alloc once no handler is
  // set, or by the handler itself throwing or ending the program.
  for (;;) {
    if (void* p = std::malloc(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  noteAllocation();
  auto align = static_cast<std::size_t>(alignment);
  // posix_memalign needs a power of two that is a multiple of the pointer size, so 4 is raised to
  // 8 on a 64-bit system.
  if (align < sizeof(void*)) align = sizeof(void*);
  if (size == 0) size = 1;
  for (;;) {
    void* p = nullptr;
    if (posix_memalign(&p, align, size) == 0) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void release(void* p) noexcept {
  // Deleting null is legal and frees nothing, so it is not counted.
  if (!p) return;
  ++tFrees;
  // Memory from posix_memalign is also given back with free(), so plain and aligned blocks can
  // share this path.
  std::free(p);
}

}  // namespace

AllocCounts allocCounts() { return {tAllocations, tFrees}; }

void setAllocTracing(bool on) {
  if (on) {
    // The first backtrace() loads the unwinder (and allocates); do it now.
    void* warm[2];
    // Borrows the recursion guard, so that the warm-up takes no trace slot if tracing was already
    // on.
    tInTrace = true;
    backtrace(warm, 2);
    tInTrace = false;
    // Turning tracing on discards the earlier stacks; turning it off keeps them for printing.
    tTraceCount = 0;
  }
  tTracing = on;
}

void printAllocTraces() {
  for (int i = 0; i < tTraceCount; ++i) {
    // Offsets into each module, one before the return address so that they
    // name the calling line: ready for addr2line on a build with debug info.
    std::fprintf(stderr, "allocation %d of the traced ones (addr2line -Cfip -e MODULE OFFSET):\n", i + 1);
    for (int f = 0; f < tTraces[i].depth; ++f) {
      void* frame = tTraces[i].frames[f];
      Dl_info info{};
      if (dladdr(frame, &info) && info.dli_fname && info.dli_fbase) {
        // A return address of 0x5010 in a module loaded at 0x4000 gives 0x1010 - 1 = 0x100f, which
        // falls inside the call instruction.
        const auto offset =
            reinterpret_cast<uintptr_t>(frame) - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1;
        std::fprintf(stderr, "  %s 0x%zx %s\n", info.dli_fname, static_cast<size_t>(offset),
                     info.dli_sname ? info.dli_sname : "?");
      } else {
        // No module is known for this address, so it is printed raw.
        std::fprintf(stderr, "  ? %p\n", frame);
      }
    }
  }
}

}  // namespace kestrel::bench

// ---- the replaced global forms -----------------------------------------------------

using kestrel::bench::allocate;
using kestrel::bench::allocateAligned;
using kestrel::bench::release;

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// Goes through the throwing path so that the new-handler still gets its turn; only the final
// bad_alloc becomes null.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(size, align);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return allocateAligned(size, align);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The size and alignment given to these forms are ignored, as free() needs neither.
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
