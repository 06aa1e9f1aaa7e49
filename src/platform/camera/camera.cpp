/*
 * Converts points between world, viewport and pixel coordinates, and builds the view and
 * projection matrices from the object's transform and the lens fields. The pixel methods divide or
 * multiply by the screen size and leave the rest to the viewport ones, which share halfExtent()
 * for the size of the view at distance 1. Enabled cameras sit in a per-world list that OnEnable
 * and OnDisable keep up to date and main() searches.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/math/mathf.h"

namespace kestrel {
namespace {

constexpr float kMinFov = 1e-3f, kMaxFov = 179.0f;
constexpr float kMinNear = 1e-4f;

// The enabled cameras of a world, so that Camera::main() does not walk every object.
class CameraList : public WorldService {
 public:
  using WorldService::WorldService;
  std::vector<Camera*> cameras;
};

float saneFov(float fov) { return std::isfinite(fov) ? mathf::clamp(fov, kMinFov, kMaxFov) : 60.0f; }
float saneNear(float near) { return std::isfinite(near) ? std::max(near, kMinNear) : 0.3f; }
// Expects a near plane that has been through saneNear. A far plane that is not finite or not
// clearly beyond it is replaced by one just past it: near 0.3 and far 0.2 give 0.3003 + 0.0001 =
// 0.3004.
float saneFar(float far, float near) {
  return std::isfinite(far) && far > near * 1.001f ? far : near * 1.001f + kMinNear;
}

}  // namespace

void Camera::describe(TypeBuilder<Camera>& b) {
  KESTREL_FIELD(b, fieldOfView).above(0).below(180);
  KESTREL_FIELD(b, nearClipPlane).above(0);
  KESTREL_FIELD(b, farClipPlane).above(0);
}

void Camera::OnEnable() { world().service<CameraList>().cameras.push_back(this); }
// Erasing keeps the order of the others, on which the choice in main() depends.
void Camera::OnDisable() { std::erase(world().service<CameraList>().cameras, this); }

Camera* Camera::main() {
  World* w = World::currentOrNull();
  if (!w) return nullptr;
  for (Camera* c : w->service<CameraList>().cameras)
    // A camera destroyed this frame leaves the list only when it is swept.
    if (c->isActiveAndEnabled() && c->gameObject().compareTag("MainCamera")) return c;
  return nullptr;
}

float Camera::aspect() const {
  return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

Vector2 Camera::halfExtent() const {
  float y = std::tan(saneFov(fieldOfView) * 0.5f * mathf::kDeg2Rad);
  return {y * aspect(), y};
}

Vector3 Camera::viewportToView(Vector3 v) const {
  // Maps 0..1 to -1..1, then scales by the half extent: x = 0.75 gives 0.5 * h.x. With z fixed at
  // 1, multiplying the result by a distance places the point at that depth.
  Vector2 h = halfExtent();
  return {(2 * v.x - 1) * h.x, (2 * v.y - 1) * h.y, 1};
}

Ray Camera::viewportPointToRay(Vector3 viewport) const {
  const Transform& t = transform();
  return {t.position(), (t.rotation() * viewportToView(viewport)).normalized()};
}

Ray Camera::screenPointToRay(Vector3 pixels) const {
  return viewportPointToRay({pixels.x / Screen::width(), pixels.y / Screen::height(), pixels.z});
}

Vector3 Camera::worldToViewportPoint(Vector3 world) const {
  const Transform& t = transform();
  Vector3 v = t.rotation().inverse() * (world - t.position());
  // v.z * h.x is half the view's width at the point's depth, so a point on the right edge gives
  // 0.5 + 0.5 = 1. Behind the camera v.z is negative and mirrors x and y, so check z before using
  // them.
  Vector2 h = halfExtent();
  // A point on the camera plane (z = 0) projects to infinity, as with any perspective.
  return {0.5f + 0.5f * v.x / (v.z * h.x), 0.5f + 0.5f * v.y / (v.z * h.y), v.z};
}

Vector3 Camera::worldToScreenPoint(Vector3 world) const {
  Vector3 v = worldToViewportPoint(world);
  return {v.x * Screen::width(), v.y * Screen::height(), v.z};
}

Vector3 Camera::viewportToWorldPoint(Vector3 viewport) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * (viewportToView(viewport) * viewport.z);
}

Vector3 Camera::screenToWorldPoint(Vector3 pixels) const {
  return viewportToWorldPoint({pixels.x / Screen::width(), pixels.y / Screen::height(), pixels.z});
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  Vector3 eye = t.position();
  return Matrix4x4::lookAt(eye, eye + t.forward(), t.up());
}

Matrix4x4 Camera::projectionMatrix() const {
  // The far plane is tested against the corrected near plane, not the raw field, so the two stay
  // in order.
  float near = saneNear(nearClipPlane);
  return Matrix4x4::perspective(saneFov(fieldOfView), aspect(), near, saneFar(farClipPlane, near));
}

}  // namespace kestrel
