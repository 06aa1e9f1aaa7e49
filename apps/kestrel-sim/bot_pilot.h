#pragma once
// --pilot bot: plays through the input layer only, as a player would.

#include <cstdint>

#include "platform/core/world.h"

namespace kestrel::sim {

class BotPilot {
 public:
  // Called in the input stage of every frame, after the script.
  void beforeFrame(World& world, uint64_t frame);

 private:
  bool started_ = false;
};

}  // namespace kestrel::sim
