/*
 * Turns a parsed scene document into live objects of the world, logging and collecting an error
 * for each faulty entry instead of stopping. A scene goes through in a fixed order: included
 * files, its own templates, the references inside templates, then the objects and the references
 * left over. Each written entry passes through buildObject, which makes a fresh object, a copy of
 * a template, or settings on a child a copy already has, then applies components and recurses into
 * children. References to other objects are queued while fields are set and looked up later, since
 * their targets may not be built yet. The set of copied objects, the depth counter and the object
 * counts are shared by the whole recursion, so each step must leave them balanced.
 */
#include "platform/scene/scene_builder.h"

#include "platform/core/file_read.h"
#include "platform/core/json_file.h"
#include "platform/core/layers.h"
#include "platform/core/log.h"
#include "platform/math/quaternion.h"
#include "platform/runner/one_line.h"
#include "platform/scene/component_registry.h"
#include "platform/scene/scene_values.h"

namespace kestrel::scene {
namespace {

namespace fs = std::filesystem;

// Why a file a content file names is refused, or empty: it stays inside the content folder.
std::string outsideContent(const std::string& name) {
  // The test works on the normalized path, so "a/../b.json" counts as "b.json" and passes, while
  // "maps/../../x.json" becomes "../x.json" and is refused for its leading "..".
  const fs::path p(name);
  if (name.empty()) return "is an empty name";
  // Three tests, because on Windows a path can have a drive ("C:x") or a leading slash ("/x")
  // without being absolute, and joining it to the content folder would still leave that folder.
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
    return "is not a path inside the content folder";
  const fs::path n = p.lexically_normal();
  if (n.empty() || *n.begin() == "..") return "leads out of the content folder";
  return {};
}

}  // namespace

// Nothing is thrown: the line is logged and kept, the result is marked as failed, and the caller
// decides whether to drop the entry or go on. One load can therefore report many errors.
void SceneBuilder::error(const std::string& where, const std::string& what) {
  // Names come from the files: a control byte in one must not reach a terminal raw.
  std::string line = asOneLine(where + ": " + what);
  Log::error(line);
  result.errors.push_back(std::move(line));
  result.ok = false;
}

// The document must outlive the builder's work, because template sources keep pointers to the
// entries inside it rather than copies.
void SceneBuilder::buildScene(const json& doc, const std::string& file) {
  if (!doc.is_object()) {
    error(file, "a scene file holds a JSON object");
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() != "include" && it.key() != "templates" && it.key() != "objects" && it.key() != "name")
      error(file, "unknown key \"" + it.key() + "\"");
  }
  // Includes come before the file's own templates because a template can be made only of one
  // already written. Template references are then resolved before any object is built, so that the
  // objects are copied from finished templates.
  includeList(doc, file);
  if (auto t = doc.find("templates"); t != doc.end()) buildList(*t, file, true);
  resolve(true);
  if (auto o = doc.find("objects"); o != doc.end()) buildList(*o, file, false);
  resolve(false);
}

const SceneBuilder::json* SceneBuilder::readDocument(const std::string& name, const std::string& from,
                                                     const char* what) {
  std::string text, why;
  if (std::string bad = outsideContent(name); !bad.empty()) {
    error(from + ": " + what, "\"" + name + "\" " + bad);
    return nullptr;
  }
  if (readRegularFile(contentDir_ / name, kMaxContentFileBytes, text, why) != FileReadResult::Ok) {
    error(from + ": " + what, "\"" + name + "\" " + why);
    return nullptr;
  }
  json doc;
  if (!parseJson(text, doc, why)) {
    error(name, why);
    return nullptr;
  }
  // A deque, because adding at its end leaves the earlier documents where they are. Template
  // sources point into them, and a vector would break those pointers when it grew.
  documents_.push_back(std::move(doc));
  return &documents_.back();
}

void SceneBuilder::includeList(const json& doc, const std::string& file) {
  auto inc = doc.find("include");
  if (inc == doc.end()) return;
  if (!inc->is_array()) {
    error(file + ": include", "expected an array of file names");
    return;
  }
  for (const auto& name : *inc) {
    if (!name.is_string()) {
      error(file + ": include", "expected a file name, got " + describe(name));
      continue;
    }
    includeTemplates(name.get<std::string>(), file);
  }
}

