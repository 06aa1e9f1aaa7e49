#include "sim_run.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "bot/bot_pilot.h"
#include "enemies/enemy_ai_script.h"
#include "game/game_content.h"
#include "hit_source.h"
#include "live_counts.h"
#include "mission/game_manager.h"
#include "mission_focus.h"
#include "mission_probe.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/random.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/settings_store.h"
#include "platform/runner/input_script.h"
#include "platform/runner/json_line.h"
#include "platform/runner/launch_settings.h"
#include "platform/runner/one_line.h"
#include "platform/runner/replay.h"
#include "platform/runner/replay_player.h"
#include "platform/services/ad_networks.h"
#include "platform/ui/safe_area.h"
#include "run_summary.h"
#include "soak.h"
#include "stress_scene.h"

namespace kestrel::sim {
namespace {

constexpr int kStressScene = 3;
// The trace or the summary could not be written in full.
constexpr int kOutputLost = 5;

class Trace {
 public:
  bool open(const std::string& target, std::FILE* out, std::string& error) {
    if (target.empty()) return true;
    if (target == "-") {
      file_ = out;
      return true;
    }
    file_ = std::fopen(target.c_str(), "wb");
    owned_ = file_ != nullptr;
    target_ = target;
    if (!file_) error = "cannot write the trace file '" + target + "'";
    return file_ != nullptr;
  }
  ~Trace() {
    if (owned_) std::fclose(file_);
  }
  // Flushes and closes a trace file; false with the reason when any line of
  // it did not reach the file (a full disk), which a run must not hide.
  bool close(std::string& error) {
    if (!owned_) return true;
    bool ok = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
    int why = failed_ ? failedErrno_ : errno;
    if (std::fclose(file_) != 0 && ok) {
      ok = false;
      why = errno;
    }
    owned_ = false;
    file_ = nullptr;
    if (!ok) error = "cannot write the trace file '" + target_ + "': " + std::strerror(why);
    return ok;
  }
  bool on() const { return file_ != nullptr; }
  JsonLine begin(const char* event) const {
    JsonLine l;
    l.add("frame", frame).add("t", clock).add("event", event);
    return l;
  }
  void write(const JsonLine& l) {
    if (!file_) return;
    if (failed_) return;  // nothing after a lost line: the file keeps whole lines up to it at most
    std::string s = l.str();
    s += '\n';
    if (std::fwrite(s.data(), 1, s.size(), file_) != s.size()) {
      failed_ = true;
      failedErrno_ = errno;
    }
  }

  uint64_t frame = 0;  // the frame in progress, from 1; 0 before the first
  double clock = 0;    // the simulated clock at the start of that frame

