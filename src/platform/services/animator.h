#pragma once
// Animator: named integer parameters that game code sets and the renderer
// reads to choose an animation. A parameter never set reads 0.

#include <map>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace kestrel {

class Animator : public Component {
  KESTREL_COMPONENT(Animator)
 public:
  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name) const;
  const std::map<std::string, int, std::less<>>& integers() const { return integers_; }

 private:
  std::map<std::string, int, std::less<>> integers_;
};

}  // namespace kestrel
