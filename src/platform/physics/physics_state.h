#pragma once
// The physics world's own bookkeeping, shared by the physics sources only.
// Bullet's classes are only named here: their headers stay in the .cpp files.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/physics/box_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/height_grid.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/static_grid.h"

class btCollisionShape;
class btCollisionObject;
class btCompoundShape;
class btRigidBody;
class btQuaternion;
class btVector3;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace kestrel {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
class World;

namespace detail {

struct BodyEntry;

// Bullet's user index on a collision object says what its user pointer is.
enum ObjectTag : int { kTagCollider = 1, kTagBody = 2 };

// Broadphase groups: static colliders never pair with each other.
constexpr int kGroupMoving = 1;  // Bullet's default group, so plain Bullet queries see everything
constexpr int kGroupStatic = 2;

// Contact points closer than this count as touching (metres).
constexpr float kTouchDistance = 0.01f;
// Boxes thinner than this are given this half thickness, so no shape is degenerate.
constexpr float kMinHalfExtent = 0.005f;

// One per collider in the physics world. Aligned so that what every query
// candidate reads (box, object, collider, trigger and surface flags) is one
// cache line.
struct alignas(64) ColliderEntry {
  OrientedBox box;  // world box as last synced (around the field, for a surface)
  GameObject* object = nullptr;
  Collider* collider = nullptr;
  bool trigger = false;
  bool surface = false;  // a TerrainCollider: a height field, always static
  // Layers::maskOf(the object's layer), kept in step through the object's
  // layer log: the filter does not read the object.
  uint32_t layerBit = 0;

  Transform* transform = nullptr;
  uint64_t serial = 0;                // order of entering the world: the stable sort key
  BodyEntry* body = nullptr;          // the body it is a part of; null when static
  btCollisionShape* shape = nullptr;  // owned: a box, or a surface's height field
  Vector3 shapeHalf;                  // half extents a box shape was made with
  // Statics and a body's triggers have a collision object of their own; a
  // body's solid parts live in the body's compound shape instead.
  btCollisionObject* own = nullptr;
  int part = -1;  // index in the body's compound, for a solid part
  // Pose of the shape relative to the body's object (world units), for parts.
  Vector3 localPosition;
  Quaternion localRotation;
  uint32_t poseVersion = 0;
  size_t slot = 0;  // index in PhysicsState::colliders
  // A static's place for rays: in the grid once Bullet has it in its tree of
  // settled leaves, waiting (in PhysicsState::waiting) while it is among the
  // moving ones.
  int32_t gridSlot = -1;
  int32_t waitingSlot = -1;
};
static_assert(offsetof(ColliderEntry, layerBit) + sizeof(uint32_t) <= 64,
              "the query-hot part spans one cache line");

// A surface's heights, and the world position of their centre (the height
// field's box is centred between its lowest and highest point).
const HeightGrid& gridOf(const ColliderEntry& e);
inline Vector3 gridCentre(const ColliderEntry& e, const HeightGrid& g) {
  return e.box.center - Vector3(0, (g.minHeight + g.maxHeight) * 0.5f, 0);
}
// The collider's solid holds p (on its boundary counts).
inline bool solidContains(const ColliderEntry& e, Vector3 p) {
  if (!e.surface) return e.box.sqrDistance(p) <= 0;
  const HeightGrid& g = gridOf(e);
  return g.contains(p - gridCentre(e, g));
}
// The collider's solid and the sphere share a point.
inline bool solidTouchesSphere(const ColliderEntry& e, Vector3 c, float radius) {
  if (!e.surface) return e.box.touchesSphere(c, radius);
  const HeightGrid& g = gridOf(e);
  return g.touchesSphere(c - gridCentre(e, g), radius);
}

// One per rigid body in the physics world.
struct BodyEntry {
  Rigidbody* rb = nullptr;
  GameObject* object = nullptr;
  Transform* transform = nullptr;
  btRigidBody* body = nullptr;          // owned
  btCompoundShape* compound = nullptr;  // owned
  std::vector<ColliderEntry*> parts;    // by serial
  std::vector<ColliderEntry*> solid;    // by compound index
  Vector3 velocityBefore;               // at the start of the last step
  uint32_t poseVersion = 0;
};

// What mirrors one Transform: the tag its move log carries.
struct TransformMirror {
  std::vector<ColliderEntry*> colliders;
  BodyEntry* body = nullptr;
  bool empty() const { return colliders.empty() && !body; }
};

// A touching pair, a.serial < b.serial.
struct Pair {
  uint64_t a = 0, b = 0;
  bool trigger = false;
  bool entered = false;  // its Enter was sent
};

inline bool pairLess(const Pair& x, const Pair& y) {
  if (x.a != y.a) return x.a < y.a;
  if (x.b != y.b) return x.b < y.b;
  return x.trigger < y.trigger;
}
inline bool sameKey(const Pair& x, const Pair& y) {
  return x.a == y.a && x.b == y.b && x.trigger == y.trigger;
}

// One touching point found in Bullet's manifolds.
struct ContactSample {
  Pair key;
  ContactPoint point;  // normal from b toward a
  uint32_t order = 0;  // found as the order-th this step: a pair's points sort in Bullet's order
};

// What a message needs to know about one side of a pair, copied out so that
// handlers may remove entries while messages are being sent.
struct Side {
  Collider* collider = nullptr;
  GameObject* object = nullptr;
  Rigidbody* rb = nullptr;
  GameObject* bodyObject = nullptr;
  Vector3 velocity;
};

// A pair that stopped touching, waiting for its Exit.
struct PendingEnd {
  Side a, b;
  bool trigger = false;
};

struct PhysicsState {
  explicit PhysicsState(World& w);
  ~PhysicsState();
  PhysicsState(const PhysicsState&) = delete;
  PhysicsState& operator=(const PhysicsState&) = delete;

