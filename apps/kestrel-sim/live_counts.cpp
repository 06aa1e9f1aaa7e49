/*
 * Counts what is in the scene by looking up each component type afresh on every call, and turns
 * the result into the JSON object that trace samples and the run summary embed.
 */
#include "live_counts.h"

#include "enemies/enemy_ai_script.h"
#include "enemies/enemy_bullet.h"
#include "enemies/enemy_rocket.h"
#include "enemies/exploding_projectile_enemy.h"
#include "platform/core/world.h"
#include "platform/runner/json_line.h"
#include "sound/auto_destroy_sound_source.h"
#include "weapons/bullet_script.h"
#include "weapons/missile_script.h"

namespace kestrel::sim {

LiveCounts countLive(const World& world) {
  LiveCounts n;
  n.objects = static_cast<int>(world.objectCount());
  // Adds 1 for a unit whose flag is clear and 0 for one already marked destroyed, so a unit that
  // is marked but still in the scene is left out here.
  for (const EnemyAIScript* unit : world.findObjectsOfType<EnemyAIScript>()) n.enemies += !unit->isDestroyed;
  n.playerShots = static_cast<int>(world.findObjectsOfType<BulletScript>().size() +
                                   world.findObjectsOfType<MissileScript>().size());
  n.enemyShots = static_cast<int>(world.findObjectsOfType<EnemyBullet>().size() +
                                  world.findObjectsOfType<EnemyRocket>().size() +
                                  world.findObjectsOfType<ExplodingProjectileEnemy>().size());
  n.sounds = static_cast<int>(world.findObjectsOfType<AutoDestroySoundSource>().size());
  return n;
}

// runSim inserts this string with addRaw as the value of "live", so it has to remain one complete
// JSON object.
std::string liveJson(const LiveCounts& live) {
  return JsonLine()
      .add("objects", live.objects)
      .add("enemies", live.enemies)
      .add("playerShots", live.playerShots)
      .add("enemyShots", live.enemyShots)
      .add("sounds", live.sounds)
      .str();
}

}  // namespace kestrel::sim
