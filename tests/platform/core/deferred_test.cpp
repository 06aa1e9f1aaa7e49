/*
 * Tests the work a component can put off: calls by method name after a delay, coroutine routines,
 * and delayed destruction. Timed writes each thing that runs, with its frame number, into a static
 * list; the tests advance the world with step() and run() and then count or order the entries.
 * Delays are measured in game time, so time scale stretches or stops them, while frame waits go
 * on. Work that becomes ready during a pass is held for a later one.
 */
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "recorder.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

// A component with named methods and routines that write to the journal.
struct Timed : Component {
  KESTREL_COMPONENT(Timed)
  // What ran, in which frame; outlives the component.
  static std::vector<std::pair<std::string, uint64_t>>& calls() {
    // A function-level static lives until the program ends, so entries can still be read after the
    // component is destroyed. SetUp must clear it, as the tests share it.
    static std::vector<std::pair<std::string, uint64_t>> list;
    return list;
  }
  void mark(const char* what) { calls().emplace_back(what, Time::frameCount()); }
  void Other() { mark("Other"); }
  void CancelOther() {
    // Notes whether Other is still waiting before cancelling it, so a test can tell a call removed
    // in time from one that had already run or been dropped.
    mark(isInvoking("Other") ? "CancelOther, Other waiting" : "CancelOther");
    cancelInvoke("Other");
  }
  void GameOverMethod() { mark("GameOverMethod"); }
  void StartGame() {
    mark("StartGame");
    invoke("GameOverMethod", 0);  // made during the pass: waits for the next one
  }
  void Update() {
    if (invokeOnUpdate) {
      // Cleared first, so setting the flag leads to one call and not one per frame.
      invokeOnUpdate = false;
      invoke("GameOverMethod", 0);
    }
  }
  bool invokeOnUpdate = false;

  // The wait also follows the last shot: Salvo(2, 0.25f) fires at 0 and 0.25 s and is done at 0.5
  // s.
  Routine Salvo(int shots, float gap) {
    for (int i = 0; i < shots; ++i) {
      mark("shot");
      co_await wait(gap);
    }
    mark("salvo done");
  }
  Routine EveryFrame() {
    for (;;) {
      mark("tick");
      co_await nextFrame();
    }
  }
  // The reference is taken by value, so the coroutine holds its own copy and it is still there
  // when the routine resumes a frame later.
  Routine Throws(Ref<GameObject> missing) {
    mark("before");
    co_await nextFrame();
    missing->setName("x");
    mark("after");
  }

  static void describe(TypeBuilder<Timed>& b) {
    // invoke() looks methods up by these registered names, so a method missing here cannot be
    // called that way.
    KESTREL_METHOD(b, GameOverMethod);
    KESTREL_METHOD(b, StartGame);
    KESTREL_METHOD(b, Other);
    KESTREL_METHOD(b, CancelOther);
  }
};

class DeferredTest : public WorldTest {
 protected:
  void SetUp() override { Timed::calls().clear(); }
  Timed& timed = world.createObject("t").addComponent<Timed>();
  int count(const char* what) const {
    int n = 0;
    // Adds 1 for each match; w is a std::string, so the comparison is of text and not of pointers.
    for (auto& [w, f] : Timed::calls()) n += w == what;
    return n;
  }
};

TEST_F(DeferredTest, InvokeRunsAfterItsDelayInGameTime) {
  step();
  timed.invoke("GameOverMethod", 1.0f);
  EXPECT_TRUE(timed.isInvoking("GameOverMethod"));
  run(0.95f);
  EXPECT_EQ(count("GameOverMethod"), 0);
  // 0.95 s and 1.05 s lie on either side of the delay, leaving a few frames of room for rounding.
  run(0.1f);
  EXPECT_EQ(count("GameOverMethod"), 1);
  EXPECT_FALSE(timed.isInvoking());
}

TEST_F(DeferredTest, TimeScaleStretchesDelays) {
  step();
  Time::setTimeScale(0.5f);
  timed.invoke("GameOverMethod", 1.0f);
  // At half speed 1.9 s of frames is 0.95 s of game time, and 2.1 s is 1.05 s.
  run(1.9f);
  EXPECT_EQ(count("GameOverMethod"), 0);
  run(0.2f);
  EXPECT_EQ(count("GameOverMethod"), 1);
}

TEST_F(DeferredTest, ZeroDelayRunsAtTheNextPassNotAtOnce) {
  step();
  timed.invoke("GameOverMethod", 0);
  EXPECT_EQ(count("GameOverMethod"), 0);  // not at once
  timed.invokeOnUpdate = true;
  step();
  // Both the call made between frames and the one made in Update ran in this frame's pass.
  EXPECT_EQ(count("GameOverMethod"), 2);

  timed.invoke("StartGame", 0);
  step();
  EXPECT_EQ(count("StartGame"), 1);
  EXPECT_EQ(count("GameOverMethod"), 2);  // the call StartGame made waits a pass
  step();
  EXPECT_EQ(count("GameOverMethod"), 3);
}

TEST_F(DeferredTest, UnknownMethodNameIsAnErrorLine) {
  timed.invoke("NoSuchMethod", 0);
  step();
  EXPECT_EQ(log.errors(), 1);
  EXPECT_TRUE(Timed::calls().empty());
}

