/*
 * Keeps each object's pose relative to its parent and works out world values when they are read.
 * The setters turn away non-finite input, store local values and call markMoved, which marks the
 * whole subtree stale; the next world read of a child rebuilds its cache from its parent's world
 * pose, climbing as far as stale ancestors go. World setters first convert into the parent's space
 * when there is a parent. setParent relinks the tree and then hands the new parent's activity down
 * to the owner.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/ref.h"
#include "platform/math/mathf.h"

namespace kestrel {
namespace {
// True means the caller must return with the pose unchanged. A NaN stored here would spread to the
// world pose of all descendants.
bool refuse(bool finite, const char* what, const GameObject& g) {
  if (finite) return false;
  Log::error(std::string("Refused a non-finite ") + what + " for '" + g.name() + "'");
  return true;
}
}  // namespace

Transform::~Transform() { setMoveLog(nullptr, nullptr); }

// A change of log erases the entry from the old one, which must still exist if this transform is
// listed there. The same log again keeps the entry and just replaces the tag.
void Transform::setMoveLog(std::vector<Transform*>* log, void* tag) {
  if (onMoveLog_ && log != moveLog_) std::erase(*moveLog_, this);
  if (log != moveLog_) onMoveLog_ = false;
  moveLog_ = log;
  moveTag_ = tag;
}

void Transform::markMoved() {
  ++poseVersion_;
  poseStale_ = true;
  if (moveLog_ && !onMoveLog_) {
    onMoveLog_ = true;
    moveLog_->push_back(this);
  }
  // No early stop at a child that is already stale: its version must rise with each move, and it
  // may have been taken off its log since.
  for (GameObject* c : children_) c->transform_.markMoved();
}

void Transform::setLocalPosition(Vector3 p) {
  if (refuse(mathf::isFinite(p), "position", *owner_)) return;
  localPosition_ = p;
  markMoved();
}

void Transform::setLocalRotation(Quaternion q) {
  if (refuse(mathf::isFinite(q), "rotation", *owner_)) return;
  // Brought to unit length because rotate() feeds products back in, and their rounding error would
  // build up turn after turn.
  localRotation_ = q.normalized();
  markMoved();
}

void Transform::setLocalScale(Vector3 s) {
  if (refuse(mathf::isFinite(s), "scale", *owner_)) return;
  localScale_ = s;
  markMoved();
}

Transform* Transform::parent() const { return parent_ ? &parent_->transform_ : nullptr; }

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = &t->parent_->transform_;
  return *t;
}

void Transform::refreshWorldPose() const {
  const Transform& p = parent_->transform_;
  Vector3 parentPosition = p.position();
  Quaternion parentRotation = p.rotation();
  Vector3 parentScale = p.lossyScale();
  // The parent's scale applies first, then its rotation, then its position. With an unrotated
  // parent at x = 10 and scale 2, local x = 1 becomes world x = 12.
  worldPose_.position = parentPosition + parentRotation * scale(parentScale, localPosition_);
  worldPose_.rotation = parentRotation * localRotation_;
  worldPose_.scale = scale(parentScale, localScale_);
  poseStale_ = false;
}

void Transform::setPosition(Vector3 p) {
  if (refuse(mathf::isFinite(p), "position", *owner_)) return;
  if (!parent_) {
    localPosition_ = p;
    markMoved();
    return;
  }
  // The inverse undoes the parent's position, rotation and scale: under an unrotated parent at x =
  // 10 with scale 2, world x = 14 is stored as 2. setLocalPosition checks the result once more.
  setLocalPosition(parent_->transform_.inverseTransformPoint(p));
}

void Transform::setRotation(Quaternion q) {
  if (refuse(mathf::isFinite(q), "rotation", *owner_)) return;
  if (!parent_) {
    setLocalRotation(q);
    return;
  }
  setLocalRotation(parent_->transform_.rotation().inverse() * q);
}

void Transform::setPositionAndRotation(Vector3 p, Quaternion q) {
  setPosition(p);
  setRotation(q);
}

Matrix4x4 Transform::localToWorldMatrix() const {
  Matrix4x4 local = Matrix4x4::trs(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->transform_.localToWorldMatrix() * local : local;
}

void Transform::lookAt(Vector3 target, Vector3 worldUp) {
  Vector3 dir = target - position();
  if (dir.sqrMagnitude() < 1e-12f) return;  // already there: keep the rotation
  setRotation(Quaternion::lookRotation(dir, worldUp));
}

void Transform::rotate(Vector3 eulerDegrees, Space space) {
  Quaternion q = Quaternion::euler(eulerDegrees);
  if (space == Space::Self) {
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::rotate(Vector3 axis, float degrees, Space space) {
  Quaternion q = Quaternion::angleAxis(degrees, axis);
  if (space == Space::Self) {
    setLocalRotation(localRotation_ * q);
  } else {
    setRotation(q * rotation());
  }
}

void Transform::translate(Vector3 delta, Space space) {
  // A Self delta is turned but not scaled, so a step of length 1 covers one world unit at any
  // scale.
  setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent()) return;
  // The walk starts at the new parent itself, so making an object its own parent is refused too. A
  // cycle would keep root() and markMoved() going without end.
  for (Transform* t = newParent; t; t = t->parent()) {
    if (t == this) {
      Log::error("Cannot make '" + owner_->name() + "' a child of its own descendant");
      return;
    }
  }
  // Read before the links change, since these values come through the old parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) std::erase(parent_->transform_.children_, owner_);
  parent_ = newParent ? &newParent->gameObject() : nullptr;
  if (parent_) parent_->transform_.children_.push_back(owner_);
  poseStale_ = true;
  if (worldPositionStays) {
    if (parent_) {
      Vector3 ps = parent_->transform_.lossyScale();
      // Divided per axis: world scale 6 under a parent scale of 2 gives 3. On an axis where the
      // parent's scale is 0 the world value is stored as it is, avoiding a division by zero.
      localScale_ = Vector3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z);
    } else {
      localScale_ = ws;
    }
    setRotation(wr);
    setPosition(wp);
  }
  markMoved();
  owner_->refreshActive(parent_ ? parent_->activeInHierarchy() : true);
}

Transform& Transform::getChild(int index) const {
  if (index < 0 || index >= childCount()) {
    throw MissingReference("Transform child out of bounds: index " + std::to_string(index) + " of " +
                           std::to_string(childCount()) + " on '" + owner_->name() + "'");
  }
  return children_[index]->transform_;
}

int Transform::siblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->transform_.children_;
  return static_cast<int>(std::find(s.begin(), s.end(), owner_) - s.begin());
}

// An empty path gives this transform, and empty parts are passed over, so "a//b" equals "a/b". The
// search does not go back: if the first live child "a" has no "b", a second "a" is not tried.
Transform* Transform::find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    const Transform* next = nullptr;
    if (head == "..") {
      next = t->parent();
    } else if (head == "." || head.empty()) {
      next = t;
    } else {
      for (GameObject* c : t->children_)
        if (c->alive() && c->name() == head) {
          next = &c->transform_;
          break;
        }
    }
    if (!next) return nullptr;
    t = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(t);
}

bool Transform::isChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &other) return true;
  return false;
}

}  // namespace kestrel
