#include "platform/scene/scene_loader.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/file_read.h"
#include "platform/core/json_file.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/math/color.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"
#include "platform/scene/component_registry.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Deeper than any scene needs, shallow enough for every walk of the tree.
constexpr int kMaxObjectDepth = 64;

bool readFile(const fs::path& path, std::string& text, std::string& why) {
  return readRegularFile(path, kMaxContentFileBytes, text, why) == FileReadResult::Ok;
}

std::string describe(const json& v) {
  std::string s = v.dump();
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

// A number that a float holds (not inf or NaN) and that the field accepts.
bool readNumber(const json& v, const FieldRange* range, float& out, std::string& why) {
  double d = v.get<double>();
  if (!std::isfinite(static_cast<float>(d))) {
    why = "the number " + describe(v) + " is out of range for a float";
    return false;
  }
  if (range && !range->contains(d)) {
    why = "must be " + range->text() + ", got " + describe(v);
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool readFloats(const json& v, float* out, size_t n, std::string& why, const FieldRange* range = nullptr) {
  if (!v.is_array() || v.size() != n) {
    why = "expected an array of " + std::to_string(n) + " numbers, got " + describe(v);
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) {
      why = "expected numbers, got " + describe(v);
      return false;
    }
    if (!readNumber(v[i], range, out[i], why)) return false;
  }
  return true;
}

bool readVector3(const json& v, Vector3& out, std::string& why, const FieldRange* range = nullptr) {
  float f[3];
  if (!readFloats(v, f, 3, why, range)) return false;
  out = Vector3(f[0], f[1], f[2]);
  return true;
}

bool readColor(const json& v, Color& out, std::string& why) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    unsigned r, g, b, a = 255;
    if ((s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4)) {
      out = Color{r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
      return true;
    }
    why = "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + describe(v);
    return false;
  }
  float f[4] = {1, 1, 1, 1};
  if (v.is_array() && v.size() == 3) {
    if (!readFloats(v, f, 3, why)) return false;
  } else if (!readFloats(v, f, 4, why)) {
    why = "expected a colour [r, g, b] or [r, g, b, a], got " + describe(v);
    return false;
  }
  out = Color{f[0], f[1], f[2], f[3]};
  return true;
}

// Reads a value that is not a reference into the field element at `p`.
bool readPlain(const FieldInfo& f, void* p, const json& v, std::string& why) {
  switch (f.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) break;
      *static_cast<bool*>(p) = v.get<bool>();
      return true;
    case FieldKind::Int: {
      // Whole numbers only; 3.0 counts. Range first: a double past 2^63 cannot even be converted.
      if (!v.is_number()) break;
      double d = v.get<double>();
      if (v.is_number_float() && d != std::floor(d)) break;
      if (d < INT32_MIN || d > INT32_MAX) {
        why = "the number " + describe(v) + " is out of range for an int";
        return false;
      }
      if (!f.range.contains(d)) {
        why = "must be " + f.range.text() + ", got " + describe(v);
        return false;
      }
      *static_cast<int*>(p) = static_cast<int>(d);
      return true;
    }
    case FieldKind::Float:
      if (!v.is_number()) break;
      return readNumber(v, &f.range, *static_cast<float*>(p), why);
    case FieldKind::String:
      if (!v.is_string()) break;
      *static_cast<std::string*>(p) = v.get<std::string>();
      return true;
    case FieldKind::Vector2: {
      float xy[2];
      if (!readFloats(v, xy, 2, why, &f.range)) return false;
      *static_cast<Vector2*>(p) = Vector2{xy[0], xy[1]};
      return true;
    }
    case FieldKind::Vector3: return readVector3(v, *static_cast<Vector3*>(p), why, &f.range);
    case FieldKind::Quaternion: {
      Vector3 e;
      if (!readVector3(v, e, why)) return false;
      *static_cast<Quaternion*>(p) = Quaternion::euler(e);
      return true;
    }
    case FieldKind::Color: return readColor(v, *static_cast<Color*>(p), why);
    case FieldKind::Enum: {
      int value = 0;
      bool found = false;
      if (v.is_string()) {
        for (const auto& e : f.enumValues)
          if (v.get<std::string>() == e.name) {
            value = e.value;
            found = true;
          }
        if (!found) {
          why = "unknown value " + describe(v) + "; one of:";
          for (const auto& e : f.enumValues) why += std::string(" ") + e.name;
          return false;
        }
      } else if (v.is_number_integer()) {
        long long n = v.is_number_unsigned() && v.get<unsigned long long>() > INT32_MAX ? INT64_MAX
                                                                                        : v.get<long long>();
        for (const auto& e : f.enumValues) found |= n == e.value;
        if (!found && !f.enumValues.empty()) {
          why = "unknown value " + describe(v) + "; one of:";
          for (const auto& e : f.enumValues) why += " " + std::to_string(e.value) + " (" + e.name + ")";
          return false;
        }
        if (n < INT32_MIN || n > INT32_MAX) {
          why = "the number " + describe(v) + " is out of range for an int";
          return false;
        }
        value = static_cast<int>(n);
      } else {
        break;
      }
      // Written through the enumeration's own width.
      if (f.enumSize == 1) {
        int8_t x = static_cast<int8_t>(value);
        std::memcpy(p, &x, 1);
      } else if (f.enumSize == 2) {
        int16_t x = static_cast<int16_t>(value);
        std::memcpy(p, &x, 2);
      } else if (f.enumSize == 8) {
        int64_t x = value;
        std::memcpy(p, &x, 8);
      } else {
        std::memcpy(p, &value, 4);
      }
      return true;
    }
    case FieldKind::LayerMask: {
      uint32_t mask = 0;
      if (v.is_number_unsigned() && v.get<uint64_t>() <= 0xFFFFFFFFu) {
        mask = v.get<uint32_t>();
      } else if (v.is_array()) {
        for (const auto& n : v) {
          int layer = n.is_string() ? Layers::nameToLayer(n.get<std::string>()) : -1;
          if (layer < 0) {
            why = "unknown layer " + describe(n);
            return false;
          }
          mask |= Layers::maskOf(layer);
        }
      } else {
        why = "expected a list of layer names, got " + describe(v);
        return false;
      }
      static_cast<LayerMask*>(p)->value = mask;
      return true;
    }
    case FieldKind::Asset:
      if (v.is_null()) {
        f.setAsset(p, "");
        return true;
      }
      if (!v.is_string()) break;
      if (!f.setAsset(p, v.get<std::string>())) {
        why = std::string("no ") + f.assetType + " named " + describe(v);
        return false;
      }
      return true;
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef: break;
  }
  if (why.empty()) {
    static const char* const kinds[] = {"a boolean",
                                        "an integer",
                                        "a number",
                                        "a string",
                                        "[x, y]",
                                        "[x, y, z]",
                                        "Euler angles [x, y, z]",
                                        "a colour",
                                        "a name or number",
                                        "a path",
                                        "a path",
                                        "an asset name",
                                        "a list of layer names"};
    why = std::string("expected ") + kinds[static_cast<int>(f.kind)] + ", got " + describe(v);
  }
  return false;
}

