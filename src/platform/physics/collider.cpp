/*
 * Keeps a collider's settings and its place in the physics world in step. Enabling checks the
 * settings and then registers the collider; disabling takes it out. Accepted setting changes end
 * in shapeChanged, which reaches the physics world only while entry_ is set. The box and bounds
 * are computed from the transform on request, so they don't depend on being registered.
 */
#include "platform/physics/collider.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_state.h"
#include "platform/physics/physics_world.h"

namespace kestrel {

// entry_ keeps its null default, so the copy never claims the original's place in the physics
// world.
Collider::Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}

Collider::~Collider() = default;

void Collider::OnEnable() {
  checkSettings();
  detail::addCollider(world().service<PhysicsWorld>().state(), *this);
}

void Collider::OnDisable() {
  // findService may yield null, and then there is no physics world to leave.
  if (PhysicsWorld* physics = world().findService<PhysicsWorld>())
    detail::removeCollider(physics->state(), *this);
}

void Collider::setTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  shapeChanged();
}

void Collider::shapeChanged() {
  if (entry_) detail::colliderChanged(world().service<PhysicsWorld>().state(), *this);
}

Rigidbody* Collider::attachedRigidbody() const { return entry_ && entry_->body ? entry_->body->rb : nullptr; }

Bounds Collider::bounds() const {
  const OrientedBox box = worldBox();
  return {box.center, box.aabbHalf()};
}

bool Collider::refuse(bool finite, const char* what) const {
  if (finite) return false;
  Log::error(std::string(type().name) + " on '" + gameObject().name() + "': refused a non-finite " + what);
  return true;
}

// ---- BoxCollider ------------------------------------------------------------------

void BoxCollider::setSize(Vector3 size) {
  if (refuse(mathf::isFinite(size), "size")) return;
  size_ = size;
  shapeChanged();
}

void BoxCollider::setCenter(Vector3 center) {
  if (refuse(mathf::isFinite(center), "center")) return;
  center_ = center;
  shapeChanged();
}

// Writes the fields without shapeChanged, because OnEnable registers the collider right after
// this. A non-finite size becomes a unit cube.
void BoxCollider::checkSettings() {
  // Scene files write the fields directly.
  if (refuse(mathf::isFinite(size_), "size")) size_ = Vector3::one();
  if (refuse(mathf::isFinite(center_), "center")) center_ = Vector3::zero();
}

OrientedBox BoxCollider::worldBox() const {
  const Transform& t = transform();
  // A size of (2, 2, 2) under a lossy scale of (1, -3, 1) gives half extents of (1, 3, 1).
  return OrientedBox::fromLocal(t.position(), t.rotation(), t.lossyScale(), size_, center_);
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& b) {
  b.field<&BoxCollider::isTrigger_>("isTrigger");
  b.field<&BoxCollider::size_>("size").atLeast(0);
  b.field<&BoxCollider::center_>("center");
}

}  // namespace kestrel
