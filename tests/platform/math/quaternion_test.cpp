/*
 * Checks rotations mostly by what they do to vectors, or by comparing them with ones built from
 * Euler angles. Two facts shape the tests: q and -q are the same rotation, so ApproxEq accepts
 * either sign, and one rotation can have several sets of Euler angles, so angles are compared
 * modulo 360 or turned back into a rotation first. Euler vectors hold pitch, yaw and roll in x, y
 * and z, in degrees. The early tests fix the sign and order conventions that the later ones rely
 * on.
 */
#include "platform/math/quaternion.h"

#include <gtest/gtest.h>

#include "math_test_util.h"
#include "platform/math/mathf.h"
#include "platform/math/random.h"

namespace kestrel {
namespace {

using ::testing::FloatNear;
using ::testing::PrintToString;

struct RotateCase {
  const char* what;
  Vector3 euler;
  Vector3 in, out;
};

TEST(Quaternion, EulerRotatesByTheFrameConventions) {
  // The order is roll, then pitch, then yaw. In the row "roll before yaw", roll takes right to up
  // and yaw leaves up alone; with yaw first, right would go to back and stay there.
  const RotateCase cases[] = {
      {"yaw turns the nose toward +x", {0, 90, 0}, Vector3::forward(), Vector3::right()},
      {"pitch lowers the nose", {90, 0, 0}, Vector3::forward(), Vector3::down()},
      {"roll raises the right side", {0, 0, 90}, Vector3::right(), Vector3::up()},
      {"negative yaw turns toward -x", {0, -90, 0}, Vector3::forward(), Vector3::left()},
      {"yaw 180 faces back", {0, 180, 0}, Vector3::forward(), Vector3::back()},
      // Each of these gives a different answer if the order is swapped.
      {"roll before yaw", {0, 90, 90}, Vector3::right(), Vector3::up()},
      {"pitch before yaw", {90, 90, 0}, Vector3::forward(), Vector3::down()},
      {"roll before pitch", {90, 0, 90}, Vector3::right(), Vector3::forward()},
  };
  for (const RotateCase& c : cases) {
    EXPECT_THAT(Quaternion::euler(c.euler) * c.in, ApproxEq(c.out, 1e-6f)) << c.what;
    EXPECT_THAT(Quaternion::euler(c.euler.x, c.euler.y, c.euler.z) * c.in, ApproxEq(c.out, 1e-6f)) << c.what;
  }
}

TEST(Quaternion, EulerIsYawTimesPitchTimesRoll) {
  Quaternion yaw = Quaternion::angleAxis(40, Vector3::up());
  Quaternion pitch = Quaternion::angleAxis(-25, Vector3::right());
  Quaternion roll = Quaternion::angleAxis(70, Vector3::forward());
  // The arguments are in x, y, z order, but the product is written yaw, pitch, roll because the
  // rightmost factor acts first.
  EXPECT_THAT(Quaternion::euler(-25, 40, 70), ApproxEq(yaw * pitch * roll, 1e-6f));
  Vector3 v(0.3f, -1, 2);
  EXPECT_THAT((yaw * pitch * roll) * v, ApproxEq(yaw * (pitch * (roll * v)), 1e-5f));
}

TEST(Quaternion, AngleAxisFollowsTheRightHandRuleAndIgnoresAxisLength) {
  EXPECT_THAT(Quaternion::angleAxis(90, Vector3(0, 5, 0)), ApproxEq(Quaternion::euler(0, 90, 0), 1e-6f));
  EXPECT_THAT(Quaternion::angleAxis(90, Vector3(0, 0, -1)) * Vector3::right(),
              ApproxEq(Vector3::down(), 1e-6f));
  // A zero axis gives no direction to turn about, so the result is no rotation.
  EXPECT_EQ(Quaternion::angleAxis(90, Vector3::zero()), Quaternion::identity());
}

// Angles equal modulo 360.
bool sameAngle(float a, float b) { return std::fabs(mathf::deltaAngle(a, b)) < 2e-3f; }

TEST(Quaternion, EulerAnglesRoundTripsModulo360) {
  // The pitches are all within 90 degrees of level, counting 350 as -10. Beyond that the same
  // rotation can also be written with a smaller pitch and with yaw and roll turned by 180, so the
  // angles need not come back as given.
  const Vector3 cases[] = {
      {0, 0, 0},     {30, 45, 60},  {-30, 200, -45},           {10, -170, 170},
      {89, 10, 20},  {-89, 300, 5}, {45, 720 + 30, -360 - 15}, {0, 359.5f, 0},
      {-60, 0, 180}, {350, 0, 0},   {89.9f, 123, 45},
  };
  for (Vector3 e : cases) {
    Vector3 back = Quaternion::euler(e).eulerAngles();
    EXPECT_TRUE(sameAngle(back.x, e.x) && sameAngle(back.y, e.y) && sameAngle(back.z, e.z))
        << PrintToString(e) << " came back as " << PrintToString(back);
    // Angles come back from 0 up to but not including 360, so a pitch of -10 is reported as 350.
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0);
      EXPECT_LT(back[i], 360);
    }
  }
  EXPECT_THAT(Quaternion::euler(350, 0, 0).eulerAngles().x, FloatNear(350, 1e-3f));
  EXPECT_THAT(Quaternion::euler(-10, 0, 0).eulerAngles().x, FloatNear(350, 1e-3f));
}

