/*
 * Fills a world with randomly placed, turned and sized boxes, steps it, then draws the query
 * inputs from a second generator. The static of() keeps one scene per box count and makes its
 * world current on each call, so code that switches between sizes has to call it again before
 * querying through Physics.
 */
#include "physics_scene.h"

#include <map>

#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace kestrel::bench {
namespace {

constexpr float kHalfArea = 1000;
constexpr float kMaxHeight = 50;

Vector3 randomPoint(Random& r) {
  // Braced initializers are evaluated left to right, so x, y and z take their draws in a fixed
  // order and a seed repeats the same points.
  return {r.range(-kHalfArea, kHalfArea), r.range(0.0f, kMaxHeight), r.range(-kHalfArea, kHalfArea)};
}

}  // namespace

PhysicsScene::PhysicsScene(int boxes) : world_(std::make_unique<World>()), boxes_(boxes) {
  World& w = *world_;
  w.makeCurrent();
  Random scatter(20240611u + static_cast<uint64_t>(boxes));
  for (int i = 0; i < boxes; ++i) {
    GameObject& g = w.createObject("box");
    g.transform().setPosition(randomPoint(scatter));
    g.transform().setEulerAngles(
        {scatter.range(0.0f, 360.0f), scatter.range(0.0f, 360.0f), scatter.range(0.0f, 360.0f)});
    g.addComponent<BoxCollider>().setSize(
        {scatter.range(1.0f, 20.0f), scatter.range(1.0f, 20.0f), scatter.range(1.0f, 20.0f)});
  }
  for (int i = 0; i < 8; ++i) w.frame(w.time().fixedDeltaTime);
  physics_ = &w.service<PhysicsWorld>();
  physics_->syncPoses();
  bullet_ = physics_->bulletWorld();

  Random inputs(7);
  rays_.reserve(kQueryInputs);
  centres_.reserve(kQueryInputs);
  for (int i = 0; i < kQueryInputs; ++i) {
    // Mostly level, like shots and look-aheads.
    Vector3 d = inputs.onUnitSphere();
    // Flattening shortens the vector, hence the normalized() below: (0.6, 0.8, 0) becomes (0.6,
    // 0.24, 0), about 0.65 long.
    d.y *= 0.3f;
    rays_.push_back({randomPoint(inputs), d.normalized()});
    centres_.push_back(randomPoint(inputs));
  }
}

PhysicsScene::~PhysicsScene() = default;

namespace {
std::map<int, std::unique_ptr<PhysicsScene>>& scenes() {
  static std::map<int, std::unique_ptr<PhysicsScene>> all;
  return all;
}
}  // namespace

void PhysicsScene::releaseAll() { scenes().clear(); }

PhysicsScene& PhysicsScene::of(int boxes) {
  // A new size inserts a null pointer here, which the next line replaces with a built scene.
  auto& scene = scenes()[boxes];
  if (!scene) scene = std::make_unique<PhysicsScene>(boxes);
  scene->world().makeCurrent();
  return *scene;
}

}  // namespace kestrel::bench
