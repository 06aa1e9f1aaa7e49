#pragma once
// What a long run of every level must hold: the same objects at each level's
// start every cycle, shots and sounds that go away, no error lines, and
// resident memory that stops growing once every level has been played.

#include <cstdint>
#include <string>
#include <vector>

#include "live_counts.h"

namespace kestrel::sim {

// One level played in a soak.
struct SoakLevelRecord {
  int cycle = 1;  // from 1
  int level = 1;
  int heli = 0;
  double seconds = 0;  // game time spent on it
  std::string state;   // the mission's state at its end
  LiveCounts atStart;  // after the scene's first frame
  LiveCounts peak;     // each count's highest, sampled every second
  LiveCounts atEnd;
  int menuObjects = -1;    // objects in the menu visited just before it; -1: none
  int errors = 0;          // error log lines while it ran
  std::string firstError;  // the first of them
  int64_t residentKb = 0;  // resident memory at its end
};

// The bounds a soak holds to at every moment of a level.
struct SoakBounds {
  int playerShots = 400;
  int enemyShots = 800;
  int sounds = 150;
  int addedObjects = 3000;         // above the level's start (wrecks, effects, shots)
  int64_t memorySlackKb = 4096;    // above the first cycle's highest, allowed for
  double memorySlackShare = 0.05;  // allocator noise: the larger of the two
  bool judgeMemory = true;         // off in sanitizer builds, whose allocator holds freed memory back
};

// One line per fault, naming the cycle and level; empty when the soak held.
std::vector<std::string> judgeSoak(const std::vector<SoakLevelRecord>& records, const SoakBounds& bounds);

}  // namespace kestrel::sim
