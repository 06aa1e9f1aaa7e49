/*
 * Starts, stops and spaces the sounds of a scene. Start reads the sound preference and the scene
 * index once, and Update works from those copies to keep the music going and, in the mission, to
 * schedule ambient clips one at a time. The play operations, but for PlayEmptyGunSound, read the
 * stored preference when called; the positional ones hand a clip to spawnOneShot, which sets up a
 * copy of the template. Ambient drawing goes in a circle: Update schedules RandomSoundPlay, which
 * takes a clip out of RndmSoundList and clears IsRandmsnd for the next wait.
 */
#include "sound/sound_manager.h"

#include <algorithm>
#include <string>

#include "mission/game_manager.h"
#include "mission/pref_keys.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/math/random.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/component_registry.h"
#include "sound/auto_destroy_sound_source.h"

namespace kestrel {
namespace {

// In a scene with any other index Update does nothing.
constexpr int kMenuScene = 1;
constexpr int kMissionScene = 2;

// Announcer lines share one cooldown so that they never talk over each other.
constexpr float kNiceShotCooldown = 4;
constexpr float kTargetDestroyedCooldown = 4.5f;

float randomRange(float lo, float hi) { return Random::global().range(lo, hi); }

// Throws on an empty list, naming the field to fill; otherwise returns a reference into the list,
// valid as long as the list is not changed.
const Asset<AudioClip>& pick(const std::vector<Asset<AudioClip>>& clips, const char* field) {
  if (clips.empty()) throw MissingReference(std::string("SoundManager.") + field + " has no clips");
  return clips[static_cast<size_t>(Random::global().range(0, static_cast<int>(clips.size())))];
}

void stopIfPlaying(AudioSource& s) {
  if (s.isPlaying()) s.stop();
}

}  // namespace

// Read anew on each call, so the play operations follow a change of the switch at once, while
// Update goes by soundOn, copied in Start.
bool soundPreferenceOn() { return PreferenceStore::current().getInt(prefkeys::kSound) == 0; }

void SoundManager::describe(TypeBuilder<SoundManager>& b) {
  KESTREL_FIELD(b, ShouldPlayRandomSound);
  KESTREL_FIELD(b, ShouldRepeatRndmSoundArray);
  KESTREL_FIELD(b, RandomSoundPlayDelay).atLeast(0);
  KESTREL_FIELD(b, BgMusic);
  KESTREL_FIELD(b, buttonclick);
  KESTREL_FIELD(b, HeliAlarmSound);
  KESTREL_FIELD(b, MissileAlertSnd);
  KESTREL_FIELD(b, BulletFireSnd);
  KESTREL_FIELD(b, BombFireSound);
  KESTREL_FIELD(b, MissileFireSoundFast);
  KESTREL_FIELD(b, MissileFireSoundMedium);
  KESTREL_FIELD(b, MissileFireSoundSlow);
  KESTREL_FIELD(b, RandomSoundSource);
  KESTREL_FIELD(b, audioSource);
  KESTREL_FIELD(b, BulletHitSound);
  KESTREL_FIELD(b, MissilePassingSound);
  KESTREL_FIELD(b, SupplyReceiveSound);
  KESTREL_FIELD(b, EmptyGunSound);
  KESTREL_FIELD(b, ArtillarySound);
  KESTREL_FIELD(b, EnemyMissileFireSound);
  KESTREL_FIELD(b, NiceShotSound);
  KESTREL_FIELD(b, TargetDestroyedSound);
  KESTREL_FIELD(b, bulletPassingSound);
  KESTREL_FIELD(b, BulletShootSound);
  KESTREL_FIELD(b, BlastSound);
  KESTREL_FIELD(b, GamePlayRandomSounds);
  KESTREL_FIELD(b, IndexBulletShootSound).atLeast(0);
  KESTREL_METHOD(b, PlayBGMusic);
  KESTREL_METHOD(b, PlayButtonSound);
  KESTREL_METHOD(b, PlayBulletFireSound);
  KESTREL_METHOD(b, PlayBombFireSound);
  KESTREL_METHOD(b, playRandomSounds);
  // Update schedules this one by its name in a string, so a new name has to be changed there too.
  KESTREL_METHOD(b, RandomSoundPlay);
  KESTREL_METHOD(b, ReloadRandomSound);
}

void SoundManager::Start() {
  IsShouldPlayBGMusic = true;
  loadedScene = world().sceneIndex();
  if (!soundPreferenceOn()) {
    soundOn = false;
    // Only cleared here, not set in the other branch: a scene that has ambient sounds switched off
    // keeps them off when sound is on.
    ShouldPlayRandomSound = false;
    Log::normal("sound off ");
  } else {
    soundOn = true;
  }
  gameManager = world().findObjectOfType<GameManager>();
  // The list has to be filled before the first draw, because RandomSoundPlay takes an empty one
  // for the end of ambient sound unless repeating is on.
  ReloadRandomSound();
}

void SoundManager::Update() {
  if (loadedScene == kMissionScene) {
    if (!soundOn) {
      stopIfPlaying(*BgMusic);
      return;
    }
    if (IsShouldPlayBGMusic && !BgMusic->isPlaying()) {
      BgMusic->loop = true;
      BgMusic->play();
    }
    // Counted down before the ambient part, whose early returns would otherwise hold the announcer
    // cooldown still. It may end slightly below 0, which the announcers' > 0 test treats as run
    // out.
    if (NiceShotSoundDelay > 0) NiceShotSoundDelay -= Time::deltaTime();

    GameObject& ambient = RandomSoundSource->gameObject();
    if (!ShouldPlayRandomSound) {
      ambient.setActive(false);
      return;
    }
    using State = GameManager::GameState;
    State state = gameManager->CurrentGameState;
    // A clip cut off here is not taken up again: it has already left RndmSoundList, and once the
    // mission is back in play a new draw is scheduled.
    if (state == State::GamePause || state == State::GameFail || state == State::GameComplete) {
      stopIfPlaying(*RandomSoundSource);
      return;
    }
    if (!ambient.activeSelf()) ambient.setActive(true);
    // IsRandmsnd keeps a single draw pending. Without it every silent frame of the wait would
    // schedule another.
    if (!RandomSoundSource->isPlaying() && !IsRandmsnd) {
      IsRandmsnd = true;
      // Game time: the wait holds while the mission is paused.
      RandomSoundPlayDelay = randomRange(1, 3);
      invoke("RandomSoundPlay", RandomSoundPlayDelay);
    }
  } else if (loadedScene == kMenuScene) {
    // The menu music loops or not as the scene set it.
    if (soundOn) {
      if (!BgMusic->isPlaying()) BgMusic->play();
    } else {
      stopIfPlaying(*BgMusic);
    }
  }
}

// ---- wired sources -----------------------------------------------------------

void SoundManager::PlayBGMusic() {
  // Looks at the stored preference, whereas Update decides from soundOn on each frame.
  if (soundPreferenceOn()) {
    if (!BgMusic->isPlaying()) {
      BgMusic->loop = true;
      BgMusic->play();
    }
  } else {
    stopIfPlaying(*BgMusic);
  }
}

void SoundManager::PlayButtonSound() {
  if (soundPreferenceOn() && !buttonclick->isPlaying()) buttonclick->play();
}

void SoundManager::PlayBulletFireSound() {
  if (soundPreferenceOn()) BulletFireSnd->play();
}

void SoundManager::PlayBombFireSound() {
  if (soundPreferenceOn()) BombFireSound->play();
}

// The last digit picks the source and the size of the number the action: 12 picks the medium
// source and starts it unless it already sounds, 2 picks the same one and stops it. Other numbers
// touch nothing, and with sound off stop requests are ignored as well.
void SoundManager::PlayMissileFireSound(int aa) {
  if (!soundPreferenceOn()) return;
  const Ref<AudioSource>* launch = nullptr;
  switch (aa) {
    case 1:
    case 11: launch = &MissileFireSoundFast; break;
    case 2:
    case 12: launch = &MissileFireSoundMedium; break;
    case 3:
    case 13: launch = &MissileFireSoundSlow; break;
    default: return;
  }
  AudioSource& s = **launch;
  if (aa < 10) {
    stopIfPlaying(s);
  } else if (!s.isPlaying()) {
    s.play();
  }
}

void SoundManager::PlayMissileAlertSound(int aaa) {
  // With sound off even a request to start ends in the other branch and stops an alert still
  // sounding.
  if (aaa == 1 && soundPreferenceOn()) {
    if (!MissileAlertSnd->isPlaying()) MissileAlertSnd->play();
  } else {
    stopIfPlaying(*MissileAlertSnd);
  }
}

void SoundManager::PlayHeliAlarmSound(bool IsSoundPlay) {
  if (!soundPreferenceOn()) return;
  // Asked again while it sounds, it goes on: a repeated request neither restarts nor silences it.
  if (IsSoundPlay && gameManager->CurrentGameState == GameManager::GameState::GamePlay) {
    if (!HeliAlarmSound->isPlaying()) HeliAlarmSound->play();
  } else {
    // Also reached by a request to play while the mission is not in play, so asking during a pause
    // stops the alarm.
    stopIfPlaying(*HeliAlarmSound);
  }
}

// ---- one-shot sounds ---------------------------------------------------------

AudioSource& SoundManager::spawnOneShot(const Transform& at, const Asset<AudioClip>& clip, float pitch,
                                        std::optional<float> volume, const char* name) {
  // The copy takes the template's rotation, but its position from the caller.
  const GameObject& original = *audioSource;
  // Placed where the caller is now; the copy does not follow it.
  GameObject& copy = world().instantiate(original, at.position(), original.transform().rotation());
  AudioSource* s = copy.getComponent<AudioSource>();
  if (!s) throw MissingReference("SoundManager.audioSource '" + original.name() + "' has no AudioSource");
  // A looping clip would never end, and its object, which is removed when the source stops
  // playing, would stay in the world.
  s->loop = false;
  s->clip = clip;
  s->pitch = pitch;
  if (volume) s->volume = *volume;
  if (name) copy.setName(name);
  return *s;
}

void SoundManager::PlayNiceShotSound(Transform& CurrentPosition) {
  if (!soundPreferenceOn() || NiceShotSoundDelay > 0) return;
  spawnOneShot(CurrentPosition, NiceShotSound, 1, std::nullopt, "Nice Shot Sound Source");
  NiceShotSoundDelay = kNiceShotCooldown;
}

// Shares NiceShotSoundDelay with PlayNiceShotSound, and a line that comes too early is dropped,
// not queued. After a nice shot sets 4 s, a target destroyed 3 s later finds 1 s left and stays
// silent; one destroyed after 5 s is announced and sets 4.5 s for both lines.
void SoundManager::PlayTargetDestroyedSound(Transform& CurrentPosition) {
  if (!soundPreferenceOn() || NiceShotSoundDelay > 0) return;
  spawnOneShot(CurrentPosition, TargetDestroyedSound, 1, std::nullopt, "Target Destroyed Sound Source");
  NiceShotSoundDelay = kTargetDestroyedCooldown;
}

void SoundManager::PlayBulletHitSound(Transform& CurrentPosition) {
  if (!soundPreferenceOn()) return;
  spawnOneShot(CurrentPosition, BulletHitSound, randomRange(0.65f, 2));
}

void SoundManager::PlayEnemyMissileFireSound(Transform& CurrentPosition) {
  if (!soundPreferenceOn()) return;
  // Drawn ahead of the call because C++ leaves the order of evaluating arguments open; this way
  // the volume takes the first random number and the pitch the next.
  float volume = randomRange(0.15f, 0.25f);
  spawnOneShot(CurrentPosition, EnemyMissileFireSound, randomRange(0.7f, 1), volume);
}

void SoundManager::PlayArtillarySound(Transform& CurrentPosition) {
  if (!soundPreferenceOn()) return;
  spawnOneShot(CurrentPosition, ArtillarySound, 1);
}

void SoundManager::PlayBulletShootSound(Transform& CurrentPosition, float MinVol, float MaxVol) {
  if (!soundPreferenceOn()) return;
  // An index outside the list stops here with its value and the list's size, instead of reading
  // past the vector. With sound off the check is not reached.
  if (IndexBulletShootSound < 0 || static_cast<size_t>(IndexBulletShootSound) >= BulletShootSound.size())
    throw MissingReference("SoundManager.IndexBulletShootSound " + std::to_string(IndexBulletShootSound) +
                           " is not a clip of BulletShootSound (" + std::to_string(BulletShootSound.size()) +
                           ")");
  float volume = randomRange(MinVol, MaxVol);
  spawnOneShot(CurrentPosition, BulletShootSound[static_cast<size_t>(IndexBulletShootSound)],
               randomRange(0.65f, 1.3f), volume);
}

void SoundManager::PlayEmptyGunSound(Transform& CurrentPos) {
  // No check here: the copy removes itself unheard when sound is off.
  spawnOneShot(CurrentPos, EmptyGunSound, randomRange(0.75f, 1.7f));
}

void SoundManager::PlayBlastSound(Transform& CurrentPosition) {
  if (!soundPreferenceOn()) return;
  // The clip is drawn before the pitch, and an empty BlastSound throws before any copy is made.
  const Asset<AudioClip>& clip = pick(BlastSound, "BlastSound");
  spawnOneShot(CurrentPosition, clip, randomRange(0.65f, 2), std::nullopt, "BlastSound");
}

void SoundManager::PlayMissilePassingSound(Transform& CurrentPosition) {
  if (!soundPreferenceOn()) return;
  float volume = randomRange(0.2f, 0.8f);
  spawnOneShot(CurrentPosition, MissilePassingSound, randomRange(0.65f, 2), volume);
}

void SoundManager::PlayBulletPassingSound(Transform& CurrentPosition) {
  if (!soundPreferenceOn()) return;
  const Asset<AudioClip>& clip = pick(bulletPassingSound, "bulletPassingSound");
  float volume = randomRange(0.5f, 1);
  spawnOneShot(CurrentPosition, clip, randomRange(0.65f, 2), volume);
}

void SoundManager::PlaySupplyReceiveSound(Transform& CurrentPosition) {
  if (!soundPreferenceOn()) return;
  // The volume is fixed at 1 here and replaces the template's; passing std::nullopt would keep it.
  spawnOneShot(CurrentPosition, SupplyReceiveSound, 1, 1.0f, "SupplyReceiveSound");
}

// ---- ambient -----------------------------------------------------------------

void SoundManager::playRandomSounds() {}

// Starts a new pass. Clearing first keeps leftovers from appearing twice, and the catalogue itself
// stays whole because draws erase from RndmSoundList only.
void SoundManager::ReloadRandomSound() {
  RndmSoundList.clear();
  RndmSoundList.insert(RndmSoundList.end(), GamePlayRandomSounds.begin(), GamePlayRandomSounds.end());
}

void SoundManager::RandomSoundPlay() {
  // The refill waits until a draw finds the list empty. With three clips and no repeat, three
  // draws play one each, and the fourth, after one more delay, ends ambient sound.
  if (RndmSoundList.empty() && ShouldRepeatRndmSoundArray) ReloadRandomSound();
  // Out of clips for good (no repeat, or an empty catalogue to repeat): ambient ends here.
  if (RndmSoundList.empty()) {
    ShouldPlayRandomSound = false;
    RandomSoundSource->gameObject().setActive(false);
    return;
  }
  int i = Random::global().range(0, static_cast<int>(RndmSoundList.size()));
  ForRandomSound = i;
  // A copy, not a reference into the list, because the entry is erased below.
  Asset<AudioClip> clip = RndmSoundList[static_cast<size_t>(i)];
  AudioSource& ambient = *RandomSoundSource;
  ambient.clip = clip;
  ambient.play();
  ambient.loop = false;
  // Cleared once the clip has been started: Update now sees the source playing and schedules the
  // next draw after it ends.
  IsRandmsnd = false;
  // Removes the first entry equal to the clip. A clip listed twice in the catalogue loses one
  // entry here and can be drawn once more in the same pass.
  RndmSoundList.erase(std::find(RndmSoundList.begin(), RndmSoundList.end(), clip));
}

void registerSoundComponents(ComponentRegistry& registry) {
  registry.add<SoundManager>();
  registry.add<AutoDestroySoundSource>();
}

}  // namespace kestrel