// The name is recorded before the file is read, so two files that include each other end at the
// second visit instead of looping. Names are normalized first: "a/../b.json" and "b.json" are one
// file.
void SceneBuilder::includeTemplates(const std::string& name, const std::string& from) {
  // The mission and its levels may both ask for a file: its templates are made once.
  if (!includedFiles_.insert(fs::path(name).lexically_normal().generic_string()).second) return;
  // The counter starts at 0 for a file named by a scene, so a chain of 16 files is accepted and
  // the 17th is refused.
  if (includeDepth_ >= kMaxIncludeDepth) {
    error(from + ": include", "\"" + name + "\": template files include each other deeper than " +
                                  std::to_string(kMaxIncludeDepth) + " files");
    return;
  }
  const json* doc = readDocument(name, from, "include");
  if (!doc) return;
  if (!doc->is_object() || !doc->contains("templates")) {
    error(name, "a template file holds an object with \"templates\"");
    return;
  }
  // The files its templates are copies of come first, whichever level asked.
  ++includeDepth_;
  includeList(*doc, name);
  --includeDepth_;
  buildList((*doc)["templates"], name, true);
}

void SceneBuilder::buildList(const json& list, const std::string& file, bool templates) {
  const char* key = templates ? "templates" : "objects";
  if (!list.is_array()) {
    error(file + ": " + key, "expected an array of objects");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i)
    buildObject(list[i], nullptr, templates, file, std::string(key) + "[" + std::to_string(i) + "]");
}

// Counts the root and all its descendants with a stack of its own rather than by recursion.
long SceneBuilder::treeSize(const GameObject& root) {
  long n = 0;
  std::vector<const GameObject*> stack{&root};
  while (!stack.empty()) {
    const GameObject* x = stack.back();
    stack.pop_back();
    ++n;
    for (int i = 0; i < x->transform().childCount(); ++i)
      stack.push_back(&x->transform().getChild(i).gameObject());
  }
  return n;
}

bool SceneBuilder::admit(const std::string& file, const std::string& where, long objects) {
  // The total stays above the limit once an entry has been refused, and that is what silences the
  // rest of the file. With 19,990 built, a copy of 25 makes 20,015: it is refused with an error,
  // and later entries return false at the next line without another. Exactly 20,000 is still
  // accepted.
  long& built = fileObjects_[file];
  if (built > kMaxFileObjects) return false;
  built += objects;
  if (built <= kMaxFileObjects) return true;
  error(where, "the file builds more than " + std::to_string(kMaxFileObjects) +
                   " objects; this entry and the rest of the file are left out");
  return false;
}

bool SceneBuilder::nameTaken(GameObject& parent, const std::string& name) {
  // The index catches up with the children added since the last call, so each child is normally
  // read once however many names are asked for. If the parent now has fewer children than were
  // indexed, the index is started afresh.
  NameIndex& index = childNames_[&parent];
  Transform& t = parent.transform();
  if (index.seen > t.childCount()) index = {};
  for (; index.seen < t.childCount(); ++index.seen)
    index.names.insert(t.getChild(index.seen).gameObject().name());
  return index.names.count(name) != 0;
}

// Marks the whole subtree, not just its root, because buildChildren and applyComponent ask about
// the very object they are about to set. It has to run before the entry's own components and
// children are applied, or they would be added beside the copied ones.
void SceneBuilder::markCopied(GameObject& root) {
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    copies_.insert(x);
    for (int i = 0; i < x->transform().childCount(); ++i)
      stack.push_back(&x->transform().getChild(i).gameObject());
  }
}

