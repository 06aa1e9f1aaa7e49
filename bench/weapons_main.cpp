// bench_weapons: what the player's projectiles cost the engine, in one run.
// A frame of 1,000 live bullets and bombs among 1,000 static boxes (each
// moves and casts its look-ahead ray in its own Update) against the same
// 1,000 short rays made directly on Bullet's world; and a bullet spawned
// from the game's own template and destroyed again. See README.md.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_run.h"
#include "game/game_components.h"
#include "physics_scene.h"
#include "platform/core/content.h"
#include "platform/physics/physics.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "weapons/bullet_script.h"

namespace kestrel::bench {
namespace {

constexpr int kBoxes = 1000;
constexpr int kShots = 1000;          // live projectiles in the frame, half of them bombs
constexpr int kSpawns = 1000;         // spawned and destroyed per iteration
constexpr int kRecordedFrames = 210;  // one lifetime of a shot
constexpr float kFrame = 1.0f / 60;
constexpr double kFrameGoal = 1.3;    // frame / bare rays
constexpr double kSpawnGoalUs = 1.0;  // per bullet, spawn and destroy

constexpr const char* kShotFrame = "shot_frame_game";
constexpr const char* kShotRaysBullet = "shot_rays_bullet";
constexpr const char* kShotRaysOneFrame = "shot_rays_bullet_one_frame";
constexpr const char* kShotRaysOurs = "shot_rays_ours";
constexpr const char* kSpawnDestroy = "bullet_spawn_destroy";

btVector3 bt(Vector3 v) { return btVector3(v.x, v.y, v.z); }

// Loads the game's projectile templates into `world`.
void loadTemplates(World& world) {
  static ComponentRegistry registry = [] {
    ComponentRegistry r;
    registerGameComponents(r);
    return r;
  }();
  Content::setDir(KESTREL_CONTENT_DIR);
  SceneLoader loader(KESTREL_CONTENT_DIR, registry);
  SceneLoadResult r =
      loader.loadText(world, R"({"include": ["templates/bullet.json", "templates/bomb.json"]})", "bench");
  if (!r.ok) std::fprintf(stderr, "bench_weapons: %s\n", r.errors.front().c_str());
}

// The boxes of bench_physics's 1,000-box scene, with 1,000 shots flying among
// them. A shot is a bullet or a bomb as the game makes them, without their
// looks: the tracer's particles are the renderer's cost, not the shot's.
class ShotField {
 public:
  static ShotField& get() {
    static ShotField field;
    field.scene_.world().makeCurrent();
    return field;
  }

  World& world() { return scene_.world(); }
  btCollisionWorld& bullet() { return scene_.bullet(); }

  // Spawns a shot in every free place: the ones that hit something or ran out
  // of time. Each place keeps its own start, so the field looks the same.
  void refill(int upTo = kShots) {
    World::CreationBatch batch(world());
    for (int i = 0; i < upTo; ++i) {
      if (shots_[i]) continue;
      const Ray& r = scene_.rays()[(i + next_ * kShots) & (kQueryInputs - 1)];
      shots_[i] =
          world().instantiate(i % 2 ? *bomb_ : *bullet_, r.origin, Quaternion::lookRotation(r.direction));
      ++spawned_;
    }
    ++next_;
  }
  // The look-ahead rays of successive frames as the shots cast them, taken
  // once from the settled field over one lifetime, so that both ray cases
  // make the very same rays as the frame does. Cycling through them matters:
  // one frame's rays made again and again let the processor learn the tree
  // walk and make Bullet look about a fifth cheaper than the frame's own rays.
  struct Look {
    Vector3 origin, direction;
    float length;
  };
  const std::vector<Look>& rays(size_t frame) {
    if (frames_.empty()) {
      frames_.resize(kRecordedFrames);
      for (std::vector<Look>& rays : frames_) {
        world().frame(kFrame);
        for (const Ref<GameObject>& s : shots_)
          if (const GameObject* g = s.get())
            rays.push_back({g->transform().position(), g->transform().forward(),
                            g->getComponent<BulletScript>()->raycastLength});
        refill();
      }
    }
    return frames_[frame % frames_.size()];
  }
  int live() const {
    int n = 0;
    for (const Ref<GameObject>& s : shots_) n += static_cast<bool>(s);
    return n;
  }
  int64_t spawned() const { return spawned_; }

 private:
  ShotField() : scene_(PhysicsScene::of(kBoxes)), shots_(kShots) {
    World& w = world();
    bullet_ = &w.createTemplate("Shot");
    bullet_->addComponent<BulletScript>();
    bomb_ = &w.createTemplate("Bomb");
    bomb_->setTag("bomb");
    bomb_->addComponent<BulletScript>();
    // Settled: the first shots are spread over one lifetime (3.5 s, 210
    // frames), so that they do not all start, fly out of the boxes and
    // expire together; then one more lifetime with every loss replaced.
    for (int f = 0; f < 420; ++f) {
      refill(std::min(kShots, (f + 1) * kShots / 210));
      w.frame(kFrame);
    }
    refill();
  }

