#include "platform/math/quaternion.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace kestrel {
namespace {

// Wraps degrees into [0, 360); rounding of tiny negatives can land on 360.
float wrap360(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  float f = static_cast<float>(d);
  return f >= 360.0f ? 0.0f : f;
}

// Quaternion of the rotation matrix with columns right, up, forward
// (orthonormal). Picks the largest diagonal term to stay well conditioned.
Quaternion fromBasis(Vector3 r, Vector3 u, Vector3 f) {
  float m00 = r.x, m10 = r.y, m20 = r.z;
  float m01 = u.x, m11 = u.y, m21 = u.z;
  float m02 = f.x, m12 = f.y, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

}  // namespace

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n == Vector3::zero()) return identity();
  float half = degrees * mathf::kDeg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::euler(float pitchX, float yawY, float rollZ) {
  return angleAxis(yawY, Vector3::up()) * angleAxis(pitchX, Vector3::right()) *
         angleAxis(rollZ, Vector3::forward());
}

Vector3 Quaternion::eulerAngles() const {
  // Rows of R = Ry * Rx * Rz that isolate the three angles:
  //   R12 = -sin(pitch); R02, R22 = sin(yaw), cos(yaw) times cos(pitch);
  //   R10, R11 = sin(roll), cos(roll) times cos(pitch).
  // Near pitch +-90 yaw and roll are each noisy but their errors cancel in
  // the rebuilt rotation, so they are only merged once cos(pitch) is at float
  // noise level; a larger cut-off visibly misplaces nearly vertical rotations.
  double qx = x, qy = y, qz = z, qw = w;
  double n = qx * qx + qy * qy + qz * qz + qw * qw;
  if (n == 0) return Vector3::zero();
  double s = 2.0 / n;
  double r02 = s * (qx * qz + qy * qw), r22 = 1 - s * (qx * qx + qy * qy);
  double r10 = s * (qx * qy + qz * qw), r11 = 1 - s * (qx * qx + qz * qz);
  double r12 = s * (qy * qz - qx * qw);
  double cosPitch = std::sqrt(r10 * r10 + r11 * r11);
  double pitch = std::atan2(-r12, cosPitch);
  double yaw, roll;
  if (cosPitch > 1e-7) {
    yaw = std::atan2(r02, r22);
    roll = std::atan2(r10, r11);
  } else {
    // Gimbal lock: only yaw - roll (pitch up) or yaw + roll (pitch down) is
    // defined; R00 and R01 hold its cosine and sine.
    double r00 = 1 - s * (qy * qy + qz * qz), r01 = s * (qx * qy - qz * qw);
    yaw = r12 < 0 ? std::atan2(r01, r00) : std::atan2(-r01, r00);
    roll = 0;
  }
  constexpr double kToDeg = 180.0 / 3.14159265358979323846;
  return {wrap360(pitch * kToDeg), wrap360(yaw * kToDeg), wrap360(roll * kToDeg)};
}

Quaternion Quaternion::normalized() const {
  float n = std::sqrt(dot(*this, *this));
  if (n < 1e-12f) return identity();
  return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::inverse() const {
  float n = dot(*this, *this);
  if (n == 0) return identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f == Vector3::zero()) return identity();
  Vector3 r = cross(up, f).normalized();
  if (r == Vector3::zero()) {
    // Looking along up (or up is zero). Straight down or up, keep the up a
    // pure pitch would give: forward when looking down, back when looking up.
    Vector3 alt = Vector3::up();
    if (std::fabs(f.z) < 0.9f) alt = dot(f, up) > 0 ? Vector3::back() : Vector3::forward();
    r = cross(alt, f).normalized();
  }
  return fromBasis(r, cross(f, r), f);
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a == Vector3::zero() || b == Vector3::zero()) return identity();
  float d = dot(a, b);
  if (d < -0.999999f) {
    Vector3 axis = cross(a, Vector3::right());
    if (axis.sqrMagnitude() < 1e-6f) axis = cross(a, Vector3::up());
    axis = axis.normalized();
    return {axis.x, axis.y, axis.z, 0};
  }
  // Half-way quaternion: (a x b, 1 + a.b) normalizes to the shortest arc.
  Vector3 c = cross(a, b);
  return Quaternion(c.x, c.y, c.z, 1.0f + d).normalized();
}

float angle(Quaternion a, Quaternion b) {
  // The angle of the relative rotation; atan2 stays exact for tiny angles.
  Quaternion r = a.inverse() * b;
  float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * std::atan2(s, std::fabs(r.w)) * mathf::kRad2Deg;
}

Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t) {
  float c = dot(a, b);
  if (c < 0) {  // the shorter way round
    b = {-b.x, -b.y, -b.z, -b.w};
    c = -c;
  }
  float wa, wb;
  if (c > 0.9995f) {
    // Nearly equal: sin(theta) is too small to divide by; a straight line is exact enough.
    wa = 1.0f - t;
    wb = t;
  } else {
    float theta = std::acos(c);
    float sinTheta = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  return Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w)
      .normalized();
}

Quaternion slerp(Quaternion a, Quaternion b, float t) { return slerpUnclamped(a, b, mathf::clamp01(t)); }

Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float total = angle(from, to);
  if (total == 0) return to;
  return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / total));
}

bool approxEqual(Quaternion a, Quaternion b, float eps) {
  auto close = [eps](Quaternion p, Quaternion q, float sign) {
    return std::fabs(p.x - sign * q.x) <= eps && std::fabs(p.y - sign * q.y) <= eps &&
           std::fabs(p.z - sign * q.z) <= eps && std::fabs(p.w - sign * q.w) <= eps;
  };
  return close(a, b, 1.0f) || close(a, b, -1.0f);
}

}  // namespace kestrel
