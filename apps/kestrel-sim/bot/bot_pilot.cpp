#include "bot_pilot.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "menu/main_menu_manager.h"
#include "mission/game_manager.h"
#include "platform/input/keycode.h"
#include "platform/math/mathf.h"
#include "platform/ui/button.h"

namespace kestrel::bot {
namespace {

// Buttons mode's keys, as the briefing names them.
constexpr int kClimb = keycode::kSpace;
constexpr int kDescend = keycode::letter('c');
constexpr int kForward = keycode::letter('w');
constexpr int kBack = keycode::letter('s');
constexpr int kYawLeft = keycode::letter('q');
constexpr int kYawRight = keycode::letter('e');

constexpr const char* kMissileButtons[3] = {"Missile1", "Missile2", "Missile3"};
constexpr int kMaxLevels = 64;  // level buttons looked for in the menu

float wrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

float horizontal(Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

bool heavy(EnemyAIScript::Enemy k) {
  return k == EnemyAIScript::Enemy::MedWarship || k == EnemyAIScript::Enemy::BigWarship;
}

// A truck is soft: the gun and bombs see to it, and the missile on the rack
// is kept for armour and aircraft, unless the truck keeps getting away.
bool soft(EnemyAIScript::Enemy k) { return k == EnemyAIScript::Enemy::Truck; }

}  // namespace

BotPilot::BotPilot(uint64_t seed, PilotSettings settings) : cfg_(settings), random_(seed ^ 0xb07b07ULL) {}

bool BotPilot::clickable(World& world, const char* name) {
  return findClickableButton(world, name) != nullptr;
}

bool BotPilot::click(World& world, const char* name) {
  if (clock_ - lastClick_ < cfg_.clickPause) return false;
  Button* b = findClickableButton(world, name);
  if (!b || !b->click()) return false;
  lastClick_ = clock_;
  return true;
}

void BotPilot::beforeFrame(World& world, float dt) {
  clock_ += dt;
  controls_.beginFrame(world);
  GameManager* gm = world.findObjectOfType<GameManager>();
  if (!gm) {
    if (inMissionScene_) controls_.releaseAll();
    inMissionScene_ = false;
    if (world.findObjectOfType<MainMenuManager>()) inMenu(world);
    return;
  }
  if (!inMissionScene_) {
    inMissionScene_ = true;
    lastState_ = -1;
    tookOff_ = false;
    target_ = nullptr;
    velocity_ = {};
    seenAt_.clear();
    searching_ = false;
    looked_.fill(false);
    lastHealth_ = 1;
    jinkLeft_ = 0;
  }
  Sight s = look(world);
  int state = static_cast<int>(gm->CurrentGameState);
  if (state != lastState_) {
    lastState_ = state;
    stateSince_ = clock_;
    if (s.playing && !tookOff_) {
      padHeight_ = s.pos.y;
      lastPos_ = s.pos;
      lastHeading_ = s.headingDeg;
    }
  }
  if (s.playing && s.flying) {
    fly(s, dt);
  } else {
    controls_.releaseAll();
    onPanels(world, s);
  }
}

void BotPilot::inMenu(World& world) {
  fromMenu_ = true;
  if (clock_ - lastClick_ < cfg_.clickPause) return;
  // The level panel: the highest open level, which is the next one to win.
  for (int n = kMaxLevels; n >= 1; --n) {
    std::string name = "Level" + std::to_string(n);
    if (clickable(world, name.c_str())) {
      click(world, name.c_str());
      return;
    }
  }
  // The hangar: confirm the helicopter shown if it is ours, else look at the next.
  if (click(world, "8")) return;
  if (clickable(world, "14") && click(world, "11")) return;
  // The main menu's PLAY.
  click(world, "1");
}

void BotPilot::onPanels(World& world, const Sight& s) {
  float shownFor = clock_ - stateSince_;
  if (s.briefing && shownFor >= cfg_.briefingRead) {
    click(world, "1");
  } else if (s.paused) {
    click(world, "4");
  } else if ((s.complete || s.failed) && fromMenu_ && shownFor >= cfg_.panelWait) {
    // Back to the level panel for the next open level (a failed one is open still).
    if (!click(world, "5")) click(world, "3");
  }
}

void BotPilot::fly(const Sight& s, float dt) {
  if (dt > 0) velocity_ += ((s.pos - lastPos_) / dt - velocity_) * 0.3f;
  lastPos_ = s.pos;
  float turned = wrapDegrees(s.headingDeg - lastHeading_);
  lastHeading_ = s.headingDeg;
  if (dt > 0) yawRate_ += (turned / dt - yawRate_) * 0.5f;

  // A hit shows on the health bar: jink for a moment, a way the enemy cannot guess.
  if (s.health < lastHealth_ - 1e-4f) {
    if (jinkLeft_ <= 0) {
      jinkKind_ = random_.range(0, 3);
      jinkLeft_ = random_.range(cfg_.jinkMin, cfg_.jinkMax);
    }
  }
  lastHealth_ = s.health;
  if (jinkLeft_ > 0) jinkLeft_ -= dt;

  if (!tookOff_) {
    // Straight up off the pad first; the weapons point nowhere useful on the
    // ground. The helicopter must have sat on the pad before it lifts off, or
    // it never learns that it is airborne and will neither turn nor fly on.
    if (clock_ - stateSince_ < cfg_.settleOnPad) return;
    bool high = s.pos.y > padHeight_ + cfg_.takeOffClimb;
    controls_.key(kClimb, !high);
    controls_.key(kDescend, false);
    if (!high) return;
    tookOff_ = true;
  }
  const Contact* target = chooseTarget(s);
  steer(s, target, dt);
  fire(s, target);
}

Vector3 BotPilot::searchGoal(const Sight& s) {
  // Spots where targets were seen; one reached with nothing in sight is forgotten.
  while (!seenAt_.empty()) {
    auto nearest = seenAt_.begin();
    for (auto it = seenAt_.begin(); it != seenAt_.end(); ++it)
      if (horizontal(it->second - s.pos) < horizontal(nearest->second - s.pos)) nearest = it;
    if (horizontal(nearest->second - s.pos) > cfg_.searchReached) return nearest->second;
    seenAt_.erase(nearest);
  }
  // The field is searched cell by cell: the radar has looked into every cell
  // flown near, and the next spot is one of the cells not yet looked into.
  const int n = kSearchCells;
  const float cell = 2 * cfg_.searchRadius / n;
  std::vector<int> unseen;
  for (int i = 0; i < n * n; ++i) {
    Vector3 c{-cfg_.searchRadius + (i % n + 0.5f) * cell, 0, -cfg_.searchRadius + (i / n + 0.5f) * cell};
    if (horizontal(c) > cfg_.searchRadius) continue;
    if (horizontal(c - s.pos) < cfg_.radarSight) looked_[i] = true;
    if (!looked_[i]) unseen.push_back(i);
  }
  if (searching_ && horizontal(searchSpot_ - s.pos) >= cfg_.searchReached) return searchSpot_;
  if (unseen.empty()) {
    looked_.fill(false);  // all looked into: the targets moved; start over
    return searchSpot_;
  }
  int pick = unseen[random_.range(0, static_cast<int>(unseen.size()))];
  searchSpot_ = {-cfg_.searchRadius + (pick % n + 0.5f) * cell, 0,
                 -cfg_.searchRadius + (pick / n + 0.5f) * cell};
  searching_ = true;
  return searchSpot_;
}

const Contact* BotPilot::chooseTarget(const Sight& s) {
  for (const Contact& c : s.contacts) {
    auto known = std::find_if(seenAt_.begin(), seenAt_.end(), [&](const auto& e) { return e.first == c.id; });
    if (known == seenAt_.end()) {
      seenAt_.emplace_back(c.id, c.pos);
    } else {
      known->second = c.pos;
    }
  }
  // A spot where a unit stood, seen again without it: it is gone (or has moved on).
  for (auto it = seenAt_.begin(); it != seenAt_.end();) {
    bool there = false;
    for (const Contact& c : s.contacts) there |= c.id == it->first;
    if (!there && horizontal(it->second - s.pos) < cfg_.searchReached) {
      it = seenAt_.erase(it);
    } else {
      ++it;
    }
  }
  const Contact* nearest = nullptr;
  const Contact* current = nullptr;
  float best = 0;
  for (const Contact& c : s.contacts) {
    float d = distance(c.pos, s.pos);
    if (c.id == target_) current = &c;
    if (!nearest || d < best) {
      nearest = &c;
      best = d;
    }
  }
  // Keep to the target being attacked unless another is clearly nearer.
  if (current && nearest != current && best > cfg_.targetSwitch * distance(current->pos, s.pos))
    nearest = current;
  const GameObject* chosen = nearest ? nearest->id : nullptr;
  if (chosen != target_) engagedSince_ = clock_;
  target_ = chosen;
  return nearest;
}

void BotPilot::steer(const Sight& s, const Contact* target, float dt) {
  (void)dt;
  bool climb = false, descend = false, forward = false, back = false;
  float turn = 0;  // wanted heading change, degrees
  if (!target) {
    // Nothing in sight: back to where a target was last seen, else on to a
    // spot of the field picked at random, high enough to see over the hills.
    Vector3 goal = searchGoal(s);
    Vector3 d = goal - s.pos;
    turn = wrapDegrees(std::atan2(d.x, d.z) * mathf::kRad2Deg - s.headingDeg);
    forward = std::fabs(turn) < 40;
    float coming = s.pos.y + velocity_.y * cfg_.heightLead;
    climb = coming < padHeight_ + cfg_.searchHeight;
    descend = coming > padHeight_ + cfg_.searchHeight + 10;
  } else {
    Vector3 d = target->pos - s.pos;
    float range = horizontal(d);
    float bearing = std::atan2(d.x, d.z) * mathf::kRad2Deg;
    turn = wrapDegrees(bearing - s.headingDeg);
    // Close in, the crosshair is what must sit on the target, and the camera
    // that carries it swings round behind the helicopter's nose.
    if (target->viewport && std::fabs(turn) < 20 && horizontal(s.aimDir) > 0.1f) {
      Vector3 fromCam = target->pos - s.camPos;
      turn = wrapDegrees(std::atan2(fromCam.x, fromCam.z) * mathf::kRad2Deg -
                         std::atan2(s.aimDir.x, s.aimDir.z) * mathf::kRad2Deg);
    }
    float standOff = target->airborne ? cfg_.standOffAir : cfg_.standOffGround;
    forward = range > standOff + 25 && std::fabs(turn) < 40;
    back = range < standOff - 35;
    if (!target->airborne && range < cfg_.overTarget) {
      // Right over it, the bearing swings with every metre and the guns cannot
      // point down: hold the heading and get clear, then turn on it again.
      back = std::fabs(turn) < 90;
      forward = !back;
      turn = 0;
    }

    // Height: once close, where the crosshair's line meets the target's
    // distance; on the way, a little above the target.
    float above = s.pos.y - target->pos.y;
    float lowest = target->airborne ? -15.0f : cfg_.minAbove;
    bool close = range < standOff * 1.8f && std::fabs(turn) < 25;
    float wantAbove = target->airborne ? 5.0f : cfg_.cruiseAbove;
    float slope = horizontal(s.aimDir) > 1e-3f ? -s.aimDir.y / horizontal(s.aimDir) : 0;
    if (close && slope > 0.01f) {
      float camAbove = s.camPos.y - s.pos.y;
      wantAbove = horizontal(target->pos - s.camPos) * slope - camAbove + cfg_.bodyLift;
    }
    wantAbove = std::clamp(wantAbove, lowest, cfg_.maxAbove);
    // The body follows the climb and descent keys about a second late: steer
    // by where it is heading, not where it is.
    float coming = above + velocity_.y * cfg_.heightLead;
    climb = coming < wantAbove - 0.4f;
    descend = coming > wantAbove + 0.4f;
  }

  if (jinkLeft_ > 0) {
    switch (jinkKind_) {
      case 0: climb = true, descend = false; break;
      case 1: descend = true, climb = false; break;
      default: forward = true, back = false; break;
    }
  }

  float lead = turn - yawRate_ * cfg_.turnLead;
  controls_.key(kYawRight, lead > cfg_.turnDeadBand);
  controls_.key(kYawLeft, lead < -cfg_.turnDeadBand);
  controls_.key(kForward, forward && !back);
  controls_.key(kBack, back);
  controls_.key(kClimb, climb);
  controls_.key(kDescend, descend && !climb);
}

void BotPilot::fire(const Sight& s, const Contact* target) {
  bool gun = false, bombs = false;
  if (target && target->viewport) {
    float d = distance(target->pos, s.pos);
    float ex = target->viewport->x - s.aimViewport.x;
    float ey = target->viewport->y - s.aimViewport.y;
    bool aligned = std::fabs(ex) < cfg_.aimBox && std::fabs(ey) < cfg_.aimBox * 1.5f;
    gun = (aligned || s.crosshairOnUnit) && d < cfg_.gunRange;
    bombs = (aligned || s.crosshairOnUnit) && !target->airborne && d < cfg_.bombRange &&
            target->pos.y < s.pos.y - 5;

    Vector3 to = target->pos - s.pos;
    float off = std::fabs(wrapDegrees(std::atan2(to.x, to.z) * mathf::kRad2Deg - s.headingDeg));
    bool lockedOn = s.locked == target->id;
    bool roughlyAimed = std::fabs(ex) < 0.12f && std::fabs(ey) < 0.15f;
    bool worthAMissile = !soft(target->kind) || clock_ - engagedSince_ > cfg_.softTargetGunOnly;
    if (worthAMissile && d < cfg_.missileRange && off < cfg_.missileCone && (lockedOn || roughlyAimed) &&
        clock_ - lastMissileTap_ >= cfg_.missileTapEvery) {
      // Aircraft get the fast kind; ships the heaviest; the rest whatever is on the rack.
      static constexpr int kAir[3] = {0, 1, 2}, kHeavy[3] = {2, 1, 0}, kGround[3] = {1, 2, 0};
      const int* order = target->airborne ? kAir : heavy(target->kind) ? kHeavy : kGround;
      for (int i = 0; i < 3; ++i) {
        if (!s.missileButton[order[i]]) continue;
        controls_.tap(kMissileButtons[order[i]]);
        lastMissileTap_ = clock_;
        break;
      }
    }
  }
  controls_.button("MachineGun", gun);
  controls_.button("BombFire", bombs);
}

}  // namespace kestrel::bot
