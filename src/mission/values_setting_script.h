#pragma once
// The mission's bookkeeping, beside the GameManager: the seven
// remaining-target counters, the emergency repairs kept in the preference
// store, and a second player-health record that a repair refills.

#include "platform/core/component.h"

namespace kestrel {

class GameManager;

class ValuesSettingScript : public Component {
  KESTREL_COMPONENT(ValuesSettingScript)
 public:
  float PlayerHealth = 0;

  void Awake();

  void setNumberOfTanks(int count) { tanks += count; }
  void setNumberOfWatchTowers(int count) { checkposts += count; }
  void setNumberOfEnemyHelis(int count) { enemyHeli += count; }
  void setNumberOfPatrolBoats(int count) { PetrolBoats += count; }
  void setNumberOfMedWarships(int count) { Medwarships += count; }
  void setNumberOfBigWarships(int count) { Bigwarships += count; }
  void SetNumberOfTrucks(int count) { Trucks += count; }
  int getNumberOfTanks() const { return tanks; }
  int getNumberOfWatchTowers() const { return checkposts; }
  int GetNumberOfEnemyHeli() const { return enemyHeli; }
  int getNumberOfPatrolBoats() const { return PetrolBoats; }
  int getNumberOfMedWarships() const { return Medwarships; }
  int getNumberOfbigWarships() const { return Bigwarships; }
  int getNumberOfTrucks() const { return Trucks; }

  void SetPlayerDamage(float Damage);
  float GetPlayerHealth() const { return PlayerHealth; }
  float GetHealthPercentage() const { return PlayerHealth / totalHealth * 100; }
  void PlayerEmergencyHealthRepair();

  static void describe(TypeBuilder<ValuesSettingScript>& b);

  // The counters, read directly by the mission hub and the enemy units.
  // Never reset during a mission; they may go below 0.
  int tanks = 0;
  int checkposts = 0;  // watch towers
  int Medwarships = 0;
  int Bigwarships = 0;
  int PetrolBoats = 0;
  int enemyHeli = 0;  // helicopters and fighter jets
  int Trucks = 0;

  // No target left to destroy (a counter below 0 counts as none left).
  bool allTargetsDestroyed() const;

 private:
  float totalHealth = 0;
  Ref<GameManager> gameManager;
};

// The counters in the order of the rows of the mission's counter panel.
inline constexpr int ValuesSettingScript::*kCounterRows[] = {
    &ValuesSettingScript::tanks,       &ValuesSettingScript::checkposts,  &ValuesSettingScript::enemyHeli,
    &ValuesSettingScript::PetrolBoats, &ValuesSettingScript::Medwarships, &ValuesSettingScript::Bigwarships,
    &ValuesSettingScript::Trucks};

}  // namespace kestrel
