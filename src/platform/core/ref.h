#pragma once
// Ref<T>: a handle to a scene object or a component. It tests false once the
// object is destroyed; dereferencing a missing one throws MissingReference,
// which the engine catches around every callback (the callback stops there,
// one error line is logged, the next callback tries again).

#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/core/object.h"

namespace kestrel {

class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

// The class name used in messages; components declare theirs with KESTREL_COMPONENT.
template <class T>
const char* refTypeName() {
  if constexpr (requires { T::kTypeName; }) {
    return T::kTypeName;
  } else {
    return "Object";
  }
}

[[noreturn]] void throwMissing(const char* typeName, bool wasSet);

template <class T>
class Ref {
 public:
  using Referent = T;
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? object->id() : ObjectId{}) {}
  Ref(T& object) : id_(object.id()) {}
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : id_(other.id()) {}

  // Null when missing; never throws.
  T* get() const { return static_cast<T*>(ObjectTable::resolve(id_)); }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &deref(); }
  T& operator*() const { return deref(); }
  T& deref() const {
    T* p = get();
    if (!p) throwMissing(refTypeName<T>(), id_.index != 0);
    return *p;
  }

  ObjectId id() const { return id_; }
  // True when the handle was set at some time, even if the object is gone now.
  bool wasSet() const { return id_.index != 0; }
  void reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  ObjectId id_;
};

}  // namespace kestrel
