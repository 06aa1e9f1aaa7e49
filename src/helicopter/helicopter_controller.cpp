#include "helicopter/helicopter_controller.h"

#include "platform/scene/component_registry.h"

namespace kestrel {

void HelicopterController::describe(TypeBuilder<HelicopterController>& b) {
  b.field<&HelicopterController::CurrentControl>("CurrentControl",
                                                 {{"Buttons", 0}, {"Joystick", 1}, {"Tilt", 2}});
  KESTREL_FIELD(b, cameraSmoothFollow);
}

void registerHelicopterComponents(ComponentRegistry& registry) {
  registry.add<HelicopterController>();
  registry.add<CameraSmoothFollow>();
}

}  // namespace kestrel
