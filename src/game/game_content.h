#pragma once
// What every front end does before the first scene: find the content folder
// from the program's location, register every component class, make the
// world's GUI draw list (so it knows the GUI pass from the first frame) and
// install the scene files in build order. Lives as long as the world loads scenes.

#include <filesystem>

#include "platform/scene/scene_loader.h"

namespace kestrel {

class World;

class GameContent {
 public:
  GameContent(World& world, const char* argv0);
  // False when the content folder has no usable scene list (the reason is logged).
  bool ok() const { return ok_; }
  const std::filesystem::path& dir() const { return loader_.contentDir(); }

 private:
  SceneLoader loader_;
  bool ok_ = false;
};

}  // namespace kestrel
