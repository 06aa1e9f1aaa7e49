#pragma once
// Build index 3: a scene that is not part of the game, for measuring it under
// load. The mission scene is built without its campaign levels, and `units`
// enemy units are placed round a helicopter that circles and fires by itself,
// by the rules of content/scenes/stress.json (kinds by weight, a tenth of
// them aircraft, a ring that widens with the count).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace kestrel::sim {

bool buildStressScene(World& world, int units);

// Wall time of the simulated frames (game logic and physics), for the summary.
class StressClock {
 public:
  explicit StressClock(int units) : units_(units) { ms_.reserve(1 << 16); }
  void add(double ms) { ms_.push_back(ms); }
  // {"units":…,"frameMs":{"mean":…,"p99":…}}
  std::string json() const;

 private:
  int units_;
  std::vector<double> ms_;
};

}  // namespace kestrel::sim
