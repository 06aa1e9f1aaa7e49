#include <gtest/gtest.h>

#include "recorder.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// Follows a target every frame; counts how far each Update got.
struct Follower : Component {
  KESTREL_COMPONENT(Follower)
  Ref<GameObject> target;
  int started = 0, finished = 0;
  void Update() {
    ++started;
    target->transform().setPosition(Vector3(1, 2, 3));  // throws when missing
    ++finished;
  }
};

struct Counter : Component {
  KESTREL_COMPONENT(Counter)
  int updates = 0;
  void Update() { ++updates; }
};

class RefTest : public WorldTest {};

TEST_F(RefTest, DestroyedObjectReadsMissingAtOnce) {
  GameObject& g = world.createObject("g");
  Ref<GameObject> ref(g);
  Ref<Counter> comp(g.addComponent<Counter>());
  EXPECT_TRUE(ref);
  EXPECT_TRUE(comp);
  world.destroy(g);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(comp);
  step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(ref.wasSet());
}

TEST_F(RefTest, SlotReuseDoesNotRevive) {
  Ref<GameObject> ref(world.createObject("old"));
  world.destroy(*ref);
  step();
  for (int i = 0; i < 10; ++i) world.createObject("new");
  EXPECT_FALSE(ref);
}

TEST_F(RefTest, MissingReferenceStopsOnlyTheCurrentCallback) {
  GameObject& target = world.createObject("target");
  GameObject& a = world.createObject("a");
  Follower& f = a.addComponent<Follower>();
  Counter& other = a.addComponent<Counter>();
  f.target = target;
  step();
  EXPECT_EQ(f.finished, 1);

  world.destroy(target);
  step(3);
  // Each frame's Update stops at the missing handle and logs one line; the
  // next callback and the next frame run on.
  EXPECT_EQ(f.started, 4);
  EXPECT_EQ(f.finished, 1);
  EXPECT_EQ(other.updates, 4);
  EXPECT_EQ(log.errors(), 3);
  EXPECT_EQ(log.count("MissingReferenceException", true), 3);
  EXPECT_NE(log.lines().back().text.find("Follower.Update"), std::string::npos);
}

TEST_F(RefTest, UnsetReferenceSaysUnassigned) {
  world.createObject("a").addComponent<Follower>();
  step();
  ASSERT_EQ(log.errors(), 1);
  EXPECT_EQ(log.count("UnassignedReferenceException", true), 1);
}

TEST_F(RefTest, ChildIndexOutOfRangeIsAnErrorLineNotACrash) {
  GameObject& g = world.createObject("g");
  EXPECT_THROW(g.transform().getChild(0), MissingReference);
}

}  // namespace
}  // namespace kestrel::test
