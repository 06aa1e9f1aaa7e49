#pragma once
// The bare model of the stress battle: the same scene and the same work per
// frame, written as plain structs in arrays over a Bullet collision world of
// its own. It is copied from a game battle that has just started (its
// scenery, every unit's boxes, fire points, timers, path and flight, the
// helicopter's boxes, guns and camera), so both sides meet the same colliders.
//
// Per frame: the physics steps (the aircraft's chase check, the pair search);
// the helicopter circling, its aim ray and sphere sweep, its bursts and its
// bullets (which chase their target, cast their rays and hit units; a
// carrier's helicopter takes off at the first hit); every unit's fire timer
// and volleys, turrets turning, aircraft casting their obstacle rays and
// flying, boats and trucks on their paths with their boxes moved; enemy
// bullets and rockets (guided ones too) steered and moved, their trigger boxes
// moved and their look-ahead rays cast, hits on the helicopter and the search
// for the shot that struck; one-shot sounds (volleys, launches, shots passing,
// hits) made and expired; the lock-on sweep; every radar mark placed and
// every health bar and arrow kept off the HUD's rectangles. Particles are not
// simulated: nothing here draws them.

#include <memory>

namespace kestrel {
class World;
}

namespace kestrel::bench {

class StressBare {
 public:
  // `game`: a stress battle built and run one frame (every unit started).
  // The game world must outlive the model (the scenery's shapes are shared).
  explicit StressBare(World& game);
  ~StressBare();
  StressBare(const StressBare&) = delete;
  StressBare& operator=(const StressBare&) = delete;

  void frame();
  int enemyShots() const;
  int playerShots() const;
  int sounds() const;
  double playerDamage() const;  // in total

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace kestrel::bench
