#pragma once
// Plays a replay's frames into a world: before each frame what the front end
// gave the game, then the frame with its recorded time step, then the ad
// overlay's answers. Both front ends use it, so the window and the headless
// runner replay a file the same way.
//
// What only a front end can do (pausing on focus loss, the click sound) is
// left to its hooks.

#include <cstdint>
#include <functional>

#include "platform/runner/replay.h"

namespace kestrel {

class World;

class ReplayPlayer {
 public:
  struct Hooks {
    std::function<void(bool lost)> focus;  // the window lost (true) or got back (false) focus
    std::function<void()> click;           // a UI button was clicked
  };

  ReplayPlayer(const Replay& replay, Hooks hooks) : replay_(replay), hooks_(std::move(hooks)) {}

  uint64_t frameCount() const { return replay_.frames.size(); }
  // Frame `frame` (from 1): applies what came before it and returns its time step.
  float beforeFrame(uint64_t frame, World& world);
  // What came after frame `frame`: input the frame changed, then the ad
  // answers. `present`: mark the ads as shown first (the window's overlay
  // does that itself).
  void afterFrame(uint64_t frame, World& world, bool present);

  // The replay's starting screen and settings, into the current stores (not saved).
  static void applyStart(const Replay& replay);

 private:
  void apply(const ReplayEvent& e, World& world);

  const Replay& replay_;
  Hooks hooks_;
};

}  // namespace kestrel
