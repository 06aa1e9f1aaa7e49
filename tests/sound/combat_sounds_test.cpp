// What the pilot hears of the battle: the missile alert, the low-health
// alarm, hits, shots passing, enemy launches and the announcer.

#include "mission/combat_sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "enemies/enemy_ai_script.h"
#include "enemies/enemy_bullet.h"
#include "enemies/enemy_rocket.h"
#include "enemies/exploding_projectile_enemy.h"
#include "helicopter/helicopter_controller.h"
#include "platform/physics/rigidbody.h"
#include "sound_fixture.h"
#include "support/hold_still.h"

namespace kestrel::test {
namespace {

class CombatSoundsTest : public SoundTest {
 protected:
  static constexpr float kTick = 1.0f / 64;

  // The mission in play with the enemies' shot and target templates at hand,
  // the helicopter held still high above the ground.
  void fly() {
    enterMission();
    if (!world.findTemplate("EnemyBullet")) {
      SceneLoadResult r = loader.loadText(world, R"({"include": [
          "templates/enemy_bullet.json", "templates/enemy_rocket.json", "templates/enemy_shell.json",
          "templates/explosion.json", "templates/target_box.json"]})",
                                          "enemy templates");
      ASSERT_TRUE(r.ok) << r.errors.front();
    }
    if (!gm->ExplosionTemplate) gm->ExplosionTemplate = tpl("Explosion");
    counters().tanks += 5;  // the test's kills never complete the mission
    play();
    holdStill(heli(), {0, 100, 0});
    cs = world.findObjectOfType<CombatSounds>();
    ASSERT_NE(cs, nullptr) << "the mission scene places CombatSounds";
  }
  GameObject& tpl(const char* name) {
    GameObject* t = world.findTemplate(name);
    if (!t) throw MissingReference(std::string("no template ") + name);
    return *t;
  }
  Vector3 aimAt() { return heli().transform().getChild(0).position(); }
  // A shot `ahead` units in front of the aim point (+z) and `aside` along x, flying along -z.
  GameObject& shoot(const char* kind, float ahead, float aside = 0) {
    return world.instantiate(tpl(kind), aimAt() + Vector3(aside, 0, ahead),
                             Quaternion::lookRotation(Vector3(0, 0, -1)));
  }
  // After its start (which faces it at the aim point): flying straight along -z, aiming at nothing.
  void straighten(GameObject& shot) {
    shot.transform().setRotation(Quaternion::lookRotation(Vector3(0, 0, -1)));
    if (auto* b = shot.getComponent<EnemyBullet>()) b->Myplayer = nullptr;
    if (auto* r = shot.getComponent<EnemyRocket>()) r->Myplayer = nullptr;
  }
  void tick(int frames = 1) { step(frames, kTick); }
  // Long enough for the listener to have looked at the shots again.
  void listen() { tick(static_cast<int>(cs->listenEvery / kTick) + 1); }
  int started(const std::string& clipName) const {
    const auto& s = recorder->started;
    return static_cast<int>(std::count(s.begin(), s.end(), clipName));
  }
  bool alert() const { return sm->MissileAlertSnd->isPlaying(); }
  bool alarm() const { return sm->HeliAlarmSound->isPlaying(); }
  void hurtTo(float fraction) {
    gm->SetDamageToPlayerHealth(gm->currentPlayerHealth() - fraction * gm->playerMaxHealth());
  }

  CombatSounds* cs = nullptr;
};

