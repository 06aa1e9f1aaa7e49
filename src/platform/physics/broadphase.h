#pragma once
// Bullet's dynamic-tree broadphase with a leaner pair search after a leaf
// moves. Only the physics sources (and their tests) include this header.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace kestrel::detail {

// The search that follows a moved leaf is about a seventh of the stress
// battle's run (the shots' trigger boxes, moved before each shot's ray). This one
// tests a child's box before the child goes on the stack. The leaves it
// reaches, their order, the pairs offered and the count Bullet's clean-up
// reads are those of Bullet's own walk, so the pair cache goes through the
// same states.
class Broadphase : public btDbvtBroadphase {
 public:
  Broadphase();
  void setAabb(btBroadphaseProxy* handle, const btVector3& min, const btVector3& max,
               btDispatcher* dispatcher) override;

 private:
  void search(const btDbvtNode* root, const btDbvtNode* leaf);
  void offer(const btDbvtNode* a, const btDbvtNode* b);

  btAlignedObjectArray<const btDbvtNode*> stack_;
};

}  // namespace kestrel::detail
