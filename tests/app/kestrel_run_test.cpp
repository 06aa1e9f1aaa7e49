// The real kestrel as a process, off-screen (SDL's offscreen driver, Mesa's
// software GL, OpenAL's null device): what it says on standard error, what it
// writes to its data folder, its exit status and, for a save that fails, the
// notice in its screenshot. Cases that need a window skip where no GL context
// can be made; the others end before any window opens.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stb/stb_image.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kestrel_process.h"
#include "support/temp_dir.h"

extern char** environ;

namespace kestrel::app {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The lines of `text` that start with `prefix`.
std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (text.compare(at, prefix.size(), prefix) == 0) out.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// A copy of the game's content folder to break or change.
fs::path copyContent(const TempDir& dir) {
  const fs::path copy = dir / "content";
  fs::copy(KESTREL_CONTENT_DIR, copy, fs::copy_options::recursive);
  return copy;
}

void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
  std::string text = readFile(file).value();
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from << " not in " << file;
  text.replace(at, from.size(), to);
  writeFile(file, text);
}

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

bool loadPng(const fs::path& file, Image& im) {
  int channels = 0;
  unsigned char* p = stbi_load(file.c_str(), &im.width, &im.height, &channels, 3);
  if (!p) return false;
  im.rgb.assign(p, p + static_cast<std::size_t>(im.width) * im.height * 3);
  stbi_image_free(p);
  return true;
}

struct Region {
  double meanDiff = 0;         // mean absolute difference of the two pictures, per channel
  double r = 0, g = 0, b = 0;  // mean colour in the second picture
};

Region compare(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
  Region out;
  double n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n) {
      const unsigned char *pa = a.at(x, y), *pb = b.at(x, y);
      for (int c = 0; c < 3; ++c) out.meanDiff += std::abs(pa[c] - pb[c]) / 3.0;
      out.r += pb[0], out.g += pb[1], out.b += pb[2];
    }
  if (n > 0) out.meanDiff /= n, out.r /= n, out.g /= n, out.b /= n;
  return out;
}

// ---- before any window --------------------------------------------------------

TEST(KestrelRun, ABadContentFolderIsAnErrorOnStandardErrorAndInTheLog) {
  struct Case {
    const char* name;
    std::string buildList;  // empty: no scenes/build.json at all
    const char* error;
  };
  const Case cases[] = {
      {"empty folder", "", "scenes/build.json"},
      {"build list not JSON", "{ \"scenes\": [", "scenes/build.json"},
      {"build list of numbers", "{ \"scenes\": [1] }", "scenes/build.json: scenes: expected file names"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directories(dir / "content" / "scenes");
    if (!c.buildList.empty()) writeFile(dir / "content" / "scenes" / "build.json", c.buildList);
    const Result r = runKestrel({"--data-dir", (dir / "data").string()},
                                {{"KESTREL_CONTENT", (dir / "content").string()}});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_TRUE(contains(r.err, "kestrel: error: " + std::string(c.error))) << r.err;
    EXPECT_TRUE(contains(r.err, "kestrel: error: the content folder " + (dir / "content").string() +
                                    " has no usable scene list"))
        << r.err;
    const std::string log = readFile(dir / "data" / "kestrel.log").value_or("");
    EXPECT_TRUE(contains(log, "error: " + std::string(c.error))) << log;
    EXPECT_TRUE(contains(log, "has no usable scene list")) << log;
  }
}

TEST(KestrelRun, TheLogFileIsInTheDataFolderWithThePreviousRunKeptAsDotOne) {
  TempDir dir;
  const fs::path data = dir / "data";
  // Each run ends at its own (empty) content folder, named in its log.
  for (const char* run : {"first", "second", "third"}) {
    fs::create_directories(dir / run);
    const Result r = runKestrel({"--data-dir", data.string()}, {{"KESTREL_CONTENT", (dir / run).string()}});
    ASSERT_EQ(r.exitCode, 1) << r.err;
  }
  const std::string now = readFile(data / "kestrel.log").value_or(""),
                    before = readFile(data / "kestrel.log.1").value_or("");
  EXPECT_TRUE(contains(now, (dir / "third").string())) << now;
  EXPECT_FALSE(contains(now, (dir / "second").string())) << now;
  EXPECT_TRUE(contains(before, (dir / "second").string())) << before;
  EXPECT_FALSE(contains(before, (dir / "first").string())) << before;
  for (const auto& entry : fs::directory_iterator(data))
    EXPECT_FALSE(contains(readFile(entry.path()).value_or(""), (dir / "first").string())) << entry.path();
}

TEST(KestrelRun, VerboseShowsTheNormalLinesAndWithoutItOnlyErrorsReachStandardError) {
  for (const bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "--verbose" : "quiet");
    TempDir dir;
    fs::create_directories(dir / "data");
    fs::create_directories(dir / "content");
    // A damaged preference file: an error line, then normal lines on what was done about it.
    writeFile(dir / "data" / "prefs.json", "{\"levels\": 3, \"sound\": ");
    std::vector<std::string> args = {"--data-dir", (dir / "data").string()};
    if (verbose) args.push_back("--verbose");
    const Result r = runKestrel(args, {{"KESTREL_CONTENT", (dir / "content").string()}});
    EXPECT_EQ(r.exitCode, 1) << r.err;

    const std::string log = readFile(dir / "data" / "kestrel.log").value_or("");
    const auto logInfo = linesStarting(log, "info: "), logErrors = linesStarting(log, "error: ");
    EXPECT_FALSE(logInfo.empty()) << log;
    EXPECT_FALSE(logErrors.empty()) << log;
    bool damagedNamed = false;
    for (const std::string& line : logErrors) damagedNamed |= contains(line, "prefs.json");
    EXPECT_TRUE(damagedNamed) << log;

    // Standard error: the errors always, the normal lines only when asked for, the same words as the file.
    const auto errInfo = linesStarting(r.err, "kestrel: info: "),
               errErrors = linesStarting(r.err, "kestrel: error: ");
    EXPECT_EQ(errErrors.size(), logErrors.size()) << r.err;
    if (verbose) {
      ASSERT_EQ(errInfo.size(), logInfo.size()) << r.err;
      for (std::size_t i = 0; i < logInfo.size(); ++i) EXPECT_EQ(errInfo[i], "kestrel: " + logInfo[i]);
    } else {
      EXPECT_TRUE(errInfo.empty()) << r.err;
    }
  }
}

