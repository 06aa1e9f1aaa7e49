/*
 * Looks up a world's Environment, turns a distance into a share of fog and registers the fields,
 * with lower limits for the fog distances.
 */
#include "platform/render/environment.h"

#include "platform/core/world.h"
#include "platform/math/mathf.h"

namespace kestrel {

const Environment* Environment::find(const World& world) { return world.findObjectOfType<Environment>(); }

float Environment::fogAmount(float distance) const {
  // No range to interpolate over, so fog becomes a hard step: with both at 500, distance 499 gives
  // 0 and 500 gives 1.
  if (fogEnd <= fogStart) return distance >= fogEnd ? 1.0f : 0.0f;
  return mathf::inverseLerp(fogStart, fogEnd, distance);
}

void Environment::describe(TypeBuilder<Environment>& b) {
  KESTREL_FIELD(b, skyTopColor);
  KESTREL_FIELD(b, skyHorizonColor);
  KESTREL_FIELD(b, fogColor);
  KESTREL_FIELD(b, fogStart).atLeast(0);
  KESTREL_FIELD(b, fogEnd).atLeast(0);
  KESTREL_FIELD(b, lightDirection);
  KESTREL_FIELD(b, lightColor);
  KESTREL_FIELD(b, ambientColor);
}

}  // namespace kestrel
