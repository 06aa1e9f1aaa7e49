#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/broadphase.h"
#include "platform/physics/physics_state.h"

namespace kestrel {
namespace detail {
namespace {

const BodyEntry* ownerOf(const btBroadphaseProxy* proxy) {
  const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o->getUserIndex() == kTagBody) return static_cast<const BodyEntry*>(o->getUserPointer());
  return static_cast<const ColliderEntry*>(o->getUserPointer())->body;
}

// A solid height field, which a kinematic body's solid parts can neither
// push nor report (contact messages need a dynamic side).
bool surfaceIgnores(const btBroadphaseProxy* surface, const btBroadphaseProxy* other) {
  const auto* s = static_cast<const btCollisionObject*>(surface->m_clientObject);
  const auto* o = static_cast<const btCollisionObject*>(other->m_clientObject);
  if (s->getUserIndex() != kTagCollider || o->getUserIndex() != kTagBody) return false;
  const auto* e = static_cast<const ColliderEntry*>(s->getUserPointer());
  return e->surface && !e->trigger && static_cast<const BodyEntry*>(o->getUserPointer())->rb->isKinematic();
}

// Bullet's group test, and a body's triggers never pair with the body itself.
// Ground units are kinematic bodies standing on a height field: their pairs
// with it would cost a triangle test every step and give nothing.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    if (surfaceIgnores(p0, p1) || surfaceIgnores(p1, p0)) return false;
    const BodyEntry* owner = ownerOf(p0);
    return !owner || owner != ownerOf(p1);
  }
};

}  // namespace

PhysicsState::PhysicsState(World& w) : world(w) {
  config = new btDefaultCollisionConfiguration();
  dispatcher = new btCollisionDispatcher(config);
  broadphase = new Broadphase();
  solver = new btSequentialImpulseConstraintSolver();
  dynamics = new btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config);
  dynamics->setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
  // Statics sleep and are updated by us when they move; only the rest is
  // recomputed by Bullet each step.
  dynamics->setForceUpdateAllAabbs(false);
  pairFilter = new PairFilter();
  broadphase->getOverlappingPairCache()->setOverlapFilterCallback(pairFilter);
}

PhysicsState::~PhysicsState() {
  // Normally empty by now: the world's objects leave before its services go.
  for (auto& b : bodies) {
    dynamics->removeRigidBody(b->body);
    delete b->body;
    delete b->compound;
  }
  for (auto& e : colliders) {
    if (e->own) dynamics->removeCollisionObject(e->own);
    delete e->own;
    delete e->shape;
  }
  delete dynamics;
  delete solver;
  delete broadphase;
  delete dispatcher;
  delete config;
  delete pairFilter;
}

}  // namespace detail

PhysicsWorld::PhysicsWorld(World& world)
    : WorldService(world), state_(std::make_unique<detail::PhysicsState>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::physicsStep(float step) {
  detail::PhysicsState& s = *state_;
  detail::syncAll(s);
  for (auto& b : s.bodies)
    if (!b->rb->isKinematic()) b->velocityBefore = detail::vectorFromBt(b->body->getLinearVelocity());
  // Our loop owns the fixed step: one Bullet step of exactly `step`, no
  // accumulator and no interpolation on Bullet's side.
  s.dynamics->stepSimulation(step, 0, step);
  detail::settleStatics(s);
  ++s.steps;
  detail::writeBack(s, step);
  detail::collectContacts(s);
  detail::dispatchContacts(s);
}

void PhysicsWorld::objectDestroyed(GameObject& object) {
  // Its components left in OnDisable; this catches any that did not.
  for (const auto& c : object.components()) {
    if (auto* collider = dynamic_cast<Collider*>(c.get())) detail::removeCollider(*state_, *collider);
    if (auto* rb = dynamic_cast<Rigidbody*>(c.get())) detail::removeBody(*state_, *rb);
  }
}

btCollisionWorld* PhysicsWorld::bulletWorld() { return state_->dynamics; }

void PhysicsWorld::syncPoses() { detail::syncAll(*state_); }

}  // namespace kestrel
