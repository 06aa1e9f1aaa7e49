// Colliders and bodies entering and leaving the physics world, and where each
// collider lives in Bullet: a collision object of its own (statics, and a
// body's triggers, which follow the body) or a part of its body's compound.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_state.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"

namespace kestrel::detail {
namespace {

// A box flattened to zero on one axis gets kMinHalfExtent there and keeps its other half extents.
Vector3 clampedHalf(Vector3 h) {
  return Vector3(std::max(h.x, kMinHalfExtent), std::max(h.y, kMinHalfExtent), std::max(h.z, kMinHalfExtent));
}

btTransform ownPose(const ColliderEntry& e) { return btTransform(toBt(e.box.rotation), toBt(e.box.center)); }

TerrainCollider& terrainOf(const ColliderEntry& e) { return static_cast<TerrainCollider&>(*e.collider); }

// A surface's field is made from heights the collider keeps; the old field
// is gone before they change.
void makeSurface(ColliderEntry& e) {
  TerrainCollider& t = terrainOf(e);
  t.rebuild();
  readPose(e);  // the box follows the new heights
  const HeightGrid& g = t.grid();
  static const float kFlat[4] = {0, 0, 0, 0};
  const bool empty = g.empty();
  // Two by two vertices at least: an empty grid is one flat cell of no size.
  const int sticks = empty ? 2 : g.cells + 1;
  auto* field = new btHeightfieldTerrainShape(sticks, sticks, empty ? kFlat : g.heights.data(), g.minHeight,
                                              g.maxHeight, 1, true);  // cut along x = z, as drawn
  const float cell = empty ? kMinHalfExtent : g.cellSize;
  field->setLocalScaling(btVector3(cell, 1, cell));
  field->buildAccelerator();
  e.shape = field;
}

void makeShape(ColliderEntry& e) {
  delete e.shape;
  e.shape = nullptr;
  if (e.surface) {
    makeSurface(e);
    return;
  }
  e.shapeHalf = clampedHalf(e.box.half);
  e.shape = new btBoxShape(toBt(e.shapeHalf));
}

// A static among Bullet's moving leaves, found by rays through Bullet.
void wait(PhysicsState& s, ColliderEntry& e) {
  if (e.waitingSlot >= 0) return;
  e.waitingSlot = static_cast<int32_t>(s.waiting.size());
  s.waiting.push_back(&e);
}

void stopWaiting(PhysicsState& s, ColliderEntry& e) {
  if (e.waitingSlot < 0) return;
  ColliderEntry* last = s.waiting.back();
  s.waiting[static_cast<size_t>(e.waitingSlot)] = last;
  last->waitingSlot = e.waitingSlot;
  s.waiting.pop_back();
  e.waitingSlot = -1;
}

bool settled(const btCollisionObject& o) {
  const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
  return proxy && proxy->stage == btDbvtBroadphase::STAGECOUNT;
}

// Rays test the box Bullet's tree holds for the leaf, so that they test
// exactly the colliders Bullet's own walk would.
void gridInsert(PhysicsState& s, ColliderEntry& e) {
  const btDbvtVolume& v = static_cast<const btDbvtProxy*>(e.own->getBroadphaseHandle())->leaf->volume;
  const btVector3 min = v.Mins(), max = v.Maxs();
  // The cells reach a little further, against rounding in the walk over them.
  const btVector3 size = max.absolute() + min.absolute();
  const float reach = 0.01f + 1e-5f * std::max({size.x(), size.y(), size.z()});
  s.statics.insert(e, vectorFromBt(min), vectorFromBt(max), reach, e.surface);
}

void addOwnObject(PhysicsState& s, ColliderEntry& e) {
  if (shapeStale(e)) makeShape(e);
  auto* o = new btCollisionObject();
  o->setCollisionShape(e.shape);
  o->setWorldTransform(ownPose(e));
  o->setUserPointer(&e);
  o->setUserIndex(kTagCollider);
  int flags = e.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  if (e.body) {
    // A body's trigger: moved by us after every step, so Bullet updates its
    // bounds and pairs it like a moving object.
    o->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    o->setActivationState(DISABLE_DEACTIVATION);
    s.dynamics->addCollisionObject(o, kGroupMoving, kGroupMoving | kGroupStatic);
  } else {
    // Static: asleep, so Bullet never recomputes its bounds on its own (we
    // do when its Transform moves) and never pairs it with other statics.
    o->setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
    o->setActivationState(ISLAND_SLEEPING);
    s.dynamics->addCollisionObject(o, kGroupStatic, kGroupMoving);
  }
  e.own = o;
  if (!e.body) wait(s, e);  // a new leaf starts among the moving ones
}

void removeOwnObject(PhysicsState& s, ColliderEntry& e) {
  if (!e.own) return;
  s.statics.remove(e);
  stopWaiting(s, e);
  s.dynamics->removeCollisionObject(e.own);
  delete e.own;
  e.own = nullptr;
}

void updateMass(BodyEntry& b) {
  const Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  if (rb.isKinematic()) {
    // A zero mass makes Bullet raise its static flag, so this must come before the flags are
    // rewritten below.
    body.setMassProps(0, btVector3(0, 0, 0));
    // Kinematic, not static: Bullet then derives its velocity from how its
    // pose changed, which is what pushes dynamic bodies along.
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                           btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    const float m = rb.mass();
    btVector3 inertia(m / 6, m / 6, m / 6);  // a unit cube, for a body without solid parts
    if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(m, inertia);
    // Bullet turns a zero inertia into a zero inverse, which would lock rotation about that axis.
    // The floor prevents that: a mass of 2 gets at least 0.0002 on each axis.
    for (int i = 0; i < 3; ++i) inertia[i] = std::max(inertia[i], m * 1e-4f);
    body.setCollisionFlags(body.getCollisionFlags() &
                           ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT));
    body.setMassProps(m, inertia);
  }
  body.updateInertiaTensor();
  const bool falls = rb.useGravity() && !rb.isKinematic();
  // Bullet stores gravity as a force computed from the current mass, so this has to follow
  // setMassProps.
  body.setGravity(btVector3(0, falls ? PhysicsWorld::kGravity : 0, 0));
}

// Frees the collision algorithms cached for the object's pairs, as they were built for its former
// shape. An object without a proxy is not in the broadphase and has no pairs.
void cleanPairs(PhysicsState& s, btCollisionObject& o) {
  if (btBroadphaseProxy* proxy = o.getBroadphaseHandle())
    s.broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, s.dispatcher);
}

