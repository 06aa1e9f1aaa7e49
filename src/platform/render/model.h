#pragma once
// Model: a low-poly shape built from parts, read from
// content/models/<name>.json and kept once loaded:
//
//   { "parts": [ { "name": "body", "shape": "box", "size": [2.4, 1.6, 4],
//                  "position": [0, 0, 0.5], "rotation": [0, 0, 0], "color": [0.3, 0.4, 0.2] } ] }
//
// shape is box, cylinder, cone (apex up), wedge (full back face at -z, sloping
// down to the front edge) or sphere; size is the part's extent along its own
// axes in metres (a round part's radii are half of x and z, its height y);
// position (metres) and rotation (Euler degrees) place it in the model's
// frame (x right, y up, z forward); segments (3..64, default 12) for round
// parts. Every part is convex, which the mesh builder relies on to face its
// triangles outwards. A file with a bad part is an error naming the file and
// the part, and loads as no model.

#include <memory>
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vector3.h"

namespace kestrel {

class Model {
 public:
  static constexpr const char* kAssetType = "Model";

  enum class Shape { Box, Cylinder, Cone, Wedge, Sphere };
  struct Part {
    std::string name;
    Shape shape = Shape::Box;
    Vector3 size{1, 1, 1};
    Vector3 position;
    Vector3 rotation;  // Euler degrees
    Color color;
    int segments = 12;
  };
  // Flat-shaded triangle soup: three vertices a triangle, wound clockwise
  // seen from outside in the left-handed frame (cross(b - a, c - a) points out).
  struct Vertex {
    Vector3 position;
    Vector3 normal;
    Color color;
  };

  // The model of content/models/<name>.json; null (with an error line) if it
  // is missing or broken.
  static std::shared_ptr<const Model> load(const std::string& name);
  // Builds a model from parts; null with the reason in `error` (naming the part).
  static std::shared_ptr<const Model> make(std::string name, std::vector<Part> parts, std::string& error);
  // Parses a model file's text; `file` is used in messages.
  static std::shared_ptr<const Model> parse(const std::string& name, const std::string& text,
                                            const std::string& file, std::string& error);

  const std::string& name() const { return name_; }
  const std::vector<Part>& parts() const { return parts_; }
  const std::vector<Vertex>& vertices() const { return vertices_; }
  int triangleCount() const { return static_cast<int>(vertices_.size() / 3); }
  Vector3 boundsMin() const { return min_; }
  Vector3 boundsMax() const { return max_; }

 private:
  Model() = default;
  std::string name_;
  std::vector<Part> parts_;
  std::vector<Vertex> vertices_;
  Vector3 min_, max_;
};

}  // namespace kestrel
