// The window game asked to stop by a signal (SIGTERM from the system at
// log-out, SIGINT from a terminal's Ctrl+C) ends as a quit does: exit status
// 0, with a change that only the exit's save writes in prefs.json.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/kestrel_process.h"
#include "support/temp_dir.h"

namespace kestrel::app {
namespace {

using Clock = std::chrono::steady_clock;

// The menu's settings, the sound switch (kept in memory until the next save),
// a settings row (saved at once), then a click on a button that is not there:
// its log line tells the test the script has run.
constexpr const char* kScript =
    "@3 click 7\n@6 click 4\n@9 click page.display\n@12 click hud.frameRate\n@15 click script-done\n";
constexpr const char* kScriptDone = "no active, clickable button named \"script-done\"";

// kestrel started and left running, its standard error in errFile.
pid_t startKestrel(std::vector<std::string> args, const std::string& errFile) {
  std::vector<std::string> envText = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("ALSOFT_DRIVERS=", 0) != 0)
      envText.push_back(entry);
  }
  args.insert(args.begin(), KESTREL_APP);
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Waits for pid to end; its wait status, or nullopt when it is still running at `until`.
std::optional<int> waitUntil(pid_t pid, Clock::time_point until) {
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (Clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Whether the process has a handler for sig (Linux: its caught-signal mask).
bool catches(pid_t pid, int sig) {
  const std::string status = test::readFile("/proc/" + std::to_string(pid) + "/status").value_or("");
  const std::size_t at = status.find("SigCgt:");
  if (at == std::string::npos) return false;
  const unsigned long long mask = std::strtoull(status.c_str() + at + 7, nullptr, 16);
  return (mask >> (sig - 1)) & 1;
}

// The saved value of key, or nullopt when the file or the key is missing.
template <typename T>
std::optional<T> saved(const std::filesystem::path& file, const char* key) {
  const auto doc = nlohmann::json::parse(test::readFile(file).value_or(""), nullptr, false);
  if (!doc.is_object() || !doc.contains(key)) return std::nullopt;
  return doc[key].get<T>();
}

class SignalSave : public testing::TestWithParam<int> {};

TEST_P(SignalSave, EndsAsAQuitAndSaves) {
  NEEDS_A_WINDOW();
  const int signal = GetParam();
  test::TempDir dir("kestrel-signal");
  const std::filesystem::path data = dir / "data";
  test::writeFile(dir / "input.script", kScript);
  const std::string errFile = (dir / "stderr").string();
  const pid_t pid = startKestrel({"--data-dir", data.string(), "--input", (dir / "input.script").string(),
                                  "--verbose", "--width", "640", "--height", "480"},
                                 errFile);
  ASSERT_GT(pid, 0);

  const auto deadline = Clock::now() + std::chrono::seconds(60);
  std::optional<int> status;
  bool scriptRan = false;
  while (!status && !scriptRan && Clock::now() < deadline) {
    scriptRan = test::readFile(errFile).value_or("").find(kScriptDone) != std::string::npos;
    if (!scriptRan) status = waitUntil(pid, Clock::now() + std::chrono::milliseconds(50));
  }
  if (!status && !scriptRan) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
  ASSERT_FALSE(status) << "kestrel ended before the signal: " << test::readFile(errFile).value_or("");
  ASSERT_TRUE(scriptRan) << "the script never ran: " << test::readFile(errFile).value_or("");
  // Not saved yet, so what the file holds afterwards is the exit's doing.
  EXPECT_EQ(saved<int>(data / "prefs.json", "sound"), std::nullopt);

  kill(pid, signal);
  status = waitUntil(pid, Clock::now() + std::chrono::seconds(30));
  if (!status) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
  ASSERT_TRUE(status) << "still running 30 s after " << strsignal(signal);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
      << "wait status " << *status << ": " << test::readFile(errFile).value_or("");
  EXPECT_EQ(saved<int>(data / "prefs.json", "sound"), 1);
  EXPECT_EQ(saved<bool>(data / "settings.json", "hud.frameRate"), true);
}

// A replay watched from the menu starts the game again when it ends; a
// SIGTERM while it plays must end the game instead.
TEST(SignalDuringReplay, EndsTheGameRatherThanGoingBackToTheMenu) {
  NEEDS_A_WINDOW();
  test::TempDir dir("kestrel-signal-replay");
  const std::filesystem::path data = dir / "data";
  test::writeFile(dir / "fly.script", "@5 click 1\n@10 key space down\n");
  const Result played =
      runKestrel({"--data-dir", data.string(), "--scene", "2", "--level", "1", "--heli", "0", "--input",
                  (dir / "fly.script").string(), "--frames", "120", "--width", "320", "--height", "240"});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  std::vector<std::filesystem::path> replays;
  for (const auto& entry : std::filesystem::directory_iterator(data / "replays"))
    if (entry.path().extension() == ".replay") replays.push_back(entry.path());
  ASSERT_EQ(replays.size(), 1u);

  const std::string errFile = (dir / "stderr").string();
  const pid_t pid = startKestrel({"--data-dir", data.string(), "--replay", replays[0].string(), "--from-menu",
                                  "--verbose", "--width", "320", "--height", "240"},
                                 errFile);
  ASSERT_GT(pid, 0);
  // The replay plays nothing to the log, so the moment the game catches
  // SIGTERM (as the window opens, seconds before the replay can end) is the cue.
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  std::optional<int> status;
  bool caught = false;
  while (!status && !caught && Clock::now() < deadline) {
    caught = catches(pid, SIGTERM);
    if (!caught) status = waitUntil(pid, Clock::now() + std::chrono::milliseconds(10));
  }
  if (!status && !caught) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
  ASSERT_FALSE(status) << "the replay ended before the signal: " << test::readFile(errFile).value_or("");
  ASSERT_TRUE(caught) << "SIGTERM is never caught: " << test::readFile(errFile).value_or("");

  kill(pid, SIGTERM);
  status = waitUntil(pid, Clock::now() + std::chrono::seconds(20));
  if (!status) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
  ASSERT_TRUE(status) << "still running 20 s after SIGTERM (back in the menu?)";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "wait status " << *status;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalSave, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

}  // namespace
}  // namespace kestrel::app