template <class T>
void eraseValue(std::vector<T*>& list, T* value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// Another collider of the object is in the world.
bool hasEntries(GameObject& object) {
  for (const auto& c : object.components())
    if (auto* collider = dynamic_cast<Collider*>(c.get()); collider && PhysicsAccess::entry(*collider))
      return true;
  return false;
}

}  // namespace

void applyLayerChanges(PhysicsState& s) {
  // Handlers run by nothing here, so the log does not grow under the loop.
  for (GameObject* object : s.layerChanges) {
    const uint32_t bit = Layers::maskOf(object->layer());
    for (const auto& c : object->components()) {
      auto* collider = dynamic_cast<Collider*>(c.get());
      ColliderEntry* e = collider ? PhysicsAccess::entry(*collider) : nullptr;
      if (!e || e->layerBit == bit) continue;
      e->layerBit = bit;
      s.statics.refilter(*e);
    }
  }
  s.layerChanges.clear();
}

bool shapeStale(const ColliderEntry& e) {
  if (e.surface) return !e.shape || terrainOf(e).stale();
  return !e.shape || !approxEqual(clampedHalf(e.box.half), e.shapeHalf, 1e-6f);
}

const HeightGrid& gridOf(const ColliderEntry& e) { return terrainOf(e).grid(); }

// The version is stored with the box, so it names the pose the box was computed from.
void readPose(ColliderEntry& e) {
  e.box = e.collider->worldBox();
  e.poseVersion = e.transform->poseVersion();
}

