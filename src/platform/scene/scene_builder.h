#pragma once
// The builder behind SceneLoader: one per load. It turns a scene file, the
// template files it includes and the level files its objects name into
// objects of the world, collecting error lines as it goes (see
// scene_loader.h for the formats). Level files are built in level_file.cpp,
// UI files in ui_file.cpp.

#include <deque>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/world.h"
#include "platform/scene/scene_loader.h"

namespace kestrel {

class ComponentRegistry;
struct FieldInfo;
struct TypeInfo;
class Terrain;

namespace scene {

class SceneBuilder {
 public:
  using json = nlohmann::json;

  SceneBuilder(World& world, const ComponentRegistry& registry, const std::filesystem::path& contentDir)
      : world_(world), registry_(registry), contentDir_(contentDir) {}

  SceneLoadResult result;

  // Deeper than any scene needs, shallow enough for every walk of the tree;
  // levels inside levels, UI files and templates made of templates count too.
  static constexpr int kMaxObjectDepth = 64;
  // Far above what the shipped content builds, low enough that no file can
  // build without end (a template holding two copies of the one before
  // doubles with every line).
  static constexpr long kMaxTemplateObjects = 5000;  // objects one template expands to
  static constexpr long kMaxFileObjects = 20000;     // objects one file builds, its copies counted
  static constexpr int kMaxIncludeDepth = 16;        // template files including template files

  void error(const std::string& where, const std::string& what);
  void buildScene(const json& doc, const std::string& file);

 private:
  struct PendingRef {
    Component* component;
    const FieldInfo* field;
    void* element;
    std::string path;
    GameObject* holder;
    bool inTemplate;
    std::string where;
    const void* fieldAddress;  // the field (a list's: the list) the reference is for
  };
  // A short name a use of a template sets instead of "Child/Path/Class.field" (UI files).
  struct TemplateParameter {
    std::vector<std::string> targets;  // "Class.field" or "Child/Path/Class.field"
    const json* byDefault = nullptr;   // set on every use that does not give it
  };
  // Where a template was written, so that another template can be made of it.
  struct TemplateSource {
    const json* object;
    std::string file;
  };

  // Parses a content file that holds a JSON object; null (with the error) otherwise.
  const json* readDocument(const std::string& name, const std::string& from, const char* what);
  void includeTemplates(const std::string& name, const std::string& from);
  void includeList(const json& doc, const std::string& file);
  void buildList(const json& list, const std::string& file, bool templates);
  // `existing`: the copied child that this entry sets instead of adding a new one.
  GameObject* buildObject(const json& o, Transform* parent, bool inTemplate, const std::string& file,
                          const std::string& fallbackName, GameObject* existing = nullptr);
  GameObject* copyOf(const std::string& templateName, Transform* parent, bool inTemplate,
                     const std::string& file, const std::string& where);
  void markCopied(GameObject& root);
  // Counts `objects` more built by `file`; false (with one error naming the
  // entry, the rest of the file left out quietly) once the file is over its limit.
  bool admit(const std::string& file, const std::string& where, long objects);
  static long treeSize(const GameObject& root);
  // Whether a child of `parent` has this name, without a walk of its children each time.
  bool nameTaken(GameObject& parent, const std::string& name);
  void buildChildren(GameObject& g, const json& list, bool inTemplate, const std::string& file,
                     const std::string& where);
  void applyComponent(GameObject& owner, const json& c, const std::string& objectWhere, bool inTemplate);
  bool isCopy(const GameObject& g) const { return copies_.count(&g) != 0; }
  static bool hasSameTypeOnlyOnce(const GameObject& g, const TypeInfo& type);
  void setField(Component& comp, const FieldInfo& f, const json& v, const std::string& where,
                GameObject& holder, bool inTemplate);
  // Resolves waiting references: only the templates' (their copies are made
  // as the objects are built), or all of them.
  void resolve(bool templatesOnly);
  void dropPending(const void* field);
  GameObject* find(const PendingRef& r);

  // ---- level files (level_file.cpp) ----------------------------------------
  void buildLevel(GameObject& level, const std::string& name, const std::string& from);
  void placeUnit(GameObject& level, const json& entry, const std::string& file, const std::string& entryName);
  void applySettings(GameObject& unit, const json& set, const std::string& where);
  // One "Class.field" or "Child/Path/Class.field" of a copy; `at` names it in messages.
  void applySetting(GameObject& unit, const std::string& key, const json& value, const std::string& at);
  void setPath(GameObject& unit, Transform& level, const json& path, bool onGround, float lift,
               const std::string& where);
  void scatterRule(GameObject& level, const json& rule, const std::string& file,
                   const std::string& entryName);
  // A name for a new child of `level`: `wanted` if given and free, else the
  // template's name and the first free number from 1.
  std::string freeName(GameObject& level, const std::string& base);
  // The optional "environment" or "terrain" section: an object of that one component in the level.
  void setting(GameObject& level, const json& doc, const char* key, const char* type,
               const std::string& file);
  const Terrain* terrain(const GameObject& level);

  // ---- UI files (ui_file.cpp) -----------------------------------------------
  // A template's "parameters": read, and checked against what the template holds.
  void readParameters(GameObject& tpl, const json& params, const std::string& where);
  void buildUiFiles(GameObject& parent, const json& names, const std::string& from);
  void buildUiFile(GameObject& parent, const std::string& name, const std::string& from);
  void placeUiEntry(GameObject& parent, const json& entry, const std::string& file,
                    const std::string& entryName);

  World& world_;
  const ComponentRegistry& registry_;
  std::filesystem::path contentDir_;
  std::vector<PendingRef> pending_;
  std::unordered_map<const void*, std::vector<size_t>> pendingAt_;  // indices into pending_ by field
  std::unordered_set<const GameObject*> copies_;
  std::map<std::string, TemplateSource> templateSources_;
  std::set<std::string> templatesBeingCopied_;  // a template made of itself is an error, not a loop
  std::set<std::string> includedFiles_;         // each template file once a load
  std::set<std::string> levelFiles_;            // a level file included twice is an error
  std::set<std::string> uiFiles_;               // and so is a UI file
  std::map<std::string, std::map<std::string, TemplateParameter>> parameters_;  // by template name
  std::deque<json> documents_;  // the parsed files the template sources point into
  std::map<const GameObject*, std::vector<std::vector<Vector3>>> levelPaths_;  // keep-out "paths"
  std::map<const GameObject*, std::map<std::string, int>> nameCounters_;
  struct NameIndex {
    std::unordered_set<std::string> names;
    int seen = 0;  // children already in `names` (children are only added during a load)
  };
  std::unordered_map<const GameObject*, NameIndex> childNames_;
  std::map<std::string, long> fileObjects_;
  long templateObjects_ = 0;  // of the template root being written
  std::string templateRoot_;  // "file: name" of that root, for messages
  int depth_ = 1;             // of the object being built
  int includeDepth_ = 0;
};

}  // namespace scene
}  // namespace kestrel
