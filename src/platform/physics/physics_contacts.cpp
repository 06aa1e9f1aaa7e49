// Contact and trigger messages: after each step the touching pairs found in
// Bullet's manifolds are compared with the last step's, and the differences
// are sent once Bullet's state is no longer being read.

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_state.h"

namespace kestrel::detail {
namespace {

void deliver(World& world, const Side& to, Callback cb, const Collision& c) {
  world.sendCollision(*to.object, cb, c);
  if (to.bodyObject && to.bodyObject != to.object) world.sendCollision(*to.bodyObject, cb, c);
}

void deliver(World& world, const Side& to, Callback cb, Collider& other) {
  world.sendTrigger(*to.object, cb, other);
  if (to.bodyObject && to.bodyObject != to.object) world.sendTrigger(*to.bodyObject, cb, other);
}

Collision about(const Side& other, const Side& self) {
  Collision c;
  c.collider = other.collider;
  c.gameObject = other.object;
  c.rigidbody = other.rb;
  c.relativeVelocity = other.velocity - self.velocity;
  return c;
}

// `contacts` have their normals pointing from b toward a.
void send(World& world, const Side& a, const Side& b, bool trigger, bool enter,
          const ContactSample* contacts = nullptr, size_t count = 0) {
  if (trigger) {
    const Callback cb = enter ? Callback::OnTriggerEnter : Callback::OnTriggerExit;
    deliver(world, a, cb, *b.collider);
    deliver(world, b, cb, *a.collider);
    return;
  }
  const Callback cb = enter ? Callback::OnCollisionEnter : Callback::OnCollisionExit;
  Collision toA = about(b, a);
  Collision toB = about(a, b);
  toA.contacts.reserve(count);
  toB.contacts.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    toA.contacts.push_back(contacts[i].point);
    toB.contacts.push_back({contacts[i].point.point, -contacts[i].point.normal});
  }
  deliver(world, a, cb, toA);
  deliver(world, b, cb, toB);
}

}  // namespace

void collectContacts(PhysicsState& s) {
  s.samples.clear();
  const int manifolds = s.dispatcher->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = s.dispatcher->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() >= kTouchDistance) continue;
      ColliderEntry* e0 = entryOf(m->getBody0(), pt.m_index0);
      ColliderEntry* e1 = entryOf(m->getBody1(), pt.m_index1);
      if (!e0 || !e1 || e0 == e1 || (e0->body && e0->body == e1->body)) continue;
      // Destroyed in this frame: still in Bullet until the frame's end, but
      // no longer meeting anything new.
      if (!e0->collider->isActiveAndEnabled() || !e1->collider->isActiveAndEnabled()) continue;
      const bool trigger = e0->trigger || e1->trigger;
      if (!trigger && !isDynamic(*e0) && !isDynamic(*e1)) continue;
      ContactSample sample;
      sample.key.trigger = trigger;
      sample.point.point = vectorFromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      const Vector3 normalOnB = vectorFromBt(pt.m_normalWorldOnB);  // from body 1 toward body 0
      if (e0->serial < e1->serial) {
        sample.key.a = e0->serial;
        sample.key.b = e1->serial;
        sample.point.normal = normalOnB;
      } else {
        sample.key.a = e1->serial;
        sample.key.b = e0->serial;
        sample.point.normal = -normalOnB;
      }
      sample.order = static_cast<uint32_t>(s.samples.size());
      s.samples.push_back(sample);
    }
  }
  // A pair's points keep Bullet's order; a plain sort on (pair, order) does
  // that in place, where a stable sort takes a buffer from the heap every step.
  std::sort(s.samples.begin(), s.samples.end(), [](const ContactSample& x, const ContactSample& y) {
    if (pairLess(x.key, y.key)) return true;
    if (pairLess(y.key, x.key)) return false;
    return x.order < y.order;
  });

  s.nextPairs.clear();
  for (const ContactSample& sample : s.samples)
    if (s.nextPairs.empty() || !sameKey(s.nextPairs.back(), sample.key)) s.nextPairs.push_back(sample.key);

  // Both lists are sorted: one merge finds what ended and what began.
  s.ended.clear();
  s.began.clear();
  size_t i = 0, j = 0;
  while (i < s.pairs.size() || j < s.nextPairs.size()) {
    if (j == s.nextPairs.size() || (i < s.pairs.size() && pairLess(s.pairs[i], s.nextPairs[j]))) {
      s.ended.push_back(s.pairs[i++]);
    } else if (i == s.pairs.size() || pairLess(s.nextPairs[j], s.pairs[i])) {
      s.began.push_back(s.nextPairs[j++]);
    } else {
      s.nextPairs[j++].entered = s.pairs[i++].entered;
    }
  }
  s.pairs.swap(s.nextPairs);
}

void dispatchContacts(PhysicsState& s) {
  // Handlers may take colliders out of the world (which ends their pairs at
  // once); every side is copied before the first message, and every pair
  // that began is looked up again before its Enter.
  s.endedSides.clear();
  for (const Pair& p : s.ended) {
    if (!p.entered) continue;
    ColliderEntry* a = findEntry(s, p.a);
    ColliderEntry* b = findEntry(s, p.b);
    if (a && b) s.endedSides.push_back({sideOf(*a), sideOf(*b), p.trigger});
  }
  for (size_t k = 0; k < s.endedSides.size(); ++k) {
    const PendingEnd end = s.endedSides[k];
    send(s.world, end.a, end.b, end.trigger, false);
  }
  for (const Pair& p : s.began) {
    auto it = std::lower_bound(s.pairs.begin(), s.pairs.end(), p, pairLess);
    if (it == s.pairs.end() || !sameKey(*it, p) || it->entered) continue;
    ColliderEntry* a = findEntry(s, p.a);
    ColliderEntry* b = findEntry(s, p.b);
    if (!a || !b) continue;
    it->entered = true;
    auto first =
        std::lower_bound(s.samples.begin(), s.samples.end(), p,
                         [](const ContactSample& x, const Pair& key) { return pairLess(x.key, key); });
    auto last = first;
    while (last != s.samples.end() && sameKey(last->key, p)) ++last;
    send(s.world, sideOf(*a), sideOf(*b), p.trigger, true, first == last ? nullptr : &*first,
         static_cast<size_t>(last - first));
  }
}

void endPairsOf(PhysicsState& s, uint64_t serial, const Side& leaving) {
  // Local: a handler may take another collider out, which comes back here.
  std::vector<std::pair<Pair, Side>> ends;
  std::erase_if(s.pairs, [&](const Pair& p) {
    if (p.a != serial && p.b != serial) return false;
    if (p.entered)
      if (ColliderEntry* other = findEntry(s, p.a == serial ? p.b : p.a)) ends.push_back({p, sideOf(*other)});
    return true;
  });
  for (const auto& [p, other] : ends) {
    if (p.a == serial) {
      send(s.world, leaving, other, p.trigger, false);
    } else {
      send(s.world, other, leaving, p.trigger, false);
    }
  }
}

}  // namespace kestrel::detail
