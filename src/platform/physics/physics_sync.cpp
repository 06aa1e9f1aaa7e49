// Keeping Bullet's poses in step with the Transforms: moves made by game code
// are read in (found by Transform::poseVersion once a frame and step, and by
// the Transforms' move log between), and dynamic bodies' poses are written out
// after each step.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_state.h"

namespace kestrel::detail {
namespace {

// A static collider whose Transform moved; true when it did.
bool syncStatic(PhysicsState& s, ColliderEntry& e) {
  if (e.transform->poseVersion() == e.poseVersion) return false;
  readPose(e);
  // A move may be a new parent, under a body (a surface stays static).
  if (BodyEntry* owner = e.surface ? nullptr : findOwner(*e.object)) {
    detach(s, e);
    attach(s, e, owner, true);
    return true;
  }
  moveOwn(s, e);
  return true;
}

// A body moved by game code (teleported, or a kinematic body led along), and
// its parts moved relative to it; true when anything moved.
bool syncBody(PhysicsState& s, BodyEntry& b) {
  bool moved = false;
  if (b.transform->poseVersion() != b.poseVersion) {
    b.poseVersion = b.transform->poseVersion();
    const btTransform pose(toBt(b.transform->rotation()), toBt(b.transform->position()));
    b.body->setWorldTransform(pose);
    // A kinematic body keeps its previous pose here: Bullet derives its
    // velocity from the difference.
    if (!b.rb->isKinematic()) b.body->setInterpolationWorldTransform(pose);
    s.dynamics->updateSingleAabb(b.body);
    moved = true;
  }
  bool rebuild = false;
  s.leavers.clear();
  for (ColliderEntry* p : b.parts) {
    if (p->transform->poseVersion() == p->poseVersion) continue;
    moved = true;
    readPose(*p);
    if (findOwner(*p->object) != &b) {
      s.leavers.push_back(p);
      continue;
    }
    const Vector3 oldPosition = p->localPosition;
    const Quaternion oldRotation = p->localRotation;
    readLocal(*p);
    if (p->own) {
      moveOwn(s, *p);
    } else if (shapeStale(*p) || !approxEqual(oldPosition, p->localPosition, 1e-6f) ||
               !approxEqual(oldRotation, p->localRotation, 1e-6f)) {
      rebuild = true;
    }
  }
  if (rebuild) rebuildParts(s, b);
  for (size_t i = 0; i < s.leavers.size(); ++i) {
    ColliderEntry* p = s.leavers[i];
    detach(s, *p);
    attach(s, *p, findOwner(*p->object), true);
  }
  return moved;
}

void clearMoved(PhysicsState& s) {
  for (Transform* t : s.moved) t->takeOffMoveLog();
  s.moved.clear();
}

// The first collider or body on a Transform starts its move log.
TransformMirror& mirrorOf(PhysicsState& s, Transform* t) {
  TransformMirror& m = s.mirrors[t];
  if (m.empty()) t->setMoveLog(&s.moved, &m);
  return m;
}

// A Transform nothing mirrors any more stops logging its moves.
void forget(PhysicsState& s, std::unordered_map<Transform*, TransformMirror>::iterator it) {
  if (!it->second.empty()) return;
  it->first->setMoveLog(nullptr, nullptr);
  s.mirrors.erase(it);
}

bool finite(const btTransform& t, const btVector3& v, const btVector3& w) {
  const btVector3& o = t.getOrigin();
  const btQuaternion q = t.getRotation();
  return mathf::isFinite(Vector3(o.x(), o.y(), o.z())) && mathf::isFinite(quaternionFromBt(q)) &&
         mathf::isFinite(vectorFromBt(v)) && mathf::isFinite(vectorFromBt(w));
}

}  // namespace

void syncAll(PhysicsState& s) {
  applyLayerChanges(s);
  for (auto& b : s.bodies) syncBody(s, *b);
  for (auto& e : s.colliders)
    if (!e->body) syncStatic(s, *e);  // a body looks after its parts
  clearMoved(s);
  s.syncedFrame = s.world.time().frameCount;
  s.syncedStep = s.steps;
}

void syncForQuery(PhysicsState& s) {
  if (s.world.time().frameCount != s.syncedFrame || s.steps != s.syncedStep) {
    syncAll(s);
    return;
  }
  if (!s.layerChanges.empty()) applyLayerChanges(s);
  // Syncing moves no Transform, so the log does not grow under the loop.
  for (Transform* t : s.moved) {
    t->takeOffMoveLog();
    const auto& m = *static_cast<const TransformMirror*>(t->moveTag());
    if (m.body) syncBody(s, *m.body);
    for (ColliderEntry* e : m.colliders) {
      if (e->body) {
        syncBody(s, *e->body);
      } else {
        syncStatic(s, *e);
      }
    }
  }
  s.moved.clear();
}

void mirror(PhysicsState& s, ColliderEntry& e) { mirrorOf(s, e.transform).colliders.push_back(&e); }

void unmirror(PhysicsState& s, ColliderEntry& e) {
  auto it = s.mirrors.find(e.transform);
  if (it == s.mirrors.end()) return;
  std::erase(it->second.colliders, &e);
  forget(s, it);
}

void mirror(PhysicsState& s, BodyEntry& b) { mirrorOf(s, b.transform).body = &b; }

void unmirror(PhysicsState& s, BodyEntry& b) {
  auto it = s.mirrors.find(b.transform);
  if (it == s.mirrors.end()) return;
  it->second.body = nullptr;
  forget(s, it);
}

void writeBack(PhysicsState& s, float step) {
  for (auto& owned : s.bodies) {
    BodyEntry& b = *owned;
    btRigidBody& body = *b.body;
    if (b.rb->isKinematic()) {
      b.velocityBefore = vectorFromBt(body.getLinearVelocity());
      continue;
    }
    // Drag as games define it; Bullet's own damping is off.
    if (b.rb->drag() > 0) body.setLinearVelocity(body.getLinearVelocity() / (1 + b.rb->drag() * step));
    if (b.rb->angularDrag() > 0)
      body.setAngularVelocity(body.getAngularVelocity() / (1 + b.rb->angularDrag() * step));
    if (!finite(body.getWorldTransform(), body.getLinearVelocity(), body.getAngularVelocity())) {
      Log::error("Rigidbody on '" + b.object->name() +
                 "' reached a non-finite pose or velocity; put back at rest where its Transform is");
      const btTransform pose(toBt(b.transform->rotation()), toBt(b.transform->position()));
      body.setWorldTransform(pose);
      body.setInterpolationWorldTransform(pose);
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
      body.clearForces();
      continue;
    }
    const btTransform& pose = body.getWorldTransform();
    b.transform->setPositionAndRotation(vectorFromBt(pose.getOrigin()), quaternionFromBt(pose.getRotation()));
    b.poseVersion = b.transform->poseVersion();
    // The parts moved with it; their own collision objects follow.
    for (ColliderEntry* p : b.parts) {
      readPose(*p);
      if (p->own) moveOwn(s, *p);
    }
  }
}

}  // namespace kestrel::detail
