#pragma once
// --soak: the bot plays every level in turn, again and again, for a stretch of
// game time. Each level played is a JSON line on standard output with its live
// counts and resident memory; what grows or misbehaves is reported at the end.

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bot/bot_pilot.h"
#include "platform/core/world.h"
#include "soak_judge.h"

namespace kestrel::sim {

struct SoakPlan {
  double seconds = 0;       // game time in all
  std::vector<int> levels;  // played in this order, over and over
  int helicopters = 1;      // flown in turn, one per level
  int heli = -1;            // or only this one
  uint64_t seed = 1;
  int fps = 60;
};

class SoakRun {
 public:
  SoakRun(SoakPlan plan, std::FILE* out);
  // In each frame's input stage: the next level once this one is over, then the bot.
  void beforeFrame(World& world, float dt);
  void afterFrame(World& world);
  void noteError(std::string_view text);
  // Records the level in progress, prints it and the verdict's faults (to `err`).
  // Returns the faults found.
  std::vector<std::string> finish(World& world, std::FILE* err);

 private:
  void endLevel(World& world);
  void startLevel(World& world);

  SoakPlan plan_;
  std::FILE* out_;
  SoakBounds bounds_;
  std::vector<SoakLevelRecord> records_;
  std::optional<SoakLevelRecord> current_;
  std::optional<bot::BotPilot> bot_;
  int played_ = 0;  // levels begun
  uint64_t levelFrame_ = 0;
  int endedFrames_ = -1;  // frames since the mission ended; -1 while it goes on
  bool inMenu_ = false;   // between two levels
  uint64_t menuFrame_ = 0;
  int menuObjects_ = -1;  // counted in the menu's first frame
  int menuErrors_ = 0;    // error lines while no level is played
  std::string menuFirstError_;
};

// Resident memory of this process now, in kilobytes (0 when unknown).
int64_t residentKb();

}  // namespace kestrel::sim