// ---- in a window ---------------------------------------------------------------

TEST(KestrelRun, ABrokenSceneFileIsNamedOnStandardErrorAndThePlayGoesOn) {
  NEEDS_A_WINDOW();
  TempDir dir;
  const fs::path content = copyContent(dir);
  replaceIn(content / "ui" / "mission_briefing.json", "\"fontSize\": 40", "\"fontSize\": \"large\"");
  const Result r = runKestrel({"--scene", "2", "--width", "160", "--height", "90", "--data-dir",
                               (dir / "data").string(), "--screenshot", (dir / "shot.png").string()},
                              {{"KESTREL_CONTENT", content.string()}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "shot.png"));
  bool named = false;
  for (const std::string& line : linesStarting(r.err, "kestrel: error: "))
    named |= contains(line, "mission_briefing.json") && contains(line, "fontSize");
  EXPECT_TRUE(named) << r.err;
  EXPECT_TRUE(contains(readFile(dir / "data" / "kestrel.log").value_or(""), "fontSize"));
}

TEST(KestrelRun, SettingsAreReadFromTheContentFolderItIsGiven) {
  NEEDS_A_WINDOW();
  // The UI font is the first setting read (as the renderer starts): it must
  // come from this folder's settings.json, not from the source tree's.
  TempDir dir;
  const fs::path content = copyContent(dir);
  writeFile(content / "settings.json", "{ \"ui.font\": \"fonts/no-such-font.ttf\" }");
  // In the sanitizer tree the leak checker's own scan crashes at the exit of a
  // run with no font and Mesa drawing on the main thread ("Tracer caught signal
  // 11" in ScanRangeForPointers), which says nothing about this test: its leak
  // check is left out here and the other window runs keep theirs.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const Result r = runKestrel({"--scene", "1", "--width", "160", "--height", "90", "--data-dir",
                               (dir / "data").string(), "--screenshot", (dir / "shot.png").string()},
                              {{"KESTREL_CONTENT", content.string()},
                               {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  bool named = false;
  for (const std::string& line : linesStarting(r.err, "kestrel: error: "))
    named |= contains(line, (content / "fonts" / "no-such-font.ttf").string());
  EXPECT_TRUE(named) << r.err;
}

TEST(KestrelRun, ADataFolderThatIsAFileShowsTheSaveNoticeAndExitsThree) {
  NEEDS_A_WINDOW();
  TempDir dir;
  writeFile(dir / "data", "a file where the data folder should be");
  fs::create_directories(dir / "good");
  // The mission saves as it begins, so the notice is up within its first frames.
  auto shot = [&](const fs::path& data, const fs::path& png) {
    return runKestrel({"--scene", "2", "--level", "1", "--heli", "0", "--seed", "1", "--width", "640",
                       "--height", "360", "--frames", "20", "--data-dir", data.string(), "--screenshot",
                       png.string()});
  };
  const Result failed = shot(dir / "data", dir / "failed.png");
  EXPECT_EQ(failed.exitCode, 3) << failed.err;
  EXPECT_TRUE(
      contains(failed.err, "kestrel: error: prefs: cannot save " + (dir / "data" / "prefs.json").string()))
      << failed.err;
  EXPECT_EQ(linesStarting(failed.err, "kestrel: cannot write the log file").size(), 1u) << failed.err;
  const Result saved = shot(dir / "good", dir / "saved.png");
  EXPECT_EQ(saved.exitCode, 0) << saved.err;
  EXPECT_TRUE(fs::exists(dir / "good" / "prefs.json"));

  Image a, b;
  ASSERT_TRUE(loadPng(dir / "saved.png", a));
  ASSERT_TRUE(loadPng(dir / "failed.png", b));
  ASSERT_EQ(a.width, 640);
  ASSERT_EQ(b.width, 640);
  ASSERT_EQ(a.height, b.height);
  // At 640 x 360 the canvas scale is 0.5: the notice spans x 215..425 and y 6..38.
  const Region notice = compare(a, b, 240, 10, 400, 34);
  const Region below = compare(a, b, 0, 80, a.width, a.height);
  EXPECT_GT(notice.meanDiff, 20) << "no notice over the game";
  EXPECT_GT(notice.r, notice.g) << "not the notice's dark red";
  EXPECT_GT(notice.r, notice.b) << "not the notice's dark red";
  EXPECT_LT(below.meanDiff, 2) << "the rest of the picture should be the same game";
}

TEST(KestrelRun, AnOrderlyExitThatSavesExitsZero) {
  NEEDS_A_WINDOW();
  TempDir dir;
  const Result r = runKestrel({"--scene", "1", "--width", "160", "--height", "90", "--data-dir",
                               (dir / "data").string(), "--screenshot", (dir / "shot.png").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "data" / "prefs.json"));
  EXPECT_TRUE(fs::exists(dir / "data" / "kestrel.log"));
  EXPECT_TRUE(linesStarting(r.err, "kestrel: error: ").empty()) << r.err;
}

// A screenshot that did not reach its file fails the run and says why.
TEST(KestrelRun, AScreenshotThatCannotBeWrittenExitsOne) {
  NEEDS_A_WINDOW();
  TempDir dir;
  struct Case {
    fs::path shot;
    const char* reason;
  };
  const Case cases[] = {{"/dev/full", "No space left on device"},
                        {dir / "no-such-folder" / "shot.png", "No such file or directory"}};
  for (const Case& c : cases) {
    const Result r = runKestrel({"--scene", "2", "--width", "160", "--height", "90", "--data-dir",
                                 (dir / "data").string(), "--screenshot", c.shot.string()});
    EXPECT_EQ(r.exitCode, 1) << c.shot << "\n" << r.err;
    bool named = false;
    for (const std::string& line : linesStarting(r.err, "kestrel: error: "))
      named |= contains(line, "cannot save the screenshot " + c.shot.string()) && contains(line, c.reason);
    EXPECT_TRUE(named) << r.err;
  }
}

TEST(KestrelRun, BenchFiguresLostOnAFullStandardOutputExitOne) {
  NEEDS_A_WINDOW();
  TempDir dir;
  const Result r =
      runKestrel({"--bench", "5", "--width", "160", "--height", "90", "--data-dir", (dir / "data").string()},
                 {}, "/dev/full");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_TRUE(contains(r.err, "cannot write to standard output: No space left on device")) << r.err;
}

// What another program left at the replay journal's fixed name neither hangs
// the mission's start (a FIFO) nor is written through (a symlink).
TEST(KestrelRun, AFifoOrSymlinkAtTheJournalNeitherHangsNorIsWrittenThrough) {
  NEEDS_A_WINDOW();
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "symlink");
    TempDir dir;
    const fs::path replays = dir / "data" / "replays";
    fs::create_directories(replays);
    // A symlink to nothing: writing through it would create the file it names.
    if (fifo)
      ASSERT_EQ(::mkfifo((replays / "unfinished.journal").c_str(), 0600), 0);
    else
      fs::create_symlink(dir / "victim", replays / "unfinished.journal");
    const Result r = runKestrel({"--scene", "2", "--level", "1", "--heli", "0", "--frames", "30", "--width",
                                 "160", "--height", "90", "--data-dir", (dir / "data").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_FALSE(fs::exists(dir / "victim"));
  }
}

// A player's first start says nothing it does not need to, whatever sound the
// machine has: no library's own lines (alsa-lib's on a machine without a card).
TEST(KestrelRun, AGoodRunPrintsNothing) {
  NEEDS_A_WINDOW();
  TempDir dir;
  const Result r = runKestrel({"--scene", "2", "--width", "160", "--height", "90", "--data-dir",
                               (dir / "data").string(), "--screenshot", (dir / "shot.png").string()},
                              {{"ALSOFT_DRIVERS", ""}});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace kestrel::app
