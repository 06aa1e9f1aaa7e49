/*
 * Teaches the controls step by step by watching what the flown helicopter does. Each frame Update
 * checks that the guide is still wanted and that play is on. Then watch() compares the helicopter
 * and its weapon cooldowns with the values kept from the frame before and ticks off steps,
 * refresh() rewrites the text if it would change, and show() switches the view. Finishing or
 * dismissing sets a flag in a world service, which gone() reads from then on.
 */
#include "mission/first_flight_guide.h"

#include <cmath>

#include "helicopter/helicopter_controller.h"
#include "menu/main_menu_manager.h"
#include "mission/game_manager.h"
#include "platform/core/world.h"
#include "platform/input/control_guide.h"
#include "platform/input/input.h"
#include "weapons/heli_weapons.h"

namespace kestrel {
namespace {

// Whether the guide is done with for this run (the life of the world, across
// restarts and levels).
class FirstFlightMemory : public WorldService {
 public:
  using WorldService::WorldService;
  bool gone = false;
};

// Shortest signed turn between two yaws, so that crossing north is a small step: from 359 to 2 the
// difference of -357 becomes 3.
float wrapDegrees(float d) {
  while (d > 180) d -= 360;
  while (d < -180) d += 360;
  return d;
}

}  // namespace

void FirstFlightGuide::describe(TypeBuilder<FirstFlightGuide>& b) {
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, view);
  KESTREL_FIELD(b, text);
  KESTREL_FIELD(b, progress);
  KESTREL_FIELD(b, level).atLeast(1);
  KESTREL_FIELD(b, titles);
  KESTREL_FIELD(b, takeOffLines);
  KESTREL_FIELD(b, turnLines);
  KESTREL_FIELD(b, gunLines);
  KESTREL_FIELD(b, lockOnLines);
  KESTREL_FIELD(b, missileLines);
  KESTREL_FIELD(b, doneLines);
  KESTREL_FIELD(b, climb).above(0);
  KESTREL_FIELD(b, turnDegrees).above(0);
  KESTREL_FIELD(b, doneSeconds).atLeast(0);
  KESTREL_FIELD(b, dismissKey);
  KESTREL_METHOD(b, Dismiss);
}

bool FirstFlightGuide::gone() const {
  if (MainMenuManager::currentLevel != level) return true;
  const auto* memory = world().findService<FirstFlightMemory>();
  return memory && memory->gone;
}

// Steps can be finished out of order, so this looks for the first gap: with TakeOff and Gun done
// it returns 1, for Turn.
int FirstFlightGuide::current() const {
  for (int i = 0; i < kSteps; ++i)
    if (!done_[i]) return i;
  return kSteps;
}

const std::vector<std::string>& FirstFlightGuide::linesOf(int step) const {
  switch (static_cast<Step>(step)) {
    case Step::TakeOff: return takeOffLines;
    case Step::Turn: return turnLines;
    case Step::Gun: return gunLines;
    case Step::LockOn: return lockOnLines;
    case Step::Missile: return missileLines;
  }
  // Reached with kSteps, which matches no Step: the closing prompt's lines.
  return doneLines;
}

void FirstFlightGuide::Start() {
  if (!gameManager) gameManager = world().findObjectOfType<GameManager>();
  show(false);
}

void FirstFlightGuide::show(bool on) {
  showing_ = on;
  if (GameObject* v = view.get(); v && v->activeSelf() != on) v->setActive(on);
}

void FirstFlightGuide::Dismiss(const std::string&) {
  world().service<FirstFlightMemory>().gone = true;
  // Update lets a closing prompt run on even when gone() is true, so this flag must drop here as
  // well.
  closing_ = false;
  show(false);
}

void FirstFlightGuide::watch() {
  GameManager& gm = *gameManager;
  HelicopterController* heli = gm.flownHelicopter();
  if (!heli) return;
  const Transform& body = heli->transform();
  const float yaw = body.eulerAngles().y;
  // The first frame of play sets the baseline, so the first yaw difference is 0 and the climb is
  // measured from where the helicopter is then.
  if (!started_) {
    started_ = true;
    startY_ = body.position().y;
    lastYaw_ = yaw;
  }
  // Only sets, never clears: a step stays done after landing again.
  auto mark = [&](Step s, bool now) {
    if (now) done_[static_cast<int>(s)] = true;
  };
  mark(Step::TakeOff, body.position().y - startY_ >= climb);
  // The sum is signed, so opposite turns cancel: 40 degrees one way and 30 back leave 10, short of
  // the default 60.
  turned_ += wrapDegrees(yaw - lastYaw_);
  lastYaw_ = yaw;
  mark(Step::Turn, std::fabs(turned_) >= turnDegrees);

  if (!weapons_ && gm.MyPlayer) weapons_ = gm.MyPlayer->getComponentInChildren<HeliWeapons>();
  if (const HeliWeapons* weapons = weapons_.get()) {
    // A cooldown that jumps up is a burst or a salvo just fired.
    mark(Step::Gun, Input::getButton("MachineGun") || weapons->_curBulletReload > lastBullet_);
    mark(Step::Missile, weapons->_curRocketReload > lastRocket_);
    lastBullet_ = weapons->_curBulletReload;
    lastRocket_ = weapons->_curRocketReload;
    // A helicopter without the lock-on has nothing to learn there.
    mark(Step::LockOn, !weapons->AutoDetectEnemies || weapons->targetEnemy);
  }
}

void FirstFlightGuide::refresh() {
  const int step = current();
  const InputDevice device = Input::device();
  // shownStep_ starts at -1, which no step equals, so the first call gets past this test and fills
  // the text.
  if (step == shownStep_ && revision_ == ControlGuide::revision() && device_ == static_cast<int>(device))
    return;
  shownStep_ = step;
  revision_ = ControlGuide::revision();
  device_ = static_cast<int>(device);
  std::string out = step < static_cast<int>(titles.size()) ? titles[step] : std::string();
  const std::string how = fillControlText(linesOf(step), device, ControlGuide::mode(), {});
  if (!how.empty()) out += (out.empty() ? "" : "\n") + how;
  if (Text* t = text.get()) t->text = out;
  if (Text* p = progress.get())
    p->text = step < kSteps ? std::to_string(step + 1) + " / " + std::to_string(kSteps) : "";
}

void FirstFlightGuide::Update() {
  // Finishing sets the gone flag at once, so closing_ is tested first; otherwise the closing
  // prompt would vanish on the next frame.
  if (!closing_ && gone()) {
    if (showing_) show(false);
    return;
  }
  if (gameManager->CurrentGameState != GameManager::GameState::GamePlay) {
    if (showing_) show(false);
    return;
  }
  const double now = world().time().unscaledTime;
  if (closing_) {
    // Unscaled time runs on through a pause: finished at 40 s with doneSeconds 3, the prompt is
    // over from 43 s even if the game was paused meanwhile.
    if (now >= doneUntil_) closing_ = false;
    refresh();
    show(closing_);
    return;
  }
  if (Input::getKeyUp(dismissKey)) {
    Dismiss("");
    return;
  }
  watch();
  if (current() == kSteps) {
    // Learnt: not shown again this run, once the closing prompt has been up a while.
    world().service<FirstFlightMemory>().gone = true;
    closing_ = true;
    doneUntil_ = now + doneSeconds;
  }
  refresh();
  show(true);
}

}  // namespace kestrel
