/*
 * Measures the cost of one component update in a plain loop, in a whole engine frame and in the
 * engine's update stage alone, then the cost of short-lived objects. Each benchmark builds its
 * scene before the timed loop, so setup stays out of the result. The first three share a body
 * count, which makes their per-call figures comparable. Names and counts come from the header, and
 * nothing runs until registerCoreBenchmarks has been called.
 */
#include "core_benchmarks.h"

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "scenes.h"

namespace kestrel::bench {
namespace {

// Seconds per call, shown as e.g. "2.1n" (ns) next to the frame time.
benchmark::Counter perCall(int callsPerIteration) {
  // The library multiplies the value by the iterations, divides by the elapsed time and inverts
  // the result. With 10000 calls, 1000 iterations and 0.021 s that is 0.021 / 10,000,000 = 2.1 ns
  // per call.
  return benchmark::Counter(callsPerIteration,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void plainLoop(benchmark::State& state) {
  PlainScene scene(kBodies);
  for (auto _ : state) {
    scene.update();
    benchmark::ClobberMemory();
  }
  // Using the checksum after the loop gives the updates a visible result, so they can't be dropped
  // as dead work.
  benchmark::DoNotOptimize(scene.checksum());
  state.SetItemsProcessed(state.iterations() * kBodies);
  state.counters["s/call"] = perCall(kBodies);
}

void engineFrame(benchmark::State& state) {
  EngineScene scene(kBodies);
  for (auto _ : state) {
    scene.frame();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(scene.checksum());
  state.SetItemsProcessed(state.iterations() * kBodies);
  state.counters["s/call"] = perCall(kBodies);
}

void engineUpdateStage(benchmark::State& state) {
  EngineScene scene(kBodies);
  for (auto _ : state) {
    scene.updateStage();
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(scene.checksum());
  state.SetItemsProcessed(state.iterations() * kBodies);
  state.counters["s/call"] = perCall(kBodies);
}

// A batch of one-shot objects (a name and two components) made and destroyed
// in one frame; the frame's sweep frees them. Amortised over the batch.
void oneShot(benchmark::State& state) {
  const int background = static_cast<int>(state.range(0));
  EngineScene scene(background);
  World& world = scene.world();
  // Taken after the scene is built, so its setup allocations stay out of allocs/object.
  const AllocCounts before = allocCounts();
  for (auto _ : state) {
    for (int i = 0; i < kShellsPerFrame; ++i) {
      GameObject& shell = world.createObject("shell");
      shell.addComponent<ShellFlight>();
      shell.addComponent<ShellFuse>();
      world.destroy(shell);
    }
    scene.frame();
  }
  const AllocCounts after = allocCounts();
  const double shells = static_cast<double>(state.iterations()) * kShellsPerFrame;
  state.SetItemsProcessed(state.iterations() * kShellsPerFrame);
  state.counters["s/object"] = perCall(kShellsPerFrame);
  state.counters["allocs/object"] = static_cast<double>(after.allocations - before.allocations) / shells;
}

}  // namespace

void registerCoreBenchmarks() {
  benchmark::RegisterBenchmark(kPlainLoop, plainLoop)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kEngineFrame, engineFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kEngineUpdateStage, engineUpdateStage)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(kOneShot, oneShot)->Arg(0)->Arg(kBodies)->Unit(benchmark::kMicrosecond);
}

}  // namespace kestrel::bench
