#pragma once
// Checks that every level file must pass once it is built. The engine knows
// nothing of what a level is for; the game adds its own (a level it can never
// finish), and a failed check is a load error naming the file.

#include <functional>
#include <string>

namespace kestrel {

class GameObject;

namespace scene {

// What is wrong with a built level (its object, still inactive), or empty.
using LevelCheck = std::function<std::string(const GameObject& level)>;

// Runs `check` on every level built from now on; a check set again under the
// same name replaces the old one, an empty one removes it.
void setLevelCheck(const std::string& name, LevelCheck check);
// Removes every check: for a program that builds levels of its own after the game's were set.
void clearLevelChecks();

}  // namespace scene
}  // namespace kestrel
