/*
 * Stores integer parameters by name: setting adds or overwrites an entry, and reading an unknown
 * name gives 0 without adding it.
 */
#include "platform/services/animator.h"

namespace kestrel {

void Animator::setInteger(std::string_view name, int value) {
  auto it = integers_.find(name);
  if (it == integers_.end()) {
    integers_.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}

int Animator::getInteger(std::string_view name) const {
  auto it = integers_.find(name);
  return it == integers_.end() ? 0 : it->second;
}

}  // namespace kestrel
