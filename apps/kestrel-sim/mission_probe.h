#pragma once
// What the sim reads of a running mission for its trace and summary. Values
// the current scene does not have are absent and written as null.

#include <array>
#include <optional>
#include <string>

#include "platform/core/world.h"

namespace kestrel::sim {

inline constexpr std::array<const char*, 7> kCounterNames = {
    "tanks", "checkposts", "enemyHeli", "PetrolBoats", "Medwarships", "Bigwarships", "Trucks"};

struct MissionStatus {
  bool inMission = false;  // the mission scene (build index 2) is loaded
  std::optional<std::string> state;
  std::optional<float> health;
  std::optional<std::array<int, 7>> counters;
  std::optional<float> engineForce;
  std::optional<int> controlMode;
  std::optional<Vector3> pos, euler;  // the flown helicopter
  std::optional<float> fov;           // the main camera
};

MissionStatus readMission(World& world);

}  // namespace kestrel::sim
