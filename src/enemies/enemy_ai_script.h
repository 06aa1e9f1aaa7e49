#pragma once
// One enemy unit: its kind and health, its place in the mission's target
// counters from the moment it enters play, the damage the player's
// projectiles deal it, and the destruction sequence (wreck physics, black
// wreck, explosion and blast, counting, mission completion); its fire at
// the player (volleys on a timer while the player is in range) and its
// health overlay. Aircraft fly with EnemyHeliOrFighterJetMovement beside it.

#include <functional>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/ui/picture.h"
#include "platform/ui/rect.h"

namespace kestrel {

class ComponentRegistry;
class GameManager;
class SoundManager;
class ValuesSettingScript;

class EnemyAIScript : public Component {
  KESTREL_COMPONENT(EnemyAIScript)
 public:
  enum class Enemy : int {
    Tank = 0,
    Soldier = 1,
    WatchTower = 2,
    Helicopter = 3,
    PatrolBoat = 4,
    MedWarship = 5,
    BigWarship = 6,
    Truck = 7,
    TempEnemy = 8
  };
  enum class Weapon : int { Rocket = 0, bullets = 1 };
  // The kind's name, or its number for a value outside the enumeration.
  static std::string kindName(Enemy kind);
  // The kind's row on the mission's counter panel (its counter in
  // kCounterRows); -1 for the kinds no counter counts (soldiers, stand-ins).
  static int counterRow(Enemy kind);
  static bool isCounted(Enemy kind) { return counterRow(kind) >= 0; }

  Enemy CurrentEnemy = Enemy::Tank;
  bool IsFire = false;
  bool IsHasGuidedMissile = false;
  bool IsHaveHeli = false;
  Weapon currentWeapon = Weapon::Rocket;
  Ref<GameObject> Rocket;      // template; the mission's EnemyRocket when unset
  Ref<GameObject> Explosion;   // template, the mission's, taken at destruction
  Ref<GameObject> HeliCopter;  // the carried helicopter unit, a child until launch
  std::vector<Ref<GameObject>> Firepoints;
  Ref<GameObject> Player;               // the flown helicopter
  Ref<GameObject> EnemyBulletTemplate;  // the mission's, taken by bullet units
  float fireDelayTime = 0;              // seconds
  float FiringDistanceFromPlayer = 0;   // world units
  float power = 0;                      // starting health; 0 means 200
  float distance = 0;                   // to the player's aim point, last measured
  float daltaTime = 0;                  // fire timer, seconds
  Ref<Camera> CurrentCamera;
  Asset<Picture> healthBar;
  Asset<Picture> arrowdown;
  float TotalHealth = 0;
  float health = 0;  // exactly 0 once destroyed
  Ref<GameManager> gameManager;
  Ref<ValuesSettingScript> valuesSettingScript;
  Asset<Material> BlackMaterial;
  bool isDestroyed = false;
  // Set on a carried helicopter by a carrier that counts it; never cleared.
  bool IsHeliAlreadyCounted = false;
  Ref<SoundManager> soundManager;

  static constexpr float kBulletVolleyInterval = 0.75f;  // seconds, after a bullet unit's first volley
  static constexpr float kRocketInterval = 1;            // seconds between a volley's rockets
  static constexpr float kOverlayReach = 100;            // overlays show this far beyond the firing range
  static constexpr float kOverlayCone = 0.5f;            // cosine of 60 degrees off the view axis

  void Awake();
  void Start();
  // The fire control: measures the distance to the player and fires on the timer.
  void Update();
  // The health bar and the arrow over the unit.
  void OnGUI();

  // One volley: a projectile from each fire point in order, `delay` seconds apart.
  Routine FireStart(float delay);

  // Where the overlay goes for a unit at screen point `p` (pixels from the
  // bottom left) on a screen `screenHeight` high, with a health-bar picture
  // W x H pixels and `fraction` of the health left (GUI rectangles, top-left origin).
  static Rect healthBarRect(Vector3 p, float screenHeight, float W, float H, float fraction);
  static Rect arrowRect(Vector3 p, float screenHeight, float W, float H, float fraction);

  // A hit from the player's weapons: lowers health, launches a carried
  // helicopter at the first hit, and destroys the unit at 0.
  void TakeDamage(float damage);
  // Lowers health, not below 0; nothing else.
  void ApplyDamage(float damage);
  void UpDateEnemiesCounterText();
  void UnlockAchievement(const std::string& id);

  // Told of every TakeDamage: the unit, the damage and the health left (0 once destroyed).
  using DamageListener = std::function<void(EnemyAIScript&, float damage, float healthLeft)>;
  static std::vector<DamageListener>& damageListeners();
  // Told when a unit begins its destruction sequence.
  using DestroyedListener = std::function<void(EnemyAIScript&)>;
  static std::vector<DestroyedListener>& destroyedListeners();

  static void describe(TypeBuilder<EnemyAIScript>& b);

 private:
  void findMission();
  // Adds `n` to the kind's counter; false for a kind without one.
  bool count(int n);
  void destroyUnit();
  void launchCarriedHeli();
  void fireOne(GameObject& firePoint);
  void drawOverlay();
};

void registerEnemyComponents(ComponentRegistry& registry);

}  // namespace kestrel
