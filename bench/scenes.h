#pragma once
// The two populations being compared: a World of objects, one body component
// each, and a list of plain heap objects. Both hold the three body kinds in
// the same interleaved order (spring, spin, pulse, spring, ...), allocated one
// after another, so their memory layouts are alike.

#include <array>
#include <memory>
#include <vector>

#include "bodies.h"
#include "platform/core/world.h"

namespace kestrel::bench {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

class PlainScene {
 public:
  explicit PlainScene(int count);
  void update() {
    for (const auto& body : bodies_) body->update();
  }
  // Sum of the states, so the work shows in a result the compiler must keep.
  float checksum() const;

 private:
  std::vector<std::unique_ptr<PlainBody>> bodies_;
};

class EngineScene {
 public:
  // Builds `count` objects and runs one frame so every body has started.
  explicit EngineScene(int count);
  World& world() { return world_; }
  void frame() { world_.frame(kFrameSeconds); }
  // The update stage alone: each class's group run the way the frame runs it.
  void updateStage();
  float checksum() const;

 private:
  World world_;
  std::array<std::vector<Component*>, 3> byClass_;  // spring, spin, pulse; creation order
};

}  // namespace kestrel::bench
