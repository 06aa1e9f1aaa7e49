/*
 * Lays out the units that both battlefields are built from, so the two sides face the same work.
 * The list is generated once, on first use, from a fixed seed, and every later call returns the
 * same vector.
 */
#include "enemies_scene.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/random.h"

namespace kestrel::bench {

const std::vector<UnitPlan>& unitPlans() {
  static const std::vector<UnitPlan> plans = [] {
    static constexpr UnitKind kCycle[10] = {
        UnitKind::Tank,  UnitKind::Tank,  UnitKind::Tank, UnitKind::Soldier, UnitKind::Soldier,
        UnitKind::Tower, UnitKind::Truck, UnitKind::Boat, UnitKind::Warship, UnitKind::Heli};
    Random r(424242);
    std::vector<UnitPlan> out;
    out.reserve(kUnits);
    for (int i = 0; i < kUnits; ++i) {
      UnitPlan p;
      // Each run of ten units holds three tanks, two soldiers and one of each other kind.
      p.kind = kCycle[i % 10];
      const float bearing = r.range(0.0f, 360.0f) * mathf::kDeg2Rad;
      const bool air = p.kind == UnitKind::Heli;
      // Aircraft take one more draw, for height, so changing the cycle shifts the random values of
      // all later units.
      const float reach = air ? r.range(40.0f, 120.0f) : r.range(60.0f, 220.0f);
      p.position =
          Vector3(std::sin(bearing) * reach, air ? r.range(45.0f, 75.0f) : 0.0f, std::cos(bearing) * reach);
      // Faces the origin: at bearing 90 the unit stands on +x with heading 270, looking along -x.
      p.heading = bearing * mathf::kRad2Deg + 180;
      switch (p.kind) {
        case UnitKind::Tank: p.turret = true; break;
        case UnitKind::Tower: p.firePoints = 2; break;
        case UnitKind::Truck: p.fires = false; break;
        case UnitKind::Boat: p.rockets = true; break;
        case UnitKind::Warship:
          p.rockets = true;
          p.firePoints = 2;
          break;
        case UnitKind::Heli: p.flies = true; break;
        case UnitKind::Soldier: break;
      }
      out.push_back(p);
    }
    return out;
  }();
  return plans;
}

// Point 0 lies at x = -1 and point 1 at x = 1.
Vector3 firePointOffset(int i) { return Vector3(static_cast<float>(i) * 2 - 1, 2, 2.5f); }

}  // namespace kestrel::bench
