/*
 * Serves materials by name from a catalog filled from one JSON list. Material::load rereads the
 * list when the content folder has changed, and otherwise only looks in the map. readCatalog
 * passes each entry to readMaterial, which checks the fields and builds the object through
 * Material::make; an entry with a problem is logged and left out.
 */
#include "platform/render/material.h"

#include <map>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/render/json_read.h"

namespace kestrel {
namespace {

using render_json::json;

constexpr const char* kMaterialList = "materials/materials.json";

struct Catalog {
  std::filesystem::path dir;
  bool loaded = false;
  std::map<std::string, std::shared_ptr<const Material>, std::less<>> materials;
};

Catalog& catalog() {
  static Catalog c;
  return c;
}

// Returns the first problem found, worded to follow the material's name, and sets out only when
// every field is usable.
std::string readMaterial(const std::string& name, const json& entry, std::shared_ptr<const Material>& out) {
  if (!entry.is_object()) return "is not an object";
  // Checked up front because the loop below sees only the fields that are present.
  if (!entry.contains("color")) return "has no color";
  Color color;
  Material::Mode mode = Material::Mode::Tint;
  float shininess = 0;
  for (const auto& [key, value] : entry.items()) {
    std::string problem;
    if (key == "color") {
      problem = render_json::readColor(value, "color", color);
    } else if (key == "mode") {
      if (value == "tint")
        mode = Material::Mode::Tint;
      else if (value == "replace")
        mode = Material::Mode::Replace;
      else
        problem = "mode must be \"tint\" or \"replace\", got " + value.dump();
    } else if (key == "shininess") {
      problem = render_json::readNumber(value, "shininess", 0, 1, shininess);
    } else {
      problem = "has an unknown field '" + key + "' (known: color, mode, shininess)";
    }
    if (!problem.empty()) return problem;
  }
  out = Material::make(name, color, mode, shininess);
  return {};
}

void readCatalog(Catalog& c) {
  c.dir = Content::dir();
  // Set before the file is read, so a missing or broken list is logged once and not reread on each
  // load; only a change of folder triggers another try.
  c.loaded = true;
  // Drops just the catalog's references; materials that callers still hold stay alive through
  // their shared_ptr.
  c.materials.clear();
  std::filesystem::path file = c.dir / kMaterialList;
  std::string error;
  json doc = render_json::readFile(file, error);
  if (doc.is_discarded()) {
    Log::error("Materials: " + file.string() + " " + error + "; no materials loaded");
    return;
  }
  // An iterator is taken only from an object; for any other document, the test below stops before
  // it is dereferenced.
  auto list = doc.is_object() ? doc.find("materials") : doc.end();
  if (!doc.is_object() || list == doc.end() || !list->is_object()) {
    Log::error("Materials: " + file.string() + " needs an object \"materials\"; no materials loaded");
    return;
  }
  for (const auto& [name, entry] : list->items()) {
    std::shared_ptr<const Material> m;
    std::string problem = readMaterial(name, entry, m);
    if (!problem.empty()) {
      Log::error("Materials: " + file.string() + ": material '" + name + "' " + problem + "; skipped");
      continue;
    }
    c.materials.emplace(name, std::move(m));
  }
}

}  // namespace

std::shared_ptr<const Material> Material::load(const std::string& name) {
  Catalog& c = catalog();
  // The flag covers the first call, when comparing the folders alone could not tell an unread
  // catalog from one read from an empty path.
  if (!c.loaded || c.dir != Content::dir()) readCatalog(c);
  auto it = c.materials.find(name);
  return it == c.materials.end() ? nullptr : it->second;
}

std::shared_ptr<const Material> Material::make(std::string name, Color color, Mode mode, float shininess) {
  // The constructor is private, so std::make_shared could not call it; new works here inside a
  // member.
  std::shared_ptr<Material> m(new Material());
  m->name_ = std::move(name);
  m->color_ = color;
  m->mode_ = mode;
  m->shininess_ = shininess;
  return m;
}

}  // namespace kestrel
