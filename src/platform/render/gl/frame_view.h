#pragma once
// What the 3D passes need of the camera for one frame.
//
// Handedness: the world and view spaces are left-handed (x right, y up, z
// forward). GL's classic eye space is right-handed (looking down -z), but its
// clip space is not tied to either: Matrix4x4::perspective maps view z in
// [near, far] straight to depth [-1, 1] with w = +z, which is the usual GL
// frustum applied after a z flip (diag(1, 1, -1)). The flip is folded into
// that matrix, so no extra scale is needed here; what it changes is winding:
// triangles wound with cross(b - a, c - a) pointing out show clockwise on
// screen, hence glFrontFace(GL_CW).

#include "platform/math/matrix4x4.h"
#include "platform/math/vector3.h"

namespace kestrel {

class Camera;

struct FrameView {
  Matrix4x4 view = Matrix4x4::identity();
  Matrix4x4 viewProj = Matrix4x4::identity();
  Matrix4x4 invViewProj = Matrix4x4::identity();
  Vector3 position;
  Vector3 right{1, 0, 0}, up{0, 1, 0};
  float tanHalfX = 1, tanHalfY = 1;  // of the half field of view on each axis
  float farPlane = 1000;

  // From the camera (null: at the origin looking along +z) for a viewport of that aspect.
  static FrameView of(const Camera* camera, float aspect);
  // False when a sphere is wholly outside the view volume (the near plane is not tested).
  bool sees(Vector3 centre, float radius) const;
};

}  // namespace kestrel
