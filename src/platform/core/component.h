#pragma once
// Component: the base of every game role. A class defines any of the callback
// methods below (same name and signature) and the engine calls them; a class
// that does not define one costs nothing for it.

#include <coroutine>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/type_info.h"

namespace kestrel {

class GameObject;
class Transform;
class World;

class Component : public Object {
 public:
  KESTREL_COMPONENT(Component)

  Component() = default;
  Component(const Component& other);  // a fresh component with the same settings
  Component& operator=(const Component&) = delete;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  const TypeInfo& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool isActiveAndEnabled() const { return callable_; }

  // Delayed self-call of a method named in the class's description, after
  // `delay` seconds of game time. A delay of 0 runs at the next pass of delayed
  // calls, not at once. An unknown name is an error line.
  void invoke(std::string_view method, float delay);
  void invokeRepeating(std::string_view method, float delay, float interval);
  bool isInvoking(std::string_view method) const;
  bool isInvoking() const;
  void cancelInvoke(std::string_view method);
  void cancelInvoke();

  // Timed routines belong to this component: they die with it and stop when
  // its object is deactivated. The routine runs at once until its first wait.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // The callbacks. Classes hide these with their own; never call them here.
  void Awake() {}
  void OnEnable() {}
  void Start() {}
  void Update() {}
  void FixedUpdate() {}
  void LateUpdate() {}
  void OnGUI() {}
  void OnDisable() {}
  void OnDestroy() {}
  void OnCollisionEnter(const Collision&) {}
  void OnCollisionExit(const Collision&) {}
  void OnTriggerEnter(Collider&) {}
  void OnTriggerExit(Collider&) {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool callable_ = false;  // enabled && active in hierarchy && alive
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  bool disableOnSweep_ = false;
};

// ---- type information, built from the class itself -------------------------

namespace detail {

template <class T, class Sig>
constexpr bool defines(Sig T::*member, Sig Component::*base) {
  return !std::is_same_v<decltype(member), decltype(base)>;
}

// Asks the cache for the object and transform c belongs to (defined beside
// GameObject, which this header cannot see).
void prefetchOwner(const Component* c);

template <class T>
void prefetchLines(const T* p) {
  const char* bytes = reinterpret_cast<const char*>(p);
  for (size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(bytes + at);
}

// A class whose every update reads its object's transform (a shot in
// flight) says so with `static constexpr bool kReadsTransformEachUpdate =
// true;`. For the others fetching the transform ahead is wasted work.
template <class T>
concept ReadsTransformEachUpdate = requires {
  requires T::kReadsTransformEachUpdate;
};

template <class T>
void groupCall(std::span<Component* const> group, Callback cb) {
  // Members are separate heap objects, so each call would begin with cache
  // misses on the component (and, for a class that reads it, on its
  // transform). The component a few calls ahead is fetched first; nearer,
  // once it is in, its owner's transform.
  constexpr size_t kComponentAhead = 6, kOwnerAhead = 3;
  // One loop per callback so that each call is direct and can be inlined.
  auto run = [&](auto method, const char* name) {
    const size_t n = group.size();
    for (size_t i = 0; i < n; ++i) {
      if (i + kComponentAhead < n) prefetchLines(static_cast<const T*>(group[i + kComponentAhead]));
      if constexpr (ReadsTransformEachUpdate<T>)
        if (i + kOwnerAhead < n) prefetchOwner(group[i + kOwnerAhead]);
      Component* c = group[i];
      if (!c->isActiveAndEnabled()) continue;
      try {
        (static_cast<T*>(c)->*method)();
      } catch (const std::exception& e) {
        reportCallbackError(c, name, e.what());
      }
    }
  };
  switch (cb) {
    case Callback::Update: run(&T::Update, "Update"); break;
    case Callback::FixedUpdate: run(&T::FixedUpdate, "FixedUpdate"); break;
    case Callback::LateUpdate: run(&T::LateUpdate, "LateUpdate"); break;
    case Callback::OnGUI: run(&T::OnGUI, "OnGUI"); break;
    default: break;
  }
}

template <class T>
void fillCallbacks(TypeInfo& info) {
  auto set = [&](Callback cb, bool defined, VoidCall call) {
    if (!defined) return;
    info.callbacks |= 1u << static_cast<int>(cb);
    info.voidCalls[static_cast<int>(cb)] = call;
  };
#define KESTREL_VOID_CB(Name)                                                          \
  set(Callback::Name, !std::is_same_v<decltype(&T::Name), decltype(&Component::Name)>, \
      [](Component* c) { static_cast<T*>(c)->Name(); })
  KESTREL_VOID_CB(Awake);
  KESTREL_VOID_CB(OnEnable);
  KESTREL_VOID_CB(Start);
  KESTREL_VOID_CB(Update);
  KESTREL_VOID_CB(FixedUpdate);
  KESTREL_VOID_CB(LateUpdate);
  KESTREL_VOID_CB(OnGUI);
  KESTREL_VOID_CB(OnDisable);
  KESTREL_VOID_CB(OnDestroy);
#undef KESTREL_VOID_CB
  info.groupCall = &groupCall<T>;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), decltype(&Component::OnCollisionEnter)>) {
    info.callbacks |= 1u << static_cast<int>(Callback::OnCollisionEnter);
    info.onCollisionEnter = [](Component* c, const Collision& k) { static_cast<T*>(c)->OnCollisionEnter(k); };
  }
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), decltype(&Component::OnCollisionExit)>) {
    info.callbacks |= 1u << static_cast<int>(Callback::OnCollisionExit);
    info.onCollisionExit = [](Component* c, const Collision& k) { static_cast<T*>(c)->OnCollisionExit(k); };
  }
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), decltype(&Component::OnTriggerEnter)>) {
    info.callbacks |= 1u << static_cast<int>(Callback::OnTriggerEnter);
    info.onTriggerEnter = [](Component* c, Collider& k) { static_cast<T*>(c)->OnTriggerEnter(k); };
  }
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), decltype(&Component::OnTriggerExit)>) {
    info.callbacks |= 1u << static_cast<int>(Callback::OnTriggerExit);
    info.onTriggerExit = [](Component* c, Collider& k) { static_cast<T*>(c)->OnTriggerExit(k); };
  }
}

}  // namespace detail

