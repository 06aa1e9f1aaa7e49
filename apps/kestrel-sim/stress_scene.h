#pragma once
// Build index 3: a scene that is not part of the game, for measuring the
// engine under load: `units` moving objects scattered over the map.

#include "platform/core/world.h"

namespace kestrel::sim {

bool buildStressScene(World& world, int units);

}  // namespace kestrel::sim
