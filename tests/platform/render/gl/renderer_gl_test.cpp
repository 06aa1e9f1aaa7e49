// The renderer on a real GL context from SDL's offscreen driver (Mesa's
// software rasteriser through EGL); skipped where no context can be made.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/content.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/environment.h"
#include "platform/render/gl/renderer.h"
#include "platform/render/gl/scene_meshes.h"
#include "platform/render/model_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/terrain.h"
#include "support/gl_context.h"

namespace kestrel {
namespace {

// Small scenes are drawn into a 320 by 180 offscreen window and judged by the pixels read back and
// by the renderer's draw call and triangle counts. SetUp builds the shared scene of camera, sky
// and green ground; a test adds objects, calls draw, then looks at pixels through at and
// countRows. Each draw refills pixels, so a baseline has to be copied out before the next one. The
// terrain mesh test stands apart: it checks the generated vertices without the fixture or a GL
// context.
constexpr int kWidth = 320, kHeight = 180;

// One context for the whole program: the GL driver stays loaded until exit,
// so the leak checker does not count its caches.
const test::GlContext& context() { return test::offscreenGlContext(kWidth, kHeight); }

struct Rgb {
  int r, g, b;
};

class RendererGlTest : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT in here keeps the test body from running, so tests use renderer
  // without checking it.
  void SetUp() override {
    if (!context().window) GTEST_SKIP() << context().why;
    // GL calls act on the context current on this thread, so this has to come before the renderer
    // is initialised.
    SDL_GL_MakeCurrent(context().window, context().gl);
    Content::setDir(KESTREL_CONTENT_DIR);
    Screen::setSize(kWidth, kHeight);
    world.makeCurrent();
    renderer = std::make_unique<Renderer>();
    std::string error;
    ASSERT_TRUE(renderer->init(error)) << error;
    renderer->resize(kWidth, kHeight);

    auto& cam = world.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>().farClipPlane = 3000;
    // From 8 up and 25 back, the view drops 6 units over 25, about 13 degrees, which puts the
    // horizon above the middle of the frame.
    cam.transform().setPosition({0, 8, -25});
    cam.transform().lookAt(Vector3{0, 2, 0});
    env = &world.createObject("Environment").addComponent<Environment>();
    // Sky and ground colours are far apart so that the strongest channel tells them: blue for sky,
    // green for ground, leaving red to the model. Red also shows the sky's gradient best, going
    // from 0.1 at the top to 0.45 at the horizon.
    env->skyTopColor = {0.1f, 0.2f, 0.9f};
    env->skyHorizonColor = {0.45f, 0.55f, 0.95f};
    auto& terrain = world.createObject("Terrain").addComponent<Terrain>();
    terrain.size = 1200;
    terrain.resolution = 48;
    // Shore and grass share one green, so the ground test need not know where the shore lies.
    terrain.shoreColor = terrain.grassColor = {0.2f, 0.75f, 0.15f};
  }

  // Nothing takes a unit out again, so they add up within a test.
  ModelRenderer& unit(const char* model, Vector3 at) {
    auto& r = world.createObject(model).addComponent<ModelRenderer>();
    r.model = Asset<Model>::load(model);
    r.transform().setPosition(at);
    return r;
  }

