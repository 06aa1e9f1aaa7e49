#pragma once
// A level must hold a counted target: with none, every counter stays at 0 and
// the level either never ends or ends with the first practice target shot.

#include <string>

namespace kestrel {

class GameObject;

// Empty when `level` (a built level's object, active or not) holds a unit of
// a counted kind; else what is missing, for a load error naming the file.
std::string checkCountedTargets(const GameObject& level);

// Makes every level file built from now on pass checkCountedTargets.
void registerLevelChecks();

}  // namespace kestrel
