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
  // Each frame's Update stops at the missing handle; the next callback and
  // the next frame run on. The line is written the first time...
  EXPECT_EQ(f.started, 4);
  EXPECT_EQ(f.finished, 1);
  EXPECT_EQ(other.updates, 4);
  ASSERT_EQ(log.errors(), 1);
  EXPECT_EQ(log.count("MissingReferenceException", true), 1);
  const std::string first = log.lines().back().text;
  EXPECT_NE(first.find("Follower.Update on 'a'"), std::string::npos) << first;

  // ...then at most once a second, with how many times it happened.
  run(2.5f);
  EXPECT_EQ(f.started, 4 + 150);
  ASSERT_EQ(log.errors(), 3);
  for (int i : {1, 2}) {
    const std::string& line = log.lines()[i].text;
    EXPECT_EQ(line.rfind(first + " (", 0), 0u) << line;
    EXPECT_NE(line.find(" times in the last 1.0 s)"), std::string::npos) << line;
  }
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