  // The size checks protect at, which assumes rows of kWidth pixels. A failed ASSERT returns from
  // draw only; the calling test runs on.
  void draw() {
    renderer->renderFrame(world);
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(pixels, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }
  // Row 0 is the top one and a pixel takes four bytes: at(2, 1) starts at byte (320 + 2) * 4 =
  // 1288. Nothing checks the range, so x must stay below 320 and y below 180.
  Rgb at(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // Counts pixels, not rows, from row y0 up to but not including y1. If all of 20 rows match, the
  // result is 20 * 320 = 6400.
  template <class Pred>
  int countRows(int y0, int y1, Pred pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kWidth; ++x) n += pred(at(x, y));
    return n;
  }

  // Members are destroyed from the bottom up, so the renderer goes before the world it drew, and
  // the log capture outlives both.
  LogCapture log;
  World world;
  Environment* env = nullptr;
  std::unique_ptr<Renderer> renderer;
  std::vector<uint8_t> pixels;
};

TEST_F(RendererGlTest, SkyAboveGroundBelowAndTheModelInTheMiddle) {
  auto& tank = unit("tank", {0, 0, 0});
  tank.material = Asset<Material>(Material::make("Red", {0.9f, 0.05f, 0.05f}, Material::Mode::Replace));
  draw();
  // KESTREL_RENDER_TEST_PNG=file keeps this frame for a look.
  if (const char* keep = std::getenv("KESTREL_RENDER_TEST_PNG")) {
    std::string error;
    EXPECT_TRUE(savePng(keep, pixels, kWidth, kHeight, error)) << error;
  }
  const int rows = 20 * kWidth;
  auto sky = [](Rgb c) { return c.b > 150 && c.b > c.r + 40 && c.b > c.g + 20; };
  auto ground = [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; };
  // A ratio instead of a fixed lead, so shaded parts of the tank count too: (90, 20, 20) passes,
  // (90, 40, 40) does not.
  auto red = [](Rgb c) { return c.r > 60 && c.r > 3 * c.g && c.r > 3 * c.b; };
  EXPECT_EQ(countRows(0, 20, sky), rows) << "top rows are sky";
  EXPECT_EQ(countRows(kHeight - 20, kHeight, ground), rows) << "bottom rows are ground";
  int tankPixels = countRows(kHeight / 3, kHeight, red);
  EXPECT_GT(tankPixels, 200) << "the tank, drawn in its material's colour";
  // The sky darkens towards the top colour as the view rises.
  EXPECT_LT(at(kWidth / 2, 0).r, at(kWidth / 2, 30).r);

  // Swapping the material at run time changes the next frame.
  tank.material = {};
  draw();
  EXPECT_LT(countRows(kHeight / 3, kHeight, red), tankPixels / 10);
  EXPECT_EQ(log.errors(), 0);

  std::string path = (std::filesystem::temp_directory_path() / "kestrel_render_test.png").string(), error;
  ASSERT_TRUE(savePng(path, pixels, kWidth, kHeight, error)) << error;
  char signature[4] = {};
  std::ifstream(path, std::ios::binary).read(signature, 4);
  // A PNG file starts with the byte 0x89 followed by these three letters, hence the offset of 1.
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  std::filesystem::remove(path);
  EXPECT_FALSE(savePng(path, pixels, kWidth + 1, kHeight, error)) << "size does not match the pixels";
}

TEST_F(RendererGlTest, HundredsOfOneModelCostOneDrawCall) {
  unit("truck", {0, 0, 0});
  draw();
  // Taken with one truck already in the scene, so the baseline includes the model's own call and
  // the 299 trucks added next must not raise it.
  const int oneUnit = renderer->stats().drawCalls;
  const int oneUnitTriangles = renderer->stats().triangles;
  // Number 0 is the truck at the origin. The others fill a grid of 20 columns, 6 apart from x =
  // -57 to 57, with rows 9 apart: i = 25 lands at x = 5 * 6 - 57 = -27, z = 9.
  for (int i = 1; i < 300; ++i)
    unit("truck", {static_cast<float>(i % 20) * 6 - 57, 0, static_cast<float>(i / 20) * 9});
  draw();
  EXPECT_EQ(renderer->stats().drawCalls, oneUnit) << "all instances of a model in one call";
  const int truck = Model::load("truck")->triangleCount();
  // Of the 299 added trucks 250 must be counted; the slack leaves room for those outside the view.
  EXPECT_GE(renderer->stats().triangles, oneUnitTriangles + 250 * truck) << "most of them in view";
  EXPECT_LT(renderer->stats().drawCalls, 12);
  EXPECT_GT(renderer->stats().cpuMs, 0);
}

TEST_F(RendererGlTest, ParticlesDrawInOneBatchPerBlendMode) {
  draw();
  const int empty = renderer->stats().drawCalls;
  const std::vector<uint8_t> before = pixels;
  // Speed 0 keeps the particles at their emitter, and the two emitters stand 8 apart, so the pixel
  // at each centre shows one effect. No simulate call comes between play and draw: the burst has
  // to show without time being stepped here.
  struct Case {
    const char* fx;
    Vector3 at;
  } cases[] = {
      {R"({"burst": 150, "lifetime": 5, "speed": 0, "size": 3, "color": [0.2, 0.2, 0.2, 0.8]})", {-4, 3, 0}},
      {R"({"burst": 80, "lifetime": 5, "speed": 0, "size": 3, "color": [1, 0.5, 0.1, 1],
                    "blend": "additive"})",
       {4, 3, 0}}};
  for (const Case& k : cases) {
    std::string error;
    auto& e = world.createObject("fx").addComponent<ParticleEmitter>();
    e.effect = Asset<ParticleEffect>(ParticleEffect::parse("fx", k.fx, "fx", error));
    ASSERT_TRUE(e.effect) << error;
    e.transform().setPosition(k.at);
    e.play();
  }
  draw();
  EXPECT_EQ(renderer->stats().drawCalls, empty + 2) << "one for smoke, one for fire";
  // Smoke darkens where it stands, fire brightens and reddens.
  auto luma = [](Rgb c) { return c.r + c.g + c.b; };
  // Image rows count from the top, so y is flipped: p.y = 0 becomes row 179. The camera does not
  // move between the two frames, so one projection fits both images.
  auto pixelOf = [&](Vector3 world, const std::vector<uint8_t>& image) {
    Vector3 p = Camera::main()->worldToScreenPoint(world);  // from the bottom-left corner
    int x = static_cast<int>(p.x), y = kHeight - 1 - static_cast<int>(p.y);
    const uint8_t* q = &image[(static_cast<size_t>(y) * kWidth + x) * 4];
    return Rgb{q[0], q[1], q[2]};
  };
  Rgb smokeBefore = pixelOf(cases[0].at, before), smoke = pixelOf(cases[0].at, pixels);
  Rgb fireBefore = pixelOf(cases[1].at, before), fire = pixelOf(cases[1].at, pixels);
  // luma is a sum of three channels, 0 to 765, so the margin of 60 is about 8 percent of the
  // range.
  EXPECT_LT(luma(smoke), luma(smokeBefore) - 60);
  EXPECT_GT(fire.r, fireBefore.r + 60);
  EXPECT_GT(luma(fire), luma(fireBefore) + 60);
}

