// Our broadphase against Bullet's own, driven through the same moves: after
// every move and step the pair caches must hold the same pairs in the same
// order, and the clean-up must have been told of the same number of overlaps.

#include "platform/physics/broadphase.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kestrel::test {
namespace {

// Static boxes pair only with moving ones, as in the physics world.
constexpr int kMoving = 1, kStatic = 2;

struct Side {
  explicit Side(btBroadphaseInterface* b) : phase(b), dispatcher(&config) {}
  ~Side() {
    for (btBroadphaseProxy* p : proxies)
      if (p) phase->destroyProxy(p, &dispatcher);
    delete phase;
  }
  btBroadphaseInterface* phase;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  std::vector<btBroadphaseProxy*> proxies;
};

std::vector<std::pair<int, int>> pairsOf(Side& s) {
  std::vector<std::pair<int, int>> out;
  btBroadphasePairArray& pairs = s.phase->getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i)
    out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
  return out;
}

struct Case {
  const char* name;
  unsigned seed;
  int boxes;
  float spread;  // side of the cube the boxes start in
  float stride;  // the longest move; some moves stay inside Bullet's margin
};

TEST(Broadphase, SameStatesAsBulletsOwn) {
  const Case cases[] = {
      {"crowded shots", 1, 120, 6, 0.6f},
      {"sparse, long moves", 2, 100, 12, 4},
      {"small moves mostly inside the margin", 3, 60, 5, 0.04f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Side bullet(new btDbvtBroadphase()), ours(new detail::Broadphase());
    auto& bulletPhase = *static_cast<btDbvtBroadphase*>(bullet.phase);
    auto& ourPhase = *static_cast<btDbvtBroadphase*>(ours.phase);
    std::mt19937 rng(c.seed);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<btVector3> at;
    size_t most = 0;  // a case that never pairs would show nothing
    auto add = [&](int i) {
      const btVector3 half(0.2f + unit(rng), 0.2f + unit(rng), 0.2f + unit(rng));
      const int group = i % 3 == 0 ? kMoving : kStatic;
      const int mask = group == kMoving ? kMoving | kStatic : kMoving;
      for (Side* s : {&bullet, &ours})
        s->proxies[i] = s->phase->createProxy(at[i] - half, at[i] + half, BOX_SHAPE_PROXYTYPE, nullptr, group,
                                              mask, &s->dispatcher);
    };
    for (int i = 0; i < c.boxes; ++i) {
      at.emplace_back(unit(rng) * c.spread, unit(rng) * c.spread, unit(rng) * c.spread);
      bullet.proxies.push_back(nullptr);
      ours.proxies.push_back(nullptr);
      add(i);
    }
    for (int step = 0; step < 40; ++step) {
      // Some boxes keep still for a few steps, so Bullet settles them and a
      // later move takes them back among the moving leaves.
      for (int i = 0; i < c.boxes; ++i) {
        if ((i + step) % 5 < 2) continue;
        if (unit(rng) < 0.02f) {  // one leaves the world and another takes its place
          for (Side* s : {&bullet, &ours}) s->phase->destroyProxy(s->proxies[i], &s->dispatcher);
          add(i);
          continue;
        }
        at[i] += btVector3(unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f) * (2 * c.stride);
        const btVector3 half(0.3f, 0.3f, 0.3f);
        for (Side* s : {&bullet, &ours})
          s->phase->setAabb(s->proxies[i], at[i] - half, at[i] + half, &s->dispatcher);
        ASSERT_EQ(ourPhase.m_newpairs, bulletPhase.m_newpairs) << "step " << step << ", box " << i;
      }
      ASSERT_EQ(pairsOf(ours), pairsOf(bullet)) << "before step " << step;
      most = std::max(most, pairsOf(bullet).size());
      for (Side* s : {&bullet, &ours}) s->phase->calculateOverlappingPairs(&s->dispatcher);
      ASSERT_EQ(pairsOf(ours), pairsOf(bullet)) << "after step " << step;
    }
    EXPECT_GT(most, 0u);
  }
}

}  // namespace
}  // namespace kestrel::test
