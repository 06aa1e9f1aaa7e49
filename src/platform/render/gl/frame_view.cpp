#include "platform/render/gl/frame_view.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/transform.h"
#include "platform/math/mathf.h"

namespace kestrel {

FrameView FrameView::of(const Camera* camera, float aspect) {
  FrameView v;
  float fov = 60, zNear = 0.3f, zFar = 1000;
  if (camera) {
    // The same clamps as Camera's own matrices, so a bad scene value cannot break the frame.
    fov = mathf::clamp(camera->fieldOfView, 1e-3f, 179.0f);
    zNear = std::max(camera->nearClipPlane, 1e-4f);
    zFar = std::max(camera->farClipPlane, zNear * 1.001f);
    v.view = camera->worldToCameraMatrix();
    const Transform& t = camera->transform();
    v.position = t.position();
    v.right = t.right();
    v.up = t.up();
  }
  aspect = aspect > 0 ? aspect : 1;
  v.viewProj = Matrix4x4::perspective(fov, aspect, zNear, zFar) * v.view;
  v.invViewProj = v.viewProj.inverse();
  v.tanHalfY = std::tan(fov * mathf::kDeg2Rad * 0.5f);
  v.tanHalfX = v.tanHalfY * aspect;
  v.farPlane = zFar;
  return v;
}

bool FrameView::sees(Vector3 centre, float radius) const {
  Vector3 p = view.multiplyPoint3x4(centre);
  if (p.z < -radius || p.z - radius > farPlane) return false;
  // Distance to each side plane through the eye: (|x| - z tan) / sqrt(1 + tan^2).
  if (std::fabs(p.x) - p.z * tanHalfX > radius * std::sqrt(1 + tanHalfX * tanHalfX)) return false;
  if (std::fabs(p.y) - p.z * tanHalfY > radius * std::sqrt(1 + tanHalfY * tanHalfY)) return false;
  return true;
}

}  // namespace kestrel
