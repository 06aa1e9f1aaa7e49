/*
 * Sets up content loading for a world, and checks launch arguments against what the mission scene
 * holds. The constructor fixes the content folder, registers the components and installs the
 * scenes, in that order. missionChoices loads the mission scene into a throwaway world and returns
 * plain counts, which checkLaunchChoice then compares with the requested level and helicopter.
 */
#include "game/game_content.h"

#include <vector>

#include "game/game_components.h"
#include "mission/game_manager.h"
#include "platform/core/content.h"
#include "platform/core/world.h"
#include "platform/runner/content_dir.h"
#include "platform/runner/launch_settings.h"
#include "platform/scene/component_registry.h"
#include "platform/ui/gui_draw_list.h"

namespace kestrel {
namespace {
// The content folder is fixed before the loader is made from it.
const std::filesystem::path& findAndSetContent(const char* argv0) {
  Content::setDir(findContentDir(argv0));
  return Content::dir();
}

// Searches depth first, the object itself before its children, and returns the first manager met
// or null.
GameManager* findGameManager(GameObject& object) {
  if (GameManager* gm = object.getComponent<GameManager>()) return gm;
  Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i)
    if (GameManager* gm = findGameManager(t.getChild(i).gameObject())) return gm;
  return nullptr;
}

// "3 levels (1 to 3)", "1 helicopter (0)", "no levels".
std::string countText(int count, const char* one, const char* many, int first) {
  if (count <= 0) return std::string("no ") + many;
  std::string s = std::to_string(count) + " " + (count == 1 ? one : many) + " (" + std::to_string(first);
  // The last number is inclusive: 3 items from 1 end at 1 + 3 - 1 = 3.
  if (count > 1) s += " to " + std::to_string(first + count - 1);
  return s + ")";
}
}  // namespace

GameContent::GameContent(World& world, const char* argv0)
    : loader_(findAndSetContent(argv0), ComponentRegistry::global()) {
  registerGameComponents(ComponentRegistry::global());
  GuiDrawList::of(world);
  ok_ = installSceneFiles(world, loader_);
}

std::optional<MissionChoices> GameContent::missionChoices(std::string& error) const {
  std::vector<std::string> files;
  if (!loader_.readBuildList(files, error)) return std::nullopt;
  // Build index 2 needs a list of at least three files.
  if (static_cast<int>(files.size()) <= kMissionScene) {
    error = "the build list has no mission scene (build index " + std::to_string(kMissionScene) + ")";
    return std::nullopt;
  }
  const std::string file = "scenes/" + files[kMissionScene];
  World scratch;  // current only while it lives
  {
    // Objects wake when the outermost batch ends, and only active ones do.
    World::CreationBatch holdBack(scratch);
    loader_.loadFile(scratch, file);
    // Has to stay inside this block: when holdBack goes, objects still active would wake.
    // Switching off the roots also holds back everything beneath them.
    for (GameObject* root : scratch.roots()) root->setActive(false);
  }
  GameManager* gm = nullptr;
  for (GameObject* root : scratch.roots())
    if ((gm = findGameManager(*root))) break;
  if (!gm) {
    error = "the mission scene " + file + " has no GameManager";
    return std::nullopt;
  }
  GameObject* levels = gm->AllLevelsParent.get();
  GameObject* helis = gm->AllHelisParent.get();
  if (!levels || !helis) {
    // With both parents unset, the message names AllLevelsParent.
    error = "the mission scene " + file + ": GameManager." + (levels ? "AllHelisParent" : "AllLevelsParent") +
            " is not set";
    return std::nullopt;
  }
  // The counts are copied out here, before the scratch world and its objects are destroyed.
  return MissionChoices{levels->transform().childCount(), helis->transform().childCount()};
}

std::string checkLaunchChoice(const LaunchSettings& launch, const MissionChoices& choices) {
  // Levels count from 1, so with 3 levels both 0 and 4 are refused. A bad level is reported before
  // the helicopter is looked at.
  if (launch.level != -1 && (launch.level < 1 || launch.level > choices.levels))
    return "--level " + std::to_string(launch.level) + ": the mission scene has " +
           countText(choices.levels, "level", "levels", 1);
  // Helicopters count from 0, so with 2 of them the valid choices are 0 and 1.
  if (launch.heli != -1 && (launch.heli < 0 || launch.heli >= choices.helicopters))
    return "--heli " + std::to_string(launch.heli) + ": the mission scene has " +
           countText(choices.helicopters, "helicopter", "helicopters", 0);
  return {};
}

}  // namespace kestrel
