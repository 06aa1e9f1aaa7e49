#pragma once
// Colliders give an object a shape in the physics world.
//
// A collider on an object that has a Rigidbody, or on a child of one, is a
// part of that body and moves with it. Any other collider is static: it stays
// where its transform puts it, and the physics world follows when the
// transform is moved (see PhysicsWorld for when moves are picked up).
//
// A collider takes part while it is enabled and its object is active;
// disabling either takes it out of the world (touching pairs end then, see
// PhysicsWorld), enabling brings it back.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/math/vector3.h"
#include "platform/physics/box_math.h"

namespace kestrel {

class Rigidbody;
namespace detail {
struct ColliderEntry;
struct PhysicsAccess;
}  // namespace detail

// A world-aligned box.
struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
};

class Collider : public Component {
  KESTREL_COMPONENT(Collider)
 public:
  Collider() = default;
  Collider(const Collider& other);  // same settings, not in any world yet
  ~Collider() override;

  // A trigger reports overlaps (OnTriggerEnter/Exit) and blocks nothing.
  // Queries see triggers unless they pass QueryTriggers::Ignore.
  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);

  // The body this collider is a part of, while it is in the physics world;
  // null for a static collider or one that is out of the world.
  Rigidbody* attachedRigidbody() const;

  // The world-aligned box around the collider as its transform places it now.
  Bounds bounds() const;
  // The collider's shape in world space, as its transform places it now.
  virtual OrientedBox worldBox() const = 0;

  void OnEnable();
  void OnDisable();

 protected:
  // Subclasses call this when a setting that changes the shape changed.
  void shapeChanged();
  // One error line when !finite; returns true (refused) then.
  bool refuse(bool finite, const char* what) const;
  // Puts right what a scene file may have set wrong, before entering the world.
  virtual void checkSettings() {}

  bool isTrigger_ = false;

 private:
  friend struct detail::PhysicsAccess;
  detail::ColliderEntry* entry_ = nullptr;  // set while in the physics world
};

class BoxCollider : public Collider {
  KESTREL_COMPONENT(BoxCollider)
 public:
  // Both in the object's local frame, scaled by its lossy scale. A negative
  // size counts as its magnitude; a non-finite value is refused.
  Vector3 size() const { return size_; }
  void setSize(Vector3 size);
  Vector3 center() const { return center_; }
  void setCenter(Vector3 center);

  OrientedBox worldBox() const override;

  static void describe(TypeBuilder<BoxCollider>& b);

 protected:
  void checkSettings() override;

 private:
  Vector3 size_{1, 1, 1};
  Vector3 center_;
};

}  // namespace kestrel
