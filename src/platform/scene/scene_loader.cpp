/*
 * Turns scene JSON into objects in a World. installSceneFiles reads the build list once and gives
 * the world a callback from scene index to file; the callback runs loadFile, which reads the text
 * and hands it to loadText. There it is parsed, and a SceneBuilder made for that one load builds
 * the objects and gathers the errors.
 */
#include "platform/scene/scene_loader.h"

#include <nlohmann/json.hpp>

#include "platform/core/file_read.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/runner/one_line.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_values.h"

namespace kestrel {

namespace fs = std::filesystem;
using json = nlohmann::json;
using scene::describe;

namespace {

bool readFile(const fs::path& path, std::string& text, std::string& why) {
  return readRegularFile(path, kMaxContentFileBytes, text, why) == FileReadResult::Ok;
}

}  // namespace

SceneLoader::SceneLoader(fs::path contentDir, const ComponentRegistry& registry)
    : contentDir_(std::move(contentDir)), registry_(registry) {}

bool SceneLoader::readBuildList(std::vector<std::string>& files, std::string& error) const {
  fs::path p = contentDir_ / "scenes" / "build.json";
  std::string text, why;
  if (!readFile(p, text, why)) {
    error = "scenes/build.json " + why;
    return false;
  }
  json doc;
  if (!parseJson(text, doc, why)) {
    error = "scenes/build.json " + why;
    return false;
  }
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    error = "scenes/build.json: expected {\"scenes\": [\"file.json\", ...]}";
    return false;
  }
  // Names are checked one by one as they are added, so after a false return the list may hold the
  // first few; use it on true alone.
  files.clear();
  for (const auto& s : doc["scenes"]) {
    if (!s.is_string()) {
      error = "scenes/build.json: scenes: expected file names, got " + describe(s);
      return false;
    }
    files.push_back(s.get<std::string>());
  }
  return true;
}

SceneLoadResult SceneLoader::loadFile(World& world, const fs::path& file) const {
  fs::path full = file.is_absolute() ? file : contentDir_ / file;
  std::string text, why;
  if (!readFile(full, text, why)) {
    SceneLoadResult r;
    r.ok = false;
    r.errors.push_back(asOneLine(file.generic_string() + " " + why));
    Log::error(r.errors.back());
    return r;
  }
  return loadText(world, text, file.generic_string());
}

SceneLoadResult SceneLoader::loadText(World& world, const std::string& text,
                                      const std::string& fileName) const {
  scene::SceneBuilder b(world, registry_, contentDir_);
  json doc;
  std::string why;
  if (!parseJson(text, doc, why)) {
    b.error(fileName, why);
    return b.result;
  }
  // Opened outside the try, so when buildScene throws, the batch is still open while the error is
  // recorded and closes as the function returns.
  World::CreationBatch batch(world);
  try {
    b.buildScene(doc, fileName);
  } catch (const std::exception& e) {
    // Every wrong value is meant to be an error line above; this is the net
    // under a case the checks missed, so that no file can end the game.
    b.error(fileName, std::string("could not be read to the end: ") + e.what());
  }
  return b.result;
}

bool installSceneFiles(World& world, const SceneLoader& loader) {
  std::vector<std::string> files;
  std::string error;
  if (!loader.readBuildList(files, error)) {
    Log::error(error);
    return false;
  }
  world.setSceneCount(static_cast<int>(files.size()));
  // The lambda copies the list but refers to the loader, which must therefore outlive this
  // callback. `index` must lie in 0..size-1, the count given just above. An entry "menu.json" is
  // loaded as scenes/menu.json under the content folder.
  world.setSceneBuilder([&loader, files](World& w, int index) {
    return loader.loadFile(w, fs::path("scenes") / files[index]).ok;
  });
  return true;
}

}  // namespace kestrel