TEST_F(RendererGlTest, ShadowCastersDarkenTheGroundBelowUntilHighUp) {
  // The camera looks down past a hovering tank at the ground point under it.
  const Vector3 ground{0, 0, 0};
  draw();
  Vector3 p = Camera::main()->worldToScreenPoint(ground);
  const int x = static_cast<int>(p.x), y = kHeight - 1 - static_cast<int>(p.y);
  auto luma = [](Rgb c) { return c.r + c.g + c.b; };
  const int bare = luma(at(x, y));
  auto& tank = unit("tank", ground);
  struct Case {
    float height;
    bool castShadow;
    bool darker;
  } cases[] = {{4, true, true}, {4, false, false}, {60, true, false}};
  // The second case tells shadow from tank: at the same height but casting none, the pixel must
  // return to within 3 of the bare ground, so the tank itself does not cover it. The third lifts a
  // caster to 60, where no darkening may remain.
  for (const Case& k : cases) {
    tank.castShadow = k.castShadow;
    tank.transform().setPosition({ground.x, k.height, ground.z});
    draw();
    if (k.darker)
      EXPECT_LT(luma(at(x, y)), bare - 40) << k.height;
    else
      EXPECT_NEAR(luma(at(x, y)), bare, 3) << k.height << (k.castShadow ? "" : " (casts none)");
  }
}

