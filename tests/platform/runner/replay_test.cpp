/*
 * Covers replays from recording to playing back. The file tests turn a Replay into text and back,
 * and check that damaged, foreign or mismatched files are refused with a message that names them.
 * The recording tests write to Input between beginInput and endInput, hand the recorded frames to
 * a ReplayPlayer and compare the input state it produces with the live one. Input is global, so it
 * is reset before playing back; otherwise the state left by recording could pass for replayed
 * state.
 */
#include "platform/runner/replay.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/runner/replay_player.h"
#include "platform/runner/replay_recorder.h"
#include "platform/ui/button.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace kestrel {
namespace {

// Builds an input event with the input script's own parser. The @1 is there because a script line
// needs a time; in a replay the frame follows from where the event is stored. If parsing fails,
// at(0) throws instead of reading past an empty list.
ReplayEvent input(std::string_view line) {
  InputScript s;
  std::string error;
  EXPECT_TRUE(InputScript::parse("@1 " + std::string(line), "t", s, error)) << error;
  ReplayEvent e;
  e.action = s.actions().at(0);
  return e;
}

// Builds an event that is not a script action. What the numbers mean depends on the kind: a Screen
// event carries width and height, while an Ad event uses the answer text.
ReplayEvent own(ReplayEvent::Kind kind, int value, int height = 0, std::string answer = {}) {
  ReplayEvent e;
  e.kind = kind;
  e.value = value;
  e.height = height;
  e.answer = std::move(answer);
  return e;
}

Replay sample() {
  Replay r;
  r.version = KESTREL_VERSION;
  r.date = "2027-01-02 10:11:12";
  // The largest 64-bit unsigned value, which would be lost if the seed passed through a signed or
  // floating-point type on its way to the file and back.
  r.seed = 18446744073709551615ull;
  r.scene = 0;
  r.level = 2;
  r.heli = -1;
  r.width = 2560;
  r.height = 1080;
  // A negative value and a key with spaces, both easy to lose in a line format that separates
  // fields by spaces.
  r.prefs = {{"cash", -5}, {"a key with spaces", 7}};
  r.settings = {{"hud.scale", "1.25"}, {"hud.touchControls", "off"}};
  r.texts = {{"bind.keyboard.Climb", "Left Shift"}};
  r.missionFrame = 2;
  r.missionLevel = 2;
  r.missionHeli = 1;
  using K = ReplayEvent::Kind;
  // A frame holds its time step, the events applied before it runs and the events applied after
  // it.
  r.frames.push_back({1.0f / 60, {input("key 32 down"), own(K::Device, 2), own(K::Screen, 800, 600)}, {}});
  r.frames.push_back({0.1f,
                      {input("click Level1"), input("button MachineGun down"),
                       input("axis Horizontal -0.333333343"), input("tilt 0.1 -0.2 -0.97"), own(K::Focus, 1)},
                      {own(K::Ad, 0, 0, "close")}});
  // A very small step checks that the text form keeps tiny floats exactly, not rounded to zero.
  r.frames.push_back({1e-7f, {own(K::Focus, 0), input("key 32 up")}, {own(K::Ad, 0, 0, "through")}});
  r.outcome = "GameComplete";
  r.summary = R"({"frames":3,"time":0.11})";
  return r;
}

TEST(ReplayFile, ReadsBackEverythingItWrote) {
  const Replay r = sample();
  const std::string text = replayText(r);
  Replay back;
  std::string error;
  ASSERT_TRUE(parseReplay(text, "t.replay", back, error)) << error;
  // Writing the parsed replay again must give the same text, which covers every field that is
  // written; the checks below then compare parsed values with the originals directly.
  EXPECT_EQ(replayText(back), text);
  EXPECT_EQ(back.seed, r.seed);
  EXPECT_EQ(back.prefs, r.prefs);
  EXPECT_EQ(back.texts, r.texts);
  EXPECT_EQ(back.date, r.date);
  ASSERT_EQ(back.frames.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(back.frames[i].dt, r.frames[i].dt) << "frame " << i + 1;  // bit for bit
  EXPECT_EQ(back.frames[1].before[2].action.value, -0.333333343f);
  EXPECT_EQ(back.frames[1].before[3].action.tilt.z, -0.97f);
  EXPECT_EQ(back.frames[1].after.size(), 1u);
  EXPECT_EQ(back.frames[0].before[1].value, 2);
  EXPECT_EQ(back.outcome, "GameComplete");
  EXPECT_EQ(back.summary, r.summary);
  // A list of replays reads only the header and the ending, with the same checks.
  test::TempDir dir("replay");
  test::writeFile(dir.path() / "a.replay", text);
  Replay head;
  ASSERT_TRUE(loadReplayHeader(dir.path() / "a.replay", head, error)) << error;
  EXPECT_TRUE(head.frames.empty());
  EXPECT_EQ(head.missionLevel, 2);
  EXPECT_EQ(head.outcome, "GameComplete");
  // Cutting five bytes damages the check line at the end. The header reader skips the frames, but
  // it must still notice this.
  test::writeFile(dir.path() / "b.replay", text.substr(0, text.size() - 5));
  EXPECT_FALSE(loadReplayHeader(dir.path() / "b.replay", head, error));
}

// Everything but the check line, so a case can change it and sign it again.
std::string body(const std::string& text) {
  // The final newline goes first, so that rfind finds the one before the check line. For
  // "a\nb\ncheck\n" the result is "a\nb\n"; with the last newline left in place nothing would be
  // removed.
  std::string t = text.substr(0, text.size() - 1);
  return t.substr(0, t.rfind('\n') + 1);
}

// Changes the first occurrence. A missing text is a test failure, since otherwise a case would
// quietly go on with an unchanged replay once the file format moves on.
std::string replaced(std::string s, std::string_view from, std::string_view to) {
  const size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

TEST(ReplayFile, RefusesWhatItCannotPlayNamingTheFileAndTheFault) {
  const std::string good = replayText(sample());
  const std::string b = body(good);
  // Cases that go through withCheckLine are signed again after the change, so they reach the check
  // they are about instead of failing on the check value. The changed version in the second case
  // is not signed again and still has to be reported as a version, so the version is looked at
  // before the check value.
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"other bytes", "\x00not a replay\xff\n", "t.replay: not a Kestrel replay"},
      {"another version", replaced(good, "version " KESTREL_VERSION, "version 0.0.9"),
       "t.replay: recorded by Kestrel 0.0.9; this is Kestrel " KESTREL_VERSION},
      {"a changed time step", replaced(good, "@2 dt 0.100000001", "@2 dt 0.100000002"),
       "t.replay: damaged (its check value does not match"},
      {"cut short", b.substr(0, b.size() / 2), "t.replay: cut short"},
      {"a missing frame", withCheckLine(replaced(b, "@2 dt", "@3 dt")), "frame 3 follows frame 1"},
      {"an action before its frame", withCheckLine(replaced(b, "@1 key 32 down", "@2 key 32 down")),
       "an action for frame 2 before its dt line"},
      {"too few frames", withCheckLine(replaced(b, "frames 3", "frames 4")),
       "the header says 4 frames, the file holds 3"},
      {"an unknown action", withCheckLine(replaced(b, "@1 key 32 down", "@1 jump")),
       "unknown action \"jump\""},
      {"a bad device", withCheckLine(replaced(b, "device touch", "device glove")), "usage: device"},
      {"no summary", withCheckLine(replaced(b, "summary ", "ending ")), "unknown line \"ending"},
      {"no version", withCheckLine(replaced(b, "version " KESTREL_VERSION "\n", "")), "no version line"},
      // Read back, the last version line would become the first and refuse the copy.
      {"another version further down", withCheckLine(replaced(b, "date ", "version 0.0.9\ndate ")),
       "a version line of another Kestrel (\"version 0.0.9\")"},
  };
  for (const Case& c : cases) {
    Replay out;
    std::string error;
    EXPECT_FALSE(parseReplay(c.text, "t.replay", out, error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    // rfind with position 0 matches only at the start, so this says that the message begins with
    // the file's name.
    EXPECT_EQ(error.rfind("t.replay", 0), 0u) << c.what << ": " << error;
  }
}

TEST(ReplayFile, IsRefusedOnContentOtherThanItWasRecordedWith) {
  test::TempDir content("replay-content");
  std::filesystem::create_directories(content.path() / "levels");
  test::writeFile(content.path() / "levels" / "level1.json", "{\"tanks\": 3}");
  test::writeFile(content.path() / "scenes.json", "[]");
  Replay r = sample();
  r.content = contentFingerprint(content.path());
  // An empty string means that the content matches; anything else is the message to show.
  EXPECT_EQ(checkReplayContent(r, "t.replay", content.path()), "");
  // Changes a single digit and keeps the file's name and length, so the fingerprint has to depend
  // on the bytes themselves.
  test::writeFile(content.path() / "levels" / "level1.json", "{\"tanks\": 4}");
  EXPECT_EQ(checkReplayContent(r, "t.replay", content.path())
                .rfind("t.replay: recorded with other game content", 0),
            0u);
  // Together with the next write this restores the original bytes under a different name, so what
  // differs from the recording is the name alone.
  std::filesystem::rename(content.path() / "levels" / "level1.json",
                          content.path() / "levels" / "level2.json");
  test::writeFile(content.path() / "levels" / "level2.json", "{\"tanks\": 3}");
  EXPECT_NE(checkReplayContent(r, "t.replay", content.path()), "") << "the same bytes under another name";
}

// A run that stopped without ending leaves its journal: the start, a mission
// line, whole frames and perhaps half a line.
TEST(ReplayFile, AJournalCutOffByAStopBecomesAReplayOfTheFramesBeforeIt) {
  Replay r = sample();
  // The numbers are the mission's frame, level and helicopter, the same as in sample().
  std::string journal = replayHeaderText(r) + "mission 2 2 1\n";
  for (size_t i = 0; i < r.frames.size(); ++i) journal += replayFrameText(r.frames[i], i + 1);
  journal += "@4 dt 0.01";  // cut off mid-line
  Replay back;
  std::string error;
  ASSERT_TRUE(parseReplay(replayFromJournal(journal), "t.replay", back, error)) << error;
  // The last whole frame may still be missing lines written after it: it is left out.
  ASSERT_EQ(back.frames.size(), 2u);
  EXPECT_EQ(back.frames[1].before.size(), r.frames[1].before.size());
  EXPECT_EQ(back.frames[1].after.size(), r.frames[1].after.size());
  EXPECT_EQ(back.missionLevel, 2);
  EXPECT_EQ(back.seed, r.seed);
  // The journal has no ending of its own, so this outcome is supplied by the conversion and not
  // taken from the sample.
  EXPECT_EQ(back.outcome, "stopped");
}

class ReplayRecording : public test::WorldTest {
 protected:
  // Keys and buttons held by an earlier test would otherwise be taken as the starting state of the
  // recording.
  ReplayRecording() { Input::reset(); }
  ~ReplayRecording() override { Input::reset(); }
};

// A key's and a button's state and edges after one frame's writes, recorded
// and played into a fresh input layer from the same start.
TEST_F(ReplayRecording, AFramesWritesReplayToTheSameStateAndEdges) {
  // Covers a press, a tap within one frame, a release followed by a new press, a repeated write of
  // the same value and a frame with no writes. Comparing the final state alone would miss the
  // edges that a tap leaves behind.
  struct Case {
    bool heldBefore;
    std::vector<bool> writes;
  } cases[] = {
      {false, {true}},       {false, {true, false}},       {false, {true, false, true}}, {true, {false}},
      {true, {false, true}}, {true, {false, true, false}}, {false, {true, true}},        {true, {}}};
  for (const Case& c : cases) {
    // Sets the held state and then begins a new frame, so the key is held without a fresh edge.
    // Recording and playback both start from here, which makes their results comparable.
    auto start = [&] {
      Input::reset();
      Input::setKey('w', c.heldBefore);
      Input::setButton("MachineGun", c.heldBefore);
      Input::beginFrame();
    };
    start();
    ReplayRecorder rec;
    rec.beginInput(world);
    for (bool down : c.writes) {
      Input::setKey('w', down);
      Input::setButton("MachineGun", down);
    }
    Input::setAxis("Vertical", 0.25f);
    Input::setAcceleration({0.5f, 0, -0.8f});
    Input::setDevice(InputDevice::Controller);
    // Taken from the live input before it is reset, as the values the replay has to reproduce.
    const bool held = Input::getKey('w'), downs = Input::getKeyDown('w'), ups = Input::getKeyUp('w');
    rec.endInput(world, 0.02f);

    start();
    Replay r;
    r.frames = rec.frames();
    ReplayPlayer player(r, {});
    // Applies the first frame's events and returns its recorded time step, which the caller then
    // uses to run the frame.
    EXPECT_EQ(player.beforeFrame(1, world), 0.02f);
    const std::string label = std::string("held ") + (c.heldBefore ? "before, " : "not before, ") +
                              std::to_string(c.writes.size()) + " writes";
    EXPECT_EQ(Input::getKey('w'), held) << label;
    EXPECT_EQ(Input::getKeyDown('w'), downs) << label;
    EXPECT_EQ(Input::getKeyUp('w'), ups) << label;
    // The button received the same writes as the key, so the key's recorded state and edges serve
    // as the expected values for both.
    EXPECT_EQ(Input::getButton("MachineGun"), held) << label;
    EXPECT_EQ(Input::getButtonDown("MachineGun"), downs) << label;
    EXPECT_EQ(Input::getButtonUp("MachineGun"), ups) << label;
    EXPECT_EQ(Input::getAxis("Vertical"), 0.25f);
    EXPECT_EQ(Input::acceleration().x, 0.5f);
    EXPECT_EQ(Input::device(), InputDevice::Controller);
  }
}

// What the window's frame itself let go of (an on-screen pad whose control was
// hidden under a finger) is written again after the replayed frame, so the
// next frame finds the same state and no new edge.
TEST_F(ReplayRecording, WhatTheFrameLetGoOfIsLetGoOfAfterTheReplayedFrame) {
  ReplayRecorder rec;
  Input::beginFrame();
  rec.beginInput(world);
  Input::setKey('w', true);
  Input::setButton("BombFire", true);
  rec.endInput(world, 0.02f);
  Input::setKey('w', false);  // during the frame, in the window only
  Input::setButton("BombFire", false);
  // Compares the input after the frame with what endInput had seen and stores the difference as
  // events to apply after the frame.
  rec.afterFrame();
  std::vector<std::string> after;
  for (const ReplayEvent& e : rec.frames().at(0).after) after.push_back(replayEventText(e));
  // 119 is the character code of 'w'; keys are written as numbers.
  EXPECT_EQ(after, (std::vector<std::string>{"key 119 up", "button BombFire up"}));

  Input::reset();
  Replay r;
  r.frames = rec.frames();
  ReplayPlayer player(r, {});
  // Begins the input frame before the events are applied, the same order as when recording.
  Input::beginFrame();
  player.beforeFrame(1, world);
  EXPECT_TRUE(Input::getKey('w'));
  player.afterFrame(1, world, false);
  EXPECT_FALSE(Input::getKey('w'));
  EXPECT_FALSE(Input::getButton("BombFire"));
  // The release was written after frame 1, so beginning frame 2 clears its edge. Had the player
  // written it at the start of frame 2, the key would wrongly show as just released.
  Input::beginFrame();
  EXPECT_FALSE(Input::getKeyUp('w')) << "let go of in the frame before, as in the window";
  // And it reads back from the file as written.
  Replay back;
  std::string error;
  // A recorder supplies frames but not these two, and the parser refuses a file without a version
  // line or a summary.
  r.version = KESTREL_VERSION;
  r.summary = "{}";
  ASSERT_TRUE(parseReplay(replayText(r), "t.replay", back, error)) << error;
  ASSERT_EQ(back.frames.at(0).after.size(), 2u);
  EXPECT_EQ(replayText(back), replayText(r));
}

TEST_F(ReplayRecording, ClicksOnTheGamesButtonsAreRecordedAndTheOverlaysAreNot) {
  GameObject& play = world.createObject("Play");
  Button& playButton = play.addComponent<Button>();
  GameObject& overlay = world.createObject("Overlay");
  GameObject& close = world.createObject("AdClose", &overlay.transform());
  Button& closeButton = close.addComponent<Button>();
  step();
  ReplayRecorder rec;
  // Goes by the object tree: the close button is excluded because its object sits under the
  // overlay.
  rec.skipButtonsUnder(&overlay);
  Input::beginFrame();
  rec.beginInput(world);
  playButton.click();
  // A second click in the same frame must be recorded as an event of its own and not merged with
  // the first.
  playButton.click();
  closeButton.click();
  rec.endInput(world, 0.02f);
  std::vector<std::string> lines;
  for (const ReplayEvent& e : rec.frames().at(0).before) lines.push_back(replayEventText(e));
  EXPECT_EQ(lines, (std::vector<std::string>{"click Play", "click Play"}));
}

}  // namespace
}  // namespace kestrel
