#pragma once
// --pilot bot: plays as a player would, through the input layer only. In the
// menu it picks PLAY, confirms the hangar's helicopter and starts the highest
// open level; in the mission it starts from the briefing, takes off, flies at
// the nearest live target it can see (radar or screen), lines the crosshair up
// and fires the gun, bombs and missiles in range, jinks when hit, and repeats.
// After a mission begun from the menu it goes back to the level panel and
// starts the next open level. Its own random numbers, seeded, make every
// choice, so a seed gives the same flight.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "bot_controls.h"
#include "bot_sight.h"
#include "platform/core/world.h"
#include "platform/math/random.h"

namespace kestrel::bot {

// Tuning, in world units, seconds and degrees.
struct PilotSettings {
  float clickPause = 0.4f;     // between two clicks on menus and panels
  float briefingRead = 0;      // s before pressing the briefing's start
  float panelWait = 2.0f;      // a mission's end panel is read this long
  float settleOnPad = 1.0f;    // s on the pad before the climb
  float takeOffClimb = 12;     // above the pad before anything else
  float cruiseAbove = 30;      // over the target while flying to it
  float minAbove = 10;         // over the target at the lowest
  float maxAbove = 120;        // over the target at the highest
  float bodyLift = 1.5f;       // a unit's middle above its feet
  float heightLead = 1.0f;     // s: a climb is judged by where it will be this soon
  float standOffGround = 110;  // distance kept from a ground or sea target
  float standOffAir = 70;      // and from an aircraft
  float overTarget = 40;       // a ground target this near is under the helicopter
  float turnDeadBand = 0.6f;   // heading error left alone
  float turnLead = 0.35f;      // s: the turn is let go this early
  float gunRange = 380;
  float bombRange = 260;
  float missileRange = 420;
  float missileCone = 22;  // off the nose
  float missileTapEvery = 0.5f;
  float softTargetGunOnly = 8;           // s a truck is left to the gun and bombs
  float aimBox = 0.06f;                  // viewport units off the crosshair that still hit
  float jinkMin = 0.8f, jinkMax = 1.8f;  // s of evasion after a hit
  float targetSwitch = 0.7f;             // a new target must be this much nearer to switch
  float searchHeight = 60;               // over the pad while nothing is in sight
  float searchReached = 60;              // a searched spot this near has been seen
  float searchRadius = 750;              // the field searched, around its middle
  float radarSight = 250;                // a searched cell this near is on the radar whole
};

class BotPilot {
 public:
  explicit BotPilot(uint64_t seed, PilotSettings settings = {});
  // Called in the input stage of every frame, after the script; dt is the frame's time.
  void beforeFrame(World& world, float dt);

 private:
  void inMenu(World& world);
  void onPanels(World& world, const Sight& s);
  void fly(const Sight& s, float dt);
  const Contact* chooseTarget(const Sight& s);
  Vector3 searchGoal(const Sight& s);
  void steer(const Sight& s, const Contact* target, float dt);
  void fire(const Sight& s, const Contact* target);
  bool clickable(World& world, const char* name);
  bool click(World& world, const char* name);

  PilotSettings cfg_;
  Random random_;
  Controls controls_;
  float clock_ = 0;       // s since the run began
  float lastClick_ = -1;  // s
  float stateSince_ = 0;  // s: when the mission's state was last seen to change
  int lastState_ = -1;
  bool fromMenu_ = false;  // a menu was seen: go on to the next level after a mission
  bool inMissionScene_ = false;
  // Flight.
  float padHeight_ = 0;
  bool tookOff_ = false;
  float lastHeading_ = 0, yawRate_ = 0;  // deg, deg/s
  Vector3 lastPos_;
  Vector3 velocity_;  // smoothed, units/s
  float lastHealth_ = 1;
  float jinkLeft_ = 0;  // s
  int jinkKind_ = 0;
  float lastMissileTap_ = -10;
  const GameObject* target_ = nullptr;
  float engagedSince_ = 0;  // s: when target_ was chosen
  // Where each target was last seen, and the spot of the field being searched.
  // In the order first seen, so that nothing hangs on where objects sit in memory.
  std::vector<std::pair<const GameObject*, Vector3>> seenAt_;
  static constexpr int kSearchCells = 8;  // the searched square's cells a side
  Vector3 searchSpot_;
  bool searching_ = false;
  std::array<bool, kSearchCells * kSearchCells> looked_{};  // cells the radar has looked into
};

}  // namespace kestrel::bot
