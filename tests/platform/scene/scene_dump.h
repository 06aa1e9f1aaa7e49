#pragma once
// Everything a loaded world holds, as text in a stable order: every object's
// path, state and transform, and each component with every field value
// (references as paths, assets by name). Two ways of writing the same
// content must give the same text, so a rewrite of a scene file can be
// checked by comparing the dumps taken before and after it.

#include <string>

namespace kestrel {
class GameObject;
class World;
}  // namespace kestrel

namespace kestrel::test {

// The object and everything under it.
std::string dumpObject(const GameObject& object);
// Every root of the world, then the order the active objects are visited in
// (which the lookups by class follow).
std::string dumpWorld(const World& world);

}  // namespace kestrel::test
