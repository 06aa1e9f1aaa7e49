#pragma once
// The battle as the pilot hears it, through the scene's SoundManager: the
// incoming-missile alert while a guided rocket or shell homes on the
// helicopter, the alarm while health is low, bullet hits on the airframe,
// enemy shots whizzing past, enemy rocket launches, and the announcer when a
// counted target goes down. It only listens and plays; no step of the hub,
// the units or their shots changes, and every sound obeys the sound switch
// as the manager's operations do.
//
// The enemy shots tell nobody when they fly past, so each frame it looks at
// the live ones as an ear would: a shot that has reached its closest
// approach within `bulletPassRange` (bullets) or `missilePassRange` (rockets
// and shells) of the helicopter is heard passing, once.
//
// Hits and kills come many a frame in a big battle: the listeners they
// reach are found in a list of the live CombatSounds, not by a search of the
// scene.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/random.h"
#include "platform/math/vector3.h"

namespace kestrel {

class EnemyAIScript;
class GameManager;
class SoundManager;

class CombatSounds : public Component {
  KESTREL_COMPONENT(CombatSounds)
 public:
  Ref<GameManager> gameManager;  // found at start when unset
  float alarmBelow = 0.25f;      // fraction of full health under which the alarm sounds
  float bulletPassRange = 6;     // units
  float missilePassRange = 12;   // units
  // Seconds of game time between looks at the shots: the look walks every
  // object of the scene, and a twentieth of a second is quicker than the ear.
  float listenEvery = 0.05f;

  ~CombatSounds() override;
  void Awake();
  void Start();
  void Update();

  bool alertOn() const { return alertOn_; }
  bool alarmOn() const { return alarmOn_; }
  // Guided shots homing on the helicopter at the last frame.
  int threats() const { return threats_; }
  // Where those shots were at the last look.
  const std::vector<Vector3>& threatPositions() const { return threatAt_; }

  static void describe(TypeBuilder<CombatSounds>& b);

 private:
  enum class Kind { Bullet, Rocket, Shell };
  // A live enemy shot as heard at the last frame.
  struct Track {
    ObjectId id;
    Vector3 last;
    bool passed = false;
  };

  // Every CombatSounds awoken and not yet freed, in any world.
  static std::vector<CombatSounds*>& awake();
  // Calls `fn` for each CombatSounds the scene's search would find in
  // `world`, in its order (the search itself only when there are several).
  template <class Fn>
  static void forEachListening(World& world, Fn&& fn);
  bool listensIn(const World& world) const;

  static void unitDestroyed(EnemyAIScript& unit);
  static void playerDamaged(GameManager& gm, float damage, float healthLeft);
  SoundManager* sounds() const;
  void announce(EnemyAIScript& unit);
  void hearShots(SoundManager& sm, Vector3 ear, bool inPlay);
  void threat(const GameObject& shot);
  void hear(SoundManager& sm, GameObject& shot, Kind kind, Vector3 ear);
  const Track* lastHeard(ObjectId id) const;

  // The one-shot sounds' pitches and volumes come from here, not from the
  // game's shared stream: hearing the battle must not change how it goes.
  Random draws_{7};
  std::vector<Vector3> threatAt_;
  std::vector<Track> tracks_, next_;  // last frame's shots, this frame's (reused)
  // By an object's slot in the object table, where its track is in tracks_
  // (stale entries fail the id check), so a new shot costs no search.
  std::vector<uint32_t> trackAt_;
  float sinceListened_ = 0;  // game time since the last look
  int threats_ = 0;
  bool alertOn_ = false;
  bool alarmOn_ = false;
  bool niceShotNext_ = true;  // the announcer's two lines take turns
};

}  // namespace kestrel
