/*
 * Checks that models load from content, that each basic shape is built as a closed solid, and that
 * faulty files give a clear error and no model. Geometry is judged by one number, the signed
 * volume of the triangle list, instead of by single vertices. Model::make builds from parts in
 * memory, Model::parse from text, and Model::load by name from the content folder. The last test
 * points that folder at a temporary one and must set it back.
 */
#include "platform/render/model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/math/mathf.h"

namespace kestrel {
namespace {

// Volume by the divergence theorem: positive and equal to the shape's volume
// only if the mesh is closed and every triangle faces outwards.
float signedVolume(const Model& m) {
  float v = 0;
  const auto& t = m.vertices();
  for (size_t i = 0; i + 2 < t.size(); i += 3)
    v += dot(t[i].position, cross(t[i + 1].position, t[i + 2].position));
  // Each triangle forms a tetrahedron with the origin, and the product gives six times its signed
  // volume: corners (1,0,0), (0,1,0), (0,0,1) sum to 1, so 1/6. Tetrahedra outside the solid
  // cancel out, so the mesh may lie anywhere.
  return v / 6;
}

TEST(ModelTest, EveryContentModelLoadsWithTrianglesAndNoErrors) {
  Content::setDir(KESTREL_CONTENT_DIR);
  LogCapture log;
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(KESTREL_CONTENT_DIR) / "models")) {
    if (entry.path().extension() != ".json") continue;
    ++files;
    // A model's name is its file name without folder and extension.
    std::string name = entry.path().stem().string();
    auto model = Model::load(name);
    ASSERT_TRUE(model) << name;
    EXPECT_GT(model->triangleCount(), 0) << name;
    // No expected volume is known for a content file, so only the sign is checked.
    EXPECT_GT(signedVolume(*model), 0) << name << " has inward-facing triangles";
  }
  // Without this, a folder with no models would pass, as the loop would check nothing.
  EXPECT_GT(files, 0);
  EXPECT_EQ(log.errors(), 0);
  EXPECT_EQ(Model::load("heli_gunship"), Model::load("heli_gunship")) << "loaded once and kept";
}

// Each shape, one part, its mesh volume against the solid's (round shapes
// are polygons of `segments` sides, spheres more coarsely still).
TEST(ModelTest, ShapesAreClosedOutwardFacingSolidsOfTheirSize) {
  const float a = 2, b = 3, c = 4;                                  // size
  // About 3.121 against 3.142 for the full circle. The round shapes scale it by their half widths,
  // here 1 and 2.
  const float polygon = 0.5f * 32 * std::sin(2 * mathf::kPi / 32);  // area of the 32-gon in a unit circle
  // Tolerances are fractions of the volume: the box must be 24 within 0.024, while the sphere may
  // be off by 8 percent of 12.57, about 1.
  struct Case {
    Model::Shape shape;
    float volume;
    float tolerance;
  } cases[] = {
      {Model::Shape::Box, a * b * c, 1e-3f},
      {Model::Shape::Wedge, a * b * c / 2, 1e-3f},
      {Model::Shape::Cylinder, polygon * (a / 2) * (c / 2) * b, 1e-3f},
      {Model::Shape::Cone, polygon * (a / 2) * (c / 2) * b / 3, 1e-3f},
      {Model::Shape::Sphere, 4.0f / 3 * mathf::kPi * (a / 2) * (b / 2) * (c / 2), 0.08f},
  };
  for (const Case& k : cases) {
    Model::Part part;
    part.shape = k.shape;
    part.size = {a, b, c};
    part.segments = 32;
    part.rotation = {30, 45, 10};  // turning and moving a part keeps its volume
    part.position = {5, -2, 1};
    std::string error;
    auto m = Model::make("shape", {part}, error);
    ASSERT_TRUE(m) << error;
    EXPECT_NEAR(signedVolume(*m), k.volume, k.volume * k.tolerance) << static_cast<int>(k.shape);
    // The part is stretched to 2 by 3 by 4, yet its normals must still have length 1.
    for (const auto& v : m->vertices()) EXPECT_NEAR(v.normal.magnitude(), 1, 1e-4f);
  }
}

// Builds a model text with n boxes. A comma goes before each part but the first, since JSON allows
// none at the end.
std::string manyParts(int n) {
  std::string text = R"({"parts": [)";
  for (int i = 0; i < n; ++i) text += std::string(i ? "," : "") + R"({"shape": "box"})";
  return text + "]}";
}

