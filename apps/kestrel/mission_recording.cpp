#include "mission_recording.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <system_error>
#include <vector>

#include "menu/main_menu_manager.h"
#include "mission/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "run_summary.h"

namespace kestrel::app {
namespace {

constexpr int kMissionScene = 2;
constexpr const char* kExtension = ".replay";

}  // namespace

std::string localDateTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

MissionRecording::MissionRecording(std::filesystem::path folder, Replay start)
    : folder_(std::move(folder)), start_(std::move(start)) {}

void MissionRecording::sceneLoaded(int index, uint64_t frame) {
  Start next;
  next.mission = index == kMissionScene;
  next.frame = frame;
  next.date = localDateTime();
  next.stem = next.date;
  std::replace(next.stem.begin(), next.stem.end(), ' ', '_');
  std::replace(next.stem.begin(), next.stem.end(), ':', '-');
  // The mission going on ends after this frame, as its own; the next one starts then.
  if (active_) {
    pending_ = next;
    left_ = true;
    return;
  }
  if (next.mission) {
    mission_ = next;
    active_ = true;
  }
}

void MissionRecording::afterFrame(World& world, double clock, const PreferenceStore& prefs, int uncounted) {
  if (left_) {
    left_ = false;
    end(world, "left", clock, prefs, uncounted);
    if (pending_.mission) {
      mission_ = pending_;
      active_ = true;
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
  std::filesystem::create_directories(folder_, ec);
  // Two missions ended within a second keep both.
  std::filesystem::path file = folder_ / (mission_.stem + kExtension);
  for (int n = 2; std::filesystem::exists(file, ec); ++n)
    file = folder_ / (mission_.stem + "-" + std::to_string(n) + kExtension);
  const std::filesystem::path temp = file.string() + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    const std::string text = replayText(r);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) {
      Log::error("cannot write the replay " + temp.string());
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    Log::error("cannot keep the replay " + file.string() + ": " + ec.message());
    std::filesystem::remove(temp, ec);
    return;
  }
  lastWritten_ = file;
  Log::normal("replay: " + file.filename().string() + " (" + outcome + ")");
  prune();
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
