#pragma once
// What a contact message carries. The receiving component learns about the
// other side: its collider, object and body, where they touch and how fast
// they met.

#include <vector>

#include "platform/math/vector3.h"

namespace kestrel {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
  Vector3 point;   // world position, midway between the two surfaces
  Vector3 normal;  // unit, pointing from the other collider toward the receiving one
};

struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to; null for a static one
  std::vector<ContactPoint> contacts;
  // The other side's velocity minus the receiver's, as they were before the
  // step in which they touched (so a landing reads as the impact speed).
  Vector3 relativeVelocity;
};

}  // namespace kestrel
