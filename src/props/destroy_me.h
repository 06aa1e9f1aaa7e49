#pragma once
// Removes its object deathtimer seconds of game time after it enters play.

#include "platform/core/component.h"

namespace kestrel {

class destroyMe : public Component {
  KESTREL_COMPONENT(destroyMe)
 public:
  float deathtimer = 10;  // seconds

  void Start();

  static void describe(TypeBuilder<destroyMe>& b);
};

}  // namespace kestrel
