/*
 * Answers time queries from the current world's TimeState, or from one shared idle state when no
 * world runs. Setters write to the same state, so without a world they change what later idle
 * reads return.
 */
#include "platform/core/time.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace kestrel {
namespace {
TimeState& state() {
  static TimeState idle;  // read when no world runs (tools)
  World* w = World::currentOrNull();
  return w ? w->time() : idle;
}
}  // namespace

float Time::deltaTime() {
  const TimeState& t = state();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
double Time::time() {
  const TimeState& t = state();
  return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() { return state().unscaledTime; }
uint64_t Time::frameCount() { return state().frameCount; }
float Time::timeScale() { return state().timeScale; }

// Zero is allowed and pauses the game. The finite test is needed because NaN would pass the
// comparison with 0.
void Time::setTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0) {
    Log::error("Time scale must be a finite value of 0 or more, not " + std::to_string(scale));
    return;
  }
  state().timeScale = scale;
}

// Zero is refused here, unlike for the time scale: a step must move the physics clock forward.
void Time::setFixedDeltaTime(float step) {
  if (!std::isfinite(step) || step <= 0) {
    Log::error("Physics step time must be a finite positive value, not " + std::to_string(step));
    return;
  }
  state().fixedDeltaTime = step;
}

}  // namespace kestrel
