#pragma once
// --bench: the game boots to its menu, enters the mission from there and flies
// a fixed route; then the figures below are printed.

#include <chrono>
#include <cstdio>
#include <vector>

namespace kestrel {
class World;
}

namespace kestrel::app {

struct BenchFigures {
  int frames = 0;
  int width = 0, height = 0;
  int level = 0;              // the mission's level; 0: the scene's own
  double wallSeconds = 0;     // the benchmark's frames, first to last
  double cpuSeconds = 0;      // process CPU time over those frames (all threads)
  double loopCpuSeconds = 0;  // the frame loop's own thread
  double renderCpuMs = 0;     // summed Renderer::Stats::cpuMs
  long drawCalls = 0;         // summed over the frames
  double renderScaleSum = 0;  // summed Renderer::renderScale (graphics.quality "automatic" moves it)
  float lowestRenderScale = 1;
  double startupMs = 0;         // program start to the first frame on screen
  double bootToMenuMs = -1;     // program start to the menu's first frame on screen; -1: no menu
  double menuToMissionMs = -1;  // the mission asked for in the menu to its first frame on screen
  std::vector<double> frameMs;  // each benchmark frame's wall time, input to swap
};

// Drives a --bench run from the frame loop: notes when the menu and then the
// mission are first on screen, asks for the mission once the menu is, and
// times the flight's frames after the mission's first.
class BenchRun {
 public:
  BenchRun(int frames, int width, int height, int level, std::chrono::steady_clock::time_point started);
  // The frame number the flight's script sees: 0 until the mission is on screen.
  uint64_t flightFrame(uint64_t frame) const { return missionFrame_ ? frame - missionFrame_ + 1 : 0; }
  // After each frame is on screen; `frameStart` is RealClock's time at its start.
  void afterFrame(World& world, uint64_t frame, double frameStart, double renderCpuMs, int drawCalls,
                  float renderScale);
  bool done() const { return figures_.frames >= frames_; }
  BenchFigures& figures() { return figures_; }

 private:
  int frames_;
  std::chrono::steady_clock::time_point started_;
  BenchFigures figures_;
  uint64_t missionFrame_ = 0;  // the frame the mission was first shown in
  double missionAsked_ = -1;   // RealClock time the menu asked for the mission
  double startWall_ = 0, startCpu_ = 0, startLoopCpu_ = 0;
};

// Peak resident memory of the process so far, in megabytes.
double peakResidentMb();
// Seconds of CPU time used by the process (all threads, a software GL's too).
double processCpuSeconds();
// Seconds of CPU time used by the calling thread (the game's frame loop).
double threadCpuSeconds();
// The q-quantile (0 to 1) of `values`, nearest rank; 0 for none.
double quantile(std::vector<double> values, double q);
void printBench(const BenchFigures& f, std::FILE* out);

}  // namespace kestrel::app
