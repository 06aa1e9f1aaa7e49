/*
 * Checks how a material changes the colour of a model's part, and how faulty entries in
 * materials.json are reported. Both tests choose the folder through the static Content::setDir
 * before loading by name, so the second one sets it back for whatever runs next.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/model_renderer.h"

namespace kestrel {
namespace {

TEST(MaterialTest, ModelRendererColoursFollowTheMaterialSwappedAtRunTime) {
  Content::setDir(KESTREL_CONTENT_DIR);
  World world;
  world.makeCurrent();
  auto& r = world.createObject("wreck").addComponent<ModelRenderer>();
  const Color part{0.4f, 0.6f, 0.2f};
  EXPECT_EQ(r.partColor(part), part) << "no material: the model's own colour";

  r.material = Asset<Material>(Material::make("Half", {0.5f, 1, 2}));
  // Made without a mode, the material multiplies channel by channel: 0.4 * 0.5 = 0.2, 0.6 * 1 =
  // 0.6, 0.2 * 2 = 0.4.
  EXPECT_EQ(r.partColor(part), Color(0.2f, 0.6f, 0.4f)) << "a tint multiplies";

  r.material = Asset<Material>::load("BlackMaterial");
  ASSERT_TRUE(r.material);
  EXPECT_EQ(r.material->mode(), Material::Mode::Replace);
  // This part proves the replacement; white alone would not, because a tint on white also gives
  // the material's colour.
  EXPECT_EQ(r.partColor(part), r.material->color()) << "the wreck look replaces every colour";
  EXPECT_EQ(r.partColor(Color::white()), r.material->color());
  EXPECT_LT(r.material->color().r, 0.2f);
}

TEST(MaterialTest, BadEntriesAreErrorsNamingFileMaterialAndFieldWhileTheRestLoad) {
  // The process id keeps test programs that run at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("kestrel_materials_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "materials");
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // loaded.
  std::ofstream(dir / "materials" / "materials.json") << R"({"materials": {
    "Good": {"color": [0.1, 0.2, 0.3], "shininess": 0.5},
    "NoColour": {"mode": "tint"},
    "BadMode": {"color": [1, 1, 1], "mode": "glow"},
    "Shiny": {"color": [1, 1, 1], "shininess": 3}}})";
  Content::setDir(dir);
  LogCapture log;
  auto good = Material::load("Good");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->color(), Color(0.1f, 0.2f, 0.3f));
  EXPECT_FLOAT_EQ(good->shininess(), 0.5f);
  EXPECT_EQ(good->mode(), Material::Mode::Tint);
  struct Case {
    const char* name;
    const char* field;
  } cases[] = {{"NoColour", "color"}, {"BadMode", "mode"}, {"Shiny", "shininess"}};
  // One lookup of the good entry already reports the three bad ones, before they are asked for.
  ASSERT_EQ(log.errors(), 3);
  for (const Case& k : cases) {
    EXPECT_FALSE(Material::load(k.name)) << k.name;
    bool named = false;
    // A single line must hold the quoted name, the field and the file; pieces spread over several
    // lines do not count.
    for (const auto& line : log.lines())
      named |= line.text.find(std::string("'") + k.name + "'") != std::string::npos &&
               line.text.find(k.field) != std::string::npos &&
               line.text.find("materials.json") != std::string::npos;
    EXPECT_TRUE(named) << k.name;
  }
  Content::setDir(KESTREL_CONTENT_DIR);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestrel
