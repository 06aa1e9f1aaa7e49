#include "platform/scene/scatter.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/math/random.h"

namespace kestrel {
namespace {

constexpr int kTriesPerSpot = 50;

// Projects p onto the segment and clamps to its ends; `len` is the squared length. With a = (0,
// 0), b = (10, 0), p = (13, 4), t is 1.3, clamped to 1, so d = (3, 4) and the result is 25. A
// segment of no length measures from a.
float sqrDistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a, ap = p - a;
  const float len = ab.sqrMagnitude();
  float t = len > 0 ? (ap.x * ab.x + ap.y * ab.y) / len : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  const Vector2 d = ap - ab * t;
  return d.sqrMagnitude();
}

// Spots already taken, by grid cell of the spacing's size, so that a rule
// of thousands checks its neighbours rather than every spot.
class SpacingGrid {
 public:
  explicit SpacingGrid(float spacing) : spacing_(spacing) {}
  // Cells are as wide as the spacing, so anything nearer than it lies in the 3 by 3 block around
  // p. Two spots exactly the spacing apart are accepted. The early return also keeps cell() from
  // dividing by zero.
  bool clear(Vector2 p) const {
    if (spacing_ <= 0) return true;
    const int cx = cell(p.x), cz = cell(p.y);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) {
        auto it = cells_.find(key(cx + dx, cz + dz));
        if (it == cells_.end()) continue;
        for (Vector2 q : it->second)
          if ((q - p).sqrMagnitude() < spacing_ * spacing_) return false;
      }
    return true;
  }
  void add(Vector2 p) {
    if (spacing_ > 0) cells_[key(cell(p.x), cell(p.y))].push_back(p);
  }

 private:
  // Clamped before it becomes an int: a tiny spacing over a wide area gives cells past its range.
  int cell(float v) const {
    const double c = std::floor(static_cast<double>(v) / spacing_);
    return c >= -1e9 ? static_cast<int>(std::min(c, 1e9)) : -1000000000;  // NaN too
  }
  static int64_t key(int x, int z) {
    return (static_cast<int64_t>(x) << 32) ^ static_cast<int64_t>(static_cast<uint32_t>(z));
  }
  float spacing_;
  std::unordered_map<int64_t, std::vector<Vector2>> cells_;
};

}  // namespace

// Edges count as inside. A rect whose a is not the minimum corner contains nothing.
bool ScatterZone::contains(Vector2 p) const {
  switch (shape) {
    case Shape::Circle: return (p - a).sqrMagnitude() <= radius * radius;
    case Shape::Strip: return sqrDistanceToSegment(p, a, b) <= radius * radius;
    case Shape::Rect: return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y;
  }
  return false;
}

std::vector<ScatterSpot> scatter(const ScatterRule& rule,
                                 const std::function<float(float, float)>& heightAt) {
  std::vector<ScatterSpot> spots;
  if (rule.count <= 0 || rule.templates.empty() || rule.weights.size() != rule.templates.size()) return spots;
  float total = 0;
  for (float w : rule.weights) total += w;
  // Written as a negation so that a NaN total is turned away too.
  if (!(total > 0)) return spots;

  // The area's bounding square; a circle is sampled in it and the corners refused.
  Vector2 lo = rule.area.a, hi = rule.area.b;
  if (rule.area.shape == ScatterZone::Shape::Circle) {
    lo = rule.area.a - Vector2(rule.area.radius, rule.area.radius);
    hi = rule.area.a + Vector2(rule.area.radius, rule.area.radius);
  }
  Random random(rule.seed);
  SpacingGrid taken(rule.spacing);
  spots.reserve(static_cast<size_t>(rule.count));
  const long tries = static_cast<long>(rule.count) * kTriesPerSpot;
  for (long i = 0; i < tries && static_cast<int>(spots.size()) < rule.count; ++i) {
    // Every try draws the same five numbers, kept or not, so one refused
    // spot never shifts what the others draw from.
    const Vector2 p(random.range(lo.x, hi.x), random.range(lo.y, hi.y));
    const float pick = random.value() * total;
    const float heading = random.range(rule.headingMin, rule.headingMax);
    const float scale = random.range(rule.scaleMin, rule.scaleMax);
    if (!rule.area.contains(p)) continue;
    bool out = false;
    for (const ScatterZone& z : rule.keepOut) out = out || z.contains(p);
    if (out || !taken.clear(p)) continue;
    float y = 0;
    // Without `ground`, y stays 0 and the altitude limits are not looked at.
    if (rule.ground) {
      y = heightAt ? heightAt(p.x, p.y) : 0;
      if (y < rule.altitudeMin || y > rule.altitudeMax) continue;
    }
    // Walks the running sum until it reaches `pick`. Weights 1 and 3 with pick 2.5: 2.5 > 1 moves
    // to index 1, where the sum is 4 and the walk ends. The bound on `index` keeps it on the last
    // template if rounding leaves pick above the sum.
    int index = 0;
    for (float acc = rule.weights[0]; pick > acc && index + 1 < static_cast<int>(rule.weights.size());)
      acc += rule.weights[++index];
    // Added only after the last test, so a refused point holds no room.
    taken.add(p);
    spots.push_back({index, Vector3(p.x, y, p.y), heading, scale});
  }
  return spots;
}

}  // namespace kestrel
