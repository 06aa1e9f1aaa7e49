// The game installed into a scratch prefix: the programs there find their
// content with no variable set, from any working folder, and the desktop
// entry and icons are in place.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

#include "sim_harness.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

struct Shell {
  int exitCode = -1;
  std::string out;  // standard output and error together
  nlohmann::json summary;
};

Shell shell(const std::string& cmd) {
  Shell r;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_discarded() && j.is_object()) r.summary = j;
  }
  return r;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Width and height from a PNG's header; {0, 0} when it is not one.
std::pair<int, int> pngSize(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  auto be = [&](int at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("kestrel-install-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "elsewhere");
    installLog_ = new Shell(
        shell("'" KESTREL_CMAKE "' --install '" KESTREL_BUILD_DIR "' --prefix " + quoted(root_ / "prefix")));
  }
  static void TearDownTestSuite() {
    delete installLog_;
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void SetUp() override { ASSERT_EQ(installLog_->exitCode, 0) << installLog_->out; }

  static fs::path prefix() { return root_ / "prefix"; }
  // The installed kestrel-sim, run from a folder of its own with no content variable.
  static Shell sim(const std::string& args) {
    return shell("cd " + quoted(root_ / "elsewhere") + " && env -u KESTREL_CONTENT " +
                 quoted(prefix() / "bin" / "kestrel-sim") + " --data-dir " + quoted(root_ / "data") + " " +
                 args);
  }

  static fs::path root_;
  static Shell* installLog_;
};
fs::path Installed::root_;
Shell* Installed::installLog_ = nullptr;

TEST_F(Installed, SimPlaysTheMissionAsTheBuildTreeDoes) {
  const std::string args = "--scene 2 --level 1 --seconds 2";
  Shell installed = sim(args);
  ASSERT_EQ(installed.exitCode, 0) << installed.out;
  SimRunner tree;
  SimResult built = tree.run(args, "", false);
  ASSERT_EQ(built.exitCode, 0) << built.err;
  EXPECT_EQ(installed.summary["scene"], 2);
  EXPECT_EQ(installed.summary["state"], built.summary["state"]);
  EXPECT_EQ(installed.summary["counters"], built.summary["counters"]);
  EXPECT_FALSE(installed.summary["counters"].empty());
  EXPECT_EQ(installed.summary["health"], built.summary["health"]);
}

// A broken installed scene list is what the installed program reports, by
// its folder: it reads its own content, not the tree it was built from.
TEST_F(Installed, SimReadsTheInstalledContent) {
  const fs::path content = prefix() / "share" / "kestrel";
  const fs::path list = content / "scenes" / "build.json";
  std::string kept = SimRunner::slurp(list);
  ASSERT_FALSE(kept.empty());
  std::ofstream(list) << "{";
  Shell r = sim("--frames 2");
  std::ofstream(list) << kept;
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("the content folder " + content.string() + " has no usable scene list"),
            std::string::npos)
      << r.out;
}

// Every sound file the build spoke is carried into the installed content.
TEST_F(Installed, ContentCarriesTheSpokenLines) {
  const fs::path sounds = prefix() / "share" / "kestrel" / "sounds";
  std::ifstream in(sounds / "sounds.json");
  nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(list.contains("clips")) << sounds;
  for (const auto& [name, clip] : list["clips"].items()) {
    if (!clip.contains("wav")) continue;
    const std::string file = clip["wav"].get<std::string>();
    if (!fs::exists(fs::path(KESTREL_SPOKEN_DIR) / file)) continue;  // no speaker at build time
    EXPECT_TRUE(fs::is_regular_file(sounds / file)) << name << ": " << file;
  }
}

TEST_F(Installed, DesktopEntryAndIcons) {
  if (!KESTREL_INSTALLS_DESKTOP) GTEST_SKIP() << "no window front end in this build";
  EXPECT_TRUE(fs::is_regular_file(prefix() / "bin" / "kestrel"));
  std::ifstream in(prefix() / "share" / "applications" / "kestrel.desktop");
  ASSERT_TRUE(in) << "no kestrel.desktop";
  std::map<std::string, std::string> keys;
  for (std::string line; std::getline(in, line);)
    if (auto eq = line.find('='); eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
  EXPECT_EQ(keys["Exec"], "kestrel");
  EXPECT_EQ(keys["Icon"], "kestrel");
  EXPECT_EQ(keys["Name"], "Kestrel");
  EXPECT_EQ(keys["Type"], "Application");

  const fs::path hicolor = prefix() / "share" / "icons" / "hicolor";
  EXPECT_EQ(pngSize(hicolor / "32x32" / "apps" / "kestrel.png"), std::make_pair(32, 32));
  for (const auto& entry : fs::directory_iterator(hicolor)) {
    const std::string folder = entry.path().filename().string();
    if (folder == "scalable") {
      EXPECT_TRUE(fs::is_regular_file(entry.path() / "apps" / "kestrel.svg"));
      continue;
    }
    const int size = std::stoi(folder);
    EXPECT_EQ(pngSize(entry.path() / "apps" / "kestrel.png"), std::make_pair(size, size)) << folder;
  }
}

}  // namespace
}  // namespace kestrel::test
