// bench_stress: what the stress battle (kestrel-sim's build index 3) costs per
// frame at 50 to 800 units, how that grows with the count, its 99th-percentile
// frame at 200 units and the heap allocations of its frames in which nothing
// is spawned or destroyed; and at each count, the same frame in a bare model
// written on Bullet (stress_bare.h), with the ratio. See README.md.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "bench_args.h"
#include "bench_run.h"
#include "game/game_content.h"
#include "live_counts.h"
#include "mission/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/math/random.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/settings_store.h"
#include "platform/runner/launch_settings.h"
#include "platform/services/ad_networks.h"
#include "stress_bare.h"
#include "stress_scene.h"

namespace kestrel::bench {
namespace {

constexpr int kStressScene = 3;
constexpr float kFrame = 1.0f / 60;
constexpr int kWarmUp = 300;  // 5 s of battle: the shots in the air reach their steady count
constexpr int kCounts[] = {50, 100, 200, 400, 800};
constexpr int kQuietUnits = 10;
const char* gArgv0 = "bench_stress";

// One battle in a world of its own, run as kestrel-sim runs it.
class Battle {
 public:
  explicit Battle(int units, int warmUp = kWarmUp) {
    PreferenceStore::setCurrent(&prefs_);
    SettingsStore::setCurrent(&settings_);
    LaunchSettings::current() = LaunchSettings{-1, -1};
    Input::reset();
    world_ = std::make_unique<World>();
    content_ = std::make_unique<GameContent>(*world_, gArgv0);
    Screen::setSize(1280, 720);
    Random::global().seed(1);
    AdNetworks::useLocal();
    world_->setSceneCount(kStressScene + 1);
    World::SceneBuilder game = world_->sceneBuilder();
    world_->setSceneBuilder([units, game](World& w, int index) {
      return index == kStressScene ? sim::buildStressScene(w, units) : game(w, index);
    });
    world_->loadSceneNow(kStressScene);
    for (int i = 0; i < warmUp; ++i) frame();
  }
  ~Battle() {
    world_.reset();
    content_.reset();
    PreferenceStore::setCurrent(nullptr);
    SettingsStore::setCurrent(nullptr);
  }
  void frame() {
    Input::beginFrame();
    world_->frame(kFrame);
  }
  World& world() { return *world_; }

 private:
  PreferenceStore prefs_;
  SettingsStore settings_;
  std::unique_ptr<World> world_;
  std::unique_ptr<GameContent> content_;
};

// The damage the helicopter takes, through the hub's listeners (the pilot
// mends it, so health says nothing).
double gDamage = 0;

void stressFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  battle.world().makeCurrent();
  auto& listeners = GameManager::playerDamageListeners();
  // The pilot's mends come as negative damage.
  listeners.emplace_back([](GameManager&, float damage, float) { gDamage += std::max(damage, 0.0f); });
  gDamage = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    battle.frame();
    ++frames;
  }
  listeners.pop_back();
  const sim::LiveCounts live = sim::countLive(battle.world());
  state.counters["enemy_shots"] = live.enemyShots;
  state.counters["player_shots"] = live.playerShots;
  state.counters["sounds"] = live.sounds;
  state.counters["objects"] = live.objects;
  state.counters["player_damage_per_frame"] = frames ? gDamage / static_cast<double>(frames) : 0;
}

// The bare model, copied from a battle that has run its first frame, then
// warmed up as long as the game's.
void stressBare(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)), 1);
  battle.world().makeCurrent();
  StressBare bare(battle.world());
  for (int i = 0; i < kWarmUp - 1; ++i) bare.frame();
  const double before = bare.playerDamage();
  int64_t frames = 0;
  for (auto _ : state) {
    bare.frame();
    ++frames;
  }
  state.counters["enemy_shots"] = bare.enemyShots();
  state.counters["player_shots"] = bare.playerShots();
  state.counters["sounds"] = bare.sounds();
  state.counters["player_damage_per_frame"] =
      frames ? (bare.playerDamage() - before) / static_cast<double>(frames) : 0;
}

// The newest active object: a frame that leaves both it and the count as they
// were spawned and destroyed nothing. A quiet frame also follows one: what was
// spawned in a frame starts in the next.
const GameObject* newest(const World& w) {
  const GameObject* last = nullptr;
  w.forEachActiveObject([&](const GameObject& g) { last = &g; });
  return last;
}

struct Figures {
  double mean = 0, p99 = 0;
  int quietFrames = 0;
  double quietAllocs = 0;  // per quiet frame
};

