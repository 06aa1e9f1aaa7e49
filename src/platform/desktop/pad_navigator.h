#pragma once
// Moving between UI buttons without a pointer (a controller's D-pad): a
// virtual pointer hovers the chosen button, so it shows highlighted, and a
// click presses and releases it there, as a tap would. Buttons are taken in
// reading order (top to bottom, then left to right); one that a tap at its
// centre would not reach (another button lies over it there) is passed over.
//
// Every screen opens with a button chosen (update()): when buttons appear (a
// panel opens), the first of them in the screen's own order is chosen (or
// one marked FirstChoice), so the first Enter or A picks it. A panel opened over the chosen button (a
// message) gives it back when it closes; a screen that replaces another opens
// at its own first button. The HUD's buttons seen in flight are never chosen
// by themselves (the arrows still reach them): when the flight stops, the
// choice waits for the pause, failure or completion panel.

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

  // Once a frame, and before a key or button acts on the choice. `active`:
  // the player is not flying (or an overlay takes the keys); in flight
  // nothing is chosen, so no button of the HUD shows highlighted. `ring`:
  // the choice shows a ring (UiFocus), which touch play has no use for.
  void update(World& world, bool active, bool ring);

 private:
  void choose(World& world, Button* button);
  static bool among(const std::vector<Ref<Button>>& set, const Button* b);

  Ref<Button> chosen_;
  std::vector<Ref<Button>> known_;   // the buttons there were at the last update
  std::vector<Ref<Button>> behind_;  // chosen ones covered by a panel opened over them, latest last
  std::vector<Ref<Button>> flight_;  // shown in flight and ever since
  bool ring_ = false;                // as the last update said
};

}  // namespace kestrel::desktop
