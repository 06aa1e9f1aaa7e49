#pragma once
// Run-time type information for component classes: the callbacks a class
// defines, its fields (set by scene files by name) and its named methods (for
// delayed self-calls). Built once per class from the class's own description.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/layers.h"
#include "platform/core/ref.h"

namespace kestrel {

class Component;
class GameObject;
struct Collision;
class Collider;
struct Vector2;
struct Vector3;
struct Quaternion;
struct Color;

enum class Callback : uint8_t {
  Awake,
  OnEnable,
  Start,
  Update,
  FixedUpdate,
  LateUpdate,
  OnGUI,
  OnDisable,
  OnDestroy,
  OnCollisionEnter,
  OnCollisionExit,
  OnTriggerEnter,
  OnTriggerExit,
  Count
};
const char* callbackName(Callback cb);

// The field kinds scene files can set. A list is a std::vector of the kind.
enum class FieldKind : uint8_t {
  Bool,
  Int,
  Float,
  String,
  Vector2,
  Vector3,
  Quaternion,  // written as Euler angles in degrees
  Color,
  Enum,          // an int-backed enumeration, written as a name or a number
  ObjectRef,     // Ref<GameObject>
  ComponentRef,  // Ref<SomeComponent>
  Asset,         // Asset<T>, by name
  LayerMask,     // a list of layer names, or a number
};

struct EnumValue {
  const char* name;
  int value;
};

struct TypeInfo;

// The values a number field accepts (each component of a vector field).
// Scene files outside it are load errors, so code can rely on what the field means.
struct FieldRange {
  double lo = -1e300, hi = 1e300;
  bool loOpen = false, hiOpen = false;  // open: the bound itself is refused
  bool contains(double v) const { return (loOpen ? v > lo : v >= lo) && (hiOpen ? v < hi : v <= hi); }
  std::string text() const;  // "above 0", "from 0 to 180", "below 180", ...
};

struct FieldInfo {
  std::string name;
  FieldKind kind;
  bool isList = false;
  const TypeInfo* refType = nullptr;  // for ComponentRef
  const char* assetType = nullptr;    // for Asset
  // Asset fields: load by name into one element; false for an unknown name.
  bool (*setAsset)(void* element, const std::string& name) = nullptr;
  FieldRange range;                   // for Int, Float, Vector2, Vector3
  std::vector<EnumValue> enumValues;  // for Enum
  int enumSize = 4;                   // bytes of the enum's underlying type
  void* (*address)(Component*) = nullptr;
  // List fields: size, resize, element address.
  size_t (*listSize)(const void* field) = nullptr;
  void (*listResize)(void* field, size_t n) = nullptr;
  void* (*listAt)(void* field, size_t i) = nullptr;
  // Reference fields: point one element (or the single field) at an object
  // of the right class (checked by the caller), and rewrite every handle the
  // field holds through `map` (null keeps the handle).
  void (*setRef)(void* element, Object* target) = nullptr;
  void (*remapRefs)(void* field, Object* (*map)(ObjectId, void*), void* ctx) = nullptr;
};

// A named method taking nothing, or one string (button handlers take the button's name).
struct MethodInfo {
  std::string name;
  void (*call)(Component*) = nullptr;
  void (*callWithString)(Component*, const std::string&) = nullptr;
};

using VoidCall = void (*)(Component*);
using CollisionCall = void (*)(Component*, const Collision&);
using TriggerCall = void (*)(Component*, Collider&);
// Runs one callback over a group of components of one class, calling the
// method directly (no virtual dispatch) and catching errors per component.
using GroupCall = void (*)(std::span<Component* const> group, Callback cb);

struct TypeInfo {
  std::string name;
  int id = 0;  // dense, in order of first use
  uint32_t callbacks = 0;
  VoidCall voidCalls[static_cast<int>(Callback::Count)] = {};
  GroupCall groupCall = nullptr;
  CollisionCall onCollisionEnter = nullptr, onCollisionExit = nullptr;
  TriggerCall onTriggerEnter = nullptr, onTriggerExit = nullptr;
  Component* (*create)() = nullptr;                 // null for abstract classes
  Component* (*clone)(const Component&) = nullptr;  // null for classes that cannot be copied
  bool (*isInstance)(const Component&) = nullptr;   // this class or a subclass
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  bool has(Callback cb) const { return callbacks & (1u << static_cast<int>(cb)); }
  const FieldInfo* field(std::string_view fieldName) const;
  const MethodInfo* method(std::string_view methodName) const;

  template <class T>
  static const TypeInfo& of();

  static std::span<const TypeInfo* const> all();

 private:
  static int registerType(TypeInfo* info);
};

// Reports an error thrown out of a callback as one error line.
void reportCallbackError(const Component* c, const char* what, const char* message);

namespace detail {
template <class T>
struct FieldTraits;
template <>
struct FieldTraits<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
};
template <>
struct FieldTraits<int> {
  static constexpr FieldKind kind = FieldKind::Int;
};
template <>
struct FieldTraits<float> {
  static constexpr FieldKind kind = FieldKind::Float;
};
template <>
struct FieldTraits<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
};
template <>
struct FieldTraits<Vector2> {
  static constexpr FieldKind kind = FieldKind::Vector2;
};
template <>
struct FieldTraits<Vector3> {
  static constexpr FieldKind kind = FieldKind::Vector3;
};
template <>
struct FieldTraits<Quaternion> {
  static constexpr FieldKind kind = FieldKind::Quaternion;
};
template <>
struct FieldTraits<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
};
template <>
struct FieldTraits<Ref<GameObject>> {
  static constexpr FieldKind kind = FieldKind::ObjectRef;
};
template <>
struct FieldTraits<LayerMask> {
  static constexpr FieldKind kind = FieldKind::LayerMask;
};
template <class A>
struct FieldTraits<Asset<A>> {
  static constexpr FieldKind kind = FieldKind::Asset;
};
template <class C>
struct FieldTraits<Ref<C>> {
  static constexpr FieldKind kind = FieldKind::ComponentRef;
  using Target = C;
};

