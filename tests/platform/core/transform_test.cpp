/*
 * Compares the world pose each Transform reports with one worked out afresh from local values, bit
 * for bit. The fixture builds a tree of seven objects, and each comparison reads every live
 * object's pose, which also fills the caches that the next change has to drop. One test runs
 * moves, reparentings and a destruction in turn on the same tree, so every step starts from what
 * the earlier ones left. The other copies a branch whose poses have already been read and checks
 * the copy.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/mathf.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// The world pose worked out from the local values through the whole chain at
// every read, as it was before children kept theirs: the cached one must give
// the same bits, so play does not change.
struct Pose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

// Recurses up to the root, then applies the local values on the way back down. It takes only local
// values and parent links from the Transform, never its world pose, so a stale cache cannot slip
// into the expected result.
Pose chainPose(const Transform& t) {
  if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
  Pose p = chainPose(*t.parent());
  // The local position is scaled, then turned, then shifted by the parent's pose. Regrouping these
  // operations could change the last bits of the floats and fail sameBits, even where the pose is
  // mathematically equal.
  return {p.position + p.rotation * scale(p.scale, t.localPosition()), p.rotation * t.localRotation(),
          scale(p.scale, t.localScale())};
}

// Stricter than comparing floats with ==: 0.0f and -0.0f count as different, while two NaNs with
// the same bits match. T must have no padding bytes, since memcmp would compare those too.
template <typename T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A turret-like tree: base > hull > turret > barrel > muzzle, a sight beside
// the turret, and a second root to move branches to.
class TransformCacheTest : public WorldTest {
 protected:
  void SetUp() override {
    base = &world.createObject("base");
    hull = &world.createObject("hull", &base->transform());
    turret = &world.createObject("turret", &hull->transform());
    barrel = &world.createObject("barrel", &turret->transform());
    muzzle = &world.createObject("muzzle", &barrel->transform());
    sight = &world.createObject("sight", &hull->transform());
    other = &world.createObject("other");
    base->transform().setPositionAndRotation(Vector3(10, 2, -4), Quaternion::euler(0, 30, 0));
    hull->transform().setLocalPosition(Vector3(0, 1.5f, 0.25f));
    // An uneven scale above a turned turret makes the order of scaling and turning matter for
    // everything below.
    hull->transform().setLocalScale(Vector3(1.5f, 1, 2));
    turret->transform().setLocalEulerAngles(Vector3(0, 45, 0));
    turret->transform().setLocalPosition(Vector3(0, 0.7f, 0));
    barrel->transform().setLocalEulerAngles(Vector3(-12, 0, 0));
    barrel->transform().setLocalPosition(Vector3(0, 0.2f, 1.1f));
    muzzle->transform().setLocalPosition(Vector3(0, 0, 2.3f));
    sight->transform().setLocalPosition(Vector3(0.4f, 2, -0.3f));
    // The second root has its own position, turn and scale, so a branch moved here with its world
    // pose kept needs new local values.
    other->transform().setPositionAndRotation(Vector3(-7, 0, 3), Quaternion::euler(5, -60, 10));
    other->transform().setLocalScale(Vector3(0.5f, 0.5f, 0.5f));
  }

  // Reads every object's pose (filling the caches) and compares it with the
  // chain's; `after` names the step for the failure message.
  void expectChainPoses(const std::string& after) {
    for (GameObject* g : {base, hull, turret, barrel, muzzle, sight, other}) {
      // The turret is null once the last step has destroyed it.
      if (!g) continue;
      const Transform& t = g->transform();
      Pose want = chainPose(t);
      EXPECT_TRUE(sameBits(t.position(), want.position)) << g->name() << " position after " << after;
      EXPECT_TRUE(sameBits(t.rotation(), want.rotation)) << g->name() << " rotation after " << after;
      EXPECT_TRUE(sameBits(t.lossyScale(), want.scale)) << g->name() << " scale after " << after;
    }
  }

  GameObject* base = nullptr;
  GameObject* hull = nullptr;
  GameObject* turret = nullptr;
  GameObject* barrel = nullptr;
  GameObject* muzzle = nullptr;
  GameObject* sight = nullptr;
  GameObject* other = nullptr;
};

TEST_F(TransformCacheTest, EveryMoveOfAnObjectOrAnAncestorGivesTheChainsPose) {
  struct Step {
    const char* what;
    // Called in the loop, not while the list is built, so it sees the pointers and the tree as the
    // earlier steps left them.
    std::function<void()> apply;
  };
  // In order, each read after the last: a cache a step forgot to drop shows
  // as the pose before it.
  const std::vector<Step> steps = {
      {"root setPosition", [&] { base->transform().setPosition(Vector3(11, 2.5f, -3)); }},
      {"root setRotation", [&] { base->transform().setRotation(Quaternion::euler(3, 100, -2)); }},
      {"root setLocalScale", [&] { base->transform().setLocalScale(Vector3(2, 2, 2)); }},
      {"middle setLocalRotation", [&] { hull->transform().setLocalRotation(Quaternion::euler(0, 0, 7)); }},
      {"middle setLocalScale", [&] { hull->transform().setLocalScale(Vector3(1, 3, 1)); }},
      {"inner rotate", [&] { turret->transform().rotate(Vector3(0, 1, 0), 15.0f); }},
      {"inner rotate in world space", [&] { barrel->transform().rotate(Vector3(4, 0, 0), Space::World); }},
      {"leaf setPosition (world)", [&] { muzzle->transform().setPosition(Vector3(12, 9, 1)); }},
      {"leaf setRotation (world)", [&] { muzzle->transform().setRotation(Quaternion::euler(0, 20, 0)); }},
      {"inner lookAt", [&] { turret->transform().lookAt(Vector3(30, 0, 30)); }},
      {"inner translate", [&] { barrel->transform().translate(Vector3(0, 0, 0.5f)); }},
      {"branch to another parent, world pose kept",
       [&] { turret->transform().setParent(&other->transform()); }},
      {"new parent moves", [&] { other->transform().setPosition(Vector3(-8, 1, 3)); }},
      {"old parent moves", [&] { hull->transform().setLocalPosition(Vector3(0, 2, 0)); }},
      {"branch back, local pose kept", [&] { turret->transform().setParent(&hull->transform(), false); }},
      {"branch made a root", [&] { barrel->transform().setParent(nullptr); }},
      {"root made a child again", [&] { barrel->transform().setParent(&sight->transform()); }},
      {"refused non-finite move",
       [&] { hull->transform().setLocalPosition(Vector3(mathf::kInfinity, 0, 0)); }},
      {"branch destroyed",
       [&] {
         // By now the barrel hangs from the sight, so it and the muzzle outlive the turret and are
         // still compared.
         world.destroy(*turret);
         step();
         turret = nullptr;
         base->transform().setPosition(Vector3(0, 5, 0));
       }},
  };
  // Fills every cache before the first step; otherwise that step would have nothing stale to
  // expose.
  expectChainPoses("setup");
  for (const Step& s : steps) {
    s.apply();
    expectChainPoses(s.what);
  }
}

TEST_F(TransformCacheTest, ACopyOfATreeGivesTheChainsPose) {
  // Copies write their local values in place, without a move.
  expectChainPoses("setup");
  GameObject& copy =
      world.instantiate(*hull, Vector3(1, 2, 3), Quaternion::euler(0, 80, 0), &other->transform());
  // Goes down child 0 at each level, so other siblings are not read. The childCount() test ends
  // the walk at a leaf, where getChild(0) would throw.
  for (const Transform* t = &copy.transform(); t; t = t->childCount() ? &t->getChild(0) : nullptr) {
    Pose want = chainPose(*t);
    EXPECT_TRUE(sameBits(t->position(), want.position)) << t->gameObject().name();
    EXPECT_TRUE(sameBits(t->rotation(), want.rotation)) << t->gameObject().name();
    EXPECT_TRUE(sameBits(t->lossyScale(), want.scale)) << t->gameObject().name();
  }
  // The position given to instantiate is in world space, even with a parent. It is compared
  // approximately, because turning it into a local position and back can round.
  EXPECT_TRUE(approxEqual(copy.transform().position(), Vector3(1, 2, 3)));
}

}  // namespace
}  // namespace kestrel::test
