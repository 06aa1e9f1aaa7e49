// Level files, template files and UI files, each read by the scene loader as
// a real scene names it, with every component class the game registers. The
// first byte picks the kind. The loader reads them from a content folder, so
// the input is written into a copy of content/ where the shipped files'
// includes still resolve.
#include <nlohmann/json.hpp>

#include "fuzz_main.h"
#include "game/game_components.h"
#include "platform/core/world.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_loader.h"
#include "scratch_dir.h"

namespace {

// Scenes that place the input: a level under an object, a template file's
// templates each copied once, a UI file under a canvas.
std::string levelScene() { return R"({"objects": [{"name": "Level", "level": "levels/fuzz.json"}]})"; }

std::string templateScene(std::string_view bytes) {
  nlohmann::json objects = nlohmann::json::array();
  const nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
  if (doc.is_object() && doc.contains("templates") && doc["templates"].is_array())
    for (const nlohmann::json& t : doc["templates"])
      if (t.is_object() && t.contains("name") && t["name"].is_string() && objects.size() < 8)
        objects.push_back({{"name", "Copy"}, {"instance", t["name"]}});
  return nlohmann::json{{"include", {"templates/fuzz.json"}}, {"objects", objects}}.dump();
}

std::string uiScene() {
  return R"({"objects": [{"name": "Canvas", "ui": ["ui/fuzz.json"], "components": [
    {"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}]}]})";
}

}  // namespace

void fuzzOne(std::string_view bytes) {
  using namespace kestrel;
  namespace fs = std::filesystem;
  static const fs::path content = [] {
    const fs::path dir = fuzzing::scratchDir() / "content";
    fs::copy(KESTREL_CONTENT_DIR, dir, fs::copy_options::recursive);
    return dir;
  }();
  static ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry;
    registerGameComponents(*r);
    return r;
  }();
  static SceneLoader loader(content, *registry);
  if (bytes.empty()) return;
  const std::string_view text = bytes.substr(1);
  std::string scene;
  switch (static_cast<unsigned char>(bytes[0]) % 3) {
    case 0:
      fuzzing::writeFile(content / "levels" / "fuzz.json", text);
      scene = levelScene();
      break;
    case 1:
      fuzzing::writeFile(content / "templates" / "fuzz.json", text);
      scene = templateScene(text);
      break;
    case 2:
      fuzzing::writeFile(content / "ui" / "fuzz.json", text);
      scene = uiScene();
      break;
  }
  World world;
  loader.loadText(world, scene, "fuzz-scene.json");
  // What loads must also survive its first frames.
  for (int i = 0; i < 2; ++i) world.frame(1.0f / 60);
}