struct PendingRef {
  Component* component;
  const FieldInfo* field;
  void* element;
  std::string path;
  GameObject* holder;
  bool inTemplate;
  std::string where;
};

class Builder {
 public:
  Builder(World& world, const ComponentRegistry& registry, const fs::path& contentDir)
      : world_(world), registry_(registry), contentDir_(contentDir) {}

  SceneLoadResult result;

  void error(const std::string& where, const std::string& what) {
    std::string line = where + ": " + what;
    Log::error(line);
    result.errors.push_back(std::move(line));
    result.ok = false;
  }

  void buildScene(const json& doc, const std::string& file) {
    if (!doc.is_object()) {
      error(file, "a scene file holds a JSON object");
      return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      if (it.key() != "include" && it.key() != "templates" && it.key() != "objects" && it.key() != "name")
        error(file, "unknown key \"" + it.key() + "\"");
    }
    if (auto inc = doc.find("include"); inc != doc.end()) {
      if (!inc->is_array()) {
        error(file + ": include", "expected an array of file names");
      } else {
        for (const auto& name : *inc) {
          if (!name.is_string()) {
            error(file + ": include", "expected a file name, got " + describe(name));
            continue;
          }
          includeTemplates(name.get<std::string>(), file);
        }
      }
    }
    if (auto t = doc.find("templates"); t != doc.end()) buildList(*t, file, true);
    resolve(true);
    if (auto o = doc.find("objects"); o != doc.end()) buildList(*o, file, false);
    resolve(false);
  }

