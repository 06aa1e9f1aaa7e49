#include "mission_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <vector>

#include "menu/main_menu_manager.h"
#include "mission/game_manager.h"
#include "platform/core/file_read.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/prefs/store_file.h"
#include "run_summary.h"

namespace kestrel::app {
namespace {

constexpr int kMissionScene = 2;
constexpr const char* kExtension = ".replay";
constexpr const char* kJournal = "unfinished.journal";
constexpr uint64_t kJournalFlushFrames = 60;

std::string stemOf(std::string date) {
  std::replace(date.begin(), date.end(), ' ', '_');
  std::replace(date.begin(), date.end(), ':', '-');
  return date;
}

}  // namespace

std::string localDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

// The journal keeps its fixed name (the next run looks for it), so it is
// opened without following a symlink and without waiting on a FIFO, and only
// kept when it is a plain file.
static std::FILE* openJournal(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) ::close(fd);
  return file;
}

MissionRecording::MissionRecording(std::filesystem::path folder, Replay start)
    : folder_(std::move(folder)), start_(std::move(start)), journalPath_(folder_ / kJournal) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  recoverJournal();
  start_.date = localDateTime();
  journal_ = openJournal(journalPath_);
  if (!journal_) {
    Log::normal("replays: cannot keep a journal in " + folder_.string() + "; a crash would lose the mission");
    return;
  }
  const std::string header = replayHeaderText(start_);
  std::fwrite(header.data(), 1, header.size(), journal_);
  std::fflush(journal_);
}

MissionRecording::~MissionRecording() {
  if (!journal_) return;
  std::fclose(journal_);
  std::error_code ec;
  std::filesystem::remove(journalPath_, ec);
}

// A journal left by a run that stopped without ending becomes a replay of its own.
void MissionRecording::recoverJournal() {
  std::string text, why;
  if (readRegularFile(journalPath_, kMaxReplayBytes, text, why) != FileReadResult::Ok) return;
  std::error_code ec;
  // A run that stopped in the menu played no mission to keep.
  if (text.find("\nmission ") == std::string::npos) {
    std::filesystem::remove(journalPath_, ec);
    return;
  }
  std::string date = "stopped";
  if (size_t at = text.find("\ndate "); at != std::string::npos)
    date = text.substr(at + 6, text.find('\n', at + 1) - at - 6);
  const std::filesystem::path file = folder_ / (stemOf(date) + "-stopped" + kExtension);
  if (write(file, replayFromJournal(text), "the replay of the run that stopped")) {
    Log::normal("replay: the last run stopped without ending; its frames are kept in " +
                file.filename().string());
    std::filesystem::remove(journalPath_, ec);
  }
}

// Whole frames only, and the one just run not yet: its ad answers come after this call.
void MissionRecording::journalFrames() {
  if (!journal_) return;
  const std::vector<ReplayFrame>& frames = recorder_.frames();
  std::string text;
  for (; journalled_ + 1 < frames.size(); ++journalled_)
    text += replayFrameText(frames[journalled_], journalled_ + 1);
  if (active_ && !missionNoted_) {
    text += "mission " + std::to_string(mission_.frame) + " " +
            std::to_string(MainMenuManager::currentLevel) + " " +
            std::to_string(MainMenuManager::CurrentHeli) + "\n";
    missionNoted_ = true;
  }
  std::fwrite(text.data(), 1, text.size(), journal_);
  if (journalled_ % kJournalFlushFrames == 0) std::fflush(journal_);
}

void MissionRecording::sceneLoaded(int index, uint64_t frame) {
  Start next;
  next.mission = index == kMissionScene;
  next.frame = frame;
  next.date = localDateTime();
  next.stem = stemOf(next.date);
  // The mission going on ends after this frame, as its own; the next one starts then.
  if (active_) {
    pending_ = next;
    left_ = true;
    return;
  }
  if (next.mission) {
    mission_ = next;
    active_ = true;
    missionNoted_ = false;
  }
}

void MissionRecording::afterFrame(World& world, double clock, const PreferenceStore& prefs, int uncounted) {
  journalFrames();
  if (left_) {
    left_ = false;
    end(world, "left", clock, prefs, uncounted);
    if (pending_.mission) {
      mission_ = pending_;
      active_ = true;
      missionNoted_ = false;
    }
    return;
  }
  if (!active_) return;
  const GameManager* gm = world.findObjectOfType<GameManager>();
  if (!gm) return;
  if (gm->CurrentGameState == GameManager::GameState::GameFail ||
      gm->CurrentGameState == GameManager::GameState::GameComplete)
    end(world, GameManager::stateName(gm->CurrentGameState), clock, prefs, uncounted);
}

void MissionRecording::finish(World& world, double clock, const PreferenceStore& prefs, int uncounted) {
  if (active_) end(world, "quit", clock, prefs, uncounted);
}

void MissionRecording::end(World& world, const std::string& outcome, double clock,
                           const PreferenceStore& prefs, int uncounted) {
  active_ = false;
  Replay r = start_;
  r.date = mission_.date;
  r.missionFrame = mission_.frame;
  r.missionLevel = MainMenuManager::currentLevel;
  r.missionHeli = MainMenuManager::CurrentHeli;
  r.frames = recorder_.frames();
  r.outcome = outcome;
  r.summary = sim::runSummary(world, recorder_.frameCount(), clock, prefs, uncounted);
  std::error_code ec;
  // Two missions ended within a second keep both.
  std::filesystem::path file = folder_ / (mission_.stem + kExtension);
  for (int n = 2; std::filesystem::exists(file, ec); ++n)
    file = folder_ / (mission_.stem + "-" + std::to_string(n) + kExtension);
  if (!write(file, replayText(r), "the replay")) return;
  lastWritten_ = file;
  Log::normal("replay: " + file.filename().string() + " (" + outcome + ")");
  prune();
}

// Written beside under a name of its own, then put in place, so a list never
// sees half a file and nothing planted at the name is written through.
bool MissionRecording::write(const std::filesystem::path& file, const std::string& text, const char* what) {
  std::string error;
  if (!replaceFileAtomically(PrefsFiles::system(), file, text, error)) {
    Log::error(std::string("cannot keep ") + what + " " + file.string() + ": " + error);
    return false;
  }
  return true;
}

void MissionRecording::prune() const {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder_, ec))
    if (entry.path().extension() == kExtension) files.push_back(entry.path());
  if (static_cast<int>(files.size()) <= kKeep) return;
  // Names begin with the date and time, so their order is their age.
  std::sort(files.begin(), files.end());
  for (size_t i = 0; i + kKeep < files.size(); ++i) std::filesystem::remove(files[i], ec);
}

}  // namespace kestrel::app
