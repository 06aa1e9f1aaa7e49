/*
 * Checks input scripts from text to effect: parsing lines into timed actions, loading them from
 * disk, and applying them to the input layer frame by frame. The parsing tests look at the action
 * list and at the exact start of error messages. The running tests follow the order beginFrame,
 * applyDue and, where the world matters, world.frame, and read the result back from Input. Input
 * is state shared by the whole process, so their fixture resets it before and after.
 */
#include "platform/runner/input_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/core/file_read.h"
#include "platform/input/input.h"
#include "support/temp_dir.h"
#include "support/world_fixture.h"

namespace kestrel {
namespace {

using Kind = ScriptAction::Kind;
using test::TempDir;
using test::writeFile;

TEST(InputScript, ParsesEveryActionWithItsTime) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(
      InputScript::parse("# a comment\n"
                         "@3 click Start  # trailing comment\n"
                         "\n"
                         "0.5s back\r\n"
                         "@0 key space down\n"
                         "@4 key 32 up\n"
                         "\t@5 button MachineGun down\n"
                         "@6 axis Horizontal -0.5\n"
                         "2s tilt 0 0.5 -1\n",
                         "t.script", s, error))
      << error;
  const auto& a = s.actions();
  ASSERT_EQ(a.size(), 7u);
  EXPECT_EQ(a[0].kind, Kind::Click);
  // An action is due either at a frame number, written with @, or at a time in seconds; atFrame
  // tells which of the two fields holds.
  EXPECT_TRUE(a[0].atFrame);
  EXPECT_EQ(a[0].frame, 3u);
  EXPECT_EQ(a[0].name, "Start");
  EXPECT_EQ(a[0].line, 2);
  EXPECT_EQ(a[1].kind, Kind::Back);
  EXPECT_FALSE(a[1].atFrame);
  EXPECT_EQ(a[1].seconds, 0.5);
  EXPECT_EQ(a[2].kind, Kind::Key);
  // The name "space" and the number 32 used two lines further down must end up as the same key
  // code.
  EXPECT_EQ(a[2].code, 32);
  EXPECT_TRUE(a[2].down);
  EXPECT_EQ(a[3].code, 32);
  EXPECT_FALSE(a[3].down);
  EXPECT_EQ(a[4].kind, Kind::Button);
  EXPECT_EQ(a[4].name, "MachineGun");
  EXPECT_EQ(a[5].kind, Kind::Axis);
  EXPECT_EQ(a[5].value, -0.5f);
  EXPECT_EQ(a[6].kind, Kind::Tilt);
  EXPECT_EQ(a[6].tilt, Vector3(0, 0.5f, -1));
  EXPECT_EQ(a[6].line, 9);
}

TEST(InputScript, AByteOrderMarkAtTheStartIsSkipped) {
  // The three bytes of the UTF-8 byte order mark, which some editors put at the start of a file.
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string text;
    bool ok;
    const char* error;
  } cases[] = {
      {bom + "@1 back\n", true, ""},
      {bom + "# comment first\n@1 back\n", true, ""},
      {bom, true, ""},
      // Only at the very start: anywhere else it is not a time.
      {"@1 back\n" + bom + "@2 back\n", false, "t:2: a line starts with its time"},
      {bom + bom + "@1 back\n", false, "t:1: a line starts with its time"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_EQ(InputScript::parse(c.text, "t", s, error), c.ok) << c.text;
    // Compares just as many characters as the case lists, so the rest of the message is free to
    // change. For the cases that parse, the listed text is empty and the return value carries the
    // check.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
  }
  InputScript s;
  std::string error;
  ASSERT_TRUE(InputScript::parse(bom + "@1 back\n", "t", s, error));
  ASSERT_EQ(s.actions().size(), 1u);
  EXPECT_EQ(s.actions()[0].kind, Kind::Back);
}

TEST(InputScript, LoadsOnlyRegularFilesOfAtMostTheCap) {
  TempDir dir;
  writeFile(dir / "good.script", "\xEF\xBB\xBF@1 back\n");
  writeFile(dir / "bad.script", "@1 jump\n");
  // One byte over the limit and nothing but a comment, so size is the one thing that can make it
  // fail.
  writeFile(dir / "huge.script", std::string(kMaxSmallFileBytes + 1, '#'));
  std::filesystem::create_directory(dir / "folder");
  // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero has no end, so
  // the loader has to judge the kind of file before it reads; otherwise this test would hang.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::filesystem::path file;
    std::string error;  // empty: loads
  } cases[] = {
      {dir / "good.script", ""},
      {dir / "bad.script", (dir / "bad.script").string() + ":1: unknown action \"jump\""},
      {dir / "folder", "the input script " + (dir / "folder").string() + " is a folder, not a regular file"},
      {"/dev/zero", "the input script /dev/zero is a character device, not a regular file"},
      {dir / "fifo", "the input script " + (dir / "fifo").string() + " is a FIFO, not a regular file"},
      {dir / "missing", "the input script " + (dir / "missing").string() + " does not exist"},
      {dir / "huge.script", "the input script " + (dir / "huge.script").string() + " is too large"},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_EQ(InputScript::load(c.file, s, error), c.error.empty()) << c.file;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.file;
    // The good file also begins with a byte order mark, so this covers skipping it on the way
    // through load().
    if (c.error.empty()) {
      EXPECT_EQ(s.actions().size(), 1u);
    }
  }
}

