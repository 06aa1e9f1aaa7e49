#pragma once
// Scene files: JSON under content/scenes/, listed in build order by
// content/scenes/build.json. A scene holds templates (copied at run time) and
// objects (some of them copies of templates with their own settings).
// Every error names the file, the object path and the field; a broken file
// never crashes the loader: what can be built is built.
//
//   {
//     "include": ["templates/shells.json"],          // files of more templates, each made once a load;
//                                                    // a template file may have its own
//     "templates": [ OBJECT, ... ],
//     "objects":   [ OBJECT, ... ]
//   }
//   OBJECT = {
//     "name": "Tank", "instance": "TemplateName",     // a copy of a template
//     "tag": "Untagged", "layer": "Default" | 8, "active": true, "persistent": false,
//     "position": [x, y, z], "euler": [pitch, yaw, roll], "scale": [x, y, z],
//     "components": [ { "type": "Class", "enabled": true, "object": "Child/Path",
//                       "fields": { "Name": VALUE, ... } } ],
//     "children": [ OBJECT, ... ],
//     "level": "levels/level1.json",                  // a level file built under this object
//     "ui": ["ui/menu_main.json", ...],               // UI files built under it, in order
//     "parameters": { "caption": "Caption/Text.text" } // a template's short names (UI files)
//   }
//
// In a copy, a listed component of a class the copy has once sets that one,
// and a child named like one of the copy's own sets that child (its
// position, components, children) instead of adding another. A template may
// be a copy of a template written before it (a warship carrying a
// helicopter); it stays a template.
//
// Field values: booleans, numbers, strings; vectors and colours as arrays
// (a colour may also be "#rrggbb"); rotations as Euler angles; enumerations by
// name or number; lists as arrays; references as paths:
//   "Root/Child" from a scene root, "./Child" or "../Sibling" from the object
//   that holds the component, "#Template" for a template; null for none.
// A reference to a component names the object; its first component of the
// field's class is taken. Templates may refer only to their own objects and
// to other templates.
//
// Level files: JSON under content/levels/, one level each, built as the
// children of the object that names it (the level's frame: not turned).
//
//   {
//     "include": ["templates/tank.json"],             // as in a scene
//     "environment": { "fogEnd": 1200, ... },         // the level's own Environment and Terrain
//     "terrain": { "seed": 7, "height": -12, ... },   // fields; "height": the flat centre's y
//     "objects": [ OBJECT, ... ],                      // written out, as in a scene
//     "units": [ {
//       "place": "Tank",                               // the template
//       "name": "Tank1",                               // default: the template's name and a number
//       "at": [x, y, z], "heading": 90,                // yaw in degrees
//       "ground": true,                                // y is above the terrain's height at (x, z)
//       "scale": 1.5 | [x, y, z], "active": true,
//       "set": { "Class.field": VALUE, "Child/Path/Class.field": VALUE, "Class.enabled": false },
//       "path": [[x, z], [x, y, z], ...]               // its PathFollower's points; on the ground with
//     } ],                                             // "ground", a point every few units between
//     "scatter": [ {
//       "group": "Scenery",                            // the child they are gathered under
//       "seed": 7, "templates": { "Tree": 3, "Rock": 1 },  // weights
//       "count": 60 | "density": 1.5,                  // objects, or objects per 100 x 100 units
//       "area": { "min": [x, z], "max": [x, z] } | { "center": [x, z], "radius": r },
//       "keepOut": [ { "at": [x, z], "radius": r }, { "from": [x, z], "to": [x, z], "width": w },
//                    { "min": [x, z], "max": [x, z] }, { "paths": d } ],  // d from every unit's path
//       "spacing": 5, "scale": [0.8, 1.3], "heading": [0, 360],
//       "ground": true, "altitude": [low, high]        // only where the terrain is that high
//     } ]
//   }
//
// UI files: JSON under content/ui/, a canvas's panels one entry a line (see
// docs/ui-files.md), each entry a copy of a template:
//
//   {
//     "include": ["templates/mission_ui.json"],
//     "entries": [ {
//       "place": "MissionButton", "name": "6",          // default name: the template's and a number
//       "anchor": [1, 1], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "at": [x, y], "size": [w, h],
//       "caption": "II",                               // any parameter the template declares
//       "set": { "Caption/Text.fontSize": 30 },         // as in level files
//       "components": [ COMPONENT, ... ],               // set the class it has once, else add
//       "active": false,
//       "children": [ ENTRY, ... ]
//     } ]
//   }
//
// A template's parameter is "Child/Path/Class.field", a list of them (all
// set to the value), or {"sets": ..., "default": VALUE} with a value every
// use gets unless it gives its own (a reference there is a scene path). A
// parameter may take a rectangle key's name ("size" for a button and its
// caption); a template made of another has the other's parameters too.
//
// "set" reaches only components the copy has. A scatter is the same for the
// same rule and seed on every machine; a rule that cannot place its count
// says how many it placed.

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