// Needs e.body set and e.box up to date. With an unrotated body at (10, 0, 0), a box centred on
// (12, 1, 0) gets the local position (2, 1, 0).
void readLocal(ColliderEntry& e) {
  const Quaternion inverse = e.body->transform->rotation().inverse();
  e.localPosition = inverse * (e.box.center - e.body->transform->position());
  e.localRotation = inverse * e.box.rotation;
}

void reshapeOwn(PhysicsState& s, ColliderEntry& e) {
  if (e.surface) {
    // Out of Bullet while its heights are made again.
    removeOwnObject(s, e);
    addOwnObject(s, e);
    return;
  }
  btCollisionShape* old = e.shape;
  e.shape = nullptr;
  makeShape(e);
  e.own->setCollisionShape(e.shape);
  cleanPairs(s, *e.own);
  delete old;
}

void moveOwn(PhysicsState& s, ColliderEntry& e) {
  if (shapeStale(e)) reshapeOwn(s, e);
  e.own->setWorldTransform(ownPose(e));
  s.dynamics->updateSingleAabb(e.own);
  if (!e.body && s.statics.holds(e)) {
    s.statics.remove(e);
    // Bullet takes a moved leaf back among the moving ones.
    if (settled(*e.own)) {
      gridInsert(s, e);
    } else {
      wait(s, e);
    }
  }
}

void settleStatics(PhysicsState& s) {
  // Cells for all that settle now at once (a level's scenery, after its first steps).
  bool any = false;
  btVector3 low(0, 0, 0), high(0, 0, 0);
  for (const ColliderEntry* e : s.waiting) {
    if (e->surface || !settled(*e->own)) continue;
    const btDbvtVolume& v = static_cast<const btDbvtProxy*>(e->own->getBroadphaseHandle())->leaf->volume;
    if (!any) {
      low = v.Mins();
      high = v.Maxs();
      any = true;
    }
    low.setMin(v.Mins());
    high.setMax(v.Maxs());
  }
  if (any) s.statics.reserve(vectorFromBt(low), vectorFromBt(high));
  for (size_t i = 0; i < s.waiting.size();) {
    ColliderEntry& e = *s.waiting[i];
    if (!settled(*e.own)) {
      ++i;
      continue;
    }
    stopWaiting(s, e);  // the last one takes slot i
    gridInsert(s, e);
  }
  s.movingSettled = false;
  for (const auto& b : s.bodies) {
    s.movingSettled = s.movingSettled || settled(*b->body);
    for (const ColliderEntry* p : b->parts) s.movingSettled = s.movingSettled || (p->own && settled(*p->own));
  }
}

ColliderEntry* findEntry(PhysicsState& s, uint64_t serial) {
  auto it = s.bySerial.find(serial);
  return it == s.bySerial.end() ? nullptr : it->second;
}

bool isDynamic(const ColliderEntry& e) { return e.body && !e.body->rb->isKinematic(); }

Side sideOf(const ColliderEntry& e) {
  Side side;
  side.collider = e.collider;
  side.object = e.object;
  if (e.body) {
    side.rb = e.body->rb;
    side.bodyObject = e.body->object;
    side.velocity = e.body->velocityBefore;
  }
  return side;
}

// Walks from the object itself toward the root, and the nearest registered Rigidbody wins. One
// without an entry is passed over, so the collider may go to a body further up; null means it is
// static.
BodyEntry* findOwner(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent())
    if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>(); rb && PhysicsAccess::entry(*rb))
      return PhysicsAccess::entry(*rb);
  return nullptr;
}

// Refills the compound so that a child's index there equals its index in b.solid and its `part`.
// Parts A, T, B with T a trigger give A 0, T -1 and B 1.
void rebuildParts(PhysicsState& s, BodyEntry& b) {
  btCompoundShape& compound = *b.compound;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  b.solid.clear();
  for (ColliderEntry* p : b.parts) {
    if (p->trigger) {
      p->part = -1;
      continue;
    }
    if (shapeStale(*p)) makeShape(*p);  // no longer referenced by the compound
    p->part = static_cast<int>(b.solid.size());
    compound.addChildShape(btTransform(toBt(p->localRotation), toBt(p->localPosition)), p->shape);
    b.solid.push_back(p);
  }
  // Comes after the refill because the inertia is computed from the compound's children.
  updateMass(b);
  // While addBody is still setting up, the body has no proxy, so there are no bounds or pairs to
  // refresh.
  if (b.body->getBroadphaseHandle()) {
    s.dynamics->updateSingleAabb(b.body);
    cleanPairs(s, *b.body);
  }
}

