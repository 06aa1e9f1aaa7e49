#pragma once
// Scenery scattered by a seeded rule instead of written object by object:
// spots in an area, away from keep-out zones (the start pad, the roads) and
// from each other, each with a template drawn by weight, a heading and a
// scale. The same rule gives the same spots on every machine (our own
// Random, no trigonometry); another seed gives others.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math/vector3.h"

namespace kestrel {

// A region of the ground plane; points are (x, z).
struct ScatterZone {
  enum class Shape { Circle, Strip, Rect };
  Shape shape = Shape::Circle;
  Vector2 a, b;      // circle: centre; strip: its two ends; rect: min and max corners
  float radius = 0;  // circle: radius; strip: half its width
  bool contains(Vector2 p) const;
};

struct ScatterRule {
  uint64_t seed = 1;
  std::vector<std::string> templates;
  std::vector<float> weights;  // one each, above 0
  int count = 0;
  ScatterZone area;  // a circle or a rect
  std::vector<ScatterZone> keepOut;
  float spacing = 0;  // least distance between two spots of this rule
  float scaleMin = 1, scaleMax = 1;
  float headingMin = 0, headingMax = 360;  // degrees
  bool ground = false;                     // stand on the ground's height
  // With `ground`: only where the ground's height lies within (keeps trees out of the water).
  float altitudeMin = -1e30f, altitudeMax = 1e30f;
};

struct ScatterSpot {
  int templateIndex = 0;
  Vector3 position;
  float heading = 0;  // degrees
  float scale = 1;
};

// Tries at most 50 spots per object asked for; fewer than `count` come back
// when the area is mostly kept out. `heightAt` gives the ground's height at
// (x, z); it is asked only when the rule stands on the ground.
std::vector<ScatterSpot> scatter(const ScatterRule& rule, const std::function<float(float, float)>& heightAt);

}  // namespace kestrel
