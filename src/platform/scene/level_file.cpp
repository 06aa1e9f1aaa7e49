// Level files: what one level holds, placed from templates under the object
// that names the file (see scene_loader.h for the format).

#include "platform/scene/level_file.h"

#include <cmath>
#include <map>

#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/math/quaternion.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/terrain.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scatter.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/scene_values.h"
#include "platform/services/path_follower.h"

namespace kestrel::scene {
namespace {

// Objects a single rule may scatter: far more than a level needs, few enough to build in a blink.
constexpr int kMaxScatterCount = 5000;
// Ground paths get a point at least this often, so a unit keeps to the hills between corners.
constexpr float kGroundPathStep = 8;
// Points of one unit's path on the ground: 80 km of road at that step.
constexpr size_t kMaxPathPoints = 10000;

// Reports each key of `o` that isn't in `keys` and returns false if there was one. The caller
// decides what that means: placeUnit carries on with the unit, scatterRule drops the whole rule.
// `o` must already be known to be an object.
bool checkKeys(SceneBuilder& b, const nlohmann::json& o, std::initializer_list<const char*> keys,
               const std::string& where) {
  bool ok = true;
  for (auto it = o.begin(); it != o.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known |= it.key() == k;
    if (!known) {
      std::string list;
      for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + k;
      b.error(where, "unknown key \"" + it.key() + "\"; one of: " + list);
      ok = false;
    }
  }
  return ok;
}

// The child of `parent` named `name` (a name, not a path), else null.
GameObject* childNamed(Transform& parent, const std::string& name) {
  // Looks at direct children only, and the first match wins. A "/" in the name has no special
  // meaning here, unlike in the paths that applySetting follows.
  for (int i = 0; i < parent.childCount(); ++i)
    if (GameObject& c = parent.getChild(i).gameObject(); c.name() == name) return &c;
  return nullptr;
}

// The terrain's height under `local` (a point of the level's frame), as a height in that frame.
float groundBelow(const Terrain& terrain, const Transform& frame, Vector3 local) {
  // The terrain is sampled at the world x and z of the point, then the frame's own world height is
  // taken off. With ground at 12 and the level's object at height 5, the result is 7.
  const Vector3 w = frame.transformPoint(local);
  return terrain.heightAt(w.x, w.z) - frame.position().y;
}

// A point of the ground plane written [x, z].
bool readPoint2(const nlohmann::json& v, Vector2& out, std::string& why) {
  // The second number is a z but lands in Vector2's y, so code using these points reads `.y` as z.
  // `out` is written only on success.
  float f[2];
  if (!readFloats(v, f, 2, why)) {
    why = "expected a point [x, z], got " + describe(v);
    return false;
  }
  out = Vector2(f[0], f[1]);
  return true;
}

// A number, or a range [low, high] written as two numbers.
bool readRange(const nlohmann::json& v, float& lo, float& hi, std::string& why) {
  // A lone number gives a range whose ends are equal, and [3, 3] is accepted too. A caller that
  // needs two written ends has to test for an array itself, as scatterRule does for altitude.
  if (v.is_number()) {
    if (!readNumber(v, nullptr, lo, why)) return false;
    hi = lo;
    return true;
  }
  float f[2];
  if (!readFloats(v, f, 2, why)) {
    why = "expected a number or a range [low, high], got " + describe(v);
    return false;
  }
  if (f[0] > f[1]) {
    why = "the range " + describe(v) + " runs backwards";
    return false;
  }
  lo = f[0];
  hi = f[1];
  return true;
}

// Held inside a function so that the map exists at its first use, even if a check is registered
// while other statics are still being set up. The map is ordered, so checks run in the order of
// their names.
std::map<std::string, LevelCheck>& levelChecks() {
  static std::map<std::string, LevelCheck> checks;
  return checks;
}

}  // namespace

// A second check under the same name replaces the first, and an empty function removes it.
// Removing a name that was not registered does nothing.
void setLevelCheck(const std::string& name, LevelCheck check) {
  if (check)
    levelChecks()[name] = std::move(check);
  else
    levelChecks().erase(name);
}

void clearLevelChecks() { levelChecks().clear(); }

// The level's own terrain first: a level is built inactive, so the world's
// search would pass it by and stand its units on another level's hills.
const Terrain* SceneBuilder::terrain(const GameObject& level) {
  // Only direct children are searched, which is where setting() puts the level's terrain. It finds
  // one there only once buildLevel has built the "terrain" block.
  for (int i = 0; i < level.transform().childCount(); ++i)
    if (const auto* t = level.transform().getChild(i).gameObject().getComponent<Terrain>()) return t;
  // A level without hills of its own stands on whatever terrain the world finds. The result is
  // null when there is none, and callers have to handle that.
  return world_.findObjectOfType<Terrain>();
}

// The counter is kept for each parent and base name, so thousands of scattered copies don't each
// start searching again from 1. Numbers begin at 1 and skip names already taken: if "Tree1" was
// given by hand, the first free name for "Tree" is "Tree2".
std::string SceneBuilder::freeName(GameObject& parent, const std::string& base) {
  int& next = nameCounters_[&parent][base];
  std::string name;
  do name = base + std::to_string(++next);
  while (nameTaken(parent, name));
  return name;
}

// Builds in a fixed order, since later parts read what earlier ones left: includes supply
// templates, the terrain gives units their ground, and the units' paths feed the scatter rules.
// Once the document is accepted as an object, mistakes are reported and the rest is still built.
void SceneBuilder::buildLevel(GameObject& level, const std::string& name, const std::string& from) {
  if (depth_ >= kMaxObjectDepth) {
    error(from + ": level", "\"" + name + "\": levels inside levels nest deeper than " +
                                std::to_string(kMaxObjectDepth) + " levels");
    return;
  }
  // The name goes in before the file is read, so a level that leads back to itself is stopped
  // here, as is one that is named twice in a scene.
  if (!levelFiles_.insert(name).second) {
    error(from + ": level", "\"" + name + "\" is already built in this scene");
    return;
  }
  const json* doc = readDocument(name, from, "level");
  if (!doc) return;
  if (!doc->is_object()) {
    error(name, "a level file holds a JSON object");
    return;
  }
  // Unknown keys are only reported. The keys that are known are still built, so one run shows as
  // many mistakes as it can.
  for (auto it = doc->begin(); it != doc->end(); ++it) {
    const std::string& k = it.key();
    if (k != "include" && k != "environment" && k != "terrain" && k != "objects" && k != "units" &&
        k != "scatter")
      error(name, "unknown key \"" + k +
                      "\"; a level has include, environment, terrain, objects, units and scatter");
  }
  // Has to come before objects, units and scatter rules, which look their templates up by name.
  includeList(*doc, name);
  // Copies are made as they are placed: the new templates' references first.
  resolve(true);
  // Raised while the contents are built, so a level reached from inside them counts as one deeper
  // at the check above. A return added before the matching decrement would leave later levels
  // counted too deep.
  ++depth_;
  // The setting first: the units stand on this level's own ground.
  setting(level, *doc, "environment", "Environment", name);
  setting(level, *doc, "terrain", "Terrain", name);
  // Runs `build` on each entry of the list under `key` and names it for error messages, counting
  // from zero: the third unit is "units[2]". A missing key is fine and does nothing.
  auto each = [&](const char* key, auto&& build) {
    auto list = doc->find(key);
    if (list == doc->end()) return;
    if (!list->is_array()) {
      error(name + ": " + key, "expected an array");
      return;
    }
    for (size_t i = 0; i < list->size(); ++i)
      build((*list)[i], std::string(key) + "[" + std::to_string(i) + "]");
  };
  // Objects come before units, so automatic unit names step around the names the objects already
  // hold.
  each("objects", [&](const json& o, const std::string& entry) {
    buildObject(o, &level.transform(), false, name, entry);
  });
  each("units", [&](const json& u, const std::string& entry) { placeUnit(level, u, name, entry); });
  // Scenery last: its keep-out zones may follow the units' paths.
  each("scatter", [&](const json& r, const std::string& entry) { scatterRule(level, r, name, entry); });
  --depth_;
  // Checks run last so that they see the finished level, even one that had errors above. An empty
  // string from a check means it found nothing to report.
  for (const auto& [check, run] : levelChecks())
    if (std::string problem = run(level); !problem.empty()) error(name, problem);
}

// Turns the short block of a level file into the JSON of a one-component scene object and hands
// that to buildObject. A missing block is no error: the level then has no such object of its own.
void SceneBuilder::setting(GameObject& level, const json& doc, const char* key, const char* type,
                           const std::string& file) {
  auto s = doc.find(key);
  if (s == doc.end()) return;
  if (!s->is_object()) {
    error(file + ": " + key, "expected an object of the " + std::string(type) + "'s fields");
    return;
  }
  // Written as a scene object of one component, so its fields are checked as in a scene.
  json fields = *s;
  // The double braces matter: a list of pairs that start with a string becomes a JSON object, here
  // {"name": type}.
  json o = {{"name", type}};
  // The height belongs to the object's position, not to the component's fields. A terrain with
  // "height": 12 is placed at [0, 12, 0].
  if (auto h = fields.find("height"); h != fields.end()) {
    if (std::string(key) != "terrain") {
      error(file + ": " + key + ": height", "only the terrain has a height");
    } else if (!h->is_number()) {
      error(file + ": " + key + ": height", "expected the flat centre's height, got " + describe(*h));
    } else {
      o["position"] = json::array({0, *h, 0});
    }
    // Taken out even when it was wrong, or it would go on to the component as a field and could be
    // reported a second time. `fields` is a copy, so the document itself stays as it was read.
    fields.erase("height");
  }
  o["components"] = json::array({json{{"type", type}, {"fields", fields}}});
  // The result can be null, and the Terrain component can be missing, so both are tested before
  // the layer and collider are added.
  GameObject* built = buildObject(o, &level.transform(), false, file, key);
  // A level's hills are solid: shots, the aim and the helicopter meet them.
  if (built && std::string(key) == "terrain" && built->getComponent<Terrain>()) {
    built->setLayer(Layers::nameToLayer("Terrain"));
    built->addComponent<TerrainCollider>();
  }
}

// Up to the instantiate call a return leaves nothing behind. A missing template or place, or a
// refusal by admit, ends the unit there, while a bad heading, ground or name is reported and
// replaced by a default. After the copy exists, a bad scale, setting, path or active flag is
// reported and the unit stays.
void SceneBuilder::placeUnit(GameObject& level, const json& u, const std::string& file,
                             const std::string& entry) {
  std::string where = file + ": " + entry;
  if (!u.is_object()) {
    error(where, "expected an object, got " + describe(u));
    return;
  }
  // The result is ignored on purpose of keeping the unit: an unknown key is reported, and the rest
  // of the entry is still used.
  checkKeys(*this, u, {"place", "name", "at", "heading", "ground", "scale", "set", "path", "active"}, where);
  auto place = u.find("place");
  if (place == u.end() || !place->is_string()) {
    error(where + ": place", "expected the name of a template");
    return;
  }
  const std::string tplName = place->get<std::string>();
  where += " (" + tplName + ")";
  GameObject* tpl = world_.findTemplate(tplName);
  if (!tpl) {
    error(where + ": place", "no template named \"" + tplName + "\"");
    return;
  }
  std::string why;
  Vector3 at;
  if (auto a = u.find("at"); a == u.end()) {
    error(where + ": at", "a unit needs a place [x, y, z]");
    return;
  } else if (!readVector3(*a, at, why)) {
    error(where + ": at", why);
    return;
  }
  float heading = 0;
  if (auto h = u.find("heading"); h != u.end()) {
    if (!h->is_number() || !readNumber(*h, nullptr, heading, why))
      error(where + ": heading", why.empty() ? "expected degrees, got " + describe(*h) : why);
  }
  bool onGround = false;
  if (auto g = u.find("ground"); g != u.end()) {
    if (g->is_boolean())
      onGround = g->get<bool>();
    else
      error(where + ": ground", "expected true or false");
  }
  // Keeps the written y before the ground replaces it. On the ground it means height above the
  // terrain: with hills at 12 and a y of 2, the unit stands at 14. setPath needs the same value
  // for the path's points.
  const float lift = at.y;
  if (onGround) {
    if (const Terrain* t = terrain(level)) {
      at.y = groundBelow(*t, level.transform(), at) + lift;
    } else {
      error(where + ": ground", "the scene has no terrain to stand on; placed at the height given");
    }
  }
  std::string name;
  if (auto n = u.find("name"); n != u.end()) {
    if (!n->is_string() || n->get<std::string>().empty()) {
      error(where + ": name", "expected a name");
    } else {
      name = n->get<std::string>();
      // A name that is already taken is reported, but the unit is still placed under a numbered
      // one, so a second "Tank" becomes "Tank1" if that is free.
      if (nameTaken(level, name)) {
        error(where + ": name", "another object of this level is named \"" + name + "\"");
        name = freeName(level, name);
      }
    }
  }
  if (name.empty()) name = freeName(level, tplName);
  // Asked with the size of the template's whole tree, before anything is created, so a refusal
  // leaves no half-placed copy.
  if (!admit(file, where, treeSize(*tpl))) return;

  GameObject& g = world_.instantiate(*tpl, Vector3(), Quaternion::identity(), &level.transform());
  markCopied(g);
  g.setName(name);
  g.transform().setLocalPosition(at);
  // The heading is multiplied on the left, so it turns the template as a whole about the level's
  // vertical axis and keeps any tilt the template has of its own.
  g.transform().setLocalRotation(Quaternion::euler(0, heading, 0) * tpl->transform().localRotation());
  where = file + ": " + g.path() + " (" + entry + ")";
  // A number multiplies the template's scale, while an array replaces it. For a template scaled
  // (2, 2, 2), 1.5 gives (3, 3, 3) but [1, 1, 1] gives (1, 1, 1).
  if (auto s = u.find("scale"); s != u.end()) {
    float k = 0;
    Vector3 v;
    // An earlier bad value, such as the heading, may have left its message here, and it would be
    // reported as the fault of the scale.
    why.clear();
    if (s->is_number() && readNumber(*s, nullptr, k, why) && k > 0)
      g.transform().setLocalScale(tpl->transform().localScale() * k);
    else if (s->is_array() && readVector3(*s, v, why))
      g.transform().setLocalScale(v);
    else
      error(where + ": scale",
            why.empty() ? "expected a factor above 0 or [x, y, z], got " + describe(*s) : why);
  }
  // Settings go before the path because setPath reads the follower's `loop`, which a setting may
  // have just changed. The path then replaces whatever points the follower holds.
  if (auto set = u.find("set"); set != u.end()) applySettings(g, *set, where);
  if (auto p = u.find("path"); p != u.end()) setPath(g, level.transform(), *p, onGround, lift, where);
  if (auto a = u.find("active"); a != u.end()) {
    if (a->is_boolean())
      g.setActive(a->get<bool>());
    else
      error(where + ": active", "expected true or false");
  }
}

// Each setting stands alone: a wrong one is reported and the others still apply. They are visited
// in the sorted order of their keys, not as written in the file, so no setting may rely on its
// place in the list.
void SceneBuilder::applySettings(GameObject& unit, const json& set, const std::string& where) {
  if (!set.is_object()) {
    error(where + ": set", "expected an object of \"Class.field\": value");
    return;
  }
  for (auto it = set.begin(); it != set.end(); ++it)
    applySetting(unit, it.key(), it.value(), where + ": set \"" + it.key() + "\"");
}

void SceneBuilder::applySetting(GameObject& unit, const std::string& key, const json& value,
                                const std::string& at) {
  // "Child/Path/Class.field": the last part names the class and its field.
  const size_t slash = key.rfind('/');
  // "Turret/Barrel/Gun.range" splits at the last slash into the path "Turret/Barrel" and the
  // member "Gun.range", then at the first dot into "Gun" and "range". The dot is looked for in the
  // member only, so child names may contain dots.
  const std::string objectPath = slash == std::string::npos ? "" : key.substr(0, slash);
  const std::string member = slash == std::string::npos ? key : key.substr(slash + 1);
  const size_t dot = member.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == member.size()) {
    error(at, "expected \"Class.field\" or \"Child/Path/Class.field\"");
    return;
  }
  GameObject* target = &unit;
  if (!objectPath.empty()) {
    Transform* t = unit.transform().find(objectPath);
    if (!t) {
      error(at, "no child \"" + objectPath + "\" under \"" + unit.name() + "\"");
      return;
    }
    target = &t->gameObject();
  }
  const std::string className = member.substr(0, dot), fieldName = member.substr(dot + 1);
  const TypeInfo* type = registry_.find(className);
  if (!type) {
    error(at, "unknown component class \"" + className + "\"");
    return;
  }
  Component* comp = target->getComponent(*type);
  if (!comp) {
    error(at, "\"" + target->name() + "\" has no " + className + " to set");
    return;
  }
  const FieldInfo* f = type->field(fieldName);
  // "enabled" is the component's own switch, not a registered field. It is tried only after the
  // field lookup, so a class that registers a field of that name keeps it.
  if (!f && fieldName == "enabled") {
    if (value.is_boolean())
      comp->setEnabled(value.get<bool>());
    else
      error(at, "expected true or false");
    return;
  }
  if (!f) {
    error(at, "no such field");
    return;
  }
  setField(*comp, *f, value, at, *target, false);
}

