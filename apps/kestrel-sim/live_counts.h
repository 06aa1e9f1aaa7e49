#pragma once
// What is alive in the world right now, for the trace's samples and the summary.

#include <string>

namespace kestrel {
class World;
}

namespace kestrel::sim {

struct LiveCounts {
  int objects = 0;      // every scene object (active or not; templates are not in the scene)
  int enemies = 0;      // enemy units not yet destroyed
  int playerShots = 0;  // the player's bullets, bombs and missiles
  int enemyShots = 0;   // projectiles fired at the player
  int sounds = 0;       // one-shot sound objects
};

LiveCounts countLive(const World& world);
// {"objects":…,"enemies":…,"playerShots":…,"enemyShots":…,"sounds":…}
std::string liveJson(const LiveCounts& live);

}  // namespace kestrel::sim
