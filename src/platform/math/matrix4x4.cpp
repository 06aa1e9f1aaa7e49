/*
 * Builds 4x4 transforms and camera matrices, then combines, inverts and applies them. Translation
 * sits in m[12] to m[14] of the column-major array; trs and lookAt start from rotate and fill
 * those slots afterwards. inverse wraps tryInverse, which does the arithmetic and reports failure.
 */
#include "platform/math/matrix4x4.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/math/mathf.h"

namespace kestrel {

Matrix4x4 Matrix4x4::identity() {
  Matrix4x4 r;
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
  return r;
}

Matrix4x4 Matrix4x4::translate(Vector3 t) {
  Matrix4x4 r = identity();
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

// Expects a unit quaternion; any other length would no longer give a pure rotation. A 90 degree
// yaw has y = w = 0.7071, so yy = wy = 0.5 and the third column becomes (1, 0, 0): +z turns onto
// +x.
Matrix4x4 Matrix4x4::rotate(Quaternion q) {
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r = identity();
  r.at(0, 0) = 1 - 2 * (yy + zz);
  r.at(0, 1) = 2 * (xy - wz);
  r.at(0, 2) = 2 * (xz + wy);
  r.at(1, 0) = 2 * (xy + wz);
  r.at(1, 1) = 1 - 2 * (xx + zz);
  r.at(1, 2) = 2 * (yz - wx);
  r.at(2, 0) = 2 * (xz - wy);
  r.at(2, 1) = 2 * (yz + wx);
  r.at(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

Matrix4x4 Matrix4x4::scale(Vector3 s) {
  Matrix4x4 r;
  r.m[0] = s.x;
  r.m[5] = s.y;
  r.m[10] = s.z;
  // The matrix starts all zero, so without this 1 the transformed w would lose its constant term
  // and translations would drop out of products.
  r.m[15] = 1;
  return r;
}

Matrix4x4 Matrix4x4::trs(Vector3 t, Quaternion q, Vector3 s) {
  // Rotation columns scaled by s, translation in the last column.
  Matrix4x4 r = rotate(q);
  // Scaling each column gives the same matrix as rotate(q) * scale(s), without a full product.
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) *= s.x;
    r.at(row, 1) *= s.y;
    r.at(row, 2) *= s.z;
  }
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
  // The checks are written as negated conditions so that NaN, which fails every comparison, is
  // rejected too.
  if (!(fovYDegrees > 0 && fovYDegrees < 180))
    throw std::invalid_argument("perspective: fovYDegrees must be in (0, 180), got " +
                                std::to_string(fovYDegrees));
  if (!(aspect > 0))
    throw std::invalid_argument("perspective: aspect must be positive, got " + std::to_string(aspect));
  if (!(zNear > 0 && zFar > zNear))
    throw std::invalid_argument("perspective: need 0 < zNear < zFar, got zNear " + std::to_string(zNear) +
                                ", zFar " + std::to_string(zFar));
  float f = 1.0f / std::tan(fovYDegrees * mathf::kDeg2Rad * 0.5f);
  Matrix4x4 r;
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  // These two terms map depth so that the divide by w gives -1 to +1. With zNear 1 and zFar 3 they
  // are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, and z = 3 gives (6 - 3) / 3 = 1.
  r.at(2, 2) = (zFar + zNear) / (zFar - zNear);
  r.at(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  r.at(3, 2) = 1.0f;  // w = view z
  return r;
}

Matrix4x4 Matrix4x4::lookAt(Vector3 eye, Vector3 target, Vector3 up) {
  // The inverse of T(eye) * R is R^T * T(-eye).
  Quaternion q = Quaternion::lookRotation(target - eye, up);
  Matrix4x4 r = rotate(q).transpose();
  // Moves eye to the view origin, using the already transposed rotation. An eye at (0, 0, -10)
  // looking at the origin with up +y has no rotation, so t is (0, 0, 10).
  Vector3 t = r.multiplyVector(-eye);
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
  Matrix4x4 r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += at(row, k) * b.at(k, col);
      r.at(row, col) = sum;
    }
  }
  return r;
}

bool Matrix4x4::tryInverse(Matrix4x4& out) const {
  // Cofactors from the 2x2 determinants of the top two and bottom two rows;
  // doubles so near-singular camera matrices keep their digits.
  auto a = [this](int row, int col) { return static_cast<double>(at(row, col)); };
  // s0 to s5 take rows 0 and 1, c0 to c5 rows 2 and 3, both over column pairs 01, 02, 03, 12, 13,
  // 23. Each product in det pairs complementary columns, such as s0 (01) with c5 (23).
  double s0 = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
  double s1 = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
  double s2 = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
  double s3 = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
  double s4 = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
  double s5 = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
  double c5 = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
  double c4 = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
  double c3 = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
  double c2 = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
  double c1 = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
  double c0 = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
  double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  if (det == 0 || !std::isfinite(det)) return false;
  double inv = 1.0 / det;
  // The whole adjugate is computed before out is written, so out may be this same matrix.
  double b[4][4] = {
      {a(1, 1) * c5 - a(1, 2) * c4 + a(1, 3) * c3, -a(0, 1) * c5 + a(0, 2) * c4 - a(0, 3) * c3,
       a(3, 1) * s5 - a(3, 2) * s4 + a(3, 3) * s3, -a(2, 1) * s5 + a(2, 2) * s4 - a(2, 3) * s3},
      {-a(1, 0) * c5 + a(1, 2) * c2 - a(1, 3) * c1, a(0, 0) * c5 - a(0, 2) * c2 + a(0, 3) * c1,
       -a(3, 0) * s5 + a(3, 2) * s2 - a(3, 3) * s1, a(2, 0) * s5 - a(2, 2) * s2 + a(2, 3) * s1},
      {a(1, 0) * c4 - a(1, 1) * c2 + a(1, 3) * c0, -a(0, 0) * c4 + a(0, 1) * c2 - a(0, 3) * c0,
       a(3, 0) * s4 - a(3, 1) * s2 + a(3, 3) * s0, -a(2, 0) * s4 + a(2, 1) * s2 - a(2, 3) * s0},
      {-a(1, 0) * c3 + a(1, 1) * c1 - a(1, 2) * c0, a(0, 0) * c3 - a(0, 1) * c1 + a(0, 2) * c0,
       -a(3, 0) * s3 + a(3, 1) * s1 - a(3, 2) * s0, a(2, 0) * s3 - a(2, 1) * s1 + a(2, 2) * s0}};
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) out.at(row, col) = static_cast<float>(b[row][col] * inv);
  return true;
}

Matrix4x4 Matrix4x4::inverse() const {
  Matrix4x4 r;
  if (!tryInverse(r)) return Matrix4x4();
  return r;
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r.at(row, col) = at(col, row);
  return r;
}

Vector3 Matrix4x4::multiplyPoint(Vector3 p) const {
  Vector3 v = multiplyPoint3x4(p);
  // The bottom row gives w. For matrices from trs it is 0, 0, 0, 1, so w is 1 and the divide
  // changes nothing; for perspective it is view z.
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  return v / w;
}

}  // namespace kestrel
