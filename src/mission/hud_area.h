#pragma once
// Where the HUD draws its own controls and counters this frame (the health
// bar, the radar, the counters list, buttons, pads, key hints), as screen
// rectangles, so that the overlays drawn over enemies in the GUI pass (health
// bars, arrows, lock marks) can stay off them. Read from the mission's play
// panel once per GUI pass: what is hidden or faded out keeps nothing clear.

#include <vector>

#include "platform/core/world_service.h"
#include "platform/ui/rect.h"

namespace kestrel {

class GameManager;
class GameObject;

class HudArea : public WorldService {
 public:
  using WorldService::WorldService;
  static HudArea& of(World& world);

  // Whether `screenRect` (pixels, top-left origin) meets anything the HUD of
  // `gm`'s play panel shows now. False when there is no play panel.
  static bool covers(const GameManager& gm, const Rect& screenRect);

  // The rectangles the HUD under `root` shows now.
  static void collect(const GameObject& root, std::vector<Rect>& out);

  void guiBegin() override { fresh_ = false; }

 private:
  std::vector<Rect> rects_;
  const GameObject* root_ = nullptr;
  bool fresh_ = false;
};

}  // namespace kestrel
