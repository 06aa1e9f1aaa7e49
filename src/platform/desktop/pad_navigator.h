#pragma once
// Moving between UI buttons without a pointer (a controller's D-pad): a
// virtual pointer hovers the chosen button, so it shows highlighted, and a
// click presses and releases it there, as a tap would. Buttons are taken in
// reading order (top to bottom, then left to right); one that a tap at its
// centre would not reach (another button lies over it there) is passed over.

#include <vector>

#include "platform/ui/button.h"

namespace kestrel {
class World;
}  // namespace kestrel

namespace kestrel::desktop {

class PadNavigator {
 public:
  static constexpr int kPointer = 1000;  // apart from the mouse (0) and touches (1...)

  // The active, clickable, uncovered buttons of the world in reading order.
  static std::vector<Button*> buttons(World& world);

  // Chooses the next (+1) or previous (-1) button, wrapping; the first step
  // from nothing chosen picks the first (or last) button. Returns it, or null.
  Button* step(World& world, int direction);
  // Clicks the chosen button if it can still be clicked and is not covered; returns it, else null.
  Button* click(World& world);
  Button* chosen() const { return chosen_.get(); }

 private:
  Ref<Button> chosen_;
};

}  // namespace kestrel::desktop