template <class T>
struct ListTraits {
  static constexpr bool isList = false;
  using Element = T;
};
template <class T>
struct ListTraits<std::vector<T>> {
  static constexpr bool isList = true;
  using Element = T;
};
}  // namespace detail

// Passed to a component class's `static void describe(TypeBuilder<T>&)`.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <auto Member>
  TypeBuilder& field(const char* name) {
    using FieldType = std::remove_reference_t<decltype(std::declval<T&>().*Member)>;
    using Elem = typename detail::ListTraits<FieldType>::Element;
    FieldInfo f;
    f.name = name;
    f.isList = detail::ListTraits<FieldType>::isList;
    f.address = [](Component* c) -> void* { return &(static_cast<T*>(c)->*Member); };
    if constexpr (detail::ListTraits<FieldType>::isList) {
      f.listSize = [](const void* p) { return static_cast<const FieldType*>(p)->size(); };
      f.listResize = [](void* p, size_t n) { static_cast<FieldType*>(p)->resize(n); };
      f.listAt = [](void* p, size_t i) -> void* { return &(*static_cast<FieldType*>(p))[i]; };
    }
    if constexpr (requires { typename Elem::Referent; }) {
      using Target = typename Elem::Referent;
      f.setRef = [](void* e, Object* o) { *static_cast<Elem*>(e) = Elem(static_cast<Target*>(o)); };
      f.remapRefs = [](void* p, Object* (*map)(ObjectId, void*), void* ctx) {
        auto one = [&](Elem& r) {
          if (Object* o = map(r.id(), ctx)) r = Elem(static_cast<Target*>(o));
        };
        if constexpr (detail::ListTraits<FieldType>::isList) {
          for (auto& r : *static_cast<FieldType*>(p)) one(r);
        } else {
          one(*static_cast<FieldType*>(p));
        }
      };
    }
    if constexpr (std::is_enum_v<Elem>) {
      f.kind = FieldKind::Enum;
      f.enumSize = sizeof(Elem);
    } else {
      f.kind = detail::FieldTraits<Elem>::kind;
      if constexpr (detail::FieldTraits<Elem>::kind == FieldKind::ComponentRef) {
        f.refType = &TypeInfo::of<typename detail::FieldTraits<Elem>::Target>();
      }
      if constexpr (detail::FieldTraits<Elem>::kind == FieldKind::Asset) {
        using A = typename Elem::AssetType;
        f.assetType = A::kAssetType;
        f.setAsset = [](void* e, const std::string& n) {
          Elem a = Elem::load(n);
          *static_cast<Elem*>(e) = a;
          return static_cast<bool>(a);
        };
      }
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // An enumeration field with the names scene files may use.
  template <auto Member>
  TypeBuilder& field(const char* name, std::initializer_list<EnumValue> values) {
    field<Member>(name);
    info_.fields.back().enumValues.assign(values.begin(), values.end());
    return *this;
  }

  // Bounds on the field declared last: KESTREL_FIELD(b, size).atLeast(0).
  TypeBuilder& atLeast(double lo) { return bound(lo, false, true); }
  TypeBuilder& above(double lo) { return bound(lo, true, true); }
  TypeBuilder& atMost(double hi) { return bound(hi, false, false); }
  TypeBuilder& below(double hi) { return bound(hi, true, false); }

  template <auto Method>
  TypeBuilder& method(const char* name) {
    MethodInfo m;
    m.name = name;
    if constexpr (requires(T & t) { (t.*Method)(); }) {
      m.call = [](Component* c) { (static_cast<T*>(c)->*Method)(); };
    } else {
      m.callWithString = [](Component* c, const std::string& s) { (static_cast<T*>(c)->*Method)(s); };
    }
    info_.methods.push_back(std::move(m));
    return *this;
  }

 private:
  TypeBuilder& bound(double v, bool open, bool lower) {
    FieldRange& r = info_.fields.back().range;
    (lower ? r.lo : r.hi) = v;
    (lower ? r.loOpen : r.hiOpen) = open;
    return *this;
  }

  TypeInfo& info_;
};

// Inside a component class: KESTREL_COMPONENT(ClassName)
#define KESTREL_COMPONENT(ClassName) \
 public:                             \
  using Self = ClassName;            \
  static constexpr const char* kTypeName = #ClassName;

// Inside describe(): KESTREL_FIELD(b, Name) registers the field under its own name.
#define KESTREL_FIELD(builder, Name) (builder).template field<&Self::Name>(#Name)
#define KESTREL_METHOD(builder, Name) (builder).template method<&Self::Name>(#Name)

}  // namespace kestrel
