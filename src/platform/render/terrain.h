#pragma once
// Terrain: a square height field centred on its object's position (its y is
// the height of the flat centre, usually 0; rotation and scale are ignored),
// made from a deterministic value noise of `seed`: flat within flatRadius of
// the centre (where the start pad sits), rising into hills over the next
// blendDistance. Land is coloured by height: shore sand near the water,
// grass, rock, then snow; the water is a plane at waterLevel.
//
// heightAt follows the same triangles the renderer draws (each grid cell cut
// along its x = z diagonal), so what game code asks matches what the player sees.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/math/color.h"

namespace kestrel {

class Terrain : public Component {
  KESTREL_COMPONENT(Terrain)
 public:
  float size = 2000;       // metres along x and z
  int resolution = 128;    // grid cells along each side (clamped to 1..1024)
  float heightScale = 70;  // metres from the lowest to the highest noise
  float noiseScale = 260;  // metres across the largest hills
  int seed = 1;
  float flatRadius = 70;  // metres around the centre at height 0
  float blendDistance = 150;
  float waterLevel = -3;  // metres, relative to the object
  Color shoreColor{0.76f, 0.7f, 0.5f};
  Color grassColor{0.3f, 0.5f, 0.22f};
  Color rockColor{0.45f, 0.42f, 0.38f};
  Color snowColor{0.92f, 0.93f, 0.95f};
  Color waterColor{0.16f, 0.36f, 0.5f};

  // The surface height in world metres at world (x, z); outside the field,
  // the height at its nearest edge.
  float heightAt(float x, float z) const;
  // The height of grid vertex (i, j), 0..cells() each, relative to the object.
  float gridHeight(int i, int j) const;
  int cells() const;
  float cellSize() const { return size / static_cast<float>(cells()); }
  // The land colour at a height relative to the object.
  Color colorAt(float height) const;
  // Changes whenever a setting that shapes the mesh changes.
  uint64_t shapeKey() const;

  static void describe(TypeBuilder<Terrain>& b);

 private:
  // The continuous height field, relative to the object, at local (x, z).
  float sample(float x, float z) const;
};

}  // namespace kestrel
