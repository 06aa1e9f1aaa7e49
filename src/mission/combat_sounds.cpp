#include "mission/combat_sounds.h"

#include <algorithm>
#include <utility>

#include "enemies/enemy_ai_script.h"
#include "enemies/enemy_bullet.h"
#include "enemies/enemy_rocket.h"
#include "enemies/enemy_shot.h"
#include "enemies/exploding_projectile_enemy.h"
#include "mission/game_manager.h"
#include "platform/core/layers.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "sound/sound_manager.h"

namespace kestrel {
namespace {

// A rocket is gone for the ear once it has blown up, though it flies on
// unseen (its body switched off) until it is removed.
bool rocketFlying(const EnemyRocket& r) {
  if (!r.isMoving) return false;
  const Transform& t = r.transform();
  return t.childCount() == 0 || t.getChild(0).gameObject().activeSelf();
}

// Whether a shot that moved from `from` to `to` has reached its closest
// approach to `ear` and came within `range` of it on the way.
bool passes(Vector3 from, Vector3 to, Vector3 ear, float range) {
  const Vector3 way = to - from;
  const float len2 = way.sqrMagnitude();
  if (len2 < 1e-12f) return false;
  const float along = dot(ear - from, way) / len2;
  if (along >= 1) return false;  // still closing
  const Vector3 nearest = from + way * std::max(0.0f, along);
  return (ear - nearest).sqrMagnitude() < range * range;
}

// For as long as it lives, the shared random stream is `own` (swapped back
// even when a sound's reference is missing and the call throws).
class OwnDraws {
 public:
  explicit OwnDraws(Random& own) : own_(own) { std::swap(Random::global(), own_); }
  ~OwnDraws() { std::swap(Random::global(), own_); }
  OwnDraws(const OwnDraws&) = delete;
  OwnDraws& operator=(const OwnDraws&) = delete;

 private:
  Random& own_;
};

template <class Fn>
void listenOnce(std::vector<std::function<Fn>>& listeners, Fn* fn) {
  // A plain function, so the list tells whether it is there already (other
  // listeners come and go with the runs and tests that add them).
  const bool listed = std::any_of(listeners.begin(), listeners.end(), [fn](const auto& l) {
    Fn* const* f = l.template target<Fn*>();
    return f && *f == fn;
  });
  if (!listed) listeners.emplace_back(fn);
}

}  // namespace

void CombatSounds::describe(TypeBuilder<CombatSounds>& b) {
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, alarmBelow).atLeast(0).atMost(1);
  KESTREL_FIELD(b, bulletPassRange).atLeast(0);
  KESTREL_FIELD(b, missilePassRange).atLeast(0);
  KESTREL_FIELD(b, listenEvery).atLeast(0);
}

std::vector<CombatSounds*>& CombatSounds::awake() {
  // Never freed: a world that outlives the statics at exit still frees its components.
  static auto* all = new std::vector<CombatSounds*>;
  return *all;
}

CombatSounds::~CombatSounds() { std::erase(awake(), this); }

// Awake, as the scene's search would find it: on an active object, enabled or not.
void CombatSounds::Awake() {
  if (std::find(awake().begin(), awake().end(), this) == awake().end()) awake().push_back(this);
}

// As World::findObjectsOfType takes it: a live component on a live object
// active in the hierarchy (templates never are), enabled or not.
bool CombatSounds::listensIn(const World& w) const {
  if (!alive()) return false;
  const GameObject& g = gameObject();
  return &g.world() == &w && g.alive() && g.activeInHierarchy();
}

template <class Fn>
void CombatSounds::forEachListening(World& w, Fn&& fn) {
  CombatSounds* only = nullptr;
  int count = 0;
  for (CombatSounds* c : awake())
    if (c->listensIn(w)) {
      only = c;
      ++count;
    }
  if (count == 1) {
    fn(*only);
  } else if (count > 1) {
    // Only the scene knows their order; the search gives it, as before.
    for (CombatSounds* c : w.findObjectsOfType<CombatSounds>()) fn(*c);
  }
}

void CombatSounds::Start() {
  if (!gameManager) gameManager = world().findObjectOfType<GameManager>();
  listenOnce(EnemyAIScript::destroyedListeners(), &CombatSounds::unitDestroyed);
  listenOnce(GameManager::playerDamageListeners(), &CombatSounds::playerDamaged);
  // Room for a heavy barrage, so the frame's scan does not allocate.
  tracks_.reserve(256);
  threatAt_.reserve(32);
  next_.reserve(256);
}

SoundManager* CombatSounds::sounds() const {
  const GameManager* gm = gameManager.get();
  if (!gm) return nullptr;
  if (SoundManager* sm = gm->soundManager.get()) return sm;
  return world().findObjectOfType<SoundManager>();
}

void CombatSounds::unitDestroyed(EnemyAIScript& unit) {
  // Soldiers and stand-in targets are on no counter: no announcement.
  if (!EnemyAIScript::isCounted(unit.CurrentEnemy)) return;
  forEachListening(unit.world(), [&unit](CombatSounds& c) { c.announce(unit); });
}

void CombatSounds::announce(EnemyAIScript& unit) {
  SoundManager* sm = sounds();
  if (!sm) return;
  // The manager's cooldown drops a line said too soon; the turn passes only when one is said.
  if (sm->NiceShotSoundDelay > 0) return;
  const OwnDraws draws(draws_);
  if (niceShotNext_)
    sm->PlayNiceShotSound(unit.transform());
  else
    sm->PlayTargetDestroyedSound(unit.transform());
  niceShotNext_ = !niceShotNext_;
}

