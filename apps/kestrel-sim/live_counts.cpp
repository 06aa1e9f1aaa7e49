#include "live_counts.h"

#include "enemies/enemy_ai_script.h"
#include "platform/core/world.h"
#include "platform/runner/json_line.h"
#include "sound/auto_destroy_sound_source.h"
#include "weapons/bullet_script.h"
#include "weapons/missile_script.h"

namespace kestrel::sim {

LiveCounts countLive(const World& world) {
  LiveCounts n;
  n.objects = static_cast<int>(world.objectCount());
  for (const EnemyAIScript* unit : world.findObjectsOfType<EnemyAIScript>()) n.enemies += !unit->isDestroyed;
  n.playerShots = static_cast<int>(world.findObjectsOfType<BulletScript>().size() +
                                   world.findObjectsOfType<MissileScript>().size());
  // No class of the game fires at the player yet; its projectiles will be counted here.
  n.enemyShots = 0;
  n.sounds = static_cast<int>(world.findObjectsOfType<AutoDestroySoundSource>().size());
  return n;
}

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
