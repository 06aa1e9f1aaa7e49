#pragma once
// Triangles of the renderer's own shapes, in the same layout and winding
// as model meshes (clockwise seen from outside, flat normals).

#include <vector>

#include "platform/render/model.h"
#include "platform/render/terrain.h"

namespace kestrel::gl {

// The terrain's grid relative to its object, each cell cut along the same
// diagonal heightAt uses, coloured by the triangle's mean height.
std::vector<Model::Vertex> terrainMesh(const Terrain& terrain);
// A flat disc of radius 1 in the x-z plane facing up, opaque at the centre
// and fading to the rim (the blob shadow).
std::vector<Model::Vertex> shadowDisc(int segments);
// A square of side 1 in the x-z plane facing up, centred on the origin.
std::vector<Model::Vertex> flatSquare(Color color);

}  // namespace kestrel::gl
