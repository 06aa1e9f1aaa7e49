#include "sound/sound_manager.h"

#include "platform/core/transform.h"
#include "platform/scene/component_registry.h"
#include "sound/auto_destroy_sound_source.h"

namespace kestrel {

// The behaviour follows; until then every operation is silent.
void SoundManager::Start() {}
void SoundManager::Update() {}
void SoundManager::PlayBGMusic() {}
void SoundManager::PlayButtonSound() {}
void SoundManager::PlayBulletFireSound() {}
void SoundManager::PlayBombFireSound() {}
void SoundManager::PlayMissileFireSound(int) {}
void SoundManager::PlayMissileAlertSound(int) {}
void SoundManager::PlayHeliAlarmSound(bool) {}
void SoundManager::PlayNiceShotSound(Transform&) {}
void SoundManager::PlayTargetDestroyedSound(Transform&) {}
void SoundManager::PlayBulletHitSound(Transform&) {}
void SoundManager::PlayEnemyMissileFireSound(Transform&) {}
void SoundManager::PlayArtillarySound(Transform&) {}
void SoundManager::PlayBulletShootSound(Transform&, float, float) {}
void SoundManager::PlayEmptyGunSound(Transform&) {}
void SoundManager::PlayBlastSound(Transform&) {}
void SoundManager::PlayMissilePassingSound(Transform&) {}
void SoundManager::PlayBulletPassingSound(Transform&) {}
void SoundManager::PlaySupplyReceiveSound(Transform&) {}
void SoundManager::playRandomSounds() {}
void SoundManager::RandomSoundPlay() {}
void SoundManager::ReloadRandomSound() {}

void SoundManager::describe(TypeBuilder<SoundManager>&) {}

void AutoDestroySoundSource::Start() {}
void AutoDestroySoundSource::LateUpdate() {}
void AutoDestroySoundSource::gamemanager(GameManager&) {}
void AutoDestroySoundSource::describe(TypeBuilder<AutoDestroySoundSource>&) {}

void registerSoundComponents(ComponentRegistry& registry) {
  registry.add<SoundManager>();
  registry.add<AutoDestroySoundSource>();
}

}  // namespace kestrel
