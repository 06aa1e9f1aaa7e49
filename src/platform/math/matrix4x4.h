#pragma once
// 4x4 float matrix, column-major (m[col * 4 + row]) and applied to column
// vectors, so a * b means "b first, then a" and the array uploads to GL as is.

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace kestrel {

struct Matrix4x4 {
  float m[16] = {};  // all zero by default; use identity() for a neutral transform

  static Matrix4x4 identity();
  static Matrix4x4 translate(Vector3 t);
  static Matrix4x4 rotate(Quaternion r);
  static Matrix4x4 scale(Vector3 s);
  // Scale first, then rotate, then translate: T * R * S.
  static Matrix4x4 trs(Vector3 t, Quaternion r, Vector3 s);
  // View space (left-handed, +z forward, camera at the origin) to clip space.
  // Points at z = zNear land on depth -1 and at z = zFar on +1 after the
  // divide by w, and w = view z, so points behind the camera get w < 0.
  static Matrix4x4 perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  // World to view: the inverse of a camera placed at eye, looking at target
  // (lookRotation(target - eye, up)), without scale.
  static Matrix4x4 lookAt(Vector3 eye, Vector3 target, Vector3 up);

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Matrix4x4 operator*(const Matrix4x4& rhs) const;
  bool operator==(const Matrix4x4&) const = default;

  // A singular matrix has no inverse: inverse() then returns the zero matrix;
  // tryInverse reports it instead and leaves out untouched.
  Matrix4x4 inverse() const;
  bool tryInverse(Matrix4x4& out) const;
  Matrix4x4 transpose() const;

  // Full projective transform (divides by the resulting w; w = 0, a point on
  // the camera plane, gives infinities).
  Vector3 multiplyPoint(Vector3 p) const;
  // Affine transform: ignores the bottom row, faster, for TRS matrices.
  Vector3 multiplyPoint3x4(Vector3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Direction: upper 3x3 only, no translation.
  Vector3 multiplyVector(Vector3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }
  Vector3 getPosition() const { return {m[12], m[13], m[14]}; }
};

}  // namespace kestrel
