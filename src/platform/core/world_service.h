#pragma once
// Engine systems that live with a World (physics, audio, the GUI draw list)
// and take part in its frame. A service is made on first use and lives until
// the World goes; hooks run in the order services were made.

namespace kestrel {

class GameObject;
class World;

class WorldService {
 public:
  explicit WorldService(World& world) : world_(world) {}
  WorldService(const WorldService&) = delete;
  WorldService& operator=(const WorldService&) = delete;
  virtual ~WorldService() = default;

  World& world() const { return world_; }

  // After every component's FixedUpdate, in each physics step of `step` seconds.
  virtual void physicsStep(float step) { (void)step; }
  // Before the OnGUI pass.
  virtual void guiBegin() {}
  // After the GUI pass, before destruction; `realDelta` is the capped real frame time.
  virtual void frameEnd(float realDelta) { (void)realDelta; }
  // While a destroyed object is being freed (it and its components read as missing).
  virtual void objectDestroyed(GameObject& object) { (void)object; }

 private:
  World& world_;
};

}  // namespace kestrel
