#pragma once
// The bare model of bench_enemies: the same battlefield and the same work per
// frame (every unit measures its distance and runs its fire timer, turrets
// smooth their angles, aircraft cast their obstacle rays and fly, shots steer,
// move, keep their trigger boxes where they are and cast their look-ahead
// rays; every unit's radar mark is placed and its health bar drawn where the
// HUD does not show) written as
// plain structs in arrays over a Bullet collision world of its own, with no
// objects, components or handles in between.

#include <memory>
#include <vector>

#include "platform/ui/rect.h"

namespace kestrel::bench {

class BareField {
 public:
  // `hud`: the rectangles the HUD shows, which overlays keep off.
  explicit BareField(std::vector<Rect> hud);
  ~BareField();
  BareField(const BareField&) = delete;
  BareField& operator=(const BareField&) = delete;

  void frame();
  int liveShots() const;
  double playerDamage() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace kestrel::bench