// Two ways to copy. Outside templates the finished template is instantiated from the world; inside
// one, the source entry is run through buildObject again. Both return the copy already marked, or
// null after the failure was reported or the file's limit was passed.
GameObject* SceneBuilder::copyOf(const std::string& templateName, Transform* parent, bool inTemplate,
                                 const std::string& file, const std::string& where) {
  if (!inTemplate) {
    GameObject* tpl = world_.findTemplate(templateName);
    if (!tpl) {
      error(where + ": instance", "no template named \"" + templateName + "\"");
      return nullptr;
    }
    if (!admit(file, where, treeSize(*tpl))) return nullptr;
    GameObject& g = world_.instantiate(*tpl, Vector3(), Quaternion::identity(), parent);
    // The instance is made at the origin without rotation, so the template's own local pose is put
    // back here. A "position" or "euler" in the entry is applied afterwards by buildObject and
    // wins.
    g.transform().setLocalPosition(tpl->transform().localPosition());
    g.transform().setLocalRotation(tpl->transform().localRotation());
    markCopied(g);
    return &g;
  }
  // A template made of another (a warship carrying a helicopter) is built
  // again from what the other was written as, so it stays a template.
  auto src = templateSources_.find(templateName);
  if (src == templateSources_.end()) {
    error(where + ": instance", "no template named \"" + templateName + "\" written before this one");
    return nullptr;
  }
  // A template is registered before its children are built, so it can find itself as a source. The
  // first copy inside it begins, and the copy inside that one is stopped here.
  if (templatesBeingCopied_.count(templateName)) {
    error(where + ": instance", "the template \"" + templateName + "\" is made of itself");
    return nullptr;
  }
  if (depth_ >= kMaxObjectDepth) {
    // Named by the template written in the file: the copy at the bottom is only a template it is made of.
    error(templateRoot_ + ": instance",
          "templates made of templates nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    return nullptr;
  }
  // Measured on the built tree before any copying starts: with 3,000 objects so far and a source
  // of 2,500, the copy is refused at once instead of failing halfway.
  if (const GameObject* built = world_.findTemplate(templateName);
      built && templateObjects_ + treeSize(*built) > kMaxTemplateObjects) {
    error(where + ": instance", "a copy of \"" + templateName + "\" would make this template more than " +
                                    std::to_string(kMaxTemplateObjects) + " objects");
    return nullptr;
  }
  // While this set is not empty, buildObject knows it is rebuilding a source, and does not
  // register the template again or reset its object count. Both the set and the depth must be
  // restored once the call returns, whether or not it gave an object.
  templatesBeingCopied_.insert(templateName);
  ++depth_;
  GameObject* g = buildObject(*src->second.object, parent, true, src->second.file, templateName);
  --depth_;
  templatesBeingCopied_.erase(templateName);
  // Marked after the rebuild, so the source's own components were added as new ones; the entry
  // that uses the copy then sets those instead of adding more.
  if (g) markCopied(*g);
  return g;
}

// Finds or makes the object, then applies its keys in a fixed order, whatever order the file has
// them in. Null means that no object came of the entry; a bad value in a single key is reported
// and the object is kept without it.
GameObject* SceneBuilder::buildObject(const json& o, Transform* parent, bool inTemplate,
                                      const std::string& file, const std::string& fallbackName,
                                      GameObject* existing) {
  std::string label = file + ": " + (parent ? parent->gameObject().path() + "/" : "");
  if (!o.is_object()) {
    error(label + fallbackName, "expected an object, got " + describe(o));
    return nullptr;
  }
  // A key handled further down must also be listed here, or files using it get an "unknown key"
  // error. An unknown key does not stop the object from being built.
  static const char* const keys[] = {"name",       "instance", "tag",   "layer",     "active",
                                     "persistent", "position", "euler", "scale",     "components",
                                     "children",   "level",    "ui",    "parameters"};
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

  // A template root written in a file is known by its name; one built again as a copy is not.
  const bool namedTemplate = inTemplate && !parent && !existing && templatesBeingCopied_.empty();
  // The count and the label belong to one written template and are shared by all it expands to, so
  // they restart only at such a root. Restarting them for a rebuilt copy would let nested
  // templates slip past the object limit.
  if (namedTemplate) {
    templateObjects_ = 0;
    templateRoot_ = label + (name.empty() ? fallbackName : name);
  }
  GameObject* g = existing;
  if (g) {
    if (o.contains("instance")) error(where + ": instance", "a copied child cannot become another template");
  } else if (auto inst = o.find("instance"); inst != o.end()) {
    if (!inst->is_string()) {
      error(where + ": instance", "expected a template name");
      return nullptr;
    }
    g = copyOf(inst->get<std::string>(), parent, inTemplate, file, where);
    if (!g) return nullptr;
    g->setName(name.empty() ? inst->get<std::string>() : name);
  } else {
    if (name.empty()) error(where, "an object needs a \"name\"");
    // Objects that come from copied templates are counted here too, since inside a template a copy
    // is built through this same function.
    if (inTemplate && ++templateObjects_ > kMaxTemplateObjects) {
      error(where, "the template holds more than " + std::to_string(kMaxTemplateObjects) + " objects");
      return nullptr;
    }
    if (!admit(file, where, 1)) return nullptr;
    g = inTemplate ? &world_.createTemplate(name.empty() ? fallbackName : name, parent)
                   : &world_.createObject(name.empty() ? fallbackName : name, parent);
  }
  // Registered before the components and children are read, so that a template naming itself is
  // found and refused. Its parameters must also be in place before its own "parameters" are read
  // on top of them.
  if (namedTemplate) {
    if (templateSources_.count(g->name()))
      error(file + ": " + g->name(), "a second template of this name; copies take the first");
    else
      templateSources_[g->name()] = {&o, file};
    // A template made of another takes the other's parameters; its own come on top.
    if (auto inst = o.find("instance"); inst != o.end() && inst->is_string())
      if (auto p = parameters_.find(inst->get<std::string>()); p != parameters_.end())
        parameters_[g->name()] = p->second;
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
  // On a bad value the setter is not called, so a copy keeps the pose its template gave it. The
  // same goes for the rotation and scale below.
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
  // Components come before children, so a component entry's "object" can name a child the copied
  // template brought, but not one this entry lists under "children".
  if (auto c = o.find("components"); c != o.end()) {
    if (!c->is_array()) {
      error(where + ": components", "expected an array");
    } else {
      for (const auto& comp : *c) applyComponent(*g, comp, where, inTemplate);
    }
  }
  if (auto ch = o.find("children"); ch != o.end()) buildChildren(*g, *ch, inTemplate, file, where);
  if (auto pm = o.find("parameters"); pm != o.end()) {
    // Three cases: a written template reads them; a plain object or a part of a template gets an
    // error; a template being rebuilt as a copy skips them silently, because they were read when
    // it was first written.
    if (namedTemplate)
      readParameters(*g, *pm, where);
    else if (!inTemplate || (parent && templatesBeingCopied_.empty()))
      error(where + ": parameters", "only a template (not a part of one) has parameters");
  }
  if (auto ui = o.find("ui"); ui != o.end()) {
    if (inTemplate)
      error(where + ": ui", "a template cannot hold a UI file");
    else
      buildUiFiles(*g, *ui, where);
  }
  if (auto lv = o.find("level"); lv != o.end()) {
    if (inTemplate)
      error(where + ": level", "a template cannot hold a level");
    else if (!lv->is_string())
      error(where + ": level", "expected a level file name, got " + describe(*lv));
    else
      buildLevel(*g, lv->get<std::string>(), where);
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

void SceneBuilder::buildChildren(GameObject& g, const json& list, bool inTemplate, const std::string& file,
                                 const std::string& where) {
  if (!list.is_array()) {
    error(where + ": children", "expected an array of objects");
    return;
  }
  // The depth starts at 1 for a root, so objects may stand 64 deep. An empty list is let through
  // at the limit since it adds nothing.
  if (depth_ >= kMaxObjectDepth && !list.empty()) {
    error(where + ": children", "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    return;
  }
  ++depth_;
  for (size_t i = 0; i < list.size(); ++i) {
    const json& child = list[i];
    // In a copy, a child named like one the template gave it sets that one
    // (a helicopter's own gun muzzles) rather than adding a second.
    GameObject* existing = nullptr;
    // Both the parent and the child must be copied. An entry with "instance" adds a new child even
    // if the name matches, and if several copied children share the name the first is set. Listing
    // one name twice sets the same child twice.
    if (isCopy(g) && child.is_object() && !child.contains("instance")) {
      if (auto n = child.find("name"); n != child.end() && n->is_string()) {
        for (int c = 0; c < g.transform().childCount() && !existing; ++c) {
          GameObject& x = g.transform().getChild(c).gameObject();
          if (x.name() == n->get<std::string>() && isCopy(x)) existing = &x;
        }
      }
    }
    buildObject(child, &g.transform(), inTemplate, file, "children[" + std::to_string(i) + "]", existing);
  }
  --depth_;
}

// Settings go to the owner or, with "object", to a child found below it. An unknown class or a
// missing child drops the whole component entry, while an unknown field is reported and the other
// fields are still set.
void SceneBuilder::applyComponent(GameObject& owner, const json& c, const std::string& objectWhere,
                                  bool inTemplate) {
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
  // If a copy has two components of the class, a listed one becomes a third rather than changing
  // either. On an object that is not a copy, listing a class twice adds two.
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
    // References are looked up from the object holding the component, which is why the target and
    // not the owner is passed on.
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

// Settings on a copy's component only apply when the class appears once
// (otherwise which one is meant is ambiguous: a new one is added).
bool SceneBuilder::hasSameTypeOnlyOnce(const GameObject& g, const TypeInfo& type) {
  int n = 0;
  // Components no longer alive may still be in the list and must not count, or a single usable one
  // would look ambiguous.
  for (const auto& c : g.components()) n += c->alive() && type.isInstance(*c);
  return n == 1;
}

// Plain values are written at once, references given as paths are queued in pending_, and a null
// reference is cleared on the spot. Setting a field again replaces what was queued for it, so the
// last value written wins.
void SceneBuilder::setField(Component& comp, const FieldInfo& f, const json& v, const std::string& where,
                            GameObject& holder, bool inTemplate) {
  void* field = f.address(&comp);
  bool isRef = f.kind == FieldKind::ObjectRef || f.kind == FieldKind::ComponentRef;
  auto one = [&](void* element, const json& value, const std::string& at) {
    if (isRef) {
      if (value.is_null()) {
        f.setRef(element, nullptr);
      } else if (value.is_string()) {
        // The index is taken before the push, so it is the position the new entry is about to get.
        pendingAt_[field].push_back(pending_.size());
        pending_.push_back({&comp, &f, element, value.get<std::string>(), &holder, inTemplate, at, field});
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
    // A list set again (a copy's own muzzles) replaces the list: drop the references still waiting for it.
    dropPending(field);
    // The list gets its full size before any element address is taken, because queued references
    // keep those addresses until they are resolved. Resizing it while some were still queued would
    // leave them pointing at old storage, hence the drop above.
    f.listResize(field, v.size());
    for (size_t i = 0; i < v.size(); ++i)
      one(f.listAt(field, i), v[i], where + "[" + std::to_string(i) + "]");
  } else {
    dropPending(field);
    one(field, v, where);
  }
}

// By the field's own address, not a search of every reference waiting: a file
// setting many references would otherwise take the square of their number.
void SceneBuilder::dropPending(const void* field) {
  auto it = pendingAt_.find(field);
  if (it == pendingAt_.end()) return;
  // The entry is blanked, not erased: erasing would shift the entries after it and make the
  // indices kept for other fields wrong.
  for (size_t i : it->second) pending_[i].component = nullptr;
  pendingAt_.erase(it);
}

// Goes through the queue once, setting what it finds and reporting what it does not. A failed
// reference is not retried; the ones put off are the objects' own when only templates are asked
// for.
void SceneBuilder::resolve(bool templatesOnly) {
  std::vector<PendingRef> waiting;
  // Entries that wait move to a new list and get new numbers, so the old indices are useless. If
  // entry 0 is a template's and entries 1 and 2 are objects', the latter two become 0 and 1.
  pendingAt_.clear();
  for (const PendingRef& r : pending_) {
    if (!r.component) continue;  // dropped: its field was set again
    if (templatesOnly && !r.inTemplate) {
      pendingAt_[r.fieldAddress].push_back(waiting.size());
      waiting.push_back(r);
      continue;
    }
    GameObject* target = find(r);
    if (!target) continue;
    if (r.field->kind == FieldKind::ObjectRef) {
      r.field->setRef(r.element, target);
      continue;
    }
    // An object reference takes the target itself, whereas a component reference needs a component
    // of the field's declared class on it; without one the field is left as it was.
    Component* c = target->getComponent(*r.field->refType);
    if (!c) {
      error(r.where, "\"" + r.path + "\" has no " + r.field->refType->name + " component");
      continue;
    }
    r.field->setRef(r.element, c);
  }
  pending_ = std::move(waiting);
}

// The start of the path decides where the search begins: "#" at a template, "." or ".." at the
// object holding the component, anything else at the world. Each failure reports one error, so the
// caller just skips a null.
GameObject* SceneBuilder::find(const PendingRef& r) {
  const std::string& path = r.path;
  GameObject* found = nullptr;
  if (!path.empty() && path[0] == '#') {
    // For "#Ship/Gun/Muzzle" the slash is at 5, so the template name is the 4 characters "Ship"
    // and "Gun/Muzzle" is searched below it. Without a slash the template's root is the target.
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

}  // namespace kestrel::scene
