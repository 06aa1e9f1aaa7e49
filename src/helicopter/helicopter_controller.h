#pragma once
// The player helicopter's flight component. So far it carries what the
// mission needs of it: the control mode and the chase camera it works with.

#include "helicopter/camera_smooth_follow.h"
#include "platform/core/component.h"

namespace kestrel {

class ComponentRegistry;

class HelicopterController : public Component {
  KESTREL_COMPONENT(HelicopterController)
 public:
  enum class Control : int { Buttons = 0, Joystick = 1, Tilt = 2 };

  Control CurrentControl = Control::Buttons;
  Ref<CameraSmoothFollow> cameraSmoothFollow;

  static void describe(TypeBuilder<HelicopterController>& b);
};

void registerHelicopterComponents(ComponentRegistry& registry);

}  // namespace kestrel
