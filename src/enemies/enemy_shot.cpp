#include "enemies/enemy_shot.h"

#include "mission/game_manager.h"
#include "mission/pref_keys.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"

namespace kestrel::enemyshot {

namespace {
GameObject* firstChild(GameObject* g) {
  if (!g || g->transform().childCount() == 0) return nullptr;
  return &g->transform().getChild(0).gameObject();
}
}  // namespace

GameObject* aimPoint(World& world, const GameManager* mission) {
  if (mission)
    if (GameObject* aim = firstChild(mission->MyPlayer.get())) return aim;
  return firstChild(world.findWithTag("Player"));
}

uint32_t rayMask() {
  static const uint32_t mask = ~Layers::maskOf(Layers::nameToLayer("Projectile"));
  return mask;
}

bool hitsPlayer(const RaycastHit& hit) {
  const GameObject* struck = hit.gameObject();
  return struck && (struck->compareTag("Player") || struck->compareTag("PlayerPart"));
}

void applySoundPreference(GameObject& object) {
  if (AudioSource* source = object.getComponent<AudioSource>())
    source->setEnabled(PreferenceStore::current().getInt(prefkeys::kSound) == 0);
}

}  // namespace kestrel::enemyshot