  World& world;
  btDefaultCollisionConfiguration* config = nullptr;
  btCollisionDispatcher* dispatcher = nullptr;
  btDbvtBroadphase* broadphase = nullptr;
  btSequentialImpulseConstraintSolver* solver = nullptr;
  btDiscreteDynamicsWorld* dynamics = nullptr;
  btOverlapFilterCallback* pairFilter = nullptr;

  std::vector<std::unique_ptr<ColliderEntry>> colliders;  // any order (swap-removed)
  std::vector<std::unique_ptr<BodyEntry>> bodies;         // in order of entering
  std::unordered_map<uint64_t, ColliderEntry*> bySerial;  // lookups only, never iterated
  // The height fields in the world: sphere sweeps take them apart from Bullet's own.
  std::vector<ColliderEntry*> surfaces;
  // Rays find the statics in Bullet's settled set here, and walk only Bullet's
  // set of moving leaves; `waiting` are the statics in that set.
  StaticGrid statics;
  std::vector<ColliderEntry*> waiting;
  // Objects with a collider in the world note their layer changes here.
  std::vector<GameObject*> layerChanges;
  // A body or a body's trigger sits in Bullet's settled set (not expected:
  // they move every step); rays then walk that set too.
  bool movingSettled = false;
  // Between full syncs a query looks only at the transforms that moved since
  // the last sync (every one a collider or body is on logs its moves here).
  std::vector<Transform*> moved;
  std::unordered_map<Transform*, TransformMirror> mirrors;  // node-based: tags stay put
  std::vector<Pair> pairs;  // touching after the last step, sorted by pairLess
  uint64_t nextSerial = 1;
  uint64_t steps = 0;
  uint64_t syncedFrame = std::numeric_limits<uint64_t>::max();
  uint64_t syncedStep = std::numeric_limits<uint64_t>::max();