TEST(TerrainMeshTest, BlocksCoverTheGridOnceAndHoldTheirVertices) {
  struct Case {
    int resolution, chunkCells;
  } cases[] = {{1, 16}, {15, 16}, {16, 16}, {17, 16}, {48, 16}, {10, 3}, {8, 0}};
  for (const Case& k : cases) {
    World world;
    auto& terrain = world.createObject("Terrain").addComponent<Terrain>();
    terrain.resolution = k.resolution;
    const gl::TerrainMesh mesh = gl::terrainMesh(terrain, k.chunkCells);
    // Blocks per row are rounded up: 17 cells in blocks of 16 need (17 + 15) / 16 = 2. A
    // chunkCells of 0 counts as 1, so {8, 0} gives 8 per row and 64 blocks.
    const int side = std::max(1, k.chunkCells), rows = (k.resolution + side - 1) / side;
    ASSERT_EQ(mesh.chunksPerRow, rows) << k.resolution << "/" << k.chunkCells;
    ASSERT_EQ(mesh.chunks.size(), static_cast<size_t>(rows * rows));
    // Two triangles of three vertices for each cell, with no sharing: resolution 48 gives 48 * 48
    // * 6 = 13824.
    ASSERT_EQ(mesh.vertices.size(), static_cast<size_t>(k.resolution * k.resolution * 6));
    // Blocks that start where the last one ended, and together reach the vertex count, hold each
    // vertex exactly once.
    int next = 0;
    for (const gl::TerrainChunk& c : mesh.chunks) {
      EXPECT_EQ(c.first, next) << "blocks follow each other";
      EXPECT_GT(c.count, 0);
      next = c.first + c.count;
      // The sphere has to enclose its block, or a view test against it could drop ground that is
      // in sight; 1e-3 absorbs float rounding.
      for (int i = c.first; i < next; ++i)
        EXPECT_LE((mesh.vertices[static_cast<size_t>(i)].position - c.centre).magnitude(), c.radius + 1e-3f);
    }
    EXPECT_EQ(next, static_cast<int>(mesh.vertices.size()));
  }
}

TEST_F(RendererGlTest, TerrainOutOfViewIsNotDrawn) {
  draw();
  const int all = 48 * 48 * 2;  // the fixture's terrain
  const int facing = renderer->stats().triangles;
  EXPECT_LT(facing, all * 3 / 4) << "the ground behind the camera is skipped";
  // Looking straight up, no ground is in view at all; looking down at it, all of it.
  Transform& cam = Camera::main()->transform();
  cam.setPosition({0, 400, 0});
  // The target is one unit off the vertical because a view straight along the up axis leaves the
  // frame's roll undefined.
  cam.lookAt(Vector3{0, 500, 1});
  draw();
  EXPECT_LT(renderer->stats().triangles, all / 10);
  // Fog would tint the ground seen from 2500 up, so it is moved beyond that distance; the far
  // plane of 3000 still reaches the ground.
  env->fogStart = env->fogEnd = 5000;
  cam.setPosition({0, 2500, 0});
  cam.lookAt(Vector3{0, 0, 1});
  draw();
  EXPECT_GE(renderer->stats().triangles, all);
  auto ground = [](Rgb c) { return c.g > c.r + 30 && c.g > c.b + 30; };
  int centre = 0;  // the flat ground round the origin
  for (int y = kHeight / 2 - 5; y < kHeight / 2 + 5; ++y)
    for (int x = kWidth / 2 - 5; x < kWidth / 2 + 5; ++x) centre += ground(at(x, y));
  // The square sampled is 10 by 10, so each of its pixels must be green.
  EXPECT_EQ(centre, 100);
}

TEST_F(RendererGlTest, WithoutACameraOnlyTheSkyIsDrawn) {
  world.find("Main Camera")->setActive(false);
  unit("tank", {0, 0, 0});
  draw();
  // The single call is the sky; terrain and tank are both still in the world and must add none.
  EXPECT_EQ(renderer->stats().drawCalls, 1);
  auto skyish = [](Rgb c) { return c.b > c.r && c.b > c.g; };
  EXPECT_EQ(countRows(0, kHeight / 3, skyish), kHeight / 3 * kWidth);
}

}  // namespace
}  // namespace kestrel
