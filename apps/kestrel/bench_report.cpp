/*
 * Samples the system's memory and CPU counters and prints the benchmark's totals as per-frame
 * figures. The CPU readings are running totals, so runGame takes one before and one after the
 * measured frames and passes in the difference. A counter that cannot be read gives 0.
 */
#include "bench_report.h"

#include <sys/resource.h>

#include <ctime>

namespace kestrel::app {

double peakResidentMb() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

double processCpuSeconds() {
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double threadCpuSeconds() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void printBench(const BenchFigures& f, std::FILE* out) {
  // With --bench 1 the only frame counts as start-up and frames stays 0; dividing by 1 keeps the
  // averages finite.
  const double n = f.frames > 0 ? f.frames : 1;
  std::fprintf(out, "bench: %d frames at 1280x720 in %.2f s\n", f.frames, f.wallSeconds);
  std::fprintf(out, "  frames per second     %.1f\n", f.wallSeconds > 0 ? f.frames / f.wallSeconds : 0.0);
  // Seconds are scaled to milliseconds, while renderCpuMs already is: 1.2 s over 600 frames prints
  // 2.00.
  std::fprintf(out,
               "  CPU ms per frame      %.2f in the frame loop (%.2f in renderFrame), %.2f for the process\n",
               f.loopCpuSeconds * 1000.0 / n, f.renderCpuMs / n, f.cpuSeconds * 1000.0 / n);
  std::fprintf(out, "  draw calls per frame  %.1f\n", static_cast<double>(f.drawCalls) / n);
  std::fprintf(out, "  start-up              %.0f ms to the first frame\n", f.startupMs);
  std::fprintf(out, "  peak resident memory  %.1f MB\n", peakResidentMb());
}

}  // namespace kestrel::app