template <class T>
const TypeInfo& TypeInfo::of() {
  static_assert(std::is_base_of_v<Component, T>, "TypeInfo::of<T> needs a component class");
  static_assert(std::is_same_v<typename T::Self, T>, "the class must declare KESTREL_COMPONENT(Name)");
  static TypeInfo* info = [] {
    auto* t = new TypeInfo;
    t->name = T::kTypeName;
    detail::fillCallbacks<T>(*t);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
      t->create = []() -> Component* { return new T(); };
    }
    if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>) {
      t->clone = [](const Component& c) -> Component* { return new T(static_cast<const T&>(c)); };
    }
    t->isInstance = [](const Component& c) {
      if constexpr (std::is_same_v<T, Component>) {
        (void)c;
        return true;
      } else {
        return dynamic_cast<const T*>(&c) != nullptr;
      }
    };
    if constexpr (requires(TypeBuilder<T> & b) { T::describe(b); }) {
      TypeBuilder<T> builder(*t);
      T::describe(builder);
    }
    t->id = registerType(t);
    return t;
  }();
  return *info;
}

namespace detail {

// Whether a component of each class (by its dense type id) is a T: learnt once
// per class from a dynamic_cast, then an array read. Lookups by class walk
// every component of an object, and a failing dynamic_cast compares type
// names all the way up the hierarchy.
template <class T>
std::vector<uint8_t>& isACache() {
  static std::vector<uint8_t> cache;  // 0 unknown, 1 yes, 2 no
  return cache;
}

// c as a T, or null.
template <class T>
T* componentAs(Component* c) {
  if constexpr (!std::is_base_of_v<Component, T>) {
    return dynamic_cast<T*>(c);  // an interface: across the hierarchy
  } else {
    const auto id = static_cast<size_t>(c->type().id);
    std::vector<uint8_t>& cache = isACache<T>();
    if (id >= cache.size()) cache.resize(id + 1, 0);
    uint8_t& known = cache[id];
    if (known == 0) known = dynamic_cast<T*>(c) ? 1 : 2;
    return known == 1 ? static_cast<T*>(c) : nullptr;
  }
}

}  // namespace detail

}  // namespace kestrel
