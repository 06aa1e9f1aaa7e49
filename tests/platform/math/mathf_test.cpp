/*
 * Pins down the scalar helpers: clamping, interpolation, angle wrapping, damped motion, tolerant
 * comparison and rounding. Most tests are tables of inputs with answers worked out by hand. The
 * smoothDamp tests share one pattern: the velocity is passed by reference, updated by the call and
 * handed back in at the next step, so a caller must keep one velocity per moving value.
 */
#include "platform/math/mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "math_test_util.h"

namespace kestrel {
namespace {

using ::testing::FloatNear;
using namespace mathf;

TEST(Mathf, ClampAndLerp) {
  EXPECT_EQ(clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(clamp(-5.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(clamp(2.5f, 0.0f, 3.0f), 2.5f);
  EXPECT_EQ(clamp(7, 1, 4), 4);
  EXPECT_EQ(clamp(-7, 1, 4), 1);
  EXPECT_EQ(clamp01(1.5f), 1.0f);
  EXPECT_EQ(clamp01(-0.5f), 0.0f);
  EXPECT_EQ(lerp(10, 20, 0.25f), 12.5f);
  EXPECT_EQ(lerp(10, 20, 2), 20);
  EXPECT_EQ(lerp(10, 20, -1), 10);
  EXPECT_EQ(lerpUnclamped(10, 20, 2), 30);
  EXPECT_EQ(lerpUnclamped(10, 20, -1), 0);
  EXPECT_EQ(inverseLerp(10, 20, 12.5f), 0.25f);
  // The range may run downwards: (12.5 - 20) / (10 - 20) = 0.75.
  EXPECT_EQ(inverseLerp(20, 10, 12.5f), 0.75f);
  EXPECT_EQ(inverseLerp(10, 20, 30), 1);
  // An empty range has no meaningful fraction; the answer is 0 instead of a division by zero.
  EXPECT_EQ(inverseLerp(10, 10, 30), 0);
}

struct AngleCase {
  float a, b, expected;
};

TEST(Mathf, DeltaAngleIsTheShortestSignedTurn) {
  // Results lie above -180 and up to 180, so a half turn counts as +180 whichever way it is asked.
  // For 1000 to -1000 the raw difference is -2000, and adding six turns of 360 gives 160.
  const AngleCase cases[] = {
      {0, 90, 90},   {0, 270, -90},      {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
      {180, 0, 180}, {0, -180, 180},     {0, 540, 180}, {720, 10, 10},  {0, 181, -179},
      {-30, 30, 60}, {1000, -1000, 160}, {45, 45, 0},
  };
  for (const AngleCase& c : cases)
    EXPECT_THAT(deltaAngle(c.a, c.b), FloatNear(c.expected, 1e-3f)) << c.a << " -> " << c.b;
}

TEST(Mathf, LerpAngleGoesTheShortWayAndDoesNotWrapTheResult) {
  // a + d * t with d the wrapped difference (above 180 taken as negative).
  struct Case {
    float a, b, t, expected;
  };
  // From 720 to 30 the raw difference -690 wraps to 30, so t = 1 ends at 750 rather than 30. From
  // 0 to 181 the turn is -179, and half of it is -89.5. Factors 2 and -1 are clamped to 1 and 0.
  const Case cases[] = {
      {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 180, 0.5f, 90}, {0, 181, 0.5f, -89.5f},
      {0, 90, 2, 90},       {0, 90, -1, 0},     {720, 30, 1, 750},  {-90, 90, 0.25f, -45},
  };
  for (const Case& c : cases)
    EXPECT_THAT(lerpAngle(c.a, c.b, c.t), FloatNear(c.expected, 1e-3f))
        << c.a << " -> " << c.b << " at " << c.t;
}

TEST(Mathf, RepeatWrapsIntoTheLength) {
  EXPECT_FLOAT_EQ(repeat(370, 360), 10);
  // The result takes the sign of the length, unlike fmod, which would give -10 here.
  EXPECT_FLOAT_EQ(repeat(-10, 360), 350);
  EXPECT_FLOAT_EQ(repeat(5, 2.5f), 0);
  EXPECT_FLOAT_EQ(repeat(-0.5f, 2), 1.5f);
  float tiny = repeat(-1e-9f, 360);  // rounds up to the length, never past it
  EXPECT_GE(tiny, 0);
  EXPECT_LE(tiny, 360);
}

TEST(Mathf, MoveTowardsAndMoveTowardsAngle) {
  EXPECT_EQ(moveTowards(0, 10, 3), 3);
  EXPECT_EQ(moveTowards(0, -10, 3), -3);
  EXPECT_EQ(moveTowards(9, 10, 3), 10);
  EXPECT_EQ(moveTowardsAngle(350, 10, 5), 355);
  // The short way from 10 to 350 is down by 20, so a step of 5 gives 5.
  EXPECT_EQ(moveTowardsAngle(10, 350, 5), 5);
  EXPECT_EQ(moveTowardsAngle(355, 2, 30), 2);  // in reach: the target itself, not 362
}

TEST(Mathf, SmoothDampWorkedStep) {
  // x = 0, g = 10, v = 0, T = 1, dt = 0.1:
  // w = 2, k = 0.2, e = 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008) = 1 / 1.22108
  // c = -10, s = (0 + 2 * -10) * 0.1 = -2, v = (0 - 2 * -2) * e = 4e,
  // r = (0 + 10) + (-10 - 2) * e = 10 - 12e.
  const float e = 1.0f / 1.22108f;
  float v = 0;
  float r = smoothDamp(0, 10, v, 1, 0.1f);
  EXPECT_THAT(r, FloatNear(10 - 12 * e, 1e-5f));
  EXPECT_THAT(v, FloatNear(4 * e, 1e-5f));
}

TEST(Mathf, SmoothDampSnapsOntoTheTargetInsteadOfOvershooting) {
  struct Case {
    float x, g, v;
  };
  // In the first row c = -0.01 and s = (100 - 0.02) * 0.1 = 9.998, so the plain formula gives 10 +
  // 9.988 * e, about 18.2. That is past the target, so the result must be exactly 10 with the
  // velocity cleared. The last row starts on the target and must not drift off it.
  const Case cases[] = {{9.99f, 10, 100}, {10.01f, 10, -100}, {10, 10, -5}};
  for (const Case& c : cases) {
    float v = c.v;
    EXPECT_EQ(smoothDamp(c.x, c.g, v, 1, 0.1f), c.g) << c.x;
    EXPECT_EQ(v, 0) << c.x;
  }
  // Approaching from either side, many steps never cross the target.
  for (float start : {-5.0f, 25.0f}) {
    float x = start, v = 0;
    for (int i = 0; i < 200; ++i) {
      x = smoothDamp(x, 10, v, 0.3f, 0.05f);
      ASSERT_TRUE(start < 10 ? x <= 10 : x >= 10) << i;
    }
    EXPECT_THAT(x, FloatNear(10, 1e-3f));
  }
}

TEST(Mathf, SmoothDampMaxSpeedLimitsTheDistanceConsidered) {
  // m * T = 5 caps c at -5: s = -1, v = 2e, r = 5 - 6e.
  const float e = 1.0f / 1.22108f;
  float v = 0;
  EXPECT_THAT(smoothDamp(0, 100, v, 1, 0.1f, 5), FloatNear(5 - 6 * e, 1e-5f));
  EXPECT_THAT(v, FloatNear(2 * e, 1e-5f));
  float free = 0;
  // With no speed limit c stays at -100, so s = -20 and r = 100 - 120e.
  EXPECT_THAT(smoothDamp(0, 100, free, 1, 0.1f), FloatNear(100 - 120 * e, 1e-4f));
}

TEST(Mathf, SmoothDampWithZeroTimeStepStaysPutWithoutNaN) {
  for (float x : {0.0f, 10.0f}) {  // x == target is the 0 / 0 case
    float v = 3;
    float r = smoothDamp(x, 10, v, 1, 0);
    EXPECT_EQ(r, x);
    EXPECT_FALSE(std::isnan(v));
    float va = 3;
    // Here the smoothing time is zero as well as the time step, so neither may be used as a bare
    // divisor.
    EXPECT_FALSE(std::isnan(smoothDampAngle(x, 10, va, 0, 0)));
    EXPECT_FALSE(std::isnan(va));
  }
}

TEST(Mathf, SmoothDampAngleGoesThroughZeroTowardTheNearerSide) {
  // 350 is 20 below 10 by the short way, so the value settles at -10, the same heading left
  // unwrapped.
  float x = 10, v = 0, lowest = x;
  for (int i = 0; i < 300; ++i) {
    float next = smoothDampAngle(x, 350, v, 0.2f, 0.02f);
    ASSERT_LE(next, x) << i;  // always down, never the long way up
    x = next;
    lowest = std::min(lowest, x);
  }
  EXPECT_LT(lowest, 0);
  EXPECT_THAT(x, FloatNear(-10, 1e-3f));
}

TEST(Mathf, SmoothDampVectorWorksPerComponent) {
  // The limit allows a distance of 4 * 0.5 = 2. The x and z distances, 10 and 6, are both cut to
  // it separately, not by the vector's length. The y component starts on its target with a
  // velocity, which covers the snap.
  Vector3 x(0, 5, -3), g(10, 5, 3), v(0, 1, 0);
  // The vector call overwrites v, so the starting velocities are kept for the scalar calls.
  Vector3 vs = v;
  Vector3 r = smoothDamp(x, g, v, 0.5f, 0.1f, 4);
  for (int i = 0; i < 3; ++i) {
    float vi = vs[i];
    EXPECT_EQ(r[i], smoothDamp(x[i], g[i], vi, 0.5f, 0.1f, 4)) << i;
    EXPECT_EQ(v[i], vi) << i;
  }
}

TEST(Mathf, Approximately) {
  EXPECT_TRUE(approximately(1, 1 + 1e-7f));
  EXPECT_FALSE(approximately(1, 1.001f));
  // A purely relative tolerance would shrink to almost nothing near zero, so a small absolute
  // floor is needed.
  EXPECT_TRUE(approximately(0, 1e-7f));
  EXPECT_FALSE(approximately(0, 1e-5f));
  EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));  // relative tolerance at large magnitudes
  EXPECT_FALSE(approximately(1e6f, 1e6f + 2));
}

TEST(Mathf, SignAndRoundToInt) {
  EXPECT_EQ(sign(0), 1);
  EXPECT_EQ(sign(-0.0f), 1);
  EXPECT_EQ(sign(3), 1);
  EXPECT_EQ(sign(-0.1f), -1);
  struct Case {
    float f;
    int expected;
  };
  // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. Values beyond the
  // int range stop at its ends and NaN gives 0, since a plain cast of any of these would be
  // undefined behaviour.
  const Case cases[] = {
      {0.5f, 0},        {1.5f, 2},         {2.5f, 2}, {-0.5f, 0},  {-1.5f, -2},
      {-2.5f, -2},      {2.4f, 2},         {2.6f, 3}, {-2.6f, -3}, {16777216.0f, 16777216},
      {1e20f, INT_MAX}, {-1e20f, INT_MIN}, {NAN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(roundToInt(c.f), c.expected) << c.f;
}

TEST(Mathf, IsFinite) {
  EXPECT_TRUE(isFinite(1.0f));
  EXPECT_FALSE(isFinite(kInfinity));
  EXPECT_FALSE(isFinite(NAN));
  EXPECT_TRUE(isFinite(Vector3(1, 2, 3)));
  EXPECT_FALSE(isFinite(Vector3(1, NAN, 3)));
  EXPECT_TRUE(isFinite(Quaternion::identity()));
  EXPECT_FALSE(isFinite(Quaternion(0, 0, -kInfinity, 1)));
}

TEST(Mathf, Constants) {
  EXPECT_FLOAT_EQ(90 * kDeg2Rad, kPi / 2);
  EXPECT_FLOAT_EQ(kPi * kRad2Deg, 180);
  EXPECT_GT(kEpsilon, 0);
  // Far too small to serve as a tolerance for values around 1.
  EXPECT_LT(kEpsilon, 1e-37f);
}

}  // namespace
}  // namespace kestrel
