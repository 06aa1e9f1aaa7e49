#pragma once
// What the bot pilot sees of the world, read the way a player reads the
// screen: its own helicopter's pose and health bar, the radar's icons, the
// units the camera shows, the crosshair and the fire buttons on display.
// Nothing here reads the mission's counters or changes the world.

#include <optional>
#include <vector>

#include "enemies/enemy_ai_script.h"
#include "platform/core/world.h"
#include "platform/math/vector3.h"

namespace kestrel::bot {

struct Contact {
  Vector3 pos;  // where the unit stands (the radar icon's place, or on screen)
  EnemyAIScript::Enemy kind = EnemyAIScript::Enemy::Tank;
  bool airborne = false;            // an aircraft: it moves, so it is met with the fast missile
  const GameObject* id = nullptr;   // for keeping to one target; never dereferenced
  std::optional<Vector3> viewport;  // on screen: viewport point, z = depth in front of the camera
};

struct Sight {
  bool briefing = false, playing = false, paused = false, failed = false, complete = false;
  bool flying = false;                            // a helicopter of our own is on screen
  Vector3 pos;                                    // our helicopter
  float headingDeg = 0;                           // yaw: 0 looks along +z, growing to the right
  float health = 1;                               // the health bar's fill, 0..1
  Vector3 aimViewport;                            // where the crosshair's aim falls on screen
  Vector3 camPos, aimDir;                         // the camera, and the crosshair's line (unit)
  bool missileButton[3] = {false, false, false};  // fire buttons on display, by kind
  const GameObject* locked = nullptr;             // the unit the lock-on mark sits on
  bool crosshairOnUnit = false;                   // the crosshair shows its "on target" picture
  std::vector<Contact> contacts;                  // live counted targets in sight
};

Sight look(World& world);

}  // namespace kestrel::bot
