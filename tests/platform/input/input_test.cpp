// The input layer as the game sees it across frames.

#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/log.h"

namespace kestrel {
namespace {

// Input keeps its state in statics shared by all tests in the program, so it is reset on both
// sides: before, against what earlier tests left, and after, for those that follow.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::reset(); }
  void TearDown() override { Input::reset(); }
};

// Buttons and keys share the edge rules; each case runs on both.
struct Control {
  // Becomes part of the generated test name, where GoogleTest accepts just letters, digits and
  // underscores.
  const char* name;
  // Wrapping the calls in functions lets one frame script drive a button and a key alike.
  std::function<void(bool)> set;
  std::function<bool()> held, down, up;
};

const Control kControls[] = {
    {"Button", [](bool d) { Input::setButton("Fire", d); }, [] { return Input::getButton("Fire"); },
     [] { return Input::getButtonDown("Fire"); }, [] { return Input::getButtonUp("Fire"); }},
    {"Key", [](bool d) { Input::setKey(keycode::kSpace, d); }, [] { return Input::getKey(keycode::kSpace); },
     [] { return Input::getKeyDown(keycode::kSpace); }, [] { return Input::getKeyUp(keycode::kSpace); }},
};

// One frame: beginFrame, then the events applied in it, then what the game reads.
struct Frame {
  // Applied in order, true for a press and false for a release. An empty list means no event, so
  // the held state carries over from the frame before.
  std::vector<bool> events;
  bool held, down, up;
};

struct EdgeCase {
  const char* name;
  std::vector<Frame> frames;
};

// Edges record what happened in the frame, not how it ended. A press and release in one frame
// reads held false with down and up both true; a release and press reads all three true. The empty
// frame that follows shows the edges gone.
const EdgeCase kEdgeCases[] = {
    {"PressHoldRelease",
     {{{true}, true, true, false},
      {{}, true, false, false},
      {{false}, false, false, true},
      {{}, false, false, false}}},
    {"PressAndReleaseInOneFrame", {{{true, false}, false, true, true}, {{}, false, false, false}}},
    {"ReleaseAndPressInOneFrame", {{{true}, true, true, false}, {{false, true}, true, true, true}}},
    {"RepeatedPressIsNotANewEdge", {{{true}, true, true, false}, {{true, true}, true, false, false}}},
    {"ReleaseWithoutPressIsNothing", {{{false}, false, false, false}}},
};

class Edges : public InputTest, public ::testing::WithParamInterface<std::tuple<Control, EdgeCase>> {};

// The frames of a case build on each other, so a failure in frame 0 can cause later ones; the
// trace gives the index.
TEST_P(Edges, FollowTheFrames) {
  const auto& [control, edgeCase] = GetParam();
  for (std::size_t i = 0; i < edgeCase.frames.size(); ++i) {
    const Frame& f = edgeCase.frames[i];
    SCOPED_TRACE("frame " + std::to_string(i));
    // Must come before the events: it ends the previous frame's edges, and called after them it
    // would clear the ones under test.
    Input::beginFrame();
    for (bool down : f.events) control.set(down);
    // Read twice: the edge lasts the whole frame, not one query.
    for (int read = 0; read < 2; ++read) {
      EXPECT_EQ(control.held(), f.held);
      EXPECT_EQ(control.down(), f.down);
      EXPECT_EQ(control.up(), f.up);
    }
  }
}

// Crosses 2 controls with 5 scripts into 10 tests, named like Key_PressHoldRelease.
INSTANTIATE_TEST_SUITE_P(Cases, Edges,
                         ::testing::Combine(::testing::ValuesIn(kControls), ::testing::ValuesIn(kEdgeCases)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

TEST_F(InputTest, ControlsAreIndependent) {
  Input::setButton("Fire", true);
  Input::setKey(keycode::letter('w'), true);
  EXPECT_FALSE(Input::getButton("Jump"));
  EXPECT_FALSE(Input::getButton("fire")) << "names are case-sensitive";
  EXPECT_FALSE(Input::getKey(keycode::letter('s')));
  // Letter keys use the lower-case ASCII code, so 119 reads the 'w' set above.
  EXPECT_TRUE(Input::getKey(119));
}

TEST_F(InputTest, AxesDefaultToZeroAndAreClamped) {
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // Values outside -1 to 1 stop at the nearer end, infinities included: 2.5 reads as 1 and -3 as
  // -1.
  const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {-1.0f, -1.0f}, {2.5f, 1.0f},
                                           {-3.0f, -1.0f}, {kInf, 1.0f},   {-kInf, -1.0f}};
  for (auto [in, out] : cases) {
    Input::setAxis("Vertical", in);
    EXPECT_EQ(Input::getAxis("Vertical"), out) << "set " << in;
  }
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, NaNAxisIsIgnoredWithAnError) {
  // A value other than the default 0 shows that the NaN leaves the old reading in place instead of
  // clearing it.
  Input::setAxis("Horizontal", 0.5f);
  LogCapture cap;
  Input::setAxis("Horizontal", std::nanf(""));
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.5f);
  EXPECT_EQ(cap.count("input: axis \"Horizontal\" set to NaN; ignored"), 1);
  EXPECT_EQ(cap.errors(), 1);
}

TEST_F(InputTest, AccelerationDefaultsToLyingFlatFaceUp) {
  EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));
  Input::setAcceleration({0.1f, -0.98f, 0.2f});
  EXPECT_EQ(Input::acceleration(), Vector3(0.1f, -0.98f, 0.2f));
  LogCapture cap;
  // One NaN component refuses the whole vector; the two valid zeros are not taken over either.
  Input::setAcceleration({std::nanf(""), 0, 0});
  EXPECT_EQ(Input::acceleration(), Vector3(0.1f, -0.98f, 0.2f));
  EXPECT_EQ(cap.errors(), 1);
}

