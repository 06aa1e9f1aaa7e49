/*
 * Checks 4x4 transforms against independent routes to the same answer: quaternion rotation,
 * separate scale, rotate and translate matrices, or a product with the inverse. Matrices multiply
 * column vectors, so the right-hand factor acts first. multiplyPoint3x4 is used for affine
 * transforms, multiplyPoint where a perspective divide is needed, and multiplyVector for
 * directions, which ignore translation.
 */
#include "platform/math/matrix4x4.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "math_test_util.h"
#include "platform/math/mathf.h"

namespace kestrel {
namespace {

using ::testing::FloatNear;
using ::testing::HasSubstr;

// A transform with all three parts non-trivial, so order mistakes show.
class Matrix4x4Trs : public ::testing::Test {
 protected:
  // The scale is uneven and has a negative part, so it does not commute with the rotation and the
  // matrix also mirrors.
  Vector3 t{3, -2, 7};
  Quaternion r = Quaternion::euler(30, -50, 110);
  Vector3 s{2, 0.5f, -3};
  Matrix4x4 m = Matrix4x4::trs(t, r, s);
};

TEST_F(Matrix4x4Trs, ScalesThenRotatesThenTranslates) {
  Vector3 p(1, 2, -4);
  EXPECT_THAT(m.multiplyPoint3x4(p), ApproxEq(t + r * scale(s, p), 1e-5f));
  EXPECT_THAT(m.multiplyPoint(p), ApproxEq(t + r * scale(s, p), 1e-5f));
  // Read from the right: scale first, then rotate, then translate.
  EXPECT_THAT(m, ApproxEq(Matrix4x4::translate(t) * Matrix4x4::rotate(r) * Matrix4x4::scale(s), 1e-6f));
  EXPECT_EQ(m.getPosition(), t);
}

TEST_F(Matrix4x4Trs, MultiplyVectorIgnoresTranslation) {
  Vector3 v(1, 2, -4);
  EXPECT_THAT(m.multiplyVector(v), ApproxEq(r * scale(s, v), 1e-5f));
  EXPECT_EQ(Matrix4x4::translate(t).multiplyVector(v), v);
}

TEST_F(Matrix4x4Trs, InverseRoundTrips) {
  Matrix4x4 inv = m.inverse();
  EXPECT_THAT(m * inv, ApproxEq(Matrix4x4::identity(), 1e-5f));
  EXPECT_THAT(inv * m, ApproxEq(Matrix4x4::identity(), 1e-5f));
  Vector3 p(-5, 0.25f, 9);
  EXPECT_THAT(inv.multiplyPoint3x4(m.multiplyPoint3x4(p)), ApproxEq(p, 1e-4f));
  // A projective matrix too: the bottom row takes part.
  Matrix4x4 proj = Matrix4x4::perspective(60, 1.5f, 0.3f, 100) * m;
  // Only multiplyPoint will do here, because after a projection the result must be divided by w in
  // both directions.
  EXPECT_THAT(proj.inverse().multiplyPoint(proj.multiplyPoint(p)), ApproxEq(p, 1e-3f));
}

TEST(Matrix4x4, LayoutIsColumnMajor) {
  Matrix4x4 a = Matrix4x4::translate(Vector3(1, 2, 3));
  EXPECT_EQ(a.m[12], 1);
  EXPECT_EQ(a.m[13], 2);
  EXPECT_EQ(a.m[14], 3);
  // Element (row, column) is stored at m[column * 4 + row], so (0, 3) is m[12] and the translation
  // fills m[12] to m[14].
  EXPECT_EQ(a.at(0, 3), 1);
  a.at(3, 0) = 9;  // row 3, column 0
  EXPECT_EQ(a.m[3], 9);
  EXPECT_EQ(a.transpose().at(0, 3), 9);
  EXPECT_EQ(a.transpose().transpose(), a);
}

TEST(Matrix4x4, ProductAppliesTheRightHandSideFirst) {
  Matrix4x4 move = Matrix4x4::translate(Vector3(10, 0, 0));
  Matrix4x4 turn = Matrix4x4::rotate(Quaternion::euler(0, 90, 0));
  Vector3 p = Vector3::forward();
  // The turn takes (0, 0, 1) to (1, 0, 0) and the move then gives (11, 0, 0). In the other order
  // the point moves to (10, 0, 1) first and the turn swings it to (1, 0, -10).
  EXPECT_THAT((move * turn).multiplyPoint3x4(p), ApproxEq(Vector3(11, 0, 0), 1e-6f));
  EXPECT_THAT((turn * move).multiplyPoint3x4(p), ApproxEq(Vector3(1, 0, -10), 1e-5f));
}

TEST(Matrix4x4, RotateMatchesQuaternionRotation) {
  Quaternion q = Quaternion::euler(-15, 200, 33);
  Vector3 v(0.5f, -1, 3);
  EXPECT_THAT(Matrix4x4::rotate(q).multiplyVector(v), ApproxEq(q * v, 1e-5f));
}

TEST(Matrix4x4, SingularMatrixHasNoInverse) {
  Matrix4x4 flat = Matrix4x4::scale(Vector3(1, 0, 1));
  // inverse() reports failure only through a default-constructed matrix; tryInverse tells the
  // caller outright and leaves the output as it was.
  EXPECT_EQ(flat.inverse(), Matrix4x4());
  Matrix4x4 out = Matrix4x4::translate(Vector3(1, 2, 3));
  EXPECT_FALSE(flat.tryInverse(out));
  EXPECT_EQ(out, Matrix4x4::translate(Vector3(1, 2, 3)));
  EXPECT_TRUE(Matrix4x4::identity().tryInverse(out));
  EXPECT_EQ(out, Matrix4x4::identity());
}

TEST(Matrix4x4, PerspectiveMapsTheFrustumOntoTheClipCube) {
  const float fov = 60, aspect = 2, zNear = 0.5f, zFar = 200;
  Matrix4x4 p = Matrix4x4::perspective(fov, aspect, zNear, zFar);
  // Half the view height at depth 1, tan(30 degrees) or about 0.577. It grows in proportion to
  // depth, so the lower right corner must land on (1, -1) at each z tried.
  float halfH = std::tan(fov * 0.5f * mathf::kDeg2Rad);
  for (float z : {zNear, 10.0f, zFar}) {
    Vector3 corner = p.multiplyPoint(Vector3(halfH * aspect * z, -halfH * z, z));
    EXPECT_THAT(corner.x, FloatNear(1, 1e-5f)) << z;
    EXPECT_THAT(corner.y, FloatNear(-1, 1e-5f)) << z;
  }
  EXPECT_THAT(p.multiplyPoint(Vector3(0, 0, zNear)).z, FloatNear(-1, 1e-5f));
  EXPECT_THAT(p.multiplyPoint(Vector3(0, 0, zFar)).z, FloatNear(1, 1e-4f));
  // Depth is not linear: z = 10 is near the front of 0.5..200 yet maps to about 0.905.
  float mid = p.multiplyPoint(Vector3(0, 0, 10)).z;
  EXPECT_GT(mid, -1);
  EXPECT_LT(mid, 1);
}

TEST(Matrix4x4, PerspectiveRejectsImpossibleFrustums) {
  // Returns the exception's text so that a case can check which argument was blamed. The fallback
  // text contains none of the names looked for, so a missing throw fails the test.
  auto message = [](float fov, float aspect, float n, float f) {
    try {
      Matrix4x4::perspective(fov, aspect, n, f);
    } catch (const std::invalid_argument& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  EXPECT_THAT(message(0, 1, 0.1f, 10), HasSubstr("fovYDegrees"));
  // At 180 degrees the half angle is 90, where the tangent has no finite value.
  EXPECT_THAT(message(180, 1, 0.1f, 10), HasSubstr("fovYDegrees"));
  EXPECT_THAT(message(60, 0, 0.1f, 10), HasSubstr("aspect"));
  EXPECT_THAT(message(60, 1, 0, 10), HasSubstr("zNear"));
  // Equal planes leave no depth range to divide by.
  EXPECT_THAT(message(60, 1, 10, 10), HasSubstr("zFar"));
}

TEST(Matrix4x4, LookAtIsTheInverseOfTheCameraTransform) {
  Vector3 eye(4, 3, -6), target(-1, 0, 2);
  Matrix4x4 view = Matrix4x4::lookAt(eye, target, Vector3::up());
  EXPECT_THAT(view.multiplyPoint3x4(eye), ApproxEq(Vector3::zero(), 1e-5f));
  // The camera looks along +z, so the target lies straight ahead at its distance, the square root
  // of 98 or about 9.9.
  EXPECT_THAT(view.multiplyPoint3x4(target), ApproxEq(Vector3(0, 0, distance(eye, target)), 1e-4f));
  // A point above the eye stays above in view space.
  EXPECT_GT(view.multiplyPoint3x4(eye + Vector3::up()).y, 0);
  Quaternion camera = Quaternion::lookRotation(target - eye, Vector3::up());
  EXPECT_THAT(view, ApproxEq(Matrix4x4::trs(eye, camera, Vector3::one()).inverse(), 1e-5f));
}

}  // namespace
}  // namespace kestrel
