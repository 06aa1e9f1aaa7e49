#pragma once
// The game's catalogue of sound effects and its music player, one a scene.
// Weapons, missiles, enemy units and the mission hub find the scene's single
// SoundManager and call its play operations; every one of them is harmless
// when the player has switched sound off (preference "sound" nonzero).
//
// Three kinds of sound:
//   - sources wired in the scene (music, click, gun, bomb, missile launches,
//     alarm, missile alert), played and stopped in place;
//   - one-shot sounds: a copy of the template `audioSource` placed where the
//     caller's transform is at that moment, given its clip, volume and pitch,
//     which its AutoDestroySoundSource plays once and then removes;
//   - ambient sounds during a mission, drawn one at a time without repetition
//     from GamePlayRandomSounds, 1 to 3 s of game time apart.

#include <optional>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"

namespace kestrel {

class ComponentRegistry;
class GameManager;
class Transform;

class SoundManager : public Component {
  KESTREL_COMPONENT(SoundManager)
 public:
  bool ShouldPlayRandomSound = true;        // cleared when sound is off at start or the ambient list runs out
  bool ShouldRepeatRndmSoundArray = false;  // refill the ambient list when it runs out
  float RandomSoundPlayDelay = 2;           // the last ambient delay drawn, seconds
  Ref<AudioSource> BgMusic;
  Ref<AudioSource> buttonclick;
  Ref<AudioSource> HeliAlarmSound;
  Ref<AudioSource> MissileAlertSnd;
  Ref<AudioSource> BulletFireSnd;
  Ref<AudioSource> BombFireSound;
  Ref<AudioSource> MissileFireSoundFast;
  Ref<AudioSource> MissileFireSoundMedium;
  Ref<AudioSource> MissileFireSoundSlow;
  Ref<AudioSource> RandomSoundSource;  // the ambient player; its object is switched on and off
  Ref<GameObject> audioSource;         // template of the one-shot sound object
  Asset<AudioClip> BulletHitSound;
  Asset<AudioClip> MissilePassingSound;
  Asset<AudioClip> SupplyReceiveSound;
  Asset<AudioClip> EmptyGunSound;
  Asset<AudioClip> ArtillarySound;
  Asset<AudioClip> EnemyMissileFireSound;
  Asset<AudioClip> NiceShotSound;
  Asset<AudioClip> TargetDestroyedSound;
  std::vector<Asset<AudioClip>> bulletPassingSound;
  std::vector<Asset<AudioClip>> BulletShootSound;
  std::vector<Asset<AudioClip>> BlastSound;
  std::vector<Asset<AudioClip>> GamePlayRandomSounds;  // the ambient catalogue
  Ref<GameManager> gameManager;                        // run time: none in the menu scene
  int IndexBulletShootSound = 0;                       // the BulletShootSound clip PlayBulletShootSound uses

  // Run time.
  bool soundOn = false;     // the preference as read at start
  bool IsRandmsnd = false;  // an ambient clip is scheduled and has not started yet
  bool IsShouldPlayBGMusic = false;
  int loadedScene = 0;                          // build index of this scene: 1 the menu, 2 the mission
  int ForRandomSound = 0;                       // list index of the ambient clip drawn last
  std::vector<Asset<AudioClip>> RndmSoundList;  // ambient clips not yet played in this pass
  float NiceShotSoundDelay = 0;                 // cooldown shared by the two announcer lines, seconds

  void Start();
  void Update();

  // ---- wired sources ---------------------------------------------------------
  void PlayBGMusic();
  void PlayButtonSound();
  void PlayBulletFireSound();
  void PlayBombFireSound();
  // 1, 2, 3 stop the fast, medium, slow launch sound; 11, 12, 13 start it.
  void PlayMissileFireSound(int aa);
  // 1 starts the alert (sound on); anything else stops it.
  void PlayMissileAlertSound(int aaa);
  void PlayHeliAlarmSound(bool IsSoundPlay);

  // ---- one-shot sounds at the transform's position at call time -------------
  void PlayNiceShotSound(Transform& CurrentPosition);
  void PlayTargetDestroyedSound(Transform& CurrentPosition);
  void PlayBulletHitSound(Transform& CurrentPosition);
  void PlayEnemyMissileFireSound(Transform& CurrentPosition);
  void PlayArtillarySound(Transform& CurrentPosition);
  void PlayBulletShootSound(Transform& CurrentPosition, float MinVol, float MaxVol);
  void PlayEmptyGunSound(Transform& CurrentPos);
  void PlayBlastSound(Transform& CurrentPosition);
  void PlayMissilePassingSound(Transform& CurrentPosition);
  void PlayBulletPassingSound(Transform& CurrentPosition);
  void PlaySupplyReceiveSound(Transform& CurrentPosition);

  // ---- ambient ---------------------------------------------------------------
  void playRandomSounds();  // kept for scenes that bind it; does nothing
  void RandomSoundPlay();   // the delayed draw, called by name
  void ReloadRandomSound();

  static void describe(TypeBuilder<SoundManager>& b);

 private:
  // A copy of the one-shot template where `at` is now, not looping, with this
  // clip and pitch; the template's volume unless one is given, its name unless one is given.
  AudioSource& spawnOneShot(const Transform& at, const Asset<AudioClip>& clip, float pitch,
                            std::optional<float> volume = std::nullopt, const char* name = nullptr);
};

// The player's sound switch as stored now: "sound" 0 or absent is on.
bool soundPreferenceOn();

// Adds SoundManager and AutoDestroySoundSource.
void registerSoundComponents(ComponentRegistry& registry);

}  // namespace kestrel