TEST(Quaternion, EulerAnglesAtAndNearGimbalLockStillRebuildTheRotation) {
  // With the nose straight down or up, yaw and roll turn about the same line and cannot be told
  // apart. At pitch 90 only yaw minus roll matters, so yaw 30 with roll 50 equals yaw 0 with roll
  // 20. The test therefore checks the pitch and the rebuilt rotation, not yaw and roll.
  for (float pitch : {90.0f, -90.0f, 89.999f, -89.9999f, 89.99f}) {
    Quaternion q = Quaternion::euler(pitch, 30, 50);
    Vector3 e = q.eulerAngles();
    EXPECT_TRUE(sameAngle(e.x, pitch)) << pitch << " gave " << PrintToString(e);
    EXPECT_LT(angle(q, Quaternion::euler(e)), 2e-4f) << pitch << " gave " << PrintToString(e);
  }
}

TEST(Quaternion, EulerAnglesRebuildArbitraryRotations) {
  // The fixed seed makes a failing index repeatable.
  Random rng(42);
  for (int i = 0; i < 500; ++i) {
    Quaternion q = Quaternion::angleAxis(rng.range(-720.0f, 720.0f), rng.onUnitSphere());
    Vector3 e = q.eulerAngles();
    for (int k = 0; k < 3; ++k) {
      ASSERT_GE(e[k], 0) << i;
      ASSERT_LT(e[k], 360) << i;
    }
    ASSERT_THAT(Quaternion::euler(e), ApproxEq(q, 2e-4f)) << i << " " << PrintToString(e);
  }
}

struct LookCase {
  const char* what;
  Vector3 forward, up;
  Vector3 expectedEuler;
};

TEST(Quaternion, LookRotationTable) {
  // Positive pitch lowers the nose, so looking along (0, 1, 1) is pitch -45. Only the part of up
  // at right angles to forward counts: (0, 1, -3) with forward +z acts as (0, 1, 0). In the last
  // two rows up lies along forward, and the expected result has no yaw or roll.
  const LookCase cases[] = {
      {"right", {1, 0, 0}, Vector3::up(), {0, 90, 0}},
      {"back", {0, 0, -1}, Vector3::up(), {0, 180, 0}},
      {"forward, any length", {0, 0, 7}, Vector3::up(), {0, 0, 0}},
      {"up-ish forward", {0, 1, 1}, Vector3::up(), {-45, 0, 0}},
      {"down-ish right", {1, -1, 0}, Vector3::up(), {45, 90, 0}},
      {"up given as +x", {0, 0, 1}, Vector3::right(), {0, 0, -90}},
      {"up not perpendicular", {0, 0, 1}, {0, 1, -3}, {0, 0, 0}},
      {"straight down", {0, -1, 0}, Vector3::up(), {90, 0, 0}},
      {"straight up", {0, 1, 0}, Vector3::up(), {-90, 0, 0}},
  };
  for (const LookCase& c : cases) {
    Quaternion q = Quaternion::lookRotation(c.forward, c.up);
    EXPECT_THAT(q, ApproxEq(Quaternion::euler(c.expectedEuler), 1e-5f)) << c.what;
    EXPECT_THAT(q * Vector3::forward(), ApproxEq(c.forward.normalized(), 1e-5f)) << c.what;
  }
  EXPECT_THAT(Quaternion::lookRotation(Vector3::right()), ApproxEq(Quaternion::euler(0, 90, 0), 1e-6f));
}

