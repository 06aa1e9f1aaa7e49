/*
 * Runs an enemy unit from its entry into the mission to its wreck: it takes shared objects from
 * the mission hub, counts itself, fires at the player, draws its health bar and handles damage.
 * Start must have run before the other parts work, since they use the hub, counters, camera and
 * player it stores. Update only times volleys, while the FireStart routine fires them point by
 * point. Damage flows from TakeDamage to the listeners and, at zero health, to destroyUnit, which
 * lowers the counters, checks for the end of the mission and disables the component. Mission
 * counters and the on-screen rows share one index, counterRow.
 */
#include "enemies/enemy_ai_script.h"

#include "enemies/damage_log.h"
#include "enemies/enemy_heli_or_fighter_jet_movement.h"
#include "enemies/enemy_rocket.h"
#include "mission/game_manager.h"
#include "mission/hud_area.h"
#include "mission/pref_keys.h"
#include "mission/values_setting_script.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/model_renderer.h"
#include "platform/scene/component_registry.h"
#include "platform/services/achievements.h"
#include "platform/services/animator.h"
#include "platform/services/path_follower.h"
#include "platform/ui/gui.h"
#include "platform/ui/text.h"
#include "radar/map_marker.h"
#include "sound/sound_manager.h"

namespace kestrel {
namespace {

using Enemy = EnemyAIScript::Enemy;

// The counter of a counted kind, else null.
int* counterOf(ValuesSettingScript& v, Enemy kind) {
  // The row picks a member pointer from kCounterRows: a Truck gives row 6 and so the address of
  // the seventh counter. Soldiers and TempEnemy give -1 and therefore null.
  const int row = EnemyAIScript::counterRow(kind);
  return row < 0 ? nullptr : &(v.*kCounterRows[row]);
}

void writeLabel(Transform& rows, int index, int value) {
  // Each row's label is the first child of the row, so both the order of the rows and that nesting
  // in the scene matter.
  GameObject& label = rows.getChild(index).getChild(0).gameObject();
  Text* text = label.getComponent<Text>();
  if (!text) throw MissingReference("the counter label '" + label.path() + "' has no Text");
  text->text = std::to_string(value);
}

}  // namespace

int EnemyAIScript::counterRow(Enemy kind) {
  // The result indexes kCounterRows and the children of the counter display alike. A change of
  // order has to be made in all three places.
  switch (kind) {
    case Enemy::Tank: return 0;
    case Enemy::WatchTower: return 1;
    case Enemy::Helicopter: return 2;
    case Enemy::PatrolBoat: return 3;
    case Enemy::MedWarship: return 4;
    case Enemy::BigWarship: return 5;
    case Enemy::Truck: return 6;
    default: return -1;
  }
}

std::string EnemyAIScript::kindName(Enemy kind) {
  switch (kind) {
    case Enemy::Tank: return "Tank";
    case Enemy::Soldier: return "Soldier";
    case Enemy::WatchTower: return "WatchTower";
    case Enemy::Helicopter: return "Helicopter";
    case Enemy::PatrolBoat: return "PatrolBoat";
    case Enemy::MedWarship: return "MedWarship";
    case Enemy::BigWarship: return "BigWarship";
    case Enemy::Truck: return "Truck";
    case Enemy::TempEnemy: return "TempEnemy";
  }
  // Reached only by a value outside the enum, such as a bad number from a scene: 12 comes back as
  // "12".
  return std::to_string(static_cast<int>(kind));
}

std::vector<EnemyAIScript::DamageListener>& EnemyAIScript::damageListeners() {
  // One list shared by all units and kept until the process ends. A listener stays registered
  // across missions, so whatever it captures must live as long or be removed.
  static std::vector<DamageListener> listeners;
  return listeners;
}

std::vector<EnemyAIScript::DestroyedListener>& EnemyAIScript::destroyedListeners() {
  static std::vector<DestroyedListener> listeners;
  return listeners;
}

void EnemyAIScript::findMission() {
  // Leaves valuesSettingScript alone when no hub exists yet, and can be called again later; Start
  // does so if either handle is still missing.
  gameManager = world().findObjectOfType<GameManager>();
  if (!gameManager) return;
  // The hub takes its counters in its own Awake, which may not have run yet.
  valuesSettingScript =
      gameManager->valuesSettingScript
          ? gameManager->valuesSettingScript
          : Ref<ValuesSettingScript>(gameManager->gameObject().getComponent<ValuesSettingScript>());
}

void EnemyAIScript::Awake() { findMission(); }

void EnemyAIScript::Start() {
  if (!gameManager) findMission();
  // Without a hub the unit cannot run: using the missing handle throws MissingReference here,
  // before anything is counted.
  GameManager& gm = *gameManager;
  if (!valuesSettingScript) findMission();
  soundManager = gm.soundManager;
  Player = gm.MyPlayer;

  // The bullet template always comes from the hub, while a rocket set on the unit wins over the
  // hub's.
  if (currentWeapon == Weapon::bullets) {
    EnemyBulletTemplate = gm.EnemyBulletTemplate;
  } else if (currentWeapon == Weapon::Rocket && !Rocket) {
    Rocket = gm.EnemyRocket;
  }
  // The hub finds its camera in its own Start; a unit may start before it.
  GameObject* camera = gm.MyCamera ? gm.MyCamera.get() : world().findWithTag("MainCamera");
  // Stays null if no camera was found; the overlay is the only user.
  CurrentCamera = camera ? camera->getComponent<Camera>() : nullptr;

  // A power of zero means not set and becomes 200. TotalHealth keeps this starting value as the
  // divisor for the health bar.
  if (power == 0) power = 200;
  TotalHealth = power;
  health = power;
  BlackMaterial = gm.BlackMaterial;
  // arrowdown alone decides whether both pictures are loaded.
  if (!arrowdown) {
    healthBar = Asset<Picture>::load("HealthBar");
    arrowdown = Asset<Picture>::load("arrowdown");
  }
  // The player's first child is the point aimed at, here and in the fire control; a player without
  // children cannot be targeted.
  distance = kestrel::distance(transform().position(), Player->transform().getChild(0).position());

  // Units placed with a marker show it larger; the rest get the default one.
  if (MapMarker* marker = gameObject().getComponent<MapMarker>())
    marker->markerSize = 15;
  else
    gameObject().addComponent<MapMarker>();

  // A negative index means the project has no "enemy" layer, and the unit then keeps the one it
  // has.
  if (int layer = Layers::nameToLayer("enemy"); layer >= 0) gameObject().setLayer(layer);

  ValuesSettingScript& counters = *valuesSettingScript;
  // Counting happens once per unit, here, and is undone once in destroyUnit. Both must treat a
  // kind the same way or the mission's totals no longer reach zero.
  switch (CurrentEnemy) {
    case Enemy::Tank:
    case Enemy::WatchTower:
    case Enemy::PatrolBoat:
    case Enemy::BigWarship:
    case Enemy::Truck: count(1); break;
    case Enemy::Helicopter:
      // A carried helicopter was already counted by its carrier, so its own Start, which may come
      // much later, must not count it again.
      if (!IsHeliAlreadyCounted) count(1);
      break;
    case Enemy::MedWarship:
      count(1);
      if (IsHaveHeli) {
        counters.setNumberOfEnemyHelis(1);
        EnemyAIScript* carried = HeliCopter->getComponent<EnemyAIScript>();
        if (!carried)
          throw MissingReference("the carried helicopter '" + HeliCopter->path() + "' has no EnemyAIScript");
        // Set on the carried unit so that its later Start skips the count.
        carried->IsHeliAlreadyCounted = true;
      }
      break;
    case Enemy::TempEnemy: break;
    default: Log::normal("Invalid enemy type: " + kindName(CurrentEnemy)); break;
  }
  // After the counting above, so the label shows the number with this unit included.
  UpDateEnemiesCounterText();
  gm.EnableDisableEnemiesCounter();
}

bool EnemyAIScript::count(int n) {
  // Takes +1 at the start and -1 at destruction. False means the kind has no counter and nothing
  // changed.
  int* counter = counterOf(*valuesSettingScript, CurrentEnemy);
  if (counter) *counter += n;
  return counter != nullptr;
}

void EnemyAIScript::UpDateEnemiesCounterText() {
  // Also returns for a kind without a row, unless it carries a helicopter, whose row then still
  // needs writing.
  if (CurrentEnemy == Enemy::Soldier || CurrentEnemy == Enemy::TempEnemy) return;
  const int label = counterRow(CurrentEnemy);
  const bool carrier = IsHaveHeli && CurrentEnemy != Enemy::Helicopter;
  if (label < 0 && !carrier) return;
  const ValuesSettingScript& v = *valuesSettingScript;
  Transform& rows = gameManager->EnemiesCountingText->transform();
  if (label >= 0) writeLabel(rows, label, v.*kCounterRows[label]);
  // A carrier touches two rows: its own and the helicopters'.
  if (carrier) writeLabel(rows, counterRow(Enemy::Helicopter), v.enemyHeli);
}

void EnemyAIScript::ApplyDamage(float damage) {
  // Only lowers the health, with no listeners and no destruction: a unit brought to 0 here stands
  // until the next TakeDamage.
  health -= damage;
  if (health < 0) health = 0;
}

void EnemyAIScript::TakeDamage(float damage) {
  // Callers check the enabled flag; a destroyed unit never goes through its
  // destruction (and its counting) twice even if one does not.
  if (isDestroyed) return;
  health -= damage;
  // The first hit releases the helicopter, even a fatal one, so it is free before the carrier is
  // destroyed.
  if (IsHaveHeli) launchCarriedHeli();
  const bool dies = health <= 0;
  // Overkill is reported as zero: 10 health less 25 damage leaves -15 inside, but listeners and
  // the log get 0.
  const float left = dies ? 0.0f : health;
  // Listeners run before the destruction, so they still see the unit as alive. They must not add
  // or remove listeners during the call, as that would invalidate this loop.
  for (auto& listener : damageListeners()) listener(*this, damage, left);
  if (DamageLog* damageLog = gameObject().getComponent<DamageLog>()) damageLog->record(damage, left);
  if (dies) destroyUnit();
}

void EnemyAIScript::launchCarriedHeli() {
  GameObject& heli = *HeliCopter;
  // The carried unit's scripts wait disabled until this moment; a missing one is skipped.
  if (EnemyAIScript* unit = heli.getComponent<EnemyAIScript>()) unit->setEnabled(true);
  if (auto* flight = heli.getComponent<EnemyHeliOrFighterJetMovement>()) flight->setEnabled(true);
  heli.transform().setParent(nullptr, true);
  // Cleared so that later hits neither launch again nor touch the released handle.
  IsHaveHeli = false;
  HeliCopter.reset();
}

void EnemyAIScript::destroyUnit() {
  health = 0;
  // Set before the listeners are called, so that damage dealt from inside one returns at once
  // instead of destroying the unit twice.
  isDestroyed = true;
  IsFire = false;
  for (auto& listener : destroyedListeners()) listener(*this);

  GameObject& self = gameObject();
  // Looked up once and used by several steps below; body may be replaced by a new one if the wreck
  // has to fall.
  Rigidbody* body = self.getComponent<Rigidbody>();
  BoxCollider* box = self.getComponent<BoxCollider>();
  switch (CurrentEnemy) {
    case Enemy::Helicopter:
    case Enemy::PatrolBoat:
    case Enemy::MedWarship:
    // The wreck stays for 7 seconds before its object is removed. The other kinds are not removed
    // here.
    case Enemy::BigWarship: world().destroy(self, 7); break;
    case Enemy::Tank:
    case Enemy::Soldier:
    case Enemy::Truck:
      // No longer kinematic, so physics moves the wreck from now on.
      if (body) body->setKinematic(false);
      if (box) {
        box->setTrigger(false);
        box->setEnabled(false);
      }
      break;
    case Enemy::WatchTower:
      if (body) {
        // A tower stays fixed where it stands instead of toppling.
        body->setKinematic(true);
        if (box) box->setEnabled(false);
      }
      break;
    default: break;
  }
  // Takes the wreck off the "enemy" layer that Start put it on.
  self.setLayer(Layers::kDefault);

  if (CurrentEnemy != Enemy::TempEnemy) {
    PreferenceStore& prefs = PreferenceStore::current();
    // A running total in the preferences that also includes soldiers, unlike the mission counters.
    // Flushed at once so the kill does not depend on a later save.
    prefs.setInt(prefkeys::kCountTarget, prefkeys::plusOne(prefs.getInt(prefkeys::kCountTarget)));
    prefs.flush();
    // A soldier has no counter row, so for it this only logs.
    if (!count(-1)) Log::normal("Invalid tag: ");
  }

  // The name test also makes other units fall if "Heli" occurs in their object's name, whatever
  // their kind.
  if (CurrentEnemy == Enemy::Helicopter || self.name().find("Heli") != std::string::npos) {
    // Falls: a body of its own (or the one it has, let go).
    if (!body) body = &self.addComponent<Rigidbody>();
    body->setKinematic(false);
    body->setUseGravity(true);
    body->setMass(200);
  }

  GameManager& gm = *gameManager;
  // The hub's template replaces any Explosion set in the scene.
  Explosion = gm.ExplosionTemplate;
  // Soldiers play one of several death animations on their first child; everything else explodes
  // with a blast sound.
  if (CurrentEnemy == Enemy::Soldier) {
    Transform& t = self.transform();
    if (Animator* animator =
            t.childCount() > 0 ? t.getChild(0).gameObject().getComponent<Animator>() : nullptr)
      animator->setInteger("state", Random::global().range(1, 5));
  } else {
    if (Explosion) world().instantiate(*Explosion, self.transform().position(), Quaternion::identity());
    if (SoundManager* sound = soundManager.get())
      sound->PlayBlastSound(self.transform());
    else
      Log::normal("No sound manager");
  }

  // Blackens the unit and its child models so the wreck reads as burnt out.
  for (ModelRenderer* r : self.getComponentsInChildren<ModelRenderer>()) r->material = BlackMaterial;

  if (MapMarker* marker = self.getComponent<MapMarker>()) {
    marker->setEnabled(false);
    marker->hide();
    marker->markerSize = 0;
  }

  // Covers the kinds whose collider the switch above left on, such as ships and helicopters.
  if (box) box->setEnabled(false);
  UpDateEnemiesCounterText();

  // Has to follow count(-1), otherwise the last unit would still be on the books and the mission
  // would not end.
  if (valuesSettingScript->allTargetsDestroyed()) gm.IsGameComplete();

  if (PathFollower* path = self.getComponent<PathFollower>()) {
    path->stop();
    path->pause(0);
    path->setEnabled(false);
  }
  // Last, because the steps above still belong to the working unit; callers of TakeDamage go by
  // this flag.
  setEnabled(false);
}

// ---- fire control ---------------------------------------------------------------

void EnemyAIScript::Update() {
  // Checked first, so an idle unit or a paused mission costs no distance computation.
  if (!IsFire || !Player || gameManager->CurrentGameState != GameManager::GameState::GamePlay) return;
  distance = kestrel::distance(transform().position(), Player->transform().getChild(0).position());
  // The timer runs only while every condition holds, and keeps its time otherwise.
  if (!(distance < FiringDistanceFromPlayer) || Firepoints.empty()) return;
  const float dt = Time::deltaTime();
  if (currentWeapon == Weapon::Rocket) {
    // The firing frame does not count toward the next volley.
    if (daltaTime >= fireDelayTime) {
      daltaTime = 0;
      startRoutine(FireStart(kRocketInterval));
    } else {
      daltaTime += dt;
    }
  } else if (currentWeapon == Weapon::bullets) {
    // Unlike rockets, the current frame counts before the test, so a volley can start in the very
    // frame that completes the delay.
    daltaTime += dt;
    if (daltaTime >= fireDelayTime) {
      daltaTime = 0;
      // One shot sound a volley, not a bullet.
      if (SoundManager* sound = soundManager.get()) sound->PlayBulletShootSound(transform(), 0.15f, 0.23f);
      startRoutine(FireStart(0));
      // The scene's delay therefore applies only to the first volley; every later one follows the
      // fixed interval.
      fireDelayTime = kBulletVolleyInterval;
    }
  }
}

Routine EnemyAIScript::FireStart(float delay) {
  // Neither the mission state nor the unit's own end stops a volley under
  // way; only the removal of the unit's object does.
  for (size_t i = 0; i < Firepoints.size(); ++i) {
    // The aim is taken anew for each point, so later shots of a volley follow a moving player.
    fireOne(*Firepoints[i]);
    co_await wait(delay);
  }
}

void EnemyAIScript::fireOne(GameObject& firePoint) {
  Transform& muzzle = firePoint.transform();
  const Vector3 aim = Player->transform().getChild(0).position();
  if (currentWeapon == Weapon::bullets) {
    // Turns the fire point itself towards the target, so the bullet can take over its rotation. A
    // rocket gets a computed rotation and leaves the fire point as it is.
    muzzle.lookAt(aim);
    world().instantiate(*EnemyBulletTemplate, muzzle.position(), muzzle.rotation());
  } else {
    const Vector3 at = muzzle.position();
    const Vector3 to = aim - at;
    // A target closer than a millionth of a unit (squared 1e-12) gives no usable direction, so the
    // rocket keeps the muzzle's rotation.
    GameObject& rocket = world().instantiate(
        *Rocket, at, to.sqrMagnitude() > 1e-12f ? Quaternion::lookRotation(to) : muzzle.rotation());
    if (IsHasGuidedMissile)
      if (EnemyRocket* guided = rocket.getComponent<EnemyRocket>()) guided->IsGuidedMissile = true;
  }
}

// ---- overlay ------------------------------------------------------------------------

Rect EnemyAIScript::healthBarRect(Vector3 p, float screenHeight, float W, float H, float fraction) {
  // Screen points count up from the bottom and the GUI down from the top, hence the flip. With p =
  // (400, 300), height 720, W = 100, H = 10 and half health: x 390, y 420 - 26 = 394, width 10 of
  // a full 20, height 3. The left edge stays put, so the bar shrinks from the right.
  return Rect(p.x - W / 10, (screenHeight - p.y) - 13 * H / 5, fraction * 0.2f * W, 0.3f * H);
}

Rect EnemyAIScript::arrowRect(Vector3 p, float screenHeight, float W, float H, float fraction) {
  // Sits higher than the bar and narrows with health too: for p = (400, 300), height 720, W = 140,
  // H = 10 and half health it is x 390, y 384, width 10.5, height 6.
  return Rect(p.x - W / 14, (screenHeight - p.y) - 18 * H / 5, fraction * 0.15f * W, 0.6f * H);
}

void EnemyAIScript::OnGUI() {
  // The overlay appears kOverlayReach beyond the firing distance, so a unit is marked before it
  // can shoot. The distance is measured to the player object itself, not to its aim point.
  if (gameManager->CurrentGameState != GameManager::GameState::GamePlay || !Player) return;
  const float reach = FiringDistanceFromPlayer + kOverlayReach;
  if (kestrel::distance(transform().position(), Player->transform().position()) <= reach) drawOverlay();
}

void EnemyAIScript::drawOverlay() {
  const Camera& camera = *CurrentCamera;
  // Checked before the view cone, as a wreck keeps its object for a while and must show no bar.
  if (!camera.enabled() || isDestroyed) return;
  const Transform& eye = camera.transform();
  const Vector3 at = transform().position();
  // Within 60 degrees of the view axis.
  if (!(dot((at - eye.position()).normalized(), eye.forward()) > kOverlayCone)) return;
  const Vector3 p = camera.worldToScreenPoint(at);
  const float S = static_cast<float>(Screen::height());
  const Picture& bar = *healthBar;
  const float W = static_cast<float>(bar.width), H = static_cast<float>(bar.height);
  // Health is not yet clamped only inside TakeDamage, and a destroyed unit has left above, so the
  // fraction does not go below zero here.
  const float r = health / TotalHealth;
  // Soldiers and TempEnemy get the bar without the arrow, and the HUD test below then ignores the
  // arrow's area.
  const bool arrow = CurrentEnemy != Enemy::Soldier && CurrentEnemy != Enemy::TempEnemy;
  const Rect barAt = healthBarRect(p, S, W, H, r);
  // The HUD's own controls and counters stay readable: a unit behind them shows no overlay.
  if (HudArea::covers(*gameManager, barAt) ||
      (arrow && HudArea::covers(*gameManager, arrowRect(p, S, W, H, r))))
    return;
  GUI::drawTexture(barAt, bar);
  if (arrow) GUI::drawTexture(arrowRect(p, S, W, H, r), *arrowdown);
}

// ---- achievements ----------------------------------------------------------------

void EnemyAIScript::UnlockAchievement(const std::string& id) {
  // Without a signed-in player the call is dropped; nothing is kept to report later.
  if (!Achievements::isAuthenticated()) return;
  Achievements::reportProgress(id, 100, [](bool) {});
}

void EnemyAIScript::describe(TypeBuilder<EnemyAIScript>& b) {
  // The numbers must match the values of the Enemy enum, and the names are what scene files may
  // use.
  b.field<&EnemyAIScript::CurrentEnemy>("CurrentEnemy", {{"Tank", 0},
                                                         {"Soldier", 1},
                                                         {"WatchTower", 2},
                                                         {"Helicopter", 3},
                                                         {"PatrolBoat", 4},
                                                         {"MedWarship", 5},
                                                         {"BigWarship", 6},
                                                         {"Truck", 7},
                                                         {"TempEnemy", 8}});
  // Some of the fields below are working state: Start overwrites health, TotalHealth and distance,
  // so a scene value for them does not last. Set power to change a unit's strength.
  KESTREL_FIELD(b, IsFire);
  KESTREL_FIELD(b, IsHasGuidedMissile);
  KESTREL_FIELD(b, IsHaveHeli);
  b.field<&EnemyAIScript::currentWeapon>("currentWeapon", {{"Rocket", 0}, {"bullets", 1}});
  KESTREL_FIELD(b, Rocket);
  KESTREL_FIELD(b, Explosion);
  KESTREL_FIELD(b, HeliCopter);
  KESTREL_FIELD(b, Firepoints);
  KESTREL_FIELD(b, Player);
  KESTREL_FIELD(b, EnemyBulletTemplate);
  KESTREL_FIELD(b, fireDelayTime);
  KESTREL_FIELD(b, FiringDistanceFromPlayer);
  KESTREL_FIELD(b, power);
  KESTREL_FIELD(b, distance);
  KESTREL_FIELD(b, daltaTime);
  KESTREL_FIELD(b, CurrentCamera);
  KESTREL_FIELD(b, healthBar);
  KESTREL_FIELD(b, arrowdown);
  KESTREL_FIELD(b, TotalHealth);
  KESTREL_FIELD(b, health);
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, valuesSettingScript);
  KESTREL_FIELD(b, BlackMaterial);
  KESTREL_FIELD(b, isDestroyed);
  KESTREL_FIELD(b, IsHeliAlreadyCounted);
  KESTREL_FIELD(b, soundManager);
  KESTREL_METHOD(b, UpDateEnemiesCounterText);
  KESTREL_METHOD(b, UnlockAchievement);
}

void registerEnemyComponents(ComponentRegistry& registry) {
  // Registers both components together, since a unit looks for a DamageLog on its own object when
  // it is hit.
  registry.add<EnemyAIScript>();
  registry.add<DamageLog>();
}

}  // namespace kestrel