  PhysicsScene& scene_;
  GameObject* bullet_ = nullptr;
  GameObject* bomb_ = nullptr;
  std::vector<Ref<GameObject>> shots_;
  std::vector<std::vector<Look>> frames_;
  int next_ = 0;
  int64_t spawned_ = 0;
};

// One frame of the world: every shot moves and looks ahead. Shots that hit
// or expired are replaced between frames, outside the timing.
void shotFrame(benchmark::State& state) {
  ShotField& field = ShotField::get();
  const int64_t before = field.spawned();
  int live = 0;
  for (auto _ : state) {
    field.world().frame(kFrame);
    state.PauseTiming();
    live += field.live();
    field.refill();
    state.ResumeTiming();
  }
  state.counters["replaced_per_frame"] =
      static_cast<double>(field.spawned() - before) / static_cast<double>(state.iterations());
  state.counters["live_after_frame"] = static_cast<double>(live) / static_cast<double>(state.iterations());
}

// The rays of `frames`'s frames on Bullet, one frame an iteration.
void raysOnBullet(benchmark::State& state, size_t frames) {
  ShotField& field = ShotField::get();
  int64_t hits = 0, rays = 0;
  size_t frame = 0;
  for (auto _ : state) {
    for (const auto& r : field.rays(frame++ % frames)) {
      const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * r.length);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      field.bullet().rayTest(from, to, cb);
      hits += cb.hasHit();
      ++rays;
      benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["rays"] = static_cast<double>(rays) / iterations;
  state.counters["hits_per_frame"] = static_cast<double>(hits) / iterations;
}

// The rays the shots cast, frame after frame, made directly on Bullet.
void shotRaysBullet(benchmark::State& state) { raysOnBullet(state, kRecordedFrames); }
// One frame's rays made again and again: the yardstick of earlier runs.
void shotRaysOneFrame(benchmark::State& state) { raysOnBullet(state, 1); }

// The same rays through Physics::raycast: what the query itself adds.
void shotRaysOurs(benchmark::State& state) {
  ShotField& field = ShotField::get();
  int64_t hits = 0;
  size_t frame = 0;
  for (auto _ : state) {
    for (const auto& r : field.rays(frame++)) {
      RaycastHit hit;
      hits += Physics::raycast(r.origin, r.direction, r.length, hit);
      benchmark::DoNotOptimize(hit);
    }
  }
  state.counters["hits_per_frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// The game's bullet template (model, tracer) spawned and destroyed again, then
// the frame that frees them.
std::unique_ptr<World>& spawnWorld() {
  static std::unique_ptr<World> world;
  return world;
}

void spawnDestroy(benchmark::State& state) {
  std::unique_ptr<World>& owned = spawnWorld();
  if (!owned) {
    owned = std::make_unique<World>();
    loadTemplates(*owned);
  }
  World* world = owned.get();
  world->makeCurrent();
  GameObject* bullet = world->findTemplate("Bullet");
  if (!bullet) {
    state.SkipWithError("no Bullet template");
    return;
  }
  const Quaternion facing = Quaternion::euler(0, 30, 0);
  for (auto _ : state) {
    for (int i = 0; i < kSpawns; ++i) {
      GameObject& b = world->instantiate(*bullet, Vector3(static_cast<float>(i), 10, 0), facing);
      world->destroy(b);
    }
    world->frame(kFrame);
  }
  state.counters["objects"] = static_cast<double>(world->objectCount());
}

void printSummary(std::FILE* out, const ResultCapture& r) {
  const auto frame = r.secondsPerIteration(kShotFrame);
  const auto rays = r.secondsPerIteration(kShotRaysBullet);
  const auto ours = r.secondsPerIteration(kShotRaysOurs);
  const auto oneFrame = r.secondsPerIteration(kShotRaysOneFrame);
  const auto spawn = r.secondsPerIteration(kSpawnDestroy);
  std::fprintf(out, "\nweapons summary\n");
  if (frame && rays && *rays > 0) {
    const double ratio = *frame / *rays;
    std::fprintf(out,
                 "  frame of %d shots among %d boxes: %.3f ms; their rays on Bullet, frame after frame: "
                 "%.3f ms; ratio %.2f (goal <= %.1f, %s)\n",
                 kShots, kBoxes, *frame * 1e3, *rays * 1e3, ratio, kFrameGoal, verdict(ratio <= kFrameGoal));
    if (ours) {
      std::fprintf(out, "    of which the same rays through Physics::raycast: %.3f ms (%.2f of Bullet's)\n",
                   *ours * 1e3, *ours / *rays);
      // What the frame would be with the query's own cost at 1.1 of Bullet's.
      std::fprintf(out, "    with Physics::raycast at 1.1 of Bullet's the ratio would be %.2f\n",
                   (*frame - (*ours - 1.1 * *rays)) / *rays);
    }
    if (oneFrame && *oneFrame > 0)
      std::fprintf(out,
                   "    one frame's rays made again and again on Bullet: %.3f ms (ratio %.2f against them)\n",
                   *oneFrame * 1e3, *frame / *oneFrame);
  } else {
    std::fprintf(out, "  frame of %d shots: n/a\n", kShots);
  }
  if (spawn) {
    const double us = *spawn * 1e6 / kSpawns;
    std::fprintf(out, "  bullet spawned from its template and destroyed: %.3f us (goal < %.1f us, %s)\n", us,
                 kSpawnGoalUs, verdict(us < kSpawnGoalUs));
  } else {
    std::fprintf(out, "  bullet spawn and destroy: n/a\n");
  }
}

}  // namespace
}  // namespace kestrel::bench

int main(int argc, char** argv) {
  using namespace kestrel::bench;
  BenchProgram program;
  program.registerCases = [] {
    benchmark::RegisterBenchmark(kShotFrame, shotFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kShotRaysBullet, shotRaysBullet)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kShotRaysOneFrame, shotRaysOneFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kShotRaysOurs, shotRaysOurs)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kSpawnDestroy, spawnDestroy)->Unit(benchmark::kMicrosecond);
  };
  program.release = [] {
    spawnWorld().reset();
    PhysicsScene::releaseAll();
  };
  program.printSummary = printSummary;
  return runBenchProgram(argc, argv, program);
}
