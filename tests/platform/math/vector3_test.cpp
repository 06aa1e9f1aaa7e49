/*
 * Checks the vector maths against values worked out by hand: arithmetic, products, indexing,
 * angles, interpolation, clamping, stepping and projection. Exact comparison is used where the
 * inputs are exactly representable or the function must return an argument unchanged, and a
 * tolerance where rounding is expected. Zero-length inputs recur throughout, because dividing by
 * their length would give NaN. The tests share no state.
 */
#include "platform/math/vector3.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "math_test_util.h"

namespace kestrel {
namespace {

using ::testing::FloatNear;

TEST(Vector3, CrossFollowsTheLeftHandedAxes) {
  EXPECT_EQ(cross(Vector3::up(), Vector3::forward()), Vector3::right());
  EXPECT_EQ(cross(Vector3::right(), Vector3::up()), Vector3::forward());
  EXPECT_EQ(cross(Vector3::forward(), Vector3::right()), Vector3::up());
  // Swapping the operands of the first line flips the sign.
  EXPECT_EQ(cross(Vector3::forward(), Vector3::up()), Vector3::left());
}

TEST(Vector3, ArithmeticAndCompoundAssignment) {
  Vector3 a(1, 2, 3), b(4, -5, 6);
  EXPECT_EQ(a + b, Vector3(5, -3, 9));
  EXPECT_EQ(a - b, Vector3(-3, 7, -3));
  EXPECT_EQ(-a, Vector3(-1, -2, -3));
  EXPECT_EQ(2.0f * a, a * 2.0f);
  EXPECT_EQ(b / 2.0f, Vector3(2, -2.5f, 3));
  Vector3 c = a;
  // Runs through (5, -3, 9), (4, -5, 6), (8, -10, 12) and (2, -2.5, 3), all exact in float.
  c += b;
  c -= a;
  c *= 2;
  c /= 4;
  EXPECT_EQ(c, Vector3(2, -2.5f, 3));
  EXPECT_NE(a, Vector3(1, 2, 3.0001f));
  EXPECT_FLOAT_EQ(dot(a, b), 4 - 10 + 18);
  EXPECT_FLOAT_EQ(Vector3(3, 4, 12).magnitude(), 13);
  EXPECT_FLOAT_EQ(Vector3(3, 4, 12).sqrMagnitude(), 169);
  EXPECT_FLOAT_EQ(distance(Vector3(1, 1, 1), Vector3(4, 5, 1)), 5);
  EXPECT_EQ(scale(a, b), Vector3(4, -10, 18));
}

TEST(Vector3, IndexReadsAndWritesComponentsAndRejectsOthers) {
  Vector3 v(1, 2, 3);
  v[1] = 7;
  // A const reference can only call the const operator[], so both forms get tested, the write
  // above having used the other.
  const Vector3& cv = v;
  EXPECT_EQ(cv[0], 1);
  EXPECT_EQ(cv[1], 7);
  EXPECT_EQ(cv[2], 3);
  EXPECT_THROW(v[3], std::out_of_range);
  EXPECT_THROW(cv[-1], std::out_of_range);
}

TEST(Vector3, NormalizedIsUnitAndShortVectorsBecomeZero) {
  EXPECT_THAT(Vector3(0, 3, 4).normalized(), ApproxEq(Vector3(0, 0.6f, 0.8f), 1e-6f));
  EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
  // The cutoff for a usable length lies between this 5e-6 and the 2e-5 below, which still
  // normalizes to a full unit.
  EXPECT_EQ(Vector3(5e-6f, 0, 0).normalized(), Vector3::zero());
  EXPECT_FLOAT_EQ(Vector3(2e-5f, 0, 0).normalized().x, 1);
}

struct AngleCase {
  Vector3 from, to;
  float degrees;
};

TEST(Vector3, AngleIsUnsignedDegrees) {
  const AngleCase cases[] = {
      {Vector3::right(), Vector3::up(), 90},
      {Vector3::up(), Vector3::right(), 90},
      {Vector3(2, 0, 0), Vector3(1, 0, 0), 0},
      {Vector3::right(), Vector3::left(), 180},
      {Vector3(1, 0, 0), Vector3(1, 1, 0), 45},
      {Vector3(1, 0, 0), Vector3(-1, 1, 0), 135},
      {Vector3::zero(), Vector3::up(), 0},
      // Nearly parallel: acos would round this to 0.
      {Vector3(1, 0, 0), Vector3(1, 1e-4f, 0), 1e-4f * 57.2957795f},
  };
  // In the nearly parallel case the expected angle is about 0.0057 degrees, well above the 1e-4
  // tolerance, so a result rounded to 0 fails.
  for (const AngleCase& c : cases)
    EXPECT_THAT(angle(c.from, c.to), FloatNear(c.degrees, 1e-4f))
        << ::testing::PrintToString(c.from) << " -> " << ::testing::PrintToString(c.to);
}

TEST(Vector3, LerpClampsAndLerpUnclampedExtrapolates) {
  Vector3 a(0, 10, -2), b(4, 20, 2);
  EXPECT_EQ(lerp(a, b, 0.25f), Vector3(1, 12.5f, -1));
  // Outside 0..1 the clamped form returns the endpoint itself, with no rounding.
  EXPECT_EQ(lerp(a, b, -1), a);
  EXPECT_EQ(lerp(a, b, 3), b);
  // With t = 2 the x component is 0 + (4 - 0) * 2 = 8, one full span beyond b.
  EXPECT_EQ(lerpUnclamped(a, b, 2), Vector3(8, 30, 6));
  EXPECT_EQ(lerpUnclamped(a, b, -0.5f), Vector3(-2, 5, -4));
}

TEST(Vector3, ClampMagnitudeShortensOnlyLongVectors) {
  EXPECT_THAT(clampMagnitude(Vector3(0, 30, 40), 5), ApproxEq(Vector3(0, 3, 4), 1e-5f));
  // The length equals the limit of 5 here, so the vector must come back untouched rather than
  // rescaled.
  EXPECT_EQ(clampMagnitude(Vector3(0, 3, 4), 5), Vector3(0, 3, 4));
  EXPECT_EQ(clampMagnitude(Vector3(0, 3, 4), 0), Vector3::zero());
}

TEST(Vector3, MoveTowardsStepsAndNeverOvershoots) {
  Vector3 from(0, 0, 0), to(0, 0, 10);
  EXPECT_EQ(moveTowards(from, to, 3), Vector3(0, 0, 3));
  EXPECT_EQ(moveTowards(from, to, 10), to);
  EXPECT_EQ(moveTowards(from, to, 50), to);
  // Already at the target there is no direction to step in; the result must still be the target.
  EXPECT_EQ(moveTowards(to, to, 1), to);
  Vector3 p = from;
  // Six steps reach z = 9; the seventh has only 1 left to go, less than its 1.5, and must land
  // exactly on 10.
  for (int i = 0; i < 7; ++i) p = moveTowards(p, to, 1.5f);
  EXPECT_EQ(p, to);
}

TEST(Vector3, ProjectionSplitsIntoAlongAndAcross) {
  Vector3 v(3, 4, 5), n(0, 2, 0);
  // The axis has length 2, so the result must be divided by its squared length: dot(v, n) = 8, 8 /
  // 4 = 2, and 2 * n = (0, 4, 0).
  EXPECT_THAT(project(v, n), ApproxEq(Vector3(0, 4, 0), 1e-6f));
  EXPECT_THAT(projectOnPlane(v, n), ApproxEq(Vector3(3, 0, 5), 1e-6f));
  // A zero axis has nothing along it, so the whole vector counts as across and the two parts still
  // add up to v.
  EXPECT_EQ(project(v, Vector3::zero()), Vector3::zero());
  EXPECT_EQ(projectOnPlane(v, Vector3::zero()), v);
}

TEST(Vector3, ApproxEqualUsesThePerComponentTolerance) {
  EXPECT_TRUE(approxEqual(Vector3(1, 2, 3), Vector3(1.00005f, 2, 3)));
  // The default tolerance thus lies between 0.00005 and 0.001; the third argument below replaces
  // it.
  EXPECT_FALSE(approxEqual(Vector3(1, 2, 3), Vector3(1, 2, 3.001f)));
  EXPECT_TRUE(approxEqual(Vector3(1, 2, 3), Vector3(1, 2, 3.001f), 0.01f));
}

TEST(Vector2, ArithmeticAndComparison) {
  Vector2 a(1, 2), b(3, -4);
  EXPECT_EQ(a + b, Vector2(4, -2));
  EXPECT_EQ(a - b, Vector2(-2, 6));
  EXPECT_EQ(a * 3.0f, Vector2(3, 6));
  EXPECT_EQ(3.0f * a, Vector2(3, 6));
  EXPECT_EQ(b / 2.0f, Vector2(1.5f, -2));
  EXPECT_NE(a, b);
  EXPECT_FLOAT_EQ(b.magnitude(), 5);
  // 1 * 3 + 2 * -4 = -5.
  EXPECT_FLOAT_EQ(dot(a, b), -5);
}

}  // namespace
}  // namespace kestrel
