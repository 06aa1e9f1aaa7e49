#pragma once
// A rigid body: the physics world moves its object by forces, gravity and
// contacts, and writes the pose to the object's Transform after every step.
// Its shape is the colliders on its object and on the object's children.
//
// Moving the object's Transform from game code teleports the body there
// before the next step (velocities are kept). A kinematic body is not moved
// by the world: it follows its Transform and pushes dynamic bodies aside.
//
// Units: metres, seconds, kilograms; angular velocity in radians per second.
// Non-finite arguments and a mass of 0 or less are refused with an error line
// and change nothing.

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace kestrel {

namespace detail {
struct BodyEntry;
struct PhysicsAccess;
}  // namespace detail

enum class ForceMode {
  Force,           // continuous force, newtons: acceleration = F / mass over the step
  Acceleration,    // continuous acceleration, whatever the mass
  Impulse,         // instant change of momentum: velocity += F / mass
  VelocityChange,  // instant change of velocity, whatever the mass
};

class Rigidbody : public Component {
  KESTREL_COMPONENT(Rigidbody)
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);  // same settings, not in any world yet
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  // Each step velocity *= 1 / (1 + drag * step); angularDrag does the same to
  // the angular velocity. 0 for none; negative values are refused.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool on);

  Vector3 velocity() const;
  void setVelocity(Vector3 v);
  Vector3 angularVelocity() const;
  void setAngularVelocity(Vector3 w);

  // World frame; forces and torques act during the next step only. A body
  // that is kinematic or out of the world (disabled) ignores them.
  void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
  // In the object's local frame (forward is +z).
  void addRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

  void OnEnable();
  void OnDisable();

  static void describe(TypeBuilder<Rigidbody>& b);

 private:
  friend struct detail::PhysicsAccess;
  bool refuse(bool finite, const char* what) const;
  void push(Vector3 amount, ForceMode mode, bool torque);

  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  // Kept while the body is out of the world, handed over when it enters.
  Vector3 velocity_;
  Vector3 angularVelocity_;
  detail::BodyEntry* entry_ = nullptr;  // set while in the physics world
};

}  // namespace kestrel
