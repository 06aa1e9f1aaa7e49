/*
 * Turns the lamp a little each frame through the reference Awake stores, and registers the props'
 * component types.
 */
#include "props/lighthouse.h"

#include "platform/core/time.h"
#include "platform/scene/component_registry.h"
#include "props/custom_functions.h"
#include "props/destroy_me.h"

namespace kestrel {

// Replaces whatever tr held before.
void Lighthouse::Awake() { tr = gameObject(); }

void Lighthouse::LateUpdate() {
  // A frame of 0.02 s gives a step of 0.8 degrees.
  const float step = kDegreesPerSecond * Time::deltaTime();
  // Paused: the pose stays exactly as it is.
  if (step != 0) tr->transform().rotate(Vector3::up(), step, Space::Self);
}

void Lighthouse::describe(TypeBuilder<Lighthouse>& b) { KESTREL_FIELD(b, tr); }

void registerPropsComponents(ComponentRegistry& registry) {
  registry.add<Lighthouse>();
  registry.add<customFunctions>();
  registry.add<destroyMe>();
}

}  // namespace kestrel
