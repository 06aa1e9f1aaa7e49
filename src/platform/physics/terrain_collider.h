#pragma once
// The solid ground of a Terrain on the same object: a static height field
// made from the terrain's own grid, so rays, sweeps, overlaps and bodies meet
// the very triangles the player sees and Terrain::heightAt reports.
//
// Like the terrain it ignores its object's rotation and scale. It stays
// static even under a Rigidbody. When the terrain's shapeKey() changes the
// field is made again, at the next physics step or when its object moves.
// The ground under the surface is solid: a ray or sweep that starts there
// does not hit it, and an overlap sphere there touches it. Overlaps are exact
// (the sphere against the triangles near it); kinematic bodies do not pair
// with it, as nothing between them could move or be reported.

#include <cstdint>

#include "platform/physics/collider.h"
#include "platform/physics/height_grid.h"

namespace kestrel {

class Terrain;

class TerrainCollider : public Collider {
  KESTREL_COMPONENT(TerrainCollider)
 public:
  // The box around the field as last made, placed where its object is now.
  OrientedBox worldBox() const override;

  // The heights the physics world holds now (empty before it first entered).
  const HeightGrid& grid() const { return grid_; }
  // The terrain changed shape (or came or went) since the grid was made.
  bool stale() const;
  // Makes the grid again from the terrain; an empty field, and an error line,
  // when the object has no Terrain. Called by the physics world only.
  void rebuild();

  void FixedUpdate();

 private:
  const Terrain* terrain() const;
  uint64_t keyOf(const Terrain* t) const;

  HeightGrid grid_;
  uint64_t builtKey_ = 0;
  bool built_ = false;
  bool warned_ = false;
};

}  // namespace kestrel
