// A real process saving the preference store, settings.json and the
// achievements file over and over, killed with SIGKILL at random moments:
// after every kill each file must load to one whole save, the one before the
// kill or the one being made, never a mixture, never empty, never damaged.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/prefs/crash_writer/crash_generations.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/settings_store.h"
#include "platform/services/achievements.h"
#include "platform/services/settings.h"
#include "support/temp_dir.h"

extern char** environ;

namespace kestrel {
namespace {

using namespace crash_test;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 300;
// A round costs about one generation, which is mostly the disk's syncs: on a
// slow or busy disk the rounds stop at this budget, though never before the
// minimum.
constexpr auto kBudget = std::chrono::seconds(20);
constexpr int kMinRounds = 50;

// The generation of each key of one copy, 0 where a key is absent. A copy
// that holds one whole save has all its keys at one generation, except the
// achievements file, whose save is one key at a time.
using Generations = std::vector<long long>;

std::string describe(const Generations& g) {
  std::string text;
  for (long long k : g) text += (text.empty() ? "" : " ") + std::to_string(k);
  return "[" + text + "]";
}

// Whether `now` is `before` with its first j keys (for some j) at `made`: the
// state after j single-key saves of generation `made`. With wholeSaves only j
// = 0 or all keys count, as one save writes every key.
bool oneSaveOf(const Generations& now, const Generations& before, long long made, bool wholeSaves) {
  const std::size_t n = now.size();
  for (std::size_t j = 0; j <= n; ++j) {
    if (wholeSaves && j != 0 && j != n) continue;
    bool same = true;
    for (std::size_t i = 0; i < n && same; ++i) same = now[i] == (i < j ? made : before[i]);
    if (same) return true;
  }
  return false;
}

// One copy of a file the test watches, read through the game's own store.
struct Copy {
  std::string name;
  bool wholeSaves = true;
  Generations seen;  // what the last check found
};

// The writer as a process, its standard output on a pipe.
class Writer {
 public:
  Writer(const std::filesystem::path& dir, long long first, const std::filesystem::path& errFile) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::string program = KESTREL_CRASH_WRITER, dirText = dir.string(), firstText = std::to_string(first);
    char* argv[] = {program.data(), dirText.data(), firstText.data(), nullptr};
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~Writer() {
    if (pid_ > 0) kill(pid_, SIGKILL), reap();
    if (out_ >= 0) close(out_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool started() const { return pid_ > 0 && out_ >= 0; }
  bool ready() const { return ready_; }
  long long done() const { return done_; }  // the last generation saved in full; 0 for none yet
  int doneCount() const { return doneCount_; }

  // Reads what the writer says until `until`, or until it closes its output.
  void listen(Clock::time_point until) {
    while (readSome(until)) {
    }
  }
  bool waitReady(Clock::time_point until) {
    while (!ready_ && readSome(until)) {
    }
    return ready_;
  }
  // Waits for the writer to have said `count` more "done" lines (or `until`).
  void listenForDone(int count, Clock::time_point until) {
    const int want = doneCount_ + count;
    while (doneCount_ < want && readSome(until)) {
    }
  }
  // Kills it and reads what it said before dying. True when SIGKILL is what ended it.
  bool killNow() {
    kill(pid_, SIGKILL);
    const int status = reap();
    listen(Clock::now() + std::chrono::seconds(5));  // to the end of its output
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  // One read of the writer's output; false at `until` or when it has closed it.
  bool readSome(Clock::time_point until) {
    const auto left = std::max(until - Clock::now(), Clock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec wait{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    pollfd p{out_, POLLIN, 0};
    if (ppoll(&p, 1, &wait, nullptr) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos; pending_.erase(0, end + 1)) {
      const std::string line = pending_.substr(0, end);
      if (line == "ready") ready_ = true;
      if (line.rfind("done ", 0) == 0) done_ = std::atoll(line.c_str() + 5), ++doneCount_;
    }
    return true;
  }
  int reap() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
  bool ready_ = false;
  long long done_ = 0;
  int doneCount_ = 0;
};

// Reads a folder's files through the stores, as the next start of the game
// would. Anything the stores log as an error, or a file they kept aside as
// damaged, is a fault.
struct Reading {
  Generations prefs, settings, achievements;
  std::string fault;
};

std::optional<long long> parsedGeneration(std::string_view text) {
  if (text.empty()) return 0;
  long long k = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    k = k * 10 + (c - '0');
  }
  return k;
}

Reading readFolder(const std::filesystem::path& dir) {
  Reading r;
  LogCapture log;
  PreferenceStore store(dir);
  SettingsStore settings(dir);
  PreferenceStore::setCurrent(&store);
  Achievements::reload();
  for (int i = 0; i < kKeys; ++i) {
    r.prefs.push_back(store.getInt(prefsKey(i), 0));
    const std::optional<long long> k = parsedGeneration(settings.text(settingsKey(i)));
    if (!k) r.fault += "settings.json holds '" + std::string(settings.text(settingsKey(i))) + "'; ";
    r.settings.push_back(k.value_or(-1));
  }
  for (int i = 0; i < kAchievements; ++i) {
    const double percent = Achievements::progress(achievementId(i));
    const std::optional<long long> k = percent == 0 ? 0 : generationOf(percent);
    if (!k) r.fault += "achievements.json holds " + std::to_string(percent) + "; ";
    r.achievements.push_back(k.value_or(-1));
  }
  PreferenceStore::setCurrent(nullptr);
  for (const LogCapture::Line& line : log.lines())
    if (line.level == LogLevel::Error || line.text.find("restored") != std::string::npos)
      r.fault += "log: " + line.text + "; ";
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename().string().find(".damaged") != std::string::npos)
      r.fault += "kept aside: " + entry.path().filename().string() + "; ";
  return r;
}

// A backup copy read as the main file of a folder of its own, so that a
// damaged backup cannot hide behind a good main file.
std::filesystem::path asMainFile(const std::filesystem::path& dir, const char* name,
                                 const std::filesystem::path& into) {
  std::filesystem::remove_all(into);
  std::filesystem::create_directories(into);
  const std::filesystem::path backup = dir / (std::string(name) + ".bak");
  if (std::filesystem::exists(backup)) std::filesystem::copy_file(backup, into / name);
  return into;
}

TEST(CrashKill, EveryFileHoldsOneWholeSaveAfterEachKill) {
  unsigned seed = std::random_device{}();
  if (const char* fixed = std::getenv("KESTREL_CRASH_SEED")) seed = static_cast<unsigned>(std::stoul(fixed));
  SCOPED_TRACE("seed " + std::to_string(seed) + " (KESTREL_CRASH_SEED=" + std::to_string(seed) +
               " runs these kill times again)");
  std::mt19937 random(seed);

  test::TempDir dir("kestrel-crash");
  test::TempDir scratch("kestrel-crash-read");
  const std::filesystem::path errFile = scratch / "writer.err";
  const Generations none(kKeys, 0);
  Copy prefs{"prefs.json", true, none}, prefsBackup{"prefs.json.bak", true, none};
  Copy settings{"settings.json", true, none}, settingsBackup{"settings.json.bak", true, none};
  Copy achievements{"achievements.json", false, Generations(kAchievements, 0)};
  Copy* copies[] = {&prefs, &prefsBackup, &settings, &settingsBackup, &achievements};

  const auto began = Clock::now();
  double generationSeconds = 0;  // measured in the first round
  int midGeneration = 0;         // kills between one file's save and another's
  long long next = 1;
  int rounds = 0;
  for (int round = 0; round < kRounds; ++round, ++rounds) {
    if (round >= kMinRounds && Clock::now() - began > kBudget) break;
    SCOPED_TRACE("round " + std::to_string(round) + ", writer starting at generation " +
                 std::to_string(next));
    Writer writer(dir.path(), next, errFile);
    ASSERT_TRUE(writer.started()) << "cannot start " << KESTREL_CRASH_WRITER;
    ASSERT_TRUE(writer.waitReady(Clock::now() + std::chrono::seconds(60)))
        << "the writer never became ready: " << test::readFile(errFile).value_or("");
    if (round == 0) {
      // How long one generation takes here sets the span the kills are spread over.
      const auto from = Clock::now();
      const int before = writer.doneCount();
      writer.listenForDone(5, from + std::chrono::seconds(60));
      ASSERT_GE(writer.doneCount(), before + 5) << test::readFile(errFile).value_or("");
      generationSeconds =
          std::chrono::duration<double>(Clock::now() - from).count() / (writer.doneCount() - before);
    } else {
      // Up to two generations in: the kill lands in the first one as often as after it.
      std::uniform_real_distribution<double> delay(0, 2 * generationSeconds);
      writer.listen(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(delay(random))));
    }
    ASSERT_TRUE(writer.killNow()) << "the writer stopped on its own: "
                                  << test::readFile(errFile).value_or("");

    // What each copy may hold: the generation being made, or what it held
    // before it (the last whole one, or what the last round left).
    const long long made = writer.done() > 0 ? writer.done() + 1 : next;
    const Reading main = readFolder(dir.path());
    const Reading backups = readFolder(asMainFile(dir.path(), "prefs.json", scratch / "prefs-bak"));
    const Reading settingsBackups =
        readFolder(asMainFile(dir.path(), "settings.json", scratch / "settings-bak"));
    ASSERT_EQ(main.fault + backups.fault + settingsBackups.fault, "");
    const Generations* found[] = {&main.prefs, &backups.prefs, &main.settings, &settingsBackups.settings,
                                  &main.achievements};
    bool anyMade = false, anyBefore = false;
    for (std::size_t c = 0; c < std::size(copies); ++c) {
      Copy& copy = *copies[c];
      const Generations before = writer.done() > 0 ? Generations(copy.seen.size(), writer.done()) : copy.seen;
      ASSERT_TRUE(oneSaveOf(*found[c], before, made, copy.wholeSaves))
          << copy.name << " holds " << describe(*found[c]) << "; before generation " << made << " it held "
          << describe(before);
      const bool whole = *found[c] == Generations(copy.seen.size(), made);
      anyMade = anyMade || whole;
      anyBefore = anyBefore || !whole;
      copy.seen = *found[c];
      for (long long k : copy.seen) next = std::max(next, k + 1);
    }
    if (anyMade && anyBefore) ++midGeneration;
    next = std::max(next, made);
  }
  std::size_t others = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "prefs.json" && name != "prefs.json.bak" && name != "settings.json" &&
        name != "settings.json.bak" && name != "achievements.json")
      ++others;
  }
  std::printf(
      "crash kill: %d rounds in %.1f s, a generation %.2f ms, %d kills between the files' saves, "
      "%lld generations saved, %zu other files left in the folder\n",
      rounds, std::chrono::duration<double>(Clock::now() - began).count(), generationSeconds * 1000,
      midGeneration, next - 1, others);
  Achievements::reload();  // forget the test's files
}

}  // namespace
}  // namespace kestrel
