/*
 * Buckets collider boxes into x/z cells for queries to read. Each entry gets a slot with the
 * master copy of its box, layer bit and cell range, and the cells hold item copies naming that
 * slot. Boxes that span too many cells, or that the grid cannot grow to hold, go to large_ with an
 * empty cell range. e.gridSlot ties entry to slot, so remove an entry before inserting it again or
 * destroying it.
 */
#include "platform/physics/static_grid.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_state.h"

namespace kestrel::detail {

bool StaticGrid::holds(const ColliderEntry& e) const { return e.gridSlot >= 0; }

void StaticGrid::reserve(Vector3 min, Vector3 max) {
  cover(cellOf(min.x), cellOf(min.z), cellOf(max.x), cellOf(max.z), false);
}

bool StaticGrid::cover(int32_t x0, int32_t z0, int32_t x1, int32_t z1, bool spare) {
  if (!cells_.empty() && x0 >= x0_ && z0 >= z0_ && x1 < x0_ + side_x_ && z1 < z0_ + side_z_) return true;
  // Grow to hold the old cells and the new ones with room to spare, so that
  // a level's scenery makes the grid over only a few times.
  int64_t nx0 = x0, nz0 = z0, nx1 = x1, nz1 = z1;
  if (!cells_.empty()) {
    nx0 = std::min<int64_t>(nx0, x0_);
    nz0 = std::min<int64_t>(nz0, z0_);
    nx1 = std::max<int64_t>(nx1, x0_ + side_x_ - 1);
    nz1 = std::max<int64_t>(nz1, z0_ + side_z_ - 1);
  }
  // With spare, a span of 20 cells gets 20 / 2 + 4 = 14 more on each side, 48 in all. Cell numbers
  // reach 1e9 either way, so these sums need 64 bits.
  const int64_t marginX = (spare ? (nx1 - nx0 + 1) / 2 : 0) + 4,
                marginZ = (spare ? (nz1 - nz0 + 1) / 2 : 0) + 4;
  nx0 -= marginX;
  nx1 += marginX;
  nz0 -= marginZ;
  nz1 += marginZ;
  if (nx1 - nx0 + 1 > kMaxSide || nz1 - nz0 + 1 > kMaxSide) {
    // Trim the margin first; refuse only when the colliders themselves are too far apart.
    nx0 += marginX;
    nx1 -= marginX;
    nz0 += marginZ;
    nz1 -= marginZ;
    if (nx1 - nx0 + 1 > kMaxSide || nz1 - nz0 + 1 > kMaxSide) return false;
  }
  // Members change only from here on, so a refusal leaves the old grid intact.
  x0_ = static_cast<int32_t>(nx0);
  z0_ = static_cast<int32_t>(nz0);
  side_x_ = static_cast<int32_t>(nx1 - nx0 + 1);
  side_z_ = static_cast<int32_t>(nz1 - nz0 + 1);
  cells_.assign(static_cast<size_t>(side_x_) * static_cast<size_t>(side_z_), {});
  // The cells were just emptied, so refill them from the slots. A slot still being inserted has an
  // empty range and adds nothing.
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].entry && slots_[i].largeIndex < 0) place(i);
  return true;
}

void StaticGrid::place(uint32_t index) {
  const Slot& s = slots_[index];
  for (int32_t z = s.z0; z <= s.z1; ++z)
    for (int32_t x = s.x0; x <= s.x1; ++x) cell(x, z).push_back(itemOf(index));
}

void StaticGrid::insert(ColliderEntry& e, Vector3 min, Vector3 max, float reach, bool large) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    stamps_.push_back(0);
  }
  Slot& s = slots_[index];
  s = Slot{};
  s.entry = &e;
  // No query runs with stamp 0, so a reused slot cannot pass for one already visited.
  stamps_[index] = 0;
  s.trigger = e.trigger;
  s.layerBit = e.layerBit;
  s.min = min;
  s.max = max;
  e.gridSlot = static_cast<int32_t>(index);
  const int32_t x0 = cellOf(min.x - reach), x1 = cellOf(max.x + reach);
  const int32_t z0 = cellOf(min.z - reach), z1 = cellOf(max.z + reach);
  // With reach 0, x from 0 to 127 covers cells 0 to 7 and is listed; 0 to 128 touches cell 8 and
  // goes to large_.
  if (large || x1 - x0 >= kMaxSpan || z1 - z0 >= kMaxSpan || !cover(x0, z0, x1, z1)) {
    Slot& again = slots_[index];
    again.largeIndex = static_cast<int32_t>(large_.size());
    large_.push_back(index);
    return;
  }
  Slot& placed = slots_[index];
  placed.x0 = x0;
  placed.x1 = x1;
  placed.z0 = z0;
  placed.z1 = z1;
  place(index);
}

void StaticGrid::resetStamps() {
  std::fill(stamps_.begin(), stamps_.end(), 0);
  stamp_ = 1;
}

// Large entries need only the slot's bit, as queries build their items from the slot.
void StaticGrid::refilter(const ColliderEntry& e) {
  if (e.gridSlot < 0) return;
  const uint32_t index = static_cast<uint32_t>(e.gridSlot);
  Slot& s = slots_[index];
  s.layerBit = e.layerBit;
  for (int32_t z = s.z0; z <= s.z1; ++z)
    for (int32_t x = s.x0; x <= s.x1; ++x)
      for (Item& item : cell(x, z))
        if (item.slot == index) item.layerBit = e.layerBit;
}

void StaticGrid::remove(ColliderEntry& e) {
  if (e.gridSlot < 0) return;
  const uint32_t index = static_cast<uint32_t>(e.gridSlot);
  Slot& s = slots_[index];
  if (s.largeIndex >= 0) {
    const uint32_t last = large_.back();
    // The last large entry fills the gap and takes over its position.
    large_[static_cast<size_t>(s.largeIndex)] = last;
    slots_[last].largeIndex = s.largeIndex;
    large_.pop_back();
  }
  for (int32_t z = s.z0; z <= s.z1; ++z) {
    for (int32_t x = s.x0; x <= s.x1; ++x) {
      std::vector<Item>& items = cell(x, z);
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].slot != index) continue;
        items[i] = items.back();
        items.pop_back();
        break;
      }
    }
  }
  // No item may still name the slot once its index is free for reuse.
  s = Slot{};
  free_.push_back(index);
  e.gridSlot = -1;
}

}  // namespace kestrel::detail