  // Reused by every step and query.
  std::vector<ContactSample> samples;
  std::vector<Pair> nextPairs;
  std::vector<Pair> ended;
  std::vector<Pair> began;
  std::vector<std::pair<uint64_t, Collider*>> found;
  std::vector<PendingEnd> endedSides;
  std::vector<ColliderEntry*> leavers;
};

// The components' physics-only members.
struct PhysicsAccess {
  static ColliderEntry*& entry(Collider& c) { return c.entry_; }
  static BodyEntry*& entry(Rigidbody& rb) { return rb.entry_; }
  static Vector3& velocity(Rigidbody& rb) { return rb.velocity_; }
  static Vector3& angularVelocity(Rigidbody& rb) { return rb.angularVelocity_; }
};

// ---- Bullet conversions (templates, so this header needs no Bullet header) ---
template <class V = btVector3>
V toBt(Vector3 v) {
  return V(v.x, v.y, v.z);
}
template <class Q = btQuaternion>
Q toBt(Quaternion q) {
  return Q(q.x, q.y, q.z, q.w);
}
template <class V>
Vector3 vectorFromBt(const V& v) {
  return Vector3(v.x(), v.y(), v.z());
}
template <class Q>
Quaternion quaternionFromBt(const Q& q) {
  return Quaternion(q.x(), q.y(), q.z(), q.w());
}

// The collider a Bullet object (and, for a body's compound, the part index)
// stands for; null when it cannot be told.
template <class CollisionObject>
ColliderEntry* entryOf(const CollisionObject* object, int part) {
  if (object->getUserIndex() == kTagCollider) return static_cast<ColliderEntry*>(object->getUserPointer());
  const auto* b = static_cast<const BodyEntry*>(object->getUserPointer());
  if (part >= 0 && part < static_cast<int>(b->solid.size())) return b->solid[part];
  return b->solid.size() == 1 ? b->solid[0] : nullptr;
}

// ---- entries (physics_entries.cpp) ---------------------------------------------
void addCollider(PhysicsState& s, Collider& c);
void removeCollider(PhysicsState& s, Collider& c);
void colliderChanged(PhysicsState& s, Collider& c);  // shape or trigger flag
void addBody(PhysicsState& s, Rigidbody& rb);
void removeBody(PhysicsState& s, Rigidbody& rb);
void bodyChanged(PhysicsState& s, BodyEntry& b);  // mass, kinematic or gravity
ColliderEntry* findEntry(PhysicsState& s, uint64_t serial);
Side sideOf(const ColliderEntry& e);
bool isDynamic(const ColliderEntry& e);
// The nearest body in the world on the object or above it.
BodyEntry* findOwner(GameObject& object);
// Reads the collider's world box and rotation from its Transform.
void readPose(ColliderEntry& e);
// Reads the pose relative to the body (after readPose).
void readLocal(ColliderEntry& e);
bool shapeStale(const ColliderEntry& e);
// Gives an own collision object a shape of the current size.
void reshapeOwn(PhysicsState& s, ColliderEntry& e);
void moveOwn(PhysicsState& s, ColliderEntry& e);
// After Bullet's step: statics it settled go into the grid; notes whether any
// body settled.
void settleStatics(PhysicsState& s);
// Takes the collider out of its place (own object, or body part), and puts it
// into the place its owner gives it.
void detach(PhysicsState& s, ColliderEntry& e);
void attach(PhysicsState& s, ColliderEntry& e, BodyEntry* owner, bool rebuild);
void rebuildParts(PhysicsState& s, BodyEntry& b);

// Brings the entries' copies of their objects' layers up to date.
void applyLayerChanges(PhysicsState& s);

// ---- poses (physics_sync.cpp) ---------------------------------------------------
// Every collider and body whose Transform moved.
void syncAll(PhysicsState& s);
// Before a query: everything once per step and frame, else what moved since.
void syncForQuery(PhysicsState& s);
// After a step: dynamic bodies' poses to their Transforms, drag.
void writeBack(PhysicsState& s, float step);
// A collider or body entering or leaving the world: its Transform's moves
// logged, or no longer.
void mirror(PhysicsState& s, ColliderEntry& e);
void unmirror(PhysicsState& s, ColliderEntry& e);
void mirror(PhysicsState& s, BodyEntry& b);
void unmirror(PhysicsState& s, BodyEntry& b);

// ---- contacts (physics_contacts.cpp) --------------------------------------------
void collectContacts(PhysicsState& s);
void dispatchContacts(PhysicsState& s);
// Ends every pair of a collider leaving the world (its entry already unlinked).
void endPairsOf(PhysicsState& s, uint64_t serial, const Side& leaving);

}  // namespace detail
}  // namespace kestrel