void CombatSounds::playerDamaged(GameManager& gm, float damage, float) {
  // Rockets announce their hits with their blast; a bullet's damage is the clink of a hit.
  if (damage != EnemyBullet::kDamage) return;
  GameObject* heli = gm.MyPlayer.get();
  if (!heli) return;
  forEachListening(gm.world(), [&gm, heli](CombatSounds& c) {
    if (c.gameManager.get() != &gm) return;
    if (SoundManager* sm = c.sounds()) {
      const OwnDraws draws(c.draws_);
      sm->PlayBulletHitSound(heli->transform());
    }
  });
}

void CombatSounds::Update() {
  GameManager* gm = gameManager.get();
  SoundManager* sm = sounds();
  if (!gm || !sm) return;
  using State = GameManager::GameState;
  const State state = gm->CurrentGameState;
  const bool inPlay = state == State::GamePlay;
  const bool over = state == State::GameFail || state == State::GameComplete;

  // Asked every frame of low health; the manager neither restarts it nor plays it while paused.
  const float health = gm->currentPlayerHealth();
  const bool low = !over && health > 0 && health < alarmBelow * gm->playerMaxHealth();
  if (low) {
    sm->PlayHeliAlarmSound(true);
    alarmOn_ = true;
  } else if (alarmOn_) {
    sm->PlayHeliAlarmSound(false);
    alarmOn_ = false;
  }

  // Heard where the shots aim: the airframe's middle, below the helicopter's root.
  sinceListened_ += Time::deltaTime();
  if (const GameObject* ear = enemyshot::aimPoint(world(), gm)) {
    // Paused, the shots stand still; coming to the end, the alert goes at once.
    if (sinceListened_ >= listenEvery || (!inPlay && threats_ > 0)) {
      sinceListened_ = 0;
      hearShots(*sm, ear->transform().position(), inPlay);
    }
  } else {
    threats_ = 0;
    threatAt_.clear();
    tracks_.clear();
  }

  if (threats_ > 0) {
    sm->PlayMissileAlertSound(1);
    alertOn_ = true;
  } else if (alertOn_) {
    sm->PlayMissileAlertSound(0);
    alertOn_ = false;
  }
}

void CombatSounds::hearShots(SoundManager& sm, Vector3 ear, bool inPlay) {
  threats_ = 0;
  threatAt_.clear();
  next_.clear();
  // Shots fly on the projectile layer (their volleys' rays rely on it too);
  // the world's walk of one layer passes the thousands of other objects unvisited.
  static const int shotLayer = Layers::nameToLayer("Projectile");
  world().forEachActiveObjectOnLayer(shotLayer, [&](GameObject& g) {
    if (const EnemyBullet* b = g.getComponent<EnemyBullet>()) {
      if (b->isMoving) hear(sm, g, Kind::Bullet, ear);
    } else if (const EnemyRocket* r = g.getComponent<EnemyRocket>()) {
      if (!rocketFlying(*r)) return;
      if (inPlay && r->IsGuidedMissile && r->FireToPlayer && r->Myplayer) threat(g);
      hear(sm, g, Kind::Rocket, ear);
    } else if (const ExplodingProjectileEnemy* s = g.getComponent<ExplodingProjectileEnemy>()) {
      if (!s->Ismoving) return;
      if (inPlay && s->homingSensitivity > 0 && s->player) threat(g);
      hear(sm, g, Kind::Shell, ear);
    }
  });
  std::swap(tracks_, next_);
  for (std::size_t i = 0; i < tracks_.size(); ++i) {
    const uint32_t slot = tracks_[i].id.index;
    // Doubling: the table grows with the object table, not at every new slot.
    if (slot >= trackAt_.size()) trackAt_.resize(std::max<std::size_t>(slot + 1, trackAt_.size() * 2));
    trackAt_[slot] = static_cast<uint32_t>(i);
  }
}

const CombatSounds::Track* CombatSounds::lastHeard(ObjectId id) const {
  if (id.index >= trackAt_.size()) return nullptr;
  const uint32_t i = trackAt_[id.index];
  return i < tracks_.size() && tracks_[i].id == id ? &tracks_[i] : nullptr;
}

void CombatSounds::threat(const GameObject& shot) {
  ++threats_;
  threatAt_.push_back(shot.transform().position());
}

void CombatSounds::hear(SoundManager& sm, GameObject& shot, Kind kind, Vector3 ear) {
  const ObjectId id = shot.id();
  const Vector3 now = shot.transform().position();
  const Track* seen = lastHeard(id);
  Track track{id, now, seen && seen->passed};
  const OwnDraws draws(draws_);
  if (!seen) {
    if (kind == Kind::Rocket) sm.PlayEnemyMissileFireSound(shot.transform());
  } else if (!seen->passed &&
             passes(seen->last, now, ear, kind == Kind::Bullet ? bulletPassRange : missilePassRange)) {
    track.passed = true;
    if (kind == Kind::Bullet)
      sm.PlayBulletPassingSound(shot.transform());
    else
      sm.PlayMissilePassingSound(shot.transform());
  }
  next_.push_back(track);
}

}  // namespace kestrel
