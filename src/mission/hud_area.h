#pragma once
// Where the HUD draws its own controls and counters this frame (the health
// bar, the radar, the counters list, buttons, pads, key hints), as screen
// rectangles, so that the overlays drawn over enemies in the GUI pass (health
// bars, arrows, lock marks) can stay off them. Read from the mission's play
// panel once per GUI pass: what is hidden or faded out keeps nothing clear.

#include <cstdint>
#include <vector>

#include "platform/core/world_service.h"
#include "platform/ui/rect.h"

namespace kestrel {

class GameManager;
class GameObject;

// Screen rectangles filed in a grid of cells, so that a small rectangle is
// tested only against those in the cells it spans, not against every one
// (the HUD holds a radar mark for every unit). The answer is the same as
// testing each rectangle in turn; a rectangle off screen sits in the cells at
// the edge, where a rectangle off screen on that side also looks.
class RectIndex {
 public:
  // Drops the rectangles filed before.
  void build(const std::vector<Rect>& rects, float screenWidth, float screenHeight);
  // Whether `r` meets one of them: each has a part of the other's inside.
  bool meets(const Rect& r) const;

 private:
  struct Span {
    int lo, hi;
  };
  // The cells, of `cells` along the axis, from the one holding the smaller of
  // a and b to the one holding the larger.
  static Span cellsBetween(float a, float b, int cells);
  Span columns(float a, float b) const { return cellsBetween(a, b, cols_); }
  Span rows(float a, float b) const { return cellsBetween(a, b, rows_); }

  std::vector<Rect> rects_;
  std::vector<uint32_t> cellStart_;  // cells row by row; cell c holds items_[start[c], start[c + 1])
  std::vector<uint32_t> items_;
  std::vector<uint32_t> scratch_;
  int cols_ = 0, rows_ = 0;
};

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
  RectIndex index_;
  const GameObject* root_ = nullptr;
  bool fresh_ = false;
};

}  // namespace kestrel
