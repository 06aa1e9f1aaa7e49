#pragma once
// Component classes by name, for scene files. Each subsystem adds its
// classes once at start-up (explicitly: self-registering statics would be
// dropped by the linker from a static library).

#include <span>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace kestrel {

class ComponentRegistry {
 public:
  static ComponentRegistry& global();

  template <class T>
  void add() {
    add(TypeInfo::of<T>());
  }
  void add(const TypeInfo& type);
  // Null for a name no subsystem registered.
  const TypeInfo* find(std::string_view name) const;
  std::span<const TypeInfo* const> types() const { return types_; }

 private:
  std::vector<const TypeInfo*> types_;
};

}  // namespace kestrel
