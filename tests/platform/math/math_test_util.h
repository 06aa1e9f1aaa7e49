/*
 * Lets gtest print vectors, rotations, colours and matrices by value and compare them within a
 * tolerance. The ApproxEq matcher calls approxEqual, and the argument's type picks the overload;
 * the matrix one is defined here.
 */
#pragma once
// Printing and approximate matchers for math types, so failures show values.

#include <gmock/gmock.h>

#include <ostream>

#include "platform/math/color.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace kestrel {

// gtest finds PrintTo by argument-dependent lookup, so these overloads must stay in the namespace
// of the types they print.
inline void PrintTo(const Vector2& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline void PrintTo(const Quaternion& q, std::ostream* os) {
  *os << "Quaternion(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
inline void PrintTo(const Color& c, std::ostream* os) {
  *os << "Color(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
inline void PrintTo(const Matrix4x4& m, std::ostream* os) {
  *os << "[";
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) *os << (col ? " " : "") << m.at(row, col);
    *os << (row < 3 ? "; " : "]");
  }
}

inline bool approxEqual(const Matrix4x4& a, const Matrix4x4& b, float eps) {
  // The tolerance is absolute per element, so callers widen eps when the values are large.
  for (int i = 0; i < 16; ++i)
    if (std::fabs(a.m[i] - b.m[i]) > eps) return false;
  return true;
}

// Vector3, Quaternion (q and -q alike) or Matrix4x4 within eps per component.
MATCHER_P2(ApproxEq, expected, eps, ::testing::PrintToString(expected)) {
  return approxEqual(arg, expected, eps);
}

}  // namespace kestrel
