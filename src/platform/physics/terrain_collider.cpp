/*
 * Copies the heights of the object's Terrain into a grid and keeps the shape key they were copied
 * under. stale() compares that key with the terrain's present one, and after a first rebuild
 * FixedUpdate calls shapeChanged when they differ. The world box comes from the copied heights, so
 * it follows the last rebuild, not the live terrain.
 */
#include "platform/physics/terrain_collider.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/render/terrain.h"

namespace kestrel {

const Terrain* TerrainCollider::terrain() const { return gameObject().getComponent<Terrain>(); }

uint64_t TerrainCollider::keyOf(const Terrain* t) const { return t ? t->shapeKey() : 0; }

bool TerrainCollider::stale() const { return !built_ || keyOf(terrain()) != builtKey_; }

void TerrainCollider::rebuild() {
  const Terrain* t = terrain();
  // Set before the early return too, so a failed build counts as built and is not stale again
  // until the key changes.
  built_ = true;
  builtKey_ = keyOf(t);
  grid_.heights.clear();
  if (!t || !(t->size > 0) || !std::isfinite(t->size)) {
    if (!warned_)
      Log::error("TerrainCollider on '" + gameObject().name() +
                 "': " + (t ? "the Terrain's size is not a positive number" : "no Terrain on its object") +
                 "; it stops nothing");
    warned_ = true;
    grid_.cells = 0;
    grid_.minHeight = grid_.maxHeight = 0;
    return;
  }
  warned_ = false;
  grid_.cells = t->cells();
  grid_.cellSize = t->cellSize();
  const int n = grid_.cells;
  // n cells have n + 1 corners a side, stored row by row: with 4 cells there are 25 heights, and
  // corner i = 2, j = 1 is at 1 * 5 + 2 = 7.
  grid_.heights.resize(static_cast<size_t>(n + 1) * (n + 1));
  float lo = t->gridHeight(0, 0), hi = lo;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const float h = t->gridHeight(i, j);
      grid_.heights[static_cast<size_t>(j) * (n + 1) + i] = h;
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
  }
  grid_.minHeight = lo;
  grid_.maxHeight = hi;
}

OrientedBox TerrainCollider::worldBox() const {
  OrientedBox b;
  // Heights from -2 to 6 lift the centre by 2 and give a half height of 4.
  b.center = transform().position() + Vector3(0, (grid_.minHeight + grid_.maxHeight) * 0.5f, 0);
  b.rotation = Quaternion::identity();
  b.half = Vector3(grid_.half(), (grid_.maxHeight - grid_.minHeight) * 0.5f, grid_.half());
  return b;
}

void TerrainCollider::FixedUpdate() {
  // A terrain reshaped by code: the physics world makes the field again.
  if (built_ && stale()) shapeChanged();
}

}  // namespace kestrel
