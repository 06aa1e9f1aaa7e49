#pragma once
// The World holds the objects of the loaded scene (and those kept across
// loads), runs the frame, and owns delayed calls, routines and destruction.
//
// One frame, in order (see frame()):
//   start pending components; physics steps; start what the steps created;
//   frame updates; due delayed calls and routines; late updates; GUI pass;
//   destroy what was destroyed; load the requested scene.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/world_service.h"

namespace kestrel {

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the game runs in: the most recently constructed live one.
  static World& current();
  static World* currentOrNull();
  void makeCurrent();

  // ---- objects --------------------------------------------------------------
  GameObject& createObject(std::string name, Transform* parent = nullptr);
  // A held template: never runs, never found by searches; copied by instantiate.
  GameObject& createTemplate(std::string name, Transform* parent = nullptr);
  GameObject* findTemplate(std::string_view name) const;

  // Copies `original` with its children and components (references inside the
  // copied hierarchy point at the copies). Creation callbacks run before return.
  GameObject& instantiate(const GameObject& original);
  GameObject& instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);

  // Marked now (handles read missing at once, no more callbacks), freed at
  // the end of the frame. With a delay: after that much game time.
  void destroy(GameObject& object, float delay = 0);
  void destroy(Component& component, float delay = 0);
  void dontDestroyOnLoad(GameObject& object);

  template <class T>
  T* findObjectOfType() const {
    for (const auto& o : objects_)
      if (o && o->alive() && o->activeInHierarchy())
        if (T* t = o->template getComponent<T>(); t && t->enabled()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> findObjectsOfType() const {
    std::vector<T*> out;
    for (const auto& o : objects_)
      if (o && o->alive() && o->activeInHierarchy())
        for (const auto& c : o->components())
          if (c->alive())
            if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  // Every active live object, in creation order, without building a list
  // (for scans made every frame). `fn` may create objects (a sound for a
  // shot it sees); those made during the walk are not visited.
  template <class Fn>
  void forEachActiveObject(Fn&& fn) const {
    const size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i)
      if (const auto& o = objects_[i]; o && o->alive() && o->activeInHierarchy()) fn(*o);
  }
  // The same walk over the objects on one layer only: the layers are kept
  // beside the list, so the others cost a compare, not a visit.
  template <class Fn>
  void forEachActiveObjectOnLayer(int layer, Fn&& fn) const {
    const size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i)
      if (slotLayers_[i] == layer)
        if (const auto& o = objects_[i]; o && o->alive() && o->activeInHierarchy()) fn(*o);
  }
  // Active objects only.
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
  // By name, or by path "Root/Child" from a root; active objects only.
  GameObject* find(std::string_view nameOrPath) const;
  // Any object (active or not, not templates) by path from a root.
  GameObject* findByPath(std::string_view path) const;
  std::vector<GameObject*> roots() const;
  size_t objectCount() const { return objects_.size() - objectHoles_; }

  // Groups creation: components made inside run their creation callbacks
  // when the outermost batch ends, so references among them are set first.
  class CreationBatch {
   public:
    explicit CreationBatch(World& world) : world_(world) { ++world_.batchDepth_; }
    ~CreationBatch() { world_.endBatch(); }
    CreationBatch(const CreationBatch&) = delete;
    CreationBatch& operator=(const CreationBatch&) = delete;

   private:
    World& world_;
  };

  // ---- the frame ------------------------------------------------------------
  // Runs one frame of `realDelta` seconds of the front end's clock.
  void frame(float realDelta);
  // Between frames: starts the components waiting for their first frame now.
  // Input from outside a frame (a click) calls it first, so a click that comes
  // before the first frame of a scene meets the scene as its first frame shows it.
  void startPending();

  // Callback errors repeat every frame while their cause lasts (a broken
  // reference): the first is written at once, repeats at most once a second of
  // the front end's clock. True when `line` is to be written now, with `note`
  // " (N times in the last S s)" on a repeat.
  bool admitErrorLine(const std::string& line, std::string& note);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }

  // The service of class T of this world, made on first use (T(World&)).
  template <class T>
  T& service() {
    const int id = serviceId<T>();
    if (static_cast<size_t>(id) >= serviceSlots_.size()) serviceSlots_.resize(id + 1, nullptr);
    if (!serviceSlots_[id]) {
      services_.push_back(std::make_unique<T>(*this));
      serviceSlots_[id] = services_.back().get();
    }
    return *static_cast<T*>(serviceSlots_[id]);
  }
  // Null when the service was never made.
  template <class T>
  T* findService() const {
    const int id = serviceId<T>();
    return static_cast<size_t>(id) < serviceSlots_.size() ? static_cast<T*>(serviceSlots_[id]) : nullptr;
  }

  // Contact and trigger messages go to every component of an active object
  // that defines the callback (enabled or not); errors are logged per component.
  void sendCollision(GameObject& object, Callback cb, const Collision& collision);
  void sendTrigger(GameObject& object, Callback cb, Collider& other);

  // ---- scenes ---------------------------------------------------------------
  // Builds scene `index` into the world; false (with logged reasons) on failure.
  using SceneBuilder = std::function<bool(World&, int index)>;
  void setSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
  const SceneBuilder& sceneBuilder() const { return sceneBuilder_; }
  void setSceneCount(int count) { sceneCount_ = count; }
  int sceneCount() const { return sceneCount_; }
  // Takes effect at the end of the frame. An index outside the build is an error line.
  void loadScene(int index);
  // Unloads the current scene and builds `index` now (front ends, tests).
  bool loadSceneNow(int index);
  int sceneIndex() const { return sceneIndex_; }
  bool sceneLoadPending() const { return pendingScene_ >= 0; }
  std::vector<std::function<void(int index)>>& sceneLoadedListeners() { return sceneLoaded_; }

  // The application asked to end (the front end stops its loop).
  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // ---- used by Component ----------------------------------------------------
  void invoke(Component& c, std::string_view method, float delay, float repeat);
  bool isInvoking(const Component& c, std::string_view method) const;
  void cancelInvoke(const Component& c, std::string_view method);
  RoutineHandle startRoutine(Component& c, Routine routine);
  void stopRoutine(const Component& c, RoutineHandle handle);
  void stopAllRoutines(const Component& c);
  void componentAdded(Component& c);
  void callableChanged(Component& c);
  // Destroys everything now (scene unload, world teardown).
  void clear(bool keepPersistent);

 private:
  friend class GameObject;  // keeps slotLayers_
  struct DelayedCall {
    enum class Kind : uint8_t { Method, DestroyObject, DestroyComponent } kind;
    ObjectId target;
    const MethodInfo* method = nullptr;
    double due = 0;
    float repeat = -1;  // seconds between repeats; negative for once
    uint64_t seq = 0;
  };
  struct RoutineEntry {
    Component* owner;
    ObjectId ownerId;
    Routine::Handle handle;
    RoutineHandle id;
    bool waitsFrame;
    double due;
    uint64_t frame;  // frame in which it last suspended
    bool dead;
  };
  struct Group {
    const TypeInfo* type;
    std::vector<Component*> members;
  };
  enum GroupKind { kUpdate, kFixedUpdate, kLateUpdate, kOnGUI, kGroupKinds };

  void endBatch();
  void awakeComponent(Component& c);
  void runStartQueue();
  void physicsSteps();
  void runGroups(GroupKind kind, Callback cb);
  void runDelayedCalls();
  void runRoutines();
  void resumeRoutine(RoutineEntry& r);
  void sweep();
  void markDestroyed(GameObject& object);
  void markDestroyed(Component& c);
  void freeObject(GameObject& object);
  void doSceneLoad(int index);
  GameObject& cloneTree(const GameObject& source, Transform* parent,
                        std::vector<std::pair<ObjectId, Object*>>& map, std::vector<Component*>& cloned);
  void callVoid(Component& c, Callback cb);

  // In creation order. A freed object leaves a hole (null) where it was, so
  // that freeing a few costs what they are, not a walk over every object;
  // the holes are closed up once they are half the list. GameObject::slot_
  // is the index here.
  std::vector<std::unique_ptr<GameObject>> objects_;
  size_t objectHoles_ = 0;
  // Each slot's object's layer, kept by GameObject::setLayer (a hole keeps
  // its last one: the walks skip a null object anyway).
  std::vector<int> slotLayers_;
  std::vector<size_t> freeingSlots_;  // of the sweep under way
  bool freeingTemplates_ = false;
  GameObject& addObject(std::string name);
  void freeDestroyed();
  void renumberFrom(size_t from);  // slots and layers after the holes closed from `from` on
  std::vector<std::unique_ptr<GameObject>> templates_;
  std::vector<Group> groups_[kGroupKinds];
  std::vector<int> groupIndex_[kGroupKinds];  // by TypeInfo::id, -1 for none
  std::vector<Component*> startQueue_;
  bool inFrame_ = false;
  struct ErrorLine {
    double writtenAt;
    int repeats;
  };
  std::unordered_map<std::string, ErrorLine> errorLines_;
  std::vector<Component*> awakeQueue_;
  // Waiting calls, a heap with the earliest (due, seq) on top, so a pass
  // costs what is due, not what waits (every shot's delayed removal waits).
  std::vector<DelayedCall> delayed_;
  std::vector<DelayedCall> running_;  // the due calls of the pass under way, in order; seq 0 once taken
  // Calls whose target is gone wait on the heap until they fall due (a shot
  // that hit leaves its removal behind); the heap drops them when it has
  // doubled since it last did, so their cost stays a constant per call.
  size_t compactAt_ = 64;
  void schedule(const DelayedCall& call);
  void dropCallsOfGone();  // the calls whose target is gone, then the heap made again
  // Scratch of instantiate, kept so that a copy allocates only what it keeps.
  std::vector<std::pair<ObjectId, Object*>> cloneMap_;
  std::vector<Component*> cloneList_;
  bool cloning_ = false;
  std::vector<RoutineEntry> routines_;
  std::vector<GameObject*> destroyedObjects_;
  std::vector<Component*> destroyedComponents_;
  std::vector<GameObject*> sweepObjects_;
  std::vector<Component*> sweepComponents_;
  uint64_t nextSeq_ = 1;
  RoutineHandle nextRoutine_ = 1;
  int batchDepth_ = 0;
  TimeState time_;
  static int nextServiceId();
  // One id per service class, shared by service() and findService().
  template <class T>
  static int serviceId() {
    static const int id = nextServiceId();
    return id;
  }
  std::vector<std::unique_ptr<WorldService>> services_;
  std::vector<WorldService*> serviceSlots_;
  SceneBuilder sceneBuilder_;
  std::vector<std::function<void(int)>> sceneLoaded_;
  int sceneCount_ = 3;
  int sceneIndex_ = -1;
  int pendingScene_ = -1;
  bool quitRequested_ = false;
  World* previousCurrent_ = nullptr;
};

}  // namespace kestrel
