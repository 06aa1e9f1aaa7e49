#include "props/custom_functions.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace kestrel {

void customFunctions::Update() {
  if (CurrentTask != Task::HeliRoter) return;
  const Vector3 step = HeliRotorAngle * (kDegreesPerUnit * Time::deltaTime());
  // Paused, or a rotor set still: the pose stays exactly as it is.
  if (step == Vector3{}) return;
  transform().rotate(step, Space::Self);
}

void customFunctions::describe(TypeBuilder<customFunctions>& b) {
  KESTREL_FIELD(b, HeliRotorAngle);
  b.field<&Self::CurrentTask>("CurrentTask", {{"HeliRoter", 0}});
}

}  // namespace kestrel
