#pragma once
// 2- and 3-component float vectors. The frame is left-handed: x right, y up,
// z forward. Operations are inline because they sit in every inner loop.

#include <cmath>
#include <stdexcept>

namespace kestrel {

struct Vector2 {
  float x = 0, y = 0;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }

  float magnitude() const { return std::sqrt(x * x + y * y); }
  constexpr float sqrMagnitude() const { return x * x + y * y; }

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  constexpr Vector2& operator*=(float s) { return *this = *this * s; }
  constexpr Vector2& operator/=(float s) { return *this = *this / s; }
  // Exact comparison; use approxEqual for computed values.
  constexpr bool operator==(const Vector2&) const = default;
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }

struct Vector3 {
  float x = 0, y = 0, z = 0;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }

  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
  // Unit vector in the same direction; anything shorter than kNormalizeMin
  // has no reliable direction and becomes zero.
  Vector3 normalized() const {
    float len = magnitude();
    return len > kNormalizeMin ? Vector3(x / len, y / len, z / len) : zero();
  }
  static constexpr float kNormalizeMin = 1e-5f;

  // 0 = x, 1 = y, 2 = z; anything else is a bug and throws std::out_of_range.
  constexpr float& operator[](int i) {
    switch (i) {
      case 0: return x;
      case 1: return y;
      case 2: return z;
    }
    throw std::out_of_range("Vector3 index out of range (expected 0, 1 or 2)");
  }
  constexpr float operator[](int i) const { return const_cast<Vector3&>(*this)[i]; }

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr Vector3& operator*=(float s) { return *this = *this * s; }
  constexpr Vector3& operator/=(float s) { return *this = *this / s; }
  // Exact comparison; use approxEqual for computed values.
  constexpr bool operator==(const Vector3&) const = default;
};

constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The usual component formula. In this left-handed frame cross(right, up) is
// forward, so cross(up, forward) is right.
constexpr Vector3 cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }

constexpr Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
// t is clamped to [0, 1].
constexpr Vector3 lerp(Vector3 a, Vector3 b, float t) {
  return lerpUnclamped(a, b, t < 0 ? 0.0f : (t > 1 ? 1.0f : t));
}

// Unsigned angle in degrees, 0..180; 0 when either vector is zero.
// atan2 keeps precision for nearly parallel vectors, where acos does not.
inline float angle(Vector3 from, Vector3 to) {
  constexpr float kRad2Deg = 57.29577951308232f;
  return std::atan2(cross(from, to).magnitude(), dot(from, to)) * kRad2Deg;
}

// Component-wise product.
constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

// Shortens v to maxLength if it is longer; a maxLength <= 0 gives zero.
inline Vector3 clampMagnitude(Vector3 v, float maxLength) {
  if (maxLength <= 0) return Vector3::zero();
  float sqr = v.sqrMagnitude();
  if (sqr <= maxLength * maxLength) return v;
  return v * (maxLength / std::sqrt(sqr));
}

// Steps from current toward target by at most maxDelta (length), never past it.
inline Vector3 moveTowards(Vector3 current, Vector3 target, float maxDelta) {
  Vector3 d = target - current;
  float dist = d.magnitude();
  if (dist <= maxDelta || dist == 0) return target;
  return current + d * (maxDelta / dist);
}

// Component of v along onNormal (any length); zero for a zero normal.
constexpr Vector3 project(Vector3 v, Vector3 onNormal) {
  float sqr = dot(onNormal, onNormal);
  if (sqr < 1e-15f) return Vector3::zero();
  return onNormal * (dot(v, onNormal) / sqr);
}
constexpr Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal) { return v - project(v, planeNormal); }

// Each component within eps.
inline bool approxEqual(Vector3 a, Vector3 b, float eps = 1e-4f) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

}  // namespace kestrel
