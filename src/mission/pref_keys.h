#pragma once
// Everything the game keeps between runs: 32-bit ints in the preference
// store under these exact, case-sensitive keys. An absent key reads as 0.

#include <string>

namespace kestrel::prefkeys {

inline constexpr const char* kSound = "sound";  // 0 = sound on, anything else off (the menu writes 1)
inline constexpr const char* kLevels =
    "levels";  // levels completed in order; level n is open when n <= levels + 1
inline constexpr const char* kTotalCash = "TotalCash";      // cash balance
inline constexpr const char* kCurrentHeli = "currentHeli";  // the confirmed hangar index
inline constexpr const char* kRepair = "repair";            // emergency repairs left; 15 when first created
inline constexpr const char* kCountTarget = "countTarget";  // lifetime destroyed enemy units
inline constexpr int kRepairStart = 15;

// "heli" + hangar index in decimal without leading zeros: 1 when owned.
inline std::string heli(int index) { return "heli" + std::to_string(index); }

}  // namespace kestrel::prefkeys
