#pragma once
// The mission in play with a weapons rig of the test's own two levels below
// the flown helicopter (whatever rig the scene gives it is taken off), the
// helicopter and the main camera held still 100 units above the ground, the
// camera 14 units behind the rig looking along +z. Frames here begin the
// input layer's frame first, as a front end does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/unit_fixture.h"
#include "platform/input/input.h"
#include "weapons/bullet_script.h"
#include "weapons/crosshair.h"
#include "weapons/heli_weapons.h"
#include "weapons/missile_script.h"

namespace kestrel::test {

class WeaponsTest : public UnitTest {
 protected:
  using Kind = HeliWeapons::StingMissileType;

  void SetUp() override {
    UnitTest::SetUp();
    counters().tanks += 1;  // a counted target stays: destroying test targets never completes the mission
    for (HeliWeapons* w : world.findObjectsOfType<HeliWeapons>()) world.destroy(w->gameObject());
    for (Crosshair* c : world.findObjectsOfType<Crosshair>()) world.destroy(c->gameObject());
    camera = world.findWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    model = &heli().transform().getChild(0);
    rig = &buildRig();
    placeCamera();
    tick();  // the rig starts
  }
  void TearDown() override { Input::reset(); }

  // The rig's points, in the model's frame (its box collider spans x +-1.3, y +-0.8, z +-3.75).
  virtual void fitRig(HeliWeapons& w, Transform& at) {
    w.FireBulletsPivot = {&point(at, "Gun0", {-0.3f, -0.5f, 4}), &point(at, "Gun1", {0.3f, -0.5f, 4})};
    w.FireBombPivot = {&point(at, "Bomb0", {-0.6f, -1, 4}), &point(at, "Bomb1", {0.6f, -1, 4})};
    w.FireStingMissilePivot = {&point(at, "LaunchLeft", {-1.8f, 0, 0.3f}),
                               &point(at, "LaunchRight", {1.8f, 0, 0.3f})};
    w.SmallMissileModel = {&point(at, "SmallLeft", {-1.9f, -0.1f, 0.3f}),
                           &point(at, "SmallRight", {1.9f, -0.1f, 0.3f})};
    w.MediumMissileModel = {&point(at, "MediumLeft", {-1.6f, -0.3f, 0.3f}),
                            &point(at, "MediumRight", {1.6f, -0.3f, 0.3f})};
    w.BigMissileModel = {};
    w.MuzzleFlash = &point(at, "MuzzleFlash", {0, -0.5f, 4.2f});
    w.AllMissiles = {&tpl("MissileFast"), &tpl("MissileMedium"), &tpl("MissileSlow")};
    w.bulletTemplate = &tpl("Bullet");
    w.BombTemplate = &tpl("Bomb");
    w.BulletReloadTime = 0.5f;
    w.BombReloadTime = 1;
    w.RocketReloadTime = 2;
    w.maxDistance = 400;
    w.layerMask.value = Layers::mask({"enemy"});
  }

  HeliWeapons& buildRig() {
    World::CreationBatch batch(world);  // the rig wakes with its settings in place
    GameObject& g = world.createObject("Weapons", model);
    HeliWeapons& w = g.addComponent<HeliWeapons>();
    fitRig(w, g.transform());
    return w;
  }
  GameObject& point(Transform& parent, const char* name, Vector3 at) {
    GameObject& g = world.createObject(name, &parent);
    g.transform().setLocalPosition(at);
    return g;
  }
  void placeCamera() {
    camera->transform().setPosition(rig->transform().position() + Vector3(0, 2, -14));
    camera->transform().setRotation(Quaternion::identity());
  }
  Vector3 cameraAt() const { return camera->transform().position(); }

  void tick(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) {
      Input::beginFrame();
      world.frame(dt);
      afterFrame();
    }
  }
  virtual void afterFrame() {}
  // Presses the buttons for one frame; they are released before the next.
  void press(std::initializer_list<const char*> buttons) {
    Input::beginFrame();
    for (const char* b : buttons) Input::setButton(b, true);
    world.frame(kFrame);
    afterFrame();
    for (const char* b : buttons) Input::setButton(b, false);
  }
  void hold(const char* button, bool down = true) { Input::setButton(button, down); }

  std::vector<BulletScript*> shots(bool bombs) {
    std::vector<BulletScript*> out;
    for (BulletScript* b : world.findObjectsOfType<BulletScript>())
      if (b->gameObject().compareTag("bomb") == bombs) out.push_back(b);
    return out;
  }
  std::vector<MissileScript*> missiles() { return world.findObjectsOfType<MissileScript>(); }
  int tempTargets() {
    int n = 0;
    for (GameObject* g : world.roots()) n += g->name() == "TempTargetForMissile";
    return n;
  }

  GameObject* camera = nullptr;
  Transform* model = nullptr;
  HeliWeapons* rig = nullptr;
};

}  // namespace kestrel::test
