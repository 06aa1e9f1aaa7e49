#pragma once
// Static colliders' bounds in a hashed grid of square columns (x and z), for
// rays. Bullet's tree of 10,000 statics costs a short ray three times what
// 1,000 do (a deeper walk, most of it cache misses); a short ray here reads
// one or two cells whatever the scene's size. Colliders far larger than a
// cell (a height field, a long wall) sit in a list every ray looks at.
//
// Only the bounds live here: the exact test stays Bullet's.

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math/vector3.h"

namespace kestrel::detail {

struct ColliderEntry;

class StaticGrid {
 public:
  static constexpr float kCell = 16;         // metres
  static constexpr int kMaxSpan = 8;         // cells along x or z; wider goes to the large list
  static constexpr int32_t kMaxSide = 1024;  // cells along x or z the grid may grow to

  // `min`/`max`: the box rays test (Bullet's leaf box); `reach` how much
  // further the cells it is listed in must extend.
  void insert(ColliderEntry& e, Vector3 min, Vector3 max, float reach, bool large);
  void remove(ColliderEntry& e);
  bool holds(const ColliderEntry& e) const;
  // Makes the cells cover the box at once, before many inserts inside it.
  void reserve(Vector3 min, Vector3 max);
  // The entry's layer changed.
  void refilter(const ColliderEntry& e);
  size_t size() const { return slots_.size() - free_.size(); }

  // Calls visitor.visit(entry) once for each collider in the cells under the
  // segment from `from` to `to` that visitor.admits(layerBit, trigger) and
  // whose box visitor.crosses(min, max), nearer
  // cells first; stops once the next cell starts beyond visitor.limit(), a
  // fraction of the segment (which visits may lower).
  template <class Visitor>
  void raycast(Vector3 from, Vector3 to, Visitor& visitor);

  // Calls visitor.visit(entry) once for each collider in the cells under
  // the box that visitor.admits(layerBit, trigger) and whose box
  // visitor.touches(min, max), in no particular order.
  template <class Visitor>
  void overlap(Vector3 min, Vector3 max, Visitor& visitor);

 private:
  // What the query filter needs rides along, so that it reads no entry.
  struct Item {
    Vector3 min, max;
    uint32_t slot : 31;
    uint32_t trigger : 1;
    uint32_t layerBit;
  };
  struct Slot {
    ColliderEntry* entry = nullptr;
    Vector3 min, max;
    int32_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cells it is in; none when large
    int32_t largeIndex = -1;
    bool trigger = false;
    uint32_t layerBit = 0;
  };
  Item itemOf(uint32_t index) const {
    const Slot& s = slots_[index];
    return Item{s.min, s.max, index, s.trigger, s.layerBit};
  }
  static int32_t cellOf(float v) {
    const float c = std::floor(v * (1 / kCell));
    return static_cast<int32_t>(c < -1e9f ? -1e9f : (c > 1e9f ? 1e9f : c));
  }
  std::vector<Item>& cell(int32_t x, int32_t z) {
    return cells_[static_cast<size_t>(z - z0_) * static_cast<size_t>(side_x_) + static_cast<size_t>(x - x0_)];
  }
  // Makes the grid cover cells x0..x1, z0..z1; false when it would be too large.
  bool cover(int32_t x0, int32_t z0, int32_t x1, int32_t z1, bool spare = true);
  void place(uint32_t index);
  void resetStamps();

