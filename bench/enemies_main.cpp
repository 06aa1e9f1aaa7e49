// bench_enemies: what 200 enemy units in play cost the engine, in one run.
// A frame of the game's own units around a hovering helicopter (each measures
// its distance, runs its fire timer and fires its volleys; turrets turn,
// aircraft fly, shots steer and look ahead) against a bare model of the same
// work written directly on Bullet. See README.md.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "bench_run.h"
#include "enemies_bare.h"
#include "enemies_game.h"
#include "enemies_scene.h"

namespace kestrel::bench {
namespace {

constexpr double kGoal = 1.25;  // game frame / bare frame

constexpr const char* kGameFrame = "enemies_frame_game";
constexpr const char* kBareFrame = "enemies_frame_bare";

std::unique_ptr<GameField>& gameField() {
  static std::unique_ptr<GameField> field;
  return field;
}
std::unique_ptr<BareField>& bareField() {
  static std::unique_ptr<BareField> field;
  return field;
}

// Live shots are counted once, after the timed frames: the game's count
// walks its objects, which is no part of a frame.
template <class Field>
void runFrames(benchmark::State& state, Field& field) {
  const double damage = field.playerDamage();
  for (auto _ : state) field.frame();
  state.counters["shots_alive"] = field.liveShots();
  state.counters["player_damage_per_frame"] =
      (field.playerDamage() - damage) / static_cast<double>(state.iterations());
}

void gameFrame(benchmark::State& state) {
  auto& field = gameField();
  if (!field) field = std::make_unique<GameField>();
  field->world().makeCurrent();
  runFrames(state, *field);
  // Ray counters over frames of their own, after the timed ones.
  const GameCounts c = field->countFrames(120);
  const double n = static_cast<double>(c.frames);
  state.counters["rays_per_frame"] = static_cast<double>(c.rays) / n;
  state.counters["player_hits_per_frame"] = static_cast<double>(c.playerHits) / n;
  state.counters["shot_hits_per_frame"] = static_cast<double>(c.shotHits) / n;
  state.counters["other_hits_per_frame"] = static_cast<double>(c.otherHits) / n;
}

void bareFrame(benchmark::State& state) {
  auto& field = bareField();
  if (!field) {
    // The same HUD as the game's field, so that the same overlays keep off it.
    auto& game = gameField();
    if (!game) game = std::make_unique<GameField>();
    field = std::make_unique<BareField>(game->hudRects());
  }
  const BareCounts before = field->counts();
  runFrames(state, *field);
  const BareCounts& after = field->counts();
  const double n = static_cast<double>(state.iterations());
  auto perFrame = [&](const char* name, long BareCounts::*c) {
    state.counters[name] = static_cast<double>(after.*c - before.*c) / n;
  };
  perFrame("rays_per_frame", &BareCounts::rays);
  perFrame("ray_candidates_per_frame", &BareCounts::candidates);
  perFrame("ray_contacts_per_frame", &BareCounts::contacts);
  perFrame("player_hits_per_frame", &BareCounts::playerHits);
  perFrame("shot_hits_per_frame", &BareCounts::shotHits);
  perFrame("other_hits_per_frame", &BareCounts::otherHits);
}

void printSummary(std::FILE* out, const ResultCapture& r) {
  const auto game = r.secondsPerIteration(kGameFrame);
  const auto bare = r.secondsPerIteration(kBareFrame);
  std::fprintf(out, "\nenemies summary\n");
  if (game && bare && *bare > 0) {
    const double ratio = *game / *bare;
    std::fprintf(
        out,
        "  frame of %d units and their shots: %.3f ms; the bare model on Bullet: %.3f ms; ratio %.2f "
        "(goal <= %.2f, %s)\n",
        kUnits, *game * 1e3, *bare * 1e3, ratio, kGoal, verdict(ratio <= kGoal));
  } else {
    std::fprintf(out, "  frame of %d units: n/a\n", kUnits);
  }
}

}  // namespace
}  // namespace kestrel::bench

int main(int argc, char** argv) {
  using namespace kestrel::bench;
  BenchProgram program;
  program.registerCases = [] {
    benchmark::RegisterBenchmark(kGameFrame, gameFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kBareFrame, bareFrame)->Unit(benchmark::kMicrosecond);
  };
  program.release = [] {
    gameField().reset();
    bareField().reset();
  };
  program.printSummary = printSummary;
  return runBenchProgram(argc, argv, program);
}
