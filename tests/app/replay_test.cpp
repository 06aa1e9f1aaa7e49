// A mission played in the real window game on the real clock, then its
// replay played by kestrel-sim and by the window game: both must end with the
// summary line the recording ended with. Damaged and foreign replays are refused.

#include "platform/runner/replay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "kestrel_process.h"
#include "options.h"
#include "support/temp_dir.h"

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;

struct Output {
  int exitCode = -1;
  std::string out;  // standard output
};

// Runs a shell command line, standard output kept (paths here hold no spaces).
Output capture(const std::string& command) {
  Output o;
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return o;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) o.out.append(buf, n);
  const int status = pclose(p);
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

std::string lastLineStarting(const std::string& text, const std::string& prefix) {
  std::string found;
  size_t at = 0;
  while (at < text.size()) {
    const size_t nl = text.find('\n', at);
    const std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    if (line.rfind(prefix, 0) == 0) found = line.substr(prefix.size());
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return found;
}

std::vector<fs::path> replaysIn(const fs::path& dir) {
  std::vector<fs::path> out;
  if (fs::exists(dir))
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(KestrelReplay, AMissionPlayedInTheWindowReplaysToItsSummaryInBothProgramsAndABadReplayIsRefused) {
  NEEDS_A_WINDOW();
  test::TempDir dir("kestrel-replay");
  const fs::path data = dir / "data", replays = data / "replays";
  // Twenty older replays already there: the new one makes twenty-one, and the oldest goes.
  fs::create_directories(replays);
  for (int i = 0; i < 20; ++i)
    test::writeFile(replays / ("2000-01-01_00-00-" + std::to_string(10 + i) + ".replay"), "x");
  test::writeFile(dir / "fly.script",
                  "@5 click 1\n@10 key space down\n@30 button MachineGun down\n@50 key w down\n"
                  "@90 key space up\n@100 key q down\n@130 key q up\n@140 button MachineGun up\n");
  const Result played =
      runKestrel({"--data-dir", data.string(), "--scene", "2", "--level", "1", "--heli", "0", "--input",
                  (dir / "fly.script").string(), "--frames", "150", "--width", "320", "--height", "240"});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  const std::vector<fs::path> kept = replaysIn(replays);
  ASSERT_EQ(kept.size(), 20u);
  EXPECT_EQ(kept.front().filename(), "2000-01-01_00-00-11.replay");
  const fs::path file = kept.back();
  const std::string text = test::readFile(file).value_or("");
  const std::string summary = lastLineStarting(text, "summary ");
  ASSERT_NE(summary.find("\"frames\":150,"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\"state\":\"GamePlay\""), std::string::npos) << summary;
  EXPECT_EQ(lastLineStarting(text, "outcome "), "quit");

  const std::string sim = std::string(KESTREL_SIM) + " --data-dir " + (dir / "sim").string() + " --replay ";
  const Output headless = capture(sim + file.string());
  EXPECT_EQ(headless.exitCode, 0);
  EXPECT_EQ(headless.out, summary + "\n");

  const std::string window = std::string("SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null ") + KESTREL_APP +
                             " --data-dir " + (dir / "again").string() + " --replay ";
  const Output shown = capture(window + file.string() + " 2>/dev/null");
  EXPECT_EQ(shown.exitCode, 0);
  EXPECT_EQ(shown.out, summary + "\n");
  // Watching a replay neither records it again nor touches the player's progress.
  EXPECT_TRUE(replaysIn(dir / "again" / "replays").empty());
  EXPECT_FALSE(fs::exists(dir / "again" / "prefs.json"));

  struct Bad {
    const char* name;
    std::string from, to, message;
  } bad[] = {{"damaged.replay", "@7 dt 0.", "@7 dt 1.", "damaged"},
             {"foreign.replay", "version " KESTREL_VERSION, "version 0.0.1", "recorded by Kestrel 0.0.1"}};
  for (const Bad& b : bad) {
    std::string t = text;
    ASSERT_NE(t.find(b.from), std::string::npos) << b.name;
    t.replace(t.find(b.from), b.from.size(), b.to);
    test::writeFile(dir / b.name, t);
    const std::string path = (dir / b.name).string();
    const Output h = capture(sim + path + " 2>&1");
    EXPECT_EQ(h.exitCode, 2) << b.name;
    EXPECT_NE(h.out.find(path + ": " + b.message), std::string::npos) << h.out;
    const Result w = runKestrel({"--data-dir", (dir / "again").string(), "--replay", path});
    EXPECT_EQ(w.exitCode, 2) << b.name;
    EXPECT_NE(w.err.find(path + ": " + b.message), std::string::npos) << w.err;
  }
}

// A run that stopped without ending (a crash, a kill) left its journal: the
// next run keeps its frames as a replay ending "stopped", which plays.
TEST(KestrelReplay, TheJournalOfARunThatStoppedBecomesAReplayThatPlays) {
  NEEDS_A_WINDOW();
  test::TempDir dir("kestrel-stopped");
  const fs::path replays = dir / "data" / "replays";
  fs::create_directories(replays);
  Replay start;
  start.version = KESTREL_VERSION;
  start.content = contentFingerprint(KESTREL_CONTENT_DIR);
  start.date = "2027-01-02 03:04:05";
  start.scene = 2;
  start.level = 1;
  start.heli = 0;
  std::string journal = replayHeaderText(start) + "mission 0 1 0\n";
  ReplayFrame f;
  f.dt = 1.0f / 60;
  for (uint64_t n = 1; n <= 30; ++n) journal += replayFrameText(f, n);
  test::writeFile(replays / "unfinished.journal", journal + "@31 dt 0.0");
  const Result next = runKestrel({"--data-dir", (dir / "data").string(), "--scene", "1", "--frames", "3",
                                  "--width", "64", "--height", "64"});
  ASSERT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(replaysIn(replays), (std::vector<fs::path>{replays / "2027-01-02_03-04-05-stopped.replay"}));
  const Output played =
      capture(std::string(KESTREL_SIM) + " --data-dir " + (dir / "sim").string() + " --replay " +
              (replays / "2027-01-02_03-04-05-stopped.replay").string() + " 2>&1");
  EXPECT_EQ(played.exitCode, 0) << played.out;
  EXPECT_NE(played.out.find("its run stopped without ending"), std::string::npos) << played.out;
  EXPECT_NE(played.out.find("\"frames\":29,"), std::string::npos)
      << "every whole frame but the last: " << played.out;
}

// A replay picked in the menu's list starts the game again with the window's
// own options (and the data folder) and none of the run's others.
TEST(KestrelReplay, TheGameStartsAgainWithTheWindowsOptionsOnly) {
  const std::vector<std::string> args = {
      "--data-dir", "d", "--scene",  "2",   "--width=800", "--verbose",    "--input",  "x.s",
      "--level",    "1", "--height", "600", "--no-vsync",  "--fullscreen", "--replay", "old.replay"};
  EXPECT_EQ(windowArgs(args), (std::vector<std::string>{"--data-dir", "d", "--width=800", "--verbose",
                                                        "--height", "600", "--no-vsync", "--fullscreen"}));
  Options o;
  std::string error;
  EXPECT_FALSE(parseOptions({"--from-menu"}, o, error));
  EXPECT_EQ(error, "--from-menu goes with --replay");
  EXPECT_TRUE(parseOptions({"--replay", "a.replay", "--from-menu", "--screenshot", "f.png", "--frames", "9"},
                           o, error))
      << error;
  EXPECT_TRUE(o.fromMenu);
}

}  // namespace
}  // namespace kestrel::app
