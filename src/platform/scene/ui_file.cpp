// UI files: a canvas's panels written one entry a line, each entry a copy of
// a template with only what differs (see scene_loader.h for the format).

#include <algorithm>

#include "platform/core/log.h"
#include "platform/math/quaternion.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_values.h"

namespace kestrel::scene {
namespace {

// The UIRect fields every entry may give by a short name.
struct RectKey {
  const char* key;
  const char* field;
};
// Each key is shorthand for a setting on the entry's own UIRect: "at": [10, 20] is applied as
// "UIRect.localPosition". A template may claim one of these keys as a parameter, which then
// replaces the shorthand.
constexpr RectKey kRectKeys[] = {
    {"at", "UIRect.localPosition"},    {"size", "UIRect.size"},   {"anchor", "UIRect.anchor"},
    {"anchorMax", "UIRect.anchorMax"}, {"pivot", "UIRect.pivot"},
};
// Keys with a fixed meaning in placeUiEntry. readParameters refuses them as parameter names, since
// one key would otherwise have two meanings.
constexpr const char* kEntryKeys[] = {"place", "name", "active", "set", "components", "children"};

bool isOwnKey(const std::string& k) {
  for (const char* e : kEntryKeys)
    if (k == e) return true;
  return false;
}

bool isEntryKey(const std::string& k) {
  for (const RectKey& r : kRectKeys)
    if (k == r.key) return true;
  return isOwnKey(k);
}

}  // namespace

// Fills the table that placeUiEntry looks up by template name. A bad parameter is reported and
// left out while the others are still read, so one mistake does not hide the next.
void SceneBuilder::readParameters(GameObject& tpl, const json& params, const std::string& where) {
  auto& own = parameters_[tpl.name()];
  if (!params.is_object()) {
    error(where + ": parameters", "expected {\"name\": \"Child/Path/Class.field\", ...}");
    return;
  }
  for (auto it = params.begin(); it != params.end(); ++it) {
    const std::string at = where + ": parameters: \"" + it.key() + "\"";
    // A rectangle's key may be taken over (a button whose caption is as big as it).
    if (isOwnKey(it.key())) {
      error(at, "the name is an entry's own key");
      continue;
    }
    TemplateParameter p;
    const json* sets = &it.value();
    if (it.value().is_object()) {
      auto s = it.value().find("sets");
      auto d = it.value().find("default");
      // The size test catches stray keys: one member is allowed with "sets" alone, two with
      // "default". {"sets": ..., "note": ...} has two members but no default, so it is refused.
      if (s == it.value().end() || it.value().size() != 1u + (d != it.value().end())) {
        error(at, "expected {\"sets\": \"Child/Path/Class.field\", \"default\": value}");
        continue;
      }
      sets = &*s;
      // Points into the parsed JSON instead of copying it, so that document must stay in memory as
      // long as the parameter is used. A default of null still gives a pointer, which keeps it
      // apart from having no default.
      if (d != it.value().end()) p.byDefault = &*d;
    }
    if (sets->is_string()) {
      p.targets.push_back(sets->get<std::string>());
    } else if (sets->is_array() && !sets->empty() &&
               std::all_of(sets->begin(), sets->end(), [](const json& t) { return t.is_string(); })) {
      for (const auto& t : *sets) p.targets.push_back(t.get<std::string>());
    } else {
      error(at,
            "expected the \"Child/Path/Class.field\" it sets (or a list of them), got " + describe(*sets));
      continue;
    }
    // What it sets must be there, so a misspelt target is caught where it is written.
    bool ok = true;
    for (const std::string& target : p.targets) {
      // Splits at the last slash, then at the first dot after it: "Panel/Caption/Text.fontSize"
      // gives the path "Panel/Caption", the class "Text" and the field "fontSize". Without a slash
      // the path is empty and the template's own object is meant.
      const size_t slash = target.rfind('/');
      const std::string path = slash == std::string::npos ? "" : target.substr(0, slash);
      const std::string member = slash == std::string::npos ? target : target.substr(slash + 1);
      const size_t dot = member.find('.');
      const Transform* holder = path.empty() ? &tpl.transform() : tpl.transform().find(path);
      const TypeInfo* type = dot == std::string::npos ? nullptr : registry_.find(member.substr(0, dot));
      const std::string fieldName = dot == std::string::npos ? "" : member.substr(dot + 1);
      std::string why;
      // The order matters: each test relies on the pointers the earlier ones found to be set.
      // "enabled" is let through although it need not be among the type's fields.
      if (!holder)
        why = "no child \"" + path + "\" in the template";
      else if (!type)
        why = "expected \"Class.field\" or \"Child/Path/Class.field\" of a known class";
      else if (!holder->gameObject().getComponent(*type))
        why = "\"" + holder->gameObject().name() + "\" has no " + type->name;
      else if (!type->field(fieldName) && fieldName != "enabled")
        why = type->name + " has no field \"" + fieldName + "\"";
      if (!why.empty()) {
        error(at, "sets \"" + target + "\": " + why);
        ok = false;
      }
    }
    // One bad target drops the whole parameter, after all its targets have been checked and
    // reported. A parameter already stored under the same name is replaced.
    if (ok) own[it.key()] = std::move(p);
  }
}

void SceneBuilder::buildUiFiles(GameObject& parent, const json& names, const std::string& from) {
  if (names.is_string()) {
    buildUiFile(parent, names.get<std::string>(), from);
  } else if (names.is_array()) {
    for (const auto& n : names) {
      if (n.is_string())
        buildUiFile(parent, n.get<std::string>(), from);
      else
        error(from + ": ui", "expected a UI file name, got " + describe(n));
    }
  } else {
    error(from + ": ui", "expected a UI file name or a list of them, got " + describe(names));
  }
}

void SceneBuilder::buildUiFile(GameObject& parent, const std::string& name, const std::string& from) {
  // The name is recorded before the file is read, so a second mention is refused even if the first
  // attempt failed.
  if (!uiFiles_.insert(name).second) {
    error(from + ": ui", "\"" + name + "\" is already built in this scene");
    return;
  }
  const json* doc = readDocument(name, from, "ui");
  if (!doc) return;
  if (!doc->is_object()) {
    error(name, "a UI file holds a JSON object");
    return;
  }
  // Unknown keys are reported but do not stop the file from being built.
  for (auto it = doc->begin(); it != doc->end(); ++it)
    if (it.key() != "include" && it.key() != "entries")
      error(name, "unknown key \"" + it.key() + "\"; a UI file has include and entries");
  includeList(*doc, name);
  // Copies are made as they are placed: the new templates' references first.
  resolve(true);
  // A file without entries is accepted; its include list has been handled by now.
  auto list = doc->find("entries");
  if (list == doc->end()) return;
  if (!list->is_array()) {
    error(name + ": entries", "expected an array");
    return;
  }
  // Entries sit one level below the parent. The matching decrement has to follow, or later files
  // would reach the nesting limit too early.
  ++depth_;
  for (size_t i = 0; i < list->size(); ++i)
    placeUiEntry(parent, (*list)[i], name, "entries[" + std::to_string(i) + "]");
  --depth_;
}

// Places one entry and, by recursion, its children. Nothing is created until the template is found
// and the copy is admitted; after that, a wrong setting is reported and the rest of the entry
// still applies. Settings go from general to specific: parameters, rectangle keys, "set", then
// "components".
void SceneBuilder::placeUiEntry(GameObject& parent, const json& e, const std::string& file,
                                const std::string& entry) {
  std::string where = file + ": " + entry;
  if (!e.is_object()) {
    error(where, "expected an object, got " + describe(e));
    return;
  }
  auto place = e.find("place");
  if (place == e.end() || !place->is_string()) {
    error(where + ": place", "expected the name of a template");
    return;
  }
  const std::string tplName = place->get<std::string>();
  GameObject* tpl = world_.findTemplate(tplName);
  if (!tpl) {
    error(where + " (" + tplName + "): place", "no template named \"" + tplName + "\"");
    return;
  }
  const auto found = parameters_.find(tplName);
  static const std::map<std::string, TemplateParameter> kNone;
  const auto& params = found == parameters_.end() ? kNone : found->second;

  std::string name;
  if (auto n = e.find("name"); n != e.end()) {
    if (!n->is_string() || n->get<std::string>().empty()) {
      error(where + ": name", "expected a name");
    } else {
      name = n->get<std::string>();
      // A duplicate name is an error, but the entry is still placed, under a free name, so its
      // other mistakes show up in the same run.
      if (nameTaken(parent, name)) {
        error(where + ": name", "\"" + parent.name() + "\" already has a child named \"" + name + "\"");
        name = freeName(parent, name);
      }
    }
  }
  // Reached with an empty name when none was given or the given one was refused.
  if (name.empty()) name = freeName(parent, tplName);
  // Asked before copying, with the size of the template's whole tree, so a refused entry leaves no
  // objects behind.
  if (!admit(file, where, treeSize(*tpl))) return;

  GameObject& g = world_.instantiate(*tpl, Vector3(), Quaternion::identity(), &parent.transform());
  // The copy was made with a zero position and no rotation; taking over the template's local ones
  // keeps its placement for entries that give no "at".
  g.transform().setLocalPosition(tpl->transform().localPosition());
  g.transform().setLocalRotation(tpl->transform().localRotation());
  markCopied(g);
  // Named before the path is put into `where`, so later messages show the final name.
  g.setName(name);
  where = file + ": " + g.path() + " (" + entry + ")";

  for (auto it = e.begin(); it != e.end(); ++it) {
    if (isEntryKey(it.key()) || params.count(it.key())) continue;
    std::string known;
    for (const auto& [p, unused] : params) known += (known.empty() ? "" : ", ") + p;
    error(where, "unknown key \"" + it.key() + "\": " +
                     (known.empty() ? tplName + " has no parameters"
                                    : "the parameters of " + tplName + " are " + known));
  }
  // The template's defaults, then what this entry gives.
  for (const auto& [key, p] : params) {
    const auto given = e.find(key);
    // The entry's value wins over the default; with neither, the copy keeps what the template has.
    // With the default "OK" and "caption": "II", every target gets "II".
    const json* value = given != e.end() ? &*given : p.byDefault;
    if (!value) continue;
    for (const std::string& target : p.targets)
      applySetting(g, target, *value, where + ": " + key + " (\"" + target + "\")");
  }
  // A key the template claimed is skipped because the loop above has applied it. If "size" is a
  // parameter for the button and its caption, [200, 40] has already gone to both.
  for (const RectKey& r : kRectKeys)
    if (auto v = e.find(r.key); v != e.end() && !params.count(r.key))
      applySetting(g, r.field, *v, where + ": " + r.key);
  if (auto set = e.find("set"); set != e.end()) applySettings(g, *set, where);
  if (auto c = e.find("components"); c != e.end()) {
    if (!c->is_array()) {
      error(where + ": components", "expected an array");
    } else {
      for (const auto& comp : *c) applyComponent(g, comp, where, false);
    }
  }
  // Children go in after this entry's own settings, with the copy as their parent. An empty list
  // is accepted even at the depth limit, as it adds no level.
  if (auto ch = e.find("children"); ch != e.end()) {
    if (!ch->is_array()) {
      error(where + ": children", "expected an array of entries");
    } else if (depth_ >= kMaxObjectDepth && !ch->empty()) {
      error(where + ": children", "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    } else {
      ++depth_;
      // The index trail grows with each level, as in "entries[2].children[0]", so a message can be
      // traced back to its place in the file.
      for (size_t i = 0; i < ch->size(); ++i)
        placeUiEntry(g, (*ch)[i], file, entry + ".children[" + std::to_string(i) + "]");
      --depth_;
    }
  }
  // Activation last, so an inactive object's components wait to wake.
  if (auto a = e.find("active"); a != e.end()) {
    if (a->is_boolean())
      g.setActive(a->get<bool>());
    else
      error(where + ": active", "expected true or false");
  }
}

}  // namespace kestrel::scene
