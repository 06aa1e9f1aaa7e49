#include "platform/render/model_mesh.h"

#include <cmath>

#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace kestrel::model_mesh {
namespace {

// Collects triangles of one convex part; faces each one away from the part's
// centre (the origin) and gives it its flat normal.
struct Builder {
  std::vector<Model::Vertex> tris;
  Color color;
  Vector3 centre;  // a point inside the part

  void tri(Vector3 a, Vector3 b, Vector3 c) {
    Vector3 n = cross(b - a, c - a);
    if (n.sqrMagnitude() < 1e-12f) return;  // a collapsed triangle (a cone's apex) adds nothing
    if (dot(n, (a + b + c) / 3.0f - centre) < 0) {
      std::swap(b, c);
      n = -n;
    }
    n = n.normalized();
    tris.push_back({a, n, color});
    tris.push_back({b, n, color});
    tris.push_back({c, n, color});
  }
  void quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    tri(a, b, c);
    tri(a, c, d);
  }
};

void box(Builder& b, Vector3 h) {
  Vector3 p[8];
  for (int i = 0; i < 8; ++i) p[i] = {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
  b.quad(p[0], p[1], p[3], p[2]);  // -z
  b.quad(p[4], p[5], p[7], p[6]);  // +z
  b.quad(p[0], p[2], p[6], p[4]);  // -x
  b.quad(p[1], p[3], p[7], p[5]);  // +x
  b.quad(p[0], p[1], p[5], p[4]);  // -y
  b.quad(p[2], p[3], p[7], p[6]);  // +y
}

void wedge(Builder& b, Vector3 h) {
  // Cross-section in y-z: bottom edge full depth, back edge full height, the slope between.
  Vector3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z};  // bottom back
  Vector3 fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z};    // bottom front
  Vector3 tl{-h.x, h.y, -h.z}, tr{h.x, h.y, -h.z};    // top back
  b.centre = {0, -h.y / 3, -h.z / 3};                 // the origin lies on the slope
  b.quad(bl, br, fr, fl);                             // bottom
  b.quad(bl, br, tr, tl);                             // back
  b.quad(tl, tr, fr, fl);                             // slope
  b.tri(bl, tl, fl);                                  // left side
  b.tri(br, tr, fr);                                  // right side
}

// Cylinder (topScale 1), cone (topScale 0), along y.
void round(Builder& b, Vector3 h, int segments, float topScale) {
  auto ring = [&](int i, float y, float s) {
    float a = 2 * mathf::kPi * static_cast<float>(i) / static_cast<float>(segments);
    return Vector3{std::cos(a) * h.x * s, y, std::sin(a) * h.z * s};
  };
  Vector3 top{0, h.y, 0}, bottom{0, -h.y, 0};
  for (int i = 0; i < segments; ++i) {
    Vector3 b0 = ring(i, -h.y, 1), b1 = ring(i + 1, -h.y, 1);
    Vector3 t0 = ring(i, h.y, topScale), t1 = ring(i + 1, h.y, topScale);
    b.tri(bottom, b0, b1);
    if (topScale > 0) {
      b.quad(b0, b1, t1, t0);
      b.tri(top, t0, t1);
    } else {
      b.tri(b0, b1, top);
    }
  }
}

void sphere(Builder& b, Vector3 h, int segments) {
  int rings = segments / 2 < 2 ? 2 : segments / 2;
  auto at = [&](int ring, int seg) {
    float v = mathf::kPi * static_cast<float>(ring) / static_cast<float>(rings);
    float u = 2 * mathf::kPi * static_cast<float>(seg) / static_cast<float>(segments);
    return Vector3{std::sin(v) * std::cos(u) * h.x, -std::cos(v) * h.y, std::sin(v) * std::sin(u) * h.z};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) b.quad(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s));
}

}  // namespace

void appendPart(const Model::Part& part, std::vector<Model::Vertex>& out) {
  Builder b;
  b.color = part.color;
  Vector3 h = part.size * 0.5f;
  switch (part.shape) {
    case Model::Shape::Box: box(b, h); break;
    case Model::Shape::Wedge: wedge(b, h); break;
    case Model::Shape::Cylinder: round(b, h, part.segments, 1); break;
    case Model::Shape::Cone: round(b, h, part.segments, 0); break;
    case Model::Shape::Sphere: sphere(b, h, part.segments); break;
  }
  Quaternion q = Quaternion::euler(part.rotation);
  for (Model::Vertex& v : b.tris) {
    v.position = q * v.position + part.position;
    v.normal = q * v.normal;
    out.push_back(v);
  }
}

}  // namespace kestrel::model_mesh
