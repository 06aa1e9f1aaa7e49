#include "game_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ad_view.h"
#include "bench_report.h"
#include "clocked_audio.h"
#include "game/game_content.h"
#include "helicopter/helicopter_controller.h"
#include "log_sink.h"
#include "mission/control_mode_link.h"
#include "mission/game_manager.h"
#include "mission_focus.h"
#include "mission_recording.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/openal/openal_backend.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/desktop/desktop_input.h"
#include "platform/desktop/focus_pause.h"
#include "platform/desktop/sdl_window.h"
#include "platform/desktop/url_opener.h"
#include "platform/input/input.h"
#include "platform/math/random.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/settings_store.h"
#include "platform/render/gl/renderer.h"
#include "platform/runner/content_dir.h"
#include "platform/runner/input_script.h"
#include "platform/runner/launch_settings.h"
#include "platform/runner/replay.h"
#include "platform/runner/replay_player.h"
#include "platform/services/ad_networks.h"
#include "platform/services/application.h"
#include "platform/ui/safe_area.h"
#include "real_clock.h"
#include "replay_badge.h"
#include "run_summary.h"
#include "save_notice.h"
#include "save_notice_view.h"
#include "sdl_events.h"
#include "ui_layout_dump.h"

namespace kestrel::app {
namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;
constexpr int kBootScene = 0;

// OpenAL on the default device; with no device it falls back to the null
// backend with one log line, and the game runs silent. Either way the game
// sees its sounds end on its own clock, so a recorded mission replays alike.
void installAudioBackend() {
  AudioSystem::setBackendFactory([] { return std::make_unique<ClockedAudioBackend>(makeOpenAlBackend()); });
}

// Objects in `root`'s tree (the front end's own, which the headless runner has not).
int treeSize(const GameObject* root) {
  if (!root) return 0;
  int n = 1;
  const Transform& t = root->transform();
  for (int i = 0; i < t.childCount(); ++i) n += treeSize(&t.getChild(i).gameObject());
  return n;
}

// A fixed flight for --bench: start the mission, climb, then fly forward
// with a few turns, so the frames see the ground, the sky and the targets.
const char* const kBenchFlight =
    "@3 click 1\n"
    "@10 key space down\n"
    "@150 key w down\n"
    "@200 key space up\n"
    "@260 key q down\n"
    "@320 key q up\n"
    "@420 key e down\n"
    "@470 key e up\n";

desktop::FlightMode flightMode(World& world, bool& flying) {
  flying = false;
  GameManager* gm = world.findObjectOfType<GameManager>();
  if (!gm) return desktop::FlightMode::Buttons;
  flying = gm->CurrentGameState == GameManager::GameState::GamePlay;
  const HelicopterController* heli = gm->flownHelicopter();
  return heli ? controlModeOf(heli->CurrentControl) : desktop::FlightMode::Buttons;
}

// The front end's own sounds (the UI click), kept across scene loads.
AudioSource& makeClickSource(World& world) {
  GameObject& o = world.createObject("FrontEndSounds");
  world.dontDestroyOnLoad(o);
  AudioSource& click = o.addComponent<AudioSource>();
  click.playOnAwake = false;
  click.spatialBlend = 0;  // 2D: the same wherever the camera is
  click.clip = Asset<AudioClip>::load("Click");
  if (!click.clip) Log::error("the sound 'Click' is missing from content/sounds");
  return click;
}

bool stoppedBySignal = false;

}  // namespace

bool runEndedBySignal() { return stoppedBySignal; }

int runGame(const Options& o, const char* argv0, std::chrono::steady_clock::time_point started) {
  // The log comes first, so nothing below logs unseen; then the content
  // folder, before anything reads a setting, a font or a scene from it.
  const std::filesystem::path dataDir =
      o.dataDir.empty() ? PreferenceStore::defaultDataDir() : std::filesystem::path(o.dataDir);
  LogSink log(dataDir, o.verbose);
  Content::setDir(findContentDir(argv0));

  const bool fixedClock = !o.screenshot.empty() || o.bench > 0;
  InputScript script;
  std::string error;
  // A replay brings its own start, clock and input.
  const bool replaying = !o.replay.empty();
  Replay replay;
  if (replaying && !loadReplay(o.replay, replay, error)) {
    Log::error(error);
    return 2;
  }
  if (replaying)
    if (std::string other = checkReplayContent(replay, o.replay, Content::dir()); !other.empty()) {
      Log::error(other);
      return 2;
    }
  if (o.bench > 0) {
    InputScript::parse(kBenchFlight, "bench flight", script, error);
  } else if (!o.input.empty() && !InputScript::load(o.input, script, error)) {
    Log::error(error);
    return 2;
  }

  installAudioBackend();
  Application::setURLHandler([](const std::string& url) { desktop::openInBrowser(url); });
  struct Unhook {
    ~Unhook() {
      PreferenceStore::setCurrent(nullptr);
      SettingsStore::setCurrent(nullptr);
      Application::setURLHandler({});
    }
  } unhook;
  // A replay plays on the stores it was recorded with, in memory, so playing
  // it never touches the player's progress or settings.
  std::optional<PreferenceStore> ownStore;
  std::optional<SettingsStore> ownSettings;
  if (replaying) {
    ownStore.emplace();
    ownSettings.emplace();
  } else {
    ownStore.emplace(dataDir);
    ownSettings.emplace(dataDir);
  }
  PreferenceStore& store = *ownStore;
  SettingsStore& settings = *ownSettings;
  PreferenceStore::setCurrent(&store);
  SettingsStore::setCurrent(&settings);
  const LaunchSettings launch =
      replaying ? LaunchSettings{replay.level, replay.heli} : LaunchSettings{o.level, o.heli};
  LaunchSettings::current() = launch;
  Input::reset();

  // Made here so they outlive the world, opened once the content is known to be usable.
  desktop::Window window;
  Renderer renderer;
  int exitCode = 0;
  {
    World world;
    GameContent content(world, argv0);
    if (!content.ok()) {
      Log::error("the content folder " + content.dir().string() + " has no usable scene list");
      return 1;
    }
    if (o.scene && *o.scene >= world.sceneCount()) {
      Log::error("--scene " + std::to_string(*o.scene) + " is not in this build (it has " +
                 std::to_string(world.sceneCount()) + " scenes)");
      return 2;
    }
    // --level and --heli are the mission's own settings whenever it is entered
    // without the menu's choice, so they are checked whatever the first scene.
    if (launch.level != -1 || launch.heli != -1) {
      log.hold(true);  // its load errors show when the mission itself loads
      std::optional<MissionChoices> choices = content.missionChoices(error);
      log.hold(false);
      if (!choices) {
        Log::error("cannot check --level and --heli: " + error);
        return 1;
      }
      if (std::string bad = checkLaunchChoice(launch, *choices); !bad.empty()) {
        Log::error(bad);
        return 2;
      }
    }
    // Seeded here so that nothing before the first scene draws from it.
    const uint64_t seed = replaying ? replay.seed
                          : o.seed  ? *o.seed
                                    : static_cast<uint64_t>(started.time_since_epoch().count());
    Random::global().seed(seed);

    desktop::WindowConfig config;
    config.width = replaying ? replay.width : o.width;
    config.height = replaying ? replay.height : o.height;
    config.fullscreen = o.fullscreen && !fixedClock;
    config.vsync = o.vsync && !fixedClock;
    SdlEvents::catchStopSignals();
    if (!window.open(config, error)) {
      Log::error(error);
      return 1;
    }
    if (!renderer.init(error)) {
      Log::error("cannot start the renderer on " + window.contextName() + ": " + error);
      return 1;
    }
    int pw = 0, ph = 0;
    window.drawableSize(pw, ph);
    Screen::setSize(pw, ph);
    // The game sees the recorded screen, whatever the window became.
    if (replaying) ReplayPlayer::applyStart(replay);
    Screen::setSafeAreaInsets(safeAreaFromSettings());
    renderer.resize(pw, ph);

    AudioSource& click = makeClickSource(world);
    // Every mission played is recorded; tool runs (screenshots, benches) are not play.
    uint64_t frame = 0;
    std::optional<MissionRecording> recording;
    if (!replaying && !fixedClock) {
      Replay start;
      start.version = KESTREL_VERSION;
      start.content = contentFingerprint(Content::dir());
      start.seed = seed;
      start.scene = o.scene ? *o.scene : kBootScene;
      start.level = o.level;
      start.heli = o.heli;
      ReplayRecorder::captureStart(start);
      recording.emplace(dataDir / "replays", std::move(start));
      world.sceneLoadedListeners().push_back([&](int index) { recording->sceneLoaded(index, frame); });
    }
    // The game starts where the build does: the boot scene, which opens the
    // menu (the benchmark's flight goes on from there to the mission).
    world.loadSceneNow(replaying ? replay.scene : o.scene ? *o.scene : kBootScene);
    SaveNotice saveNotice;
    SaveNoticeView saveNoticeView(world);
    AdView adView(world);
    std::optional<ReplayBadge> badge;
    if (replaying) badge.emplace(world);
    // The front end's own objects, which a headless replay has not: left out of the summary.
    auto frontEndObjects = [&] {
      return treeSize(&click.gameObject()) + treeSize(adView.root()) + treeSize(saveNoticeView.root()) +
             (badge ? treeSize(badge->root()) : 0);
    };
    if (recording) {
      recording->recorder().skipButtonsUnder(adView.root());
      recording->recorder().skipButtonsUnder(saveNoticeView.root());
      adView.onAnswer = [&](const char* answer) { recording->recorder().noteAd(answer); };
    }
    sim::MissionFocus replayFocus;
    ReplayPlayer player(replay, {[&](bool lost) { lost ? replayFocus.lost(world) : replayFocus.back(); },
                                 [&click] { click.play(); }});
    // The frames before the mission (the menu) run unseen and at once.
    const uint64_t shownFrom = replaying ? std::max<uint64_t>(1, replay.missionFrame) : 1;
    double shownClock = 0, shownWall = 0;  // the replay's and the wall's clocks where the showing began

    desktop::DesktopInput devices;
    devices.open();
    devices.onUiClick = [&click] { click.play(); };
    devices.onOverlayBack = [&adView] { adView.back(); };
    SdlEvents events(window, devices);
    events.setDevicesOn(!replaying);
    RealClock clock;

    const int frames = o.bench > 0 ? 0 : o.frames;  // 0: until asked to quit (or the bench is done)
    std::optional<BenchRun> bench;
    if (o.bench > 0) bench.emplace(o.bench, pw, ph, launch.level, started);
    desktop::FocusPause focus(
        [&world] {
          if (GameManager* gm = world.findObjectOfType<GameManager>();
              gm && gm->CurrentGameState == GameManager::GameState::GamePlay)
            gm->IsGamePause();
        },
        [&world, &devices] { devices.releaseAll(world); });
    double gameClock = 0, lastFrameStart = 0;
    uint64_t framesRun = 0;
    for (;;) {
      ++frame;
      const double frameStart = RealClock::now();
      Input::beginFrame();
      if (recording) recording->recorder().beginInput(world);
      // A full-screen ad drawn last frame takes this frame's keys and buttons.
      devices.setOverlay(world, adView.covering());
      const SdlEvents::Result r = events.poll(world);
      if (r.quit) {
        if (r.signalled) stoppedBySignal = true;
        // This frame never runs, so it is no part of the recording.
        if (recording) recording->recorder().dropLastFrame();
        break;
      }
      if (r.resized) {
        window.drawableSize(pw, ph);
        if (!replaying) Screen::setSize(pw, ph);
        renderer.resize(pw, ph);
        if (recording) recording->recorder().noteScreen(pw, ph);
      }
      // Losing focus pauses the mission as its pause button would, and the sound until focus returns.
      // A replay keeps to the focus changes it recorded.
      const bool wasAway = focus.away();
      if (replaying) {
      } else if (r.focusLost && !fixedClock) {
        focus.focusLost(store);
        if (settings.dirty()) settings.flush();
      } else if (r.focusGained) {
        focus.focusGained();
      }
      if (recording && focus.away() != wasAway) recording->recorder().noteFocus(focus.away());
      int ww = 0, wh = 0;
      window.windowSize(ww, wh);
      bool flying = false;
      const desktop::FlightMode mode = flightMode(world, flying);
      if (!replaying) devices.update(world, mode, flying, ww, wh);
      const float dt = replaying ? player.beforeFrame(frame, world) : fixedClock ? kFixedFrame : clock.tick();
      // The bench's flight starts with the mission.
      if (!bench || bench->flightFrame(frame) > 0)
        script.applyDue(bench ? bench->flightFrame(frame) : frame, gameClock, world);
      if (recording) recording->recorder().endInput(world, dt);
      world.frame(dt);
      if (recording) recording->recorder().afterFrame();
      ++framesRun;
      gameClock += dt;
      if (replaying) player.afterFrame(frame, world, false);
      if (recording) recording->afterFrame(world, gameClock, store, frontEndObjects());
      // Saves fail in the frame (the game's own flushes), on focus loss or at the scene load before it.
      saveNotice.update(store.failedSaves(), store.lastSaveError(), dt, focus.away());
      saveNoticeView.show(saveNotice);
      // The networks may have been made anew (and their screen with them) during the frame.
      adView.show(AdNetworks::localScreen());
      // A screenshot run draws only the frame it saves; the world runs every frame the same.
      const bool drawn = o.screenshot.empty() ? frame >= shownFrom : static_cast<int>(frame) >= frames;
      // A replay is shown at the pace it was played (a screenshot of one is taken at once).
      if (!replaying || !o.screenshot.empty()) {
      } else if (frame == shownFrom) {
        shownClock = gameClock;
        shownWall = RealClock::now();
      } else if (frame > shownFrom) {
        const double ahead = (gameClock - shownClock) - (RealClock::now() - shownWall);
        if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
      }
      if (drawn) renderer.renderFrame(world);
      if (!o.screenshot.empty() && static_cast<int>(frame) == frames) {
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        if (!renderer.readPixels(rgba, w, h) || !savePng(o.screenshot, rgba, w, h, error)) {
          Log::error("cannot save the screenshot " + o.screenshot + ": " +
                     (error.empty() ? "no pixels" : error));
          exitCode = 1;
        } else if (!o.uiLayout.empty() && !writeUiLayout(world, o.uiLayout, error)) {
          Log::error("cannot save the UI layout: " + error);
          exitCode = 1;
        }
      }
      // A screenshot's fixed-clock frames cost nothing as far as the automatic
      // quality knows, so they draw at full scale; a bench's are judged by
      // their real times, as a player's would be.
      if (bench)
        renderer.noteFrameTime(lastFrameStart > 0 ? frameStart - lastFrameStart : dt,
                               RealClock::now() - frameStart);
      else
        renderer.noteFrameTime(dt, fixedClock ? 0.0 : RealClock::now() - frameStart);
      lastFrameStart = frameStart;
      if (drawn) window.swap();
      if (bench) {
        bench->afterFrame(world, frame, frameStart, renderer.stats().cpuMs, renderer.stats().drawCalls,
                          renderer.renderScale());
        if (bench->done()) break;
      }
      if (frames > 0 && static_cast<int>(frame) >= frames) break;
      if (replaying && frame >= player.frameCount()) break;
      if (world.quitRequested()) break;
    }
    if (recording) recording->finish(world, gameClock, store, frontEndObjects());
    // A replay ends with the summary its recording ended with, unless it went otherwise.
    if (replaying) {
      const std::string summary = sim::runSummary(world, framesRun, gameClock, store, frontEndObjects());
      std::printf("%s\n", summary.c_str());
      std::fflush(stdout);
      if (framesRun < player.frameCount())
        Log::normal("replay: stopped at frame " + std::to_string(framesRun) + " of " +
                    std::to_string(player.frameCount()));
      else if (replay.outcome == "stopped")
        Log::normal("replay: " + o.replay +
                    ": its run stopped without ending (a crash?); played up to the stop");
      else if (summary != replay.summary)
        Log::error("replay: " + o.replay + " ended otherwise than its recording, which ended with " +
                   replay.summary);
    }
    if (bench) printBench(bench->figures(), stdout);
    // A summary or bench figures lost on a full standard output fail the run.
    errno = 0;
    if ((replaying || bench) && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
      Log::error(std::string("cannot write to standard output: ") +
                 (errno ? std::strerror(errno) : "write error"));
      exitCode = 1;
    }
    // An orderly exit keeps the settings; when it cannot, the store's error line says why.
    if (!store.flush() && exitCode == 0) exitCode = 3;
    if (settings.dirty()) settings.flush();
    AudioListener::setPause(false);
  }
  return exitCode;
}

}  // namespace kestrel::app
