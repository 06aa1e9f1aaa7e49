#pragma once
// Small physics scenes: boxes, bodies, and a probe component that writes the
// contact and trigger messages its object receives into a shared list.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "support/world_fixture.h"

namespace kestrel::test {

inline std::vector<std::string>& messages() {
  static std::vector<std::string> list;
  return list;
}

// Records "<receiver> <Callback> <other collider's object>".
class Probe : public Component {
  KESTREL_COMPONENT(Probe)
 public:
  void OnCollisionEnter(const Collision& c) {
    note("CollisionEnter", *c.gameObject);
    lastEnter = c;
    if (onEnter) onEnter(c);
  }
  void OnCollisionExit(const Collision& c) {
    note("CollisionExit", *c.gameObject);
    lastExit = c;
  }
  void OnTriggerEnter(Collider& c) {
    note("TriggerEnter", c.gameObject());
    if (onTriggerEnter) onTriggerEnter(c);
  }
  void OnTriggerExit(Collider& c) {
    note("TriggerExit", c.gameObject());
    if (onTriggerExit) onTriggerExit(c);
  }

  Collision lastEnter, lastExit;
  std::function<void(const Collision&)> onEnter;
  std::function<void(Collider&)> onTriggerEnter, onTriggerExit;

 private:
  void note(const char* what, const GameObject& other) {
    messages().push_back(gameObject().name() + " " + what + " " + other.name());
  }
};

class PhysicsTest : public WorldTest {
 protected:
  static constexpr float kStep = 0.02f;  // the world's default fixed step

  void SetUp() override { messages().clear(); }

  // A box collider on a new object placed at `position` (world).
  BoxCollider& box(const std::string& name, Vector3 position, Vector3 size = Vector3::one(),
                   Transform* parent = nullptr) {
    GameObject& g = world.createObject(name, parent);
    g.transform().setPosition(position);
    BoxCollider& c = g.addComponent<BoxCollider>();
    c.setSize(size);
    return c;
  }
  Rigidbody& body(GameObject& g, float mass = 1, bool gravity = true) {
    Rigidbody& rb = g.addComponent<Rigidbody>();
    rb.setMass(mass);
    rb.setUseGravity(gravity);
    return rb;
  }
  // One frame of exactly one physics step.
  void physicsSteps(int steps = 1) { step(steps, kStep); }
  int count(const std::string& message) const {
    int n = 0;
    for (const auto& m : messages()) n += m == message;
    return n;
  }
};

}  // namespace kestrel::test