// `trace`: prints the call stacks of the first allocations of the first quiet frame.
Figures measure(int units, int frames, bool trace = false) {
  Battle battle(units);
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(frames));
  Figures f;
  uint64_t quietAllocs = 0;
  bool lastQuiet = false;
  for (int i = 0; i < frames; ++i) {
    const size_t count = battle.world().objectCount();
    const GameObject* last = newest(battle.world());
    if (trace) setAllocTracing(true);
    const AllocCounts before = allocCounts();
    const auto start = std::chrono::steady_clock::now();
    battle.frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    const AllocCounts after = allocCounts();
    if (trace) setAllocTracing(false);
    const bool quiet = battle.world().objectCount() == count && newest(battle.world()) == last;
    if (quiet && lastQuiet) {
      if (trace && f.quietFrames == 0) printAllocTraces();
      ++f.quietFrames;
      quietAllocs += after.allocations - before.allocations;
    }
    lastQuiet = quiet;
  }
  for (double m : ms) f.mean += m;
  f.mean /= static_cast<double>(ms.size());
  std::sort(ms.begin(), ms.end());
  f.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(0.99 * static_cast<double>(ms.size())))];
  f.quietAllocs = f.quietFrames ? static_cast<double>(quietAllocs) / f.quietFrames : 0;
  return f;
}

void printSummary(std::FILE* out, const ResultCapture& r) {
  std::fprintf(out, "\nstress summary (mean from the timed cases, p99 from 600 more frames each)\n");
  std::fprintf(out, "  %6s %10s %10s %10s %7s\n", "units", "mean ms", "p99 ms", "bare ms", "ratio");
  std::map<int, double> mean;
  double ratioAt200 = 0;
  for (int n : kCounts) {
    const auto s = r.secondsPerIteration("stress_frame/" + std::to_string(n));
    const auto b = r.secondsPerIteration("stress_bare/" + std::to_string(n));
    const Figures f = measure(n, 600);
    if (s) mean[n] = *s * 1e3;
    const double ratio = s && b && *b > 0 ? *s / *b : 0;
    if (n == 200) ratioAt200 = ratio;
    std::fprintf(out, "  %6d %10.3f %10.3f %10.3f %7.2f\n", n, s ? *s * 1e3 : f.mean, f.p99,
                 b ? *b * 1e3 : 0.0, ratio);
    if (n == 200)
      std::fprintf(out, "  at 200 units: mean %.3f ms (goal < 1.5, %s), p99 %.3f ms (goal < 2.5, %s)\n",
                   s ? *s * 1e3 : f.mean, verdict((s ? *s * 1e3 : f.mean) < 1.5), f.p99,
                   verdict(f.p99 < 2.5));
  }
  if (ratioAt200 > 0)
    std::fprintf(out, "  at 200 units: game / bare model x%.2f (goal <= 1.7, %s)\n", ratioAt200,
                 verdict(ratioAt200 <= 1.7));
  auto growth = [&](int from, int to, double goal) {
    if (!mean.count(from) || !mean.count(to) || mean[from] <= 0) return;
    const double g = mean[to] / mean[from];
    std::fprintf(out, "  %d -> %d units: x%.2f (goal <= %.1f, %s)\n", from, to, g, goal, verdict(g <= goal));
  };
  growth(100, 200, 2.3);
  growth(200, 400, 2.3);
  growth(400, 800, 2.3);
  growth(50, 200, 5);
  growth(200, 800, 5);
  // A small battle has frames in which nothing is spawned; a large one hardly any.
  const Figures quiet = measure(kQuietUnits, 1800);
  std::fprintf(
      out,
      "  heap allocations per quiet frame (%d units; %d of 1800 frames spawned and destroyed nothing): "
      "%.2f (goal 0, %s)\n",
      kQuietUnits, quiet.quietFrames, quiet.quietAllocs,
      verdict(quiet.quietFrames > 0 && quiet.quietAllocs == 0));
}

}  // namespace
}  // namespace kestrel::bench

int main(int argc, char** argv) {
  using namespace kestrel::bench;
  gArgv0 = argv[0];
  if (argc == 2 && flagIsOn(argv[1], "--trace_allocs")) {
    measure(kQuietUnits, 1800, true);
    return 0;
  }
  kestrel::Log::addSink([](kestrel::LogLevel level, std::string_view text) {
    if (level == kestrel::LogLevel::Error)
      std::fprintf(stderr, "bench_stress: %.*s\n", int(text.size()), text.data());
  });
  BenchProgram program;
  program.repetitions = 1;
  program.registerCases = [] {
    auto* b = benchmark::RegisterBenchmark("stress_frame", stressFrame)->Unit(benchmark::kMillisecond);
    for (int n : kCounts) b->Arg(n);
    auto* bare = benchmark::RegisterBenchmark("stress_bare", stressBare)->Unit(benchmark::kMillisecond);
    for (int n : kCounts) bare->Arg(n);
  };
  program.printSummary = printSummary;
  return runBenchProgram(argc, argv, program);
}