TEST(ModelTest, BrokenPartsAreErrorsNamingTheFileAndThePart) {
  // Parts count from 0, so the rotor, second in its list, is part 1. 1e309 is too large even for a
  // double and fails as JSON; 1e39 fits a double but not a float, whose limit is about 3.4e38, and
  // fails later as a size. 1025 parts are one over the limit.
  struct Case {
    std::string text;
    std::vector<std::string> mentions;
  } cases[] = {
      {R"({"parts": [{"shape": "box"}, {"name": "rotor", "shape": "disc"}]})",
       {"part 1 ('rotor')", "shape", "disc"}},
      {R"({"parts": [{"name": "hull", "shape": "box", "size": [1, 0, 1]}]})", {"part 0 ('hull')", "size"}},
      {R"({"parts": [{"shape": "box", "size": [1, 2]}]})", {"part 0", "size must be [x, y, z]"}},
      {R"({"parts": [{"shape": "cone", "colour": [1, 0, 0]}]})", {"part 0", "unknown field 'colour'"}},
      {R"({"parts": [{"shape": "cylinder", "segments": 2}]})", {"part 0", "segments"}},
      {R"({"parts": [{"size": [1, 1, 1]}]})", {"part 0", "has no shape"}},
      {R"({"parts": []})", {"has no parts"}},
      {R"({"part": []})", {"\"parts\""}},
      {R"({"parts": [)", {"not valid JSON"}},
      {R"({"parts": [{"shape": "box", "size": [1e309, 1, 1]}]})", {"not valid JSON (line 1", "1e309"}},
      {R"({"parts": [{"shape": "box", "size": [1e39, 1, 1]}]})", {"part 0", "size must hold three numbers"}},
      {std::string(300, '['), {"nests deeper than"}},
      {manyParts(1025), {"has 1025 parts; at most 1024"}},
  };
  for (const Case& k : cases) {
    std::string error;
    // The path is only passed for the error message; the model comes from the text.
    EXPECT_FALSE(Model::parse("broken", k.text, "models/broken.json", error)) << k.text;
    EXPECT_NE(error.find("models/broken.json"), std::string::npos) << error;
    for (const auto& m : k.mentions) EXPECT_NE(error.find(m), std::string::npos) << error << " lacks " << m;
  }
}

TEST(ModelTest, LoadingABrokenFileLogsOneErrorAndGivesNoModel) {
  auto dir = std::filesystem::temp_directory_path() / ("kestrel_models_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "models");
  std::ofstream(dir / "models" / "bad.json")
      << R"({"parts": [{"name": "fin", "shape": "wedge", "size": "big"}]})";
  // Opening a FIFO for reading normally blocks until something opens it for writing, so a loader
  // that opened it before looking at its type would hang the test.
  ASSERT_EQ(::mkfifo((dir / "models" / "pipe.json").c_str(), 0600), 0);
  std::filesystem::create_directory(dir / "models" / "folder.json");
  Content::setDir(dir);
  LogCapture log;
  EXPECT_FALSE(Model::load("bad"));
  EXPECT_FALSE(Model::load("bad"));
  EXPECT_FALSE(Model::load("missing"));
  EXPECT_FALSE(Model::load("pipe"));  // must not wait for a writer
  EXPECT_FALSE(Model::load("folder"));
  // An ASSERT, because the lines below index entries 0 to 3. They come in the order of the first
  // lookups: bad, missing, pipe, folder.
  ASSERT_EQ(log.errors(), 4) << "one line per file, not per lookup";
  EXPECT_NE(log.lines()[0].text.find("bad.json"), std::string::npos) << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text.find("part 0 ('fin')"), std::string::npos) << log.lines()[0].text;
  EXPECT_NE(log.lines()[1].text.find("missing.json does not exist"), std::string::npos)
      << log.lines()[1].text;
  EXPECT_NE(log.lines()[2].text.find("pipe.json is a FIFO, not a regular file"), std::string::npos)
      << log.lines()[2].text;
  EXPECT_NE(log.lines()[3].text.find("folder.json is a folder"), std::string::npos) << log.lines()[3].text;
  // Later tests load from the real content, so the folder is set back before this one is deleted.
  Content::setDir(KESTREL_CONTENT_DIR);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrel
