#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "recorder.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

struct DeltaProbe : Component {
  KESTREL_COMPONENT(DeltaProbe)
  float* seen = nullptr;
  void Update() { *seen = Time::deltaTime(); }
};

// Writes its hooks into the journal.
struct StepService : WorldService {
  using WorldService::WorldService;
  void physicsStep(float step) override {
    journal().push_back("service.physicsStep " + std::to_string(step));
  }
  void guiBegin() override { journal().push_back("service.guiBegin"); }
  void frameEnd(float) override { journal().push_back("service.frameEnd"); }
  void objectDestroyed(GameObject& g) override { journal().push_back("service.destroyed " + g.name()); }
};

class FrameTest : public WorldTest {
 protected:
  void SetUp() override { journal().clear(); }
};

TEST_F(FrameTest, CallbacksRunInFrameOrder) {
  GameObject& a = world.createObject("a");
  a.addComponent<Recorder>();
  ASSERT_EQ(journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  journal().clear();

  // 0.02 s of game time: exactly one physics step, after Start.
  step(1, 0.02f);
  EXPECT_EQ(journal(),
            (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnGUI"}));
}

// Creates "b" in its first update and asks for pending starts from inside the frame.
struct Spawner : Component {
  KESTREL_COMPONENT(Spawner)
  bool done = false;
  void Update() {
    if (done) return;
    done = true;
    world().createObject("b").addComponent<Recorder>();
    world().startPending();  // inside a frame: the start stage of the next frame does it
  }
};

TEST_F(FrameTest, PendingStartsRunBetweenFramesOnceAndNeverInsideOne) {
  world.createObject("a").addComponent<Recorder>();
  world.startPending();
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start"}));
  journal().clear();
  step(1, 0.01f);
  EXPECT_EQ(countOf("a.Start"), 0) << "started once";

  world.createObject("s").addComponent<Spawner>();
  journal().clear();
  step(1, 0.01f);
  EXPECT_EQ(countOf("b.Awake"), 1);
  EXPECT_EQ(countOf("b.Start"), 0);
  step(1, 0.01f);
  EXPECT_EQ(countOf("b.Start"), 1);
}

TEST_F(FrameTest, ServicesTakePartInTheFrame) {
  GameObject& a = world.createObject("a");
  a.addComponent<Recorder>();
  StepService& s = world.service<StepService>();
  EXPECT_EQ(&world.service<StepService>(), &s);  // one per world
  EXPECT_EQ(world.findService<StepService>(), &s);
  step(1, 0.02f);
  world.destroy(a);
  step(1, 0.0f);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                                 "service.physicsStep 0.020000", "a.Update", "a.LateUpdate",
                                                 "service.guiBegin", "a.OnGUI", "service.frameEnd",
                                                 "service.guiBegin", "service.frameEnd", "a.OnDisable",
                                                 "a.OnDestroy", "service.destroyed a"}));
  World other;
  EXPECT_EQ(other.findService<StepService>(), nullptr);
}

TEST_F(FrameTest, PhysicsStepsCatchUpWithGameTime) {
  world.createObject("a").addComponent<Recorder>();
  run(1.0f);  // 60 frames of 1/60 s
  EXPECT_EQ(countOf("a.FixedUpdate"), 50);
  EXPECT_EQ(countOf("a.Update"), 60);
  EXPECT_EQ(world.time().frameCount, 60u);
}

TEST_F(FrameTest, StalledFrameIsCapped) {
  world.createObject("a").addComponent<Recorder>();
  step(1, 10.0f);  // counts as a third of a second
  EXPECT_EQ(countOf("a.FixedUpdate"), 16);
  EXPECT_NEAR(world.time().time, 1.0 / 3.0, 1e-6);
}

// Time scale 0: no physics steps, and delayed calls and seconds-waits wait
// (game time stands still); a call already due, such as a zero delay, still
// runs at the next pass. Frame updates and the GUI pass run with frame time 0.
TEST_F(FrameTest, TimeScaleZeroHoldsTimedWorkButNotUpdates) {
  GameObject& a = world.createObject("a");
  Recorder& r = a.addComponent<Recorder>();
  step();
  r.invoke("Ping", 0.1f);
  Time::setTimeScale(0);
  journal().clear();
  float seenDelta = -1;
  a.addComponent<DeltaProbe>().seen = &seenDelta;
  run(1.0f);
  EXPECT_EQ(countOf("a.FixedUpdate"), 0);
  EXPECT_EQ(countOf("a.Ping"), 0);
  EXPECT_EQ(countOf("a.Update"), 60);
  EXPECT_EQ(countOf("a.OnGUI"), 60);
  EXPECT_EQ(seenDelta, 0.0f);

  r.invoke("Ping", 0);
  step();
  EXPECT_EQ(countOf("a.Ping"), 1);  // due at once, so it runs while paused

  Time::setTimeScale(1);
  run(0.2f);
  EXPECT_EQ(countOf("a.Ping"), 2);
}

TEST_F(FrameTest, BadTimeScaleIsRefused) {
  Time::setTimeScale(-1);
  Time::setTimeScale(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(log.errors(), 2);
}

TEST_F(FrameTest, DisabledComponentGetsNoCallbacksUntilEnabled) {
  Recorder& r = world.createObject("a").addComponent<Recorder>();
  r.setEnabled(false);
  journal().clear();
  step(3);
  EXPECT_TRUE(journal() == std::vector<std::string>{"a.OnDisable"} || journal().empty());
  r.setEnabled(true);
  step();
  EXPECT_EQ(countOf("a.Start"), 1);
  EXPECT_EQ(countOf("a.Update"), 1);
}

TEST_F(FrameTest, InactiveObjectWakesOnFirstActivation) {
  GameObject& parent = world.createObject("p");
  parent.setActive(false);
  GameObject& child = world.createObject("c", &parent.transform());
  child.addComponent<Recorder>();
  step();
  EXPECT_TRUE(journal().empty());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_FALSE(child.activeInHierarchy());

  parent.setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  step();
  EXPECT_EQ(countOf("c.Update"), 1);
}

}  // namespace
}  // namespace kestrel::test