TEST_F(InputTest, NegativeKeyCodesAreRefused) {
  LogCapture cap;
  // letter() has no code for '?' and gives kNone, which is -1, so an unmapped character ends in a
  // logged error and no key is pressed.
  Input::setKey(keycode::letter('?'), true);  // kNone
  EXPECT_FALSE(Input::getKey(keycode::kNone));
  EXPECT_EQ(cap.count("input: key code -1 is negative; ignored"), 1);
}

TEST_F(InputTest, ResetRestoresEverything) {
  // Sets one thing of each kind, so that the reset has held states, edges, values and declared
  // names to clear.
  Input::setButton("Fire", true);
  Input::setKey(keycode::kEscape, true);
  Input::setAxis("Horizontal", 1);
  Input::setAcceleration({1, 0, 0});
  Input::declareButton("Jump");
  Input::reset();
  EXPECT_FALSE(Input::getButton("Fire"));
  EXPECT_FALSE(Input::getButtonDown("Fire"));
  EXPECT_FALSE(Input::getKey(keycode::kEscape));
  EXPECT_FALSE(Input::getKeyDown(keycode::kEscape));
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::acceleration(), Input::kFlatFaceUp);
  EXPECT_TRUE(Input::buttonNames().empty());
  EXPECT_TRUE(Input::axisNames().empty());
}

TEST_F(InputTest, KnownNamesAreListedSorted) {
  // Setting comes before declaring here, so a declaration that overwrote the state would fail the
  // last checks. Fire is both set and declared, yet listed once.
  Input::setButton("Fire", true);
  Input::declareButton("Brake");
  Input::declareButton("Fire");  // declaring a pressed button keeps it pressed
  Input::setAxis("Vertical", 0.5f);
  Input::declareAxis("Horizontal");
  Input::declareAxis("Vertical");
  EXPECT_EQ(Input::buttonNames(), (std::vector<std::string>{"Brake", "Fire"}));
  EXPECT_EQ(Input::axisNames(), (std::vector<std::string>{"Horizontal", "Vertical"}));
  // No beginFrame has run since the press, so its edge must still be there after the declaration.
  EXPECT_TRUE(Input::getButtonDown("Fire"));
  EXPECT_FALSE(Input::getButton("Brake"));
  EXPECT_EQ(Input::getAxis("Vertical"), 0.5f);
}

}  // namespace
}  // namespace kestrel
