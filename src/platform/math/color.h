#pragma once
// Linear RGBA color, each channel nominally 0..1 (not clamped: HDR values and
// tints above 1 are allowed). The default is opaque white.

namespace kestrel {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  // Channel-wise product (tinting).
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Exact comparison.
  constexpr bool operator==(const Color&) const = default;
};

constexpr Color lerpUnclamped(Color a, Color b, float t) { return a + (b - a) * t; }
// t is clamped to [0, 1].
constexpr Color lerp(Color a, Color b, float t) {
  return lerpUnclamped(a, b, t < 0 ? 0.0f : (t > 1 ? 1.0f : t));
}

}  // namespace kestrel
