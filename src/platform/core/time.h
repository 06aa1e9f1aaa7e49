#pragma once
// Game time of the current world. Inside a physics step, deltaTime() is the
// physics step time and time() the physics clock, as components expect.

#include <cstdint>

namespace kestrel {

struct TimeState {
  double time = 0;          // game time at the start of this frame (scaled), seconds
  double fixedTime = 0;     // game time of the current or last physics step
  double unscaledTime = 0;  // real time of the front end's clock, seconds
  float deltaTime = 0;      // this frame's game time, seconds (0 while paused)
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;  // a stalled frame counts as at most this much
  uint64_t frameCount = 0;
  bool inFixedStep = false;
};

class Time {
 public:
  static float deltaTime();
  static float fixedDeltaTime();
  static float unscaledDeltaTime();
  static double time();
  static double unscaledTime();
  static uint64_t frameCount();
  static float timeScale();
  // Negative or non-finite values are refused with an error line.
  static void setTimeScale(float scale);
  static void setFixedDeltaTime(float step);
};

}  // namespace kestrel
