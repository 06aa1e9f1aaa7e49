#pragma once
// The bare model of bench_enemies: the same battlefield and the same work per
// frame (every unit measures its distance and runs its fire timer, turrets
// smooth their angles, aircraft cast their obstacle rays and fly, shots steer,
// move, keep their trigger boxes where they are and cast their look-ahead
// rays at every collider, the other shots' boxes among them; every unit's radar mark is placed and its health
// bar drawn where the HUD does not show) written as plain structs in arrays over a Bullet collision world of
// its own, with no objects, components or handles in between.

#include <memory>
#include <vector>

#include "platform/ui/rect.h"

namespace kestrel::bench {

// What the shots' look-ahead rays did, since the field was made.
struct BareCounts {
  long rays = 0;                                     // cast
  long candidates = 0;                               // broadphase leaves offered to them
  long contacts = 0;                                 // surfaces the exact tests reported
  long playerHits = 0, shotHits = 0, otherHits = 0;  // what each nearest hit was
};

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
  const BareCounts& counts() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace kestrel::bench
