/*
 * Takes over the flown helicopter once the mission is lost and brings it down. FixedUpdate waits
 * for the failed state, starts the fall with beginFall(), then sinks the target height step by
 * step until the gap to the surface is small enough for hit(). That call sets crashed_ for good,
 * freezes the wreck and stops the chase camera; from then on LateUpdate alone has work to do,
 * circling the camera around wreck_. The two flags keep the start of the fall and the impact to
 * one run each.
 */
#include "mission/heli_crash.h"

#include <algorithm>
#include <cmath>

#include "helicopter/camera_smooth_follow.h"
#include "helicopter/control_panel.h"
#include "helicopter/heli_rotor_controller.h"
#include "helicopter/helicopter_controller.h"
#include "mission/game_manager.h"
#include "platform/camera/camera.h"
#include "platform/core/layers.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/model_renderer.h"
#include "platform/render/terrain.h"
#include "sound/sound_manager.h"

namespace kestrel {

void HeliCrash::describe(TypeBuilder<HeliCrash>& b) {
  KESTREL_FIELD(b, gameManager);
  KESTREL_FIELD(b, smokeTemplate);
  KESTREL_FIELD(b, wreckSmokeTemplate);
  KESTREL_FIELD(b, explosionTemplate);
  KESTREL_FIELD(b, splashTemplate);
  KESTREL_FIELD(b, wreckMaterial);
  // Must be positive, or the target height would never sink.
  KESTREL_FIELD(b, fallAcceleration).above(0);
  KESTREL_FIELD(b, maxFallSpeed).above(0);
  KESTREL_FIELD(b, spin);
  KESTREL_FIELD(b, groundClearance).atLeast(0);
  KESTREL_FIELD(b, wreckViewDistance).above(0);
  KESTREL_FIELD(b, wreckViewHeight);
  KESTREL_FIELD(b, wreckViewTurn);
}

void HeliCrash::Start() {
  if (!gameManager) gameManager = world().findObjectOfType<GameManager>();
}

float HeliCrash::surfaceAt(float x, float z, float fromY, bool& water) const {
  // -1e9 stands for nothing found; if neither terrain nor a collider replaces it, the height falls
  // back to 0.
  float surface = -1e9f;
  water = false;
  if (const Terrain* t = world().findObjectOfType<Terrain>()) {
    const float ground = t->heightAt(x, z);
    const float sea = t->transform().position().y + t->waterLevel;
    water = sea >= ground;
    surface = std::max(ground, sea);
  }
  // The colliders the helicopter stands on (the ground plane, pads) count too.
  RaycastHit hit;
  // The ray starts at fromY and looks down, so a collider lying wholly above that height is not
  // seen.
  if (Physics::raycast({x, fromY, z}, {0, -1, 0}, 2000, hit, Layers::mask({"Ground", "Terrain"}),
                       QueryTriggers::Ignore))
    surface = std::max(surface, hit.point.y);
  return surface > -1e8f ? surface : 0.0f;
}

float HeliCrash::depthBelowRoot(GameObject& heli) {
  // The model hangs below the root (the root is where the flight model holds
  // its height), so the wreck meets the ground with its own lowest point.
  float lowest = heli.transform().position().y;
  // The search starts from the root's own height, so the depth is never negative: a root at 20
  // with its lowest collider at 18.5 gives 1.5, and no solid collider gives 0.
  for (Collider* c : heli.getComponentsInChildren<Collider>())
    if (c->enabled() && !c->isTrigger()) lowest = std::min(lowest, c->bounds().min().y);
  return heli.transform().position().y - lowest;
}

void HeliCrash::FixedUpdate() {
  if (crashed_) return;
  GameManager& gm = *gameManager;
  if (!falling_) {
    if (gm.CurrentGameState != GameManager::GameState::GameFail || gm.currentPlayerHealth() > 0) return;
    if (!gm.MyPlayer) return;
    beginFall(*gm.MyPlayer);
  }
  HelicopterController* heli = gm.flownHelicopter();
  if (!heli || !gm.MyPlayer) return;
  GameObject& body = *gm.MyPlayer;
  const float dt = Time::fixedDeltaTime();
  // With the default 18 units/s^2 the limit of 45 is reached after 2.5 s.
  fallSpeed_ = std::min(maxFallSpeed, fallSpeed_ + fallAcceleration * dt);
  heli->CurrentHeight -= fallSpeed_ * dt;
  heli->hMove = {};  // nobody flies a falling wreck
  if (Rigidbody* rb = heli->HelicopterModel.get()) {
    Vector3 w = rb->angularVelocity();
    rb->setAngularVelocity({w.x, spin, w.z});
  }
  const Vector3 p = body.transform().position();
  const float bottom = p.y - depthBelowRoot(body);
  bool water = false;
  // Looking from 1 unit above the lowest point still finds a surface the body has sunk slightly
  // into. With the bottom at 11.2 and the surface at 10, the gap of 1.2 is within the default 1.5
  // and counts as a hit, as does a negative gap.
  const float surface = surfaceAt(p.x, p.z, bottom + 1, water);
  if (bottom - surface <= groundClearance) hit(body, surface, water);
}

void HeliCrash::beginFall(GameObject& heli) {
  falling_ = true;
  fallSpeed_ = 0;
  if (HelicopterController* c = heli.getComponent<HelicopterController>())
    if (ControlPanel* keys = c->ControlPanel.get()) keys->setEnabled(false);
  if (GameObject* smoke = smokeTemplate.get())
    world().instantiate(*smoke, heli.transform().position(), Quaternion::identity(), &heli.transform());
}

void HeliCrash::hit(GameObject& heli, float surface, bool water) {
  crashed_ = true;
  falling_ = false;
  GameManager& gm = *gameManager;
  const Vector3 p = heli.transform().position();
  const Vector3 at{p.x, surface, p.z};
  GameObject* blast = explosionTemplate ? explosionTemplate.get() : gm.ExplosionTemplate.get();
  if (blast) world().instantiate(*blast, at, Quaternion::identity());
  if (water)
    if (GameObject* splash = splashTemplate.get()) world().instantiate(*splash, at, Quaternion::identity());
  if (SoundManager* sound = gm.soundManager.get()) sound->PlayBlastSound(heli.transform());

  // The wreck is ours now: the flight model stops, the body rests where it fell.
  if (HelicopterController* c = heli.getComponent<HelicopterController>()) {
    if (Rigidbody* rb = c->HelicopterModel.get()) {
      // Motion is cleared and the body made kinematic, then the controller is switched off, so
      // that neither physics nor the flight model moves the wreck from its resting place.
      rb->setVelocity({});
      rb->setAngularVelocity({});
      rb->setKinematic(true);
    }
    c->setEnabled(false);
  }
  for (HeliRotorController* rotor : heli.getComponentsInChildren<HeliRotorController>())
    rotor->setEnabled(false);
  const Asset<Material>& burnt = wreckMaterial ? wreckMaterial : gm.BlackMaterial;
  if (burnt)
    for (ModelRenderer* r : heli.getComponentsInChildren<ModelRenderer>()) r->material = burnt;
  // Puts the lowest collider on the surface: surface 10 and depth 1.5 place the root at 11.5.
  heli.transform().setPosition({p.x, surface + depthBelowRoot(heli), p.z});
  if (GameObject* smoke = wreckSmokeTemplate.get()) world().instantiate(*smoke, at, Quaternion::identity());

  // The chase camera stops following; the wreck view starts where it stood.
  wreck_ = &heli;
  if (Camera* cam = Camera::main()) {
    const Vector3 from = cam->transform().position() - at;
    // Bearing from the wreck to the camera, 0 along +z, as the sin and cos in LateUpdate expect.
    // An offset of 10 in x and 10 in z gives 45 degrees, so the circling begins on the side where
    // the camera already was.
    viewAngle_ = std::atan2(from.x, from.z) * 57.29578f;
    if (CameraSmoothFollow* follow = cam->gameObject().getComponent<CameraSmoothFollow>())
      follow->setEnabled(false);
  }
}

void HeliCrash::LateUpdate() {
  if (!crashed_ || !wreck_) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  // At the default 10 degrees a second a full circle takes 36 s.
  viewAngle_ += wreckViewTurn * Time::deltaTime();
  const float a = viewAngle_ / 57.29578f;
  const Vector3 at = wreck_->transform().position();
  Transform& t = cam->transform();
  t.setPosition({at.x + std::sin(a) * wreckViewDistance, at.y + wreckViewHeight,
                 at.z + std::cos(a) * wreckViewDistance});
  t.lookAt(at);
}

}  // namespace kestrel
