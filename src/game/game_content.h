#pragma once
// What every front end does before the first scene: find the content folder
// from the program's location, register every component class, make the
// world's GUI draw list (so it knows the GUI pass from the first frame) and
// install the scene files in build order. Lives as long as the world loads scenes.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/scene/scene_loader.h"

namespace kestrel {

class World;
struct LaunchSettings;

// The mission scene's build index.
inline constexpr int kMissionScene = 2;

// What the mission scene offers to fly: the children of its GameManager's
// levels parent and helicopters parent.
struct MissionChoices {
  int levels = 0;       // levels 1 to levels
  int helicopters = 0;  // hangar indices 0 to helicopters - 1
};

class GameContent {
 public:
  GameContent(World& world, const char* argv0);
  // False when the content folder has no usable scene list (the reason is logged).
  bool ok() const { return ok_; }
  const std::filesystem::path& dir() const { return loader_.contentDir(); }

  // Builds the mission scene into a scratch world with all its objects held
  // inactive, so none of its components runs (no preference writes, no
  // sounds, no hand-off), and counts. The scene's load errors are logged as in
  // any load. Null with the reason in `error` when there is nothing to count.
  std::optional<MissionChoices> missionChoices(std::string& error) const;

 private:
  SceneLoader loader_;
  bool ok_ = false;
};

// Empty when the level and helicopter a front end was asked to start with
// (-1: not given) are ones the mission has; else the message for the bad
// argument, naming the value and the count.
std::string checkLaunchChoice(const LaunchSettings& launch, const MissionChoices& choices);

}  // namespace kestrel
