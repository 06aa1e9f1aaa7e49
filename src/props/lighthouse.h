#pragma once
// A lighthouse lamp that sweeps round at 40 degrees a second about its own up
// axis, after every frame update.

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace kestrel {

class ComponentRegistry;

class Lighthouse : public Component {
  KESTREL_COMPONENT(Lighthouse)
 public:
  static constexpr float kDegreesPerSecond = 40;

  Ref<GameObject> tr;  // run time: its own object, taken at creation

  void Awake();
  void LateUpdate();

  static void describe(TypeBuilder<Lighthouse>& b);
};

void registerPropsComponents(ComponentRegistry& registry);

}  // namespace kestrel
