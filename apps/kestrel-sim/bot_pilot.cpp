#include "bot_pilot.h"

#include "platform/ui/button.h"

namespace kestrel::sim {

void BotPilot::beforeFrame(World& world, uint64_t frame) {
  (void)frame;
  // Start the mission from its briefing as soon as the start button can be clicked.
  if (!started_) {
    if (Button* start = findClickableButton(world, "1")) {
      started_ = start->click();
    }
  }
}

}  // namespace kestrel::sim
