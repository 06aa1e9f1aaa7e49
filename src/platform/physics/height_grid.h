#pragma once
// A square grid of heights and the exact tests the queries need against the
// surface it spans. Plain math, like box_math.h: the ray's start check, the
// sweep's start check and the overlap query share it.
//
// Points are local: relative to the grid's centre, whose height is 0. Each
// cell is cut along its x = z diagonal, into (00, 10, 11) and (00, 11, 01),
// the way the terrain's mesh is drawn. The ground is solid: a point under the
// surface, within the square, is inside it.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/math/vector3.h"

namespace kestrel {

struct HeightGrid {
  int cells = 0;  // along each side; 0 for an empty grid
  float cellSize = 1;
  float minHeight = 0, maxHeight = 0;
  // (cells + 1) rows of (cells + 1): vertex (i, j) at index j * (cells + 1) + i,
  // i along x, j along z, both from the -x, -z corner.
  std::vector<float> heights;

  float half() const { return static_cast<float>(cells) * cellSize * 0.5f; }
  float at(int i, int j) const { return heights[static_cast<size_t>(j) * (cells + 1) + i]; }
  bool empty() const { return cells <= 0; }

  // The surface height at local (x, z); outside the square, at its nearest edge.
  float heightAt(float x, float z) const {
    if (empty()) return 0;
    const float n = static_cast<float>(cells);
    const float u = std::clamp((x + half()) / cellSize, 0.0f, n);
    const float v = std::clamp((z + half()) / cellSize, 0.0f, n);
    const int i = std::clamp(static_cast<int>(std::floor(u)), 0, cells - 1);
    const int j = std::clamp(static_cast<int>(std::floor(v)), 0, cells - 1);
    const float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
    const float h00 = at(i, j), h11 = at(i + 1, j + 1);
    return fu >= fv ? h00 + fu * (at(i + 1, j) - h00) + fv * (h11 - at(i + 1, j))
                    : h00 + fv * (at(i, j + 1) - h00) + fu * (h11 - at(i, j + 1));
  }

  // The highest vertex of the cells that meet the local rectangle x0..x1,
  // z0..z1; -infinity when it misses the square.
  float highestIn(float x0, float z0, float x1, float z1) const {
    const float h = half();
    if (empty() || x1 < -h || x0 > h || z1 < -h || z0 > h) return -INFINITY;
    auto index = [&](float v) {
      return std::clamp(static_cast<int>(std::floor((v + h) / cellSize)), 0, cells - 1);
    };
    const int i0 = index(x0), i1 = index(x1) + 1, j0 = index(z0), j1 = index(z1) + 1;
    float top = -INFINITY;
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) top = std::max(top, at(i, j));
    return top;
  }

  bool covers(float x, float z) const {
    const float h = half();
    return !empty() && x >= -h && x <= h && z >= -h && z <= h;
  }

  // On or under the surface, within the square.
  bool contains(Vector3 p) const { return covers(p.x, p.z) && p.y <= heightAt(p.x, p.z); }

  // True when the sphere shares a point with the solid ground (touching counts).
  bool touchesSphere(Vector3 c, float radius) const {
    if (empty() || c.y - radius > maxHeight) return false;
    const float h = half();
    if (c.x < -h - radius || c.x > h + radius || c.z < -h - radius || c.z > h + radius) return false;
    // Straight down is the usual answer: the surface point below is no
    // further than the drop to it.
    if (covers(c.x, c.z) && c.y - heightAt(c.x, c.z) <= radius) return true;
    const float sqr = radius * radius;
    const int i0 = std::max(0, static_cast<int>(std::floor((c.x - radius + h) / cellSize)));
    const int i1 = std::min(cells - 1, static_cast<int>(std::floor((c.x + radius + h) / cellSize)));
    const int j0 = std::max(0, static_cast<int>(std::floor((c.z - radius + h) / cellSize)));
    const int j1 = std::min(cells - 1, static_cast<int>(std::floor((c.z + radius + h) / cellSize)));
    for (int j = j0; j <= j1; ++j) {
      for (int i = i0; i <= i1; ++i) {
        const float h00 = at(i, j), h10 = at(i + 1, j), h01 = at(i, j + 1), h11 = at(i + 1, j + 1);
        if (c.y - radius > std::max(std::max(h00, h10), std::max(h01, h11))) continue;
        const float x0 = -h + static_cast<float>(i) * cellSize, z0 = -h + static_cast<float>(j) * cellSize;
        const Vector3 p00(x0, h00, z0), p10(x0 + cellSize, h10, z0), p01(x0, h01, z0 + cellSize),
            p11(x0 + cellSize, h11, z0 + cellSize);
        if (sqrDistanceToTriangle(c, p00, p10, p11) <= sqr || sqrDistanceToTriangle(c, p00, p11, p01) <= sqr)
          return true;
      }
    }
    return false;
  }

  // Squared distance from p to the triangle abc (the closest point found by
  // the triangle's regions: vertices, edges, face).
  static float sqrDistanceToTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return ap.sqrMagnitude();
    const Vector3 bp = p - b;
    const float d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return bp.sqrMagnitude();
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return (p - (a + ab * (d1 / (d1 - d3)))).sqrMagnitude();
    const Vector3 cp = p - c;
    const float d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return cp.sqrMagnitude();
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return (p - (a + ac * (d2 / (d2 - d6)))).sqrMagnitude();
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
      return (p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))))).sqrMagnitude();
    const float denom = 1 / (va + vb + vc);
    return (p - (a + ab * (vb * denom) + ac * (vc * denom))).sqrMagnitude();
  }
};

}  // namespace kestrel