// Reads all corners, fills in the legs, and only then touches the follower, so any error returns
// with the template's path still in place. The finished path is stored twice: in the level's frame
// for scatter rules to keep clear of, and in world positions for the follower.
void SceneBuilder::setPath(GameObject& unit, Transform& level, const json& path, bool onGround, float lift,
                           const std::string& where) {
  auto* follower = unit.getComponent<PathFollower>();
  if (!follower) {
    error(where + ": path", "the unit has no PathFollower to follow it");
    return;
  }
  if (!path.is_array() || path.empty()) {
    error(where + ": path", "expected a list of points [x, z] or [x, y, z]");
    return;
  }
  const Terrain* ground = onGround ? terrain(level.gameObject()) : nullptr;
  // `p.y` is a z. Without ground, `lift` is simply the height in the level's frame, which is the y
  // the unit was placed at.
  auto height = [&](Vector2 p) {
    return ground ? groundBelow(*ground, level, Vector3(p.x, 0, p.y)) + lift : lift;
  };
  std::vector<Vector3> corners;
  for (size_t i = 0; i < path.size(); ++i) {
    std::string why;
    Vector3 p;
    Vector2 flat;
    // A corner of three numbers keeps its own y, even for a unit on the ground, while one of two
    // numbers gets its height from the terrain. If a three-number point can't be read, `why` is
    // set, which keeps readPoint2 from trying it and replacing the message.
    if (path[i].is_array() && path[i].size() == 3 && readVector3(path[i], p, why)) {
      corners.push_back(p);
    } else if (why.empty() && readPoint2(path[i], flat, why)) {
      corners.emplace_back(flat.x, height(flat), flat.y);
    } else {
      error(where + ": path[" + std::to_string(i) + "]", why);
      return;
    }
  }
  // On the ground, points in between follow the hills; a loop closes along them too.
  std::vector<Vector3> points;
  // Four corners make four legs in a loop and three in an open path. The subtraction can't wrap
  // below zero, since an empty path was refused above.
  const size_t legs = corners.size() - (follower->loop ? 0 : 1);
  for (size_t i = 0; i < corners.size(); ++i) {
    points.push_back(corners[i]);
    // Without ground only the corners are kept. The second test skips the last corner of an open
    // path, which has no leg after it.
    if (!ground || i >= legs) continue;
    // The remainder leads the last corner of a loop back to the first. `d` holds only the
    // ground-plane part of the leg, with z in its y.
    const Vector3 a = corners[i], b = corners[(i + 1) % corners.size()];
    const Vector2 d(b.x - a.x, b.z - a.z);
    // In double and checked before it becomes a count: a leg of 1e38 units is no road.
    const double length = std::hypot(static_cast<double>(d.x), static_cast<double>(d.y));
    // Rounded down: a leg of 50 units gives 6 equal pieces of about 8.3, so 5 points are added
    // between its corners. A leg shorter than 16 gets none.
    const double steps = std::floor(length / kGroundPathStep);
    if (!std::isfinite(length) || steps > static_cast<double>(kMaxPathPoints - points.size())) {
      error(where + ": path[" + std::to_string(i) + "]",
            "the path on the ground would take more than " + std::to_string(kMaxPathPoints) +
                " points (one every " + std::to_string(static_cast<int>(kGroundPathStep)) +
                " units); the unit keeps the template's path");
      return;
    }
    const int n = static_cast<int>(steps);
    for (int s = 1; s < n; ++s) {
      const float t = static_cast<float>(s) / static_cast<float>(n);
      const Vector2 q(a.x + d.x * t, a.z + d.y * t);
      points.emplace_back(q.x, height(q), q.y);
    }
  }
  // Filled while units are placed, and read by the "paths" zones of scatterRule. A path that
  // failed above never gets here, so no zone is made for it.
  levelPaths_[&level.gameObject()].push_back(points);
  follower->points.clear();
  for (const Vector3& p : points) follower->points.push_back(level.transformPoint(p));
}

