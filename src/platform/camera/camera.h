#pragma once
// Camera: a perspective view from its object, looking along the object's +z
// (x right, y up). Viewport coordinates run 0..1 from the bottom-left corner
// of the screen; screen coordinates are pixels from the same corner; the z of
// a projected point is its distance along the camera's forward axis
// (negative behind the camera).
//
// Lens values out of range are clamped where they are used (the field of
// view to 1e-3..179 degrees, the near plane to at least 1e-4, the far plane
// beyond the near one), so a bad scene value never makes a degenerate matrix.

#include "platform/camera/ray.h"
#include "platform/core/component.h"
#include "platform/math/matrix4x4.h"

namespace kestrel {

class Camera : public Component {
  KESTREL_COMPONENT(Camera)
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;

  // The first enabled camera on an active object tagged "MainCamera" in the
  // current world (in the order they were enabled), else null.
  static Camera* main();

  float aspect() const;  // screen width / height

  Ray viewportPointToRay(Vector3 viewport) const;  // z is ignored
  Ray screenPointToRay(Vector3 pixels) const;
  Vector3 worldToViewportPoint(Vector3 world) const;
  Vector3 worldToScreenPoint(Vector3 world) const;
  // z is the distance along the forward axis at which to place the point.
  Vector3 viewportToWorldPoint(Vector3 viewport) const;
  Vector3 screenToWorldPoint(Vector3 pixels) const;

  // World to view space (camera at the origin, looking along +z), without scale.
  Matrix4x4 worldToCameraMatrix() const;
  // View to clip space (see Matrix4x4::perspective).
  Matrix4x4 projectionMatrix() const;

  void OnEnable();
  void OnDisable();

  static void describe(TypeBuilder<Camera>& b);

 private:
  // Half the extent of the view at distance 1: tan of half the field of view, per axis.
  Vector2 halfExtent() const;
  Vector3 viewportToView(Vector3 viewport) const;
};

}  // namespace kestrel
