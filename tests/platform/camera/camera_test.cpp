/*
 * Checks that the camera's conversions between viewport, screen and world agree with each other,
 * with its matrices and with plain trigonometry on the field of view. The tests place a camera off
 * the origin and rotated, send points or rays through it, and compare the results with the axes of
 * its Transform. The screen size is global state that feeds the aspect ratio, so the fixture sets
 * it before and after each test. The last two tests cover how the main camera is chosen and how a
 * scene file fills in the lens.
 */
#include "platform/camera/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/camera_components.h"
#include "platform/core/screen.h"
#include "platform/math/math_test_util.h"
#include "platform/math/mathf.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "support/world_fixture.h"

namespace kestrel::test {
namespace {

constexpr float kEps = 1e-4f;

class CameraTest : public WorldTest {
 protected:
  // One test changes the size to 800 by 600; setting it on both sides keeps that from leaking into
  // other tests, in this fixture or elsewhere.
  void SetUp() override { Screen::setSize(1280, 720); }
  void TearDown() override { Screen::setSize(1280, 720); }

  // A camera away from the origin and turned, so that a mix-up of frames shows.
  Camera& makeCamera(const std::string& name = "cam", const std::string& tag = "MainCamera") {
    GameObject& g = world.createObject(name);
    g.setTag(tag);
    g.transform().setPosition({3, 4, -5});
    g.transform().setEulerAngles({20, 35, 10});
    return g.addComponent<Camera>();
  }
};

TEST_F(CameraTest, CentreRayIsTheForwardAxis) {
  Camera& cam = makeCamera();
  Ray r = cam.viewportPointToRay({0.5f, 0.5f, 0});
  EXPECT_THAT(r.origin, ApproxEq(cam.transform().position(), kEps));
  EXPECT_THAT(r.direction, ApproxEq(cam.transform().forward(), kEps));
  // Pixel (640, 360) is the middle of the 1280 by 720 screen, so it must give the same ray as
  // viewport (0.5, 0.5).
  Ray s = cam.screenPointToRay({640, 360, 0});
  EXPECT_THAT(s.direction, ApproxEq(cam.transform().forward(), kEps));
}

TEST_F(CameraTest, EdgeRaysFollowTheFieldOfViewAndAspect) {
  Camera& cam = makeCamera();
  cam.fieldOfView = 50;
  const Transform& t = cam.transform();
  // The field of view is the full vertical angle, so the top edge lies 25 degrees off the axis.
  // The aspect scales the tangent and not the angle: 0.466 * 1.778 is 0.829, about 39.7 degrees to
  // the side edge, and the corners come to about 43.6.
  const float halfY = std::tan(25 * mathf::kDeg2Rad), halfX = halfY * 1280.0f / 720.0f;
  struct Case {
    Vector3 viewport;
    float degrees;    // angle from the forward axis
    float right, up;  // signs of the direction along the camera's axes
  };
  const Case cases[] = {
      {{0.5f, 1, 0}, 25, 0, 1},
      {{0.5f, 0, 0}, 25, 0, -1},
      {{1, 0.5f, 0}, std::atan(halfX) * mathf::kRad2Deg, 1, 0},
      {{0, 0.5f, 0}, std::atan(halfX) * mathf::kRad2Deg, -1, 0},
      {{1, 1, 0}, std::atan(std::hypot(halfX, halfY)) * mathf::kRad2Deg, 1, 1},
      {{0, 0, 0}, std::atan(std::hypot(halfX, halfY)) * mathf::kRad2Deg, -1, -1},
  };
  for (const Case& c : cases) {
    Vector3 d = cam.viewportPointToRay(c.viewport).direction;
    SCOPED_TRACE(::testing::PrintToString(c.viewport));
    EXPECT_NEAR(d.magnitude(), 1, kEps);
    EXPECT_NEAR(angle(t.forward(), d), c.degrees, 1e-2f);
    // Rounding leaves a tiny component where the exact answer is zero, so values under kEps count
    // as 0 before the sign is compared.
    auto side = [](float along) { return std::fabs(along) < kEps ? 0.0f : mathf::sign(along); };
    EXPECT_EQ(side(dot(d, t.right())), c.right);
    EXPECT_EQ(side(dot(d, t.up())), c.up);
  }
}

TEST_F(CameraTest, WorldToScreenOfPointsAheadAndBehind) {
  Camera& cam = makeCamera();
  const Transform& t = cam.transform();
  // The z of a screen point is its distance along the forward axis in world units, not a 0 to 1
  // depth: 40 units ahead gives 40.
  EXPECT_THAT(cam.worldToScreenPoint(t.position() + t.forward() * 40),
              ApproxEq(Vector3(640, 360, 40), 1e-2f));
  // Behind the camera z turns negative, which is how callers can tell such points apart; x and y
  // are left unchecked there.
  EXPECT_NEAR(cam.worldToScreenPoint(t.position() - t.forward() * 7).z, -7, kEps);
  // Up and right on the screen are up and right of the camera.
  Vector3 upRight = cam.worldToViewportPoint(t.position() + t.forward() * 10 + t.up() + t.right());
  EXPECT_GT(upRight.x, 0.5f);
  EXPECT_GT(upRight.y, 0.5f);
}

TEST_F(CameraTest, ScreenToWorldAndBackIsTheSamePixel) {
  Camera& cam = makeCamera();
  for (Vector3 px :
       {Vector3(0, 0, 1), Vector3(1280, 720, 25), Vector3(100, 600, 0.5f), Vector3(900, 50, 300)}) {
    Vector3 world = cam.screenToWorldPoint(px);
    // The tolerance is in pixels and wider than kEps, because the values run into the hundreds and
    // pass through two float conversions.
    EXPECT_THAT(cam.worldToScreenPoint(world), ApproxEq(px, 2e-2f));
    // The point lies on the ray through that pixel, px.z along the forward axis.
    Ray r = cam.screenPointToRay(px);
    EXPECT_NEAR(angle(r.direction, world - r.origin), 0, 1e-2f);
    // The ray direction has length 1, so away from the centre the distance along the ray is more
    // than px.z; only its part along forward equals it. The tolerance grows with depth, to about
    // 0.3 at 300.
    EXPECT_NEAR(dot(world - r.origin, cam.transform().forward()), px.z, 1e-3f * (1 + px.z));
  }
}

TEST_F(CameraTest, MatricesAgreeWithTheProjection) {
  Camera& cam = makeCamera();
  Screen::setSize(800, 600);
  EXPECT_FLOAT_EQ(cam.aspect(), 800.0f / 600.0f);
  const Transform& t = cam.transform();
  Matrix4x4 view = cam.worldToCameraMatrix();
  EXPECT_THAT(view.multiplyPoint3x4(t.position()), ApproxEq(Vector3::zero(), kEps));
  // Two units ahead and one up becomes (0, 1, 2), so in this camera space forward is +z.
  EXPECT_THAT(view.multiplyPoint3x4(t.position() + t.forward() * 2 + t.up()),
              ApproxEq(Vector3(0, 1, 2), kEps));

  Vector3 p = cam.viewportToWorldPoint({0.2f, 0.7f, 30});
  Vector3 ndc = (cam.projectionMatrix() * view).multiplyPoint(p);
  // Clip space runs from -1 to 1 and the viewport from 0 to 1, so a viewport x of 0.2 corresponds
  // to -0.6 before this mapping.
  EXPECT_NEAR(ndc.x * 0.5f + 0.5f, 0.2f, kEps);
  EXPECT_NEAR(ndc.y * 0.5f + 0.5f, 0.7f, kEps);
  cam.fieldOfView = 0;  // clamped: neither a throw nor a NaN
  cam.farClipPlane = -1;
  // p was computed with the valid lens; only the projection is taken again with the bad field of
  // view and far plane.
  EXPECT_TRUE(mathf::isFinite(cam.projectionMatrix().multiplyPoint(view.multiplyPoint3x4(p))));
}

// Order follows the time of enabling, not of creation, and both a disabled camera and one on an
// inactive object are passed over.
TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& untagged = makeCamera("side", "Untagged");
  Camera& disabled = makeCamera("off");
  disabled.setEnabled(false);
  Camera& inactive = makeCamera("hidden");
  inactive.gameObject().setActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& main = makeCamera("main");
  EXPECT_EQ(Camera::main(), &main);
  disabled.setEnabled(true);
  EXPECT_EQ(Camera::main(), &main);  // enabled later comes later
  world.destroy(main.gameObject());
  // No frame has run since destroy(), so a camera marked for destruction drops out at once, before
  // the sweep.
  EXPECT_EQ(Camera::main(), &disabled);
  // Tags are read when asked: the retagged camera was enabled first.
  untagged.gameObject().setTag("MainCamera");
  EXPECT_EQ(Camera::main(), &untagged);
}

TEST_F(CameraTest, SceneFilesSetTheLens) {
  ComponentRegistry registry;
  registerCameraComponents(registry);
  SceneLoader loader(KESTREL_CONTENT_DIR, registry);
  SceneLoadResult r = loader.loadText(world, R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
      "components": [{"type": "Camera", "fields": {"fieldOfView": 40, "nearClipPlane": 1, "farClipPlane": 500}}]}]})",
                                      "test.json");
  ASSERT_TRUE(r.ok);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam->gameObject().name(), "Main Camera");
  EXPECT_EQ(cam->fieldOfView, 40);
  // Near 1 and far 500 are checked through the matrix, which also shows that the projection is
  // built from the loaded fields.
  EXPECT_EQ(cam->projectionMatrix(), Matrix4x4::perspective(40, cam->aspect(), 1, 500));
}

}  // namespace
}  // namespace kestrel::test
