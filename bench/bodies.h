#pragma once
// The work each benchmarked update does, in two dressings: engine components
// (called by the frame loop) and plain virtual classes (called by a hand loop).
// Both dressings share the same state types, so the two sides differ only in
// how the call reaches the body.

#include "platform/core/component.h"

namespace kestrel::bench {

// The step every body integrates by, seconds. Read from a global on both
// sides rather than from Time::deltaTime(): that call is out of line and
// would add the same cost to each side, hiding the dispatch difference.
extern float gStepSeconds;

// x'' = -k x, semi-implicit Euler: the orbit stays bounded for ever, so long
// runs never drift into denormals or infinities that would skew the timing.
struct SpringState {
  static constexpr float kStiffness = 4.0f;  // 1/s^2
  float position = 1.0f;
  float velocity = 0.0f;
  void advance(float dt) {
    velocity -= kStiffness * position * dt;
    position += velocity * dt;
  }
  float value() const { return position; }
};

// A heading turning at a fixed rate, kept in [0, 360) degrees.
struct SpinState {
  float angle = 0.0f;  // degrees
  float rate = 90.0f;  // degrees per second
  void advance(float dt) {
    angle += rate * dt;
    if (angle >= 360.0f) angle -= 360.0f;
  }
  float value() const { return angle; }
};

// A repeating ramp in [0, 1) and a smooth pulse made from it.
struct PulseState {
  float phase = 0.0f;
  float frequency = 1.5f;  // cycles per second
  float level = 0.0f;      // 0..1
  void advance(float dt) {
    phase += frequency * dt;
    if (phase >= 1.0f) phase -= 1.0f;
    level = 4.0f * phase * (1.0f - phase);
  }
  float value() const { return level; }
};

// ---- engine side --------------------------------------------------------------

class SpringBody : public Component {
  KESTREL_COMPONENT(SpringBody)
  void Update() { state.advance(gStepSeconds); }
  SpringState state;
};

class SpinBody : public Component {
  KESTREL_COMPONENT(SpinBody)
  void Update() { state.advance(gStepSeconds); }
  SpinState state;
};

class PulseBody : public Component {
  KESTREL_COMPONENT(PulseBody)
  void Update() { state.advance(gStepSeconds); }
  PulseState state;
};

// The two small parts of a one-shot object (a shell: flies, then times out).
class ShellFlight : public Component {
  KESTREL_COMPONENT(ShellFlight)
  void Update() { state.advance(gStepSeconds); }
  SpringState state;
};

class ShellFuse : public Component {
  KESTREL_COMPONENT(ShellFuse)
  void Update() { secondsLeft -= gStepSeconds; }
  float secondsLeft = 3.0f;
};

// ---- plain side ---------------------------------------------------------------

class PlainBody {
 public:
  virtual ~PlainBody() = default;
  virtual void update() = 0;
  virtual float value() const = 0;
};

template <class State>
class PlainOf final : public PlainBody {
 public:
  void update() override { state_.advance(gStepSeconds); }
  float value() const override { return state_.value(); }

 private:
  State state_;
};

}  // namespace kestrel::bench
