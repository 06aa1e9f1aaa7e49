#pragma once
// The front end's real-time clock: frame times from SDL's performance
// counter, capped so that a stall (a dragged window, a breakpoint) counts
// as one long frame instead of a burst of physics steps.

#include <cstdint>

namespace kestrel::app {

class RealClock {
 public:
  static constexpr float kMaxFrame = 0.1f;  // seconds

  RealClock();
  // Seconds since the last tick (or since construction), at most kMaxFrame.
  float tick();
  // Seconds on the performance counter.
  static double now();

 private:
  uint64_t last_;
};

}  // namespace kestrel::app
