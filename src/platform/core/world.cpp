/*
 * Runs the life of game objects and components, from creation through the frame's callbacks,
 * delayed calls and routines to destruction and scene changes. A new component wakes at once or
 * when its creation batch ends, waits in the start queue, and joins its class's update groups just
 * before its Start. Destroying something only retires and queues it; sweep() later runs the last
 * callbacks, removes the pointers still held to it and frees the memory. That delay lets passes
 * and callbacks go on using raw pointers until the frame's end, so its order of stages must be
 * kept.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/log.h"

namespace kestrel {
namespace {
World* gCurrent = nullptr;

// Heap order of delayed calls: the earliest due, then the first made, on top.
template <class Call>
bool later(const Call& a, const Call& b) {
  // The standard heap functions keep the highest element in front, so the comparison is turned
  // round: a call due at 2.0 ranks below one due at 1.5, and with equal times the lower seq comes
  // out first.
  return a.due != b.due ? a.due > b.due : a.seq > b.seq;
}
}  // namespace

World::World() : previousCurrent_(gCurrent) {
  gCurrent = this;
  // -1 means the class has no group of this kind yet. runStartQueue enlarges the table for type
  // ids of 64 and up.
  for (auto& g : groupIndex_) g.assign(64, -1);
}

World::~World() {
  // Must come before the services go, because the sweep inside it still reports each destroyed
  // object to them.
  clear(false);
  services_.clear();
  if (gCurrent == this) gCurrent = previousCurrent_;
}

World& World::current() {
  if (!gCurrent) throw MissingReference("no world is running");
  return *gCurrent;
}
World* World::currentOrNull() { return gCurrent; }
void World::makeCurrent() { gCurrent = this; }

int World::nextServiceId() {
  static int next = 0;
  return next++;
}

void World::sendCollision(GameObject& object, Callback cb, const Collision& collision) {
  if (!object.alive() || !object.activeInHierarchy()) return;
  // Indexed, with the size read again each round, because a handler may add components and so move
  // the list. The component itself stays where it is: it is held by pointer, and destruction waits
  // for sweep(). Only alive() is asked here, so a disabled component still gets its collision
  // callbacks.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (!c->alive()) continue;
    CollisionCall call =
        cb == Callback::OnCollisionEnter ? c->type_->onCollisionEnter : c->type_->onCollisionExit;
    if (!call) continue;
    try {
      call(c, collision);
    } catch (const std::exception& e) {
      reportCallbackError(c, callbackName(cb), e.what());
    }
  }
}

void World::sendTrigger(GameObject& object, Callback cb, Collider& other) {
  if (!object.alive() || !object.activeInHierarchy()) return;
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component* c = object.components_[i].get();
    if (!c->alive()) continue;
    TriggerCall call = cb == Callback::OnTriggerEnter ? c->type_->onTriggerEnter : c->type_->onTriggerExit;
    if (!call) continue;
    try {
      call(c, other);
    } catch (const std::exception& e) {
      reportCallbackError(c, callbackName(cb), e.what());
    }
  }
}

// ---- objects ------------------------------------------------------------------

GameObject& World::createObject(std::string name, Transform* parent) {
  // A child of a template has to be a template too; in objects_ it would turn up in searches as
  // part of the running scene.
  if (parent && parent->gameObject().isTemplate()) return createTemplate(std::move(name), parent);
  GameObject& g = addObject(std::move(name));
  if (parent) g.transform().setParent(parent, false);
  return g;
}

GameObject& World::addObject(std::string name) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& g = *objects_.back();
  // slot_ is the object's index in objects_, and slotLayers_ holds its layer at the same index.
  // freeDestroyed finds objects by slot_, so the two lists must grow and shrink together.
  g.slot_ = objects_.size() - 1;
  slotLayers_.push_back(g.layer_);
  return g;
}

GameObject& World::createTemplate(std::string name, Transform* parent) {
  templates_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& g = *templates_.back();
  // With this flag set, componentAdded and callableChanged pass over the object's components, so
  // they do not wake.
  g.template_ = true;
  g.activeInHierarchy_ = false;
  if (parent) g.transform().setParent(parent, false);
  return g;
}

GameObject* World::findTemplate(std::string_view name) const {
  // Only roots are matched; a template further down has to be reached through its root. Of several
  // with the same name the first made wins.
  for (const auto& t : templates_)
    if (t->alive() && !t->transform().parent() && t->name() == name) return t.get();
  return nullptr;
}

GameObject& World::cloneTree(const GameObject& source, Transform* parent,
                             std::vector<std::pair<ObjectId, Object*>>& map,
                             std::vector<Component*>& cloned) {
  // Copies depth first and wakes nothing. Each source id is noted with its copy, and the new
  // components are listed in order, so that instantiate can redirect handles once the whole tree
  // exists.
  GameObject& copy = addObject(source.name());
  map.emplace_back(source.id(), &copy);
  copy.tag_ = source.tag_;
  copy.layer_ = source.layer_;
  slotLayers_[copy.slot_] = copy.layer_;
  copy.activeSelf_ = source.activeSelf_;
  // Written straight into the fields, with no call to markMoved: the copy is new, so its cached
  // pose is still stale and no move log holds it.
  copy.transform_.localPosition_ = source.transform_.localPosition_;
  copy.transform_.localRotation_ = source.transform_.localRotation_;
  copy.transform_.localScale_ = source.transform_.localScale_;
  if (parent) {
    copy.transform_.parent_ = &parent->gameObject();
    parent->children_.push_back(&copy);
  }
  copy.refreshActive(parent ? parent->gameObject().activeInHierarchy() : true);
  copy.components_.reserve(source.components_.size());
  copy.transform_.children_.reserve(source.transform_.children_.size());
  for (const auto& c : source.components_) {
    if (!c->alive()) continue;
    // The rest of the object is still copied; just this component is left out.
    if (!c->type().clone) {
      Log::error("Cannot copy a component of class " + c->type().name + " on '" + source.path() + "'");
      continue;
    }
    std::unique_ptr<Component> k(c->type().clone(*c));
    k->owner_ = &copy;
    k->type_ = &c->type();
    map.emplace_back(c->id(), k.get());
    cloned.push_back(k.get());
    copy.components_.push_back(std::move(k));
  }
  for (GameObject* child : source.transform_.children_) {
    if (child->alive()) cloneTree(*child, &copy.transform_, map, cloned);
  }
  return copy;
}

GameObject& World::instantiate(const GameObject& original) {
  const Transform& t = original.transform();
  // The copy becomes a root at the original's world position and rotation, but it keeps the
  // original's local scale, not its lossyScale.
  return instantiate(original, t.position(), t.rotation(), nullptr);
}

GameObject& World::instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                               Transform* parent) {
  // Holds back Awake until the copy has its pose and its handles are redirected. Inside an outer
  // batch it waits for that one to end.
  CreationBatch batch(*this);
  // The kept scratch lists, unless a copy is already under way (a copy constructor that copies).
  std::vector<std::pair<ObjectId, Object*>> ownMap;
  std::vector<Component*> ownCloned;
  const bool nested = cloning_;
  auto& map = nested ? ownMap : cloneMap_;
  auto& cloned = nested ? ownCloned : cloneList_;
  map.clear();
  cloned.clear();
  // Puts the flag back on every way out, exceptions included. A nested copy restores true, so the
  // outer one keeps the scratch lists to itself.
  struct Cloning {
    bool& flag;
    bool before;
    ~Cloning() { flag = before; }
  } cloning{cloning_, nested};
  cloning_ = true;
  GameObject& root = cloneTree(original, nullptr, map, cloned);
  root.name_ += "(Clone)";
  if (parent) root.transform().setParent(parent, false);
  // World values, even under a parent. The scale stays local, so a parent's scale still affects
  // the copy's size.
  root.transform().setPositionAndRotation(position, rotation);
  // Handles into the copied hierarchy now point at the copies.
  auto lookup = [](ObjectId id, void* ctx) -> Object* {
    // An id from outside the copied tree gives null, which leaves that handle on its old target.
    for (auto& [from, to] : *static_cast<std::vector<std::pair<ObjectId, Object*>>*>(ctx))
      if (from == id) return to;
    return nullptr;
  };
  for (Component* c : cloned) {
    for (const FieldInfo& f : c->type().fields)
      if (f.remapRefs) f.remapRefs(f.address(c), lookup, &map);
    componentAdded(*c);
  }
  return root;
}

void World::destroy(GameObject& object, float delay) {
  if (!object.alive()) return;
  // The delay is in game time: asked at 10 with a delay of 2, it is due at 12, and it stands still
  // while the game is paused. A zero, negative or NaN delay marks the object now. If something
  // else destroys it earlier, the waiting call no longer finds its target and does nothing.
  if (delay > 0) {
    schedule({DelayedCall::Kind::DestroyObject, object.id(), nullptr, time_.time + delay, -1, nextSeq_++});
    return;
  }
  markDestroyed(object);
}

void World::destroy(Component& c, float delay) {
  if (!c.alive()) return;
  if (delay > 0) {
    schedule({DelayedCall::Kind::DestroyComponent, c.id(), nullptr, time_.time + delay, -1, nextSeq_++});
    return;
  }
  markDestroyed(c);
}

void World::markDestroyed(GameObject& object) {
  // Keeps an object from being queued twice, for instance when it is destroyed on its own and then
  // again with its parent.
  if (object.destroyQueued_) return;
  object.destroyQueued_ = true;
  object.retire();
  for (auto& c : object.components_) markDestroyed(*c);
  for (GameObject* child : object.transform_.children_) markDestroyed(*child);
  destroyedObjects_.push_back(&object);
}

void World::markDestroyed(Component& c) {
  if (c.destroyQueued_) return;
  c.destroyQueued_ = true;
  // Remembers that OnDisable is still owed. callable_ is cleared right away so that the start
  // queue skips the component, while the callback itself waits for sweep().
  c.disableOnSweep_ = c.callable_;
  c.callable_ = false;
  c.retire();
  destroyedComponents_.push_back(&c);
}

void World::dontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->transform_.parent_) root = root->transform_.parent_;
  // clear() looks at the root's flag alone, so marking a child keeps its whole tree.
  root->persistent_ = true;
}

GameObject* World::findWithTag(std::string_view tag) const {
  // The null test is for the holes freeDestroyed leaves in the list. Objects stand in order of
  // creation, so the first made of several matches wins.
  for (const auto& o : objects_)
    if (o && o->alive() && o->activeInHierarchy() && o->tag() == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o && o->alive() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
  return out;
}

GameObject* World::find(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    // findByPath also returns inactive objects, so the check for activity is made here, on the
    // object at the end of the path.
    GameObject* g = findByPath(nameOrPath);
    return g && g->activeInHierarchy() ? g : nullptr;
  }
  for (const auto& o : objects_)
    if (o && o->alive() && o->activeInHierarchy() && o->name() == nameOrPath) return o.get();
  return nullptr;
}

GameObject* World::findByPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (const auto& o : objects_) {
    if (!o || !o->alive() || o->transform().parent() || o->name() != head) continue;
    if (slash == std::string_view::npos) return o.get();
    // Several roots may share a name: for "A/B" each root "A" is tried until one has a "B".
    if (Transform* t = o->transform().find(path.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

std::vector<GameObject*> World::roots() const {
  std::vector<GameObject*> out;
  for (const auto& o : objects_)
    if (o && o->alive() && !o->transform().parent()) out.push_back(o.get());
  return out;
}

// ---- component life ------------------------------------------------------------

void World::componentAdded(Component& c) {
  if (c.owner_->isTemplate()) return;
  // Within a batch the component waits, so that its Awake can already reach what is being made
  // along with it.
  if (batchDepth_ > 0) {
    awakeQueue_.push_back(&c);
    return;
  }
  awakeComponent(c);
}

void World::endBatch() {
  // Only the outermost batch wakes the queue. An Awake that opens and closes a batch of its own
  // comes back here: that inner pass wakes the rest of the list and empties it, which ends the
  // outer loop, and awoken_ keeps a component from waking twice.
  if (--batchDepth_ > 0) return;
  // Creation callbacks may create more; those run in the same pass.
  for (size_t i = 0; i < awakeQueue_.size(); ++i) awakeComponent(*awakeQueue_[i]);
  awakeQueue_.clear();
}

void World::callVoid(Component& c, Callback cb) {
  VoidCall call = c.type_->voidCalls[static_cast<int>(cb)];
  // Null where the class does not define this callback.
  if (!call) return;
  try {
    call(&c);
  } catch (const std::exception& e) {
    reportCallbackError(&c, callbackName(cb), e.what());
  }
}

void World::awakeComponent(Component& c) {
  // A component on an inactive object is left unwoken; callableChanged brings it back here once
  // the object becomes active.
  if (!c.alive() || c.awoken_ || !c.owner_->activeInHierarchy()) return;
  // Set before the callback, so that an Awake which leads back here does not run again.
  c.awoken_ = true;
  callVoid(c, Callback::Awake);
  callableChanged(c);
}

// Called whenever enabled, activation or life may have changed.
void World::callableChanged(Component& c) {
  if (c.owner_->isTemplate()) return;
  if (!c.awoken_) {
    // Objects created inactive wake when first activated.
    if (c.alive() && c.owner_->activeInHierarchy() && batchDepth_ == 0) awakeComponent(c);
    return;
  }
  // Callbacks follow changes of this combined state, not of its single parts: enabling a component
  // on an inactive object leaves it false and calls nothing. callable_ is updated before the
  // callback, so a callback that switches the component again compares with the right state.
  bool now = c.alive() && !c.destroyQueued_ && c.enabled_ && c.owner_->activeInHierarchy();
  if (now == c.callable_) return;
  c.callable_ = now;
  if (now) {
    callVoid(c, Callback::OnEnable);
    // Start is owed once in a lifetime; disabling and enabling again does not queue it anew.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
  } else {
    callVoid(c, Callback::OnDisable);
    // Deactivating the object stops its routines; disabling the component alone does not.
    if (!c.owner_->activeInHierarchy()) stopAllRoutines(c);
  }
}

void World::runStartQueue() {
  // Indexed because a Start may add components, which are then started in this same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    // Cleared even if the component is skipped below, so that a later enable can queue it again.
    c->startQueued_ = false;
    if (c->destroyQueued_ || c->started_ || !c->callable_) continue;
    c->started_ = true;
    const TypeInfo& t = *c->type_;
    // Join the per-class groups before Start, so a Start that destroys it is swept cleanly.
    const GroupKind kinds[] = {kUpdate, kFixedUpdate, kLateUpdate, kOnGUI};
    const Callback cbs[] = {Callback::Update, Callback::FixedUpdate, Callback::LateUpdate, Callback::OnGUI};
    for (int k = 0; k < kGroupKinds; ++k) {
      if (!t.has(cbs[k])) continue;
      auto& index = groupIndex_[kinds[k]];
      // Ids index the table directly, with room to spare: id 70 on a table of 64 grows it to 134.
      if (static_cast<size_t>(t.id) >= index.size()) index.resize(t.id + 64, -1);
      // A class gets its group at its first start and keeps it even when empty, so stored indices
      // stay right. Groups run in the order they were made.
      if (index[t.id] < 0) {
        index[t.id] = static_cast<int>(groups_[kinds[k]].size());
        groups_[kinds[k]].push_back({&t, {}});
      }
      groups_[kinds[k]][index[t.id]].members.push_back(c);
    }
    callVoid(*c, Callback::Start);
  }
  startQueue_.clear();
}

// ---- the frame -----------------------------------------------------------------

bool World::admitErrorLine(const std::string& line, std::string& note) {
  // True means the line should be written. A repeated line is held back for a second and counted:
  // written at 5.0, repeated at 5.2 and 5.6, it is written again at 6.5 with " (3 times in the
  // last 1.5 s)". Unscaled time is used so that this also works while the game is paused.
  const double now = time_.unscaledTime;
  auto it = errorLines_.find(line);
  if (it == errorLines_.end()) {
    if (errorLines_.size() >= 256) errorLines_.clear();  // stays small however many kinds there are
    errorLines_.emplace(line, ErrorLine{now, 0});
    return true;
  }
  ErrorLine& e = it->second;
  ++e.repeats;
  if (now - e.writtenAt < 1.0) return false;
  char span[32];
  std::snprintf(span, sizeof span, "%.1f", now - e.writtenAt);
  note = " (" + std::to_string(e.repeats) + " times in the last " + span + " s)";
  e = {now, 0};
  return true;
}

void World::startPending() {
  // Starting components makes the groups grow, which must not happen while runGroups is passing
  // over them. Within a frame the queue therefore waits for its own stage.
  if (!inFrame_) runStartQueue();
}

void World::frame(float realDelta) {
  struct InFrame {
    bool& flag;
    explicit InFrame(bool& f) : flag(f) { flag = true; }
    ~InFrame() { flag = false; }
  } inFrame(inFrame_);
  if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
  // A stall of 2 s counts as 1/3 s with the default limit, and at time scale 0.5 as about 0.167 s
  // of game time. unscaledTime adds up the limited value, so it falls behind the real clock after
  // a stall.
  time_.unscaledDeltaTime = std::min(realDelta, time_.maximumDeltaTime);
  time_.deltaTime = time_.unscaledDeltaTime * time_.timeScale;
  time_.unscaledTime += time_.unscaledDeltaTime;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  // Run before physics so that new components get their first FixedUpdate in this frame, and again
  // afterwards so that those made during the steps are started before Update.
  runStartQueue();
  physicsSteps();
  runStartQueue();
  runGroups(kUpdate, Callback::Update);
  runDelayedCalls();
  runRoutines();
  runGroups(kLateUpdate, Callback::LateUpdate);
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->guiBegin();
  runGroups(kOnGUI, Callback::OnGUI);
  for (size_t i = 0; i < services_.size(); ++i) services_[i]->frameEnd(time_.unscaledDeltaTime);
  // After the last callbacks of the frame, when no pass holds pointers to components any more.
  sweep();
  if (pendingScene_ >= 0) {
    int index = pendingScene_;
    // Cleared before loading, so that a loadScene called while the new scene wakes is kept for the
    // next frame.
    pendingScene_ = -1;
    doSceneLoad(index);
  }
}

void World::physicsSteps() {
  const double step = time_.fixedDeltaTime;
  // A step of zero would keep the loop below from ending.
  if (step <= 0) return;
  // The physics clock catches up with game time in whole steps; a paused game
  // (no game time passing) takes none.
  while (time_.fixedTime + step <= time_.time + 1e-9) {
    time_.fixedTime += step;
    time_.inFixedStep = true;
    runGroups(kFixedUpdate, Callback::FixedUpdate);
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->physicsStep(static_cast<float>(step));
    time_.inFixedStep = false;
  }
}

void World::runGroups(GroupKind kind, Callback cb) {
  // Groups never change size during the pass: new members join in the start stage.
  auto& groups = groups_[kind];
  for (size_t i = 0; i < groups.size(); ++i) {
    // A component destroyed during the pass keeps its place and its memory until sweep(), so the
    // span stays valid.
    Group& g = groups[i];
    g.type->groupCall(std::span<Component* const>(g.members.data(), g.members.size()), cb);
  }
}

void World::runDelayedCalls() {
  // A paused game (time scale 0) holds every call that is still waiting,
  // since game time stands still; one that is already due (a zero delay) runs.
  const double now = time_.time + 1e-9;
  if (delayed_.empty() || delayed_.front().due > now) return;
  // What is due now is taken off the heap first: calls made during this pass
  // go onto the heap and wait for the next one.
  running_.clear();
  while (!delayed_.empty() && delayed_.front().due <= now) {
    // Moves the earliest call to the back, from where it is taken, so running_ ends up in order of
    // due time and then of creation.
    std::pop_heap(delayed_.begin(), delayed_.end(), later<DelayedCall>);
    running_.push_back(delayed_.back());
    delayed_.pop_back();
  }
  // Indexed: a call may cancel the ones after it (their seq becomes 0).
  for (size_t i = 0; i < running_.size(); ++i) {
    if (running_[i].seq == 0) continue;  // cancelled during the pass
    const DelayedCall call = running_[i];
    // Marks the call as taken, so that isInvoking does not count it while it runs.
    running_[i].seq = 0;
    Object* target = ObjectTable::resolve(call.target);
    if (!target) continue;
    if (call.repeat >= 0) {
      DelayedCall next = call;
      // Counted from the due time, not from now, so the rhythm does not drift: due at 1.0 with a
      // repeat of 0.5 and run at 1.03, it is next due at 1.5. A repeat of 0 means one physics
      // step.
      next.due += call.repeat > 0 ? call.repeat : time_.fixedDeltaTime;
      next.seq = nextSeq_++;
      // Scheduled before the method runs, so that the method can cancel its own repetition.
      schedule(next);
    }
    switch (call.kind) {
      case DelayedCall::Kind::Method: {
        auto* c = static_cast<Component*>(target);
        // A call on a disabled component still runs; one on an inactive object does not.
        if (!c->owner_->activeInHierarchy() || c->destroyQueued_) break;
        try {
          call.method->call(c);
        } catch (const std::exception& e) {
          reportCallbackError(c, call.method->name.c_str(), e.what());
        }
        break;
      }
      case DelayedCall::Kind::DestroyObject: markDestroyed(*static_cast<GameObject*>(target)); break;
      case DelayedCall::Kind::DestroyComponent: markDestroyed(*static_cast<Component*>(target)); break;
    }
  }
  running_.clear();
}

void World::schedule(const DelayedCall& call) {
  // Calls whose target is gone would otherwise stay until their time came. The limit doubles with
  // what is left, so this full pass stays rare: with 100 calls kept, the next one comes at 200.
  if (delayed_.size() >= compactAt_) {
    dropCallsOfGone();
    compactAt_ = std::max<size_t>(64, delayed_.size() * 2);
  }
  delayed_.push_back(call);
  std::push_heap(delayed_.begin(), delayed_.end(), later<DelayedCall>);
}

void World::dropCallsOfGone() {
  std::erase_if(delayed_, [](const DelayedCall& d) { return ObjectTable::resolve(d.target) == nullptr; });
  // Erasing from the middle breaks the heap order, which push_heap and pop_heap rely on.
  std::make_heap(delayed_.begin(), delayed_.end(), later<DelayedCall>);
}

void World::invoke(Component& c, std::string_view method, float delay, float repeat) {
  const MethodInfo* m = c.type().method(method);
  // Methods that take a string have no plain call and are refused here as well.
  if (!m || !m->call) {
    Log::error("Trying to Invoke method: " + c.type().name + "." + std::string(method) +
               " couldn't be called.");
    return;
  }
  if (!std::isfinite(delay)) {
    Log::error("Invoke of " + std::string(method) + " with a delay that is not a number");
    return;
  }
  // A negative delay counts as zero. Even then the method does not run here but in the next pass
  // of runDelayedCalls.
  schedule({DelayedCall::Kind::Method, c.id(), m, time_.time + std::max(0.0f, delay), repeat, nextSeq_++});
}

bool World::isInvoking(const Component& c, std::string_view method) const {
  auto matches = [&](const DelayedCall& d) {
    // A seq of 0 marks a call of the current pass that has already run or been cancelled. The rest
    // of that pass is off the heap but still to come, so both lists are searched.
    return d.seq != 0 && d.kind == DelayedCall::Kind::Method && d.target == c.id() &&
           (method.empty() || d.method->name == method);
  };
  return std::any_of(delayed_.begin(), delayed_.end(), matches) ||
         std::any_of(running_.begin(), running_.end(), matches);
}

void World::cancelInvoke(const Component& c, std::string_view method) {
  auto matches = [&](const DelayedCall& d) {
    return d.kind == DelayedCall::Kind::Method && d.target == c.id() &&
           (method.empty() || d.method->name == method);
  };
  // Those of a pass under way are only marked: the pass goes on over them.
  for (auto& d : running_)
    if (matches(d)) d.seq = 0;
  if (std::erase_if(delayed_, matches) > 0)
    std::make_heap(delayed_.begin(), delayed_.end(), later<DelayedCall>);
}

// ---- routines ------------------------------------------------------------------

RoutineHandle World::startRoutine(Component& c, Routine routine) {
  // The world owns the coroutine from here on and has to destroy it on each path that does not
  // keep it.
  Routine::Handle h = routine.release();
  if (!h) return 0;
  if (!c.alive() || !c.owner_->activeInHierarchy()) {
    Log::error("Coroutine couldn't be started because the game object '" + c.owner_->name() +
               "' is inactive!");
    h.destroy();
    return 0;
  }
  RoutineHandle id = nextRoutine_++;
  routines_.push_back({&c, c.id(), h, id, true, 0, time_.frameCount, false});
  // Runs the routine up to its first wait before returning to the caller. Its entry carries the
  // current frame number, so runRoutines does not resume it again in this frame.
  resumeRoutine(routines_.back());
  return id;
}

void World::resumeRoutine(RoutineEntry& r) {
  // Copy what is needed: resuming may start routines and grow the list.
  Routine::Handle h = r.handle;
  RoutineHandle id = r.id;
  h.resume();
  // Looked up again by id, because resuming may have moved the entries and left `r` dangling.
  RoutineEntry* entry = nullptr;
  for (auto& e : routines_)
    if (e.id == id) entry = &e;
  if (!entry) return;
  auto& p = h.promise();
  if (p.error) {
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      reportCallbackError(entry->owner, "routine", e.what());
    }
    p.error = nullptr;
    entry->dead = true;
    return;
  }
  if (h.done()) {
    entry->dead = true;
    return;
  }
  entry->frame = time_.frameCount;
  // A negative wait means until the next frame. Otherwise a wait of 1.5 set at 4.0 ends in the
  // first frame whose game time reaches 5.5; a wait of 0 also lasts until the next frame, because
  // of the frame number above.
  entry->waitsFrame = p.waitSeconds < 0;
  entry->due = time_.time + std::max(0.0f, p.waitSeconds);
}

void World::runRoutines() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    RoutineEntry& r = routines_[i];
    if (r.dead || r.frame >= time_.frameCount) continue;
    // The id is checked first, since the owner pointer may only be followed while the owner still
    // exists.
    if (!ObjectTable::resolve(r.ownerId) || r.owner->destroyQueued_) continue;
    if (!r.waitsFrame && r.due > time_.time + 1e-9) continue;
    resumeRoutine(r);
  }
  bool anyDead = false;
  for (auto& r : routines_) anyDead |= r.dead;
  if (anyDead) {
    for (auto& r : routines_)
      if (r.dead && r.handle) {
        r.handle.destroy();
        r.handle = {};
      }
    std::erase_if(routines_, [](const RoutineEntry& r) { return r.dead; });
  }
}

void World::stopRoutine(const Component& c, RoutineHandle handle) {
  // Only marks the entry: a routine may stop itself, and a coroutine must be suspended when it is
  // destroyed. runRoutines or sweep does that later.
  for (auto& r : routines_)
    if (r.id == handle && r.owner == &c) r.dead = true;
}

void World::stopAllRoutines(const Component& c) {
  for (auto& r : routines_)
    if (r.owner == &c) r.dead = true;
}

// ---- destruction -----------------------------------------------------------------

void World::sweep() {
  // Destruction callbacks may destroy more; keep going until nothing is left.
  while (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
    // Swapped with kept scratch lists, so that frames that destroy things
    // reuse the same memory.
    std::vector<Component*>& comps = sweepComponents_;
    std::vector<GameObject*>& objs = sweepObjects_;
    comps.clear();
    objs.clear();
    comps.swap(destroyedComponents_);
    objs.swap(destroyedObjects_);
    for (Component* c : comps) {
      // OnDisable goes to those that were callable when destroyed, OnDestroy to those that ever
      // woke. A component that did not wake gets neither.
      if (c->disableOnSweep_) callVoid(*c, Callback::OnDisable);
      if (c->awoken_) callVoid(*c, Callback::OnDestroy);
      stopAllRoutines(*c);
    }
    // The services hear of the objects while these and their components still exist.
    for (GameObject* o : objs)
      for (size_t i = 0; i < services_.size(); ++i) services_[i]->objectDestroyed(*o);
    // Nothing may point at a dead component once its memory goes: leave the
    // groups, the start queue and the routines first.
    for (auto& kind : groups_)
      for (auto& g : kind) std::erase_if(g.members, [](Component* c) { return !c->alive(); });
    std::erase_if(startQueue_, [](Component* c) { return !c->alive(); });
    for (auto& r : routines_)
      if (r.dead && r.handle) {
        r.handle.destroy();
        r.handle = {};
      }
    std::erase_if(routines_, [](const RoutineEntry& r) { return r.dead; });
    for (Component* c : comps) {
      GameObject& owner = *c->owner_;
      if (owner.destroyQueued_) continue;  // freed with its object below
      std::erase_if(owner.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    for (GameObject* o : objs) {
      // Only a parent that lives on needs its child list corrected; one that is being destroyed is
      // freed along with it.
      if (Transform* p = o->transform_.parent(); p && !p->gameObject().destroyQueued_) {
        std::erase(p->children_, o);
      }
    }
    // Collected over the rounds, because the `continue` below may put off the freeing.
    for (GameObject* o : objs) {
      if (o->template_) {
        freeingTemplates_ = true;
      } else {
        freeingSlots_.push_back(o->slot_);
      }
    }
    // Objects destroyed by this round's callbacks are queued but have not had
    // theirs yet: free objects only once a round destroyed nothing more.
    if (!destroyedObjects_.empty() || !destroyedComponents_.empty()) continue;
    freeDestroyed();
  }
  sweepComponents_.clear();
  sweepObjects_.clear();
}

void World::renumberFrom(size_t from) {
  // Expects a list without holes, since it follows each pointer and sets the hole count to 0.
  // Entries before `from` have not moved and keep their numbers.
  slotLayers_.resize(objects_.size());
  for (size_t i = from; i < objects_.size(); ++i) {
    objects_[i]->slot_ = i;
    slotLayers_[i] = objects_[i]->layer_;
  }
  objectHoles_ = 0;
}

void World::freeDestroyed() {
  // In creation order, then the templates, as a walk over the lists would.
  const size_t freed = freeingSlots_.size();
  // Compares with the number of objects still held, including those to be freed: with 1000 of
  // them, freeing 250 or more takes the single walk, and fewer leave holes.
  if (freed * 4 >= objects_.size() - objectHoles_) {
    // Many of them (a scene unloaded, a burst of one-shots): one walk over
    // the list costs no more per object than the holes would.
    auto gone = [](const std::unique_ptr<GameObject>& o) { return !o || o->destroyQueued_; };
    const auto first = std::find_if(objects_.begin(), objects_.end(), gone);
    const auto from = static_cast<size_t>(first - objects_.begin());
    objects_.erase(std::remove_if(first, objects_.end(), gone), objects_.end());
    renumberFrom(from);
  } else {
    // By slot, which the order of destruction mostly is already.
    if (!std::is_sorted(freeingSlots_.begin(), freeingSlots_.end()))
      std::sort(freeingSlots_.begin(), freeingSlots_.end());
    // Leaves a null in place, so that the slots of all other objects stay right.
    for (size_t slot : freeingSlots_) objects_[slot].reset();
    objectHoles_ += freed;
    // Closes the gaps from 64 holes on, once they fill more than half the list: 70 holes among 130
    // entries are closed, among 150 they stay.
    if (objectHoles_ >= 64 && objectHoles_ * 2 > objects_.size()) {
      // Only the objects after the first hole move.
      const auto first = std::find(objects_.begin(), objects_.end(), nullptr);
      const auto from = static_cast<size_t>(first - objects_.begin());
      objects_.erase(std::remove(first, objects_.end(), nullptr), objects_.end());
      renumberFrom(from);
    }
  }
  freeingSlots_.clear();
  if (freeingTemplates_)
    std::erase_if(templates_, [](const std::unique_ptr<GameObject>& o) { return o->destroyQueued_; });
  freeingTemplates_ = false;
}

void World::clear(bool keepPersistent) {
  auto keep = [&](GameObject& o) {
    if (!keepPersistent) return false;
    // Persistence is decided at the root, where dontDestroyOnLoad sets it.
    GameObject* root = &o;
    while (root->transform_.parent_) root = root->transform_.parent_;
    return root->persistent_;
  };
  for (auto& o : objects_)
    if (o && o->alive() && !keep(*o)) markDestroyed(*o);
  for (auto& t : templates_)
    if (t->alive() && !keep(*t)) markDestroyed(*t);
  if (!keepPersistent) {
    delayed_.clear();
  } else {
    dropCallsOfGone();
  }
  sweep();
  if (!keepPersistent) {
    for (auto& r : routines_)
      if (r.handle) r.handle.destroy();
    routines_.clear();
  }
  // A second time, because the callbacks run by the sweep may have scheduled calls for objects
  // that are now gone.
  dropCallsOfGone();
}

// ---- scenes --------------------------------------------------------------------------

void World::loadScene(int index) {
  if (index < 0 || index >= sceneCount_) {
    Log::error("Scene with build index " + std::to_string(index) +
               " couldn't be loaded: it is not in the build");
    return;
  }
  // Only noted here; frame() loads it after its sweep. A later call in the same frame replaces the
  // earlier one.
  pendingScene_ = index;
}

bool World::loadSceneNow(int index) {
  if (index < 0 || index >= sceneCount_) {
    Log::error("Scene with build index " + std::to_string(index) +
               " couldn't be loaded: it is not in the build");
    return false;
  }
  // Drops a waiting request, which would otherwise replace this scene at the end of the next
  // frame. The old scene is cleared and freed before this returns, whereas loadScene lets the
  // frame's callbacks finish first.
  pendingScene_ = -1;
  doSceneLoad(index);
  return true;
}

void World::doSceneLoad(int index) {
  // The old scene goes first. Listeners then run with the new index already set but before the new
  // scene's objects are built.
  clear(true);
  sceneIndex_ = index;
  for (auto& listener : sceneLoaded_) listener(index);
  bool ok = true;
  {
    // All the scene's objects exist before the first Awake, so the order in which the builder
    // makes them does not limit what an Awake can find.
    CreationBatch batch(*this);
    if (sceneBuilder_) ok = sceneBuilder_(*this, index);
  }
  if (!ok) Log::error("Scene " + std::to_string(index) + " was loaded with errors");
}

}  // namespace kestrel
