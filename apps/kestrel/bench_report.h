#pragma once
// The figures --bench prints.

#include <cstdio>

namespace kestrel::app {

struct BenchFigures {
  int frames = 0;
  double wallSeconds = 0;     // the benchmark's frames, first to last
  double cpuSeconds = 0;      // process CPU time over those frames (all threads)
  double loopCpuSeconds = 0;  // the frame loop's own thread
  double renderCpuMs = 0;     // summed Renderer::Stats::cpuMs
  long drawCalls = 0;         // summed over the frames
  double startupMs = 0;       // program start to the first frame on screen
};

// Peak resident memory of the process so far, in megabytes.
double peakResidentMb();
// Seconds of CPU time used by the process (all threads, a software GL's too).
double processCpuSeconds();
// Seconds of CPU time used by the calling thread (the game's frame loop).
double threadCpuSeconds();
void printBench(const BenchFigures& f, std::FILE* out);

}  // namespace kestrel::app
