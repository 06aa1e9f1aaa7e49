#include "platform/physics/broadphase.h"

namespace kestrel::detail {

Broadphase::Broadphase() { stack_.reserve(128); }  // room for the usual depth before the first frame

void Broadphase::setAabb(btBroadphaseProxy* handle, const btVector3& min, const btVector3& max,
                         btDispatcher* dispatcher) {
  auto* proxy = static_cast<btDbvtProxy*>(handle);
  const bool wasFixed = proxy->stage == STAGECOUNT;
  const btVector3 lo = proxy->leaf->volume.Mins(), hi = proxy->leaf->volume.Maxs();
  // Bullet's update of the leaf without its pair search.
  m_deferedcollide = true;
  btDbvtBroadphase::setAabb(handle, min, max, dispatcher);
  m_deferedcollide = false;
  // Bullet searches when the leaf changed sets or its box had to grow;
  // either way the box it holds changed (x, y and z: w is not kept).
  const btDbvtNode* leaf = proxy->leaf;
  const btVector3 nlo = leaf->volume.Mins(), nhi = leaf->volume.Maxs();
  const bool moved = (wasFixed && proxy->stage != STAGECOUNT) || nlo.x() != lo.x() || nlo.y() != lo.y() ||
                     nlo.z() != lo.z() || nhi.x() != hi.x() || nhi.y() != hi.y() || nhi.z() != hi.z();
  if (!moved) return;
  search(m_sets[1].m_root, leaf);
  search(m_sets[0].m_root, leaf);
}

// Bullet's stack walk takes a node's second child first; so does this one.
void Broadphase::search(const btDbvtNode* root, const btDbvtNode* leaf) {
  const btDbvtVolume& box = leaf->volume;
  if (!root || root == leaf || !Intersect(root->volume, box)) return;
  stack_.resize(0);
  stack_.push_back(root);
  do {
    const btDbvtNode* n = stack_[stack_.size() - 1];
    stack_.pop_back();
    if (n->isleaf()) {
      offer(n, leaf);
      continue;
    }
    for (const btDbvtNode* child : n->childs) {
      if (child == leaf || !Intersect(child->volume, box)) continue;
      if (child->isinternal()) {
        __builtin_prefetch(child->childs[0]);
        __builtin_prefetch(child->childs[1]);
      }
      stack_.push_back(child);
    }
  } while (stack_.size() > 0);
}

// As Bullet's tree collider: every overlap counts as a new pair for the
// clean-up, whether or not the filter keeps it.
void Broadphase::offer(const btDbvtNode* a, const btDbvtNode* b) {
  auto* pa = static_cast<btDbvtProxy*>(a->data);
  auto* pb = static_cast<btDbvtProxy*>(b->data);
  if (pa->m_uniqueId > pb->m_uniqueId) btSwap(pa, pb);
  m_paircache->addOverlappingPair(pa, pb);
  ++m_newpairs;
}

}  // namespace kestrel::detail
