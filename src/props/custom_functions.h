#pragma once
// A scenery helicopter's rotor: spins about its own axes at HeliRotorAngle
// times 20 degrees a second (1 on an axis turns it 20 degrees a second).

#include "platform/core/component.h"
#include "platform/math/vector3.h"

namespace kestrel {

class customFunctions : public Component {
  KESTREL_COMPONENT(customFunctions)
 public:
  enum class Task : int { HeliRoter = 0 };
  static constexpr float kDegreesPerUnit = 20;  // per second, for a rate of 1

  Vector3 HeliRotorAngle;  // spin rate about local x, y, z, in units of 20 degrees a second
  Task CurrentTask = Task::HeliRoter;

  void Update();

  static void describe(TypeBuilder<customFunctions>& b);
};

}  // namespace kestrel