TEST(InputScript, ABadLineIsEchoedWithItsControlBytesEscaped) {
  // Some literals are split before "ace" because a \x escape takes in as many hex digits as
  // follow: \x7face would be read as a single character.
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"@1 ju\x1b[2Jmp\n", "t:1: unknown action \"ju\\x1b[2Jmp\""},
      {"\x07s back\n", "t:1: bad time \"\\x07s\""},
      {"@1 key sp\x7f"
       "ace down\n",
       "t:1: unknown key \"sp\\x7f"
       "ace\""},
      {"@1 button Fire sideways\x1b]0;x\x07\n",
       "t:1: button state is down or up, not \"sideways\\x1b]0;x\\x07\""},
  };
  for (const Case& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::parse(c.text, "t", s, error));
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
    // The cast matters where char is signed, since bytes from 0x80 up would otherwise be negative
    // and fail. 0x7f lies above this bound, so its escaping is checked by the expected text
    // instead.
    for (char ch : error) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << error;
  }
}

class InputScriptRun : public test::WorldTest {
 protected:
  InputScriptRun() { Input::reset(); }
  ~InputScriptRun() override { Input::reset(); }

  // Parses `text` and applies it over `frames` frames of 1/10 s.
  void play(const std::string& text, int frames) {
    std::string error;
    // ASSERT leaves just this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(InputScript::parse(text, "t", script, error)) << error;
    // Frames count from 1 while time starts at 0, so frame f begins at (f - 1) * 0.1 s.
    for (int f = 1; f <= frames; ++f) {
      // The new input frame must begin before the script writes, so that its presses count as this
      // frame's edges, and the world runs last so that it sees them in the same frame.
      Input::beginFrame();
      script.applyDue(static_cast<uint64_t>(f), (f - 1) * 0.1, world);
      world.frame(0.1f);
    }
  }
  InputScript script;
};

TEST_F(InputScriptRun, ActionsApplyInTheFirstFrameTheyAreDue) {
  std::string error;
  ASSERT_TRUE(InputScript::parse(
      "@2 button MachineGun down\n0.25s axis Vertical 1\n@1 button BombFire down\n", "t", script, error));
  // One row per frame. Values persist once set: BombFire goes down in frame 1 and is still down in
  // frame 4, and the axis waits for frame 4 because frame 3 begins at 0.2 s.
  struct Step {
    bool gun, bomb;
    float vertical;
  } expect[] = {{false, true, 0}, {true, true, 0}, {true, true, 0}, {true, true, 1}};
  for (uint64_t f = 1; f <= 4; ++f) {
    Input::beginFrame();
    script.applyDue(f, static_cast<double>(f - 1) * 0.1, world);  // 0.3 s is the first start past 0.25 s
    EXPECT_EQ(Input::getButton("MachineGun"), expect[f - 1].gun) << f;
    EXPECT_EQ(Input::getButton("BombFire"), expect[f - 1].bomb) << f;
    EXPECT_EQ(Input::getAxis("Vertical"), expect[f - 1].vertical) << f;
  }
  EXPECT_TRUE(script.finished());
}

