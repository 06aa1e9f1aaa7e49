/*
 * Steps an engine scene past its warmup, then subtracts two allocation counter readings taken
 * around the counted frames, so building the scene and printing the traces stay out of the result.
 */
#include "idle_frame.h"

#include "alloc_counter.h"
#include "scenes.h"

namespace kestrel::bench {

IdleFrameAllocations countIdleFrameAllocations(int bodies, int warmup, int frames, bool trace) {
  EngineScene scene(bodies);
  for (int i = 0; i < warmup; ++i) scene.frame();
  if (trace) setAllocTracing(true);
  const AllocCounts before = allocCounts();
  for (int i = 0; i < frames; ++i) scene.frame();
  const AllocCounts after = allocCounts();
  if (trace) {
    setAllocTracing(false);
    printAllocTraces();
  }
  return {frames, after.allocations - before.allocations};
}

}  // namespace kestrel::bench
