// kestrel-sim against bad arguments, bad files and failures at the end of a run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sim_harness.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

// A content folder of three scenes: an empty boot scene, `menu` and `mission`.
void writeContent(const fs::path& dir, const std::string& menu, const std::string& mission) {
  // create_directories also makes missing parent folders, so `dir` need not exist yet; the streams
  // below create files but no folders.
  fs::create_directories(dir / "scenes");
  // The position in this list is the scene's index for --scene: boot is 0, the menu 1 and the
  // mission 2.
  std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["boot.json", "menu.json", "mission.json"]})";
  std::ofstream(dir / "scenes" / "boot.json") << R"({"objects": []})";
  std::ofstream(dir / "scenes" / "menu.json") << menu;
  std::ofstream(dir / "scenes" / "mission.json") << mission;
}

// Stands in for a menu with nothing in it, and as the mission it gives a scene without a
// GameManager.
constexpr const char* kEmptyScene = R"({"objects": []})";

// A mission hub over two levels and five helicopters.
constexpr const char* kSmallMission = R"({"objects": [
  {"name": "Levels", "children": [{"name": "L1"}, {"name": "L2"}]},
  {"name": "Helis", "children": [{"name": "H0"}, {"name": "H1"}, {"name": "H2"}, {"name": "H3"}, {"name": "H4"}]},
  {"name": "Hub", "components": [{"type": "GameManager",
                                  "fields": {"AllLevelsParent": "Levels", "AllHelisParent": "Helis"}}]}]})";

// Splits at line breaks. A break at the very end adds no empty entry and empty text gives an empty
// list, while a blank line in the middle stays as an empty string.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(SimBadInput, ChoicesTheMissionLacksTooFewFramesAndOddScriptFilesExitTwoBeforeARun) {
  SimRunner sim;
  const std::string folder = sim.dir().string();
  struct Case {
    std::string args, message;
  };
  // Levels count from 1 and helicopters from 0, so with 12 levels 13 is the first refused, and
  // with 4 helicopters 4 is. The messages are searched for as parts of the output, so a case may
  // give only the start of one, as --fps 2 does.
  const Case cases[] = {
      {"--scene 2 --level 99", "--level 99: the mission scene has 12 levels (1 to 12)"},
      {"--scene 2 --level 13 --heli 0", "--level 13: the mission scene has 12 levels (1 to 12)"},
      {"--scene 2 --heli 4", "--heli 4: the mission scene has 4 helicopters (0 to 3)"},
      // The values are the mission's own settings whatever the first scene.
      {"--scene 1 --heli 99", "--heli 99: the mission scene has 4 helicopters (0 to 3)"},
      {"--scene 0 --level 19", "--level 19: the mission scene has 12 levels (1 to 12)"},
      {"--fps 1", "--fps 1: at least 3 frames per second (the game advances at most 1/3 s a frame)"},
      {"--fps 2", "--fps 2: at least 3 frames per second"},
      {"--input '" + folder + "'", "the input script " + folder + " is a folder, not a regular file"},
      {"--input /dev/zero", "the input script /dev/zero is a character device, not a regular file"},
      {"--input /nonexistent/script", "the input script /nonexistent/script does not exist"},
  };
  for (const Case& c : cases) {
    // The frame limit keeps a wrongly accepted case short, so it fails on its exit code and does
    // not run on.
    SimResult r = sim.run(c.args + " --frames 5", "", false);
    EXPECT_EQ(r.exitCode, 2) << c.args;
    EXPECT_NE(r.err.find("kestrel-sim: " + c.message), std::string::npos) << c.args << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.args;                                // no summary: nothing ran
    EXPECT_FALSE(fs::exists(sim.dir() / "prefs.json")) << c.args;  // the mission never began
  }
}

