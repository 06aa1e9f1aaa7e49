/*
 * Steers a benchmark run from boot through the menu into the mission, then reduces its
 * measurements to printed figures. The frame loop calls afterFrame after showing a frame, and
 * missionFrame_ splits the work: while it is 0 the run waits for the menu and the mission,
 * afterwards it adds up flight frames until done(). Clock readings taken at the mission's first
 * frame are subtracted at the last one, so printBench needs a finished run for its totals.
 */
#include "bench_report.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numeric>
#include <string>

#include "platform/core/world.h"
#include "real_clock.h"

namespace kestrel::app {

namespace {

// Compared with World::sceneIndex(), so they must follow the scene list's order; with a wrong
// mission index the run would wait forever.
constexpr int kMenuScene = 1, kMissionScene = 2;

double msSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

BenchRun::BenchRun(int frames, int width, int height, int level,
                   std::chrono::steady_clock::time_point started)
    : frames_(frames), started_(started) {
  figures_.width = width;
  figures_.height = height;
  figures_.level = level;
  // Reserved up front so that growing the vector does not cost time inside a measured frame.
  figures_.frameMs.reserve(static_cast<size_t>(frames));
}

void BenchRun::afterFrame(World& world, uint64_t frame, double frameStart, double renderCpuMs, int drawCalls,
                          float renderScale) {
  const double now = RealClock::now();
  if (frame == 1) figures_.startupMs = msSince(started_);
  // bootToMenuMs still being negative lets this run once, even if the menu is still the current
  // scene on the next frame.
  if (missionFrame_ == 0 && world.sceneIndex() == kMenuScene && figures_.bootToMenuMs < 0) {
    // The menu is on screen: ask for the mission as its level button does, at once.
    figures_.bootToMenuMs = msSince(started_);
    missionAsked_ = now;
    world.loadScene(kMissionScene);
    return;
  }
  if (missionFrame_ == 0) {
    if (world.sceneIndex() != kMissionScene) return;
    // The script is applied before this call, so it first sees flight frame 2: with the mission
    // shown in frame 120, frame 121 gives 121 - 120 + 1.
    missionFrame_ = frame;
    if (missionAsked_ >= 0) figures_.menuToMissionMs = (now - missionAsked_) * 1000.0;
    // The mission's first frame (its uploads) is no flight frame.
    startWall_ = now;
    startCpu_ = processCpuSeconds();
    startLoopCpu_ = threadCpuSeconds();
    return;
  }
  figures_.renderCpuMs += renderCpuMs;
  figures_.drawCalls += drawCalls;
  figures_.renderScaleSum += renderScale;
  figures_.lowestRenderScale = std::min(figures_.lowestRenderScale, renderScale);
  figures_.frameMs.push_back((now - frameStart) * 1000.0);
  ++figures_.frames;
  // The caller leaves its loop on this frame; a further call would stretch the totals.
  if (done()) {
    figures_.wallSeconds = now - startWall_;
    figures_.cpuSeconds = processCpuSeconds() - startCpu_;
    figures_.loopCpuSeconds = threadCpuSeconds() - startLoopCpu_;
  }
}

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

// Counts per thread, so both readings of a difference must come from the same thread.
double threadCpuSeconds() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Takes a copy because sorting would otherwise lose the caller's frame order.
double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // For 150 values and q 0.99 the rank is ceil(148.5) = 149, so index 148; q 0 gives rank 0, held
  // at index 0.
  const double rank = std::ceil(q * static_cast<double>(values.size()));
  const size_t i = rank < 1 ? 0 : std::min(values.size() - 1, static_cast<size_t>(rank) - 1);
  return values[i];
}

void printBench(const BenchFigures& f, std::FILE* out) {
  // With no frames the divisor is 1, which keeps the averages finite.
  const double n = f.frames > 0 ? f.frames : 1;
  auto ms = [](double v) {
    return v < 0 ? std::string("not measured") : std::to_string(std::lround(v)) + " ms";
  };
  const double mean =
      f.frameMs.empty() ? 0 : std::accumulate(f.frameMs.begin(), f.frameMs.end(), 0.0) / f.frameMs.size();
  const std::string level = f.level > 0 ? "level " + std::to_string(f.level) : "the mission's own level";
  std::fprintf(out, "bench: %d frames of %s at %dx%d in %.2f s\n", f.frames, level.c_str(), f.width, f.height,
               f.wallSeconds);
  // Wall time includes the work between frames, so this can be lower than 1000 divided by the mean
  // frame time.
  std::fprintf(out, "  frames per second     %.1f\n", f.wallSeconds > 0 ? f.frames / f.wallSeconds : 0.0);
  std::fprintf(out, "  frame ms              %.2f mean, %.2f at the 99th percentile, %.2f the longest\n",
               mean, quantile(f.frameMs, 0.99), quantile(f.frameMs, 1.0));
  std::fprintf(out,
               "  CPU ms per frame      %.2f in the frame loop (%.2f in renderFrame), %.2f for the process\n",
               f.loopCpuSeconds * 1000.0 / n, f.renderCpuMs / n, f.cpuSeconds * 1000.0 / n);
  std::fprintf(out, "  draw calls per frame  %.1f\n", static_cast<double>(f.drawCalls) / n);
  std::fprintf(out, "  3D render scale       %.2f mean, %.2f the lowest\n",
               f.frames > 0 ? f.renderScaleSum / n : 1.0, static_cast<double>(f.lowestRenderScale));
  std::fprintf(out, "  start-up              %.0f ms to the first frame\n", f.startupMs);
  std::fprintf(out, "  boot to menu          %s\n", ms(f.bootToMenuMs).c_str());
  std::fprintf(out, "  menu to mission       %s\n", ms(f.menuToMissionMs).c_str());
  std::fprintf(out, "  peak resident memory  %.1f MB\n", peakResidentMb());
}

}  // namespace kestrel::app
