/*
 * Keeps the player's health for the mission and the saved stock of emergency repairs, and tells
 * from the target counters whether the level is won. Awake must run first, as it creates the stock
 * and fills the health.
 */
#include "mission/values_setting_script.h"

#include <algorithm>
#include <iterator>

#include "mission/game_manager.h"
#include "mission/pref_keys.h"
#include "platform/core/world.h"
#include "platform/prefs/preference_store.h"

namespace kestrel {

void ValuesSettingScript::describe(TypeBuilder<ValuesSettingScript>& b) {
  KESTREL_FIELD(b, PlayerHealth);
  KESTREL_METHOD(b, PlayerEmergencyHealthRepair);
}

void ValuesSettingScript::Awake() {
  PreferenceStore& prefs = PreferenceStore::current();
  // An absent key reads as 0, the same as a used-up stock, so only hasKey can tell a first run.
  if (!prefs.hasKey(prefkeys::kRepair)) prefs.setInt(prefkeys::kRepair, prefkeys::kRepairStart);
  // Every mission begin saves the store, repair written or not.
  prefs.flush();
  PlayerHealth = 1000;
  totalHealth = 1000;
  gameManager = world().findObjectOfType<GameManager>();
}

// Also true while all counters are still 0, before any target is counted.
bool ValuesSettingScript::allTargetsDestroyed() const {
  return std::all_of(std::begin(kCounterRows), std::end(kCounterRows),
                     [this](int ValuesSettingScript::*counter) { return this->*counter <= 0; });
}

// Health stops at 0, however large the hit.
void ValuesSettingScript::SetPlayerDamage(float Damage) {
  PlayerHealth = std::max(PlayerHealth - Damage, 0.0f);
}

void ValuesSettingScript::PlayerEmergencyHealthRepair() {
  PreferenceStore& prefs = PreferenceStore::current();
  prefs.setInt(prefkeys::kRepair, prefkeys::minusOne(prefs.getInt(prefkeys::kRepair)));
  prefs.flush();
  PlayerHealth = 1000;
  totalHealth = 1000;
}

}  // namespace kestrel
