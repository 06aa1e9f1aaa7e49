#pragma once
// The real menu or mission scene with a SoundManager rig of its own: every
// source a child object with a short clip made in code, the one-shot template
// from content/templates, and a backend that records every sound started.
// The rig's manager is the scene's single enabled one (a manager the scene
// brings is switched off), so the hub finds it as it would the scene's.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mission/mission_fixture.h"
#include "mission/pref_keys.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/math/random.h"
#include "sound/auto_destroy_sound_source.h"
#include "sound/sound_manager.h"

namespace kestrel::test {

// The null backend, also keeping the clip of every play() it is told.
class RecordingBackend : public NullAudioBackend {
 public:
  void play(VoiceId voice) override {
    NullAudioBackend::play(voice);
    const Voice* v = this->voice(voice);
    started.push_back(v && v->clip ? v->clip->name() : std::string());
  }
  std::vector<std::string> started;
};

class SoundTest : public MissionTest {
 protected:
  using Clip = Asset<AudioClip>;

 private:
  std::set<std::string> rigClips_;  // first: the clips below are made with clip()

 protected:
  static constexpr const char* kTemplate = "OneShotSound";

  SoundTest() {
    AudioSystem::setBackendFactory([this] {
      auto b = std::make_unique<RecordingBackend>();
      recorder = b.get();
      return b;
    });
    AudioListener::setVolume(1);
    AudioListener::setPause(false);
    Random::global().seed(20240611);
    auto scenes = world.sceneBuilder();
    world.setSceneBuilder([this, scenes](World& w, int index) {
      bool ok = scenes(w, index);
      buildRig(w);
      return ok;
    });
  }
  ~SoundTest() override { AudioSystem::setBackendFactory({}); }

  // A clip of the rig's; rigStarted() tells its plays from the scene's own sounds.
  Clip clip(const std::string& name, float length, bool loop = false) {
    rigClips_.insert(name);
    return AudioClip::make(name, length, loop);
  }
  std::vector<std::string> rigStarted() const {
    std::vector<std::string> out;
    for (const std::string& n : recorder->started)
      if (rigClips_.count(n)) out.push_back(n);
    return out;
  }

  AudioSource& source(World& w, const std::string& name, Clip c) {
    GameObject& g = w.createObject(name, &rig->transform());
    AudioSource& s = g.addComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = std::move(c);
    return s;
  }

  void buildRig(World& w) {
    for (SoundManager* other : w.findObjectsOfType<SoundManager>()) other->setEnabled(false);
    SceneLoadResult t =
        loader.loadText(w, R"({"include": ["templates/one_shot_sound.json"]})", "sound-test-templates");
    ASSERT_TRUE(t.ok) << (t.errors.empty() ? "" : t.errors.front());
    rig = &w.createObject("TestSoundManager");
    sm = &rig->addComponent<SoundManager>();
    sm->BgMusic = source(w, "BgMusic", clip("music", 8, true));
    sm->buttonclick = source(w, "Click", clip("click", 0.1f));
    sm->HeliAlarmSound = source(w, "Alarm", clip("alarm", 0.5f, true));
    sm->MissileAlertSnd = source(w, "Alert", clip("alert", 0.5f, true));
    sm->BulletFireSnd = source(w, "Gun", clip("gun", 0.3f));
    sm->BombFireSound = source(w, "Bomb", clip("bomb", 0.4f));
    sm->MissileFireSoundFast = source(w, "Fast", clip("fast", 1));
    sm->MissileFireSoundMedium = source(w, "Medium", clip("medium", 1));
    sm->MissileFireSoundSlow = source(w, "Slow", clip("slow", 1));
    sm->RandomSoundSource = source(w, "Ambient", Clip());
    GameObject* oneShot = w.findTemplate(kTemplate);
    ASSERT_NE(oneShot, nullptr);
    sm->audioSource = *oneShot;
    sm->BulletHitSound = hit;
    sm->MissilePassingSound = missilePass;
    sm->SupplyReceiveSound = supply;
    sm->EmptyGunSound = emptyGun;
    sm->ArtillarySound = artillery;
    sm->EnemyMissileFireSound = enemyMissile;
    sm->NiceShotSound = niceShot;
    sm->TargetDestroyedSound = targetDestroyed;
    sm->bulletPassingSound = bulletPassing;
    sm->BulletShootSound = bulletShoot;
    sm->BlastSound = blasts;
    sm->GamePlayRandomSounds = ambient;
    sm->IndexBulletShootSound = 1;
  }

  void soundOff() { prefs.setInt(prefkeys::kSound, 1); }
  void soundOn() { prefs.setInt(prefkeys::kSound, 0); }

  void enterMission() {
    enter();
    ASSERT_NE(sm, nullptr);
  }
  void enterMenu() {
    ASSERT_TRUE(world.loadSceneNow(1));
    ASSERT_EQ(log.errors(), 0) << log.lines().front().text;
    step();
  }

  // The live one-shot copies carrying `c` (any, for a null clip).
  std::vector<GameObject*> copies(const Clip& c = Clip()) const {
    std::vector<GameObject*> out;
    for (AutoDestroySoundSource* a : world.findObjectsOfType<AutoDestroySoundSource>()) {
      AudioSource* s = a->gameObject().getComponent<AudioSource>();
      if (!c || (s && s->clip == c)) out.push_back(&a->gameObject());
    }
    return out;
  }
  static AudioSource& audioOf(GameObject& g) { return *g.getComponent<AudioSource>(); }

 public:  // the clips the rig is wired with (tables of cases name them)
  Clip hit = clip("hit", 0.25f), missilePass = clip("missile-pass", 0.5f), supply = clip("supply", 0.6f),
       emptyGun = clip("empty-gun", 0.2f), artillery = clip("artillery", 1.2f),
       enemyMissile = clip("enemy-missile", 0.8f), niceShot = clip("nice-shot", 1.0f),
       targetDestroyed = clip("target-destroyed", 1.2f);
  std::vector<Clip> bulletPassing{clip("pass-a", 0.3f), clip("pass-b", 0.35f)};
  std::vector<Clip> bulletShoot{clip("shoot-a", 0.2f), clip("shoot-b", 0.25f)};
  std::vector<Clip> blasts{clip("blast-a", 0.6f), clip("blast-b", 0.7f), clip("blast-c", 0.8f)};
  std::vector<Clip> ambient{clip("amb-a", 0.5f), clip("amb-b", 0.7f), clip("amb-c", 0.9f)};

 protected:
  RecordingBackend* recorder = nullptr;
  GameObject* rig = nullptr;
  SoundManager* sm = nullptr;
};

}  // namespace kestrel::test
