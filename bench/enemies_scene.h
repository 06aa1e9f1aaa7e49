#pragma once
// bench_enemies' battlefield: a hovering helicopter and 200 enemy units of
// mixed kinds around it, placed the same way on both sides of the comparison.
//
// Every tenth unit is, in turn: three tanks (bullets, one fire point on a
// turret that follows the helicopter), two soldiers (bullets), a watch tower
// (bullets, two fire points), a truck (does not fire), a patrol boat (a
// rocket), a medium warship (rockets, two fire points) and a helicopter
// (bullets, flying round the player). Everything that fires has the player in
// range.

#include <vector>

#include "platform/math/vector3.h"

namespace kestrel::bench {

inline constexpr int kUnits = 200;
inline constexpr float kFrame = 1.0f / 60;
inline constexpr Vector3 kHeliAt{0, 60, 0};
inline constexpr Vector3 kAimOffset{0, -6, 0};   // the aim point, child 0 of the helicopter
inline constexpr Vector3 kCameraAt{0, 62, -14};  // behind the helicopter, looking along +z
inline constexpr float kRange = 260;
inline constexpr float kBulletDelay = 1;  // before a bullet unit's first volley, seconds
inline constexpr float kRocketDelay = 3;  // between a rocket unit's volleys
inline constexpr Vector3 kUnitBox{4, 4, 4};
inline constexpr Vector3 kPlayerBox{2.6f, 1.6f, 7.5f};
// The mission's radar: drawn to scale out to kRadarReach, pinned to the rim and
// fading out to kRadarMax, hidden beyond.
inline constexpr float kRadarReach = 250;
inline constexpr float kRadarMax = 500;
inline constexpr float kRadarFaded = 0.35f;

enum class UnitKind { Tank, Soldier, Tower, Truck, Boat, Warship, Heli };

struct UnitPlan {
  UnitKind kind;
  Vector3 position;
  float heading = 0;  // degrees: ground units face the helicopter, fire points on that side
  bool rockets = false;
  bool fires = true;
  int firePoints = 1;
  bool turret = false;
  bool flies = false;
};

// The 200 units, seeded: the same plan every run.
const std::vector<UnitPlan>& unitPlans();

// Fire point i of a unit, in its own frame (its box is 4 units, centred 2 up).
Vector3 firePointOffset(int i);

}  // namespace kestrel::bench
