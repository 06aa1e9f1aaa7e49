#pragma once
// Scene files: JSON under content/scenes/, listed in build order by
// content/scenes/build.json. A scene holds templates (copied at run time) and
// objects (some of them copies of templates with their own settings).
// Every error names the file, the object path and the field; a broken file
// never crashes the loader: what can be built is built.
//
//   {
//     "include": ["templates/shells.json"],          // files of more templates
//     "templates": [ OBJECT, ... ],
//     "objects":   [ OBJECT, ... ]
//   }
//   OBJECT = {
//     "name": "Tank", "instance": "TemplateName",     // a copy of a template
//     "tag": "Untagged", "layer": "Default" | 8, "active": true, "persistent": false,
//     "position": [x, y, z], "euler": [pitch, yaw, roll], "scale": [x, y, z],
//     "components": [ { "type": "Class", "enabled": true, "object": "Child/Path",
//                       "fields": { "Name": VALUE, ... } } ],
//     "children": [ OBJECT, ... ]
//   }
//
// Field values: booleans, numbers, strings; vectors and colours as arrays
// (a colour may also be "#rrggbb"); rotations as Euler angles; enumerations by
// name or number; lists as arrays; references as paths:
//   "Root/Child" from a scene root, "./Child" or "../Sibling" from the object
//   that holds the component, "#Template" for a template; null for none.
// A reference to a component names the object; its first component of the
// field's class is taken. Templates may refer only to their own objects and
// to other templates.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/world.h"

namespace kestrel {

class ComponentRegistry;

struct SceneLoadResult {
  bool ok = true;
  std::vector<std::string> errors;  // each also written to the log as an error line
};

class SceneLoader {
 public:
  SceneLoader(std::filesystem::path contentDir, const ComponentRegistry& registry);

  // The scene files in build order, from scenes/build.json.
  bool readBuildList(std::vector<std::string>& files, std::string& error) const;

  // Builds a scene from a file (a path relative to the content folder, or absolute).
  SceneLoadResult loadFile(World& world, const std::filesystem::path& file) const;
  // Builds a scene from text; `fileName` names it in messages.
  SceneLoadResult loadText(World& world, const std::string& text, const std::string& fileName) const;

  const std::filesystem::path& contentDir() const { return contentDir_; }

 private:
  std::filesystem::path contentDir_;
  const ComponentRegistry& registry_;
};

// Installs a scene builder on `world` that loads the build list's scenes.
// Returns false (with the reason logged) when the build list cannot be read.
bool installSceneFiles(World& world, const SceneLoader& loader);

}  // namespace kestrel
