#pragma once
// A tiny world for tests: a fresh World, a log capture, and frame stepping
// with the sim's fixed frame time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel::test {

class WorldTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void step(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) world.frame(dt);
  }
  // Steps until `seconds` of the front end's clock have passed.
  void run(float seconds, float dt = kFrame) { step(static_cast<int>(seconds / dt + 0.5f), dt); }

  LogCapture log;
  World world;
};

}  // namespace kestrel::test