 private:
  std::FILE* file_ = nullptr;
  bool owned_ = false;
  bool failed_ = false;
  int failedErrno_ = 0;
  std::string target_;
};

}  // namespace

int runSim(const SimOptions& o, const char* argv0, std::FILE* out, std::FILE* err) {
  // A replay brings its own start, clock and input.
  const bool replaying = !o.replay.empty();
  Replay replay;
  if (replaying) {
    std::string error;
    if (!loadReplay(o.replay, replay, error)) {
      std::fprintf(err, "kestrel-sim: %s\n", error.c_str());
      return 2;
    }
  }
  InputScript script;
  if (!o.input.empty()) {
    std::string error;
    if (!InputScript::load(o.input, script, error)) {
      std::fprintf(err, "kestrel-sim: %s\n", error.c_str());
      return 2;
    }
  }
  Trace trace;
  {
    std::string error;
    if (!trace.open(o.trace, out, error)) {
      std::fprintf(err, "kestrel-sim: %s\n", error.c_str());
      return 2;
    }
  }
  // Every log line goes to the trace; error lines also to standard error, so
  // a run without a trace still shows what went wrong.
  bool quiet = false;  // while the mission scene is only counted, not run
  std::optional<SoakRun> soak;
  int sink = Log::addSink([&](LogLevel level, std::string_view text) {
    if (quiet) return;
    if (soak && level == LogLevel::Error) soak->noteError(text);
    if (level == LogLevel::Error) std::fprintf(err, "kestrel-sim: %s\n", asOneLine(text).c_str());
    if (!trace.on()) return;
    JsonLine l = trace.begin("log");
    l.add("level", level == LogLevel::Error ? "error" : "normal");
    l.add("text", text);
    trace.write(l);
  });

  // A replay runs on the preferences and settings it was recorded with, in
  // memory: playing it again must not touch the player's own.
  const std::filesystem::path dataDir =
      o.dataDir.empty() ? PreferenceStore::defaultDataDir() : std::filesystem::path(o.dataDir);
  std::optional<PreferenceStore> store;
  std::optional<SettingsStore> settings;
  if (replaying) {
    store.emplace();
    settings.emplace();
  } else {
    store.emplace(dataDir);
    settings.emplace(dataDir);
  }
  PreferenceStore::setCurrent(&*store);
  SettingsStore::setCurrent(&*settings);
  const LaunchSettings launch =
      replaying ? LaunchSettings{replay.level, replay.heli} : LaunchSettings{o.level, o.heli};
  LaunchSettings::current() = launch;
  Input::reset();
  if (o.tilt) Input::setAcceleration(*o.tilt);

  const float dt = 1.0f / static_cast<float>(o.fps);
  const double clockStep = 1.0 / o.fps;  // the simulated clock is frames x frame time, exactly
  int exitCode = 0;
  {
    World world;
    GameContent content(world, argv0);
    Screen::setSize(1280, 720);
    if (replaying) ReplayPlayer::applyStart(replay);
    Screen::setSafeAreaInsets(safeAreaFromSettings());
    auto stop = [&](int code, const std::string& message) {
      std::fprintf(err, "kestrel-sim: %s\n", message.c_str());
      Log::removeSink(sink);
      PreferenceStore::setCurrent(nullptr);
      SettingsStore::setCurrent(nullptr);
      return code;
    };
    if (!content.ok())
      return stop(1, "the content folder " + content.dir().string() + " has no usable scene list");
    if (replaying)
      if (std::string other = checkReplayContent(replay, o.replay, content.dir()); !other.empty())
        return stop(2, other);
    // --level and --heli are the mission's own settings whenever it is entered
    // without the menu's choice, so they are checked whatever the first scene.
    if (launch.level != -1 || launch.heli != -1) {
      std::string error;
      quiet = true;  // its load errors show when the mission itself loads
      std::optional<MissionChoices> choices = content.missionChoices(error);
      quiet = false;
      if (!choices) return stop(1, "cannot check --level and --heli: " + error);
      if (std::string bad = checkLaunchChoice(launch, *choices); !bad.empty()) return stop(2, bad);
    }
    if (o.soak) {
      std::string error;
      quiet = true;
      std::optional<MissionChoices> choices = content.missionChoices(error);
      quiet = false;
      if (!choices) return stop(1, "cannot find the levels to soak: " + error);
      SoakPlan plan{*o.soak, o.soakLevels, choices->helicopters, o.heli, o.seed, o.fps};
      if (plan.levels.empty())
        for (int level = 1; level <= choices->levels; ++level) plan.levels.push_back(level);
      for (int level : plan.levels)
        if (level > choices->levels)
          return stop(2, "--soak-levels " + std::to_string(level) + ": the mission scene has levels 1 to " +
                             std::to_string(choices->levels));
      if (plan.levels.empty()) return stop(1, "the mission scene has no levels to soak");
      soak.emplace(std::move(plan), out);
    }
    // Seeded here so that nothing before the first scene draws from it.
    Random::global().seed(replaying ? replay.seed : o.seed);
    // Fresh ad stand-ins from this content folder's settings; no window shows
    // their ads, so each ends after its time.
    AdNetworks::useLocal(o.ads);

    // The stress scene is the sim's own, after the game's scenes.
    const int gameScenes = world.sceneCount();
    world.setSceneCount(kStressScene + 1);
    World::SceneBuilder gameBuilder = world.sceneBuilder();
    world.setSceneBuilder([&, gameScenes, gameBuilder](World& w, int index) {
      if (index == kStressScene) return buildStressScene(w, o.units);
      if (index >= gameScenes) {
        Log::error("Scene " + std::to_string(index) + " is not in this build");
        return false;
      }
      return gameBuilder(w, index);
    });
    world.sceneLoadedListeners().push_back([&](int index) {
      JsonLine l = trace.begin("scene");
      l.add("index", index);
      trace.write(l);
    });

    // Every change of the mission state, as it happens.
    GameManager::stateListeners().push_back([&](GameManager::GameState s) {
      JsonLine l = trace.begin("state");
      l.add("state", GameManager::stateName(s));
      trace.write(l);
    });

    // Combat as it happens: damage to enemy units and to the player, and units
    // beginning their destruction.
    // The weapon of each damage; a destruction names the one whose hit finished the unit.
    std::string lastWeapon;
    EnemyAIScript::damageListeners().push_back([&](EnemyAIScript& unit, float damage, float healthLeft) {
      if (!trace.on()) return;
      lastWeapon = weaponOfHit(world, unit, damage);
      JsonLine l = trace.begin("damage");
      l.add("target", unit.gameObject().path())
          .add("kind", EnemyAIScript::kindName(unit.CurrentEnemy))
          .add("amount", damage)
          .add("health", healthLeft)
          .add("weapon", lastWeapon);
      trace.write(l);
    });
    GameManager::playerDamageListeners().push_back([&](GameManager& gm, float damage, float healthLeft) {
      JsonLine l = trace.begin("damage");
      GameObject* player = gm.MyPlayer.get();
      l.add("target", player ? player->path() : std::string())
          .add("kind", "Player")
          .add("amount", damage)
          .add("health", healthLeft);
      trace.write(l);
    });
    EnemyAIScript::destroyedListeners().push_back([&](EnemyAIScript& unit) {
      JsonLine l = trace.begin("destroyed");
      l.add("target", unit.gameObject().path())
          .add("kind", EnemyAIScript::kindName(unit.CurrentEnemy))
          .add("weapon", lastWeapon);
      trace.write(l);
    });

    if (!soak) world.loadSceneNow(replaying ? replay.scene : o.scene);  // the soak loads its levels itself

    bot::BotPilot bot(o.seed);
    MissionFocus focus;
    ReplayPlayer player(replay, {[&](bool lost) { lost ? focus.lost(world) : focus.back(); }, {}});
    const uint64_t frames = replaying ? player.frameCount()
                            : soak    ? static_cast<uint64_t>(std::llround(*o.soak * o.fps))
                                      : o.frameCount();
    uint64_t ran = 0;
    StressClock stressClock(o.units);
    double clock = 0;  // a replay's clock is the sum of its frames' times, as the window's was
    for (uint64_t f = 1; f <= frames; ++f) {
      trace.frame = f;
      trace.clock = replaying ? clock : static_cast<double>(f - 1) * clockStep;
      Input::beginFrame();
      if (replaying) {
        const float step = player.beforeFrame(f, world);
        world.frame(step);
        clock += step;
        // The window shows every ad, so one waits for the player's answer, which follows.
        player.afterFrame(f, world, true);
      } else {
        script.applyDue(f, trace.clock, world);
        if (o.botPilot) bot.beforeFrame(world, dt);
        if (soak) soak->beforeFrame(world, dt);
        if (world.sceneIndex() == kStressScene) {
          const auto start = std::chrono::steady_clock::now();
          world.frame(dt);
          stressClock.add(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        } else {
          world.frame(dt);
        }
        if (soak) soak->afterFrame(world);
      }
      ++ran;
      if (o.traceEvery > 0 && f % static_cast<uint64_t>(o.traceEvery) == 0 && trace.on()) {
        MissionStatus s = readMission(world);
        JsonLine l = trace.begin("sample");
        addMission(l, s);
        l.add("timeScale", Time::timeScale());
        if (s.engineForce)
          l.add("engineForce", *s.engineForce);
        else
          l.addNull("engineForce");
        if (s.controlMode)
          l.add("controlMode", *s.controlMode);
        else
          l.addNull("controlMode");
        if (s.pos)
          l.add("pos", *s.pos);
        else
          l.addNull("pos");
        if (s.euler)
          l.add("euler", *s.euler);
        else
          l.addNull("euler");
        if (s.fov)
          l.add("fov", *s.fov);
        else
          l.addNull("fov");
        l.addRaw("counters", countersJson(s));
        l.addRaw("live", liveJson(countLive(world)));
        trace.write(l);
      }
      if (world.quitRequested()) break;
    }

    // The summary, then an orderly exit (which saves the preferences). An
    // unsaved preference file is reported by the store (an error line) and
    // by the exit status, after the summary.
    const double time = replaying ? clock : static_cast<double>(ran) * clockStep;
    if (soak && !soak->finish(world, err).empty()) exitCode = 4;
    if (!store->flush()) exitCode = 3;
    if (settings->dirty()) settings->flush();
    const std::string summaryText =
        runSummary(world, ran, time, *store, 0, world.sceneIndex() == kStressScene ? stressClock.json() : "");
    if (replaying && replay.outcome == "stopped")
      std::fprintf(err, "kestrel-sim: %s: its run stopped without ending (a crash?); played up to the stop\n",
                   o.replay.c_str());
    else if (replaying && summaryText != replay.summary)
      std::fprintf(err, "kestrel-sim: %s ended otherwise than its recording, which ended with\n%s\n",
                   o.replay.c_str(), replay.summary.c_str());
    trace.frame = ran;
    Log::removeSink(sink);
    GameManager::stateListeners().clear();
    GameManager::playerDamageListeners().clear();
    EnemyAIScript::damageListeners().clear();
    EnemyAIScript::destroyedListeners().clear();
    std::string line = summaryText + "\n";
    std::string error;
    if (!trace.close(error)) {
      std::fprintf(err, "kestrel-sim: %s\n", error.c_str());
      exitCode = kOutputLost;
    }
    // Standard output holds the summary (and a trace to "-"): a lost byte there is a failed run.
    errno = 0;
    bool written = std::fflush(out) == 0;
    written = std::fwrite(line.data(), 1, line.size(), out) == line.size() && written;
    written = std::fflush(out) == 0 && !std::ferror(out) && written;
    if (!written) {
      std::fprintf(err, "kestrel-sim: cannot write the summary to standard output: %s\n",
                   errno ? std::strerror(errno) : "write error");
      exitCode = kOutputLost;
    }
  }
  PreferenceStore::setCurrent(nullptr);
  SettingsStore::setCurrent(nullptr);
  return exitCode;
}

}  // namespace kestrel::sim