TEST(SimBadInput, TheLastLevelAndHelicopterAndTheLowestFpsRun) {
  struct Case {
    const char* args;
    int scene;
  };
  // Each case sits on the edge of what is accepted and comes to 3 frames; the last gets there by
  // time, 1 s at 3 frames per second.
  const Case cases[] = {
      {"--scene 2 --level 3 --heli 3 --frames 3", 2},
      {"--scene 1 --level 1 --heli 0 --frames 3", 1},
      {"--scene 2 --level 1 --fps 3 --seconds 1", 2},
  };
  SimRunner sim;
  for (const Case& c : cases) {
    SimResult r = sim.run(c.args);
    ASSERT_EQ(r.exitCode, 0) << c.args << "\n" << r.err;
    EXPECT_EQ(r.summary["frames"], 3) << c.args;
    EXPECT_EQ(r.summary["scene"], c.scene) << c.args;
    EXPECT_EQ(r.err, "") << c.args;
    for (const auto& e : r.events("log")) EXPECT_EQ(e["level"], "normal") << c.args << ": " << e["text"];
  }
}

// The mission scene is built once more to be counted; that must not show in the run.
TEST(SimBadInput, CheckingTheChoicesLeavesNoTrace) {
  // Two runners give each run its own folder, so preferences saved by the first cannot change the
  // second.
  SimRunner a, b;
  const std::string args = "--scene 2 --frames 40 --trace-every 10 --seed 5";
  SimResult plain = a.run(args, "@5 click 1\n");
  SimResult checked = b.run(args + " --level 1 --heli 0", "@5 click 1\n");
  ASSERT_EQ(checked.exitCode, 0) << checked.err;
  // Two empty traces would also be equal, so the comparison below means something only if this
  // holds.
  EXPECT_FALSE(plain.traceText.empty());
  EXPECT_EQ(plain.traceText, checked.traceText);
  EXPECT_EQ(plain.out, checked.out);
}

// The small mission has 2 levels and 5 helicopters where the game's own has 12 and 4. Limits fixed
// in the program would therefore fail here: --heli 4 is refused with the game's content but must
// run with this one. A mission without a hub exits with 1, not 2, because the content is at fault
// and not the argument.
TEST(SimBadInput, TheCountsComeFromTheMissionScene) {
  SimRunner sim;
  writeContent(sim.dir() / "content", kEmptyScene, kSmallMission);
  writeContent(sim.dir() / "no-hub", kEmptyScene, kEmptyScene);
  struct Case {
    std::string content, args;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"content", "--level 3", 2, "--level 3: the mission scene has 2 levels (1 to 2)"},
      {"content", "--heli 5", 2, "--heli 5: the mission scene has 5 helicopters (0 to 4)"},
      {"content", "--level 2 --heli 4", 0, ""},
      {"no-hub", "--level 1", 1,
       "cannot check --level and --heli: the mission scene scenes/mission.json has no GameManager"},
  };
  for (const Case& c : cases) {
    // Chooses the content folder for the next run only through the environment, so one runner
    // serves both folders.
    sim.env = "KESTREL_CONTENT='" + (sim.dir() / c.content).string() + "'";
    SimResult r = sim.run(c.args + " --frames 2", "", false);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.content << " " << c.args << "\n" << r.err;
    if (!c.message.empty()) {
      EXPECT_NE(r.err.find(c.message), std::string::npos) << c.content << " " << c.args << "\n" << r.err;
    }
  }
}

TEST(SimBadInput, AnUnsavablePreferenceFileExitsThreeAfterTheSummary) {
  SimRunner sim;
  const fs::path file = sim.dir() / "plain-file";
  std::ofstream(file) << "not a folder";
  fs::create_directory(sim.dir() / "read-only");
  // Read and execute rights without write let the owner enter and list the folder but create no
  // file in it.
  fs::permissions(sim.dir() / "read-only", fs::perms::owner_read | fs::perms::owner_exec);
  // A regular file can neither serve as the data folder nor have a folder below it, so both paths
  // fail for any user, root included.
  std::vector<std::string> dataDirs = {file.string(), (file / "sub").string()};
  if (::geteuid() != 0) dataDirs.push_back((sim.dir() / "read-only").string());  // root writes anyway
  for (const std::string& dir : dataDirs) {
    for (const char* scene : {"1", "2"}) {
      const std::string args = "--data-dir '" + dir + "' --scene " + scene + " --frames 2";
      SimResult r = sim.run(args);
      EXPECT_EQ(r.exitCode, 3) << args << "\n" << r.err;
      // The summary must still be complete: a failed save changes the exit code, not the result of
      // the run.
      EXPECT_EQ(r.summary["frames"], 2) << args;
      EXPECT_TRUE(r.summary["prefs"].is_object()) << args;
      EXPECT_NE(r.err.find("kestrel-sim: prefs: cannot save"), std::string::npos) << args << "\n" << r.err;
    }
  }
  // The checks above are EXPECTs, which do not leave the test, so the rights are restored even
  // after one fails.
  fs::permissions(sim.dir() / "read-only", fs::perms::owner_all);
}