 private:
  void includeTemplates(const std::string& name, const std::string& from) {
    fs::path p = contentDir_ / name;
    std::string text, why;
    if (!readFile(p, text, why)) {
      error(from + ": include", "\"" + name + "\" " + why);
      return;
    }
    json doc;
    if (!parseJson(text, doc, why)) {
      error(name, why);
      return;
    }
    if (!doc.is_object() || !doc.contains("templates")) {
      error(name, "a template file holds an object with \"templates\"");
      return;
    }
    buildList(doc["templates"], name, true);
  }

  void buildList(const json& list, const std::string& file, bool templates) {
    const char* key = templates ? "templates" : "objects";
    if (!list.is_array()) {
      error(file + ": " + key, "expected an array of objects");
      return;
    }
    for (size_t i = 0; i < list.size(); ++i)
      buildObject(list[i], nullptr, templates, file, std::string(key) + "[" + std::to_string(i) + "]");
  }

  GameObject* buildObject(const json& o, Transform* parent, bool inTemplate, const std::string& file,
                          const std::string& fallbackName) {
    std::string label = file + ": " + (parent ? parent->gameObject().path() + "/" : "");
    if (!o.is_object()) {
      error(label + fallbackName, "expected an object, got " + describe(o));
      return nullptr;
    }
    static const char* const keys[] = {"name",     "instance", "tag",   "layer",      "active",  "persistent",
                                       "position", "euler",    "scale", "components", "children"};
    std::string name;
    if (auto n = o.find("name"); n != o.end()) {
      if (n->is_string())
        name = n->get<std::string>();
      else
        error(label + fallbackName, "name: expected a string");
    }
    std::string where = label + (name.empty() ? fallbackName : name);
    for (auto it = o.begin(); it != o.end(); ++it) {
      bool known = false;
      for (const char* k : keys) known |= it.key() == k;
      if (!known) error(where, "unknown key \"" + it.key() + "\"");
    }

    GameObject* g = nullptr;
    if (auto inst = o.find("instance"); inst != o.end()) {
      if (!inst->is_string()) {
        error(where + ": instance", "expected a template name");
        return nullptr;
      }
      GameObject* tpl = world_.findTemplate(inst->get<std::string>());
      if (!tpl) {
        error(where + ": instance", "no template named \"" + inst->get<std::string>() + "\"");
        return nullptr;
      }
      if (inTemplate) {
        error(where + ": instance", "templates cannot be copies of templates");
        return nullptr;
      }
      g = &world_.instantiate(*tpl, Vector3(), Quaternion::identity(), parent);
      // Remember the copied objects: their listed components are settings, not additions.
      std::vector<GameObject*> stack{g};
      while (!stack.empty()) {
        GameObject* x = stack.back();
        stack.pop_back();
        copies_.push_back(x);
        for (int i = 0; i < x->transform().childCount(); ++i)
          stack.push_back(&x->transform().getChild(i).gameObject());
      }
      g->setName(name.empty() ? tpl->name() : name);
      g->transform().setLocalPosition(tpl->transform().localPosition());
      g->transform().setLocalRotation(tpl->transform().localRotation());
    } else {
      if (name.empty()) error(where, "an object needs a \"name\"");
      g = inTemplate ? &world_.createTemplate(name.empty() ? fallbackName : name, parent)
                     : &world_.createObject(name.empty() ? fallbackName : name, parent);
    }
    where = file + ": " + g->path();

    if (auto t = o.find("tag"); t != o.end()) {
      if (t->is_string())
        g->setTag(t->get<std::string>());
      else
        error(where + ": tag", "expected a string");
    }
    if (auto l = o.find("layer"); l != o.end()) {
      if (l->is_string()) {
        int layer = Layers::nameToLayer(l->get<std::string>());
        if (layer < 0)
          error(where + ": layer", "unknown layer \"" + l->get<std::string>() + "\"");
        else
          g->setLayer(layer);
      } else if (l->is_number_integer() && l->get<int>() >= 0 && l->get<int>() < Layers::kCount) {
        g->setLayer(l->get<int>());
      } else {
        error(where + ": layer", "expected a layer name or a number from 0 to 31");
      }
    }
    std::string why;
    Vector3 v;
    if (auto p = o.find("position"); p != o.end()) {
      if (readVector3(*p, v, why))
        g->transform().setLocalPosition(v);
      else
        error(where + ": position", why);
    }
    if (auto e = o.find("euler"); e != o.end()) {
      why.clear();
      if (readVector3(*e, v, why))
        g->transform().setLocalEulerAngles(v);
      else
        error(where + ": euler", why);
    }
    if (auto s = o.find("scale"); s != o.end()) {
      why.clear();
      if (readVector3(*s, v, why))
        g->transform().setLocalScale(v);
      else
        error(where + ": scale", why);
    }
    if (auto c = o.find("components"); c != o.end()) {
      if (!c->is_array()) {
        error(where + ": components", "expected an array");
      } else {
        for (const auto& comp : *c) applyComponent(*g, comp, where, inTemplate);
      }
    }
    if (auto ch = o.find("children"); ch != o.end()) {
      if (!ch->is_array()) {
        error(where + ": children", "expected an array of objects");
      } else if (depth_ >= kMaxObjectDepth && !ch->empty()) {
        error(where + ": children",
              "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      } else {
        ++depth_;
        for (size_t i = 0; i < ch->size(); ++i)
          buildObject((*ch)[i], &g->transform(), inTemplate, file, "children[" + std::to_string(i) + "]");
        --depth_;
      }
    }
    if (auto p = o.find("persistent"); p != o.end()) {
      if (!p->is_boolean())
        error(where + ": persistent", "expected true or false");
      else if (p->get<bool>()) {
        if (parent || inTemplate)
          error(where + ": persistent", "only scene roots can be kept across loads");
        else
          world_.dontDestroyOnLoad(*g);
      }
    }
    // Activation last, so an inactive object's components wait to wake.
    if (auto a = o.find("active"); a != o.end()) {
      if (a->is_boolean())
        g->setActive(a->get<bool>());
      else
        error(where + ": active", "expected true or false");
    }
    return g;
  }

  void applyComponent(GameObject& owner, const json& c, const std::string& objectWhere, bool inTemplate) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      error(objectWhere + ": components",
            "each component is an object with a \"type\" name, got " + describe(c));
      return;
    }
    const std::string typeName = c["type"].get<std::string>();
    std::string where = objectWhere + ": " + typeName;
    for (auto it = c.begin(); it != c.end(); ++it) {
      if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled" && it.key() != "object")
        error(where, "unknown key \"" + it.key() + "\"");
    }
    const TypeInfo* type = registry_.find(typeName);
    if (!type) {
      error(where, "unknown component class \"" + typeName + "\"");
      return;
    }
    GameObject* target = &owner;
    if (auto obj = c.find("object"); obj != c.end()) {
      Transform* t = obj->is_string() ? owner.transform().find(obj->get<std::string>()) : nullptr;
      if (!t) {
        error(where + ": object", "no child " + describe(*obj) + " under this object");
        return;
      }
      target = &t->gameObject();
      where = objectWhere + "/" + obj->get<std::string>() + ": " + typeName;
    }
    // A copy of a template gets settings on the component it already has (when
    // the class appears once there); anywhere else a listed component is added.
    Component* comp = nullptr;
    if (isCopy(*target) && hasSameTypeOnlyOnce(*target, *type)) comp = target->getComponent(*type);
    if (!comp) {
      if (!type->create) {
        error(where, "the class cannot be created from a scene");
        return;
      }
      comp = &target->addComponent(*type);
    }
    if (auto en = c.find("enabled"); en != c.end()) {
      if (en->is_boolean())
        comp->setEnabled(en->get<bool>());
      else
        error(where + ": enabled", "expected true or false");
    }
    if (auto fields = c.find("fields"); fields != c.end()) {
      if (!fields->is_object()) {
        error(where + ": fields", "expected an object of field names and values");
        return;
      }
      for (auto it = fields->begin(); it != fields->end(); ++it) {
        const FieldInfo* f = type->field(it.key());
        if (!f) {
          error(where + "." + it.key(), "no such field");
          continue;
        }
        setField(*comp, *f, it.value(), where + "." + it.key(), *target, inTemplate);
      }
    }
  }

  bool isCopy(const GameObject& g) const {
    for (const GameObject* c : copies_)
      if (c == &g) return true;
    return false;
  }

  // Settings on a copy's component only apply when the class appears once
  // (otherwise which one is meant is ambiguous: a new one is added).
  static bool hasSameTypeOnlyOnce(const GameObject& g, const TypeInfo& type) {
    int n = 0;
    for (const auto& c : g.components()) n += c->alive() && type.isInstance(*c);
    return n == 1;
  }

  void setField(Component& comp, const FieldInfo& f, const json& v, const std::string& where,
                GameObject& holder, bool inTemplate) {
    void* field = f.address(&comp);
    bool isRef = f.kind == FieldKind::ObjectRef || f.kind == FieldKind::ComponentRef;
    auto one = [&](void* element, const json& value, const std::string& at) {
      if (isRef) {
        if (value.is_null()) {
          f.setRef(element, nullptr);
        } else if (value.is_string()) {
          pending_.push_back({&comp, &f, element, value.get<std::string>(), &holder, inTemplate, at});
        } else {
          error(at, "expected a path, got " + describe(value));
        }
        return;
      }
      std::string why;
      if (!readPlain(f, element, value, why)) error(at, why);
    };
    if (f.isList) {
      if (!v.is_array()) {
        error(where, "expected an array, got " + describe(v));
        return;
      }
      f.listResize(field, v.size());
      for (size_t i = 0; i < v.size(); ++i)
        one(f.listAt(field, i), v[i], where + "[" + std::to_string(i) + "]");
    } else {
      one(field, v, where);
    }
  }

  void resolve(bool templatesPhase) {
    for (const PendingRef& r : pending_) {
      GameObject* target = find(r);
      if (!target) continue;
      if (r.field->kind == FieldKind::ObjectRef) {
        r.field->setRef(r.element, target);
        continue;
      }
      Component* c = target->getComponent(*r.field->refType);
      if (!c) {
        error(r.where, "\"" + r.path + "\" has no " + r.field->refType->name + " component");
        continue;
      }
      r.field->setRef(r.element, c);
    }
    pending_.clear();
    (void)templatesPhase;
  }

  GameObject* find(const PendingRef& r) {
    const std::string& path = r.path;
    GameObject* found = nullptr;
    if (!path.empty() && path[0] == '#') {
      size_t slash = path.find('/');
      GameObject* tpl =
          world_.findTemplate(path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1));
      if (tpl && slash != std::string::npos) {
        Transform* t = tpl->transform().find(path.substr(slash + 1));
        tpl = t ? &t->gameObject() : nullptr;
      }
      found = tpl;
    } else if (path == "." || path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0 || path == "..") {
      Transform* t = r.holder->transform().find(path);
      found = t ? &t->gameObject() : nullptr;
    } else if (r.inTemplate) {
      error(r.where,
            "a template can refer only to its own objects (\"./...\") and to templates (\"#...\"), not \"" +
                path + "\"");
      return nullptr;
    } else {
      found = world_.findByPath(path);
    }
    if (!found) error(r.where, "no object at \"" + path + "\"");
    return found;
  }

  World& world_;
  const ComponentRegistry& registry_;
  fs::path contentDir_;
  std::vector<PendingRef> pending_;
  std::vector<GameObject*> copies_;
  int depth_ = 1;  // of the object being built
};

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
    r.errors.push_back(file.generic_string() + " " + why);
    Log::error(r.errors.back());
    return r;
  }
  return loadText(world, text, file.generic_string());
}

SceneLoadResult SceneLoader::loadText(World& world, const std::string& text,
                                      const std::string& fileName) const {
  Builder b(world, registry_, contentDir_);
  json doc;
  std::string why;
  if (!parseJson(text, doc, why)) {
    b.error(fileName, why);
    return b.result;
  }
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
  world.setSceneBuilder([&loader, files](World& w, int index) {
    return loader.loadFile(w, fs::path("scenes") / files[index]).ok;
  });
  return true;
}

}  // namespace kestrel