TEST(Quaternion, LookRotationDegenerateInputsStillGiveRotations) {
  EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
  // Forward along an arbitrary up, and a zero up: still faces forward.
  const Vector3 forwards[] = {{1, 0, 0}, {0, 0, 1}, {0, -3, 0}};
  for (Vector3 f : forwards) {
    // Neither choice of up fixes the roll, so only unit length and the facing direction are
    // checked.
    for (Vector3 up : {f, Vector3::zero()}) {
      Quaternion q = Quaternion::lookRotation(f, up);
      EXPECT_THAT(std::sqrt(dot(q, q)), FloatNear(1, 1e-5f));
      EXPECT_THAT(q * Vector3::forward(), ApproxEq(f.normalized(), 1e-5f))
          << PrintToString(f) << " up " << PrintToString(up);
    }
  }
}

struct FromToCase {
  const char* what;
  Vector3 from, to;
};

TEST(Quaternion, FromToRotationTakesTheShortestArc) {
  // For opposite vectors the cross product is zero and gives no axis, so some perpendicular one
  // must be picked. Three rows cover this, one of them off the coordinate axes.
  const FromToCase cases[] = {
      {"parallel", {0, 0, 2}, {0, 0, 5}},          {"opposite along z", {0, 0, 1}, {0, 0, -1}},
      {"opposite along x", {3, 0, 0}, {-1, 0, 0}}, {"opposite, slanted", {1, 2, 3}, {-1, -2, -3}},
      {"90 degrees", {1, 0, 0}, {0, 1, 0}},        {"obtuse", {1, 0, 0}, {-1, 0.2f, 0.3f}},
  };
  for (const FromToCase& c : cases) {
    Quaternion q = Quaternion::fromToRotation(c.from, c.to);
    EXPECT_THAT(std::sqrt(dot(q, q)), FloatNear(1, 1e-5f)) << c.what;
    EXPECT_THAT(q * c.from.normalized(), ApproxEq(c.to.normalized(), 1e-5f)) << c.what;
    // Facing the right way is not enough: an extra twist about the target direction would still
    // pass the check above but would make the turn larger than the angle between the vectors.
    EXPECT_THAT(angle(Quaternion::identity(), q), FloatNear(angle(c.from, c.to), 1e-2f)) << c.what;
  }
  EXPECT_THAT(Quaternion::fromToRotation(Vector3::right(), Vector3::up()),
              ApproxEq(Quaternion::euler(0, 0, 90), 1e-6f));
  EXPECT_EQ(Quaternion::fromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(Quaternion, SlerpInterpolatesAndClampsItsFactor) {
  Quaternion a = Quaternion::euler(0, 10, 0), b = Quaternion::euler(0, 90, 0);
  // The arc from 10 to 90 is 80 degrees, so halfway is 10 + 40 = 50. Unclamped, factor 2 gives 10
  // + 160 = 170 and factor -1 gives 10 - 80 = -70.
  EXPECT_THAT(slerp(a, b, 0.5f), ApproxEq(Quaternion::euler(0, 50, 0), 1e-6f));
  EXPECT_THAT(slerp(a, b, 0.25f), ApproxEq(Quaternion::euler(0, 30, 0), 1e-6f));
  EXPECT_THAT(slerp(a, b, 2), ApproxEq(b, 1e-6f));
  EXPECT_THAT(slerp(a, b, -1), ApproxEq(a, 1e-6f));
  EXPECT_THAT(slerpUnclamped(a, b, 2), ApproxEq(Quaternion::euler(0, 170, 0), 1e-5f));
  EXPECT_THAT(slerpUnclamped(a, b, -1), ApproxEq(Quaternion::euler(0, -70, 0), 1e-5f));
  // The same rotation written as -b must not send it the long way round.
  Quaternion negB(-b.x, -b.y, -b.z, -b.w);
  EXPECT_THAT(slerp(a, negB, 0.5f), ApproxEq(Quaternion::euler(0, 50, 0), 1e-6f));
  // Nearly equal rotations take the straight-line path without dividing by ~0.
  Quaternion c = Quaternion::euler(0, 10.001f, 0);
  EXPECT_THAT(slerp(a, c, 0.5f), ApproxEq(Quaternion::euler(0, 10.0005f, 0), 1e-6f));
}

TEST(Quaternion, InverseUndoesTheRotation) {
  Quaternion q = Quaternion::euler(20, -75, 130);
  Vector3 v(1, -2, 0.5f);
  EXPECT_THAT(q * q.inverse(), ApproxEq(Quaternion::identity(), 1e-6f));
  EXPECT_THAT(q.inverse() * (q * v), ApproxEq(v, 1e-5f));
  // Its squared length is 4, so the conjugate alone would give a product of 4 rather than 1; the
  // inverse has to divide by the squared length.
  Quaternion doubled(q.x * 2, q.y * 2, q.z * 2, q.w * 2);
  EXPECT_THAT(doubled * doubled.inverse(), ApproxEq(Quaternion::identity(), 1e-6f));
  EXPECT_THAT(doubled.normalized(), ApproxEq(q, 1e-6f));
  // A zero quaternion has no direction to scale up, so it becomes the identity.
  EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
}

TEST(Quaternion, AngleBetweenRotations) {
  EXPECT_THAT(angle(Quaternion::euler(0, 30, 0), Quaternion::euler(0, 100, 0)), FloatNear(70, 1e-4f));
  // The angle is the smaller way round: 360 - 270 = 90.
  EXPECT_THAT(angle(Quaternion::identity(), Quaternion::euler(0, 0, 270)), FloatNear(90, 1e-4f));
  Quaternion q = Quaternion::euler(10, 20, 30);
  EXPECT_THAT(angle(q, Quaternion(-q.x, -q.y, -q.z, -q.w)), FloatNear(0, 1e-4f));
  // The cosine of half this angle rounds to exactly 1 in a float, so an arccosine alone would
  // report 0.
  EXPECT_THAT(angle(Quaternion::identity(), Quaternion::euler(0.01f, 0, 0)), FloatNear(0.01f, 1e-5f));
}

TEST(Quaternion, RotateTowardsLimitsTheStep) {
  Quaternion from = Quaternion::identity(), to = Quaternion::euler(0, 90, 0);
  EXPECT_THAT(rotateTowards(from, to, 30), ApproxEq(Quaternion::euler(0, 30, 0), 1e-6f));
  EXPECT_THAT(rotateTowards(from, to, 200), ApproxEq(to, 1e-6f));
  Quaternion q = from;
  // Nine steps cover the 90 degrees; the tenth must stay on the target instead of passing it.
  for (int i = 0; i < 10; ++i) q = rotateTowards(q, to, 10);
  EXPECT_THAT(q, ApproxEq(to, 1e-6f));
}

TEST(Quaternion, ApproxEqualTreatsNegatedAsSameAndExactEqualityDoesNot) {
  Quaternion q = Quaternion::euler(10, 20, 30);
  Quaternion neg(-q.x, -q.y, -q.z, -q.w);
  EXPECT_TRUE(approxEqual(q, neg));
  // Exact equality compares the stored components, so the negated form differs although it turns
  // vectors the same way.
  EXPECT_FALSE(q == neg);
  EXPECT_TRUE(q == q);
  EXPECT_FALSE(approxEqual(q, Quaternion::euler(10, 20, 31)));
}

}  // namespace
}  // namespace kestrel