// Whatever order the lines are in, each action comes in its first due frame, and
// the actions due in one frame come in file order.
TEST_F(InputScriptRun, ActionsOutOfTimeOrderComeWhenDueAndInFileOrderWithinAFrame) {
  // In the second and third cases 0.05s and @2 both fall due in frame 2, which begins at 0.1 s, so
  // the later line in the file wins: -1 in one order and 1 in the other.
  struct Case {
    const char* text;
    std::vector<float> horizontal;  // after each frame of 1/10 s
  } cases[] = {
      {"@4 axis Horizontal 0.5\n@1 axis Horizontal 0.25\n", {0.25f, 0.25f, 0.25f, 0.5f}},
      {"@2 axis Horizontal 1\n0.05s axis Horizontal -1\n", {0, -1, -1}},
      {"0.05s axis Horizontal -1\n@2 axis Horizontal 1\n", {0, 1, 1}},
      {"0.3s axis Horizontal 0.75\n@1 axis Horizontal 0.5\n0s axis Horizontal 0.25\n",
       {0.25f, 0.25f, 0.25f, 0.75f}},
      {"@9 axis Horizontal 1\n@3 axis Horizontal 0.5\n@3 axis Horizontal 0.25\n", {0, 0, 0.25f, 0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The axis keeps its last value, so without a reset a case would start with the value left by
    // the one before.
    Input::reset();
    std::string error;
    // The same script object is parsed into in each round, so this relies on parse() replacing the
    // old actions along with the progress made through them.
    ASSERT_TRUE(InputScript::parse(c.text, "t", script, error)) << error;
    for (size_t f = 1; f <= c.horizontal.size(); ++f) {
      Input::beginFrame();
      script.applyDue(f, static_cast<double>(f - 1) * 0.1, world);
      EXPECT_EQ(Input::getAxis("Horizontal"), c.horizontal[f - 1]) << "frame " << f;
    }
    // The action at frame 9 lies beyond the four frames run, so that script must still report work
    // to do.
    EXPECT_EQ(script.finished(), std::string(c.text).find("@9") == std::string::npos);
  }
}

TEST_F(InputScriptRun, UnknownButtonAndAxisNamesAreLoggedOnceEachAndStillApplied) {
  // Declaring the name is what keeps Turbo out of the expected log below.
  Input::declareButton("Turbo");  // an on-screen control of some scene
  play(
      "@1 button Fire down\n@1 button Fire up\n@2 button Fire down\n@2 axis Sideways 0.5\n"
      "@3 axis Sideways 0\n@3 button Jump down\n@4 button MachineGun down\n@4 axis Horizontal 1\n"
      "@4 button Turbo down\n@4 axis Fire 1\n@5 click Nothing\n",
      5);
  std::vector<std::string> lines;
  for (const auto& l : log.lines()) {
    EXPECT_EQ(l.level, LogLevel::Normal) << l.text;
    lines.push_back(l.text);
  }
  // Fire is pressed by three lines and Sideways moved by two, yet each is logged for its first
  // line alone. The axis named Fire gets a message of its own although the button was already
  // reported.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "input script: no button named \"Fire\" (line 1)",
                       "input script: no axis named \"Sideways\" (line 4)",
                       "input script: no button named \"Jump\" (line 6)",
                       "input script: no axis named \"Fire\" (line 10)",  // axes and buttons are apart
                       "click: no active, clickable button named \"Nothing\"",
                   }));
  EXPECT_TRUE(Input::getButton("Fire"));  // applied all the same
  EXPECT_EQ(Input::getAxis("Sideways"), 0.0f);
  EXPECT_TRUE(Input::getButton("Turbo"));
}

TEST_F(InputScriptRun, EveryGameControlNameIsKnown) {
  // Built from the input layer's own lists, so a control added there is covered without touching
  // this test.
  std::string text;
  for (std::string_view b : Input::kTouchButtons) text += "@1 button " + std::string(b) + " down\n";
  for (std::string_view a : Input::kTouchAxes) text += "@1 axis " + std::string(a) + " 1\n";
  play(text, 1);
  // The streamed text is evaluated only when the check fails, and then there is a first line to
  // show.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
}

}  // namespace
}  // namespace kestrel
