#include "platform/math/random.h"

#include <algorithm>
#include <cmath>

namespace kestrel {
namespace {

uint64_t splitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

constexpr uint32_t rotl(uint32_t v, int k) { return (v << k) | (v >> (32 - k)); }

}  // namespace

Random::Random(uint64_t seedValue) { seed(seedValue); }

void Random::seed(uint64_t seedValue) {
  uint64_t sm = seedValue;
  uint64_t a = splitMix64(sm), b = splitMix64(sm);
  state_[0] = static_cast<uint32_t>(a);
  state_[1] = static_cast<uint32_t>(a >> 32);
  state_[2] = static_cast<uint32_t>(b);
  state_[3] = static_cast<uint32_t>(b >> 32);
  // xoshiro never leaves the all-zero state.
  if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;
}

uint32_t Random::nextU32() {
  // xoshiro128**
  uint32_t result = rotl(state_[1] * 5, 7) * 9;
  uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 11);
  return result;
}

float Random::value() {
  // 24 bits fill a float mantissa; dividing by 2^24 - 1 (correctly rounded)
  // makes both 0 and 1 reachable.
  return static_cast<float>(nextU32() >> 8) / 16777215.0f;
}

float Random::range(float minInclusive, float maxInclusive) {
  float t = value();
  // Weighted form: t = 0 and t = 1 give the bounds exactly, and it cannot
  // overflow for bounds of opposite sign. The clamp absorbs rounding.
  float r = minInclusive * (1.0f - t) + maxInclusive * t;
  float lo = std::min(minInclusive, maxInclusive), hi = std::max(minInclusive, maxInclusive);
  return std::clamp(r, lo, hi);
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Reject the low 2^32 mod span values so every result is equally likely.
  uint32_t threshold = (0u - span) % span;
  uint32_t r;
  do {
    r = nextU32();
  } while (r < threshold);
  return static_cast<int>(static_cast<int64_t>(minInclusive) + r % span);
}

Vector3 Random::insideUnitSphere() {
  for (;;) {
    Vector3 p(value() * 2 - 1, value() * 2 - 1, value() * 2 - 1);
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 p(value() * 2 - 1, value() * 2 - 1, value() * 2 - 1);
    float sqr = p.sqrMagnitude();
    // Points near the centre have no reliable direction.
    if (sqr <= 1.0f && sqr > 1e-4f) return p / std::sqrt(sqr);
  }
}

Random& Random::global() {
  static Random instance;
  return instance;
}

}  // namespace kestrel
