/*
 * Keeps a body's settings in plain fields and mirrors them into a Bullet body while entry_ is set.
 * OnEnable repairs the fields and hands the component to the physics state; OnDisable takes it
 * out. Setters check their argument where it is a number, store it and, apart from the two drags,
 * pass it on to Bullet. Forces and torques are checked, turned to world axes if relative, and then
 * mapped to a Bullet call by push.
 */
#include "platform/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_state.h"
#include "platform/physics/physics_world.h"

namespace kestrel {

// Reads the velocities through the accessors, so a copy of a body in the world starts with its
// live motion, not the stored fields. entry_ keeps its null default.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Rigidbody::~Rigidbody() = default;

// Returns the opposite of ok, so a caller can leave as soon as it gets true.
bool Rigidbody::refuse(bool ok, const char* what) const {
  if (ok) return false;
  Log::error("Rigidbody on '" + gameObject().name() + "': refused " + what);
  return true;
}

void Rigidbody::OnEnable() {
  // Scene files write the fields directly: put right what cannot work.
  if (refuse(mathf::isFinite(mass_) && mass_ > 0, "a mass that is not above 0; using 1")) mass_ = 1;
  if (refuse(mathf::isFinite(drag_) && drag_ >= 0, "a drag below 0; using 0")) drag_ = 0;
  if (refuse(mathf::isFinite(angularDrag_) && angularDrag_ >= 0, "an angularDrag below 0; using 0.05"))
    angularDrag_ = 0.05f;
  // Comes after the repairs, so the body is added with a usable mass and drags.
  detail::addBody(world().service<PhysicsWorld>().state(), *this);
}

void Rigidbody::OnDisable() {
  // This lookup can yield null, so disabling without a physics world does nothing.
  if (PhysicsWorld* physics = world().findService<PhysicsWorld>())
    detail::removeBody(physics->state(), *this);
}

void Rigidbody::setMass(float mass) {
  if (refuse(mathf::isFinite(mass) && mass > 0, "a mass that is not above 0")) return;
  mass_ = mass;
  if (entry_) detail::bodyChanged(world().service<PhysicsWorld>().state(), *entry_);
}

void Rigidbody::setDrag(float drag) {
  if (refuse(mathf::isFinite(drag) && drag >= 0, "a drag that is not a finite number >= 0")) return;
  drag_ = drag;
}

void Rigidbody::setAngularDrag(float drag) {
  if (refuse(mathf::isFinite(drag) && drag >= 0, "an angularDrag that is not a finite number >= 0")) return;
  angularDrag_ = drag;
}

void Rigidbody::setUseGravity(bool on) {
  if (on == useGravity_) return;
  useGravity_ = on;
  if (entry_) detail::bodyChanged(world().service<PhysicsWorld>().state(), *entry_);
}

void Rigidbody::setKinematic(bool on) {
  if (on == isKinematic_) return;
  isKinematic_ = on;
  if (entry_) detail::bodyChanged(world().service<PhysicsWorld>().state(), *entry_);
}

// Bullet's value wins while the body is in the world, since steps change it there; velocity_ may
// be older.
Vector3 Rigidbody::velocity() const {
  return entry_ ? detail::vectorFromBt(entry_->body->getLinearVelocity()) : velocity_;
}

Vector3 Rigidbody::angularVelocity() const {
  return entry_ ? detail::vectorFromBt(entry_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setVelocity(Vector3 v) {
  if (refuse(mathf::isFinite(v), "a non-finite velocity")) return;
  velocity_ = v;
  // A kinematic body follows its Transform, so only the field takes the value.
  if (entry_ && !isKinematic_) entry_->body->setLinearVelocity(detail::toBt(v));
}

void Rigidbody::setAngularVelocity(Vector3 w) {
  if (refuse(mathf::isFinite(w), "a non-finite angular velocity")) return;
  angularVelocity_ = w;
  if (entry_ && !isKinematic_) entry_->body->setAngularVelocity(detail::toBt(w));
}

void Rigidbody::push(Vector3 amount, ForceMode mode, bool torque) {
  // Out of the world or kinematic: nothing moves it by force.
  if (!entry_ || isKinematic_) return;
  btRigidBody& body = *entry_->body;
  const btVector3 v = detail::toBt(amount);
  if (!torque) {
    switch (mode) {
      case ForceMode::Force: body.applyCentralForce(v); break;
      // Bullet divides by the mass, so this cancels it: with mass 2 and amount 3 the force is 6
      // and the acceleration 3.
      case ForceMode::Acceleration: body.applyCentralForce(v * mass_); break;
      case ForceMode::Impulse: body.applyCentralImpulse(v); break;
      case ForceMode::VelocityChange: body.setLinearVelocity(body.getLinearVelocity() + v); break;
    }
    return;
  }
  switch (mode) {
    case ForceMode::Force: body.applyTorque(v); break;
    case ForceMode::Acceleration: {
      // The torque that gives this angular acceleration: I * a, in the body's frame.
      const btMatrix3x3& r = body.getWorldTransform().getBasis();
      const btVector3& inv = body.getInvInertiaDiagLocal();
      // The transpose of a rotation is its inverse: it takes the world vector into the body's
      // frame, where the inertia is diagonal.
      btVector3 local = r.transpose() * v;
      // Dividing by the inverse inertia multiplies by the inertia: 3 / 0.5 = 6. An inverse of 0
      // marks an axis that torque cannot turn; it gets 0 instead of a division by zero.
      for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
      body.applyTorque(r * local);
      break;
    }
    case ForceMode::Impulse: body.applyTorqueImpulse(v); break;
    case ForceMode::VelocityChange: body.setAngularVelocity(body.getAngularVelocity() + v); break;
  }
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
  if (!refuse(mathf::isFinite(force), "a non-finite force")) push(force, mode, false);
}

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
  if (!refuse(mathf::isFinite(torque), "a non-finite torque")) push(torque, mode, true);
}

void Rigidbody::addRelativeForce(Vector3 force, ForceMode mode) {
  if (refuse(mathf::isFinite(force), "a non-finite force")) return;
  // The rotation is read from the body, hence the entry_ test before push makes its own.
  if (entry_)
    push(detail::vectorFromBt(entry_->body->getWorldTransform().getBasis() * detail::toBt(force)), mode,
         false);
}

void Rigidbody::addRelativeTorque(Vector3 torque, ForceMode mode) {
  if (refuse(mathf::isFinite(torque), "a non-finite torque")) return;
  if (entry_)
    push(detail::vectorFromBt(entry_->body->getWorldTransform().getBasis() * detail::toBt(torque)), mode,
         true);
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& b) {
  // A mass of exactly 0 meets this bound, but OnEnable replaces it with 1.
  b.field<&Rigidbody::mass_>("mass").atLeast(0);
  b.field<&Rigidbody::drag_>("drag").atLeast(0);
  b.field<&Rigidbody::angularDrag_>("angularDrag").atLeast(0);
  b.field<&Rigidbody::useGravity_>("useGravity");
  b.field<&Rigidbody::isKinematic_>("isKinematic");
}

}  // namespace kestrel