// A full disk under the trace, the summary or the help is a failed run, never exit 0.
TEST(SimBadInput, OutputThatCannotBeWrittenExitsFive) {
  SimRunner sim;
  struct Case {
    const char* args;
    const char* message;
  };
  // On Linux every write to /dev/full fails as on a full disk. The redirections are part of the
  // arguments and take away standard output only, so the message can still be read from standard
  // error.
  const Case cases[] = {
      {"--trace /dev/full", "kestrel-sim: cannot write the trace file '/dev/full': No space left on device"},
      {">/dev/full", "kestrel-sim: cannot write the summary to standard output: No space left on device"},
      {"--trace - >/dev/full", "kestrel-sim: cannot write the summary to standard output"},
      {"--help >/dev/full", "kestrel-sim: cannot write to standard output: No space left on device"},
      {"--version >/dev/full", "kestrel-sim: cannot write to standard output: No space left on device"},
  };
  for (const Case& c : cases) {
    for (const char* scene : {"1", "2"}) {
      const std::string args = std::string("--scene ") + scene + " --frames 30 " + c.args;
      SimResult r = sim.run(args, "", false);
      EXPECT_EQ(r.exitCode, 5) << args << "\n" << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << args << "\n" << r.err;
    }
  }
}

TEST(SimBadInput, ErrorLinesAlsoGoToStandardErrorOneLineEach) {
  SimRunner sim;
  // A menu whose only object has a line break in its name and an unknown class.
  writeContent(sim.dir() / "content",
               R"({"objects": [{"name": "Two\nLines", "components": [{"type": "NoSuchClass"}]}]})",
               kSmallMission);
  sim.env = "KESTREL_CONTENT='" + (sim.dir() / "content").string() + "'";
  SimResult r = sim.run("--frames 3", "@2 click Nothing\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> expected;
  bool normalTraced = false;
  // The trace is the reference: its log events that are not normal, in order, build the list that
  // standard error must match.
  for (const auto& e : r.events("log")) {
    std::string text = e["text"];
    if (e["level"] == "normal") {
      normalTraced = true;
      EXPECT_EQ(r.err.find(text), std::string::npos) << text;  // normal lines stay in the trace only
      continue;
    }
    // Turns each real line break into a backslash and an n, so "Two", break, "Lines" becomes the
    // single line Two\nLines. The loop ends because the replacement holds no line break itself.
    for (size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, "\\n");
    expected.push_back("kestrel-sim: " + text);
  }
  // Without a normal line in the trace, the check that such lines stay out of standard error would
  // never have run.
  EXPECT_TRUE(normalTraced);
  ASSERT_GE(expected.size(), 1u);
  bool named = false;
  for (const std::string& line : expected) named |= line.find("Two\\nLines") != std::string::npos;
  EXPECT_TRUE(named) << "the object with a line break in its name is one line";
  // Comparing whole lists also catches a line that is extra, missing, repeated or out of order.
  EXPECT_EQ(lines(r.err), expected);
}

TEST(SimBadInput, TheTraceStaysJsonWhateverTheBytesOfALoggedText) {
  SimRunner sim;
  // The byte C3 opens a two-byte UTF-8 character that the line end cuts short; FF and FE occur
  // nowhere in UTF-8.
  SimResult r = sim.run("--frames 3", "@1 click Caf\xC3\n@2 button Fire\xFF\xFE down\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The JSON library marks a value as discarded when its text could not be parsed, so this covers
  // each line of the trace.
  for (const auto& line : r.trace) EXPECT_FALSE(line.is_discarded()) << r.traceText;
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character. Each bad byte becomes one of
  // its own: one after Caf, two after Fire.
  EXPECT_TRUE(r.logged("button named \"Caf\xEF\xBF\xBD\"")) << r.traceText;
  EXPECT_TRUE(r.logged("input script: no button named \"Fire\xEF\xBF\xBD\xEF\xBF\xBD\" (line 2)"))
      << r.traceText;
}

}  // namespace
}  // namespace kestrel::test
