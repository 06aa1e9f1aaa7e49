#pragma once
// Deterministic pseudo-random numbers: xoshiro128** seeded through
// splitmix64, with our own float and range mapping, so a seed gives the same
// sequence with every compiler and standard library.

#include <cstdint>

#include "platform/math/vector3.h"

namespace kestrel {

class Random {
 public:
  explicit Random(uint64_t seed = 1);
  void seed(uint64_t seed);

  uint32_t nextU32();
  // [0, 1], both ends included (2^24 evenly spaced values).
  float value();
  // Between the two bounds, both included, in either order.
  float range(float minInclusive, float maxInclusive);
  // [min, max); min when max <= min. Unbiased.
  int range(int minInclusive, int maxExclusive);
  // Uniform in the solid unit ball.
  Vector3 insideUnitSphere();
  // Uniform on the unit sphere surface.
  Vector3 onUnitSphere();

  // The game's shared generator; the front end seeds it (--seed).
  static Random& global();

 private:
  uint32_t state_[4];
};

}  // namespace kestrel