// Leaves e with neither body nor collision object, but keeps its shape. Only a solid part costs a
// rebuild, after which the compound no longer refers to that shape and it can be replaced or
// deleted.
void detach(PhysicsState& s, ColliderEntry& e) {
  removeOwnObject(s, e);
  BodyEntry* b = e.body;
  if (!b) return;
  eraseValue(b->parts, &e);
  e.body = nullptr;
  const bool wasPart = e.part >= 0;
  e.part = -1;
  if (wasPart) rebuildParts(s, *b);
}

// Expects a detached entry with a fresh box. Passing false for `rebuild` leaves a solid part out
// of the compound until the caller runs rebuildParts, which lets addBody gather many parts and
// rebuild once.
void attach(PhysicsState& s, ColliderEntry& e, BodyEntry* owner, bool rebuild) {
  e.body = owner;
  if (!owner) {
    addOwnObject(s, e);
    return;
  }
  // Parts stay sorted by serial whatever order they arrive in: 5 joining 3 and 8 gives 3, 5, 8.
  auto at =
      std::lower_bound(owner->parts.begin(), owner->parts.end(), &e,
                       [](const ColliderEntry* x, const ColliderEntry* y) { return x->serial < y->serial; });
  owner->parts.insert(at, &e);
  readLocal(e);
  if (e.trigger) {
    addOwnObject(s, e);
  } else if (rebuild) {
    rebuildParts(s, *owner);
  }
}

// ---- colliders -----------------------------------------------------------------

void addCollider(PhysicsState& s, Collider& c) {
  if (PhysicsAccess::entry(c)) return;
  auto owned = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *owned;
  e.collider = &c;
  e.object = &c.gameObject();
  e.transform = &e.object->transform();
  e.serial = s.nextSerial++;
  e.trigger = c.isTrigger();
  e.surface = dynamic_cast<TerrainCollider*>(&c) != nullptr;
  e.layerBit = Layers::maskOf(e.object->layer());
  e.object->setLayerLog(&s.layerChanges);
  e.slot = s.colliders.size();
  readPose(e);
  PhysicsAccess::entry(c) = &e;
  s.bySerial.emplace(e.serial, &e);
  s.colliders.push_back(std::move(owned));
  if (e.surface) s.surfaces.push_back(&e);
  BodyEntry* owner = findOwner(*e.object);
  if (owner && e.surface) {
    Log::error("TerrainCollider on '" + e.object->name() +
               "': a height field cannot move with a body; kept static");
    owner = nullptr;
  }
  attach(s, e, owner, true);
  mirror(s, e);
}

void removeCollider(PhysicsState& s, Collider& c) {
  ColliderEntry*& slotRef = PhysicsAccess::entry(c);
  ColliderEntry* e = slotRef;
  if (!e) return;
  slotRef = nullptr;
  const Side leaving = sideOf(*e);
  const uint64_t serial = e->serial;
  detach(s, *e);
  unmirror(s, *e);
  s.bySerial.erase(serial);
  if (!hasEntries(*e->object)) {
    e->object->setLayerLog(nullptr);
    std::erase(s.layerChanges, e->object);
  }
  if (e->surface) std::erase(s.surfaces, e);
  delete e->shape;
  // Swap-remove: the order of this list is never observable.
  const size_t slot = e->slot;
  if (slot + 1 != s.colliders.size()) {
    std::swap(s.colliders[slot], s.colliders.back());
    s.colliders[slot]->slot = slot;
  }
  s.colliders.pop_back();  // frees the entry
  // Messages last: handlers see a world that no longer has it.
  endPairsOf(s, serial, leaving);
}

