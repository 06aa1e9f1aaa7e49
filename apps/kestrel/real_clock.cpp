/*
 * Turns SDL's performance counter into seconds, as capped steps between ticks or as a plain
 * reading.
 */
#include "real_clock.h"

#include <SDL_timer.h>

#include <algorithm>

namespace kestrel::app {

RealClock::RealClock() : last_(SDL_GetPerformanceCounter()) {}

float RealClock::tick() {
  const uint64_t t = SDL_GetPerformanceCounter();
  const double seconds = static_cast<double>(t - last_) / static_cast<double>(SDL_GetPerformanceFrequency());
  // Stored uncapped: after a 2.5 s stall the caller gets 0.1 and the other 2.4 s are dropped, not
  // owed to the next tick.
  last_ = t;
  return std::min(static_cast<float>(seconds), kMaxFrame);
}

double RealClock::now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace kestrel::app
