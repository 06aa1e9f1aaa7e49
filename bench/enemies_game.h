#pragma once
// The game's side of bench_enemies: the battlefield built from the game's own
// components (GameManager, EnemyAIScript, Turret, EnemyHeliOrFighterJetMovement,
// EnemyBullet, EnemyRocket, the radar) in a world of its own, the mission in
// play.
// Projectiles are the game's without their looks (model, trail, sound): what
// those cost is the renderer's and the sound system's, not the shot's.

#include <memory>
#include <vector>

#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/rect.h"

namespace kestrel {
class GameManager;
}

namespace kestrel::bench {

struct ShotCensus;

// What the shots' look-ahead rays did over some frames (see countFrames).
struct GameCounts {
  long frames = 0;
  long rays = 0;                                     // cast by the shots
  long playerHits = 0, shotHits = 0, otherHits = 0;  // what each nearest hit was
};

class GameField {
 public:
  GameField();
  ~GameField();
  World& world() { return *world_; }
  void frame();
  int liveShots() const;
  // Health taken from the player by every hit so far (the health itself is
  // kept out of reach, so that the mission never fails).
  double playerDamage() const { return damage_; }
  // The rectangles the play panel's HUD shows now (screen pixels).
  std::vector<Rect> hudRects() const;
  // Runs `n` frames, reading after each frame's updates which shots flew
  // (each cast its ray) and what those that stopped hit. Kept apart from the
  // timed frames: the reading walks every object.
  GameCounts countFrames(int n);

 private:
  PreferenceStore prefs_;  // in memory
  std::unique_ptr<World> world_;
  GameManager* gm_ = nullptr;
  double damage_ = 0;
  GameCounts counts_;
  ShotCensus* census_ = nullptr;  // reads the shots while counting
  friend struct ShotCensus;
};

}  // namespace kestrel::bench