  // Cells x0_ .. x0_ + side_x_ - 1 by z0_ .. z0_ + side_z_ - 1, row by row along x.
  std::vector<std::vector<Item>> cells_;
  int32_t x0_ = 0, z0_ = 0, side_x_ = 0, side_z_ = 0;
  std::vector<Slot> slots_;
  std::vector<uint32_t> stamps_;  // by slot: the last query that visited it
  std::vector<uint32_t> free_;
  std::vector<uint32_t> large_;
  uint32_t stamp_ = 0;
};

// ---- inline ----------------------------------------------------------------------

template <class Visitor>
void StaticGrid::raycast(Vector3 from, Vector3 to, Visitor& visitor) {
  if (size() == 0) return;
  const Vector3 d = to - from;
  if (++stamp_ == 0) resetStamps();
  const uint32_t stamp = stamp_;
  auto test = [&](const Item& item) {
    // One listed in several cells is visited in the first.
    if (visitor.admits(item.layerBit, item.trigger) && visitor.crosses(item.min, item.max) &&
        stamps_[item.slot] != stamp) {
      stamps_[item.slot] = stamp;
      visitor.visit(*slots_[item.slot].entry);
    }
  };
  for (uint32_t slot : large_) test(itemOf(slot));
  auto inv = [](float v) { return 1.0f / (v == 0 ? 1e-30f : v); };
  const Vector3 inverse(inv(d.x), 0, inv(d.z));
  if (cells_.empty()) return;
  // The part of the segment over the grid, in fractions of the whole.
  float enter = 0, leave = 1;
  const float gx0 = static_cast<float>(x0_) * kCell, gx1 = static_cast<float>(x0_ + side_x_) * kCell;
  const float gz0 = static_cast<float>(z0_) * kCell, gz1 = static_cast<float>(z0_ + side_z_) * kCell;
  auto clip = [&](float o, float inverse, float lo, float hi) {
    float a = (lo - o) * inverse, b = (hi - o) * inverse;
    if (a > b) std::swap(a, b);
    enter = a > enter ? a : enter;
    leave = b < leave ? b : leave;
  };
  clip(from.x, inverse.x, gx0, gx1);
  clip(from.z, inverse.z, gz0, gz1);
  if (enter > leave || enter > visitor.limit()) return;
  auto clamp = [](int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
  const int32_t lastX = x0_ + side_x_ - 1, lastZ = z0_ + side_z_ - 1;
  int32_t x = clamp(cellOf(from.x + d.x * enter), x0_, lastX),
          z = clamp(cellOf(from.z + d.z * enter), z0_, lastZ);
  const int32_t xEnd = clamp(cellOf(from.x + d.x * leave), x0_, lastX);
  const int32_t zEnd = clamp(cellOf(from.z + d.z * leave), z0_, lastZ);

  // The cells the segment's shadow on the ground crosses, in order: each
  // step moves one cell along x or z, as many steps as the end is away.
  const float scale = 1 / kCell;
  const float x0 = from.x * scale, z0 = from.z * scale;
  const float dx = d.x * scale, dz = d.z * scale;
  const int32_t stepX = xEnd > x ? 1 : -1, stepZ = zEnd > z ? 1 : -1;
  int32_t leftX = xEnd > x ? xEnd - x : x - xEnd, leftZ = zEnd > z ? zEnd - z : z - zEnd;
  // Fraction of the segment at which it leaves the current cell along each axis.
  const float big = 3e38f;
  float nextX =
      leftX == 0 ? big
                 : (stepX > 0 ? (static_cast<float>(x + 1) - x0) / dx : (x0 - static_cast<float>(x)) / -dx);
  float nextZ =
      leftZ == 0 ? big
                 : (stepZ > 0 ? (static_cast<float>(z + 1) - z0) / dz : (z0 - static_cast<float>(z)) / -dz);
  const float deltaX = leftX == 0 ? 0 : 1 / (dx < 0 ? -dx : dx);
  const float deltaZ = leftZ == 0 ? 0 : 1 / (dz < 0 ? -dz : dz);
  for (;;) {
    for (const Item& item : cell(x, z)) test(item);
    if (leftX == 0 && leftZ == 0) return;
    const bool alongX = leftZ == 0 || (leftX != 0 && nextX < nextZ);
    if ((alongX ? nextX : nextZ) > visitor.limit()) return;
    if (alongX) {
      x += stepX;
      --leftX;
      nextX = leftX == 0 ? big : nextX + deltaX;
    } else {
      z += stepZ;
      --leftZ;
      nextZ = leftZ == 0 ? big : nextZ + deltaZ;
    }
  }
}

template <class Visitor>
void StaticGrid::overlap(Vector3 min, Vector3 max, Visitor& visitor) {
  if (size() == 0) return;
  if (++stamp_ == 0) resetStamps();
  const uint32_t stamp = stamp_;
  auto test = [&](const Item& item) {
    if (visitor.admits(item.layerBit, item.trigger) && visitor.touches(item.min, item.max) &&
        stamps_[item.slot] != stamp) {
      stamps_[item.slot] = stamp;
      visitor.visit(*slots_[item.slot].entry);
    }
  };
  for (uint32_t slot : large_) test(itemOf(slot));
  if (cells_.empty()) return;
  auto clamp = [](int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); };
  const int32_t lastX = x0_ + side_x_ - 1, lastZ = z0_ + side_z_ - 1;
  const int32_t x0 = cellOf(min.x), x1 = cellOf(max.x), z0 = cellOf(min.z), z1 = cellOf(max.z);
  if (x1 < x0_ || z1 < z0_ || x0 > lastX || z0 > lastZ) return;
  for (int32_t z = clamp(z0, z0_, lastZ), zEnd = clamp(z1, z0_, lastZ); z <= zEnd; ++z)
    for (int32_t x = clamp(x0, x0_, lastX), xEnd = clamp(x1, x0_, lastX); x <= xEnd; ++x)
      for (const Item& item : cell(x, z)) test(item);
}

}  // namespace kestrel::detail
