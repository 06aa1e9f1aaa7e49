/*
 * Keeps pointers to the TypeInfo objects, which must outlive the registry; adding one twice
 * changes nothing, and find() returns the earliest with the name.
 */
#include "platform/scene/component_registry.h"

namespace kestrel {

ComponentRegistry& ComponentRegistry::global() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::add(const TypeInfo& type) {
  for (const TypeInfo* t : types_)
    if (t == &type) return;
  types_.push_back(&type);
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
  for (const TypeInfo* t : types_)
    if (t->name == name) return t;
  return nullptr;
}

}  // namespace kestrel
