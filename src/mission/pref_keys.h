#pragma once
// Everything the game keeps between runs: 32-bit ints in the preference
// store under these exact, case-sensitive keys. An absent key reads as 0.

#include <climits>
#include <string>

#include "platform/core/log.h"
#include "platform/prefs/preference_store.h"

namespace kestrel::prefkeys {

inline constexpr const char* kSound = "sound";  // 0 = sound on, anything else off (the menu writes 1)
inline constexpr const char* kLevels =
    "levels";  // levels completed in order; level n is open when n <= levels + 1
inline constexpr const char* kTotalCash = "TotalCash";      // cash balance
inline constexpr const char* kCurrentHeli = "currentHeli";  // the confirmed hangar index
inline constexpr const char* kRepair = "repair";            // emergency repairs left; 15 when first created
inline constexpr const char* kCountTarget = "countTarget";  // lifetime destroyed enemy units
inline constexpr int kRepairStart = 15;

// A saved value outside [lo, hi] (a hand-edited or damaged file) reads as
// absent, so it cannot lock the levels or name a helicopter that is not there.
// Read at menu visits and level ends only, so one line each time is no flood.
inline int savedInRange(std::string_view key, int lo, int hi) {
  const int value = PreferenceStore::current().getInt(key);
  if (value >= lo && value <= hi) return value;
  Log::error("Prefs: saved " + std::string(key) + " of " + std::to_string(value) + " is outside " +
             std::to_string(lo) + " to " + std::to_string(hi) + "; read as absent");
  return 0;
}

// Counters stop at the ends of int instead of wrapping, as cash does.
inline int plusOne(int count) { return count == INT_MAX ? count : count + 1; }
inline int minusOne(int count) { return count == INT_MIN ? count : count - 1; }

// "heli" + hangar index in decimal without leading zeros: 1 when owned.
inline std::string heli(int index) { return "heli" + std::to_string(index); }

}  // namespace kestrel::prefkeys
