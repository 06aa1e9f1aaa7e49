#pragma once
// Triangles of the renderer's own shapes, in the same layout and winding
// as model meshes (clockwise seen from outside, flat normals).

#include <vector>

#include "platform/render/model.h"
#include "platform/render/terrain.h"

namespace kestrel::gl {

// A square block of the terrain's cells: its vertices' range in the mesh and
// a sphere round them, so blocks out of view are skipped.
struct TerrainChunk {
  int first = 0, count = 0;
  Vector3 centre;  // relative to the terrain's object
  float radius = 0;
};

struct TerrainMesh {
  std::vector<Model::Vertex> vertices;
  // Row by row (z, then x); the blocks of one row lie side by side in
  // `vertices`, so neighbours in a row draw as one range.
  std::vector<TerrainChunk> chunks;
  int chunksPerRow = 0;
};

// The terrain's grid relative to its object, each cell cut along the same
// diagonal heightAt uses, coloured by the triangle's mean height; stored in
// blocks of chunkCells x chunkCells cells.
TerrainMesh terrainMesh(const Terrain& terrain, int chunkCells = 16);
// A flat disc of radius 1 in the x-z plane facing up, opaque at the centre
// and fading to the rim (the blob shadow).
std::vector<Model::Vertex> shadowDisc(int segments);
// A square of side 1 in the x-z plane facing up, centred on the origin.
std::vector<Model::Vertex> flatSquare(Color color);

}  // namespace kestrel::gl
