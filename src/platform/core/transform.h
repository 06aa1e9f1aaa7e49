#pragma once
// The pose of a scene object relative to its parent, and the hierarchy.
// A child's world values are computed from the chain of parents at the first
// read after it or an ancestor moved, and kept until the next move.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace kestrel {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  ~Transform();
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalPosition(Vector3 p);
  void setLocalRotation(Quaternion q);
  void setLocalScale(Vector3 s);
  void setLocalEulerAngles(Vector3 degrees) { setLocalRotation(Quaternion::euler(degrees)); }

  // A root's world pose is its local one: read in place, without a call
  // (every shot reads its pose each frame). A child's is its cached one.
  Vector3 position() const { return parent_ ? worldPose().position : localPosition_; }
  Quaternion rotation() const { return parent_ ? worldPose().rotation : localRotation_; }
  Vector3 lossyScale() const { return parent_ ? worldPose().scale : localScale_; }
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setPosition(Vector3 p);
  void setRotation(Quaternion q);
  void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::euler(degrees)); }
  void setPositionAndRotation(Vector3 p, Quaternion q);

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Matrix4x4 localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
  Vector3 transformPoint(Vector3 p) const { return localToWorldMatrix().multiplyPoint3x4(p); }
  Vector3 transformDirection(Vector3 d) const { return rotation() * d; }
  Vector3 transformVector(Vector3 v) const { return localToWorldMatrix().multiplyVector(v); }
  Vector3 inverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().multiplyPoint3x4(p); }
  Vector3 inverseTransformDirection(Vector3 d) const { return rotation().inverse() * d; }

  // Turns the object so its forward axis points at `target`, `worldUp` as the up hint.
  void lookAt(Vector3 target, Vector3 worldUp = Vector3::up());
  void lookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
    lookAt(target.position(), worldUp);
  }
  void rotate(Vector3 eulerDegrees, Space space = Space::Self);
  void rotate(Vector3 axis, float degrees, Space space = Space::Self);
  void translate(Vector3 delta, Space space = Space::Self);

  Transform* parent() const;
  Transform& root();
  // Keeps the world pose when `worldPositionStays`, else the local values.
  void setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  // Out of range throws (the current callback stops with an error line).
  Transform& getChild(int index) const;
  int siblingIndex() const;
  // A child by name, or a path of names separated by '/'; null if absent.
  Transform* find(std::string_view path) const;
  bool isChildOf(const Transform& other) const;

  // Bumped on every change of this object's pose or an ancestor's, so that
  // systems mirroring poses (physics, rendering) update only what moved.
  uint32_t poseVersion() const { return poseVersion_; }

  // A mirror that would rather not check every pose it keeps at every query
  // gives its transforms a move log: such a transform puts itself on the log
  // at its first move since it was last taken off (takeOffMoveLog), and
  // carries the mirror's tag. A null log stops it (and takes it off).
  void setMoveLog(std::vector<Transform*>* log, void* tag);
  void* moveTag() const { return moveTag_; }
  void takeOffMoveLog() { onMoveLog_ = false; }

 private:
  friend class GameObject;
  friend class World;
  struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
  };
  void markMoved();
  // Only for a child: the root's pose is its local one.
  const WorldPose& worldPose() const {
    if (poseStale_) refreshWorldPose();
    return worldPose_;
  }
  void refreshWorldPose() const;

  GameObject* owner_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_{1, 1, 1};
  uint32_t poseVersion_ = 0;
  // Set by every move of this transform or an ancestor (markMoved reaches
  // all descendants) and by a change of parent; cleared by the next read.
  mutable bool poseStale_ = true;
  bool onMoveLog_ = false;
  std::vector<Transform*>* moveLog_ = nullptr;
  void* moveTag_ = nullptr;
  mutable WorldPose worldPose_;
};

}  // namespace kestrel
