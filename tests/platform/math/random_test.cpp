/*
 * Pins down the seeded random generator: its raw output, the limits of its float and int ranges,
 * and the spread of its sphere points. Apart from the last test, the checks run on local
 * generators with fixed seeds, so even the statistical ones give the same result on each run. The
 * last test reseeds the shared global instance, which keeps that state afterwards.
 */
#include "platform/math/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "math_test_util.h"

namespace kestrel {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatNear;

std::vector<uint32_t> firstU32s(uint64_t seed, int n) {
  Random rng(seed);
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(rng.nextU32());
  return out;
}

TEST(Random, MatchesTheReferenceSequence) {
  // From an independent splitmix64 + xoshiro128** implementation; a mismatch
  // means saved games and replays would diverge between builds.
  EXPECT_THAT(firstU32s(1, 4), ElementsAre(0x650941bau, 0x54d30301u, 0x25d2f321u, 0x3fabdca9u));
  EXPECT_THAT(firstU32s(20240601, 4), ElementsAre(0xe66adf90u, 0xae8ea431u, 0x8bc2d051u, 0x4708d971u));
}

TEST(Random, SameSeedSameSequenceAndReseedRestarts) {
  Random a(77), b(77), c(78);
  std::vector<float> fromA, fromB, fromC;
  for (int i = 0; i < 50; ++i) {
    fromA.push_back(a.value());
    fromB.push_back(b.value());
    fromC.push_back(c.value());
  }
  EXPECT_EQ(fromA, fromB);
  EXPECT_NE(fromA, fromC);
  // The generator is 50 draws in by now, so matching fromA[0] shows that seed() drops all
  // progress.
  a.seed(77);
  EXPECT_EQ(a.value(), fromA[0]);
  // Seed 0 is a valid seed, not a stuck generator.
  Random zero(0);
  EXPECT_NE(zero.nextU32(), zero.nextU32());
}

TEST(Random, ValueReachesBothEnds) {
  // Seeds whose first draw carries the top and bottom 24-bit values.
  EXPECT_EQ(Random(19333426).value(), 1.0f);
  EXPECT_EQ(Random(3054910).value(), 0.0f);
  EXPECT_EQ(Random(19333426).range(0.1f, 0.3f), 0.3f);
  EXPECT_EQ(Random(3054910).range(0.1f, 0.3f), 0.1f);
  // The top draw maps to the second argument even when the bounds are swapped, so the result here
  // is the lower number.
  EXPECT_EQ(Random(19333426).range(5.0f, -2.0f), -2.0f);
  // min + (max - min) * 1 rounds off max for these bounds.
  EXPECT_EQ(Random(19333426).range(-0.7f, 0.2f), 0.2f);
}

TEST(Random, FloatRangeStaysWithinTheBoundsInEitherOrder) {
  Random rng(5);
  for (int i = 0; i < 10000; ++i) {
    float v = rng.value();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 1);
    float r = rng.range(-3.0f, 8.0f);
    ASSERT_GE(r, -3);
    ASSERT_LE(r, 8);
    float swapped = rng.range(8.0f, -3.0f);
    ASSERT_GE(swapped, -3);
    ASSERT_LE(swapped, 8);
    // The span of 6e38 exceeds the largest float, about 3.4e38, so max - min computed in float
    // would be infinite.
    float huge = rng.range(-3e38f, 3e38f);
    ASSERT_TRUE(std::isfinite(huge));
  }
  EXPECT_EQ(rng.range(1.0f, 1.0f), 1.0f);
  EXPECT_EQ(rng.range(0.7f, 0.7f), 0.7f);
}

TEST(Random, IntRangeExcludesTheTopAndCoversTheRest) {
  Random rng(9);
  int histogram[4] = {};
  const int draws = 30000;
  for (int i = 0; i < draws; ++i) {
    int v = rng.range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    ++histogram[v];
  }
  // An even spread puts 10000 draws on each value; the tolerance is 1000.
  for (int v = 0; v < 3; ++v) EXPECT_NEAR(histogram[v], draws / 3, draws / 30) << v;
  for (int i = 0; i < 1000; ++i) {
    int v = rng.range(-2, 2);
    ASSERT_TRUE(v >= -2 && v < 2) << v;
    // This span is 2^32 - 1, too wide for a signed int difference.
    int wide = rng.range(INT_MIN, INT_MAX);
    ASSERT_LT(wide, INT_MAX);
  }
  // An empty or reversed int range gives its first argument, whereas the float version accepts its
  // bounds in either order.
  EXPECT_EQ(rng.range(5, 5), 5);
  EXPECT_EQ(rng.range(5, 3), 5);
  EXPECT_EQ(rng.range(5, 6), 5);
}

TEST(Random, SpherePoints) {
  Random rng(11);
  Vector3 sumOn, sumIn;
  // The mean of 5000 independent unit vectors is typically 1 / sqrt(5000), about 0.014 long, so
  // the 0.05 limit tolerates chance but not a clear bias.
  const int n = 5000;
  for (int i = 0; i < n; ++i) {
    Vector3 on = rng.onUnitSphere();
    ASSERT_THAT(on.magnitude(), FloatNear(1, 1e-5f));
    Vector3 in = rng.insideUnitSphere();
    ASSERT_LE(in.sqrMagnitude(), 1);
    sumOn += on;
    sumIn += in;
  }
  // No preferred direction.
  EXPECT_LT((sumOn / n).magnitude(), 0.05f);
  EXPECT_LT((sumIn / n).magnitude(), 0.05f);
}

TEST(Random, GlobalIsOneSharedInstance) {
  EXPECT_EQ(&Random::global(), &Random::global());
  Random::global().seed(123);
  uint32_t first = Random::global().nextU32();
  EXPECT_EQ(first, Random(123).nextU32());
}

}  // namespace
}  // namespace kestrel
