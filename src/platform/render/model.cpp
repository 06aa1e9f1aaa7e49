/*
 * Builds models from JSON part lists and caches them by name. Model::load reads the file's text,
 * parse turns each entry into a Part, and make has model_mesh::appendPart add its triangles and
 * then computes the bounds. A problem in one part rejects the whole model, and the reason travels
 * back through error, gaining the part's label and the file's name on the way, until load logs it.
 */
#include "platform/render/model.h"

#include <map>
#include <utility>

#include "platform/core/content.h"
#include "platform/core/json_file.h"
#include "platform/core/log.h"
#include "platform/render/json_read.h"
#include "platform/render/model_mesh.h"

namespace kestrel {
namespace {

using render_json::json;

// A model is a handful of shapes; this bounds the vertices one file can make.
constexpr size_t kMaxParts = 1024;

// Indexes count from 0, as in the list: the third part, named wheel, is "part 2 ('wheel')", and
// without a name just "part 2".
std::string partLabel(size_t index, const std::string& name) {
  return "part " + std::to_string(index) + (name.empty() ? "" : " ('" + name + "')");
}

// Stops at the first problem, with the part half filled. nlohmann::json keeps an object's keys
// sorted, so "color" is read before "name" whatever the order in the file.
std::string readPart(const json& entry, Model::Part& part) {
  if (!entry.is_object()) return "is not an object";
  if (!entry.contains("shape")) return "has no shape";
  for (const auto& [key, value] : entry.items()) {
    std::string problem;
    if (key == "name") {
      if (!value.is_string())
        problem = "name must be a string";
      else
        part.name = value.get<std::string>();
    } else if (key == "shape") {
      static const std::pair<const char*, Model::Shape> kShapes[] = {{"box", Model::Shape::Box},
                                                                     {"cylinder", Model::Shape::Cylinder},
                                                                     {"cone", Model::Shape::Cone},
                                                                     {"wedge", Model::Shape::Wedge},
                                                                     {"sphere", Model::Shape::Sphere}};
      // Assumes failure first; a match in the table clears the message. A value that is not a
      // string equals no entry and so keeps it.
      problem = "shape must be box, cylinder, cone, wedge or sphere, got " + value.dump();
      for (const auto& [n, s] : kShapes)
        if (value == n) {
          part.shape = s;
          problem.clear();
        }
    } else if (key == "size") {
      problem = render_json::readVector3(value, "size", part.size);
    } else if (key == "position") {
      problem = render_json::readVector3(value, "position", part.position);
    } else if (key == "rotation") {
      problem = render_json::readVector3(value, "rotation", part.rotation);
    } else if (key == "color") {
      problem = render_json::readColor(value, "color", part.color);
    } else if (key == "segments") {
      // Compared as 64-bit before narrowing to int, so 4294967308 is refused rather than wrapping
      // round to 12. A number written 12.0 is refused too, since it is not stored as an integer.
      if (!value.is_number_integer() || value.get<int64_t>() < 3 || value.get<int64_t>() > 64)
        problem = "segments must be a whole number from 3 to 64, got " + value.dump();
      else
        part.segments = value.get<int>();
    } else {
      problem = "has an unknown field '" + key +
                "' (known: name, shape, size, position, rotation, color, segments)";
    }
    if (!problem.empty()) return problem;
  }
  return {};
}

struct Cache {
  std::filesystem::path dir;
  std::map<std::string, std::shared_ptr<const Model>, std::less<>> models;  // null for a broken file
};

}  // namespace

// Takes the parts by value and moves them into the model once the meshes are built. On failure the
// half-built model is dropped and error names the part but no file, which parse adds.
std::shared_ptr<const Model> Model::make(std::string name, std::vector<Part> parts, std::string& error) {
  if (parts.empty()) {
    error = "has no parts";
    return nullptr;
  }
  std::shared_ptr<Model> m(new Model());
  m->name_ = std::move(name);
  for (size_t i = 0; i < parts.size(); ++i) {
    const Part& p = parts[i];
    // Written as a negated "above 0" so that a NaN size fails as well; NaN <= 0 would be false and
    // let it through.
    if (!(p.size.x > 0 && p.size.y > 0 && p.size.z > 0)) {
      error = partLabel(i, p.name) + ": size must be above 0 on every axis";
      return nullptr;
    }
    model_mesh::appendPart(p, m->vertices_);
  }
  m->parts_ = std::move(parts);
  // Bounds start at a real vertex, not at zero, so a model placed away from the origin is not
  // stretched to include it. They come from the placed vertices: a unit box turned 45 degrees
  // about y spans about -0.707 to 0.707 in x and z.
  m->min_ = m->max_ = m->vertices_.front().position;
  for (const Vertex& v : m->vertices_)
    for (int a = 0; a < 3; ++a) {
      if (v.position[a] < m->min_[a]) m->min_[a] = v.position[a];
      if (v.position[a] > m->max_[a]) m->max_[a] = v.position[a];
    }
  return m;
}

std::shared_ptr<const Model> Model::parse(const std::string& name, const std::string& text,
                                          const std::string& file, std::string& error) {
  json doc;
  std::string why;
  if (!parseJson(text, doc, why)) {
    error = file + " " + why;
    return nullptr;
  }
  auto list = doc.is_object() ? doc.find("parts") : doc.end();
  if (list == doc.end() || !list->is_array()) {
    error = file + " needs a list \"parts\"";
    return nullptr;
  }
  // Tested before any part is read or meshed. It applies to parsed files only; make itself accepts
  // longer lists.
  if (list->size() > kMaxParts) {
    error = file + " has " + std::to_string(list->size()) + " parts; at most " + std::to_string(kMaxParts);
    return nullptr;
  }
  std::vector<Part> parts;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& entry = (*list)[i];
    Part part;
    std::string problem = readPart(entry, part);
    // A problem in a field sorted before "name", such as "color", ends readPart with the name
    // still unread; fetching it here lets the message say which part is meant.
    if (part.name.empty() && entry.is_object() && entry.contains("name") && entry["name"].is_string())
      part.name = entry["name"].get<std::string>();
    if (!problem.empty()) {
      error = file + ": " + partLabel(i, part.name) + " " + problem;
      return nullptr;
    }
    parts.push_back(std::move(part));
  }
  auto model = make(name, std::move(parts), error);
  if (!model) error = file + ": " + error;
  return model;
}

std::shared_ptr<const Model> Model::load(const std::string& name) {
  static Cache cache;
  // A new content folder empties the cache, as the same name may now mean another file. Models
  // already handed out live on through their shared_ptr.
  if (cache.dir != Content::dir()) {
    cache.dir = Content::dir();
    cache.models.clear();
  }
  // The entry may be null for a model that failed before; that null is returned without touching
  // the file again.
  if (auto it = cache.models.find(name); it != cache.models.end()) return it->second;
  std::filesystem::path file = cache.dir / "models" / (name + ".json");
  std::string error;
  std::shared_ptr<const Model> model;
  std::string text;
  // Both steps put the file's path at the start of error, so the log line below need not add it.
  if (render_json::readText(file, text, error)) model = parse(name, text, file.string(), error);
  if (!model) Log::error("Models: " + error + "; model '" + name + "' not loaded");
  cache.models.emplace(name, model);  // a broken file is reported once
  return model;
}

}  // namespace kestrel
