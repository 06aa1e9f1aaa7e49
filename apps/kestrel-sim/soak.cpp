#include "soak.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "menu/main_menu_manager.h"
#include "mission_probe.h"
#include "platform/input/input.h"
#include "platform/runner/json_line.h"
#include "platform/runner/launch_settings.h"

namespace kestrel::sim {

namespace {

constexpr int kMenuScene = 1, kMissionScene = 2;
// Between two levels the menu is shown this long, as a player goes back to it.
constexpr double kMenuSeconds = 1;
// A level ends this long after its mission does, so that its last shots,
// wrecks and sounds have had time to go.
constexpr double kAfterEndSeconds = 5;
// A level the bot can neither win nor lose gives way after this long.
constexpr double kLevelCapSeconds = 420;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

void keepPeak(LiveCounts& peak, const LiveCounts& now) {
  peak.objects = std::max(peak.objects, now.objects);
  peak.enemies = std::max(peak.enemies, now.enemies);
  peak.playerShots = std::max(peak.playerShots, now.playerShots);
  peak.enemyShots = std::max(peak.enemyShots, now.enemyShots);
  peak.sounds = std::max(peak.sounds, now.sounds);
}

}  // namespace

int64_t residentKb() {
  std::ifstream statm("/proc/self/statm");
  int64_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

SoakRun::SoakRun(SoakPlan plan, std::FILE* out) : plan_(std::move(plan)), out_(out) {
  bounds_.judgeMemory = !kSanitized;
}

void SoakRun::startLevel(World& world) {
  const int n = static_cast<int>(plan_.levels.size());
  SoakLevelRecord r;
  r.cycle = played_ / n + 1;
  r.level = plan_.levels[static_cast<size_t>(played_ % n)];
  r.heli = plan_.heli >= 0 ? plan_.heli : (played_ % n) % std::max(1, plan_.helicopters);
  r.menuObjects = menuObjects_;
  menuObjects_ = -1;
  r.errors = menuErrors_;
  r.firstError = menuFirstError_;
  menuErrors_ = 0;
  menuFirstError_.clear();
  ++played_;
  // As the menu's level button hands the mission its level and helicopter.
  MainMenuManager::currentLevel = r.level;
  MainMenuManager::CurrentHeli = r.heli;
  LaunchSettings::current() = LaunchSettings{r.level, r.heli};
  Input::reset();
  // The bot reads each end panel and leaves it alone: the soak picks the next level.
  bot::PilotSettings pilot;
  pilot.panelWait = 1e9f;
  bot_.emplace(plan_.seed + static_cast<uint64_t>(played_), pilot);
  current_ = r;
  levelFrame_ = 0;
  endedFrames_ = -1;
  world.loadSceneNow(kMissionScene);
}

void SoakRun::endLevel(World& world) {
  SoakLevelRecord& r = *current_;
  r.seconds = static_cast<double>(levelFrame_) / plan_.fps;
  r.atEnd = countLive(world);
  keepPeak(r.peak, r.atEnd);
  MissionStatus s = readMission(world);
  r.state = s.state ? *s.state : "none";
  r.residentKb = residentKb();
  JsonLine l;
  l.add("event", "soak")
      .add("cycle", r.cycle)
      .add("level", r.level)
      .add("heli", r.heli)
      .add("time", r.seconds)
      .add("state", r.state)
      .addRaw("start", liveJson(r.atStart))
      .addRaw("peak", liveJson(r.peak))
      .addRaw("end", liveJson(r.atEnd))
      .add("menuObjects", r.menuObjects)
      .add("errors", r.errors)
      .add("residentKb", static_cast<int64_t>(r.residentKb));
  std::string line = l.str() + "\n";
  std::fwrite(line.data(), 1, line.size(), out_);
  std::fflush(out_);
  records_.push_back(r);
  current_.reset();
}

void SoakRun::beforeFrame(World& world, float dt) {
  if (current_) {
    const bool over = endedFrames_ >= static_cast<int>(kAfterEndSeconds * plan_.fps) ||
                      static_cast<double>(levelFrame_) >= kLevelCapSeconds * plan_.fps;
    if (over) endLevel(world);
  }
  if (!current_ && !inMenu_) {
    // Every level is entered from the menu, shown for a moment first, as a player
    // enters it; the bot leaves the menu alone, the soak picks the level.
    inMenu_ = true;
    menuFrame_ = 0;
    world.loadSceneNow(kMenuScene);
    return;
  }
  if (inMenu_) {
    if (static_cast<double>(menuFrame_) < kMenuSeconds * plan_.fps) return;
    inMenu_ = false;
  }
  if (!current_) startLevel(world);
  bot_->beforeFrame(world, dt);
}

void SoakRun::afterFrame(World& world) {
  if (inMenu_ && ++menuFrame_ == 1) menuObjects_ = countLive(world).objects;
  if (!current_) return;
  ++levelFrame_;
  const bool sample = levelFrame_ == 1 || levelFrame_ % static_cast<uint64_t>(plan_.fps) == 0;
  if (sample) {
    LiveCounts now = countLive(world);
    if (levelFrame_ == 1) current_->atStart = now;
    keepPeak(current_->peak, now);
  }
  if (endedFrames_ >= 0) {
    ++endedFrames_;
  } else {
    MissionStatus s = readMission(world);
    if (s.state && (*s.state == "GameComplete" || *s.state == "GameFail")) endedFrames_ = 0;
  }
}

void SoakRun::noteError(std::string_view text) {
  // The menu's errors count with the level it leads to.
  int& errors = current_ ? current_->errors : menuErrors_;
  std::string& first = current_ ? current_->firstError : menuFirstError_;
  if (errors++ == 0) first = std::string(text);
}

std::vector<std::string> SoakRun::finish(World& world, std::FILE* err) {
  if (current_) endLevel(world);
  std::vector<std::string> faults = judgeSoak(records_, bounds_);
  if (menuErrors_ > 0)
    faults.push_back("the menu after the last level: " + std::to_string(menuErrors_) +
                     " error line(s), the first: " + menuFirstError_);
  for (const std::string& f : faults) std::fprintf(err, "kestrel-sim: soak: %s\n", f.c_str());
  if (!bounds_.judgeMemory)
    std::fprintf(err, "kestrel-sim: soak: resident memory is printed but not judged in a sanitizer build\n");
  return faults;
}

}  // namespace kestrel::sim