// First reads the whole rule, gathering every mistake, and creates nothing if there was one. Then
// it finds or makes the group, lets scatter() choose all the spots, and places one copy of a
// template at each.
void SceneBuilder::scatterRule(GameObject& level, const json& r, const std::string& file,
                               const std::string& entry) {
  std::string where = file + ": " + entry;
  if (!r.is_object()) {
    error(where, "expected a rule object, got " + describe(r));
    return;
  }
  // Stricter than for a unit: a single unknown key drops the rule, since a misspelt "keepOut"
  // would otherwise scatter objects over ground meant to stay clear.
  if (!checkKeys(*this, r,
                 {"group", "seed", "templates", "count", "density", "area", "keepOut", "spacing", "scale",
                  "heading", "ground", "altitude"},
                 where))
    return;
  ScatterRule rule;
  bool bad = false;
  // Reports and marks the rule as bad without leaving, so one run lists the mistakes in all its
  // keys.
  auto fail = [&](const std::string& key, const std::string& what) {
    error(where + ": " + key, what);
    bad = true;
  };
  std::string why;

  // The JSON parser stores whole numbers of 0 or more as unsigned, so this one test turns away -1
  // and 1.5 alike.
  if (auto s = r.find("seed"); s == r.end() || !s->is_number_unsigned())
    fail("seed", "a rule needs a seed, a whole number of 0 or more");
  else
    rule.seed = s->get<uint64_t>();

  // Runs in step with `rule.templates` and `rule.weights`: the index a spot carries is used on
  // this list, so all three must grow together. JSON keys come sorted, so the order in the file
  // doesn't change which index a template gets.
  std::vector<GameObject*> templates;
  if (auto t = r.find("templates"); t == r.end() || !t->is_object() || t->empty()) {
    fail("templates", "expected {\"Template\": weight, ...}");
  } else {
    for (auto it = t->begin(); it != t->end(); ++it) {
      GameObject* tpl = world_.findTemplate(it.key());
      float w = 0;
      why.clear();
      if (!tpl)
        fail("templates", "no template named \"" + it.key() + "\"");
      else if (!it.value().is_number() || !readNumber(it.value(), nullptr, w, why) || !(w > 0))
        fail("templates",
             "the weight of \"" + it.key() + "\" must be a number above 0, got " + describe(it.value()));
      else {
        rule.templates.push_back(it.key());
        rule.weights.push_back(w);
        templates.push_back(tpl);
      }
    }
  }

  if (auto a = r.find("area"); a == r.end() || !a->is_object()) {
    fail("area", "expected {\"min\": [x, z], \"max\": [x, z]} or {\"center\": [x, z], \"radius\": r}");
  } else if (a->contains("min") || a->contains("max")) {
    // With one of the two keys present and a size of 2, only the exact pair passes: a missing key
    // reads as null, which readPoint2 refuses.
    rule.area.shape = ScatterZone::Shape::Rect;
    why.clear();
    if (a->size() != 2 || !readPoint2(a->value("min", json()), rule.area.a, why) ||
        !readPoint2(a->value("max", json()), rule.area.b, why))
      fail("area", why.empty() ? "a rectangle is {\"min\": [x, z], \"max\": [x, z]}" : why);
    else if (rule.area.a.x > rule.area.b.x || rule.area.a.y > rule.area.b.y)
      fail("area", "min lies beyond max");
  } else {
    rule.area.shape = ScatterZone::Shape::Circle;
    why.clear();
    const json radius = a->value("radius", json());
    if (a->size() != 2 || !readPoint2(a->value("center", json()), rule.area.a, why) || !radius.is_number() ||
        !readNumber(radius, nullptr, rule.area.radius, why) || !(rule.area.radius > 0))
      fail("area", why.empty() ? "a circle is {\"center\": [x, z], \"radius\": r} with r above 0" : why);
  }

  // Equal means both were given or neither was, and each is an error.
  const bool hasCount = r.contains("count"), hasDensity = r.contains("density");
  if (hasCount == hasDensity) {
    fail("count", "give either a count or a density (objects per 100 x 100 units)");
  } else if (hasCount) {
    const json& c = r["count"];
    if (!c.is_number_integer() || c.get<long long>() < 0 || c.get<long long>() > kMaxScatterCount)
      fail("count",
           "expected a whole number from 0 to " + std::to_string(kMaxScatterCount) + ", got " + describe(c));
    else
      rule.count = c.get<int>();
  } else if (!bad) {
    // Reached only when nothing has failed so far, as the sum below needs an area that was read
    // correctly.
    float density = 0;
    const json& d = r["density"];
    // The density counts objects per 10000 square units: a rectangle of 200 by 300 at density 5
    // gives 5 * 60000 / 10000 = 30. Keep-out zones are not taken off, so the same count has to fit
    // in what they leave. The limit is tested before rounding, while the value is still a double.
    const double size =
        rule.area.shape == ScatterZone::Shape::Rect
            ? (double(rule.area.b.x) - rule.area.a.x) * (double(rule.area.b.y) - rule.area.a.y)
            : 3.14159265358979 * rule.area.radius * rule.area.radius;
    why.clear();
    if (!d.is_number() || !readNumber(d, nullptr, density, why) || density < 0)
      fail("density", "expected objects per 100 x 100 units, 0 or more, got " + describe(d));
    else if (!(density * size / 10000 <= kMaxScatterCount))
      fail("density", "would scatter more than " + std::to_string(kMaxScatterCount) + " objects");
    else
      rule.count = static_cast<int>(std::lround(density * size / 10000));
  }

  if (auto k = r.find("keepOut"); k != r.end()) {
    if (!k->is_array()) {
      fail("keepOut", "expected a list of zones");
    } else {
      for (size_t i = 0; i < k->size(); ++i) {
        const json& z = (*k)[i];
        const std::string key = "keepOut[" + std::to_string(i) + "]";
        ScatterZone zone;
        float width = 0;
        why.clear();
        // Reads a number of 0 or more from the zone. It may be called only once `z` is known to be
        // an object, since value() throws on other types. A missing key reads as null and gives
        // false.
        auto num = [&](const char* name, float& out) {
          const json v = z.value(name, json());
          return v.is_number() && readNumber(v, nullptr, out, why) && out >= 0;
        };
        if (!z.is_object()) {
          fail(key, "expected a zone object, got " + describe(z));
        } else if (z.contains("paths") && z.size() == 1) {
          // Clear of every path this level's units drive along: its roads.
          if (!num("paths", width)) {
            fail(key, "paths: expected a distance of 0 or more");
            continue;
          }
          // Each pair of neighbouring points becomes one strip, so a path of a single point adds
          // none. Only paths of units in this same level count.
          for (const auto& path : levelPaths_[&level])
            for (size_t p = 0; p + 1 < path.size(); ++p)
              rule.keepOut.push_back({ScatterZone::Shape::Strip, Vector2(path[p].x, path[p].z),
                                      Vector2(path[p + 1].x, path[p + 1].z), width});
        } else if (z.contains("at") && z.size() == 2) {
          zone.shape = ScatterZone::Shape::Circle;
          if (!readPoint2(z["at"], zone.a, why) || !num("radius", zone.radius))
            fail(key, why.empty() ? "a circle is {\"at\": [x, z], \"radius\": r}" : why);
          else
            rule.keepOut.push_back(zone);
        } else if (z.contains("from") && z.size() == 3) {
          // The width is measured across the whole strip, so a width of 6 becomes a radius of 3.
          // The "paths" distance above is used as the radius directly, so 6 there keeps 6 units
          // clear on each side.
          zone.shape = ScatterZone::Shape::Strip;
          if (!readPoint2(z["from"], zone.a, why) || !readPoint2(z.value("to", json()), zone.b, why) ||
              !num("width", width))
            fail(key, why.empty() ? "a strip is {\"from\": [x, z], \"to\": [x, z], \"width\": w}" : why);
          else
            zone.radius = width / 2, rule.keepOut.push_back(zone);
        } else if (z.contains("min") && z.size() == 2) {
          zone.shape = ScatterZone::Shape::Rect;
          if (!readPoint2(z["min"], zone.a, why) || !readPoint2(z.value("max", json()), zone.b, why))
            fail(key, why.empty() ? "a rectangle is {\"min\": [x, z], \"max\": [x, z]}" : why);
          else
            rule.keepOut.push_back(zone);
        } else {
          fail(key,
               "a zone is {\"at\", \"radius\"}, {\"from\", \"to\", \"width\"}, {\"min\", \"max\"} or "
               "{\"paths\": distance}; got " +
                   describe(z));
        }
      }
    }
  }
  if (auto s = r.find("spacing"); s != r.end()) {
    why.clear();
    if (!s->is_number() || !readNumber(*s, nullptr, rule.spacing, why) || rule.spacing < 0)
      fail("spacing", "expected a distance of 0 or more, got " + describe(*s));
  }
  if (auto s = r.find("scale"); s != r.end()) {
    why.clear();
    if (!readRange(*s, rule.scaleMin, rule.scaleMax, why))
      fail("scale", why);
    else if (!(rule.scaleMin > 0))
      fail("scale", "a scale must be above 0, got " + describe(*s));
  }
  if (auto h = r.find("heading"); h != r.end()) {
    why.clear();
    if (!readRange(*h, rule.headingMin, rule.headingMax, why)) fail("heading", why);
  }
  if (auto g = r.find("ground"); g != r.end()) {
    if (g->is_boolean())
      rule.ground = g->get<bool>();
    else
      fail("ground", "expected true or false");
  }
  // Depends on `rule.ground`, so "ground" has to be read first. The array test turns away a single
  // number, which readRange alone would accept as a range.
  if (auto a = r.find("altitude"); a != r.end()) {
    why.clear();
    if (!rule.ground)
      fail("altitude", "only a rule on the ground (\"ground\": true) can keep to heights");
    else if (!a->is_array() || !readRange(*a, rule.altitudeMin, rule.altitudeMax, why))
      fail("altitude", why.empty() ? "expected [lowest, highest]" : why);
  }
  std::string groupName = "Scenery";
  if (auto g = r.find("group"); g != r.end()) {
    if (g->is_string() && !g->get<std::string>().empty())
      groupName = g->get<std::string>();
    else
      fail("group", "expected the name of the object to gather them under");
  }
  // A rule that needs ground but finds none fails here, so past the check below `ground` is null
  // only when `rule.ground` is false.
  const Terrain* ground = rule.ground ? terrain(level) : nullptr;
  if (rule.ground && !ground) fail("ground", "the scene has no terrain to stand on");
  if (bad) return;

  // An existing child of that name is used again, so several rules can gather their objects under
  // one group. Only a new group is counted through admit.
  GameObject* group = childNamed(level.transform(), groupName);
  if (!group) {
    if (!admit(file, where, 1)) return;
    group = &world_.createObject(groupName, &level.transform());
  }

  // Dereferences `ground`, so it may be called only for a rule on the ground.
  auto heightAt = [&](float x, float z) { return groundBelow(*ground, level.transform(), Vector3(x, 0, z)); };
  const std::vector<ScatterSpot> spots = scatter(rule, heightAt);
  for (const ScatterSpot& s : spots) {
    const GameObject& tpl = *templates[static_cast<size_t>(s.templateIndex)];
    // Asked for each copy. A refusal ends the rule, but the copies placed so far stay, and the
    // message about missing objects at the end is not given.
    if (!admit(file, where, treeSize(tpl))) return;
    std::string name = freeName(*group, tpl.name());
    GameObject& g = world_.instantiate(tpl, Vector3(), Quaternion::identity(), &group->transform());
    g.setName(std::move(name));
    // Spots are chosen in the level's frame but set relative to the group. The two agree as long
    // as the group has no offset, turn or scale of its own.
    g.transform().setLocalPosition(s.position);
    g.transform().setLocalRotation(Quaternion::euler(0, s.heading, 0) * tpl.transform().localRotation());
    g.transform().setLocalScale(tpl.transform().localScale() * s.scale);
  }
  // Falling short is reported, yet the objects that did fit are kept.
  if (static_cast<int>(spots.size()) < rule.count)
    error(where, "placed " + std::to_string(spots.size()) + " of " + std::to_string(rule.count) +
                     ": the area is mostly kept out or too tight for the spacing");
}

}  // namespace kestrel::scene
