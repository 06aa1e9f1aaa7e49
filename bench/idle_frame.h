#pragma once
// Heap allocations in frames where nothing is made or destroyed.

#include <cstdint>

namespace kestrel::bench {

struct IdleFrameAllocations {
  int frames = 0;
  uint64_t allocations = 0;
  double perFrame() const { return frames > 0 ? static_cast<double>(allocations) / frames : 0; }
};

// Builds a world of `bodies` components, runs `warmup` frames (first-frame
// growth of the engine's lists is not what is measured), then counts over
// `frames` frames. With `trace`, the first few allocations' call stacks go
// to stderr.
IdleFrameAllocations countIdleFrameAllocations(int bodies, int warmup, int frames, bool trace);

}  // namespace kestrel::bench
