// bench_core: the engine core's cost figures in one run. Google Benchmark
// runs the timed cases; the figures that need two cases (the engine / plain
// loop ratio) or exact counts (allocations in an idle frame) come after, in
// the summary block. See README.md for what each figure means.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_args.h"
#include "bench_run.h"
#include "core_benchmarks.h"
#include "idle_frame.h"
#include "result_capture.h"

namespace kestrel::bench {
namespace {

constexpr double kRatioGoal = 1.3;      // engine frame / plain loop, per component
constexpr double kOneShotGoalNs = 250;  // per object, create + destroy + its share of the sweep
constexpr int kIdleWarmupFrames = 10;
constexpr int kIdleCountedFrames = 100;
constexpr int kDefaultRepetitions = 5;  // the summary takes the median

struct Options {
  bool traceAllocs = false;
  bool listOnly = false;
  bool summaryToStderr = false;  // keeps JSON or CSV on stdout clean
};

void printHelp() {
  benchmark::PrintDefaultHelp();
  std::fprintf(stdout,
               "bench_core also takes:\n"
               "  --trace_allocs   print the call stacks of the first allocations in the idle frames\n"
               "Without --benchmark_repetitions each case runs %d times and the summary uses medians.\n",
               kDefaultRepetitions);
}

// "2.5 ns/call", or "n/a (not run)" when the case was filtered out or failed.
std::string nsText(std::optional<double> seconds, int per, const char* unit) {
  if (!seconds) return "n/a (not run)";
  char text[48];
  std::snprintf(text, sizeof text, "%.1f ns/%s", *seconds * 1e9 / per, unit);
  return text;
}

void printSummary(std::FILE* out, const ResultCapture& results, const IdleFrameAllocations& idle) {
  const auto plain = results.secondsPerIteration(kPlainLoop);
  const auto frame = results.secondsPerIteration(kEngineFrame);
  const auto stage = results.secondsPerIteration(kEngineUpdateStage);
  const auto oneShot = results.secondsPerIteration(std::string(kOneShot) + "/0");
  const auto oneShotBusy = results.secondsPerIteration(std::string(kOneShot) + "/" + std::to_string(kBodies));

  std::string ratio = "n/a";
  std::string ratioLine = "engine/plain ratio: n/a (needs both " + std::string(kPlainLoop) + " and " +
                          std::string(kEngineFrame) + ")";
  if (plain && frame && *plain > 0) {
    const double r = *frame / *plain;
    char text[128];
    std::snprintf(text, sizeof text, "%.2f", r);
    ratio = text;
    std::snprintf(text, sizeof text, "engine/plain ratio: %.2f (goal <= %.1f, %s)", r, kRatioGoal,
                  verdict(r <= kRatioGoal));
    ratioLine = text;
  }
  std::string oneShotVerdict = "";
  if (oneShot)
    oneShotVerdict = std::string(", ") + verdict(*oneShot * 1e9 / kShellsPerFrame < kOneShotGoalNs);

  char idleText[64];
  std::snprintf(idleText, sizeof idleText, "%.2f", idle.perFrame());
  if (idle.frames > 0 && idle.allocations % idle.frames == 0)
    std::snprintf(idleText, sizeof idleText, "%llu",
                  static_cast<unsigned long long>(idle.allocations / idle.frames));

  std::fprintf(out, "\n%s\n", ratioLine.c_str());
  std::fprintf(
      out, "update stage alone: %s; one-shot beside %d live components: %s (that frame's updates included)\n",
      nsText(stage, kBodies, "component").c_str(), kBodies,
      nsText(oneShotBusy, kShellsPerFrame, "object").c_str());
  std::fprintf(
      out,
      "core summary: plain virtual loop %s, engine frame %s (ratio %s, goal <= %.1f); "
      "one-shot create+destroy %s (goal < %.0f%s); heap allocations per idle frame %s (goal 0, %s)\n",
      nsText(plain, kBodies, "call").c_str(), nsText(frame, kBodies, "component").c_str(), ratio.c_str(),
      kRatioGoal, nsText(oneShot, kShellsPerFrame, "object").c_str(), kOneShotGoalNs, oneShotVerdict.c_str(),
      idleText, verdict(idle.allocations == 0));
}

}  // namespace
}  // namespace kestrel::bench

int main(int argc, char** argv) {
  using namespace kestrel::bench;
  Options options;
  BenchArgs args;
  benchArgs(argc, argv, kDefaultRepetitions, args, [&](std::string_view arg) {
    if (!flagIsOn(arg, "--trace_allocs")) return false;
    options.traceAllocs = true;
    return true;
  });
  options.listOnly = args.listOnly;
  options.summaryToStderr = args.summaryToStderr;
  int count = args.argc;
  benchmark::Initialize(&count, args.argv.data(), printHelp);
  if (benchmark::ReportUnrecognizedArguments(count, args.argv.data())) return 1;
  registerCoreBenchmarks();

  ResultCapture results(*benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&results);
  benchmark::Shutdown();
  if (options.listOnly) return 0;

  const IdleFrameAllocations idle =
      countIdleFrameAllocations(kBodies, kIdleWarmupFrames, kIdleCountedFrames, options.traceAllocs);
  printSummary(options.summaryToStderr ? stderr : stdout, results, idle);
  return 0;
}