// Detaches and reattaches under the same owner. The serial stays and no pair is ended here; a
// changed trigger flag moves a body's collider between the compound and an object of its own.
void colliderChanged(PhysicsState& s, Collider& c) {
  ColliderEntry* e = PhysicsAccess::entry(c);
  if (!e) return;
  BodyEntry* owner = e->body;
  detach(s, *e);
  e->trigger = c.isTrigger();
  readPose(*e);
  attach(s, *e, owner, true);
}

// ---- bodies ----------------------------------------------------------------------

void addBody(PhysicsState& s, Rigidbody& rb) {
  if (PhysicsAccess::entry(rb)) return;
  auto owned = std::make_unique<BodyEntry>();
  BodyEntry& b = *owned;
  b.rb = &rb;
  b.object = &rb.gameObject();
  b.transform = &b.object->transform();
  b.compound = new btCompoundShape();
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, b.compound);
  info.m_linearDamping = 0;  // drag is applied by us, the way games define it
  info.m_angularDamping = 0;
  info.m_startWorldTransform = btTransform(toBt(b.transform->rotation()), toBt(b.transform->position()));
  b.body = new btRigidBody(info);
  b.body->setUserPointer(&b);
  b.body->setUserIndex(kTagBody);
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Bodies never sleep: a sleeping body would miss moves of the statics under it.
  b.body->setActivationState(DISABLE_DEACTIVATION);
  b.body->setLinearVelocity(toBt(PhysicsAccess::velocity(rb)));
  b.body->setAngularVelocity(toBt(PhysicsAccess::angularVelocity(rb)));
  b.poseVersion = b.transform->poseVersion();
  PhysicsAccess::entry(rb) = &b;
  s.bodies.push_back(std::move(owned));

  // Colliders already in the world below it become its parts.
  for (Collider* c : b.object->getComponentsInChildren<Collider>()) {
    ColliderEntry* e = PhysicsAccess::entry(*c);
    if (!e || e->surface || e->body == &b || findOwner(*e->object) != &b) continue;
    detach(s, *e);
    attach(s, *e, &b, false);
  }
  rebuildParts(s, b);
  s.dynamics->addRigidBody(b.body, kGroupMoving, kGroupMoving | kGroupStatic);
  mirror(s, b);
}

void removeBody(PhysicsState& s, Rigidbody& rb) {
  BodyEntry* b = PhysicsAccess::entry(rb);
  if (!b) return;
  PhysicsAccess::velocity(rb) = vectorFromBt(b->body->getLinearVelocity());
  PhysicsAccess::angularVelocity(rb) = vectorFromBt(b->body->getAngularVelocity());
  PhysicsAccess::entry(rb) = nullptr;  // findOwner no longer sees it
  // A copy, because b and its own list are freed before the parts are attached again.
  std::vector<ColliderEntry*> parts = b->parts;
  // Parts are released by hand, as detach would rebuild the dying compound for each solid one.
  for (ColliderEntry* p : parts) {
    removeOwnObject(s, *p);
    p->body = nullptr;
    p->part = -1;
  }
  // Order matters: out of Bullet's world, then the body, then the compound it refers to. The
  // compound does not own its child shapes, so they live on with their entries.
  s.dynamics->removeRigidBody(b->body);
  delete b->body;
  delete b->compound;
  unmirror(s, *b);
  s.bodies.erase(std::find_if(s.bodies.begin(), s.bodies.end(), [b](const auto& x) { return x.get() == b; }));
  // Its colliders go static, or to a body further up.
  for (ColliderEntry* p : parts) {
    // The body may have moved since the box was last read, and attach builds on that box.
    readPose(*p);
    attach(s, *p, findOwner(*p->object), true);
  }
}

// Bullet files a body by its flags when it is added, so a switch to or from kinematic is made
// while the body is out of the world.
void bodyChanged(PhysicsState& s, BodyEntry& b) {
  s.dynamics->removeRigidBody(b.body);
  updateMass(b);
  s.dynamics->addRigidBody(b.body, kGroupMoving, kGroupMoving | kGroupStatic);
}

}  // namespace kestrel::detail
