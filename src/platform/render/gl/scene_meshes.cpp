/*
 * Builds plain vertex lists on the CPU for the ground, a shadow disc and a flat square, with no
 * index buffer: every triangle has its own three vertices, so each can keep one flat normal. All
 * three builders pass corners to upTriangle, which settles winding and normal, so they needn't
 * care about corner order. The terrain builder samples heights once, then walks the grid block by
 * block and records each block's vertex range and bounding sphere.
 */
#include "platform/render/gl/scene_meshes.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"

namespace kestrel::gl {
namespace {

// Appends one upward-facing triangle with the winding models use.
void upTriangle(std::vector<Model::Vertex>& out, Vector3 a, Vector3 b, Vector3 c, Color ca, Color cb,
                Color cc) {
  Vector3 n = cross(b - a, c - a);
  // A downward normal means the corners run the other way round, so two are swapped along with
  // their colours. For flatSquare's a, b, c the y of the cross product is -1, so they are stored
  // as a, c, b with the normal turned up.
  if (n.y < 0) {
    std::swap(b, c);
    std::swap(cb, cc);
    n = -n;
  }
  n = n.normalized();
  out.push_back({a, n, ca});
  out.push_back({b, n, cb});
  out.push_back({c, n, cc});
}

}  // namespace

TerrainMesh terrainMesh(const Terrain& terrain, int chunkCells) {
  const int n = terrain.cells();
  const float cell = terrain.cellSize(), half = terrain.size * 0.5f;
  std::vector<float> heights(static_cast<size_t>((n + 1) * (n + 1)));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) heights[static_cast<size_t>(j * (n + 1) + i)] = terrain.gridHeight(i, j);
  auto at = [&](int i, int j) {
    return Vector3{-half + static_cast<float>(i) * cell, heights[static_cast<size_t>(j * (n + 1) + i)],
                   -half + static_cast<float>(j) * cell};
  };
  // At least 1, since side is both a divisor and the loop step.
  const int side = std::max(1, chunkCells);
  TerrainMesh mesh;
  // Rounds up so a partial block counts: 40 cells in blocks of 16 give (40 + 15) / 16 = 3, the
  // last one 8 cells wide.
  mesh.chunksPerRow = (n + side - 1) / side;
  mesh.vertices.reserve(static_cast<size_t>(n) * n * 6);
  for (int cj = 0; cj < n; cj += side)
    for (int ci = 0; ci < n; ci += side) {
      TerrainChunk chunk;
      chunk.first = static_cast<int>(mesh.vertices.size());
      Vector3 lo = at(ci, cj), hi = lo;
      for (int j = cj; j < std::min(n, cj + side); ++j)
        for (int i = ci; i < std::min(n, ci + side); ++i) {
          Vector3 p00 = at(i, j), p10 = at(i + 1, j), p11 = at(i + 1, j + 1), p01 = at(i, j + 1);
          Color c1 = terrain.colorAt((p00.y + p10.y + p11.y) / 3);
          Color c2 = terrain.colorAt((p00.y + p11.y + p01.y) / 3);
          upTriangle(mesh.vertices, p00, p10, p11, c1, c1, c1);
          upTriangle(mesh.vertices, p00, p11, p01, c2, c2, c2);
          for (Vector3 p : {p00, p10, p11, p01}) {
            lo = Vector3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = Vector3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
          }
        }
      chunk.count = static_cast<int>(mesh.vertices.size()) - chunk.first;
      chunk.centre = (lo + hi) * 0.5f;
      // Half the box's diagonal, so the sphere reaches its corners and holds every vertex of the
      // block.
      chunk.radius = 0.5f * (hi - lo).magnitude();
      mesh.chunks.push_back(chunk);
    }
  return mesh;
}

std::vector<Model::Vertex> shadowDisc(int segments) {
  std::vector<Model::Vertex> out;
  // Both colours are black and only alpha differs, so interpolation across each wedge makes the
  // fade.
  Color centre{0, 0, 0, 1}, rim{0, 0, 0, 0};
  for (int s = 0; s < segments; ++s) {
    float a0 = 2 * mathf::kPi * static_cast<float>(s) / static_cast<float>(segments);
    float a1 = 2 * mathf::kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
    upTriangle(out, {0, 0, 0}, {std::cos(a0), 0, std::sin(a0)}, {std::cos(a1), 0, std::sin(a1)}, centre, rim,
               rim);
  }
  return out;
}

std::vector<Model::Vertex> flatSquare(Color color) {
  std::vector<Model::Vertex> out;
  Vector3 a{-0.5f, 0, -0.5f}, b{0.5f, 0, -0.5f}, c{0.5f, 0, 0.5f}, d{-0.5f, 0, 0.5f};
  upTriangle(out, a, b, c, color, color, color);
  upTriangle(out, a, c, d, color, color, color);
  return out;
}

}  // namespace kestrel::gl
