/*
 * Fills a scene with units that each move every frame, placed by the global random generator,
 * which runSim seeds before the scene is loaded.
 */
#include "stress_scene.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/math/random.h"

namespace kestrel::sim {
namespace {

// Circles its start point at its own speed.
class StressUnit : public Component {
  KESTREL_COMPONENT(StressUnit)
 public:
  Vector3 centre;
  float radius = 10;
  float speed = 1;
  float phase = 0;
  void Update() {
    phase += speed * Time::deltaTime();
    // Computed from the centre and the angle each time instead of adding to the last position, so
    // rounding errors cannot make the circle drift.
    transform().setPosition(centre + Vector3(std::cos(phase) * radius, 0, std::sin(phase) * radius));
  }
};

}  // namespace

bool buildStressScene(World& world, int units) {
  Random& rng = Random::global();
  GameObject& root = world.createObject("StressUnits");
  for (int i = 0; i < units; ++i) {
    GameObject& g = world.createObject("Unit" + std::to_string(i), &root.transform());
    auto& u = g.addComponent<StressUnit>();
    u.centre = Vector3(rng.range(-1000.0f, 1000.0f), 0, rng.range(-1000.0f, 1000.0f));
    u.radius = rng.range(5.0f, 50.0f);
    // Speed is in radians per second: at 2 a circle takes about 3.1 s, at 0.2 about 31 s.
    u.speed = rng.range(0.2f, 2.0f);
  }
  return true;
}

}  // namespace kestrel::sim