TEST_F(DeferredTest, CancelAndDestroyDropPendingCalls) {
  timed.invoke("GameOverMethod", 0.5f);
  timed.invoke("Other", 0.5f);
  timed.cancelInvoke("GameOverMethod");
  run(1.0f);
  EXPECT_EQ(count("GameOverMethod"), 0);
  EXPECT_EQ(count("Other"), 1);

  timed.invoke("Other", 0.5f);
  world.destroy(timed.gameObject());
  run(1.0f);
  EXPECT_EQ(count("Other"), 1);
}

TEST_F(DeferredTest, ACallDueInAPassRunsInDueOrderAndMayCancelOneAfterIt) {
  step();
  timed.invoke("GameOverMethod", 0.05f);
  timed.invoke("StartGame", 0.03f);
  timed.invoke("CancelOther", 0.03f);
  timed.invoke("Other", 0.04f);
  for (int i = 0; i < 1000; ++i) timed.invoke("Other", 100.0f + static_cast<float>(i));  // long waits between
  step(1, 0.1f);  // all four are due in one pass
  ASSERT_EQ(Timed::calls().size(), 3u);
  EXPECT_EQ(Timed::calls()[0].first, "StartGame") << "the earlier due first; equal ones as they were made";
  EXPECT_EQ(Timed::calls()[1].first, "CancelOther, Other waiting");
  EXPECT_EQ(Timed::calls()[2].first, "GameOverMethod");
  step();
  EXPECT_EQ(count("GameOverMethod"), 2) << "StartGame's own call, made during the pass, waited for the next";
  // Without the cancel, the calls with delays from 100 s up to about 200 s would have come due in
  // this time.
  run(200);
  EXPECT_EQ(count("Other"), 0) << "every Other was cancelled, the one due in that pass too";
}

TEST_F(DeferredTest, RoutineWaitsGameSecondsAndStartsAtOnce) {
  step();
  timed.startRoutine(timed.Salvo(2, 0.25f));
  ASSERT_EQ(count("shot"), 1);  // ran up to its first wait
  // The second shot is due at 0.25 s: not yet at 0.2, fired by 0.3. The routine then ends at about
  // 0.5, well before 0.6.
  run(0.2f);
  EXPECT_EQ(count("shot"), 1);
  run(0.1f);
  EXPECT_EQ(count("shot"), 2);
  run(0.3f);
  EXPECT_EQ(count("salvo done"), 1);
}

TEST_F(DeferredTest, ZeroWaitResumesNextFrame) {
  step();
  timed.startRoutine(timed.Salvo(1, 0));
  uint64_t started = Time::frameCount();
  EXPECT_EQ(count("salvo done"), 0);
  step();
  ASSERT_EQ(count("salvo done"), 1);
  EXPECT_EQ(Timed::calls().back().second, started + 1);
}

TEST_F(DeferredTest, PauseHoldsSecondsWaitsButNotFrameWaits) {
  step();
  timed.startRoutine(timed.Salvo(2, 0.1f));
  timed.startRoutine(timed.EveryFrame());
  Time::setTimeScale(0);
  run(1.0f);
  EXPECT_EQ(count("shot"), 1);
  // One tick when the routine started and one for each of the 60 paused frames.
  EXPECT_EQ(count("tick"), 61);
  timed.startRoutine(timed.Salvo(1, 0));  // a zero wait is over at once, paused or not
  step();
  EXPECT_EQ(count("salvo done"), 1);
  Time::setTimeScale(1);
  run(0.2f);
  // Two from the first salvo, whose wait of 0.1 s could finish once time moved again, and one from
  // the short salvo started during the pause.
  EXPECT_EQ(count("shot"), 3);
}

TEST_F(DeferredTest, RoutinesDieWithTheirOwnerAndStopOnDeactivation) {
  step();
  timed.startRoutine(timed.EveryFrame());
  step(2);
  EXPECT_EQ(count("tick"), 3);
  timed.gameObject().setActive(false);
  timed.gameObject().setActive(true);
  step(2);
  // Deactivation ends the routine for good; activating the object again does not bring it back.
  EXPECT_EQ(count("tick"), 3);

  timed.startRoutine(timed.EveryFrame());
  world.destroy(timed.gameObject());
  step(3);
  // The new routine ticks once as it starts, making four; the destroyed owner gets no further
  // ticks.
  EXPECT_EQ(count("tick"), 4);
}

TEST_F(DeferredTest, ErrorInRoutineEndsItWithOneLine) {
  step();
  timed.startRoutine(timed.Throws({}));
  step(3);
  // The first part runs inside startRoutine. The empty reference is used only after the frame
  // wait, so the error arises inside the frame and must not stop the world from stepping.
  EXPECT_EQ(count("before"), 1);
  EXPECT_EQ(count("after"), 0);
  EXPECT_EQ(log.errors(), 1);
}

TEST_F(DeferredTest, DelayedDestroyUsesGameTime) {
  GameObject& g = world.createObject("shortlived");
  Ref<GameObject> ref(g);
  world.destroy(g, 0.5f);
  run(0.45f);
  EXPECT_TRUE(ref);
  run(0.1f);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace kestrel::test