// Guided rockets and homing shells sound the alert while they fly; an
// unguided rocket or a bullet does not; the alert ends with the last threat.
TEST_F(CombatSoundsTest, TheAlertSoundsWhileAHomingShotFlies) {
  fly();
  struct Case {
    const char* kind;
    bool alerts;
  } cases[] = {
      {"EnemyRocketGuided", true}, {"EnemyShell", true}, {"EnemyRocket", false}, {"EnemyBullet", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    GameObject& shot = shoot(c.kind, 300);
    listen();
    EXPECT_EQ(alert(), c.alerts);
    EXPECT_EQ(cs->threats(), c.alerts ? 1 : 0);
    world.destroy(shot);
    listen();
    EXPECT_FALSE(alert()) << "the alert ends with the threat";
  }
  // Two threats: the alert lasts until both are gone.
  GameObject& first = shoot("EnemyRocketGuided", 300, -20);
  GameObject& second = shoot("EnemyRocketGuided", 300, 20);
  listen();
  world.destroy(first);
  listen();
  EXPECT_TRUE(alert());
  world.destroy(second);
  listen();
  EXPECT_FALSE(alert());
}

// A guided rocket that flies into the helicopter ends the alert it started.
TEST_F(CombatSoundsTest, ARocketThatHitsEndsTheAlert) {
  fly();
  Ref<GameObject> rocket(shoot("EnemyRocketGuided", 60));
  listen();
  EXPECT_TRUE(alert());
  for (int f = 0; f < 200 && rocket; ++f) tick();
  ASSERT_FALSE(rocket);
  listen();
  EXPECT_FALSE(alert());
}

// Below a quarter of health the alarm sounds, started once however often it
// is asked for, and stops when the mission fails or is completed.
TEST_F(CombatSoundsTest, TheAlarmSoundsBelowAQuarterUntilTheEnd) {
  struct Case {
    const char* end;
    bool fail;
  } cases[] = {{"shot down", true}, {"completed", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    fly();
    sm->HeliAlarmSound->loop = true;  // as the scene's alarm does
    const int before = started("alarm");
    hurtTo(0.3f);
    tick(3);
    EXPECT_FALSE(alarm()) << "at 30 % of health";
    hurtTo(0.2f);
    tick(40);
    EXPECT_TRUE(alarm()) << "at 20 % of health";
    EXPECT_EQ(started("alarm") - before, 1) << "asked every frame, it is not restarted";
    if (c.fail)
      gm->SetDamageToPlayerHealth(gm->currentPlayerHealth());
    else
      gm->IsGameComplete();
    tick();
    EXPECT_FALSE(alarm());
    EXPECT_FALSE(cs->alarmOn());
  }
}

// A counted unit's destruction calls the announcer, the two lines taking
// turns within the manager's cooldown; soldiers and stand-ins are not announced.
TEST_F(CombatSoundsTest, TheAnnouncerHailsCountedKills) {
  fly();
  using Enemy = EnemyAIScript::Enemy;
  auto kill = [&](Enemy kind) {
    GameObject& g =
        world.instantiate(tpl("TargetBox"), aimAt() + Vector3(0, -50, 80), Quaternion::identity());
    EnemyAIScript& unit = *g.getComponent<EnemyAIScript>();
    unit.CurrentEnemy = kind;
    tick();
    unit.TakeDamage(10000);
    tick();
  };
  struct Case {
    Enemy kind;
    const char* heard;  // null: nothing
    float waitAfter;    // seconds
  } cases[] = {
      {Enemy::Soldier, nullptr, 0},         {Enemy::TempEnemy, nullptr, 0},
      {Enemy::Tank, "nice-shot", 1},        {Enemy::Truck, nullptr, 3.5f},  // in the cooldown: dropped
      {Enemy::Tank, "target-destroyed", 5}, {Enemy::WatchTower, "nice-shot", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnemyAIScript::kindName(c.kind));
    const int nice = started("nice-shot"), destroyed = started("target-destroyed");
    kill(c.kind);
    EXPECT_EQ(started("nice-shot") - nice, c.heard && std::string(c.heard) == "nice-shot" ? 1 : 0);
    EXPECT_EQ(started("target-destroyed") - destroyed,
              c.heard && std::string(c.heard) == "target-destroyed" ? 1 : 0);
    tick(static_cast<int>(c.waitAfter / kTick));
  }
}

// Bullets that strike the helicopter clink on it; shots that fly close by
// are heard passing once; an enemy rocket is heard where it is launched.
TEST_F(CombatSoundsTest, HitsPassesAndLaunches) {
  fly();
  struct Case {
    const char* kind;
    float aside;
    int hits, bulletPasses, missilePasses, launches;
  } cases[] = {
      {"EnemyBullet", 0.3f, 1, 0, 0, 0},  // strikes: a hit, no pass
      {"EnemyBullet", 3.5f, 0, 1, 0, 0}, {"EnemyBullet", 30, 0, 0, 0, 0},
      {"EnemyRocket", 0.3f, 0, 0, 0, 1},  // its blast is its hit
      {"EnemyRocket", 8, 0, 0, 1, 1},    {"EnemyRocket", 60, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.aside) + " aside");
    const int hits = started("hit"), passA = started("pass-a") + started("pass-b"),
              missile = started("missile-pass"), launches = started("enemy-missile");
    const float healthBefore = gm->currentPlayerHealth();
    const Vector3 from = aimAt() + Vector3(c.aside, 0, 40);
    Ref<GameObject> shot(shoot(c.kind, 40, c.aside));
    tick();
    if (c.aside > 1) straighten(*shot);
    listen();
    if (c.launches) {
      std::vector<GameObject*> launched = copies(enemyMissile);
      ASSERT_FALSE(launched.empty());
      // Where it was at the first look, at most a listen's flight from its launch.
      EXPECT_LT(distance(launched.back()->transform().position(), from), 5) << "heard at the launch";
    }
    for (int f = 0; f < 300 && shot; ++f) tick();
    listen();  // and a sound's copy starts with the frame after it is made
    EXPECT_EQ(started("hit") - hits, c.hits);
    EXPECT_EQ(started("pass-a") + started("pass-b") - passA, c.bulletPasses);
    EXPECT_EQ(started("missile-pass") - missile, c.missilePasses);
    EXPECT_EQ(started("enemy-missile") - launches, c.launches);
    EXPECT_EQ(gm->currentPlayerHealth() < healthBefore, c.aside < 1) << "the case's shot struck as meant";
    gm->SetDamageToPlayerHealth(gm->currentPlayerHealth() - healthBefore);  // healed for the next case
  }
}

// A rocket is heard leaving once, at the first look that finds it in the
// air, whatever went before: shots gone between looks (the others' tracks
// move up), shots made and gone before any look saw them.
TEST_F(CombatSoundsTest, EachShotIsHeardAsNewOnce) {
  struct Case {
    const char* what;
    int first;        // rockets made, then heard at a look
    int goneAfter;    // of those, destroyed after it (freed before the next are made)
    int madeAndGone;  // rockets made and destroyed before the next look
    int later;        // rockets made after that
  } cases[] = {
      {"one gone of three, the others not heard again", 3, 1, 0, 0},
      {"all gone, as many new ones", 4, 4, 0, 4},
      {"made and gone between two looks: never heard", 0, 0, 2, 1},
      {"gone, made-and-gone and new together", 3, 2, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fly();
    const int launches = started("enemy-missile");
    float aside = 40;
    auto launch = [&](std::vector<Ref<GameObject>>& into, int n) {
      for (int i = 0; i < n; ++i, aside += 30) into.emplace_back(shoot("EnemyRocket", 300, aside));
      tick();
      for (const Ref<GameObject>& r : into)
        if (r) straighten(*r);  // past the helicopter, far aside
    };
    std::vector<Ref<GameObject>> first, between, later;
    launch(first, c.first);
    listen();
    for (int i = 0; i < c.goneAfter; ++i) world.destroy(*first[i]);
    tick();  // freed
    launch(between, c.madeAndGone);
    for (const Ref<GameObject>& r : between) world.destroy(*r);
    launch(later, c.later);
    for (int i = 0; i < 4; ++i) listen();
    EXPECT_EQ(started("enemy-missile") - launches, c.first + c.later);
  }
}

// Hits reach the listener as the scene finds it: on an active object,
// enabled or not, each copy of it once.
TEST_F(CombatSoundsTest, HitsReachEveryListenerTheSceneHas) {
  struct Case {
    const char* what;
    void (*change)(World&, CombatSounds&);
    int hits;
  } cases[] = {
      {"as placed", [](World&, CombatSounds&) {}, 1},
      {"switched off", [](World&, CombatSounds& c) { c.setEnabled(false); }, 1},
      {"its object inactive", [](World&, CombatSounds& c) { c.gameObject().setActive(false); }, 0},
      {"destroyed", [](World& w, CombatSounds& c) { w.destroy(c.gameObject()); }, 0},
      {"a copy beside it", [](World& w, CombatSounds& c) { w.instantiate(c.gameObject()); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fly();
    c.change(world, *cs);
    tick();
    const int hits = started("hit");
    const float healthBefore = gm->currentPlayerHealth();
    Ref<GameObject> shot(shoot("EnemyBullet", 40, 0.3f));
    for (int f = 0; f < 120 && shot; ++f) tick();
    tick();  // a sound's copy starts with the frame after it is made
    ASSERT_LT(gm->currentPlayerHealth(), healthBefore) << "the bullet struck";
    EXPECT_EQ(started("hit") - hits, c.hits);
    cs = nullptr;
  }
}

// Hearing the battle leaves the game's shared random stream as it was, so
// the enemies fire and fly as they would in silence.
TEST_F(CombatSoundsTest, HearingTheBattleChangesNoDraw) {
  int sounds = 0;  // rig sounds started in the last battle
  auto battle = [&](bool heard) {
    fly();
    cs->setEnabled(heard);
    const std::size_t before = rigStarted().size();
    Random::global().seed(99);
    shoot("EnemyRocketGuided", 100, 10);
    shoot("EnemyBullet", 40, 0.3f);
    GameObject& passing = shoot("EnemyBullet", 40, 3.5f);
    GameObject& g =
        world.instantiate(tpl("TargetBox"), aimAt() + Vector3(0, -50, 80), Quaternion::identity());
    tick();
    straighten(passing);
    g.getComponent<EnemyAIScript>()->TakeDamage(10000);
    tick(200);
    sounds = static_cast<int>(rigStarted().size() - before);
    return Random::global().nextU32();
  };
  battle(false);  // the first entry of a test draws differently from the later ones, heard or not
  const uint32_t heard = battle(true);
  const int heardSounds = sounds;
  EXPECT_EQ(heard, battle(false));
  EXPECT_GT(heardSounds, sounds) << "the battle was heard";
}

// With the sound switch off nothing of this is heard, as with every other sound.
TEST_F(CombatSoundsTest, TheSoundSwitchSilencesIt) {
  soundOff();
  fly();
  shoot("EnemyRocketGuided", 200);
  shoot("EnemyBullet", 40, 0.3f);
  GameObject& passing = shoot("EnemyBullet", 40, 3.5f);
  hurtTo(0.2f);
  GameObject& g = world.instantiate(tpl("TargetBox"), aimAt() + Vector3(0, -50, 80), Quaternion::identity());
  tick();
  straighten(passing);
  g.getComponent<EnemyAIScript>()->TakeDamage(10000);
  tick(60);
  EXPECT_TRUE(cs->threats() > 0 || cs->alarmOn()) << "the battle went on as heard with sound on";
  EXPECT_EQ(rigStarted(), std::vector<std::string>{});
  EXPECT_TRUE(copies().empty());
}

}  // namespace
}  // namespace kestrel::test
